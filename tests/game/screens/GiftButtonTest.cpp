/*
 * Checks how time spans are written, how gift size and star balance are limited, and how the gift
 * button moves between waiting and ready. The fixture tests set the device clock through the
 * settings, run the world briefly so that the button can notice, and then read its state and
 * texts. The wait counts from a time kept in the saved data, so a test that needs an older save
 * writes it before the start screen opens. A subscription counts the saves.
 */
#include "game/screens/GiftButton.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/platform/Clock.h"
#include "engine/ui/Button.h"
#include "game/core/TimeUtils.h"
#include "game/persistence/GameData.h"
#include "tests/engine/LogCapture.h"
#include "tests/game/GameTestFixture.h"

namespace {

TEST(TimeUtilsTest, SpansShowHoursMinutesSecondsWithoutDays) {
    // Whole days are dropped and fractions of a second are cut, not rounded: 86400 + 61 s shows as
    // 0:01:01 and 21599.5 s as 5:59:59. A negative span is written like the positive one with a
    // minus in front.
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {
        {21600, "6:00:00"},
        {21599.5, "5:59:59"},
        {0, "0:00:00"},
        {5 * 3600 + 7 * 60 + 9, "5:07:09"},
        {0.999, "0:00:00"},
        {86400 + 61, "0:01:01"},
        {2 * 86400 + 21600, "6:00:00"},
        {23 * 3600 + 3599, "23:59:59"},
        {-61, "-0:01:01"},
    };
    for (const auto& c : cases) EXPECT_EQ(Dob::TimeUtils::TimeSpanToString(c.seconds), c.text) << c.seconds;
}

TEST(GiftRulesTest, GiftSizeIsClampedAndTheBalanceSaturates) {
    LogCapture log;
    EXPECT_EQ(GiftButton::ClampGift(25), 25);
    EXPECT_EQ(GiftButton::ClampGift(0), GiftButton::kMinGift);
    EXPECT_EQ(GiftButton::ClampGift(-5), GiftButton::kMinGift);
    // 2^40 is a multiple of 2^32, so cutting it to 32 bits first would give 0 and end at the
    // minimum. The clamp has to work on the 64-bit value.
    EXPECT_EQ(GiftButton::ClampGift(int64_t{1} << 40), GiftButton::kMaxGift);
    EXPECT_EQ(log.lines.size(), 3u) << "one line per value out of range";
    EXPECT_EQ(GiftButton::AddStars(5, 10), 15);
    // The plain sum would be 7 above the largest int32_t, and signed overflow is undefined, so the
    // balance stops at the maximum.
    EXPECT_EQ(GiftButton::AddStars(std::numeric_limits<int32_t>::max() - 3, 10),
              std::numeric_limits<int32_t>::max());
}

class GiftButtonTest : public GameTestFixture {
protected:
    static constexpr const char* kStart = "2026-12-25T10:00:00";
    void SetUp() override {
        GameTestFixture::SetUp();
        MoveClock(0);
        saves = GameData::Written().Subscribe([this](std::string_view) { ++saved; });
    }
    void TearDown() override {
        // The callback writes to this fixture, so it is detached before the base class takes the
        // rest down.
        saves.Reset();
        GameTestFixture::TearDown();
    }
    // The device clock at the test's start plus `seconds`.
    static void MoveClock(int64_t seconds) {
        // The offset counts from kStart and not from the previous call, so MoveClock(21600) after
        // MoveClock(3601) stands at exactly six hours.
        eng::Settings::Instance().Merge({{"clock", {{"local_time", kStart}, {"offset_seconds", seconds}}}});
    }
    static int64_t Start() { return *eng::Clock::ParseLocal(kStart); }
    GiftButton& ToStartScreen() {
        FakeLevelScenes();
        world->LoadScene("intro");
        Run(1.6);
        EXPECT_EQ(world->sceneName(), "ui_start");
        auto* g = world->FindObjectOfType<GiftButton>();
        EXPECT_NE(g, nullptr);
        return *g;
    }
    // The "?" makes a missing label fail as an ordinary text mismatch.
    std::string TimeText(GiftButton& g) { return g.txt_time_waiting ? g.txt_time_waiting->text : "?"; }
    bool ReadyLook(GiftButton& g) {
        return g.cont_getting && g.cont_getting->activeSelf() && !g.cont_waiting->activeSelf();
    }

