#pragma once
// Stateless helpers: angles, circle points, scene-tree walks, screen and touch queries through the main
// camera and the input facade, Bezier sampling, and the enumeration name converters.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/data/ComponentRegistry.h"

namespace eng {
class Transform;
}

class Utils {
public:
    static constexpr float FLOAT_INFINITY = 1000000.0f;
    // Stands for "no position at all".
    static constexpr eng::Vec2 V2_INFINITY{FLOAT_INFINITY, FLOAT_INFINITY};

    static bool IsV2Infinity(eng::Vec2 v);

    // Screen points are pixels, origin bottom-left; world conversions use the main camera (the origin and
    // zero sizes when there is none).
    static eng::Vec2 PixelToUnit(eng::Vec2 v);
    static eng::Vec2 GetSizeScreen();
    static eng::Vec2 GetCenterScreen() { return GetSizeScreen() / 2.0f; }
    static eng::Vec2 GetSizeScreenInPixel();
    static eng::Vec2 GetCenterScreenInPixel() { return GetSizeScreenInPixel() / 2.0f; }
    static bool IsPointVisible(eng::Vec3 p);

    static float NormAngle_p180_m180(float deg);
    // Brings deg within 180 degrees of norm_angle.
    static void NormAngleForNormAngle(float& deg, float norm_angle);

    // Points on the circle from angle 0 in steps of 2*pi/n; the last one repeats the first when the
    // single-precision sum lands on 2*pi (n = 8 gives 9 points, n = 10 gives 10). n < 1 gives none.
    static void CalcCirclePoints(eng::Vec2 center, float r, int n_pounts, std::vector<eng::Vec2>& output);

    static eng::Transform* FindRoot(eng::Transform* node);
    static void DoForAllParents(eng::Transform* node, const std::function<void(eng::Transform&)>& action);
    // Depth first, each node before its children; node itself only with includeRoot.
    static void DoForAllChildren(eng::Transform* node, const std::function<void(eng::Transform&)>& action,
                                 bool includeRoot);

    static bool EqualFloat(float a, float b, float eps) { return std::fabs(a - b) < eps; }

    // The first touch, else the mouse while its primary button is held, else (0, 0).
    static eng::Vec2 TouchPosition();
    static bool IsTouch();

    // de Casteljau samples of the Bezier curve over the points: count x round-half-even(smoothness >= 1).
    static std::vector<eng::Vec3> MakeSmoothCurve(const std::vector<eng::Vec3>& arrayToCurve,
                                                  float smoothness);

    // Enumeration names as data knows them (eng::EnumNames).
    template <class E>
    static std::string EnumToString(E item) {
        size_t i = static_cast<size_t>(item);
        if (i < eng::EnumNameCount<E>()) return eng::EnumNames<E>::names[i];
        return std::to_string(static_cast<long long>(item));
    }
    // The member named str; nullopt (with one log line) when none is.
    template <class E>
    static std::optional<E> StringToEnum(std::string_view str) {
        for (size_t i = 0; i < eng::EnumNameCount<E>(); ++i)
            if (str == eng::EnumNames<E>::names[i]) return static_cast<E>(i);
        eng::Log::Error("In My Utils: Parse: Can't convert " + std::string(str) +
                        " to enum, please check the spell.");
        return std::nullopt;
    }
};
