/*
 * Turns JSON values into component field values and keeps the table of component types by name.
 * The readers return an empty string on success and otherwise an error text that callers can
 * prefix with context. Registration fills the table; lookups and adding a component by name read
 * from it.
 */
#include "engine/data/ComponentRegistry.h"

#include <cstdio>

#include "engine/core/Log.h"

namespace eng {

std::string JsonTypeError(const char* expected, const Json& j) {
    return std::string("expected ") + expected + ", found " + j.type_name();
}

// Writes into out while checking, so a failure can leave it partly filled; callers pass a scratch
// array and copy it only on success. Entries past the list's length keep the caller's defaults.
std::string ReadFloats(const Json& j, float* out, int minCount, int maxCount) {
    if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > maxCount) {
        std::string msg = "expected a list of ";
        msg += std::to_string(minCount);
        if (minCount != maxCount) {
            msg += '-';
            msg += std::to_string(maxCount);
        }
        msg += " numbers";
        return msg;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return "expected numbers, found " + std::string(j[i].type_name());
        out[i] = SafeFloat(j[i]);
        if (!std::isfinite(out[i])) return "expected finite numbers";
    }
    return "";
}

std::string ReadColor(const Json& j, Color& c) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The length is tested too, because sscanf ignores trailing text and %02x accepts a single
        // digit. "#FF8000" gives 255, 128, 0 and keeps alpha at 255.
        if (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) {
        } else if (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4) {
        } else {
            return "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + s + "\"";
        }
        c = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return "";
    }
    // The preset 1 in the last slot makes a three-number colour opaque.
    float f[4] = {1, 1, 1, 1};
    if (auto e = ReadFloats(j, f, 3, 4); !e.empty()) return "colour: " + e;
    c = {f[0], f[1], f[2], f[3]};
    return "";
}

std::string FieldTraits<TemplateRef>::Read(const Json& j, TemplateRef& v, LoadContext&, Component&) {
    if (j.is_null()) {
        v = {};
        return "";
    }
    if (!j.is_string()) return JsonTypeError("a template name", j);
    v.name = j.get<std::string>();
    return "";
}

std::string UnqualifiedName(const char* name) {
    std::string s(name);
    auto p = s.rfind("::");
    return p == std::string::npos ? s : s.substr(p + 2);
}

// Built on first call, since the registrars run during static initialisation, whose order across
// source files is not fixed.
ComponentRegistry& ComponentRegistry::Get() {
    static ComponentRegistry r;
    return r;
}

void ComponentRegistry::Add(ComponentType t) {
    // Copied first because t is moved from on the next line. Adding a name again replaces its
    // earlier description.
    std::string n = t.name;
    types_[n] = std::make_unique<ComponentType>(std::move(t));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

Component* ComponentRegistry::Add(Object& o, std::string_view typeName) const {
    const ComponentType* t = Find(typeName);
    if (!t) return nullptr;
    return o.AddComponentShared(t->make(), t->callbacks, t);
}

const ComponentType* FindComponentType(std::string_view name) {
    return ComponentRegistry::Get().Find(name);
}

}  // namespace eng
