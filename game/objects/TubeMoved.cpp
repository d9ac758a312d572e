/*
 * Start reads the markers and derives the speed, and LateUpdate moves the tube by one Step per
 * frame. Step keeps no state of its own: the caller passes in the target flag, which Step flips on
 * arrival, so another mover can use it with its own data.
 */
#include "game/objects/TubeMoved.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"

REGISTER_COMPONENT(TubeMoved, FIELD(time), FIELD(first_p1), FIELD(curve_move))

namespace {
eng::Vec2 MarkerPosition(eng::Transform& t, const char* name) {
    eng::Transform* m = t.Find(name);
    if (!m) return t.position().xy();
    eng::Vec2 p = m->position().xy();
    // The position is copied first; after that the marker is no longer needed, and the path stays
    // fixed.
    t.gameObject().world().Destroy(&m->gameObject());
    return p;
}
}  // namespace

eng::Vec2 TubeMoved::Step(eng::Vec2 p, eng::Vec2 pos_1, eng::Vec2 pos_2, bool& cur_target_point_p1,
                          const eng::AnimationCurve& curve, float speed, float dt, bool* arrived) {
    const eng::Vec2 target = cur_target_point_p1 ? pos_1 : pos_2;
    const eng::Vec2 d = target - p;
    const float r = d.Length();
    const float leg = (pos_1 - pos_2).Length();
    // Two equal markers: no leg to ease along (and speed is 0 anyway).
    const float fraction = leg > 0 ? std::clamp(r / leg, 0.0f, 1.0f) : 0.0f;
    // The fraction is 1 at the far end and falls to 0 at the target: 1 unit left of a 4 unit leg
    // evaluates the curve at 0.25. Where the curve gives 0, the tube stands still.
    float step = curve.Evaluate(fraction) * speed * dt;
    if (arrived) *arrived = false;
    // Strictly less: a step of exactly r lands on the target by the normal move, and the turn
    // comes with a later call.
    if (r < step) {
        cur_target_point_p1 = !cur_target_point_p1;
        if (arrived) *arrived = true;
        return target;  // p + direction * r, without its rounding
    }
    return p + d.Normalized() * step;
}

void TubeMoved::Start() {
    if (eng::Transform* t = transform().Find("tube")) tube = t->gameObject().ref();
    pos_1 = MarkerPosition(transform(), "p_1");
    pos_2 = MarkerPosition(transform(), "p_2");
    cur_target_point_p1 = first_p1;
    // Needs both positions read above; a time of 0 means no movement rather than a division by
    // zero.
    speed = time != 0 ? (pos_1 - pos_2).Length() / time : 0;
}

void TubeMoved::LateUpdate() {
    eng::Object* t = tube.get();
    if (!t) return;
    const eng::Vec2 p = t->transform().position().xy();
    const eng::Vec2 next =
        Step(p, pos_1, pos_2, cur_target_point_p1, curve_move, speed, world().time().deltaTime);
    // The tube is placed at depth 0, whatever depth it had.
    t->transform().SetPosition(eng::Vec3(next, 0));
}
