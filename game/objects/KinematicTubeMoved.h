#pragma once
// Shuttles a kinematic body (the first direct child of "tube" with a rigid body) between the markers "p_1"
// and "p_2" in the physics step, so it pushes the blob; optionally only once.
#include "engine/anim/AnimFields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody2D.h"

class KinematicTubeMoved : public eng::Component {
public:
    float time = 2;
    bool first_p1 = true;
    eng::AnimationCurve curve_move;
    bool repeated = true;
    eng::Vec2 pos_1, pos_2;
    eng::Ref<eng::Rigidbody2D> body;
    bool cur_target_point_p1 = true;
    float speed = 1;
    bool enable_moving = true;

    void Start() override;
    void FixedUpdate() override;
};
