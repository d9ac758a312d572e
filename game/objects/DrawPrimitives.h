#pragma once
// Draws a circle or a throwing arc on the line renderer of its own object.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class LineRenderer;
}

class DrawPrimitives : public eng::Component {
public:
    // A circle in the horizontal x-z plane around pos1, placed relative to this object.
    void DrawCircle(eng::Vec3 pos1, float radius);
    // From 1.4 above pos1 to just above pos2, red for a full cover (percent), green for none.
    void DrawThrowingArc(eng::Vec3 pos1, eng::Vec3 pos2, float coverValue);
    static eng::Vec3 GetQuadraticCoordinates(float t, eng::Vec3 p0, eng::Vec3 c0, eng::Vec3 p1);

private:
    eng::LineRenderer* Line();
};
