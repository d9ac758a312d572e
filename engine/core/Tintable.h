#pragma once
// A component with a colour that animation and theme tinting may drive (sprites, images, texts, lines).
#include "engine/core/Math.h"

namespace eng {

class Tintable {
public:
    virtual ~Tintable() = default;
    virtual Color tint() const = 0;
    virtual void SetTint(const Color& c) = 0;
};

}  // namespace eng
