#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "game/levels/LevelContainer.h"
#include "game/screens/UILevelMenu.h"
#include "game/screens/UIMenuStart.h"
#include "tests/game/GameTestFixture.h"

namespace {

class FrontEndScreensTest : public GameTestFixture {
protected:
    MainDirector& ToStartScreen() {
        FakeLevelScenes();
        world->LoadScene("intro");
        Run(1.6);
        EXPECT_EQ(world->sceneName(), "ui_start");
        return *MainDirector::Instance();
    }
    eng::Button* ButtonNamed(const std::string& name) {
        eng::Object* o = world->Find(name);
        return o ? o->GetComponent<eng::Button>() : nullptr;
    }
};

TEST_F(FrontEndScreensTest, StartScreenButtonsRaiseTheirEvents) {
    MainDirector& md = ToStartScreen();
    ASSERT_NE(ButtonNamed("btn_shop"), nullptr);
    ButtonNamed("btn_shop")->Press();
    EXPECT_EQ(md.CurrentWindow(), WindowID::UI_SHOP);
    Run(0.05);
    EXPECT_EQ(world->sceneName(), "shop");
    md.AddGameEvent(GameEvent::REQ_BACK);
    Run(0.05);
    eng::Platform::Set(eng::PlatformKind::Android);
    ButtonNamed("btn_share")->Press();
    ASSERT_EQ(eng::AndroidBridge::Instance().StartedIntents().size(), 1u);
    EXPECT_EQ(eng::AndroidBridge::Instance().StartedIntents()[0].Extra(eng::AndroidBridge::kExtraText),
              MainDirector::ShareLevelText(1));
    ButtonNamed("btn_play")->Press();
    EXPECT_EQ(md.CurrentWindow(), WindowID::UI_MENU_LEVELS);
}

TEST_F(FrontEndScreensTest, LevelMenuShowsOpenedLevelsAndStartsThem) {
    MainDirector& md = ToStartScreen();
    ButtonNamed("btn_play")->Press();
    Run(0.05);
    ASSERT_EQ(world->sceneName(), "ui_levels_menu");
    auto* menu = world->FindObjectOfType<UILevelMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->ShownLevels(), (std::vector<std::string>{"level_1"}));
    eng::Button* b = ButtonNamed("btn_level_1");
    ASSERT_NE(b, nullptr);
    b->Press();
    Run(0.25);
    EXPECT_EQ(md.CurrentWindow(), WindowID::UI_MENU_LEVELS) << "the level starts after the press delay";
    Run(0.1);
    EXPECT_EQ(md.CurrentWindow(), WindowID::GAME);
    Run(0.05);
    EXPECT_EQ(world->sceneName(), "level_1");
}

}  // namespace
