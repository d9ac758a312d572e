#pragma once
// Editor fields of curve and gradient type: a component declares `eng::AnimationCurve curve_fade;` or
// `eng::Gradient colors;`, registers it with FIELD(...), and scenes set it in the JSON forms documented in
// AnimationCurve.h and Gradient.h. A bad value fails the load with the reader's own message.
#include <string>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Gradient.h"
#include "engine/data/ComponentRegistry.h"

namespace eng {

template <>
struct FieldTraits<AnimationCurve> {
    static constexpr const char* name = "curve";
    static std::string Read(const Json& j, AnimationCurve& v, LoadContext&, Component&) {
        std::string error;
        auto curve = AnimationCurve::FromJson(j, &error);
        if (!curve) return error.empty() ? "not a curve" : error;
        v = std::move(*curve);
        return "";
    }
    static Json Write(const AnimationCurve& v) { return v.ToJson(); }
};

template <>
struct FieldTraits<Gradient> {
    static constexpr const char* name = "gradient";
    static std::string Read(const Json& j, Gradient& v, LoadContext&, Component&) {
        std::string error;
        auto gradient = Gradient::FromJson(j, &error);
        if (!gradient) return error.empty() ? "not a gradient" : error;
        v = std::move(*gradient);
        return "";
    }
    static Json Write(const Gradient& v) { return v.ToJson(); }
};

}  // namespace eng
