#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/data/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundsDirector.h"
#include "game/levels/LevelContainer.h"
#include "game/screens/StarsBalance.h"
#include "game/screens/UILevelMenu.h"
#include "game/screens/UIMenuStart.h"
#include "tests/game/GameTestFixture.h"

namespace {

class FrontEndScreensTest : public GameTestFixture {
protected:
    void TearDown() override {
        GameTestFixture::TearDown();
        eng::Templates::ClearCache();  // drop a catalogue a test put in place of the shipped one
    }
    // Two chapters: level_1..level_6 and level_7..level_8.
    static void UseTwoChapterCatalogue() {
        eng::Json chapters = eng::Json::array();
        chapters.push_back({{"levels", {"level_1", "level_2", "level_3", "level_4", "level_5", "level_6"}}});
        chapters.push_back({{"levels", {"level_7", "level_8"}}});
        eng::Templates::Register("levels_container",
                                 {{"name", "LevelContainer"},
                                  {"components", {{{"type", "LevelContainer"}, {"chapters", chapters}}}}});
    }
    eng::Object* Child(const std::string& object, const std::string& child) {
        eng::Object* o = world->Find(object);
        eng::Transform* t = o ? o->transform().Find(child) : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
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
    // The first chapter of the shipped catalogue, locked levels included.
    EXPECT_EQ(menu->ShownLevels(), md.LevelCont()->chapters.at(0).levels);
    EXPECT_EQ(menu->ShownLevels().front(), "level_1");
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

TEST_F(FrontEndScreensTest, LevelMenuGridHasEveryLevelOfTheChapterAndOnlyOpenedOnesStart) {
    UseTwoChapterCatalogue();
    MainDirector& md = ToStartScreen();
    md.LevelCont()->OpenLevel("level_2");
    md.LevelCont()->id_currentLevel("level_2");
    ButtonNamed("btn_play")->Press();
    Run(0.05);
    auto* menu = world->FindObjectOfType<UILevelMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->ShownLevels(),
              (std::vector<std::string>{"level_1", "level_2", "level_3", "level_4", "level_5", "level_6"}));

    struct Case {
        const char* button;
        bool open;
        const char* number;
    };
    for (const Case& c : {Case{"btn_level_1", true, "1"}, Case{"btn_level_2", true, "2"},
                          Case{"btn_level_3", false, "3"}, Case{"btn_level_6", false, "6"}}) {
        SCOPED_TRACE(c.button);
        eng::Object* num = Child(c.button, "text_num_level");
        eng::Object* lock = Child(c.button, "icon_lock");
        ASSERT_TRUE(num && lock);
        EXPECT_EQ(num->activeSelf(), c.open);
        EXPECT_EQ(lock->activeSelf(), !c.open);
        EXPECT_EQ(num->GetComponent<eng::Text>()->text, c.number);
    }
    // Faces: the current level, another opened one and a locked one each have their own colour.
    auto face = [&](const char* b) { return world->Find(b)->GetComponent<eng::Image>()->color; };
    EXPECT_EQ(face("btn_level_2"), menu->color_level_current);
    EXPECT_EQ(face("btn_level_3"), menu->color_level_locked);
    EXPECT_NE(face("btn_level_1"), menu->color_level_locked);
    EXPECT_NE(face("btn_level_1"), menu->color_level_current);

    // Four to a row, left to right, top to bottom, inside the grid area.
    auto centre = [&](const char* b) {
        return world->Find(b)->GetComponent<eng::RectTransform>()->screenRect().center();
    };
    eng::Rect area = menu->root_buttons->GetComponent<eng::RectTransform>()->screenRect();
    EXPECT_LT(centre("btn_level_1").x, centre("btn_level_2").x);
    EXPECT_LT(centre("btn_level_3").x, centre("btn_level_4").x);
    EXPECT_NEAR(centre("btn_level_5").x, centre("btn_level_1").x, 0.5f);
    EXPECT_LT(centre("btn_level_5").y, centre("btn_level_1").y);
    EXPECT_NEAR(centre("btn_level_4").y, centre("btn_level_1").y, 0.5f);
    for (const char* b : {"btn_level_1", "btn_level_4", "btn_level_6"})
        EXPECT_TRUE(area.Contains(centre(b))) << b;

    // A locked level starts nothing, also after the press delay.
    ButtonNamed("btn_level_3")->Press();
    Run(0.5);
    EXPECT_EQ(md.CurrentWindow(), WindowID::UI_MENU_LEVELS);
    EXPECT_EQ(md.LevelCont()->id_currentLevel(), "level_2");
    ButtonNamed("btn_level_1")->Press();
    Run(0.35);
    EXPECT_EQ(md.CurrentWindow(), WindowID::GAME);
    EXPECT_EQ(md.LevelCont()->id_currentLevel(), "level_1");
}

TEST_F(FrontEndScreensTest, LevelMenuPagesThroughChapters) {
    UseTwoChapterCatalogue();
    MainDirector& md = ToStartScreen();
    md.LevelCont()->OpenLevel("level_7");
    md.LevelCont()->id_currentLevel("level_7");
    ButtonNamed("btn_play")->Press();
    Run(0.05);
    auto* menu = world->FindObjectOfType<UILevelMenu>();
    ASSERT_NE(menu, nullptr);
    // The current level's chapter opens first.
    EXPECT_EQ(menu->index_current_chapter, 1);
    EXPECT_EQ(menu->txt_chapter->text, "Chapter 2");
    EXPECT_EQ(menu->ShownLevels(), (std::vector<std::string>{"level_7", "level_8"}));
    EXPECT_FALSE(menu->btn_nextChapter->gameObject().activeSelf());
    EXPECT_TRUE(menu->btn_prevChapter->gameObject().activeSelf());
    // The number restarts in each chapter.
    EXPECT_EQ(Child("btn_level_7", "text_num_level")->GetComponent<eng::Text>()->text, "1");

    menu->btn_prevChapter->Press();
    EXPECT_EQ(menu->txt_chapter->text, "Chapter 1");
    EXPECT_EQ(menu->ShownLevels().size(), 6u);
    EXPECT_FALSE(menu->btn_prevChapter->gameObject().activeSelf());
    EXPECT_TRUE(menu->btn_nextChapter->gameObject().activeSelf());
    Run(0.05);
    EXPECT_EQ(world->Find("btn_level_7"), nullptr) << "the last chapter's buttons are gone";
    ASSERT_NE(world->Find("btn_level_1"), nullptr);

    for (int bad : {-1, 2}) {
        menu->SetAndShowChapter(bad);
        EXPECT_EQ(menu->index_current_chapter, 0);
        EXPECT_EQ(menu->ShownLevels().size(), 6u);
    }
}

TEST_F(FrontEndScreensTest, StartScreenSoundSwitchAndStarBalance) {
    MainDirector& md = ToStartScreen();
    auto* start = world->FindObjectOfType<UIMenuStart>();
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(start->btn_sound_on_off && start->img_sound_on_off);
    EXPECT_EQ(start->img_sound_on_off->sprite, "icon_sound_on");
    start->btn_sound_on_off->Press();
    EXPECT_FALSE(md.Sounds()->sound_on);
    EXPECT_FALSE(md.GameData().sound_on) << "the switch is saved";
    EXPECT_EQ(start->img_sound_on_off->sprite, "icon_sound_off");
    start->btn_sound_on_off->Press();
    EXPECT_TRUE(md.Sounds()->sound_on);
    EXPECT_EQ(start->img_sound_on_off->sprite, "icon_sound_on");

    auto* balance = world->FindObjectOfType<StarsBalance>();
    ASSERT_TRUE(balance && balance->txt_stars);
    EXPECT_EQ(balance->txt_stars->text, "0");
    md.stars(12);
    Run(0.05);
    EXPECT_EQ(balance->txt_stars->text, "12");

    // A screen opened with the sound off shows it off.
    start->btn_sound_on_off->Press();
    world->LoadScene("ui_start");
    Run(0.05);
    start = world->FindObjectOfType<UIMenuStart>();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->img_sound_on_off->sprite, "icon_sound_off");
}

TEST_F(FrontEndScreensTest, ShopShowsTheBalanceAndGoesBack) {
    MainDirector& md = ToStartScreen();
    md.stars(7);
    ButtonNamed("btn_shop")->Press();
    Run(0.05);
    ASSERT_EQ(world->sceneName(), "shop");
    auto* balance = world->FindObjectOfType<StarsBalance>();
    ASSERT_TRUE(balance && balance->txt_stars);
    EXPECT_EQ(balance->txt_stars->text, "7");
    // The item tiles are there but cannot be pressed yet.
    for (const char* tile : {"btn_skin_0", "btn_skin_1", "btn_clr_0", "btn_clr_3"}) {
        ASSERT_NE(ButtonNamed(tile), nullptr) << tile;
        EXPECT_FALSE(ButtonNamed(tile)->interactable) << tile;
    }
    ButtonNamed("btn_back")->Press();
    Run(0.05);
    EXPECT_EQ(world->sceneName(), "ui_start");
}

}  // namespace
