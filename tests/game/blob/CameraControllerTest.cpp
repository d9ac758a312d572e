/*
 * Drives a small world of one blob and one camera frame by frame and checks where the camera goes,
 * how far it zooms and which blob it follows. The fixture puts the blob at x = 10 and builds the
 * camera at x = 0, so the first frame has ten units to cover. Splash nodes near the followed blob
 * set a target ratio, the current ratio eases towards it, and the camera's size is that ratio
 * times its authored size. The last test calls the zoom formula directly, without a world.
 */
#include "game/blob/CameraController.h"

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/paint/SplashDirector.h"
#include "tests/game/blob/BlobTestSupport.h"

using namespace eng;
using namespace blob_test;

namespace {

struct CameraFollow : ::testing::Test {
    World w;
    Calls calls;
    Object* cam = nullptr;
    CameraController* cc = nullptr;
    Bubl* b = nullptr;
    void SetUp() override {
        LinkAll(w, calls);
        b = MakeBlob(w, {10, 0});
        Templates::Register("test_camera", Json::parse(R"({"name": "camera", "position": [0, 0, -10],
            "components": [{"type": "Camera", "orthographicSize": 8}, {"type": "CameraController"}]})"));
        cam = Instantiate(TemplateRef{"test_camera"});
        // A fatal failure here leaves SetUp before the look-up below, and GoogleTest then skips
        // the test body, so nothing reads through a null camera.
        ASSERT_NE(cam, nullptr);
        cc = cam->GetComponent<CameraController>();
    }
    Vec2 camPos() const { return cam->transform().position().xy(); }
};

TEST_F(CameraFollow, GlidesAFractionOfTheWayAndNeverOvershoots) {
    w.Frame(0.02f);  // starts; the first glide already happens
    // A frame of 0.02 s covers 8% of the ten units, which gives 0.8.
    EXPECT_NEAR(camPos().x, 0.8f, 1e-5f);
    EXPECT_FLOAT_EQ(cam->transform().position().z, -10);
    EXPECT_FLOAT_EQ(cc->orthographicSizeEthalon, 8);
    w.Frame(0.3f);  // a long frame lands exactly
    EXPECT_EQ(camPos(), Vec2(10, 0));
    EXPECT_FLOAT_EQ(cam->GetComponent<Camera>()->orthographicSize, 8);  // no paint yet: authored size
}

TEST_F(CameraFollow, ZoomEasesTowardsTheTargetAndHoldsWhileTheBlobIsDead) {
    calls.AddSplashNode(w, {10, 0});
    w.Frame(0.02f);  // the target is set at start, and the first zoom step follows in that frame
    EXPECT_FLOAT_EQ(cc->nextZoomRatio, 0.65f);
    EXPECT_NEAR(cc->currentZoomRatio, 1 - 0.35f * 0.02f, 1e-6f);  // 0.993
    EXPECT_NEAR(cam->GetComponent<Camera>()->orthographicSize, 0.993f * 8, 1e-5f);

    b->setLife(false);
    const Vec2 held = camPos();
    const float zoom = cc->currentZoomRatio;
    for (int i = 0; i < 5; ++i) w.Frame(0.02f);
    // Compared exactly: the first frame left the camera near x = 0.8, so a glide that went on
    // would show after five frames.
    EXPECT_EQ(camPos(), held);
    EXPECT_EQ(cc->currentZoomRatio, zoom);
}

TEST_F(CameraFollow, HoldsItsBlobAndTakesTheNextLiveOneWhenItIsPutAway) {
    w.Frame(0.3f);
    ASSERT_EQ(camPos(), Vec2(10, 0));
    EXPECT_EQ(cc->target.get(), b);
    Bubl* other = MakeBlob(w, {-4, 0});
    w.Frame(0.3f);  // a newer blob does not take the camera from a live one
    EXPECT_EQ(cc->target.get(), b);
    EXPECT_EQ(camPos(), Vec2(10, 0));

    b->setLife(false);
    w.Frame(0.3f);
    EXPECT_EQ(cc->target.get(), other);
    EXPECT_EQ(camPos(), Vec2(-4, 0));

    // With this one gone and the first revived, the camera has a single live blob left to pick.
    w.DestroyImmediate(&other->gameObject());
    b->setLife(true);  // revived: the only live blob again
    w.Frame(0.3f);
    EXPECT_EQ(cc->target.get(), b);
    EXPECT_EQ(camPos(), Vec2(10, 0));
}

TEST_F(CameraFollow, ReadsTheSplashNodesOfTheLevelsSplashDirector) {
    Object* sd = w.CreateObject("splashes");
    auto* director = sd->AddComponent<SplashDirector>();
    Object* node = w.CreateObject("node");
    node->transform().SetPosition(Vec2{12.5f, 0});
    Object* sprite = w.CreateObject("splash", node);
    sprite->transform().SetLocalPosition(Vec2{40, 40});  // the node's position counts, not the sprite's
    director->splashes.push_back(sprite->ref());
    EXPECT_EQ(SplashDirector::Current(), director);  // the level's: the one awake most recently
    EXPECT_EQ(director->SplashNodePositions(), (std::vector<Vec2>{{12.5f, 0}}));
    w.Frame(0.02f);
    // The node is 2.5 from the blob at x = 10, half of the reach of 5, so half of the 0.25 span is
    // added: 0.775.
    EXPECT_NEAR(cc->nextZoomRatio, 0.65f + 0.25f * 0.5f, 1e-6f);
}

TEST(CameraZoom, TargetFromTheSplashesAroundTheBlob) {
    const Vec2 a{3, 1};
    struct Case {
        const char* what;
        std::vector<Vec2> nodes;
        float expected;
    };
    // The widest horizontal distance up to 5 sets the result as 0.65 + 0.25 * distance / 5, so a
    // node at x-5 gives 0.9.
    const Case cases[] = {
        {"one at the blob's x", {{3, 1}}, 0.65f},
        {"at x-5 and x+2", {{-2, 1.5f}, {5, -0.5f}}, 0.9f},
        {"at x+2.5 only", {{5.5f, 1}}, 0.65f + 0.25f * 0.5f},
        {"1.6 above: ignored", {{3, 2.6f}}, -1},
        {"5.1 beside: ignored", {{8.1f, 1}}, -1},
        {"the ignored ones do not widen", {{3, 1}, {8.1f, 1}, {3, -0.6f}}, 0.65f},
        {"none", {}, -1},
    };
    // The -1 passed in comes back when no node counts; it lies outside 0.65 to 0.9, so it cannot
    // be taken for a computed zoom.
    for (const Case& c : cases)
        EXPECT_NEAR(CameraController::ZoomFor(a, c.nodes, -1), c.expected, 1e-6f) << c.what;
}

}  // namespace
