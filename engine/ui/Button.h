#pragma once
// A UI button: press listeners run when a touch or click is released over it (or Press() is called).
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace eng {

class Button : public Component {
public:
    bool interactable = true;

    using Listener = std::function<void()>;
    // Returns an id for RemoveListener. Listeners run in the order they were added.
    int AddListener(Listener l);
    void RemoveListener(int id);
    void RemoveAllListeners();
    size_t listenerCount() const { return listeners_.size(); }
    // Runs every listener once, if the button is interactable and active.
    void Press();
    // Whether a finger or the mouse is held on it now (the pressed look).
    bool pressed() const { return pressed_; }
    void SetPressed(bool p) { pressed_ = p; }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
    bool pressed_ = false;
};

}  // namespace eng
