/*
 * Start finds the body, turns the two markers into fixed end points and derives the speed;
 * FixedUpdate then asks TubeMoved::Step for the next position and moves the body there. Step also
 * flips the current target on arrival.
 */
#include "game/objects/KinematicTubeMoved.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "game/objects/TubeMoved.h"

REGISTER_COMPONENT(KinematicTubeMoved, FIELD(time), FIELD(first_p1), FIELD(curve_move), FIELD(repeated))

void KinematicTubeMoved::Start() {
    if (eng::Transform* t = transform().Find("tube"))
        for (eng::Transform* c : t->children())
            if (auto* rb = c->gameObject().GetComponent<eng::Rigidbody2D>()) {
                body = rb->ref<eng::Rigidbody2D>();
                break;
            }
    for (const char* name : {"p_1", "p_2"}) {
        eng::Transform* m = transform().Find(name);
        // A missing marker is replaced by this object's own position.
        eng::Vec2 p = m ? m->position().xy() : transform().position().xy();
        (name[2] == '1' ? pos_1 : pos_2) = p;
        if (m) world().Destroy(&m->gameObject());
    }
    cur_target_point_p1 = first_p1;
    // Base speed before the curve scales it: 6 units in 2 seconds gives 3. A time of 0 gives speed
    // 0 instead of a division by zero.
    speed = time != 0 ? (pos_1 - pos_2).Length() / time : 0;
}

void KinematicTubeMoved::FixedUpdate() {
    if (!enable_moving) return;
    eng::Rigidbody2D* rb = body.get();
    if (!rb) return;
    bool arrived = false;
    const eng::Vec2 next = TubeMoved::Step(rb->position(), pos_1, pos_2, cur_target_point_p1, curve_move,
                                           speed, world().time().fixedDeltaTime, &arrived);
    // A one-way run ends at the first arrival; the move below still puts the body on the target.
    if (arrived && !repeated) enable_moving = false;
    rb->MovePosition(next);
}
