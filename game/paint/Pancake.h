#pragma once
// The splat flash: a coloured disc (child "sprite") grows from sizeStart to sizeEnd along curve_main while
// its mask (child "mask") grows along curve_mask and the disc's opacity follows curve_fade. Sizes are world
// widths for art at 100 pixels per unit. Callers instantiate the template, Init, then Run.
#include "engine/anim/AnimFields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {
class SpriteRenderer;
}

namespace Kiv {

class Pancake : public eng::Component {
public:
    eng::AnimationCurve curve_main;
    eng::AnimationCurve curve_mask;
    eng::AnimationCurve curve_fade;
    float dt = 1;
    eng::Color color;
    bool remove_after_end = false;
    bool fade_to_end = true;
    float sizeStart = 1.5f;
    float sizeEnd = 4;

    void Init(float dt, float sizeStart, float sizeEnd, eng::Color color, eng::Vec2 pos,
              bool remove_after_end, bool fade_to_end);
    void Run();

    float scale_start() const { return Scale(sizeStart); }
    float scale_end() const { return Scale(sizeEnd); }

private:
    float Scale(float size) const;
    eng::Routine _Loop();

    float dt_current = 0;
    eng::SpriteRenderer* discSprite = nullptr;
    eng::Ref<eng::Object> mask;
    eng::Ref<eng::Object> disc;
};

}  // namespace Kiv
