/*
 * Drives a simulated ad network through loading, showing, rewarding and closing, and checks which
 * events are heard and when. Time is a plain number that the fixture moves forward; each move
 * pumps the dispatcher, which is what delivers events to the listeners. Requests such as Load,
 * Show and Close are therefore followed by at least one Advance before their events can be seen.
 * The listeners write format, event and time into one list of strings, so a test can compare a
 * whole sequence at once.
 */
#include "engine/platform/AdNetwork.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Trace.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace {

using eng::AdFormat;
using eng::AdNetwork;
using Event = AdNetwork::Event;

// There is no default case, so a compiler can warn when an enumerator is missing here; a value
// outside the enum ends up as "?".
const char* Name(Event e) {
    switch (e) {
        case Event::Loaded:
            return "loaded";
        case Event::Failed:
            return "failed";
        case Event::Opened:
            return "opened";
        case Event::Rewarded:
            return "rewarded";
        case Event::Closed:
            return "closed";
    }
    return "?";
}

// A network on its own dispatcher and clock; `Advance` moves the clock in frames of a quarter second (exact
// in binary, so due times are met exactly) and pumps like the program's frames do.
class AdNetworkTest : public ::testing::Test {
protected:
    AdNetworkTest() {
        dispatcher.SetClock([this] { return now; });
        for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded})
            network.SetListener(f, [this, f](Event e) {
                heard.push_back(std::string(eng::ToString(f)) + ":" + Name(e) + "@" + Time());
            });
    }
    // Clears first, so a knob set by an earlier call in the same test goes back to its default
    // unless it is given again.
    void Use(const nlohmann::json& ads) {
        settings.Clear();
        settings.Merge({{"ads", ads}});
        network.Configure(settings);
    }
    void Advance(double seconds) {
        // The small margin keeps rounding from adding a frame. Advance(0.5) from 0 runs two frames
        // and ends at 0.5; a time that is not a multiple of 0.25 is rounded up to the next frame.
        const double end = now + seconds - 1e-9;
        while (now < end) {
            now += 0.25;
            dispatcher.Pump();
        }
    }
    std::string Time() const {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.2f", now);
        return buf;
    }

    double now = 0;
    // Declared before the network, which is built from it and is destroyed first.
    eng::MainThreadDispatcher dispatcher;
    eng::Settings settings;
    AdNetwork network{dispatcher};
    std::vector<std::string> heard;
};

TEST_F(AdNetworkTest, ALoadAnswersAfterTheLatencyNeverInsideTheCall) {
    for (double latency : {0.0, 0.5, 2.0}) {
        SCOPED_TRACE(latency);
        heard.clear();
        // Drops the ad loaded in the previous round, so IsLoaded starts out false again.
        network.Destroy(AdFormat::Interstitial);
        Use({{"latency_seconds", latency}});
        network.Load(AdFormat::Interstitial, "unit");
        EXPECT_TRUE(heard.empty());
        EXPECT_FALSE(network.IsLoaded(AdFormat::Interstitial));
        const double start = now;
        while (heard.empty() && now < start + 10) Advance(0.25);
        ASSERT_EQ(heard.size(), 1u);
        // An answer needs at least one pump, so a latency of 0 takes one frame (0.25), while 0.5
        // takes two frames and 2.0 takes eight.
        EXPECT_EQ(now - start, std::max(latency, 0.25)) << heard[0];
        EXPECT_TRUE(network.IsLoaded(AdFormat::Interstitial));
    }
}

TEST_F(AdNetworkTest, FillRateDecidesAndOneSeedGivesOneSequence) {
    struct Case {
        double fill;
        // A fill rate of 0.5 gets a wide range, so the test does not depend on the exact numbers a
        // seed produces.
        int loadedOf20Min, loadedOf20Max;
    } cases[] = {{0.0, 0, 0}, {1.0, 20, 20}, {0.5, 4, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill);
        std::vector<bool> runs[2];
        for (auto& run : runs) {
            // Both runs start from the same state and seed, so their sequences of hits and misses
            // must be equal.
            network.Reset();
            network.Seed(42);
            Use({{"fill_rate", c.fill}, {"latency_seconds", 0}});
            for (int i = 0; i < 20; ++i) {
                network.Load(AdFormat::Rewarded, "unit");
                Advance(0.25);
                run.push_back(network.IsLoaded(AdFormat::Rewarded));
                // Frees the slot, so each round records a fresh load.
                network.Destroy(AdFormat::Rewarded);
            }
        }
        EXPECT_EQ(runs[0], runs[1]);
        const int loaded = static_cast<int>(std::count(runs[0].begin(), runs[0].end(), true));
        EXPECT_GE(loaded, c.loadedOf20Min);
        EXPECT_LE(loaded, c.loadedOf20Max);
    }
}

