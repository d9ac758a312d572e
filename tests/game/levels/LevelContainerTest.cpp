/*
 * Checks how LevelContainer turns a catalogue of chapters into a current level and a set of opened
 * levels. The container works on the GD singleton, so a test puts the player's progress there
 * first, then runs a frame to trigger start-up, and finally compares the container's answers, the
 * recorded events and the saved GDB text. The order matters, because start-up acts on the progress
 * it finds: it fills gaps and replaces an unknown current level. The last test uses the shipped
 * catalogue instead of the small one built here.
 */
#include <gtest/gtest.h>

#include "game/levels/LevelContainer.h"
#include "game/persistence/GameData.h"
#include "tests/game/GameTestFixture.h"

namespace {

// Chapters of 3, 3 and 1 levels: "level_1" .. "level_7".
class LevelContainerTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        eng::Platform::Set(eng::PlatformKind::Android);  // where open_level_ events are sent
        SDKs::Create();
    }
    // Runs no frame, so Queries can look at the catalogue before start-up has opened or saved
    // anything.
    LevelContainer& Make() {
        auto* o = world->CreateObject("catalogue");
        lc = o->AddComponent<LevelContainer>();
        lc->chapters = {
            {{"level_1", "level_2", "level_3"}}, {{"level_4", "level_5", "level_6"}}, {{"level_7"}}};
        return *lc;
    }
    // The frame is what runs start-up; on a fresh game it opens level_1, sends the event and
    // saves.
    LevelContainer& Started() {
        Make();
        Frame();
        return *lc;
    }
    // Writes into the saved state directly, past the container, so no open_level_ event is
    // recorded for these ids.
    void Open(std::initializer_list<const char*> ids) {
        for (auto* id : ids) GD::Instance().levelsOpened.Set(id, true);
    }
    std::vector<std::string> OpenedIds() {
        std::vector<std::string> out;
        // An id may be stored with the value false, so the presence of a key does not count as
        // opened.
        for (auto& [k, v] : GD::Instance().levelsOpened)
            if (v) out.push_back(k);
        return out;
    }
    LevelContainer* lc = nullptr;
};

TEST_F(LevelContainerTest, FreshGameOpensTheFirstLevel) {
    Started();
    EXPECT_EQ(OpenedIds(), (std::vector<std::string>{"level_1"}));
    EXPECT_EQ(lc->id_currentLevel(), "level_1");
    EXPECT_EQ(events, (std::vector<std::string>{"open_level_1"}));
    EXPECT_NE(ReadFile("GDB").find(R"("levelsOpened":{"keys":["level_1"],"values":[true]})"),
              std::string::npos);
}

TEST_F(LevelContainerTest, StartUpFillsTheGapUpToTheFurthestOpenLevel) {
    Open({"level_1", "level_5"});
    int saves = 0;
    // Subscribed after Open and before start-up, so the count covers the writes of start-up alone.
    eng::Subscription counting = GameData::Written().Subscribe([&](std::string_view) { ++saves; });
    Started();
    EXPECT_EQ(events, (std::vector<std::string>{"open_level_2", "open_level_3", "open_level_4"}));
    EXPECT_TRUE(lc->IsLevelOpened("level_4"));
    EXPECT_FALSE(lc->IsLevelOpened("level_6"));
    // The whole gap in one write, and it is on disk.
    EXPECT_EQ(saves, 1);
    // Keys are saved in the order they were added, not by level number: the two set beforehand,
    // then the filled gap.
    EXPECT_NE(
        ReadFile("GDB").find(R"("levelsOpened":{"keys":["level_1","level_5","level_2","level_3","level_4"])"),
        std::string::npos)
        << ReadFile("GDB");
}

TEST_F(LevelContainerTest, CurrentLevelOutsideTheCatalogueIsReplacedByTheFirstLockedOne) {
    Open({"level_1", "level_2"});
    GD::Instance().id_current_level = "level_gone";
    Started();
    EXPECT_EQ(lc->id_currentLevel(), "level_3");
    EXPECT_TRUE(lc->IsLevelOpened("level_3"));
    // The 0 matches the order number that Queries expects for an id outside the catalogue; level_3
    // is then the first locked level.
    EXPECT_EQ(events, (std::vector<std::string>{"open_level_0", "open_level_3"}));
    // The repaired id is on disk, so the next launch finds it in the catalogue and opens nothing more.
    EXPECT_NE(ReadFile("GDB").find(R"("id_current_level":"level_3")"), std::string::npos);
    NewRun();
    SDKs::Create();
    events.clear();
    Started();
    EXPECT_EQ(lc->id_currentLevel(), "level_3");
    EXPECT_FALSE(lc->IsLevelOpened("level_4"));
    EXPECT_TRUE(events.empty());
}

