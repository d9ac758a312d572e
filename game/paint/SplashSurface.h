#pragma once
// What the splash director needs of a paintable block: whether it moves, and its object to ride on. The
// block itself masks the paint to its shape (a sprite mask over the splash sprites' sorting range).
#include <cstdint>

#include "game/paint/TypeBlockSplashed.h"

namespace eng {
class Object;
}

class SplashSurface {
public:
    // The physics layer of paintable blocks' colliders: paint droplets collide with this layer only.
    static constexpr int kPaintLayer = 8;
    static constexpr uint32_t kPaintLayerMask = 1u << kPaintLayer;

    virtual ~SplashSurface() = default;
    virtual TypeBlockSplashed SurfaceType() const = 0;
    virtual eng::Object& SurfaceObject() = 0;

    // The paintable block on that object (a live component implementing this), or null.
    static SplashSurface* On(eng::Object& o);
};
