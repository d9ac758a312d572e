#pragma once
// The base of every UI element that draws (Image, Text): a colour (its tint), and whether it catches touches.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Tintable.h"
#include "engine/ui/UiDrawContext.h"

namespace eng {

class Graphic : public Component, public Tintable {
public:
    Color color = Color::White();
    // Touches on it go to the UI (its button, or nowhere) and not to the game.
    bool raycastTarget = true;

    // Draws into ctx.batch at `at`. Called by the UI system in hierarchy order.
    virtual void Draw(UiDrawContext& ctx, const UiPlacement& at) = 0;
    // Whether a point in own space hits it (the rectangle by default).
    virtual bool HitTest(Vec2 local, Rect rect) const { return rect.Contains(local); }

    // The colour it draws with: its colour times a button's state tint.
    Color DrawColor(float alpha) const {
        Color c = color * stateTint_;
        c.a *= alpha;
        return c;
    }
    // Animation and theme tinting drive the colour.
    Color tint() const override { return color; }
    void SetTint(const Color& c) override { color = c; }

    // Set by the button that targets this graphic (its pressed or disabled look).
    void SetStateTint(Color c) { stateTint_ = c; }
    Color stateTint() const { return stateTint_; }

private:
    Color stateTint_ = Color::White();
};

}  // namespace eng
