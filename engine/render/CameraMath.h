#pragma once
// An orthographic 2D camera as plain numbers: what to show (size, position, rotation), where on the screen
// (viewport), and the conversions between world, viewport (0..1) and screen pixels (origin bottom-left).
#include <optional>

#include "engine/core/Math.h"
#include "engine/render/Mat4.h"

namespace eng {

struct CameraMath {
    float orthographicSize = 5;  // half the visible height, world units
    Vec2 position{0, 0};         // world point at the viewport's centre
    float rotation = 0;          // degrees, counter-clockwise
    Rect viewport{0, 0, 1, 1};   // normalised rectangle of the screen this camera draws into
    float screenWidth = 540;     // pixels
    float screenHeight = 960;
    // Replaces the orthographic projection when set (e.g. Projection() * Mat4::Scale(1, -1) flips the world).
    std::optional<Mat4> projectionOverride;

    Rect PixelRect() const;   // the viewport in screen pixels
    float Aspect() const;     // width / height of the pixel rect
    Mat4 Projection() const;  // the override if set, otherwise the orthographic one
    Mat4 OrthoProjection() const;
    Mat4 View() const;  // world to camera space
    Mat4 ViewProjection() const { return Projection() * View(); }

    Vec2 WorldToViewport(Vec2 world) const;
    Vec2 ViewportToWorld(Vec2 viewport) const;
    Vec2 WorldToScreen(Vec2 world) const;
    Vec2 ScreenToWorld(Vec2 screen) const;
    // The visible world rectangle (exact for an unrotated camera without an override).
    Rect WorldBounds() const;
};

}  // namespace eng