TEST_F(LevelContainerTest, SetNextLevel) {
    // The rows share one container and run in order. The last one relies on the third having
    // opened level_7, which is why it expects an open level but no new event.
    struct Case {
        const char* current;
        const char* next;
        bool opensNew;
    } cases[] = {
        {"level_1", "level_2", true},
        {"level_3", "level_4", true},  // end of chapter 1: first level of chapter 2
        {"level_6", "level_7", true},
        {"level_7", "level_7", false},  // the last level stays current
    };
    Started();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        GD::Instance().id_current_level = c.current;
        events.clear();
        lc->SetNextLevel();
        EXPECT_EQ(lc->id_currentLevel(), c.next);
        EXPECT_TRUE(lc->IsLevelOpened(c.next));
        EXPECT_EQ(events.size(), c.opensNew ? 1u : 0u);
    }
}

TEST_F(LevelContainerTest, SkipOpensTheFirstLockedLevelOnly) {
    Open({"level_1", "level_2", "level_3"});
    Started();
    events.clear();
    // With three levels open the first locked one is level_4, across the chapter border. Opening
    // it must not move the player, so level_1 stays current.
    lc->SkipLastOpenedLevel();
    EXPECT_TRUE(lc->IsLevelOpened("level_4"));
    EXPECT_EQ(lc->id_currentLevel(), "level_1");
    EXPECT_EQ(events, (std::vector<std::string>{"open_level_4"}));
}

TEST_F(LevelContainerTest, Queries) {
    Make();
    EXPECT_EQ(lc->numChapters(), 3);
    // A level has two numbers, both counted from 1: its place in its chapter and its place in the
    // whole catalogue. For level_7 these are 1 and 3 + 3 + 1 = 7.
    EXPECT_EQ(lc->GetNumberLevel("level_7"), 1);
    EXPECT_EQ(lc->GetOrderNumberLevel("level_7"), 7);
    EXPECT_EQ(lc->GetOrderNumberLevel("level_4"), 4);
    EXPECT_EQ(lc->GetIndexOfChapteryLevelID("level_5"), 1);
    EXPECT_EQ(lc->NumLevels(2), 1);
    // Chapter indices count from 0, so 3 is just past the last chapter and gives -1 rather than a
    // count.
    EXPECT_EQ(lc->NumLevels(3), -1);
    EXPECT_EQ(lc->GetLevelID(1, 2), "level_6");
    // Numbers that count from 1 use 0 for an unknown id, while indices that count from 0 use -1.
    EXPECT_EQ(lc->GetOrderNumberLevel("nope"), 0);
    EXPECT_EQ(lc->GetNumberLevel("nope"), 0);
    EXPECT_EQ(lc->GetIndexOfChapteryLevelID("nope"), -1);
    auto info = lc->_GetLevelInfo("nope");
    EXPECT_EQ(info.index_level, -1);
    EXPECT_EQ(info.index_chapter, -1);
    EXPECT_TRUE(info.id_level.empty());
    lc->id_currentLevel("nope");
    EXPECT_EQ(lc->id_currentLevel(), "level_1") << "ids outside the catalogue are ignored";
    lc->id_currentLevel("level_5");
    EXPECT_EQ(lc->GetNameSceneOfCurrentLevel(), "level_5");
    EXPECT_EQ(lc->GetIndexOfChapterOfCurrentLevel(), 1);
    EXPECT_EQ(ReadFile("GDB"), "") << "writing the current level does not save";
}

TEST_F(LevelContainerTest, ShippedCatalogueLoadsAndStartsTheFirstLevel) {
    eng::Object* o = eng::Instantiate(eng::TemplateRef{"levels_container"});
    ASSERT_NE(o, nullptr);
    auto* shipped = o->GetComponent<LevelContainer>();
    ASSERT_NE(shipped, nullptr);
    ASSERT_GE(shipped->numChapters(), 1);
    EXPECT_EQ(shipped->GetLevelID(0, 0), "level_1");
}

}  // namespace
