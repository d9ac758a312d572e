/*
 * Checks the Camera component inside a running world, where its results depend on the object's
 * transform, the render system's screen size and the camera's own rect. The tests change one of
 * these between calls and expect the next conversion to follow without any refresh call. The last
 * test covers how Camera::main() picks a camera as tags, enabling, activity and destruction
 * change.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "RenderWorldSupport.h"

using namespace eng;

namespace {

// googletest makes a new fixture for each test, so cameras and screen sizes don't carry over from
// one to the next.
class CameraTest : public rtest::RenderWorld {
protected:
    void SetUp() override { Start(false); }
};

TEST_F(CameraTest, ConversionsFollowTheScreenSize) {
    Object* o = world->CreateObject("cam");
    o->SetTag("MainCamera");
    o->transform().SetPosition(Vec3(3, -2, -10));
    auto* cam = o->AddComponent<Camera>();
    cam->orthographicSize = 5;
    EXPECT_EQ(Camera::main(), cam);

    struct Case {
        PixelSize screen;
        float halfWidth;  // world units: 5 * aspect
    };
    for (Case c : {Case{{540, 960}, 5 * 540.0f / 960.0f}, Case{{1280, 720}, 5 * 1280.0f / 720.0f}}) {
        rs->SetScreenSize(c.screen);
        float w = static_cast<float>(c.screen.width), h = static_cast<float>(c.screen.height);
        EXPECT_EQ(cam->pixelWidth(), c.screen.width);
        EXPECT_EQ(cam->pixelHeight(), c.screen.height);
        Vec3 centre = cam->ScreenToWorldPoint(Vec3(w / 2, h / 2, 10));
        EXPECT_NEAR(centre.x, 3, 1e-4);
        EXPECT_NEAR(centre.y, -2, 1e-4);
        EXPECT_NEAR(centre.z, 0, 1e-4);  // 10 in front of the camera at z -10
        // Depth 0 leaves x and y as they are, since an orthographic view doesn't widen with
        // distance; the top edge is -2 + 5 = 3.
        Vec3 corner = cam->ScreenToWorldPoint(Vec3(w, h, 0));
        EXPECT_NEAR(corner.x, 3 + c.halfWidth, 1e-3);
        EXPECT_NEAR(corner.y, 3, 1e-3);
        Vec3 s = cam->WorldToScreenPoint(Vec3(3 - c.halfWidth, -7, 0));
        EXPECT_NEAR(s.x, 0, 1e-2);
        EXPECT_NEAR(s.y, 0, 1e-2);
        EXPECT_NEAR(s.z, 10, 1e-4);
        Vec3 vp = cam->WorldToViewportPoint(Vec3(3, 0.5f, 0));
        EXPECT_NEAR(vp.x, 0.5f, 1e-4);
        // 0.5 lies 2.5 above the centre in a view 10 high: 0.5 + 2.5 / 10 = 0.75.
        EXPECT_NEAR(vp.y, 0.75f, 1e-4);
        Vec3 back = cam->ViewportToWorldPoint(vp);
        EXPECT_NEAR(back.x, 3, 1e-4);
        EXPECT_NEAR(back.y, 0.5f, 1e-4);
        Rect view = cam->WorldBounds();
        EXPECT_NEAR(view.width, 2 * c.halfWidth, 1e-3);
        EXPECT_NEAR(view.height, 10, 1e-3);
    }
}

TEST_F(CameraTest, ViewportRectAndTurnedCamera) {
    Object* o = world->CreateObject("cam");
    auto* cam = o->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr);  // not tagged
    cam->rect = {0.5f, 0, 0.5f, 1};
    rs->SetScreenSize({400, 200});
    EXPECT_EQ(cam->pixelWidth(), 200);
    // The right half starts at pixel 200 and is 200 wide, so its centre is at x = 300.
    Vec2 c = cam->WorldToScreenPoint(Vec2(0, 0));
    EXPECT_NEAR(c.x, 300, 1e-3);
    EXPECT_NEAR(c.y, 100, 1e-3);
    // Turned 90 degrees counter-clockwise: the world's +x shows downwards.
    o->transform().SetRotation(90);
    Vec2 down = cam->WorldToScreenPoint(Vec2(5, 0));
    EXPECT_NEAR(down.x, 300, 1e-2);
    // The view is square and 10 units high, so 5 units down from the centre is exactly the bottom
    // edge.
    EXPECT_NEAR(down.y, 0, 1e-2);
    Rect view = cam->WorldBounds();
    // A square turned by 90 degrees covers the same extent, so both sides stay 10.
    EXPECT_NEAR(view.width, 10, 1e-3);
    EXPECT_NEAR(view.height, 10, 1e-3);
}

TEST_F(CameraTest, MainCameraIsTheEnabledTaggedOne) {
    Object* a = world->CreateObject("a");
    a->SetTag("MainCamera");
    auto* ca = a->AddComponent<Camera>();
    Object* b = world->CreateObject("b");
    b->SetTag("MainCamera");
    auto* cb = b->AddComponent<Camera>();
    // Both cameras qualify here, and the one added first is returned.
    EXPECT_EQ(Camera::main(), ca);
    ca->SetEnabled(false);
    EXPECT_EQ(Camera::main(), cb);
    b->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    ca->SetEnabled(true);
    EXPECT_EQ(Camera::main(), ca);
    // b is still inactive, so no camera is left to take over; ca dangles from here on and must not
    // be used.
    world->DestroyImmediate(a);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
