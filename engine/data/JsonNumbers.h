#pragma once
// JSON numbers are doubles: narrow them to float without the undefined out-of-range conversion
// (too large becomes infinity, which readers then refuse as not finite).
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace eng {

inline float SafeFloat(const nlohmann::json& j) {
    double d = j.get<double>();
    if (std::isnan(d)) return std::numeric_limits<float>::quiet_NaN();
    if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (d < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

}  // namespace eng
