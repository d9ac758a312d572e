#pragma once
// One offscreen device for every benchmark in the binary (a second GL context would steal "current").
#include <memory>

#include "engine/render/GraphicsDevice.h"

inline eng::GraphicsDevice* BenchDevice() {
    static std::unique_ptr<eng::GraphicsDevice> dev = [] {
        eng::GraphicsDeviceOptions o;
        o.headless = true;
        return eng::GraphicsDevice::Create(o);
    }();
    return dev.get();
}
