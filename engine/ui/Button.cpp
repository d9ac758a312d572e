#include "engine/ui/Button.h"

#include "engine/core/Object.h"
#include "engine/data/ComponentRegistry.h"

namespace eng {

REGISTER_COMPONENT(Button, FIELD(interactable))

int Button::AddListener(Listener l) {
    int id = nextId_++;
    listeners_.emplace_back(id, std::move(l));
    return id;
}

void Button::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
}

void Button::RemoveAllListeners() { listeners_.clear(); }

void Button::Press() {
    if (!interactable || !isActiveAndEnabled()) return;
    // A listener may add or remove listeners (or load a scene): run over a copy.
    auto copy = listeners_;
    for (auto& [id, l] : copy) l();
}

}  // namespace eng