TEST_F(AdNetworkTest, FailNextFailsThatManyLoadsThenTheFillRateRules) {
    Use({{"fail_next", 2}, {"latency_seconds", 0}});
    std::vector<bool> loaded;
    for (int i = 0; i < 4; ++i) {
        network.Load(AdFormat::Banner, "unit");
        Advance(0.25);
        loaded.push_back(network.IsLoaded(AdFormat::Banner));
        network.Destroy(AdFormat::Banner);
    }
    // The first two loads use up `fail_next`; the other two follow the default fill rate of 1.
    EXPECT_EQ(loaded, (std::vector<bool>{false, false, true, true}));
}

TEST_F(AdNetworkTest, BadSettingsAreClampedWithOneLineEach) {
    struct Case {
        nlohmann::json ads;
        double fill, latency;
        int64_t failNext;
        // The number of log lines expected: one for each knob that had to be corrected, so a bad
        // fill rate together with a bad latency gives two.
        size_t lines;
    } cases[] = {
        {nlohmann::json::object(), 1.0, 0.5, 0, 0},
        {{{"fill_rate", 0.25}, {"latency_seconds", 2}, {"fail_next", 3}}, 0.25, 2, 3, 0},
        {{{"fill_rate", 1.5}}, 1.0, 0.5, 0, 1},
        {{{"fill_rate", -0.2}, {"latency_seconds", -1}}, 0.0, 0.0, 0, 2},
        {{{"fail_next", -4}}, 1.0, 0.5, 0, 1},
        {{{"fill_rate", "lots"}}, 1.0, 0.5, 0, 1},  // the settings' own line for a wrong type
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ads.dump());
        // Started before Use, because the lines are written while the settings are applied, and
        // renewed for each case so the count begins at zero.
        testsupport::LogCapture log;
        Use(c.ads);
        EXPECT_DOUBLE_EQ(network.knobs().fillRate, c.fill);
        EXPECT_DOUBLE_EQ(network.knobs().latencySeconds, c.latency);
        EXPECT_EQ(network.knobs().failNext, c.failNext);
        EXPECT_EQ(log.Count(), c.lines);
    }
}

TEST_F(AdNetworkTest, ShowingNeedsALoadedAdAndOneFullScreenAdAtATime) {
    Use({{"latency_seconds", 0}});
    EXPECT_FALSE(network.Show(AdFormat::Interstitial));
    network.Load(AdFormat::Interstitial, "i");
    network.Load(AdFormat::Rewarded, "r");
    Advance(0.25);
    ASSERT_TRUE(network.Show(AdFormat::Interstitial));
    EXPECT_TRUE(network.IsFullScreenOpen());
    EXPECT_EQ(network.OpenFormat(), AdFormat::Interstitial);
    EXPECT_FALSE(network.Show(AdFormat::Rewarded)) << "one full-screen ad at a time";
    // Showing uses up the loaded ad; another show needs another load.
    EXPECT_FALSE(network.IsLoaded(AdFormat::Interstitial));
    network.Load(AdFormat::Interstitial, "i");  // ignored while on screen
    Advance(1);
    network.Close();
    EXPECT_FALSE(network.IsFullScreenOpen());
    // Close takes effect at once, but its event waits for the next pump: closed at 1.25, heard at
    // 1.50.
    Advance(0.25);
    EXPECT_EQ(heard, (std::vector<std::string>{"interstitial:loaded@0.25", "rewarded:loaded@0.25",
                                               "interstitial:opened@0.50", "interstitial:closed@1.50"}));
}

TEST_F(AdNetworkTest, TheRewardComesOnceAfterTheCountdownAndNeverAfterAnEarlyClose) {
    Use({{"latency_seconds", 0}, {"reward_seconds", 5}});
    network.Load(AdFormat::Rewarded, "r");
    Advance(0.25);
    ASSERT_TRUE(network.Show(AdFormat::Rewarded));
    Advance(2);
    // The countdown runs from the Show call at 0.25, not from the opened event at 0.50. After 2 of
    // the 5 seconds 3 are left, and the reward falls due at 5.25.
    EXPECT_EQ(network.RewardSecondsLeft(), 3.0);
    EXPECT_FALSE(network.RewardEarned());
    Advance(3);
    EXPECT_TRUE(network.RewardEarned());
    EXPECT_EQ(network.RewardSecondsLeft(), 0);
    Advance(10);  // it stays open until closed, rewarded once
    network.Close();
    Advance(0.25);
    EXPECT_EQ(heard, (std::vector<std::string>{"rewarded:loaded@0.25", "rewarded:opened@0.50",
                                               "rewarded:rewarded@5.25", "rewarded:closed@15.50"}));

    // Closed a second before the end: no reward then or later.
    heard.clear();
    network.Load(AdFormat::Rewarded, "r");
    Advance(0.25);
    ASSERT_TRUE(network.Show(AdFormat::Rewarded));
    // Four of the five seconds. The long Advance after the close would bring out a reward that was
    // still scheduled.
    Advance(4);
    network.Close();
    Advance(10);
    EXPECT_EQ(heard, (std::vector<std::string>{"rewarded:loaded@15.75", "rewarded:opened@16.00",
                                               "rewarded:closed@20.00"}));
}

