/*
 * Finds the first live component of an object, in component order, that implements SplashSurface.
 */
#include "game/paint/SplashSurface.h"

#include "engine/core/Object.h"

SplashSurface* SplashSurface::On(eng::Object& o) {
    for (const auto& c : o.components())
        if (!c->IsDestroyed())
            if (auto* s = dynamic_cast<SplashSurface*>(c.get())) return s;
    return nullptr;
}
