#pragma once
// Companion of a UI button: a first callback at once on a press and a second one after a delay, so that a
// press animation can play before the action.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

using CallbackVoid = std::function<void()>;

class KivButton : public eng::Component {
public:
    CallbackVoid callback_first = [] {};
    CallbackVoid callback_second = [] {};
    float delaytime = 0;

    void Start() override;
    // The press handler: one press routine per press, never filtered.
    void Callback();

private:
    eng::Routine Press();
};
