/*
 * Gives typed access to a handful of component fields without including the component classes.
 * Each public accessor names a component type and a field; a read then goes from the component
 * through Json to T, and a write takes the opposite way, using the functions in the field's
 * FieldInfo. Both start with the same look-up, where a missing component or field yields a null
 * FieldInfo and ends the call.
 */
#include "game/blob/RenderFields.h"

#include "engine/core/Object.h"
#include "engine/data/ComponentRegistry.h"

namespace {

// These must match the registered type names exactly: a mismatch raises no error, but reads give
// nullopt and writes do nothing.
constexpr std::string_view kSprite = "SpriteRenderer";
constexpr std::string_view kTrail = "TrailRenderer";
constexpr std::string_view kCamera = "Camera";

// Accepts null, so the result of Find can be passed on unchecked.
const eng::FieldInfo* FieldOf(const eng::Component* c, std::string_view field) {
    return c && c->type() ? c->type()->Field(field) : nullptr;
}

template <class T>
std::optional<T> Get(const eng::Object& o, std::string_view type, std::string_view field) {
    eng::Component* c = RenderFields::Find(o, type);
    const eng::FieldInfo* f = FieldOf(c, field);
    // A non-null f also proves that c is non-null, so *c below needs no test of its own.
    if (!f) return std::nullopt;
    eng::Json j = f->write(*c);
    eng::LoadContext ctx;
    T v{};
    // A non-empty answer from Read counts as failure, so the caller gets nullopt and not the
    // default value in v.
    if (!eng::FieldTraits<T>::Read(j, v, ctx, *c).empty()) return std::nullopt;
    return v;
}

template <class T>
void Set(eng::Object& o, std::string_view type, std::string_view field, const T& v) {
    eng::Component* c = RenderFields::Find(o, type);
    const eng::FieldInfo* f = FieldOf(c, field);
    if (!f) return;
    eng::LoadContext ctx;
    f->read(*c, eng::FieldTraits<T>::Write(v), ctx);
}

}  // namespace

// Compares the registered name itself, so a component of a derived type registered under another
// name is not found.
eng::Component* RenderFields::Find(const eng::Object& o, std::string_view typeName) {
    for (const auto& c : o.components())
        if (!c->IsDestroyed() && c->type() && c->type()->name == typeName) return c.get();
    return nullptr;
}

std::optional<eng::Color> RenderFields::SpriteColor(const eng::Object& o) {
    return Get<eng::Color>(o, kSprite, "color");
}
void RenderFields::SetSpriteColor(eng::Object& o, eng::Color c) {
    Set(o, kSprite, "color", c);
}
std::optional<float> RenderFields::TrailWidth(const eng::Object& o) {
    return Get<float>(o, kTrail, "widthMultiplier");
}
void RenderFields::SetTrailWidth(eng::Object& o, float w) {
    Set(o, kTrail, "widthMultiplier", w);
}
std::optional<eng::Color> RenderFields::TrailStartColor(const eng::Object& o) {
    return Get<eng::Color>(o, kTrail, "startColor");
}
void RenderFields::SetTrailStartColor(eng::Object& o, eng::Color c) {
    Set(o, kTrail, "startColor", c);
}
std::optional<float> RenderFields::OrthographicSize(const eng::Object& o) {
    return Get<float>(o, kCamera, "orthographicSize");
}
void RenderFields::SetOrthographicSize(eng::Object& o, float size) {
    Set(o, kCamera, "orthographicSize", size);
}
