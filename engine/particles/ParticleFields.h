/*
 * Connects the particle value types to the component data layer through specialisations of
 * EnumNames and FieldTraits. Each Read returns an empty string on success or an error text, and
 * assigns its target only after the whole value has been checked, so bad data leaves the old
 * setting in place. Each Write picks the shortest form that still carries the value, or a fixed
 * one where there is no choice.
 */
#pragma once
// How particle settings read from and write to data:
//   MinMaxFloat:  2.5  |  [min, max]  |  {"min": a, "max": b}
//   MinMaxColor:  a colour  |  {"min": colour, "max": colour}   (a random blend between the two)
//   ParticleBurst: {"time": s, "count": n}  |  [s, n]
//   enumerations by member name ("World", "Cone", "Additive").
#include <string>

#include "engine/data/ComponentRegistry.h"
#include "engine/particles/ParticleTypes.h"
#include "engine/render/RenderTypes.h"

#include "engine/anim/AnimFields.h"

namespace eng {

template <>
struct EnumNames<ParticleSimulationSpace> {
    static constexpr const char* names[] = {"Local", "World"};
};
template <>
struct EnumNames<ParticleShape> {
    static constexpr const char* names[] = {"Circle", "Cone", "Edge"};
};
template <>
struct EnumNames<BlendMode> {
    static constexpr const char* names[] = {"Alpha", "Additive", "Multiply", "Premultiplied"};
};

template <>
struct FieldTraits<MinMaxFloat> {
    static constexpr const char* name = "minmax";
    // The form is chosen by JSON type: 2.5 gives a constant, while [1, 3] and {"min": 1, "max": 3}
    // both give the range 1 to 3.
    static std::string Read(const Json& j, MinMaxFloat& v, LoadContext&, Component&) {
        if (j.is_number()) {
            v = MinMaxFloat(j.get<float>());
            return "";
        }
        if (j.is_array()) {
            float f[2] = {0, 0};
            if (auto e = ReadFloats(j, f, 2, 2); !e.empty()) return e;
            v = MinMaxFloat(f[0], f[1]);
            return "";
        }
        // The keys are tested before they are indexed, because a const Json must not be indexed by
        // a missing key.
        if (j.is_object() && j.contains("min") && j.contains("max") && j["min"].is_number() &&
            j["max"].is_number()) {
            v = MinMaxFloat(j["min"].get<float>(), j["max"].get<float>());
            return "";
        }
        return JsonTypeError("a number, [min, max] or {\"min\", \"max\"}", j);
    }
    // A constant goes back to a single number, so a value loaded as 2.5 is not saved as [2.5,
    // 2.5].
    static Json Write(const MinMaxFloat& v) {
        if (v.isConstant()) return v.min;
        return Json::array({v.min, v.max});
    }
};

template <>
struct FieldTraits<MinMaxColor> {
    static constexpr const char* name = "minmaxcolor";
    // An object is taken as the range form only; anything else goes to ReadColor as one colour.
    // The "min: " or "max: " prefix tells which end of the range failed.
    static std::string Read(const Json& j, MinMaxColor& v, LoadContext&, Component&) {
        if (j.is_object()) {
            if (!j.contains("min") || !j.contains("max"))
                return JsonTypeError("{\"min\": colour, \"max\": colour}", j);
            Color a, b;
            if (auto e = ReadColor(j["min"], a); !e.empty()) return "min: " + e;
            if (auto e = ReadColor(j["max"], b); !e.empty()) return "max: " + e;
            v = MinMaxColor(a, b);
            return "";
        }
        Color c;
        if (auto e = ReadColor(j, c); !e.empty()) return e;
        v = MinMaxColor(c);
        return "";
    }
    static Json Write(const MinMaxColor& v) {
        auto color = [](const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); };
        if (v.isConstant()) return color(v.min);
        return Json{{"min", color(v.min)}, {"max", color(v.max)}};
    }
};

template <>
struct FieldTraits<ParticleBurst> {
    static constexpr const char* name = "burst";
    // Both forms are first brought into t and n, so they share the checks below: [0.5, 30] and
    // {"time": 0.5, "count": 30} give the same burst.
    static std::string Read(const Json& j, ParticleBurst& v, LoadContext&, Component&) {
        Json t, n;
        if (j.is_array() && j.size() == 2) {
            t = j[0];
            n = j[1];
        } else if (j.is_object() && j.contains("time") && j.contains("count")) {
            t = j["time"];
            n = j["count"];
        } else {
            return JsonTypeError("{\"time\": s, \"count\": n} or [s, n]", j);
        }
        if (!t.is_number()) return "time: " + JsonTypeError("a number", t);
        // The test uses long long so that a large number is refused before it is narrowed to int.
        // A count written as 30.0 is refused too, being a floating-point value in JSON.
        if (!n.is_number_integer() || n.get<long long>() < 0 || n.get<long long>() > 1000000)
            return "count: " + JsonTypeError("a whole number 0..1000000", n);
        v.time = t.get<float>();
        v.count = n.get<int>();
        return "";
    }
    static Json Write(const ParticleBurst& v) { return Json{{"time", v.time}, {"count", v.count}}; }
};

}  // namespace eng
