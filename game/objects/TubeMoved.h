#pragma once
// Shuttles its child "tube" between the markers "p_1" and "p_2" after every frame, easing by a curve of the
// remaining fraction of the leg.
#include "engine/anim/AnimFields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class TubeMoved : public eng::Component {
public:
    float time = 2;
    bool first_p1 = true;
    eng::AnimationCurve curve_move;
    eng::Vec2 pos_1, pos_2;
    eng::Ref<eng::Object> tube;
    bool cur_target_point_p1 = true;
    float speed = 1;

    void Start() override;
    void LateUpdate() override;

    // One move of `p` towards the current target over `dt`; lands exactly on it and turns round when the
    // step would pass it. Shared with the kinematic mover.
    static eng::Vec2 Step(eng::Vec2 p, eng::Vec2 pos_1, eng::Vec2 pos_2, bool& cur_target_point_p1,
                          const eng::AnimationCurve& curve, float speed, float dt, bool* arrived = nullptr);
};
