#pragma once
// A UI button: press listeners run when a touch or click that began on it is released over it (or Press() is
// called). While held, it shows its pressed look on targetGraphic (by default the Graphic on its own object):
// a colour tint, or a scale of the whole button about its pivot. A button that is not interactable (itself
// or through a CanvasGroup) shows disabledColor and ignores presses.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/ComponentRegistry.h"

namespace eng {

class Graphic;

enum class ButtonTransition { None = 0, ColorTint = 1, Scale = 2 };
template <>
struct EnumNames<ButtonTransition> {
    static constexpr const char* names[] = {"None", "ColorTint", "Scale"};
};

class Button : public Component {
public:
    bool interactable = true;
    ButtonTransition transition = ButtonTransition::ColorTint;
    Ref<Graphic> targetGraphic;  // empty: the Graphic on the button's object
    Color normalColor = Color::White();
    Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1);
    Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);
    float pressedScale = 0.92f;
    float focusedScale = 1.1f;  // the look of the keyboard or controller focus

    using Listener = std::function<void()>;
    // Listeners run in the order they were added.
    void AddListener(Listener l);
    // Runs every listener once, if the button is interactable and active.
    void Press();
    // Whether a finger or the mouse is held on it now (the pressed look).
    bool pressed() const { return pressed_; }
    void SetPressed(bool p) { pressed_ = p; }
    // Whether the keyboard or controller focus is on it.
    bool focused() const { return focused_; }
    void SetFocused(bool f) { focused_ = f; }

    // The graphic that shows the state: targetGraphic, else the one on this object (null when none).
    Graphic* graphic() const;
    // Puts the state's tint on the graphic; `groupInteractable` is false under a locked CanvasGroup.
    void ApplyLook(bool groupInteractable);
    // The scale the button draws at now: pressedScale while pressed with the Scale transition, focusedScale
    // while it has the focus, else 1.
    float LookScale() const {
        if (transition == ButtonTransition::Scale && pressed_) return pressedScale;
        return focused_ ? focusedScale : 1.0f;
    }

private:
    std::vector<Listener> listeners_;
    bool pressed_ = false;
    bool focused_ = false;
};

}  // namespace eng
