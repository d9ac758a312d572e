#pragma once
// The screen the UI lays out on: its size in pixels and the safe area (the part not covered by notches or
// rounded corners), both with the origin at the bottom-left. The UI system keeps the size in step with what
// is drawn into; the desktop's safe area is the whole screen unless one is set (tests, phone backends).
#include "engine/core/Math.h"

namespace eng {

class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);

    static Rect safeArea();
    static void SetSafeArea(Rect area);
    // Back to the whole screen, following its size.
    static void ClearSafeArea();
};

}  // namespace eng
