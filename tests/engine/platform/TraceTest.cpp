/*
 * Tests the trace writer, which appends each event to a file as one JSON object per line. One test
 * fixes the exact text, the clock and the effect of opening and closing; the other has several
 * threads write at once. The trace's state is global, so the fixture resets it after each test.
 */
#include "engine/platform/Trace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "tests/engine/platform/PlatformTestSupport.h"

namespace {

std::vector<std::string> ReadLines(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

class TraceTest : public ::testing::Test {
protected:
    // The clock must be removed because the first test installs one that refers to a local
    // variable, which is gone by the time another test writes.
    void TearDown() override {
        eng::Trace::CaptureLog(false);
        eng::Trace::Close();
        eng::Trace::SetClock(nullptr);
    }
    testsupport::TempDir dir;
};

TEST_F(TraceTest, LinesAreTimeKindThenFieldsAndAreOnDiskAtOnce) {
    auto path = dir.Path() / "trace.jsonl";
    double gameTime = 1.25;
    eng::Trace::SetClock([&] { return gameTime; });
    eng::Trace::Write("scene", {{"name", "dropped before open"}});
    ASSERT_TRUE(eng::Trace::Open(path.string()));
    eng::Trace::Write("scene", {{"name", "ui_start"}});
    // Flushed per line: readable before the trace is closed.
    ASSERT_EQ(ReadLines(path).size(), 1u);
    gameTime = 2.5;
    // The caller's own "t" and "kind" are left out of the line, so it keeps the clock's 2.5 and
    // the kind "ad".
    eng::Trace::Write("ad", {{"format", "banner"}, {"action", "load"}, {"t", 99}, {"kind", "spoof"}});
    eng::Trace::Write("quit");

    auto lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], R"({"t":1.25,"kind":"scene","name":"ui_start"})");
    EXPECT_EQ(lines[1], R"({"t":2.5,"kind":"ad","format":"banner","action":"load"})");
    EXPECT_EQ(lines[2], R"({"t":2.5,"kind":"quit"})");

    eng::Trace::Close();
    eng::Trace::Write("scene", {{"name", "after close"}});
    EXPECT_EQ(ReadLines(path).size(), 3u);
}

TEST_F(TraceTest, LogLinesAndConcurrentWritersGiveWholeLines) {
    auto path = dir.Path() / "trace.jsonl";
    testsupport::LogCapture quiet;
    ASSERT_TRUE(eng::Trace::Open(path.string()));
    eng::Trace::CaptureLog(true);
    // The byte 0xff is not valid UTF-8, yet the line must still parse as JSON. Logging before the
    // threads start makes it the first line.
    eng::Log::Warning("bad \xff byte");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            std::string name = "s";
            name += std::to_string(t);
            for (int i = 0; i < 200; ++i) eng::Trace::Write("sound", {{"name", name}, {"i", i}});
        });
    // Joining before the close matters, since writes after a close are dropped. The total is then
    // 1 log line plus 4 times 200 events, 801.
    for (auto& th : threads) th.join();
    eng::Trace::Close();

    auto lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 801u);
    auto first = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(first["kind"], "log");
    EXPECT_EQ(first["severity"], "warning");
    EXPECT_EQ(first["t"], 0.0);  // no clock set
    for (size_t i = 1; i < lines.size(); ++i) {
        // Parses without throwing, so a torn line is reported with its text.
        auto j = nlohmann::json::parse(lines[i], nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << lines[i];
        EXPECT_EQ(j["kind"], "sound");
    }
}

}  // namespace
