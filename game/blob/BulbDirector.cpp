/*
 * Spawns the blob at the start marker, or at its own position without one, and then on each
 * physics step turns the input into Move or DontMove. Input is first reduced to one screen point,
 * whose x against the middle of the screen gives the direction. Steering can be held back in two
 * independent ways, the enableMoving flag and the counted pauses, and both must allow it. Once
 * bublDead is set, FixedUpdate stops driving the blob altogether.
 */
#include "game/blob/BulbDirector.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"
#include "game/blob/Bubl.h"
#include "game/objects/Utils.h"
#include "game/objects/Vector2Extension.h"

REGISTER_COMPONENT(BulbDirector, FIELD(prefab_bulb))

void BulbDirector::Start() {
    eng::Vec2 pos = transform().position().xy();
    if (eng::Object* marker = world().FindWithTag("StartPosition")) {
        pos = marker->transform().position().xy();
        world().Destroy(marker);
    }
    CreateBulb(pos, Bubl::ThemeSplashColor());
}

void BulbDirector::CreateBulb(eng::Vec2 pos, eng::Color /*color*/) {
    eng::Object* o = eng::Instantiate(prefab_bulb, eng::Vec3(pos, 0), 0);
    if (!o) return;
    Bubl* b = o->GetComponent<Bubl>();
    if (!b) return;
    b->SetState(StateBubl::LIVE);
    b->SetStartPosition(pos);
    // Reached only when both the object and its Bubl exist; otherwise current is left as it was,
    // which is why its users test for null.
    current = b->ref<Bubl>();
}

eng::Vec2 BulbDirector::GetPositionTouch() const {
    // Pointers that went down on the UI belong to it; the first other finger steers.
    const eng::UiSystem* ui = world().GetSystem<eng::UiSystem>();
    auto overUI = [ui](int id) { return ui && ui->IsPointerOverUI(id); };
    for (const eng::Touch& t : eng::Input::touches())
        if (!overUI(t.fingerId)) return t.position;
    if (eng::Input::GetMouseButton(0) && !overUI(eng::UiSystem::kMousePointerId))
        return eng::Input::mousePosition();
    // The arrow keys stand for a finger on that half of the screen; both together cancel out.
    const bool left = eng::Input::GetKey(eng::InputKey::Left),
               right = eng::Input::GetKey(eng::InputKey::Right);
    if (left != right) {
        const float w = static_cast<float>(eng::Input::screenWidth());
        // On a screen 1000 wide the right key gives x 750 and the left key 250, either side of the
        // 500 that UpdateMoveBulb compares with.
        return {right ? w * 0.75f : w * 0.25f, eng::Input::screenHeight() * 0.5f};
    }
    return Utils::V2_INFINITY;
}

bool BulbDirector::IsTouch() const {
    return !Utils::IsV2Infinity(GetPositionTouch());
}

void BulbDirector::FixedUpdate() {
    if (bublDead) return;
    UpdateMoveBulb();
}

void BulbDirector::UpdateMoveBulb() {
    const eng::Vec2 p = GetPositionTouch();
    const bool touching = IsTouch();
    Bubl* b = current.get();
    if (!b || !b->isActiveAndEnabled() || b->stateBubl != StateBubl::LIVE) return;
    // Without the touching test, the no-position marker's x would be compared as if it were a real
    // point.
    if (touching && enableMoving && !steeringPaused())
        b->Move(p.x > eng::Input::screenWidth() * 0.5f);
    else
        b->DontMove();
}

void BulbDirector::ResurrectBubles() {
    if (Bubl* b = current.get()) b->Resurrect();
}

void BulbDirector::NoMovingTimely() {
    enableMoving = false;
    // Dropping the earlier timer makes a repeated call restart the wait: calls at 0 s and 0.5 s
    // re-enable steering at 1.4 s, not at 0.9 s.
    StopRoutine(enableMovingCall_);
    enableMovingCall_ = Invoke([this] { _EnableMoving(); }, 0.9f);
}
