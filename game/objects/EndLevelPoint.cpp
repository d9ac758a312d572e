/*
 * Runs the goal through begin, open and closed animations and reports the win. Open sets the flag
 * that the trigger handler checks, and the handler then sets finish, so the win event is sent
 * once. The animator is optional: without it the flags and the event still work.
 */
#include "game/objects/EndLevelPoint.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/physics/Collider2D.h"
#include "game/audio/SoundsDirector.h"
#include "game/core/SessionEvents.h"

REGISTER_COMPONENT(EndLevelPoint)

void EndLevelPoint::Begin() {
    // Both Start and Open come through here; if Open ran first, a later Start must not play the
    // begin clip over the opening one.
    if (started) return;
    started = true;
    if (auto* a = gameObject().GetComponent<eng::Animator>()) a->Play("end_point_begin");
}

void EndLevelPoint::Start() {
    Begin();
}

void EndLevelPoint::Open() {
    Begin();
    if (auto* a = gameObject().GetComponent<eng::Animator>()) {
        a->Play("end_point_open");
        a->PlayQueued("anim_end_point_life");
    }
    open = true;
}

void EndLevelPoint::OnTriggerEnter2D(eng::Collider2D& other) {
    // Entering before it opened is not remembered: only an entry while open counts.
    if (!open || finish || !other.gameObject().CompareTag("Bubl")) return;
    finish = true;
    if (auto* a = gameObject().GetComponent<eng::Animator>()) a->Play("anim_end_point_close");
    SoundsDirector::PlayIfAny("end_point");
    // The session bursts the blob and ends the level.
    if (SessionEvents* s = SessionEvents::Current())
        s->AddGameSessionEvent(GameSessionEvent::BUBL_GET_END_POINT);
}
