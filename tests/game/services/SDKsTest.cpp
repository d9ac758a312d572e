/*
 * Tests the layer between the game and its services: default and fetched configuration, event
 * logging, store addresses, the ads switch and the second analytics service. A local server plays
 * the configuration source, with one route for each way a fetch can go. FetchFrom aims the
 * settings at a route, creates SDKs and pumps the main-thread dispatcher until the fetch has
 * ended, so the checks after it see a settled state. Platform and address must be set before
 * SDKs::Create, and tests that loop call NewRun to get a new instance.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "engine/platform/GameAnalyticsLog.h"
#include "game/session/GameDirector.h"
#include "tests/engine/platform/PlatformTestSupport.h"
#include "tests/game/GameTestFixture.h"

namespace {

class SDKsTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        // Holds a whole number, a truth value and a fraction, plus text where a number belongs, so
        // one fetch covers both usable and wrongly typed values.
        srv.server.Get("/good", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(
                R"({"amt_stars_for_time_gift": 40, "myads_enabled": true, "dt_enabling_reward_button": 4.5,
                              "amt_stars_to_skip_level": "lots"})",
                "application/json");
        });
        srv.server.Get("/error", [](const httplib::Request&, httplib::Response& r) {
            // The body is valid on purpose: the status alone must make the fetch fail, and 99 must
            // not show up anywhere.
            r.status = 500;
            r.set_content(R"({"amt_stars_for_time_gift": 99})", "application/json");
        });
        srv.server.Get("/malformed", [](const httplib::Request&, httplib::Response& r) {
            // The text breaks off after the comma with no closing brace, so it cannot be parsed
            // and even its complete first entry must be ignored.
            r.set_content(R"({"amt_stars_for_time_gift": 99,)", "application/json");
        });
        srv.server.Get("/huge", [](const httplib::Request&, httplib::Response& r) {
            // The first value is 2^31, one more than a signed 32-bit number holds. The second is
            // 2^32 + 2, sent as text, which would become 2 if cut to 32 bits.
            r.set_content(R"({"mult_of_sessions_for_inter_ads": 2147483648,
                              "mult_of_sessions_for_reward_ad": "4294967298"})",
                          "application/json");
        });
        srv.server.Get("/slow", [this](const httplib::Request&, httplib::Response& r) {
            std::unique_lock<std::mutex> lock(slowMutex);
            // Holds the answer back until TearDown releases it, or for five seconds at most, so a
            // client with a short timeout gives up first.
            slowCv.wait_for(lock, std::chrono::seconds(5), [this] { return slowRelease; });
            r.set_content(R"({"amt_stars_for_time_gift": 99})", "application/json");
        });
        ASSERT_TRUE(srv.Start());
    }
    void TearDown() override {
        {
            // The flag is changed under the lock that the waiting handler uses, so the handler
            // cannot miss it between its test and its wait. This happens before the server is
            // destroyed, which would otherwise have to wait for the handler.
            std::lock_guard<std::mutex> lock(slowMutex);
            slowRelease = true;
        }
        slowCv.notify_all();
        GameTestFixture::TearDown();
    }
    // Android with the fetch pointed at `path`; pumps until the fetch has ended.
    WrpRemoteConfig& FetchFrom(const std::string& path, double timeout = 10) {
        eng::Platform::Set(eng::PlatformKind::Android);
        // Merged before Create, because creating SDKs is what starts the fetch.
        eng::Settings::Instance().Merge(
            {{"remote_config", {{"address", srv.Url(path)}, {"timeout_seconds", timeout}}}});
        SDKs::Create();
        auto& rc = SDKs::Instance()->remoteConfig();
        EXPECT_TRUE(testsupport::PumpUntil(eng::MainThreadDispatcher::Instance(), [&] {
            // Both outcomes end the wait, so the failure tests can use this helper too; the caller
            // checks which one it was.
            auto st = rc.Store().LastFetchStatus();
            return st == eng::FetchStatus::Success || st == eng::FetchStatus::Failure;
        }));
        // One more round for work that the end of the fetch may have queued behind itself.
        eng::MainThreadDispatcher::Instance().Pump();
        return rc;
    }
    // Reads the full default table through the public getters, one key at a time, so a single
    // value leaking in from a failed fetch is caught.
    void ExpectDefaults(WrpRemoteConfig& rc) {
        EXPECT_EQ(rc.GetValue("amt_stars_to_skip_level").LongValue(), 22);
        EXPECT_EQ(rc.GetValue("amt_stars_to_open_item").LongValue(), 25);
        EXPECT_EQ(rc.GetValue("mult_of_sessions_for_inter_ads").LongValue(), 3);
        EXPECT_EQ(rc.GetValue("amt_stars_for_time_gift").LongValue(), 10);
        EXPECT_EQ(rc.GetValue("myads_data").StringValue(), "[]");
        EXPECT_FALSE(rc.GetValue("myads_enabled").BooleanValue());
        EXPECT_TRUE(rc.GetValue("enable_instagram").BooleanValue());
        EXPECT_TRUE(rc.GetValue("enable_reward_ad").BooleanValue());
        EXPECT_DOUBLE_EQ(rc.GetValue("dt_enabling_reward_button").DoubleValue(), 3.0);
        EXPECT_EQ(rc.GetValue("mult_of_sessions_for_reward_ad").LongValue(), 2);
        EXPECT_EQ(rc.GetValue("url_instagram").StringValue(), "https://www.instagram.com/example.glorbit/");
    }

    std::mutex slowMutex;
    std::condition_variable slowCv;
    // Guarded by slowMutex, since the server's thread reads it while the test's thread writes it.
    bool slowRelease = false;
    // Last, so it is the first to go: a handler still answering reads the members above.
    testsupport::LocalServer srv;
};

TEST_F(SDKsTest, CreateOnce) {
    EXPECT_EQ(SDKs::Instance(), nullptr);
    EXPECT_TRUE(SDKs::Create());
    SDKs* first = SDKs::Instance();
    // A second Create reports false and leaves the existing instance in place, so pointers to it
    // stay good.
    EXPECT_FALSE(SDKs::Create());
    EXPECT_EQ(SDKs::Instance(), first);
}

TEST_F(SDKsTest, DefaultTableInOrder) {
    auto table = SDKs::DefaultValues();
    std::vector<std::string> keys;
    for (auto& [k, v] : table) keys.push_back(k);
    // The order is part of the check, and the type checks below rely on it: position 8 is the
    // delay and position 0 the skip price.
    EXPECT_EQ(keys, (std::vector<std::string>{"amt_stars_to_skip_level", "amt_stars_to_open_item",
                                              "mult_of_sessions_for_inter_ads", "amt_stars_for_time_gift",
                                              "myads_data", "myads_enabled", "enable_instagram",
                                              "enable_reward_ad", "dt_enabling_reward_button",
                                              "mult_of_sessions_for_reward_ad", "url_instagram"}));
    // The delay is stored as a float while prices are 32-bit integers; the getters then widen them
    // to double and 64-bit values.
    EXPECT_TRUE(std::holds_alternative<float>(table[8].second));
    EXPECT_TRUE(std::holds_alternative<int32_t>(table[0].second));
}

TEST_F(SDKsTest, OffAndroidTheDefaultsAnswerAndNoEventIsSent) {
    for (auto p : {eng::PlatformKind::Desktop, eng::PlatformKind::IOS}) {
        // Create does nothing while an instance exists, so the second platform needs a new run to
        // get its own.
        NewRun();
        eng::Platform::Set(p);
        // The address works and would answer 40 for the time gift, so seeing the default 10 means
        // that no fetch was made.
        eng::Settings::Instance().Merge({{"remote_config", {{"address", srv.Url("/good")}}}});
        SDKs::Create();
        auto& rc = SDKs::Instance()->remoteConfig();
        // The source marker tells a built-in value from a fetched one even when the two numbers
        // are equal.
        EXPECT_EQ(rc.GetValue("amt_stars_for_time_gift").typeSourse, TypeSource::OBJECT);
        ExpectDefaults(rc);
        rc.LogEvent("cnt_running_1", "dumb");
        rc.SetUserProperty("date", "2024.01.02");
        EXPECT_TRUE(events.empty());
        // Unlike events, user properties are still recorded away from Android.
        EXPECT_EQ(properties.back(), "date=2024.01.02");
        EXPECT_EQ(rc.Store().LastFetchStatus(), eng::FetchStatus::None) << "nothing is fetched";
    }
}

TEST_F(SDKsTest, AndroidWithoutPlayServicesActsLikeTheDesktop) {
    eng::Platform::Set(eng::PlatformKind::Android);
    // The platform stays Android, so the missing play services alone must switch fetching and
    // events off.
    eng::Settings::Instance().Merge({{"play_services_available", false}});
    SDKs::Create();
    auto& rc = SDKs::Instance()->remoteConfig();
    ExpectDefaults(rc);
    rc.LogEvent("x");
    EXPECT_TRUE(events.empty());
    auto calls = eng::AndroidBridge::Instance().Calls();
    ASSERT_FALSE(calls.empty());
    // The last call on the bridge is the availability question, which shows that LogEvent asked
    // again instead of using an earlier answer.
    EXPECT_EQ(calls.back().method, "isGooglePlayServicesAvailable") << "asked anew at every call";
}

TEST_F(SDKsTest, FetchedValuesAnswerAfterActivation) {
    auto& rc = FetchFrom("/good");
    EXPECT_EQ(rc.Store().LastFetchStatus(), eng::FetchStatus::Success);
    // A fetched value carries the remote marker, in contrast to the built-in ones.
    EXPECT_EQ(rc.GetValue("amt_stars_for_time_gift").typeSourse, TypeSource::REMOTE_CONFIG_VALUE);
    EXPECT_EQ(rc.GetValue("amt_stars_for_time_gift").LongValue(), 40);
    EXPECT_TRUE(rc.GetValue("myads_enabled").BooleanValue());
    EXPECT_DOUBLE_EQ(rc.GetValue("dt_enabling_reward_button").DoubleValue(), 4.5);
    EXPECT_EQ(rc.GetValue("mult_of_sessions_for_reward_ad").LongValue(), 2) << "not fetched: the default";
    // Lines from the fetch are dropped, so the single line counted below belongs to the wrongly
    // typed value.
    logs.clear();
    // The server sent the text "lots" for this key. It cannot be read as a number, so the default
    // 22 answers and one line is logged.
    EXPECT_EQ(rc.GetValue("amt_stars_to_skip_level").LongValue(), 22) << "a wrong type answers the default";
    EXPECT_EQ(logs.size(), 1u);
    rc.LogEvent("cnt_running_1");
    EXPECT_EQ(events, (std::vector<std::string>{"cnt_running_1"}));
}

// Cadences beyond 32 bits reach the session rules whole: at most every 4 sessions, and a continue no session
// count reaches (narrowed, they were "every session" and "every 2nd").
TEST_F(SDKsTest, CadencesBeyond32BitsReachTheRulesWhole) {
    auto& rc = FetchFrom("/huge");
    ASSERT_EQ(rc.Store().LastFetchStatus(), eng::FetchStatus::Success);
    // The getter has to keep all 64 bits: held in 32 signed bits, 2147483648 would turn into
    // -2147483648.
    EXPECT_EQ(rc.GetValue("mult_of_sessions_for_inter_ads").LongValue(), 2147483648);
    EXPECT_EQ(GameDirector::InterstitialCadence(rc.GetValue("mult_of_sessions_for_inter_ads").LongValue()),
              4);
    const int64_t reward = rc.GetValue("mult_of_sessions_for_reward_ad").LongValue();
    EXPECT_EQ(reward, 4294967298);
    // Cut to 32 bits the cadence would be 2, and sessions 2, 4 and 6 would each allow a continue.
    // Whole, it is larger than any 32-bit session count.
    for (int32_t sessions : {1, 2, 4, 6})
        EXPECT_FALSE(GameDirector::ContinueAllowed(true, reward, sessions, false, true)) << sessions;
}

TEST_F(SDKsTest, FailedFetchesLeaveTheDefaults) {
    struct Case {
        const char* path;
        // The slow route holds its answer for up to five seconds, so 0.3 seconds is sure to run
        // out; the other two answer at once and fail on their content.
        double timeout;
    } cases[] = {{"/error", 10}, {"/malformed", 10}, {"/slow", 0.3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Each case needs its own instance, because a fetch begins only when SDKs is created.
        NewRun();
        auto& rc = FetchFrom(c.path, c.timeout);
        EXPECT_EQ(rc.Store().LastFetchStatus(), eng::FetchStatus::Failure);
        ExpectDefaults(rc);
    }
}

TEST_F(SDKsTest, StoreAddressAndAdsSwitch) {
    // Away from Android and iOS there is no store page, and the address is empty.
    EXPECT_EQ(SDKs::UrlApp(), "");
    eng::Platform::Set(eng::PlatformKind::Android);
    EXPECT_EQ(SDKs::UrlApp(), "market://details?id=com.example.glorbit");
    eng::Platform::Set(eng::PlatformKind::IOS);
    EXPECT_EQ(SDKs::UrlApp(), "https://apps.apple.com/app/id0000000000");

    EXPECT_TRUE(SDKs::AdsOn());
    SDKs::AdsOn(false);
    // No save is asked for between the switch and the new run, so the value must have been written
    // by the switch itself.
    NewRun();
    EXPECT_FALSE(SDKs::AdsOn()) << "stored at once";
}

TEST_F(SDKsTest, SecondAnalyticsServiceDropsEventsUntilInitialised) {
    std::vector<nlohmann::ordered_json> lines;
    // The callback writes into lines, which is declared first and so outlives the subscription at
    // the end of the test.
    eng::Subscription sub = eng::GameAnalyticsLog::Instance().Subscribe(
        [&](const nlohmann::ordered_json& l) { lines.push_back(l); });
    AnalyticsWrp::NewDesignEvent("a:b");
    // The early event is dropped, not kept for later: after Init the count reaches 3, not 4.
    EXPECT_TRUE(lines.empty());
    AnalyticsWrp::Init();
    EXPECT_TRUE(AnalyticsWrp::IsInitialized());
    AnalyticsWrp::NewDesignEvent("a:b", 2);
    // 7 and, below, 4 are cast to values outside the enums. Such events are still logged, with
    // their type turned into Undefined.
    AnalyticsWrp::NewResourceEvent(static_cast<AnalyticsWrp::ResourceFlowType>(7), "stars", 3, "skip", "lvl");
    AnalyticsWrp::NewProgressionEvent(static_cast<AnalyticsWrp::ProgressionStatus>(4), "w1", "", "", 5);
    // One design, one resource and one progression event, all sent after Init.
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_EQ(AnalyticsWrp::getServiceResourceFlowType(AnalyticsWrp::ResourceFlowType::Sink),
              eng::GameAnalyticsLog::FlowType::Sink);
    EXPECT_EQ(AnalyticsWrp::getServiceResourceFlowType(static_cast<AnalyticsWrp::ResourceFlowType>(7)),
              eng::GameAnalyticsLog::FlowType::Undefined);
    EXPECT_EQ(AnalyticsWrp::getServiceProgressionStatus(static_cast<AnalyticsWrp::ProgressionStatus>(4)),
              eng::GameAnalyticsLog::ProgressionStatus::Undefined);
    EXPECT_EQ(AnalyticsWrp::getServiceProgressionStatus(AnalyticsWrp::ProgressionStatus::Fail),
              eng::GameAnalyticsLog::ProgressionStatus::Fail);
}

}  // namespace
