/*
 * Checks in which runs the start screen offers the rating prompt and what each answer leaves
 * behind. A test is a sequence of program runs, and the saved data carries the run number and the
 * hiding marks from one to the next, so their order and count matter. A null prompt means that
 * none was offered.
 */
#include "game/screens/Review.h"

#include <gtest/gtest.h>

#include "engine/platform/Url.h"
#include "engine/ui/Button.h"
#include "tests/game/GameTestFixture.h"

namespace {

class ReviewTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        // The history of opened addresses is static, so it is cleared before and after each test.
        eng::Url::ClearHistory();
    }
    void TearDown() override {
        eng::Url::ClearHistory();
        GameTestFixture::TearDown();
    }
    // A new run of the program up to its start screen; the prompt, if offered, is open after it.
    Review* StartRun() {
        NewRun();
        FakeLevelScenes();
        world->LoadScene("intro");
        Run(1.6);
        EXPECT_EQ(world->sceneName(), "ui_start");
        return world->FindObjectOfType<Review>();
    }
    // The start screen again within the same run.
    Review* BackToStartScreen() {
        world->LoadScene("ui_start");
        Run(0.05);
        return world->FindObjectOfType<Review>();
    }
    // The pointer to member lets one helper press whichever answer a test names. Its ASSERT lines
    // leave only this helper, not the calling test.
    void Answer(Review* r, eng::Ref<eng::Button> Review::*button) {
        ASSERT_NE(r, nullptr);
        ASSERT_TRUE(r->*button);
        (r->*button)->Press();
        Run(0.05);
        EXPECT_EQ(world->FindObjectOfType<Review>(), nullptr) << "an answer closes the prompt";
    }
};

TEST_F(ReviewTest, OfferedFromTheThirdRunUntilAnswered) {
    EXPECT_EQ(StartRun(), nullptr) << "run 1";
    EXPECT_EQ(StartRun(), nullptr) << "run 2";
    Review* r = StartRun();
    ASSERT_NE(r, nullptr) << "run 3";
    EXPECT_EQ(GD::Instance().num_running_of_game, 3);
    EXPECT_NE(BackToStartScreen(), nullptr) << "offered each time the start screen starts";
}

TEST_F(ReviewTest, LaterHidesItForTheRestOfTheRunOnly) {
    // Four runs pass unanswered and the StartRun inside Answer is the fifth. The number stored is
    // that of the run being hidden, so in run 6 it no longer matches.
    for (int run = 1; run <= 4; ++run) StartRun();
    Answer(StartRun(), &Review::btn_later);
    EXPECT_EQ(GD::Instance().review_hidden_for_running_number, 5);
    EXPECT_EQ(BackToStartScreen(), nullptr) << "not again in run 5";
    EXPECT_NE(StartRun(), nullptr) << "offered again in run 6";
}

TEST_F(ReviewTest, AnyAnswerEndsItForGoodAndOnlyFourOrFiveStarsOpenTheStore) {
    struct Case {
        eng::Ref<eng::Button> Review::*button;
        eng::PlatformKind platform;
        const char* store;  // the address opened, or "" for none
    } cases[] = {
        {&Review::btn_star_1, eng::PlatformKind::Android, ""},
        {&Review::btn_star_3, eng::PlatformKind::Android, ""},
        {&Review::btn_no, eng::PlatformKind::Android, ""},
        {&Review::btn_star_4, eng::PlatformKind::Android, "market://details?id=com.example.glorbit"},
        {&Review::btn_star_5, eng::PlatformKind::IOS, "https://apps.apple.com/app/id0000000000"},
        {&Review::btn_star_5, eng::PlatformKind::Desktop, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(eng::Platform::Name(c.platform));
        // The loaded data and the files both go, so each case counts from run 1. Otherwise the
        // permanent mark left by the previous case would keep the prompt from appearing.
        GD::ResetInstanceForTests();
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        eng::Url::ClearHistory();
        for (int run = 1; run <= 2; ++run) StartRun();
        // Set once the two runs without a prompt are over, just before the third, in which the
        // answer is given.
        eng::Platform::Set(c.platform);
        Answer(StartRun(), c.button);
        // On the desktop five stars open nothing, yet the answer still ends the prompt for good.
        EXPECT_EQ(eng::Url::LastOpened(), c.store);
        EXPECT_TRUE(GD::Instance().review_hidden_forever);
        EXPECT_EQ(StartRun(), nullptr) << "never again";
        eng::Platform::Set(eng::PlatformKind::Desktop);
    }
}

}  // namespace
