/*
 * Tests loading a JSON settings file, merging further documents over it and reading typed values
 * by dotted path. The first two tests read the project's own publisher file, so editing that file
 * can break them; the third merges an inline document. A read answers the caller's default when a
 * value is absent or has the wrong type, and the captured log tells the two apart.
 */
#include "engine/platform/Settings.h"

#include <gtest/gtest.h>

#include "tests/engine/platform/PlatformTestSupport.h"

namespace {

const std::filesystem::path kPublisher =
    std::filesystem::path(GLORBIT_SOURCE_ASSETS) / "config/publisher.json";

TEST(Settings, PublisherFileCarriesTheConfigurationValues) {
    eng::Settings s;
    ASSERT_TRUE(s.Load(kPublisher));
    // Identifiers are checked by shape, not content: 38 characters with the first '~' at index 27
    // leaves 10 after it.
    EXPECT_EQ(s.GetString("ads.android.app_id").size(), 38u);
    EXPECT_EQ(s.GetString("ads.android.app_id").find('~'), 27u);
    EXPECT_EQ(s.GetString("ads.android.rewarded").size(), 38u);
    EXPECT_EQ(s.GetString("ads.ios.banner", "unset"), "");
    EXPECT_EQ(s.GetString("game_services.android.leaderboard_score").size(), 18u);
    EXPECT_EQ(s.GetString("remote_config.address", "unset"), "");
    EXPECT_EQ(s.GetString("encrypted_store.password").size(), 6u);
    EXPECT_EQ(s.GetString("encrypted_store.salt_hex").size(), 26u);
    EXPECT_TRUE(s.GetBool("play_services_available", false));
    // The default of -1 differs from the expected value, so a missing key could not pass as 1.0.
    EXPECT_DOUBLE_EQ(s.GetDouble("ads.fill_rate", -1), 1.0);
}

TEST(Settings, OverrideFileMergesOverNestedValues) {
    testsupport::TempDir dir;
    testsupport::LogCapture log;
    eng::Settings s;
    ASSERT_TRUE(s.Load(kPublisher));
    // Kept for comparison, since it must survive both the good merge and the rejected ones.
    std::string appId = s.GetString("ads.android.app_id");
    auto over = dir.Write("over.json", R"({"ads": {"fill_rate": 0.25, "android": {"banner": "b"}},
                                           "play_services_available": false, "new_key": 3})");
    ASSERT_TRUE(s.MergeFile(over));
    EXPECT_DOUBLE_EQ(s.GetDouble("ads.fill_rate"), 0.25);
    EXPECT_EQ(s.GetString("ads.android.banner"), "b");
    EXPECT_EQ(s.GetString("ads.android.app_id"), appId);  // siblings survive the merge
    // The override does not mention this key, so 0.5 still comes from the publisher file.
    EXPECT_DOUBLE_EQ(s.GetDouble("ads.latency_seconds", -1), 0.5);
    EXPECT_FALSE(s.GetBool("play_services_available", true));
    EXPECT_EQ(s.GetInt("new_key"), 3);
    EXPECT_EQ(log.Count(), 0u);

    // A bad override file changes nothing.
    for (const char* text : {"{broken", "[1, 2]", "\"text\""}) {
        SCOPED_TRACE(text);
        log.Clear();
        // Each round overwrites the same file. The fill rate of 0.25 from the good override must
        // still stand afterwards.
        EXPECT_FALSE(s.MergeFile(dir.Write("bad.json", text)));
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_DOUBLE_EQ(s.GetDouble("ads.fill_rate"), 0.25);
    }
    EXPECT_FALSE(s.MergeFile(dir.Path() / "absent.json"));
    EXPECT_EQ(s.GetString("ads.android.app_id"), appId);
}

TEST(Settings, WrongTypeAnswersTheDefaultWithOneLogLine) {
    testsupport::LogCapture log;
    eng::Settings s;
    ASSERT_TRUE(s.Merge(nlohmann::json::parse(
        R"({"text": "abc", "flag": true, "whole": 4, "wholeFloat": 2.0, "half": 2.5, "group": {"x": 1},
            "nothing": null, "big": 18446744073709551615})")));
    struct Case {
        const char* what;
        bool answeredDefault;
    };
    // The reads run while this list is built, so all their log lines exist before the count below.
    // "big" is one less than 2 to the 64th, too large for a signed 64-bit integer.
    std::vector<Case> cases = {
        {"int from text", s.GetInt("text", 7) == 7},
        {"int from bool", s.GetInt("flag", 7) == 7},
        {"int from 2.5", s.GetInt("half", 7) == 7},
        {"int beyond int64", s.GetInt("big", 7) == 7},
        {"int from object", s.GetInt("group", 7) == 7},
        {"bool from number", s.GetBool("whole", false) == false},
        {"double from text", s.GetDouble("text", 1.5) == 1.5},
        {"string from number", s.GetString("whole", "d") == "d"},
        {"path through a non-object", s.GetInt("text.x", 7) == 7},
    };
    for (auto& c : cases) EXPECT_TRUE(c.answeredDefault) << c.what;
    EXPECT_EQ(log.Count(), 8u);  // one per wrong type; the missing path is quiet

    log.Clear();
    // 2.0 has no fraction to lose and reads as 2, whereas 2.5 was refused above.
    EXPECT_EQ(s.GetInt("wholeFloat", 7), 2);
    EXPECT_DOUBLE_EQ(s.GetDouble("whole", 0), 4.0);
    EXPECT_EQ(s.GetInt("group.x", 7), 1);
    EXPECT_EQ(s.GetInt("missing", 7), 7);
    // An explicit null counts as absent: the default answers, Has denies the key and nothing is
    // logged.
    EXPECT_EQ(s.GetInt("nothing", 7), 7);
    EXPECT_FALSE(s.Has("nothing"));
    EXPECT_EQ(log.Count(), 0u);
}

}  // namespace
