#include "engine/render/SpriteRef.h"

#include "engine/render/SpriteLibrary.h"

namespace eng {

SpriteRef SpriteRef::Named(const std::string& name) {
    SpriteRef r(SpriteLibrary::Get().Find(name));
    r.name_ = name;
    return r;
}

std::string FieldTraits<SpriteRef>::Read(const Json& j, SpriteRef& v, LoadContext&, Component&) {
    if (j.is_null()) {
        v = {};
        return "";
    }
    if (!j.is_string()) return JsonTypeError("a sprite name", j);
    // A missing sprite is bad art, not a bad scene: it logs and draws nothing.
    v = SpriteRef::Named(j.get<std::string>());
    return "";
}

}  // namespace eng
