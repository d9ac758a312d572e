/*
 * Checks the camera's coordinate conversions as plain arithmetic, without a world or renderer: a
 * CameraMath is filled in by hand and its results are compared with points worked out from size,
 * aspect and position. Round trips then show that each conversion undoes its partner, and the last
 * test checks the matrix inverse by itself.
 */
#include "engine/render/CameraMath.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

// A failure is reported at these lines, not at the caller's, so the label tells which check
// failed.
void ExpectNear(Vec2 a, Vec2 b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
}

TEST(CameraMath, ConversionsOnTwoScreenSizes) {
    struct Case {
        float w, h;
    };
    for (Case sc : {Case{540, 960}, Case{1920, 1080}}) {
        CameraMath c;
        c.screenWidth = sc.w;
        c.screenHeight = sc.h;
        c.orthographicSize = 6;
        c.position = {3, -2};
        // orthographicSize is half the view's height: the half width is 3.375 at 540 x 960 and
        // about 10.67 at 1920 x 1080.
        float halfW = 6 * sc.w / sc.h;
        EXPECT_FLOAT_EQ(c.Aspect(), sc.w / sc.h);
        // Fixed points: the centre, the top edge (size above the centre), the left edge (size * aspect).
        ExpectNear(c.WorldToScreen({3, -2}), {sc.w / 2, sc.h / 2}, 1e-3f, "centre");
        ExpectNear(c.WorldToScreen({3, 4}), {sc.w / 2, sc.h}, 1e-2f, "top");
        ExpectNear(c.WorldToScreen({3 - halfW, -2}), {0, sc.h / 2}, 1e-2f, "left");
        ExpectNear(c.ScreenToWorld({0, 0}), {3 - halfW, -8}, 1e-4f, "bottom-left pixel");
        ExpectNear(c.WorldToViewport({3 + halfW, 4}), {1, 1}, 1e-5f, "viewport corner");
        // A quarter of the way up a view 12 high with its bottom at -8: -8 + 3 = -5.
        ExpectNear(c.ViewportToWorld({0.5f, 0.25f}), {3, -5}, 1e-4f, "viewport to world");
        // Round trips over the screen.
        for (Vec2 s : {Vec2{0, 0}, Vec2{sc.w, sc.h}, Vec2{17, sc.h - 3}, Vec2{sc.w * 0.3f, sc.h * 0.8f}})
            ExpectNear(c.WorldToScreen(c.ScreenToWorld(s)), s, 1e-2f, "screen round trip");
        for (Vec2 v : {Vec2{0.1f, 0.9f}, Vec2{0.5f, 0.5f}})
            ExpectNear(c.WorldToViewport(c.ViewportToWorld(v)), v, 1e-5f, "viewport round trip");
        Rect b = c.WorldBounds();
        EXPECT_NEAR(b.height, 12, 1e-3f);
        EXPECT_NEAR(b.width, 2 * halfW, 1e-3f);
    }
}

TEST(CameraMath, SubViewportAndRotationAndOverride) {
    CameraMath c;
    c.screenWidth = 800;
    c.screenHeight = 600;
    c.viewport = {0.5f, 0, 0.5f, 1};  // right half: 400 x 600
    c.orthographicSize = 3;
    EXPECT_FLOAT_EQ(c.Aspect(), 400.0f / 600.0f);
    // 600 pixels show 6 units, so one unit is 100 pixels and the half width is 2.
    ExpectNear(c.WorldToScreen({0, 0}), {600, 300}, 1e-3f, "viewport centre in screen pixels");
    ExpectNear(c.ScreenToWorld({400, 0}), {-2, -3}, 1e-4f, "viewport corner");

    c.rotation = 90;  // the camera turns left: its up is world -x, so world +x shows below the centre
    Vec2 s = c.WorldToScreen({1, 0});
    EXPECT_NEAR(s.x, 600, 1e-2f);
    EXPECT_NEAR(s.y, 200, 1e-2f);
    ExpectNear(c.ScreenToWorld(c.WorldToScreen({1.5f, -0.5f})), {1.5f, -0.5f}, 1e-4f, "rotated round trip");

    c.rotation = 0;
    // The flip stands on the right, so y is mirrored before the projection applies: 3 becomes -3,
    // the bottom edge.
    c.projectionOverride = c.OrthoProjection() * Mat4::Scale(1, -1);  // world flip
    ExpectNear(c.WorldToScreen({0, 3}), {600, 0}, 1e-2f, "flipped top goes to the bottom");
    ExpectNear(c.ScreenToWorld({600, 0}), {0, 3}, 1e-4f, "flipped inverse");
}

TEST(Mat4, InverseUndoesProduct) {
    Mat4 m = Mat4::Translate(3, -4) * Mat4::RotateZ(33) * Mat4::Scale(2, -0.5f) * Mat4::Ortho(-5, 7, -2, 9);
    Mat4 id = m * m.Inverse();
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col) EXPECT_NEAR(id.at(r, col), r == col ? 1.0f : 0.0f, 1e-5f);
}

}  // namespace
