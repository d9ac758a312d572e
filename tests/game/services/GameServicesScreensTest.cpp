// The services' own screens drawn by the stand-in, and sharing an image.
#include <gtest/gtest.h>

#include "engine/platform/AndroidBridge.h"
#include "engine/platform/GameServicesStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/GameServicesOverlay.h"
#include "engine/ui/UiSystem.h"
#include "game/services/SDKs.h"
#include "game/services/WrpGameServices.h"
#include "tests/game/GameTestFixture.h"

namespace {

// The store is a single shared object, so an open screen or a signed-in user has to be cleared
// here, or the next test would begin with it.
class GameServicesScreensTest : public GameTestFixture {
protected:
    void TearDown() override {
        eng::GameServicesStore::Instance().CloseScreen();
        eng::GameServicesStore::Instance().SignOut();
        GameTestFixture::TearDown();
    }
};

TEST_F(GameServicesScreensTest, TheOverlayListsStoredScoresAndUnlockedAchievementsUntilClosed) {
    auto& store = eng::GameServicesStore::Instance();
    store.SignIn();
    // Lets work that the sign-in queued for the main thread run before the first score is
    // reported.
    eng::MainThreadDispatcher::Instance().Pump();
    // The ids are read from the settings rather than written out, so the test follows the
    // configured board and achievement.
    std::string board = eng::Settings::Instance().GetString("game_services.android.leaderboard_score");
    std::string ach =
        eng::Settings::Instance().GetString("game_services.android.achievement_4_levels_completed");
    ASSERT_TRUE(store.ReportScore(board, 12));
    ASSERT_TRUE(store.UnlockAchievement(ach));
    // The store accepts an id it has no title for; how the overlay lists such an id is checked
    // below.
    ASSERT_TRUE(store.UnlockAchievement("not_a_known_id"));

    auto* overlay = world->EnsureSystem<eng::GameServicesOverlay>(*world, store);
    // Sync is called by hand after each change, so the overlay can be compared with the store
    // without running frames.
    overlay->Sync();
    // Stored scores alone bring nothing up: the overlay waits until a services screen is open.
    EXPECT_FALSE(overlay->Shown());

    SDKs::Create();
    SDKs::Instance()->gameServices().ShowLeaderboard(board);
    overlay->Sync();
    ASSERT_TRUE(overlay->Shown());
    // The exact text matters: the leaderboard must list the score and none of the unlocked
    // achievements.
    EXPECT_EQ(overlay->Listing(), "Score: 12\n");

    SDKs::Instance()->gameServices().ShowAchievements();
    overlay->Sync();
    // A known achievement appears under its title, not under the id that was unlocked.
    EXPECT_NE(overlay->Listing().find("4 levels completed"), std::string::npos) << overlay->Listing();
    EXPECT_NE(overlay->Listing().find("not_a_known_id"), std::string::npos)
        << "an unknown id is shown as it is";

    eng::Object* close = world->Find(eng::GameServicesOverlay::kCloseButtonName);
    ASSERT_NE(close, nullptr);
    // The press closes the screen in the store, and the next Sync makes the overlay follow.
    close->GetComponent<eng::Button>()->Press();
    overlay->Sync();
    EXPECT_FALSE(overlay->Shown());
    EXPECT_EQ(store.OpenScreen(), eng::GameServicesStore::Screen::None);
}

TEST_F(GameServicesScreensTest, AnImageIsSharedFromTheDataFolderOnAndroidOnly) {
    SDKs::Create();
    auto& bridge = eng::AndroidBridge::Instance();
    // These platforms come first, while the list of intents is still empty, so one stray share
    // would be seen at once.
    for (auto p : {eng::PlatformKind::Desktop, eng::PlatformKind::IOS}) {
        eng::Platform::Set(p);
        SDKs::Instance()->ShareImage("shot.jpg", "Glorbit", "Look: ", "https://example.com/g");
        EXPECT_TRUE(bridge.StartedIntents().empty()) << eng::Platform::Name(p);
    }
    eng::Platform::Set(eng::PlatformKind::Android);
    SDKs::Instance()->ShareImage("shot.jpg", "Glorbit", "Look: ", "https://example.com/g");
    // An ASSERT, because the next line takes the first element and needs it to exist.
    ASSERT_EQ(bridge.StartedIntents().size(), 1u);
    const auto& intent = bridge.StartedIntents()[0];
    EXPECT_EQ(intent.Action(), eng::AndroidBridge::kActionSend);
    EXPECT_EQ(intent.Type(), "image/jpeg");
    // Text and address are joined with nothing between them; the space comes from the end of
    // "Look: ".
    EXPECT_EQ(intent.Extra(eng::AndroidBridge::kExtraText), "Look: https://example.com/g");
    EXPECT_EQ(intent.Extra(eng::AndroidBridge::kExtraSubject), "Glorbit");
    auto stream = intent.Extra(eng::AndroidBridge::kExtraStream);
    ASSERT_TRUE(stream);
    // The bare file name is resolved against the data folder, here the fixture's root, and handed
    // over as a full file address.
    EXPECT_NE(stream->find("file://" + (root / "shot.jpg").string()), std::string::npos) << *stream;

    // A name that would leave the data folder shares nothing.
    SDKs::Instance()->ShareImage("../../etc/passwd", "x", "y", "z");
    // Still the single intent of the share above, so the refused name has added none.
    EXPECT_EQ(bridge.StartedIntents().size(), 1u);
}

}  // namespace
