/*
 * Checks how the panel's anchors give up a strip of the screen to an ad banner. One test hands the
 * strip to SetBannerArea directly; the others create SDKs and let the panel find out for itself
 * while frames run. The fixture fixes the screen at 1080x1920, so each expected anchor is a strip
 * height divided by 1920, and it restores the former size afterwards.
 */
#include "game/screens/SetCanvasBounds.h"

#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"
#include "game/services/SDKs.h"
#include "game/services/WrpAds.h"
#include "game/services/WrpBanner.h"
#include "tests/game/GameTestFixture.h"

namespace {

class SetCanvasBoundsTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        previous = {eng::Screen::width(), eng::Screen::height()};
        eng::Screen::SetSize(1080, 1920);
    }
    void TearDown() override {
        eng::Screen::SetSize(previous.first, previous.second);
        GameTestFixture::TearDown();
    }
    // Makes a canvas with the panel as its child. The RectTransform goes on before
    // SetCanvasBounds, which works on that transform's anchors. The world owns the objects, so the
    // reference is good only while they live.
    SetCanvasBounds& Panel() {
        eng::Object* canvas = world->CreateObject("canvas");
        canvas->AddComponent<eng::RectTransform>();
        canvas->AddComponent<eng::Canvas>();
        eng::Object* o = world->CreateObject("safe_area", canvas);
        o->AddComponent<eng::RectTransform>();
        return *o->AddComponent<SetCanvasBounds>();
    }
    std::pair<int, int> previous;
};

TEST_F(SetCanvasBoundsTest, TheBannerStripIsLeftOutOfThePanel) {
    SetCanvasBounds& b = Panel();
    Frame();
    auto* rt = b.gameObject().GetComponent<eng::RectTransform>();
    EXPECT_EQ(rt->anchorMin, eng::Vec2(0, 0));
    EXPECT_EQ(rt->anchorMax, eng::Vec2(1, 1));

    b.SetBannerArea(150, SetCanvasBounds::BannerAreaPosition::BOTTON);
    // 150 / 1920 = 0.078125: the lower anchor rises by the strip's share of the screen height.
    EXPECT_FLOAT_EQ(rt->anchorMin.y, 0.078125f);
    EXPECT_EQ(rt->anchorMax, eng::Vec2(1, 1));

    // Less than a thousandth of a pixel changes nothing.
    rt->SetAnchors({0, 0}, {1, 1});
    // The anchors were just reset by hand, so a call that wrote them again would lift the lower
    // one to about 0.078. Finding it still at zero shows that the call was skipped.
    b.SetBannerArea(150.0005f, SetCanvasBounds::BannerAreaPosition::BOTTON);
    EXPECT_EQ(rt->anchorMin, eng::Vec2(0, 0));

    b.SetBannerArea(150, SetCanvasBounds::BannerAreaPosition::TOP);
    EXPECT_FLOAT_EQ(rt->anchorMax.y, 1 - 0.078125f);
    b.SetBannerArea(0, SetCanvasBounds::BannerAreaPosition::NONE);
    EXPECT_EQ(rt->anchorMin, eng::Vec2(0, 0));
    EXPECT_EQ(rt->anchorMax, eng::Vec2(1, 1));
}

TEST_F(SetCanvasBoundsTest, ThePanelFollowsTheAdsBannerAndItsHiding) {
    eng::Platform::Set(eng::PlatformKind::Android);
    SDKs::Create();
    SetCanvasBounds& b = Panel();
    auto* rt = b.gameObject().GetComponent<eng::RectTransform>();
    WrpBanner* banner = SDKs::Instance()->ads().Banner();
    ASSERT_NE(banner, nullptr);
    Run(2.5);
    ASSERT_TRUE(banner->IsShowing());
    // The expected share comes from the banner's own height, so the test holds for whatever size
    // the banner reports.
    EXPECT_NEAR(rt->anchorMin.y, banner->HeightInPixels() / 1920.0f, 1e-5f);
    EXPECT_GT(rt->anchorMin.y, 0.0f);

    SDKs::AdsOn(false);
    SDKs::Instance()->AdsHide();
    Run(1.1);
    EXPECT_EQ(rt->anchorMin, eng::Vec2(0, 0)) << "the strip goes at the next check";
}

TEST_F(SetCanvasBoundsTest, WithAdsOffAtStartThePanelKeepsTheWholeScreen) {
    eng::Platform::Set(eng::PlatformKind::Android);
    // The switch is turned off before Create, so the ads start in the off state instead of being
    // hidden later as in the test above.
    SDKs::AdsOn(false);
    SDKs::Create();
    SetCanvasBounds& b = Panel();
    Run(1.5);
    auto* rt = b.gameObject().GetComponent<eng::RectTransform>();
    EXPECT_EQ(rt->anchorMin, eng::Vec2(0, 0));
    EXPECT_EQ(rt->anchorMax, eng::Vec2(1, 1));
}

}  // namespace
