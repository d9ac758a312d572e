/*
 * Turns the blob's first touch into the taking of the star: End marks it finished, plays the
 * animation, leaves a splat in the star's own fill colour and reports the event. The object is
 * neither destroyed nor deactivated here, so IsFinished can still be asked afterwards. Animator,
 * splat and session may each be absent without stopping the rest.
 */
#include "game/objects/Star.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/data/Require.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/Collider2D.h"
#include "game/audio/SoundsDirector.h"
#include "game/core/SessionEvents.h"
#include "game/paint/ColorGameItems.h"
#include "game/paint/Pancake.h"

REGISTER_COMPONENT(Star, FIELD(prefab_pc))

void Star::OnTriggerEnter2D(eng::Collider2D& other) {
    if (finish || !other.gameObject().CompareTag("Bubl")) return;
    End();
}

void Star::End() {
    // End does not test the flag itself; a direct caller should check IsFinished first, or the
    // event is sent again.
    finish = true;
    if (auto* a = gameObject().GetComponent<eng::Animator>()) a->Play("star_end");
    const eng::Color c = ColorGameItems::FillOf(gameObject());
    if (prefab_pc.valid()) {
        if (eng::Object* splat = eng::Instantiate(prefab_pc)) {
            if (auto* pc = eng::Require(*this, splat->GetComponent<Kiv::Pancake>(), "Pancake on prefab_pc")) {
                pc->Init(0.7f, 0.1f, 1.3f, c, transform().position().xy(), true, true);
                pc->Run();
            } else {
                world().Destroy(splat);  // nothing would ever run or remove it
            }
        }
    }
    SoundsDirector::PlayIfAny("check_point");
    if (SessionEvents* s = SessionEvents::Current())
        s->AddGameSessionEvent(GameSessionEvent::BUBL_GET_SIMPLE_POINT);
}
