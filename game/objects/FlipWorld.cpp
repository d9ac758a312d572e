/*
 * Handles one pass of the blob through the gate: sends the flip event, spawns the splat, plays the
 * sound and schedules the hiding. The finished flag blocks further passes until Rearm clears it.
 * Rearm depends on the object being merely inactive, not destroyed.
 */
#include "game/objects/FlipWorld.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/data/Require.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/Collider2D.h"
#include "game/audio/SoundsDirector.h"
#include "game/core/SessionEvents.h"
#include "game/paint/Pancake.h"

REGISTER_COMPONENT(FlipWorld, FIELD(prefab_pc))

void FlipWorld::Awake() {
    // The marker only helps placing the gate.
    if (eng::Transform* marker = transform().Find("marker")) marker->gameObject().SetActive(false);
}

void FlipWorld::OnTriggerEnter2D(eng::Collider2D& other) {
    if (finished || !other.gameObject().CompareTag("Bubl")) return;
    finished = true;
    if (SessionEvents* s = SessionEvents::Current()) s->AddGameSessionEvent(GameSessionEvent::FLIP_WORLD);
    if (prefab_pc.valid()) {
        if (eng::Object* splat = eng::Instantiate(prefab_pc)) {
            if (auto* pc = eng::Require(*this, splat->GetComponent<Kiv::Pancake>(), "Pancake on prefab_pc")) {
                pc->Init(0.8f, 0.4f, 0.9f, eng::Color::White(), transform().position().xy(), true, true);
                pc->Run();
            } else {
                // Without a Pancake the new copy could not be run, so it is removed again.
                world().Destroy(splat);
            }
        }
    }
    SoundsDirector::PlayIfAny("flip_world");
    // Put away rather than destroyed: a revival brings the level's gates back.
    hide_ = Invoke([this] { gameObject().SetActive(false); }, kGoneAfter);
}

void FlipWorld::Rearm() {
    // The hide may still be pending within its 0.2 seconds; left running, it would switch the
    // rearmed gate off again.
    StopRoutine(hide_);
    finished = false;
    gameObject().SetActive(true);
}
