#pragma once
// Component classes and their editor fields, registered once per class; the scene loader, the inspector and
// tests all use this one description.
//
//   // Star.cpp
//   REGISTER_COMPONENT(Star, FIELD(prefab_pc), FIELD(speed));
//
// Editor fields must be accessible (public) members. A field type is readable from data when FieldTraits<T>
// knows it; modules add traits for their own types (sprites, clips, curves) next to those types.
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/data/JsonNumbers.h"

namespace eng {

using Json = nlohmann::json;

// Collects object references of one build (scene or template) and resolves them once every object exists.
class LoadContext {
public:
    void AddObject(const std::string& id, Object* o) { ids_[id] = o; }
    Object* Lookup(const std::string& id) const {
        auto it = ids_.find(id);
        return it == ids_.end() ? nullptr : it->second;
    }
    // Runs after the whole tree is built; returns an error text or "".
    void Defer(std::function<std::string()> f) { deferred_.push_back(std::move(f)); }
    std::vector<std::function<std::string()>>& deferred() { return deferred_; }

private:
    std::map<std::string, Object*> ids_;
    std::vector<std::function<std::string()>> deferred_;
};

// An object template named by its file (assets/templates/<name>.json).
struct TemplateRef {
    std::string name;
    bool valid() const { return !name.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

template <class T, class Enable = void>
struct FieldTraits;  // static std::string Read(const Json&, T&, LoadContext&, Component&); static Json
                     // Write(const T&);

std::string JsonTypeError(const char* expected, const Json& j);

template <>
struct FieldTraits<bool> {
    static constexpr const char* name = "bool";
    static std::string Read(const Json& j, bool& v, LoadContext&, Component&) {
        if (!j.is_boolean()) return JsonTypeError("a boolean", j);
        v = j.get<bool>();
        return "";
    }
    static Json Write(const bool& v) { return v; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr const char* name = std::is_integral_v<T> ? "int" : "float";
    static std::string Read(const Json& j, T& v, LoadContext&, Component&) {
        if (!j.is_number()) return JsonTypeError("a number", j);
        if constexpr (std::is_integral_v<T>) {
            if (!j.is_number_integer()) return JsonTypeError("a whole number", j);
            // Range-checked: narrowing an out-of-range number is undefined.
            if (j.is_number_unsigned()
                    ? j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<T>::max())
                    : (j.get<int64_t>() < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                       (j.get<int64_t>() > 0 && static_cast<uint64_t>(j.get<int64_t>()) >
                                                    static_cast<uint64_t>(std::numeric_limits<T>::max()))))
                return "number out of range";
            v = j.get<T>();
        } else {
            double d = j.get<double>();
            float f = SafeFloat(j);
            if (!std::isfinite(f) || !std::isfinite(d)) return "expected a finite number";
            v = static_cast<T>(d);
        }
        return "";
    }
    static Json Write(const T& v) { return v; }
};

// Names of an enumeration's members in value order (0, 1, ...), for data files. Specialise to name them:
//   template <> struct eng::EnumNames<RigidbodyType2D> { static constexpr const char* names[] = {"Dynamic",
//   ...}; };
template <class E>
struct EnumNames {};
template <class E>
constexpr size_t EnumNameCount() {
    if constexpr (requires { EnumNames<E>::names; }) {
        return std::size(EnumNames<E>::names);
    } else {
        return 0;
    }
}

// Enumerations read as their number, or as a member name when the names are known.
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static constexpr const char* name = "enum";
    static std::string Read(const Json& j, T& v, LoadContext&, Component&) {
        if constexpr (EnumNameCount<T>() > 0) {
            if (j.is_string()) {
                const std::string s = j.get<std::string>();
                for (size_t i = 0; i < EnumNameCount<T>(); ++i)
                    if (s == EnumNames<T>::names[i]) {
                        v = static_cast<T>(i);
                        return "";
                    }
                std::string all;
                for (size_t i = 0; i < EnumNameCount<T>(); ++i)
                    all += (i ? ", " : "") + std::string(EnumNames<T>::names[i]);
                return "unknown value \"" + s + "\" (one of " + all + ")";
            }
        }
        if (!j.is_number_integer()) return JsonTypeError("a whole number or a member name", j);
        if constexpr (EnumNameCount<T>() > 0) {
            // A number past the named members is no member at all.
            int i = j.get<int>();
            if (i < 0 || static_cast<size_t>(i) >= EnumNameCount<T>())
                return "value " + std::to_string(i) + " is out of range (0.." +
                       std::to_string(EnumNameCount<T>() - 1) + ")";
        }
        v = static_cast<T>(j.get<int>());
        return "";
    }
    static Json Write(const T& v) {
        if constexpr (EnumNameCount<T>() > 0) {
            size_t i = static_cast<size_t>(v);
            if (i < EnumNameCount<T>()) return EnumNames<T>::names[i];
        }
        return static_cast<int>(v);
    }
};

template <>
struct FieldTraits<std::string> {
    static constexpr const char* name = "string";
    static std::string Read(const Json& j, std::string& v, LoadContext&, Component&) {
        if (!j.is_string()) return JsonTypeError("a string", j);
        v = j.get<std::string>();
        return "";
    }
    static Json Write(const std::string& v) { return v; }
};

std::string ReadFloats(const Json& j, float* out, int minCount, int maxCount);

template <>
struct FieldTraits<Vec2> {
    static constexpr const char* name = "vec2";
    static std::string Read(const Json& j, Vec2& v, LoadContext&, Component&) {
        float f[2] = {v.x, v.y};
        if (auto e = ReadFloats(j, f, 2, 2); !e.empty()) return e;
        v = {f[0], f[1]};
        return "";
    }
    static Json Write(const Vec2& v) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldTraits<Vec3> {
    static constexpr const char* name = "vec3";
    static std::string Read(const Json& j, Vec3& v, LoadContext&, Component&) {
        float f[3] = {v.x, v.y, 0};
        if (auto e = ReadFloats(j, f, 2, 3); !e.empty()) return e;
        v = {f[0], f[1], f[2]};
        return "";
    }
    static Json Write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};

// Colours: [r, g, b, a] with 0..1 channels, or "#RRGGBB" / "#RRGGBBAA".
std::string ReadColor(const Json& j, Color& c);
template <>
struct FieldTraits<Color> {
    static constexpr const char* name = "color";
    static std::string Read(const Json& j, Color& v, LoadContext&, Component&) { return ReadColor(j, v); }
    static Json Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};

template <>
struct FieldTraits<TemplateRef> {
    static constexpr const char* name = "template";
    static std::string Read(const Json& j, TemplateRef& v, LoadContext&, Component&);
    static Json Write(const TemplateRef& v) { return v.name; }
};

// References to an object (or a component on it) in the same scene or template: {"ref": "id"} or null.
template <class T>
struct FieldTraits<Ref<T>> {
    static constexpr const char* name = "ref";
    static std::string Read(const Json& j, Ref<T>& v, LoadContext& ctx, Component& self) {
        if (j.is_null()) {
            v.reset();
            return "";
        }
        if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string())
            return JsonTypeError("an object reference {\"ref\": id}", j);
        std::string id = j["ref"].get<std::string>();
        std::weak_ptr<Component> keep = self.weak_from_this();
        Ref<T>* target = &v;
        ctx.Defer([&ctx, id, keep, target]() -> std::string {
            if (keep.expired()) return "";
            Object* o = ctx.Lookup(id);
            if (!o) return "no object with id \"" + id + "\"";
            if constexpr (std::is_same_v<T, Object>) {
                *target = o->ref();
            } else {
                T* c = o->GetComponent<T>();
                if (!c) return "object \"" + id + "\" has no component of the referenced type";
                *target = c->template ref<T>();
            }
            return "";
        });
        return "";
    }
    static Json Write(const Ref<T>& v) {
        if constexpr (std::is_same_v<T, Object>) {
            return v ? Json{{"ref", v->name()}} : Json(nullptr);
        } else {
            return v ? Json{{"ref", v->gameObject().name()}} : Json(nullptr);
        }
    }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static constexpr const char* name = "list";
    static std::string Read(const Json& j, std::vector<T>& v, LoadContext& ctx, Component& self) {
        if (!j.is_array()) return JsonTypeError("a list", j);
        // Reserve first: deferred references point into the elements.
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            std::string e = FieldTraits<T>::Read(j[i], v[i], ctx, self);
            if (!e.empty()) return "item " + std::to_string(i) + ": " + e;
        }
        return "";
    }
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (const auto& x : v) a.push_back(FieldTraits<T>::Write(x));
        return a;
    }
};

