#pragma once
// The frame's input as the game reads it: touches, mouse, back key and arrow keys.
#include <vector>

#include "engine/input/InputState.h"

namespace eng {

class Input {
public:
    // The state the input system fills each frame (a blank one when no system runs).
    static InputState& State();
    static const std::vector<Touch>& touches() { return State().touches(); }
    static int touchCount() { return State().touchCount(); }
    static const Touch& GetTouch(int i) { return State().touches().at(static_cast<size_t>(i)); }
    static Vec2 mousePosition() { return State().mousePosition(); }
    static bool GetMouseButton(int button) { return button == 0 && State().MouseHeld(); }
    // Held this frame (not just pressed): the back key is Escape or the phone's back key.
    static bool GetKey(InputKey k) { return State().KeyHeld(k); }
    // Screen size in pixels, as the input system last saw it.
    static int screenWidth();
    static int screenHeight();
    static void SetScreenSize(int w, int h);
};

}  // namespace eng
