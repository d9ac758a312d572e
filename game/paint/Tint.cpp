/*
 * Reads and writes an object's colour through an eng::Tintable if it has one, otherwise through
 * its SpriteRenderer. Get and Set must look in the same order, or SetKeepAlpha would join one
 * component's alpha to another's colour.
 */
#include "game/paint/Tint.h"

#include "engine/core/Object.h"
#include "engine/core/Tintable.h"
#include "engine/render/SpriteRenderer.h"

bool Tint::Get(const eng::Object& o, eng::Color& out) {
    if (auto* t = o.GetComponent<eng::Tintable>()) {
        out = t->tint();
        return true;
    }
    if (auto* s = o.GetComponent<eng::SpriteRenderer>()) {
        out = s->color;
        return true;
    }
    return false;
}

bool Tint::Set(eng::Object& o, const eng::Color& c) {
    if (auto* t = o.GetComponent<eng::Tintable>()) {
        t->SetTint(c);
        return true;
    }
    if (auto* s = o.GetComponent<eng::SpriteRenderer>()) {
        s->color = c;
        return true;
    }
    return false;
}

bool Tint::SetKeepAlpha(eng::Object& o, const eng::Color& c) {
    eng::Color cur;
    if (!Get(o, cur)) return false;
    return Set(o, c.WithAlpha(cur.a));
}
