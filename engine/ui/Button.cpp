#include "engine/ui/Button.h"

#include "engine/core/Object.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Graphic.h"

namespace eng {

REGISTER_COMPONENT(Button, FIELD(interactable), FIELD(transition), FIELD(targetGraphic), FIELD(normalColor),
                   FIELD(pressedColor), FIELD(disabledColor), FIELD(pressedScale))

void Button::AddListener(Listener l) {
    listeners_.push_back(std::move(l));
}

void Button::Press() {
    if (!interactable || !isActiveAndEnabled()) return;
    // A listener may add listeners (or load a scene): run over a copy.
    auto copy = listeners_;
    // A click handler is this button's callback: one that throws is logged and the button disabled.
    for (auto& l : copy) CallComponent(*this, "onClick", l);
}

Graphic* Button::graphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return gameObject().GetComponent<Graphic>();
}

void Button::ApplyLook(bool groupInteractable) {
    Graphic* g = graphic();
    if (!g) return;
    if (transition != ButtonTransition::ColorTint) {
        g->SetStateTint(Color::White());
        return;
    }
    if (!interactable || !groupInteractable) {
        g->SetStateTint(disabledColor);
    } else {
        g->SetStateTint(pressed_ ? pressedColor : normalColor);
    }
}

}  // namespace eng
