#include "engine/ui/Button.h"

#include "engine/core/Object.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Graphic.h"

namespace eng {

REGISTER_COMPONENT(Button, FIELD(interactable), FIELD(transition), FIELD(targetGraphic), FIELD(normalColor),
                   FIELD(pressedColor), FIELD(disabledColor), FIELD(pressedScale))

int Button::AddListener(Listener l) {
    int id = nextId_++;
    listeners_.emplace_back(id, std::move(l));
    return id;
}

void Button::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
}

void Button::RemoveAllListeners() {
    listeners_.clear();
}

void Button::Press() {
    if (!interactable || !isActiveAndEnabled()) return;
    // A listener may add or remove listeners (or load a scene): run over a copy.
    auto copy = listeners_;
    // A click handler is this button's callback: one that throws is logged and the button disabled.
    for (auto& [id, l] : copy) CallComponent(*this, "onClick", l);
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
