#include <gtest/gtest.h>

#include "game/levels/LevelContainer.h"
#include "tests/game/session/SessionTestFixture.h"

namespace {

// A level scene started the way the program's --scene starts it: no director yet, whatever the save says.
class LevelStartTest : public SessionTestFixture {
protected:
    GameDirector* StartDirectly(const std::string& levelId) {
        eng::Json all = eng::Json::array();
        all.push_back(
            {{"template", "level_base"},
             {"overrides",
              {{"Main Camera:GameDirector", {{"prefab_main_director", "session_test_main_director"}}}}}});
        std::string error;
        EXPECT_TRUE(eng::SceneLoader::LoadDocument(*world, {{"objects", all}}, levelId, &error)) << error;
        Frame();
        return GameDirector::instance.get();
    }
};

TEST_F(LevelStartTest, ALevelStartedOnItsOwnIsTheCurrentLevelAndAFailureReloadsIt) {
    GD::Instance().id_current_level = "level_2";
    GD::Instance().levelsOpened.Set("level_2", true);
    GD::Instance().Save();
    GameDirector* gd = StartDirectly("level_7");
    ASSERT_NE(gd, nullptr);
    ASSERT_NE(MainDirector::Instance(), nullptr);
    LevelContainer* lc = MainDirector::Instance()->LevelCont();
    ASSERT_NE(lc, nullptr);
    EXPECT_EQ(lc->id_currentLevel(), "level_7");
    // Saved with the session's start, as a level started from the menu.
    EXPECT_NE(ReadFile("GDB").find(R"("id_current_level":"level_7")"), std::string::npos);

    gd->AddGameSessionEvent(GameSessionEvent::BUBL_DIE);
    ASSERT_TRUE(gd->level_failed);
    Run(1.6);
    EXPECT_EQ(scenes.back(), "level_7");
}

TEST_F(LevelStartTest, AnotherSceneLeavesTheCurrentLevelAlone) {
    GD::Instance().id_current_level = "level_2";
    GameDirector* gd = StartDirectly("test_level");  // not in the catalogue
    ASSERT_NE(gd, nullptr);
    EXPECT_EQ(MainDirector::Instance()->LevelCont()->id_currentLevel(), "level_2");
}

}  // namespace
