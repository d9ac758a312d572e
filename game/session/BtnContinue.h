#pragma once
// The countdown of the continue offer: a bar that fills over "dt_enabling_reward_button" seconds of game
// time, then ends the session. It sits on the continue button, so hiding the button after a granted reward
// stops it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class BtnContinue : public eng::Component {
public:
    eng::Ref<eng::Object> img_prougress;  // the bar: its eng::Image is filled as time runs out

    void OnEnable() override;
    float progress() const { return progress_; }

private:
    eng::Routine Countdown();
    float progress_ = 0;
};
