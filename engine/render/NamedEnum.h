/*
 * Reads an enumeration from JSON by name or number and writes it back by name, using one table of
 * names for both directions.
 */
#pragma once
// Field traits for enumerations that data may give by name ("VisibleInsideMask") or by number.
//   template <> struct FieldTraits<MaskInteraction> : NamedEnumTraits<MaskInteraction, kMaskNames> {};
#include <array>
#include <string>
#include <string_view>

#include "engine/data/ComponentRegistry.h"

namespace eng {

// A name's index in Names is its enumerator's value, so enumerators must run from 0 to N-1 in
// table order.
template <class E, size_t N, const std::array<std::string_view, N>& Names>
struct NamedEnumTraits {
    static constexpr const char* name = "enum";
    // Returns an empty string on success and the error text otherwise; v is written only on
    // success.
    static std::string Read(const Json& j, E& v, LoadContext&, Component&) {
        if (j.is_number_integer()) {
            int i = j.get<int>();
            if (i < 0 || i >= static_cast<int>(N)) return "enum value " + std::to_string(i) + " out of range";
            v = static_cast<E>(i);
            return "";
        }
        if (j.is_string()) {
            std::string s = j.get<std::string>();
            // The match is exact, including upper and lower case.
            for (size_t i = 0; i < N; ++i)
                if (Names[i] == s) {
                    v = static_cast<E>(i);
                    return "";
                }
            std::string all;
            for (auto n : Names) all += (all.empty() ? "" : ", ") + std::string(n);
            return "unknown value \"" + s + "\" (expected one of " + all + ")";
        }
        return JsonTypeError("a name or a number", j);
    }
    static Json Write(const E& v) {
        size_t i = static_cast<size_t>(v);
        // A value beyond the table has no name and is written as its number.
        return i < N ? Json(std::string(Names[i])) : Json(static_cast<int>(i));
    }
};

}  // namespace eng
