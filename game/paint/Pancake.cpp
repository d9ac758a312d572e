/*
 * Plays a growing splat: Init stores the parameters and moves the object, Run finds the two
 * children, colours the disc and starts the routine, and the routine rescales both children each
 * frame until dt has passed. Run uses whatever the fields hold, so values loaded from data work
 * without Init, but Init after Run comes too late for the disc's starting colour.
 */
#include "game/paint/Pancake.h"

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "game/paint/Tint.h"

namespace Kiv {

void Pancake::Init(float dt_, float sizeStart_, float sizeEnd_, eng::Color color_, eng::Vec2 pos,
                   bool remove_after_end_, bool fade_to_end_) {
    dt = dt_;
    sizeStart = sizeStart_;
    sizeEnd = sizeEnd_;
    color = color_;
    remove_after_end = remove_after_end_;
    fade_to_end = fade_to_end_;
    transform().SetPosition(eng::Vec3(pos.x, pos.y, 0));
}

float Pancake::Scale(float size) const {
    float width = 100;
    // Before Run discSprite is still null, so the child is looked up by name; with no usable
    // sprite the width stays 100.
    if (discSprite && discSprite->sprite())
        width = discSprite->sprite()->rect().width;
    else if (eng::Transform* t = transform().Find("sprite"))
        if (auto* s = t->gameObject().GetComponent<eng::SpriteRenderer>(); s && s->sprite())
            width = s->sprite()->rect().width;
    if (width <= 0) width = 100;
    // Pixels become world units at 100 to one: art 200 pixels wide is 2 units, so a size of 3
    // needs a scale of 3 / 200 * 100 = 1.5.
    return size / width * 100.0f;
}

void Pancake::Run() {
    eng::Transform* m = transform().Find("mask");
    mask = m ? m->gameObject().ref() : eng::Ref<eng::Object>();
    dt_current = 0;
    eng::Transform* d = transform().Find("sprite");
    disc = d ? d->gameObject().ref() : eng::Ref<eng::Object>();
    discSprite = d ? d->gameObject().GetComponent<eng::SpriteRenderer>() : nullptr;
    if (d) Tint::Set(d->gameObject(), color);
    StartRoutine(_Loop());
}

eng::Routine Pancake::_Loop() {
    // Worked out once, so changing the sizes during the flash has no effect on it.
    const float s0 = scale_start(), s1 = scale_end();
    for (;;) {
        // Tested before the division, so a dt of 0 ends at once. The curves are therefore sampled
        // only below k = 1, and the last pose is that of the final frame before dt.
        if (dt_current >= dt) {
            dt_current = 0;
            if (remove_after_end) world().Destroy(&gameObject());
            co_await eng::wait(0);
            co_return;
        }
        const float k = dt_current / dt;
        if (eng::Object* d = disc.get()) {
            const float s = s0 + (s1 - s0) * curve_main.Evaluate(k);
            d->transform().SetLocalScale(eng::Vec2(s, s));
            if (fade_to_end) {
                eng::Color c;
                // Starts from the current tint so that only the opacity changes.
                if (Tint::Get(*d, c)) Tint::Set(*d, c.WithAlpha(curve_fade.Evaluate(k)));
            }
        }
        if (eng::Object* m = mask.get()) {
            // The mask shares the scales derived from the disc's width, not from its own art.
            const float s = s0 + (s1 - s0) * curve_mask.Evaluate(k);
            m->transform().SetLocalScale(eng::Vec2(s, s));
        }
        dt_current += eng::Time::deltaTime();
        co_await eng::next_frame();
    }
}

}  // namespace Kiv

REGISTER_COMPONENT(Kiv::Pancake, FIELD(curve_main), FIELD(curve_mask), FIELD(curve_fade), FIELD(dt),
                   FIELD(color), FIELD(remove_after_end), FIELD(fade_to_end), FIELD(sizeStart),
                   FIELD(sizeEnd))
