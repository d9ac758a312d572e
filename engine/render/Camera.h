#pragma once
// An orthographic camera on an object: it shows orthographicSize world units above and below its position,
// turned with the object, into its viewport `rect` (0..1 of the screen). Cameras draw in order of depth
// (lower first). The main camera is the first enabled camera tagged "MainCamera". A component may replace the
// projection (a world flip squeezes and mirrors it); conversions use the replaced one too, so touches follow
// what is shown.
#include <optional>

#include "engine/core/Component.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/render/CameraMath.h"
#include "engine/render/Mat4.h"

namespace eng {

class RenderSystem;

enum class CameraClearFlags : uint8_t { SolidColor, DepthOnly, Nothing };
template <>
struct EnumNames<CameraClearFlags> {
    static constexpr const char* names[] = {"SolidColor", "DepthOnly", "Nothing"};
};

// A rectangle in data: [x, y, width, height].
template <>
struct FieldTraits<Rect> {
    static constexpr const char* name = "rect";
    static std::string Read(const Json& j, Rect& v, LoadContext&, Component&) {
        float f[4] = {v.x, v.y, v.width, v.height};
        if (auto e = ReadFloats(j, f, 4, 4); !e.empty()) return e;
        v = {f[0], f[1], f[2], f[3]};
        return "";
    }
    static Json Write(const Rect& v) { return Json::array({v.x, v.y, v.width, v.height}); }
};

class Camera : public Component {
public:
    ~Camera() override;

    float orthographicSize = 5;
    Color backgroundColor{0.09f, 0.1f, 0.14f, 1};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    float depth = 0;
    Rect rect{0, 0, 1, 1};

    // The main camera of the current world, or null.
    static Camera* main();

    // The projection in use: the replacement when one is set, else the orthographic one.
    Mat4 projectionMatrix() const;
    void SetProjectionOverride(const Mat4& projection) { override_ = projection; }
    bool hasProjectionOverride() const { return override_.has_value(); }
    void ResetProjectionOverride() { override_.reset(); }

    // Screen points are pixels with the origin at the bottom-left; viewport points are 0..1 of this camera's
    // rect. The z of a world point is kept as the distance from the camera's z (and back).
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec2 ScreenToWorldPoint(Vec2 screen) const { return Math().ScreenToWorld(screen); }
    Vec2 WorldToScreenPoint(Vec2 world) const { return Math().WorldToScreen(world); }

    // The camera's rect in pixels of the current screen.
    int pixelWidth() const;
    int pixelHeight() const;
    // The visible world rectangle (the box around it when turned or replaced).
    Rect WorldBounds() const;

    // The camera as numbers for the current screen size.
    CameraMath Math() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    RenderSystem* system_ = nullptr;
    std::optional<Mat4> override_;
};

// The box around what a view-projection shows, from the inverse of its 2D part; everything when it is
// degenerate (a projection squeezed flat shows the whole world along that axis).
Rect VisibleWorldBox(const Mat4& viewProjection);

}  // namespace eng
