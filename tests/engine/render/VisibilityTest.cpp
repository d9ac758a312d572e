// Visibility callbacks: headless (no device) and with a device give the same reports.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "RenderWorldSupport.h"
#include "engine/render/SpriteRenderer.h"

using namespace eng;

namespace {

class VisibilityLog : public Component {
public:
    // Borrowed from the fixture and dereferenced without a check, so it must be set before the
    // first frame that can report.
    std::vector<std::string>* log = nullptr;
    void OnBecameVisible() override { log->push_back("visible"); }
    void OnBecameInvisible() override { log->push_back("invisible"); }
};

class VisibilityTest : public rtest::RenderWorld, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        Start(GetParam());
        // A skip raised inside Start returns from Start alone, so SetUp has to return by itself
        // before it uses the world.
        if (IsSkipped()) return;
        PixelCamera();
        obj = world->CreateObject("thing");
        obj->transform().SetPosition(Vec2(100, 100));
        sr = obj->AddComponent<SpriteRenderer>();
        sr->SetSprite(MakeSprite(20));
        obj->AddComponent<VisibilityLog>()->log = &log;
    }
    Object* obj = nullptr;
    SpriteRenderer* sr = nullptr;
    std::vector<std::string> log;
};

TEST_P(VisibilityTest, ReportsChangesOnlyWhenTheyHappen) {
    RenderFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"visible"}));
    EXPECT_TRUE(sr->isVisible());
    RenderFrame();
    EXPECT_EQ(log.size(), 1u);

    // Still overlapping the edge counts as seen; fully out does not.
    obj->transform().SetPosition(Vec2(205, 100));
    // The sprite is 20 wide and centred on its position: at x = 205 it spans 195 to 215, at x =
    // 215 it spans 205 to 225. A view edge at 200 lies between the two cases.
    RenderFrame();
    EXPECT_EQ(log.size(), 1u);
    obj->transform().SetPosition(Vec2(215, 100));
    RenderFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"visible", "invisible"}));
    EXPECT_FALSE(sr->isVisible());
    RenderFrame();
    EXPECT_EQ(log.size(), 2u);

    obj->transform().SetPosition(Vec2(100, 100));
    RenderFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"visible", "invisible", "visible"}));

    // Disabling the renderer hides it; enabling shows it again.
    sr->SetEnabled(false);
    RenderFrame();
    EXPECT_EQ(log.back(), "invisible");
    sr->SetEnabled(true);
    RenderFrame();
    EXPECT_EQ(log.back(), "visible");
    // Three entries from the moves, one from disabling and one from enabling.
    EXPECT_EQ(log.size(), 5u);
}

TEST_P(VisibilityTest, CameraMovingAwayHidesAndNoCameraSeesNothing) {
    RenderFrame();
    Camera::main()->transform().SetPosition(Vec2(1000, 0));
    RenderFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"visible", "invisible"}));
    // The object has to be back in view first: disabling the camera while it is already hidden
    // would be no change and log nothing.
    Camera::main()->transform().SetPosition(Vec2(100, 100));
    RenderFrame();
    Camera::main()->SetEnabled(false);
    RenderFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"visible", "invisible", "visible", "invisible"}));
}

TEST_P(VisibilityTest, ARehearsedFrameIsDrawnButNobodyIsToldAndNoShotIsTaken) {
    // Without a device there are no pixels to grab, so the headless run ends after checking that
    // the call reports nothing.
    if (!GetParam()) {
        rs->Rehearse(*world);  // nothing to draw into
        EXPECT_TRUE(log.empty());
        return;
    }
    sr->color = Color(1, 0, 0, 1);
    const std::string shot = ::testing::TempDir() + "rehearsal_shot.png";
    // A file left by an earlier run would fail the check below that no shot exists yet.
    std::remove(shot.c_str());
    rs->RequestScreenshot(shot);
    rs->Rehearse(*world);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(sr->isVisible());
    auto px = rtest::Grab(*dev).At(100, 100);
    EXPECT_EQ(px.r, 255);
    EXPECT_EQ(px.g, 0);
    // The request outlives the rehearsal, which is why the next RenderFrame can still serve it.
    EXPECT_TRUE(rs->screenshotPending());
    EXPECT_FALSE(std::filesystem::exists(shot));
    // The real frame then tells and takes the shot.
    RenderFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"visible"}));
    EXPECT_TRUE(std::filesystem::exists(shot));
    std::remove(shot.c_str());
}

// Bool() yields false and true, so each test above runs once headless and once with a device.
INSTANTIATE_TEST_SUITE_P(DeviceOrNot, VisibilityTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithDevice" : "Headless"; });

}  // namespace
