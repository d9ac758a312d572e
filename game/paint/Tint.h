#pragma once
// Reads and sets the colour of an object's first coloured component (sprite, image, line, particles).
#include "engine/core/Math.h"

namespace eng {
class Object;
}

class Tint {
public:
    // False (and `out` untouched) when the object has nothing coloured.
    static bool Get(const eng::Object& o, eng::Color& out);
    static bool Set(eng::Object& o, const eng::Color& c);
    // Red, green and blue of `c`, keeping the object's own alpha.
    static bool SetKeepAlpha(eng::Object& o, const eng::Color& c);
};
