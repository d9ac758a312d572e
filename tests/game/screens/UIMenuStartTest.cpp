/*
 * Exercises the start screen by pressing its buttons and reading what each one leaves behind:
 * widget state, the current animation clip, the last opened address, the sign-in state or a line
 * in the trace. ToStartScreen sets the platform and lets the intro lead to the screen, so the
 * platform is known before any button is set up. The address history and the services store are
 * shared by the whole process, so the fixture clears them between tests.
 */
#include "game/screens/UIMenuStart.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/anim/Animator.h"
#include "engine/platform/GameServicesStore.h"
#include "engine/platform/Trace.h"
#include "engine/platform/Url.h"
#include "game/audio/SoundsDirector.h"
#include "tests/game/GameTestFixture.h"

namespace {

class UIMenuStartTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        // An address opened by an earlier test would otherwise still count as the last one.
        eng::Url::ClearHistory();
        tracePath = (root / "trace.jsonl").string();
        ASSERT_TRUE(eng::Trace::Open(tracePath));
    }
    void TearDown() override {
        eng::Trace::Close();
        eng::Url::ClearHistory();
        eng::GameServicesStore::Instance().CloseScreen();
        // Sign-in state would leak into the next test, where a services button could then pass
        // without having signed in itself.
        eng::GameServicesStore::Instance().SignOut();
        GameTestFixture::TearDown();
    }
    UIMenuStart& ToStartScreen(eng::PlatformKind platform) {
        // Has to come before the scenes load, because which buttons are shown depends on the
        // platform.
        eng::Platform::Set(platform);
        FakeLevelScenes();
        world->LoadScene("intro");
        Run(1.6);
        // No test loads "ui_start" here: the intro moves on to it by itself within the 1.6
        // seconds.
        EXPECT_EQ(world->sceneName(), "ui_start");
        auto* m = world->FindObjectOfType<UIMenuStart>();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    // Closing the trace puts its pending lines into the file; it is opened again so that recording
    // goes on after the read.
    std::string TraceText() {
        eng::Trace::Close();
        std::ifstream in(tracePath);
        std::stringstream ss;
        ss << in.rdbuf();
        eng::Trace::Open(tracePath);
        return ss.str();
    }
    // The reference is tested first, so a button that is not there counts as hidden instead of
    // being followed.
    static bool Shown(const eng::Ref<eng::Button>& b) { return b && b->gameObject().activeSelf(); }
    // An object without an Animator gives an empty name, which differs from each clip the tests
    // expect.
    static std::string ClipOf(eng::Object& o) {
        auto* a = o.GetComponent<eng::Animator>();
        return a ? a->currentClip() : "";
    }
    std::string tracePath;
};

