#pragma once
// A component that wants the animation events of its object's Animator: each event of the playing clip calls
// OnAnimationEvent with the event's name, in clip order, during the animator's update.
#include <string>

namespace eng {

class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const std::string& name) = 0;
};

}  // namespace eng
