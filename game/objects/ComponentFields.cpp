/*
 * Looks components up by the name in their type record and passes field values in and out as JSON
 * through that record's field entries. The overloads taking an object first call Find and then
 * hand over to the ones taking a component, so a missing component and a missing field look the
 * same to the caller. No state is kept between calls.
 */
#include "game/objects/ComponentFields.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"

eng::Component* ComponentFields::Find(const eng::Object& o, std::string_view type) {
    // Components already marked destroyed, or with no type record, are passed over.
    for (const auto& c : o.components())
        if (!c->IsDestroyed() && c->type() && c->type()->name == type) return c.get();
    return nullptr;
}

eng::Component* ComponentFields::FindInChildren(eng::Object& o, std::string_view type) {
    if (eng::Component* c = Find(o, type)) return c;
    // The object itself was tried first; each child is then searched to its full depth before its
    // next sibling.
    for (eng::Transform* t : o.transform().children())
        if (eng::Component* c = FindInChildren(t->gameObject(), type)) return c;
    return nullptr;
}

std::optional<eng::Json> ComponentFields::Get(const eng::Component& c, std::string_view field) {
    const eng::FieldInfo* f = c.type() ? c.type()->Field(field) : nullptr;
    if (!f) return std::nullopt;
    return f->write(c);
}

bool ComponentFields::Set(eng::Component& c, std::string_view field, const eng::Json& value) {
    const eng::FieldInfo* f = c.type() ? c.type()->Field(field) : nullptr;
    if (!f) return false;
    eng::LoadContext ctx;
    // The reader reports failure as text, so an empty string means the value was accepted.
    std::string error = f->read(c, value, ctx);
    if (!error.empty()) {
        eng::Log::Error("component fields: " + c.type()->name + "." + std::string(field) + ": " + error);
        return false;
    }
    return true;
}

std::optional<eng::Json> ComponentFields::Get(const eng::Object& o, std::string_view type,
                                              std::string_view field) {
    const eng::Component* c = Find(o, type);
    return c ? Get(*c, field) : std::nullopt;
}

bool ComponentFields::Set(eng::Object& o, std::string_view type, std::string_view field,
                          const eng::Json& value) {
    eng::Component* c = Find(o, type);
    return c && Set(*c, field, value);
}

eng::Component* ComponentFields::Add(eng::Object& o, std::string_view type) {
    return eng::ComponentRegistry::Get().Add(o, type);
}

std::optional<eng::Color> ComponentFields::ColorOf(const eng::Json& j) {
    eng::Color c;
    // ReadColor follows the same convention: non-empty text means the JSON was no colour.
    if (!eng::ReadColor(j, c).empty()) return std::nullopt;
    return c;
}
