#pragma once
// A UI picture: a sprite by name (or a plain coloured rectangle when none is set), tinted by its colour.
// fillAmount shows only part of it: horizontally (from the left or right), vertically (from the bottom or
// top) or as a clock hand sweeping round (Radial360, from the bottom, right, top or left edge).
#include <string>

#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Graphic.h"

namespace eng {

enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
template <>
struct EnumNames<FillMethod> {
    static constexpr const char* names[] = {"Horizontal", "Vertical", "Radial360"};
};

class Image : public Graphic {
public:
    std::string sprite;  // "" = a plain rectangle
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;  // Radial360
    float fillAmount = 1;       // 0..1
    bool preserveAspect = false;

    void Draw(UiDrawContext& ctx, const UiPlacement& at) override;

    // The rectangle actually covered (preserveAspect shrinks it to the sprite's shape about the pivot).
    Rect DrawnRect(Rect local, Vec2 spritePixels, Vec2 pivot) const;
};

}  // namespace eng