struct FieldInfo {
    std::string name;
    std::string typeName;
    std::function<std::string(Component&, const Json&, LoadContext&)> read;
    std::function<Json(const Component&)> write;
};

struct ComponentType {
    std::string name;
    std::function<std::shared_ptr<Component>()> make;
    uint32_t callbacks = 0;
    std::vector<FieldInfo> fields;
    const FieldInfo* Field(std::string_view n) const {
        for (const auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

class ComponentRegistry {
public:
    static ComponentRegistry& Get();
    void Add(ComponentType t);
    const ComponentType* Find(std::string_view name) const;
    // Adds a registered component to an object by type name; nullptr when the name is unknown.
    Component* Add(Object& o, std::string_view typeName) const;

private:
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> types_;
};

template <class C, class M>
FieldInfo MakeField(const char* name, M C::*member) {
    FieldInfo f;
    f.name = name;
    f.typeName = FieldTraits<M>::name;
    f.read = [member](Component& c, const Json& j, LoadContext& ctx) {
        return FieldTraits<M>::Read(j, static_cast<C&>(c).*member, ctx, c);
    };
    f.write = [member](const Component& c) {
        return FieldTraits<M>::Write(static_cast<const C&>(c).*member);
    };
    return f;
}

// A field declared in a base class of C (renderers share their sorting fields).
template <class C, class M, class B>
requires(!std::is_same_v<B, C> && std::is_base_of_v<B, C>) FieldInfo
    MakeField(const char* name, M B::*member) {
    return MakeField<C, M>(name, static_cast<M C::*>(member));
}

// A field behind a getter and a setter (components whose changes must take effect at once).
template <class C, class G, class S>
FieldInfo MakeProperty(const char* name, G getter, S setter) {
    using T = std::decay_t<std::invoke_result_t<G, const C&>>;
    FieldInfo f;
    f.name = name;
    f.typeName = FieldTraits<T>::name;
    f.read = [getter, setter](Component& c, const Json& j, LoadContext& ctx) {
        C& self = static_cast<C&>(c);
        T v = (self.*getter)();
        std::string e = FieldTraits<T>::Read(j, v, ctx, c);
        if (e.empty()) (self.*setter)(v);
        return e;
    };
    f.write = [getter](const Component& c) {
        return FieldTraits<T>::Write((static_cast<const C&>(c).*getter)());
    };
    return f;
}

std::string UnqualifiedName(const char* name);

template <class T>
bool RegisterComponentType(const char* name, std::vector<FieldInfo> fields) {
    ComponentType t;
    t.name = UnqualifiedName(name);
    t.make = [] { return std::make_shared<T>(); };
    t.callbacks = CallbackMaskOf<T>();
    t.fields = std::move(fields);
    ComponentRegistry::Get().Add(std::move(t));
    return true;
}

// The registered type of a class, once registered (used so AddComponent<T> in code reports the same type).
const ComponentType* FindComponentType(std::string_view name);

}  // namespace eng

#define ENG_CAT_(a, b) a##b
#define ENG_CAT(a, b) ENG_CAT_(a, b)
#define FIELD(member) ::eng::MakeField<Self>(#member, &Self::member)
#define PROPERTY(name, getter, setter) ::eng::MakeProperty<Self>(name, &Self::getter, &Self::setter)
#define REGISTER_COMPONENT(T, ...)                                                           \
    namespace {                                                                              \
    struct ENG_CAT(EngRegistrar_, __LINE__) {                                                \
        ENG_CAT(EngRegistrar_, __LINE__)() {                                                 \
            using Self [[maybe_unused]] = T;                                                 \
            ::eng::RegisterComponentType<T>(#T, std::vector<::eng::FieldInfo>{__VA_ARGS__}); \
        }                                                                                    \
    } ENG_CAT(eng_registrar_, __LINE__);                                                     \
    }