    eng::Subscription saves;
    int saved = 0;
};

TEST_F(GiftButtonTest, AFreshSaveWaitsSixHoursThenTheGiftIsReady) {
    GiftButton& g = ToStartScreen();
    EXPECT_EQ(GD::Instance().last_time_for_gift, Start()) << "the first start of the button starts the wait";
    EXPECT_EQ(TimeText(g), "6:00:00");
    EXPECT_FALSE(ReadyLook(g));
    EXPECT_EQ(g.txt_gift->text, "+10");

    // 21600 - 3601 = 17999 s are left, which is 4:59:59.
    MoveClock(3600 + 1);
    Run(0.25);
    EXPECT_EQ(TimeText(g), "4:59:59");
    MoveClock(21600);
    Run(0.25);
    EXPECT_EQ(TimeText(g), "0:00:00") << "exactly six hours is still waiting";
    EXPECT_EQ(g.current_state, GiftButton::StateGift::WAITING);
    // The wait must be exceeded, not just reached, so the gift is ready one second after the text
    // has come to zero.
    MoveClock(21601);
    Run(0.25);
    EXPECT_EQ(g.current_state, GiftButton::StateGift::GETTING);
    EXPECT_TRUE(ReadyLook(g));
}

TEST_F(GiftButtonTest, APressTakesTheGiftWithOneSaveAndStartsTheNextWait) {
    eng::Platform::Set(eng::PlatformKind::Android);
    GiftButton& g = ToStartScreen();
    int32_t before = MainDirector::Instance()->stars();
    auto* button = g.gameObject().GetComponent<eng::Button>();
    ASSERT_NE(button, nullptr);

    button->Press();
    EXPECT_EQ(MainDirector::Instance()->stars(), before) << "a press while waiting does nothing";

    for (int gift = 1; gift <= 3; ++gift) {
        // Each gift taken restarts the wait at that moment, so steps of 21601 s put every round
        // one second past its own six hours.
        MoveClock(gift * 21601);
        Run(0.25);
        ASSERT_TRUE(ReadyLook(g));
        // Cleared right before the press, so that saves made while the world ran are not counted.
        saved = 0;
        button->Press();
        EXPECT_EQ(saved, 1) << "time, count and stars are saved together";
        EXPECT_EQ(g.current_state, GiftButton::StateGift::WAITING);
        EXPECT_EQ(GD::Instance().last_time_for_gift, Start() + gift * 21601);
        EXPECT_EQ(GD::Instance().cnt_click_get_gift, gift);
        EXPECT_EQ(MainDirector::Instance()->stars(), before + 10 * gift);
        EXPECT_EQ(g.gameObject().transform().localRotation(), 0.0f);
    }
    EXPECT_NE(std::find(events.begin(), events.end(), "cnt_clicks_get_gift_3"), events.end());

    // The next run reads the saved balance and wait.
    NewRun();
    // The clock still stands at the time of the third gift, so the new run shows the full wait.
    // The button is looked up again because the first one belongs to the run that ended.
    GiftButton& again = ToStartScreen();
    EXPECT_EQ(GD::Instance().num_stars, before + 30);
    EXPECT_EQ(TimeText(again), "6:00:00");
}

TEST_F(GiftButtonTest, AClockSetBackWaitsFromNowInsteadOfForDays) {
    // Taken as it stands, this time would mean a wait of 48 + 6 = 54 hours. The button replaces a
    // time in the future with the present one, in the saved data as well as on the label.
    GD::Instance().last_time_for_gift = Start() + 2 * 86400;  // saved while the clock ran two days ahead
    GD::Instance().Save();
    GiftButton& g = ToStartScreen();
    EXPECT_EQ(GD::Instance().last_time_for_gift, Start());
    EXPECT_EQ(TimeText(g), "6:00:00");
    MoveClock(21601);
    Run(0.25);
    EXPECT_EQ(g.current_state, GiftButton::StateGift::GETTING);
}

}  // namespace
