/*
 * Checks a store for sign-in state, best scores and achievements that lives in a file in the data
 * folder. Persistence is tested by building another store on the same file name and calling
 * LoadState, since a new store has to read what an earlier one saved. Sign-in answers arrive
 * through the shared dispatcher, so a test must pump it before looking at the result. Files that
 * cannot be used are renamed, and the log line about it is compared.
 */
#include "engine/platform/GameServicesStore.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace {

class GameServicesStoreTest : public ::testing::Test {
protected:
    void SetUp() override { eng::DataFolder::SetRoot(dir.Path()); }
    // Runs before the members are destroyed, so the data folder no longer points at the scratch
    // folder when that is deleted. The sign-in setting is shared by the process and one test turns
    // it off.
    void TearDown() override {
        eng::Settings::Instance().Merge({{"game_services", {{"sign_in_ok", true}}}});
        eng::DataFolder::SetRoot(eng::DataFolder::DefaultRoot());
    }
    testsupport::TempDir dir;
    // Captures from the start of the test, so a test that counts lines clears it first.
    testsupport::LogCapture log;
    eng::MainThreadDispatcher dispatcher;
};

TEST_F(GameServicesStoreTest, StateSurvivesANewInstanceAndReportsNeedSignIn) {
    {
        eng::GameServicesStore gs("gameservices.json", dispatcher);
        gs.LoadState();
        EXPECT_FALSE(gs.IsSignedIn());
        // While signed out, scores and achievements are refused, and the refused score is not kept
        // as a best score either.
        EXPECT_FALSE(gs.ReportScore("board", 10));
        EXPECT_FALSE(gs.UnlockAchievement("ach_a"));
        EXPECT_FALSE(gs.BestScore("board"));

        std::optional<bool> signedIn;
        gs.SignIn([&](bool ok) { signedIn = ok; });
        // This tests that the optional is still empty, not that the answer was false. The callback
        // writes to a local by reference, so the local has to outlive the pump.
        EXPECT_FALSE(signedIn) << "the sign-in answer comes at the next pump";
        dispatcher.Pump(0);
        EXPECT_EQ(signedIn, std::optional<bool>(true));
        EXPECT_TRUE(gs.IsSignedIn());

        EXPECT_TRUE(gs.ReportScore("board", 50));
        EXPECT_TRUE(gs.ReportScore("board", 30));  // lower: kept out
        // A first score counts even below zero; a missing best score must not be treated as 0.
        EXPECT_TRUE(gs.ReportScore("other", -5));
        EXPECT_TRUE(gs.UnlockAchievement("ach_a"));
        EXPECT_TRUE(gs.UnlockAchievement("ach_a"));  // again: harmless
        EXPECT_TRUE(gs.UnlockAchievement("ach_b"));
    }
    eng::GameServicesStore again("gameservices.json", dispatcher);
    again.LoadState();
    EXPECT_TRUE(again.IsSignedIn());
    EXPECT_EQ(again.BestScore("board"), std::optional<int64_t>(50));
    EXPECT_EQ(again.BestScore("other"), std::optional<int64_t>(-5));
    EXPECT_EQ(again.Achievements(), (std::set<std::string>{"ach_a", "ach_b"}));

    again.SignOut();
    // `again` is still alive here, so the sign-out must have reached the file without waiting for
    // its destructor. Achievements stay readable after signing out.
    eng::GameServicesStore third("gameservices.json", dispatcher);
    third.LoadState();
    EXPECT_FALSE(third.IsSignedIn());
    EXPECT_TRUE(third.IsUnlocked("ach_b"));
}

TEST_F(GameServicesStoreTest, FailingSignInAndDamagedFile) {
    eng::Settings::Instance().Merge({{"game_services", {{"sign_in_ok", false}}}});
    eng::GameServicesStore gs("gameservices.json", dispatcher);
    gs.LoadState();
    std::optional<bool> result;
    gs.SignIn([&](bool ok) { result = ok; });
    dispatcher.Pump(0);
    EXPECT_EQ(result, std::optional<bool>(false));
    EXPECT_FALSE(gs.IsSignedIn());

    // Unparsable or not an object: kept aside with one line. Wrong member types are read leniently.
    const struct {
        const char* text;
        const char* keptAs;  // nullptr: read as it is
    } cases[] = {
        {"{not json", "gameservices.json.unreadable"},
        {"[]", "gameservices.json.unreadable.1"},
        {"[1e400]", "gameservices.json.unreadable.2"},
        {R"({"signed_in": "yes", "leaderboards": [1], "achievements": 3})", nullptr},
    };
    // The cases depend on their order. They share one folder and the copies stay there, so each
    // unusable file gets the next free name: no number, then .1, then .2. The value 1e400 is valid
    // JSON syntax but too large for a double.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(eng::DataFolder::WriteText("gameservices.json", c.text));
        log.Clear();
        eng::GameServicesStore damaged("gameservices.json", dispatcher);
        damaged.LoadState();
        EXPECT_FALSE(damaged.IsSignedIn());
        EXPECT_TRUE(damaged.Achievements().empty());
        // The last case is a proper object with wrong member types, so nothing is moved and the
        // empty state checked above is the whole expectation.
        if (!c.keptAs) continue;
        EXPECT_EQ(eng::DataFolder::ReadText(c.keptAs).value_or(""), c.text);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_NE(log.Lines()[0].find(std::string("; kept it as ") + c.keptAs + " and starting fresh"),
                  std::string::npos)
            << log.Lines()[0];
    }
}

// A directory where the file belongs is moved aside too; when nothing can be moved it is never saved over.
TEST_F(GameServicesStoreTest, AnUnreadableFileIsKeptAsideOrLeftAlone) {
    // A directory stands in for a path that exists but cannot be read as a file.
    std::filesystem::create_directory(dir.Path() / "gameservices.json");
    eng::GameServicesStore gs("gameservices.json", dispatcher);
    gs.LoadState();
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Lines()[0],
              "game services: gameservices.json cannot be read (it is not a regular file); kept it as "
              "gameservices.json.unreadable and starting fresh");
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "gameservices.json.unreadable"));

    std::filesystem::create_directory(dir.Path() / "gameservices.json");
    // The plain ".unreadable" name was taken by the first load, so filling .1 to .999 uses up 1000
    // names and the next load finds none free.
    for (int n = 1; n < 1000; ++n)
        ASSERT_TRUE(eng::DataFolder::WriteText("gameservices.json.unreadable." + std::to_string(n), "x"));
    log.Clear();
    gs.LoadState();
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_NE(log.Lines()[0].find("could not be kept aside"), std::string::npos) << log.Lines()[0];
    gs.SignIn([](bool) {});
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "gameservices.json")) << "never replaced";
}

}  // namespace
