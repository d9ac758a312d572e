/*
 * Writes analytics events through two loggers and reads the resulting files back to check each
 * record. Both loggers write JSON, one object per line, under the data folder, which the fixture
 * points at a temporary directory. One test also follows the records sent to a live subscriber;
 * the other checks that nothing is kept before the service is initialised.
 */
#include "engine/platform/AnalyticsLog.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/DataFolder.h"
#include "engine/platform/GameAnalyticsLog.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace {

using nlohmann::json;

// A missing file gives an empty list, because the first read fails. A line that is not valid JSON
// throws and fails the test.
std::vector<json> ReadJsonLines(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::vector<json> out;
    for (std::string l; std::getline(in, l);) out.push_back(json::parse(l));
    return out;
}

// The data root is shared by the whole process, so it is redirected before each test and put back
// afterwards; otherwise later tests would write into a deleted directory.
class AnalyticsLogTest : public ::testing::Test {
protected:
    void SetUp() override { eng::DataFolder::SetRoot(dir.Path() / "data"); }
    void TearDown() override { eng::DataFolder::SetRoot(eng::DataFolder::DefaultRoot()); }
    testsupport::TempDir dir;
};

TEST_F(AnalyticsLogTest, EventsAndUserPropertiesAreAppendedAndHeardByListeners) {
    std::vector<eng::AnalyticsRecord> heard;
    {
        eng::AnalyticsLog log;
        eng::Subscription sub = log.Subscribe([&](const eng::AnalyticsRecord& r) { heard.push_back(r); });
        EXPECT_TRUE(log.LogEvent("cnt_running_3"));
        EXPECT_TRUE(log.LogEvent("open_level_2", {{"chapter", 1}}));
        EXPECT_TRUE(log.SetUserProperty("date", "2024.01.31"));
        // Ends the subscription but not the logging: the next event reaches the file and not
        // `heard`.
        sub.Reset();
        EXPECT_TRUE(log.LogEvent("unheard"));
    }
    // A later run appends to the same file.
    eng::AnalyticsLog second;
    EXPECT_TRUE(second.LogEvent("cnt_running_4"));

    auto lines = ReadJsonLines(dir.Path() / "data" / "analytics.jsonl");
    // Four records from the first logger and one from the second, which shows that opening the log
    // again does not truncate the file.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["type"], "event");
    EXPECT_EQ(lines[0]["name"], "cnt_running_3");
    // An event without parameters is stored with an empty object, so readers can rely on the key
    // being there.
    EXPECT_EQ(lines[0]["params"], json::object());
    EXPECT_TRUE(lines[0]["time"].is_number());
    EXPECT_EQ(lines[1]["params"], (json{{"chapter", 1}}));
    EXPECT_EQ(lines[2]["type"], "user_property");
    EXPECT_EQ(lines[2]["name"], "date");
    EXPECT_EQ(lines[2]["value"], "2024.01.31");
    EXPECT_EQ(lines[4]["name"], "cnt_running_4");

    // The event logged after the reset is missing here, though it is in the file.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].kind, eng::AnalyticsRecord::Kind::Event);
    EXPECT_EQ(heard[0].name, "cnt_running_3");
    EXPECT_EQ(heard[2].kind, eng::AnalyticsRecord::Kind::UserProperty);
    EXPECT_EQ(heard[2].value, "2024.01.31");
}

TEST_F(AnalyticsLogTest, GameAnalyticsDropsEventsUntilInitialisedAndNamesTheServiceEnums) {
    testsupport::LogCapture quiet;
    eng::GameAnalyticsLog ga;
    auto file = dir.Path() / "data" / "gameanalytics.jsonl";
    // An event sent too early is refused, not queued: it returns false, creates no file and does
    // not turn up after Initialize.
    EXPECT_FALSE(ga.DesignEvent("early:event"));
    EXPECT_FALSE(std::filesystem::exists(file));

    ga.Initialize();
    EXPECT_TRUE(ga.IsInitialized());
    EXPECT_TRUE(ga.DesignEvent("menu:shop:open", 2.5));
    EXPECT_TRUE(ga.DesignEvent("menu:start"));
    // A status outside the named ones is accepted and written as "undefined"; the flow type below
    // is treated the same way.
    EXPECT_TRUE(ga.ProgressionEvent(static_cast<eng::GameAnalyticsLog::ProgressionStatus>(4), "chapter1",
                                    "level3", "", 120));
    EXPECT_TRUE(ga.ProgressionEvent(eng::GameAnalyticsLog::ProgressionStatus::Complete, "chapter1"));
    EXPECT_TRUE(
        ga.ResourceEvent(static_cast<eng::GameAnalyticsLog::FlowType>(7), "stars", 22, "skip", "lvl"));
    EXPECT_TRUE(ga.BusinessEvent("USD", 199, "skin", "skin_3", "shop"));

    auto lines = ReadJsonLines(file);
    // Exactly the six calls made after Initialize.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0]["category"], "design");
    EXPECT_EQ(lines[0]["event_id"], "menu:shop:open");
    EXPECT_EQ(lines[0]["value"], 2.5);
    // An optional number that was not passed is left out of the record, not written as zero or
    // null. The same goes for the score of the second progression event.
    EXPECT_FALSE(lines[1].contains("value"));
    EXPECT_EQ(lines[2]["status"], "undefined");
    EXPECT_EQ(lines[2]["progression02"], "level3");
    EXPECT_FALSE(lines[2].contains("progression03"));
    EXPECT_EQ(lines[2]["score"], 120);
    EXPECT_EQ(lines[3]["status"], "complete");
    EXPECT_FALSE(lines[3].contains("score"));
    EXPECT_EQ(lines[4]["flow"], "undefined");
    EXPECT_EQ(lines[5]["category"], "business");
    EXPECT_EQ(lines[5]["amount"], 199);
}

}  // namespace
