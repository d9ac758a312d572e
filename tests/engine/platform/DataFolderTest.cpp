#include "engine/platform/DataFolder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "tests/engine/platform/PlatformTestSupport.h"

namespace {

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override { eng::DataFolder::SetRoot(dir.Path() / "data"); }
    void TearDown() override {
        eng::DataFolder::FlushToDisk();
        eng::DataFolder::SetRoot(eng::DataFolder::DefaultRoot());
    }
    testsupport::TempDir dir;
};

// The game can be killed any time after a save returns (the player swipes it away): the new file must
// already be there, whole, with no temporary file left beside it, before any sync to the disk.
TEST_F(DataFolderTest, ASaveSurvivesTheGameBeingKilledRightAfterIt) {
    ASSERT_TRUE(eng::DataFolder::WriteText("GDB", "old\n"));
    ASSERT_TRUE(eng::DataFolder::FlushToDisk());
    // Forked by hand: a death test's own process could be a fresh run with another scratch folder.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        eng::DataFolder::WriteText("GDB", "new\n");
        eng::DataFolder::WriteText("sub/other", "second\n");
        std::raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(eng::DataFolder::ReadText("GDB"), "new\n");
    EXPECT_EQ(eng::DataFolder::ReadText("sub/other"), "second\n");
    EXPECT_FALSE(eng::DataFolder::Exists("GDB.tmp"));
    EXPECT_FALSE(eng::DataFolder::Exists("sub/other.tmp"));
}

// A burst of saves over several files and folders is all on the disk when FlushToDisk returns, and a
// folder removed before its sync is not a failure: there is nothing left in it to keep.
TEST_F(DataFolderTest, FlushToDiskWaitsForEveryFileWrittenSoFar) {
    testsupport::LogCapture logs;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 20; ++i) {
            const std::string text = std::to_string(round) + ":" + std::to_string(i);
            ASSERT_TRUE(eng::DataFolder::WriteText("GDB", text));
            ASSERT_TRUE(eng::DataFolder::WriteText("ads/" + std::to_string(i % 4) + ".png", text));
            ASSERT_TRUE(eng::DataFolder::WriteText("gone/file", text));
        }
        std::filesystem::remove_all(eng::DataFolder::Root() / "gone");
        EXPECT_TRUE(eng::DataFolder::FlushToDisk());
        EXPECT_TRUE(eng::DataFolder::FlushToDisk()) << "nothing left: returns at once";
        EXPECT_EQ(eng::DataFolder::ReadText("GDB"), std::to_string(round) + ":19");
        EXPECT_EQ(eng::DataFolder::ReadText("ads/3.png"), std::to_string(round) + ":19");
    }
    EXPECT_TRUE(logs.Lines().empty());
}

}  // namespace
