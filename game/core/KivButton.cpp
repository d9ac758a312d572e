#include "game/core/KivButton.h"

#include "engine/core/Object.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Button.h"

REGISTER_COMPONENT(KivButton, FIELD(delaytime))

void KivButton::Start() {
    if (auto* b = gameObject().GetComponent<eng::Button>()) b->AddListener([this] { Callback(); });
}

void KivButton::Callback() {
    StartRoutine(Press());
}

eng::Routine KivButton::Press() {
    // Each callback is read when it is due: an owner may replace it during the delay.
    if (callback_first) callback_first();
    co_await eng::wait(delaytime);
    if (callback_second) callback_second();
}