TEST_F(AdNetworkTest, AutoCloseClosesAnOpenAdAfterItsTime) {
    Use({{"latency_seconds", 0}, {"reward_seconds", 2}, {"close_seconds", 3}});
    network.SetAutoClose(true);
    network.Load(AdFormat::Rewarded, "r");
    // Loaded up front, so it can be shown as soon as the rewarded ad has closed.
    network.Load(AdFormat::Interstitial, "i");
    Advance(0.25);
    network.Show(AdFormat::Rewarded);
    // Shown at 0.25 with a close time of 3, the ad is due to close at 3.25; this stops one frame
    // earlier, at 3.00.
    Advance(2.75);
    EXPECT_TRUE(network.IsFullScreenOpen());
    Advance(0.25);
    EXPECT_FALSE(network.IsFullScreenOpen());
    // Closed by hand first: the old auto-close does not cut the next ad short.
    network.Show(AdFormat::Interstitial);
    Advance(0.25);
    network.Close();
    network.Load(AdFormat::Interstitial, "i");
    Advance(0.25);
    network.Show(AdFormat::Interstitial);
    // The first interstitial, shown at 3.25, would have closed itself at 6.25. The second is shown
    // at 3.75 and this reaches 6.50, so it is open only if the old timer was dropped. Its own time
    // comes at 6.75.
    Advance(2.75);
    EXPECT_TRUE(network.IsFullScreenOpen());
    Advance(0.25);
    EXPECT_FALSE(network.IsFullScreenOpen());
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "rewarded:rewarded@2.25"), 1);
}

TEST_F(AdNetworkTest, BannerShowsHidesAndADestroyForgetsAPendingAnswer) {
    Use({{"latency_seconds", 1}});
    network.Load(AdFormat::Banner, "b");
    Advance(1);
    ASSERT_TRUE(network.Show(AdFormat::Banner));
    EXPECT_TRUE(network.IsShowing(AdFormat::Banner));
    EXPECT_FALSE(network.IsFullScreenOpen()) << "a banner is not full-screen";
    network.Hide(AdFormat::Banner);
    EXPECT_FALSE(network.IsShowing(AdFormat::Banner));
    // Hiding takes the banner off the screen but keeps it loaded.
    EXPECT_TRUE(network.IsLoaded(AdFormat::Banner));
    network.Destroy(AdFormat::Banner);
    network.Load(AdFormat::Banner, "b");
    network.Destroy(AdFormat::Banner);
    Advance(2);
    // The opened event was queued by Show and still arrives after the hide and destroy, while the
    // second load's answer is forgotten. Hiding a banner sends no closed event.
    EXPECT_EQ(heard, (std::vector<std::string>{"banner:loaded@1.00", "banner:opened@1.25"}));
}

TEST_F(AdNetworkTest, EventsArriveOnThePumpingThreadWhoeverAsked) {
    Use({{"latency_seconds", 0}, {"fill_rate", 0}});
    std::vector<std::thread::id> threads;
    // Replaces the fixture's listener for this format. With a fill rate of 0 the load fails, and
    // that failure is the event being timed.
    network.SetListener(AdFormat::Interstitial,
                        [&](Event) { threads.push_back(std::this_thread::get_id()); });
    std::thread worker([&] { network.Load(AdFormat::Interstitial, "i"); });
    // Once joined, the worker can deliver nothing more, so an empty list proves the event is
    // waiting for the pump.
    worker.join();
    EXPECT_TRUE(threads.empty());
    Advance(0.25);
    EXPECT_EQ(threads, std::vector<std::thread::id>{std::this_thread::get_id()});
}

TEST_F(AdNetworkTest, EveryStepIsAnAdTraceLine) {
    testsupport::TempDir dir;
    const auto path = dir.Path() / "trace.jsonl";
    ASSERT_TRUE(eng::Trace::Open(path.string()));
    Use({{"latency_seconds", 0}, {"fail_next", 1}, {"reward_seconds", 1}});
    network.Load(AdFormat::Rewarded, "r");
    Advance(0.25);
    network.Load(AdFormat::Rewarded, "r");
    Advance(0.25);
    network.Show(AdFormat::Rewarded);
    Advance(1);
    network.Close();
    // Closed before the file is read, so the trace is complete and later code does not write to
    // it.
    eng::Trace::Close();
    std::ifstream in(path);
    std::vector<std::string> actions;
    for (std::string l; std::getline(in, l);) {
        auto j = nlohmann::json::parse(l);
        ASSERT_EQ(j["kind"], "ad");
        ASSERT_EQ(j["format"], "rewarded");
        actions.push_back(j["action"]);
    }
    // The trace names requests as well as results: "show" and "close" stand where the listeners
    // would hear opened and closed.
    EXPECT_EQ(actions,
              (std::vector<std::string>{"load", "failed", "load", "loaded", "show", "rewarded", "close"}));
}

}  // namespace
