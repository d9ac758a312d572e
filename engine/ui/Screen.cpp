/*
 * Keeps one screen size and one optional safe area for the whole process, in a static created on
 * first use. The canvas and rectangle calculations read their screen size from here.
 */
#include "engine/ui/Screen.h"

#include <optional>

namespace eng {
namespace {

struct ScreenState {
    // The window's default size until the first frame reports the real one.
    int width = 540;
    int height = 960;
    std::optional<Rect> safeArea;
};

ScreenState& S() {
    static ScreenState s;
    return s;
}

}  // namespace

int Screen::width() {
    return S().width;
}
int Screen::height() {
    return S().height;
}

void Screen::SetSize(int width, int height) {
    // At least one pixel each way, since a zero size could make a canvas scale zero, and
    // Canvas::size divides by it.
    S().width = std::max(width, 1);
    S().height = std::max(height, 1);
}

Rect Screen::safeArea() {
    // Without an explicit area the result is built from the current size, so it follows later
    // resizes.
    if (S().safeArea) return *S().safeArea;
    return {0, 0, static_cast<float>(S().width), static_cast<float>(S().height)};
}

void Screen::SetSafeArea(Rect area) {
    S().safeArea = area;
}
void Screen::ClearSafeArea() {
    S().safeArea.reset();
}

}  // namespace eng
