/*
 * Tests the log console component. Records written through Log are held back until a world frame
 * or TakePending() moves them into the console's list, and Shown() then gives the ones to display.
 * The fixture tests need no graphics and compare that list as plain strings. The last test draws
 * through DebugGui on a GL device and judges the result by counting the pixels that differ from
 * the clear colour.
 */
#include "engine/debug/DisplayLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/World.h"
#include "engine/debug/DebugGui.h"
#include "engine/render/GL.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace eng;

namespace {

struct DisplayLogTest : ::testing::Test {
    World w;
    DisplayLog* console = nullptr;
    void SetUp() override {
        // The echo setting is shared by everything that logs, so TearDown turns it back on for
        // later tests.
        Log::SetEcho(false);
        console = w.CreateObject("console")->AddComponent<DisplayLog>();
        w.Frame(1 / 60.f);
    }
    void TearDown() override { Log::SetEcho(true); }
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        // Copies the text, so the result stays valid when the console's records change.
        for (const DisplayLog::Log* l : console->Shown()) out.push_back(l->message);
        return out;
    }
};

TEST_F(DisplayLogTest, ListsWhatTheLogHearsWhileEnabled) {
    Log::Warning("console: one");
    Log::Error("console: two");
    EXPECT_TRUE(console->logs().empty());  // taken on the main thread, at the next frame
    w.Frame(1 / 60.f);
    ASSERT_EQ(console->logs().size(), 2u);
    EXPECT_EQ(console->logs()[0].message, "console: one");
    EXPECT_EQ(console->logs()[0].type, Severity::Warning);
    EXPECT_EQ(console->logs()[1].type, Severity::Error);

    // What is logged while the console is disabled is lost to it: enabling it again does not fetch
    // "unheard", but the two older records stay.
    console->SetEnabled(false);
    Log::Info("console: unheard");
    console->SetEnabled(true);
    Log::Info("console: three");
    w.Frame(1 / 60.f);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"console: one", "console: two", "console: three"}));

    console->Clear();
    EXPECT_TRUE(Lines().empty());
    Log::Info("console: after clear");
    w.Frame(1 / 60.f);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"console: after clear"}));
}

TEST_F(DisplayLogTest, CollapseHidesAMessageEqualToTheOneBefore) {
    // Only neighbours are compared: a, b, a keeps all three, while a, a, b, b, a shrinks to a, b,
    // a.
    struct Case {
        std::vector<std::string> messages;
        bool collapse;
        std::vector<std::string> shown;
    } cases[] = {
        {{"w", "w", "w"}, true, {"w"}},
        {{"w", "w", "w"}, false, {"w", "w", "w"}},
        {{"a", "b", "a"}, true, {"a", "b", "a"}},
        {{"a", "a", "b", "b", "a"}, true, {"a", "b", "a"}},
    };
    for (const auto& c : cases) {
        console->Clear();
        for (const auto& m : c.messages) Log::Warning(m);
        // Takes the records without running a frame. Collapse is set only afterwards, so it must
        // act when the list is shown, not when records are stored.
        console->TakePending();
        console->collapse = c.collapse;
        EXPECT_EQ(Lines(), c.shown) << c.messages.size() << (c.collapse ? " collapsed" : "");
    }
}

TEST_F(DisplayLogTest, KeepsTheNewestRecordsOnly) {
    // Fifty over the limit: m0 to m49 are pushed out, which leaves m50 at the front.
    const size_t n = DisplayLog::kMaxLogs + 50;
    auto name = [](size_t i) {
        std::string s = std::to_string(i);
        s.insert(0, 1, 'm');
        return s;
    };
    for (size_t i = 0; i < n; ++i) Log::Info(name(i));
    w.Frame(1 / 60.f);
    ASSERT_EQ(console->logs().size(), DisplayLog::kMaxLogs);
    EXPECT_EQ(console->logs().front().message, "m50");
    EXPECT_EQ(console->logs().back().message, name(n - 1));
}

TEST_F(DisplayLogTest, MessagesFromWorkerThreadsAllArriveAndTheConsoleMayGoMeanwhile) {
    constexpr int kThreads = 4, kEach = 200;
    // Holds the workers back until all four exist, so that their writes overlap.
    std::atomic<bool> go{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&go, t] {
            const std::string line = std::to_string(t);
            while (!go) std::this_thread::yield();
            for (int i = 0; i < kEach; ++i) Log::Info(line);
        });
    go = true;
    for (int i = 0; i < 50; ++i) w.Frame(1 / 60.f);  // taking while they write
    for (auto& t : workers) t.join();
    // Takes whatever arrived after the loop's last frame. All 4 * 200 = 800 records must be there,
    // so this also needs kMaxLogs to be at least 800.
    w.Frame(1 / 60.f);
    EXPECT_EQ(console->logs().size(), static_cast<size_t>(kThreads * kEach));

    // A worker still writing while the console is destroyed.
    std::atomic<bool> stop{false};
    std::thread late([&stop] {
        while (!stop) Log::Info("late");
    });
    for (int i = 0; i < 5; ++i) w.Frame(1 / 60.f);
    // The console pointer must not be used from here on.
    w.Destroy(&console->gameObject());
    w.Frame(1 / 60.f);
    stop = true;
    // Joined before stop goes out of scope, because the thread reads it by reference.
    late.join();
}

// Changed() compares with this same colour as bytes, 255, 0, 255, 255, so the two have to be
// altered together.
const Color kClear(1, 0, 1, 1);

int Changed(const rtest::Frame& f) {
    int n = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            if (!rtest::Near(f.At(x, y), {255, 0, 255, 255}, 8)) ++n;
    return n;
}

rtest::Frame Draw(GraphicsDevice& dev, DebugGui& gui) {
    rtest::Frame f;
    for (int i = 0; i < 3; ++i) {  // the first frame also uploads the font
        dev.BeginFrame(kClear);
        gui.Draw(dev);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        f = rtest::Grab(dev);
        dev.EndFrame();
    }
    return f;
}

TEST(DisplayLogGui, TheDebugGuiDrawsTheWorldsConsoleButtonAndWindow) {
    REQUIRE_GL(dev);
    World world;
    DebugGui gui(dev, world);
    ASSERT_TRUE(gui.active());
    // Empties errors left over from the setup, since Draw() expects none from its first frame on.
    while (glGetError() != GL_NO_ERROR) {
    }
    EXPECT_EQ(Changed(Draw(*dev, gui)), 0);  // no console in the world

    auto* console = world.CreateObject("console")->AddComponent<DisplayLog>();
    world.Frame(1 / 60.f);
    // Kept as the baseline: the open window must add more than 20000 pixels to it, so the button
    // alone cannot pass.
    const int button = Changed(Draw(*dev, gui));
    EXPECT_GT(button, 100);
    rtest::Frame f = Draw(*dev, gui);
    // The button is at the top left (row 0 of the grab is the bottom), the rest is the scene's.
    EXPECT_TRUE(rtest::Near(f.At(f.width / 2, f.height / 2), {255, 0, 255, 255}, 8));

    console->show = true;
    f = Draw(*dev, gui);
    EXPECT_GT(Changed(f), button + 20000);
    // The centre pixel was bare with only the button drawn, and the window now covers it.
    EXPECT_FALSE(rtest::Near(f.At(f.width / 2, f.height / 2), {255, 0, 255, 255}, 8));

    // Inactive, it is not drawn.
    console->gameObject().SetActive(false);
    EXPECT_EQ(Changed(Draw(*dev, gui)), 0);
}

}  // namespace
