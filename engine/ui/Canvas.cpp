/*
 * Turns the screen size into one scale factor, from which the canvas's size, its map to the screen
 * and its driven Transform all follow. Enabling adds the canvas to the world's UiSystem and
 * disabling removes it. Nothing is cached here: the functions read Screen afresh, so a resize
 * shows at the next call.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystem.h"

namespace eng {

REGISTER_COMPONENT(Canvas, FIELD(sortingOrder), FIELD(scaleMode), FIELD(referenceResolution),
                   FIELD(screenMatchMode), FIELD(matchWidthOrHeight), FIELD(scaleFactor))

void Canvas::OnEnable() {
    world().EnsureSystem<UiSystem>(world())->AddCanvas(this);
}

void Canvas::OnDisable() {
    if (auto* ui = world().GetSystem<UiSystem>()) ui->RemoveCanvas(this);
}

float Canvas::ScaleFactor() const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    // A reference side of zero or less counts as 1, which keeps the ratios below finite.
    float rw = referenceResolution.x > 0 ? referenceResolution.x : 1.0f;
    float rh = referenceResolution.y > 0 ? referenceResolution.y : 1.0f;
    float kw = static_cast<float>(Screen::width()) / rw, kh = static_cast<float>(Screen::height()) / rh;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(kw, kh);
        case ScreenMatchMode::Shrink:
            return std::max(kw, kh);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    // Blending logarithms treats doubling and halving as equal and opposite: ratios 2 and 0.5 at a
    // match of 0.5 give 2^0 = 1, where a plain average would give 1.25.
    return std::exp2(Lerp(std::log2(kw), std::log2(kh), Clamp01(matchWidthOrHeight)));
}

Vec2 Canvas::size() const {
    float s = ScaleFactor();
    return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

Affine2 Canvas::CanvasToScreen() const {
    float s = ScaleFactor();
    return Affine2::TRS({Screen::width() * 0.5f, Screen::height() * 0.5f}, 0, {s, s});
}

bool Canvas::isRootCanvas() const {
    for (Object* p = gameObject().parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::DriveTransform() {
    Transform& t = transform();
    if (t.parent()) return;  // under some other object: leave its pose alone, the UI maps through it
    float s = ScaleFactor();
    // The depth is carried over; only x and y are driven. Each setter below is skipped when its
    // value already matches.
    Vec3 pos{Screen::width() * 0.5f, Screen::height() * 0.5f, t.localPosition().z};
    if (!(t.localPosition() == pos)) t.SetLocalPosition(pos);
    if (t.localRotation() != 0) t.SetLocalRotation(0);
    Vec3 sc{s, s, 1};
    if (!(t.localScale() == sc)) t.SetLocalScale(sc);
}

}  // namespace eng
