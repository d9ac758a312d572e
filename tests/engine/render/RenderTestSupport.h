#pragma once
// A shared offscreen device for the render tests, and pixel look-ups in screen coordinates (origin
// bottom-left).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/render/CameraMath.h"
#include "engine/render/GraphicsDevice.h"

namespace rtest {

inline eng::GraphicsDevice* SharedDevice() {
    static std::unique_ptr<eng::GraphicsDevice> dev = [] {
        eng::GraphicsDeviceOptions o;
        o.headless = true;
        o.width = 200;
        o.height = 200;
        return eng::GraphicsDevice::Create(o);
    }();
    return dev.get();
}

#define REQUIRE_GL(dev)                               \
    eng::GraphicsDevice* dev = rtest::SharedDevice(); \
    if (!dev) GTEST_SKIP() << "no OpenGL ES context can be created here"

struct Rgba {
    int r, g, b, a;
};

struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> px;  // top-down, as ReadPixels gives it
    // x, y in screen pixels, y up from the bottom edge.
    Rgba At(int x, int y) const {
        const uint8_t* p = &px[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

inline Frame Grab(eng::GraphicsDevice& dev) {
    auto s = dev.DrawableSize();
    return {s.width, s.height, dev.ReadPixels()};
}

// A camera where one world unit is one pixel and world (0, 0) is the bottom-left corner.
inline eng::CameraMath PixelCamera(float w, float h) {
    eng::CameraMath c;
    c.screenWidth = w;
    c.screenHeight = h;
    c.orthographicSize = h / 2;
    c.position = {w / 2, h / 2};
    return c;
}

inline bool Near(Rgba c, Rgba want, int tol = 3) {
    return std::abs(c.r - want.r) <= tol && std::abs(c.g - want.g) <= tol && std::abs(c.b - want.b) <= tol &&
           std::abs(c.a - want.a) <= tol;
}

inline std::ostream& operator<<(std::ostream& os, Rgba c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

}  // namespace rtest