TEST_F(UIMenuStartTest, TheServiceButtonsFollowThePlatform) {
    // One row for each platform: Android opens the services' screens, iOS shows the message
    // instead, and the desktop does neither.
    struct Case {
        eng::PlatformKind platform;
        bool signInShown;
        bool message;         // leaderboard/achievements show the "not available" message
        bool servicesOpened;  // they open the services' screens
    } cases[] = {
        {eng::PlatformKind::Android, true, false, true},
        {eng::PlatformKind::IOS, false, true, false},
        {eng::PlatformKind::Desktop, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(eng::Platform::Name(c.platform));
        NewRun();
        // The store is shared by all runs, so NewRun is paired with a sign-out. Without it the
        // Android row could not show that the press itself signs in.
        eng::GameServicesStore::Instance().SignOut();
        UIMenuStart& m = ToStartScreen(c.platform);
        EXPECT_EQ(Shown(m.btn_settings_sign_in_out), c.signInShown);
        EXPECT_FALSE(m.root_msgDisableServices->activeSelf());
        m.btn_lb->Press();
        // Checked before the second button is pressed, so it is the leaderboard button alone that
        // raised the message.
        EXPECT_EQ(m.root_msgDisableServices->activeSelf(), c.message);
        m.btn_ach->Press();
        std::string trace = TraceText();
        // Comparing the search result with the flag covers both directions: the entry must be
        // there on Android and absent elsewhere.
        EXPECT_EQ(trace.find("\"show_leaderboard\"") != std::string::npos, c.servicesOpened);
        EXPECT_EQ(trace.find("\"show_achievements\"") != std::string::npos, c.servicesOpened);
        if (c.servicesOpened) {
            EXPECT_TRUE(eng::GameServicesStore::Instance().IsSignedIn()) << "signs in first";
        }
    }
}

TEST_F(UIMenuStartTest, TheServicesMessageHidesTwoAndAHalfSecondsAfterTheFirstPress) {
    UIMenuStart& m = ToStartScreen(eng::PlatformKind::IOS);
    m.btn_lb->Press();
    Run(1.5);
    m.btn_ach->Press();  // schedules a second hide; the first still comes at its time
    // Measured from the first press, 1.5 + 0.9 = 2.4 seconds, just before the hide at 2.5. The
    // next 0.2 brings it to 2.6, past the first hide but well before the second one at 4.0.
    Run(0.9);
    EXPECT_TRUE(m.root_msgDisableServices->activeSelf());
    Run(0.2);
    EXPECT_FALSE(m.root_msgDisableServices->activeSelf());
}

TEST_F(UIMenuStartTest, SignInOutOnAndroidSwitchesTheServices) {
    eng::GameServicesStore::Instance().SignOut();
    UIMenuStart& m = ToStartScreen(eng::PlatformKind::Android);
    auto& gs = eng::GameServicesStore::Instance();
    // Read after the screen has loaded, so the test follows the switch from whatever state it
    // starts in.
    bool before = gs.IsSignedIn();
    m.btn_settings_sign_in_out->Press();
    // A few frames let the answer to the sign-in request arrive before the state is compared.
    Run(0.05);
    EXPECT_NE(gs.IsSignedIn(), before);
    m.btn_settings_sign_in_out->Press();
    Run(0.05);
    EXPECT_EQ(gs.IsSignedIn(), before);
}

TEST_F(UIMenuStartTest, SettingsPanelOpensAndClosesAndSoundSwitchesBack) {
    UIMenuStart& m = ToStartScreen(eng::PlatformKind::Desktop);
    // The panel starts out closed through the fast clip; closing it by button plays the ordinary
    // one.
    EXPECT_EQ(ClipOf(*m.cvs_settings), "ui_window_level_menu_close_fast");
    m.btn_settings->Press();
    EXPECT_TRUE(m.isOpenMenuSettings);
    EXPECT_EQ(ClipOf(*m.cvs_settings), "ui_window_level_menu_open");
    m.btn_settings->Press();
    EXPECT_FALSE(m.isOpenMenuSettings);
    EXPECT_EQ(ClipOf(*m.cvs_settings), "ui_window_level_menu_close");

    bool on = MainDirector::Instance()->Sounds()->sound_on;
    // Sound flag and picture are compared with their starting values, so two presses must bring
    // both back together.
    std::string sprite = m.img_sound_on_off->sprite;
    m.btn_sound_on_off->Press();
    EXPECT_NE(MainDirector::Instance()->Sounds()->sound_on, on);
    EXPECT_NE(m.img_sound_on_off->sprite, sprite);
    m.btn_sound_on_off->Press();
    EXPECT_EQ(MainDirector::Instance()->Sounds()->sound_on, on);
    EXPECT_EQ(m.img_sound_on_off->sprite, sprite);
}

TEST_F(UIMenuStartTest, StorePageAndSocialPage) {
    UIMenuStart& m = ToStartScreen(eng::PlatformKind::Android);
    m.btn_star->Press();
    EXPECT_EQ(eng::Url::LastOpened(), "market://details?id=com.example.glorbit");
    ASSERT_TRUE(Shown(m.btn_instagram)) << "the remote default switches it on";
    m.btn_instagram->Press();
    EXPECT_EQ(eng::Url::LastOpened(), "https://www.instagram.com/example.glorbit/");
}

TEST_F(UIMenuStartTest, TheShopButtonPulsesExactlyWhenTheNextItemIsAffordable) {
    // One star short, exactly enough, and five to spare: the pulse has to begin at equality.
    for (int delta : {-1, 0, 5}) {
        SCOPED_TRACE(delta);
        NewRun();
        FakeLevelScenes();
        world->LoadScene("intro");
        Run(1.6);
        // The price is asked of MainDirector, so the intro has to have run first.
        int64_t price = MainDirector::Instance()->starsForNextItem();
        GD::Instance().num_stars = static_cast<int32_t>(price + delta);
        // The start screen reached through the intro was built with the old balance, so it is
        // loaded again to take in the new one.
        world->LoadScene("ui_start");
        Run(0.05);
        auto* m = world->FindObjectOfType<UIMenuStart>();
        ASSERT_NE(m, nullptr);
        // Both sides are truth values, so a pulse at -1 fails just as a missing pulse at 0 does.
        EXPECT_EQ(ClipOf(m->btn_shop->gameObject()) == "shop_btn_active", delta >= 0);
    }
}

}  // namespace
