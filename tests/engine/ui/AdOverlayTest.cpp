/*
 * Drives an ad network through loading, showing and closing, and checks what the overlay then puts
 * on screen. The tests load a format, run a frame so the load can finish, call Show, and run
 * another frame so the overlay catches up with the network. Results are read through raycasts,
 * object lookup and the overlay's own flags. The screen size is global state, so the fixture sets
 * it before each test and restores it afterwards.
 */
#include "engine/ui/AdOverlay.h"

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/Settings.h"

using namespace eng;

namespace {

// The overlay over a network of its own, on a clock the test moves with the frames.
struct AdOverlayTest : ::testing::Test {
    AdOverlayTest() {
        Screen::SetSize(540, 960);
        // The lambda reads the member through this, so the dispatcher sees each step that Frame
        // adds to now.
        dispatcher.SetClock([this] { return now; });
        // With zero latency a single Frame after Load is enough for Show to succeed.
        settings.Merge({{"ads", {{"latency_seconds", 0}, {"reward_seconds", 3}, {"banner_height_dp", 50}}}});
        network.Configure(settings);
        ui = uitest::Ui(w);
        overlay = w.EnsureSystem<AdOverlay>(w, network);
    }
    ~AdOverlayTest() override { Screen::SetSize(540, 960); }
    // Time moves first, then the due network callbacks run, then the world updates, so the overlay
    // sees this frame's network state. A step of 0.25 is exact in binary, so the sum gathers no
    // rounding error.
    void Frame() {
        now += 0.25;
        dispatcher.Pump();
        w.Frame(0.25f);
    }
    void Tap(Vec2 at) {
        ui->ProcessPointer(0, at, PointerPhase::Began);
        ui->ProcessPointer(0, at, PointerPhase::Ended);
    }
    // "(none)" means the object is missing, which keeps that case apart from a countdown that
    // exists with empty text.
    std::string Countdown() {
        Object* o = w.Find("ad_countdown");
        return o ? o->GetComponent<Text>()->text : "(none)";
    }

    // Members are destroyed in reverse order: the world with its overlay goes before the network,
    // and the network before the dispatcher it was built on.
    double now = 0;
    MainThreadDispatcher dispatcher;
    Settings settings;
    AdNetwork network{dispatcher};
    World w;
    UiSystem* ui = nullptr;
    AdOverlay* overlay = nullptr;
};

TEST_F(AdOverlayTest, TheCardTakesEveryPointerAndItsCloseButtonClosesTheAd) {
    network.Load(AdFormat::Interstitial, "i");
    Frame();
    EXPECT_FALSE(overlay->CardShown());
    EXPECT_FALSE(ui->ElementCentre(AdOverlay::kCloseButtonName));
    ASSERT_TRUE(network.Show(AdFormat::Interstitial));
    Frame();
    ASSERT_TRUE(overlay->CardShown());
    for (Vec2 p : {Vec2{270, 480}, Vec2{5, 5}, Vec2{535, 955}}) EXPECT_NE(ui->Raycast(p), nullptr) << p.x;
    EXPECT_EQ(Countdown(), "") << "an interstitial has no countdown";
    auto close = ui->ElementCentre(AdOverlay::kCloseButtonName);
    ASSERT_TRUE(close);
    EXPECT_GT(close->y, 480) << "the close button sits at the top";
    Tap(*close);
    // The tap closes the ad in the network at once; the card is checked only after the next frame.
    EXPECT_FALSE(network.IsFullScreenOpen());
    Frame();
    EXPECT_FALSE(overlay->CardShown());
    EXPECT_EQ(ui->Raycast({270, 480}), nullptr);
    EXPECT_FALSE(ui->ElementCentre(AdOverlay::kCloseButtonName));
}

TEST_F(AdOverlayTest, TheRewardedCardCountsDownToItsReward) {
    network.Load(AdFormat::Rewarded, "r");
    Frame();
    ASSERT_TRUE(network.Show(AdFormat::Rewarded));
    std::vector<std::string> seen;
    // 14 frames of 0.25 s cover 3.5 s, past the 3 s reward. Only changes of text are kept, so the
    // exact frame of each change does not matter.
    for (int i = 0; i < 14; ++i) {
        Frame();
        if (seen.empty() || seen.back() != Countdown()) seen.push_back(Countdown());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Rewarded video 3...", "Rewarded video 2...",
                                              "Rewarded video 1...", "Reward earned"}));
}

TEST_F(AdOverlayTest, TheBannerStripTakesTheBottomOfTheScreenWhileItShows) {
    EXPECT_EQ(AdOverlay::BannerHeightPixels(network), 75.0f);  // 50 dp, 540 px for 360 dp
    // Sideways the short side sets the density, so the strip keeps its height.
    Screen::SetSize(960, 540);
    EXPECT_EQ(AdOverlay::BannerHeightPixels(network), 75.0f);
    Screen::SetSize(540, 960);
    network.Load(AdFormat::Banner, "b");
    Frame();
    EXPECT_FALSE(overlay->BannerShown()) << "loaded but not shown";
    ASSERT_TRUE(network.Show(AdFormat::Banner));
    Frame();
    ASSERT_TRUE(overlay->BannerShown());
    EXPECT_NE(ui->Raycast({270, 2}), nullptr);
    EXPECT_NE(ui->Raycast({270, 73}), nullptr);
    EXPECT_EQ(ui->Raycast({270, 77}), nullptr);
    // The strip follows the screen.
    Screen::SetSize(1080, 1920);
    Frame();
    // 1080 px for 360 dp is 3 px per dp, so 50 dp is now 150 px; the two probes lie on either side
    // of that edge.
    EXPECT_NE(ui->Raycast({540, 148}), nullptr);
    EXPECT_EQ(ui->Raycast({540, 152}), nullptr);
    network.Hide(AdFormat::Banner);
    Frame();
    EXPECT_FALSE(overlay->BannerShown());
    EXPECT_EQ(ui->Raycast({540, 10}), nullptr);
}

}  // namespace
