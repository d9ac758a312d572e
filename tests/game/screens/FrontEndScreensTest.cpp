/*
 * Drives the start screen, the level menu and the shop through a running world and checks what
 * they show and which window a press leads to. Each fixture test walks from the intro scene to the
 * start screen, presses buttons found by object name, and calls Run so that scene changes can take
 * effect before it looks at the result. Tests that need their own level catalogue register it
 * before that walk. One plain test checks the arithmetic of the level grid with no world at all.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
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
    // Templates are registered through static calls and so outlive the fixture. Without the clear,
    // a small catalogue from one test would still be in place for the next test that compares
    // against the shipped chapters.
    void TearDown() override {
        GameTestFixture::TearDown();
        eng::Templates::ClearCache();  // drop a catalogue a test put in place of the shipped one
    }
    // A catalogue in place of the shipped one: `chapters` is a JSON array of {"levels": [...]}.
    static void UseCatalogue(const eng::Json& chapters) {
        // The name "levels_container" is the key by which this template takes the shipped one's
        // place, so it has to match exactly. The template holds one LevelContainer component and
        // nothing else.
        eng::Templates::Register("levels_container",
                                 {{"name", "LevelContainer"},
                                  {"components", {{{"type", "LevelContainer"}, {"chapters", chapters}}}}});
    }
    // Two chapters: level_1..level_6 and level_7..level_8.
    static void UseTwoChapterCatalogue() {
        // Six levels fill one row of four and part of a second, which the grid test needs. Two
        // chapters are the fewest that give paging both a first and a last end.
        eng::Json chapters = eng::Json::array();
        chapters.push_back({{"levels", {"level_1", "level_2", "level_3", "level_4", "level_5", "level_6"}}});
        chapters.push_back({{"levels", {"level_7", "level_8"}}});
        UseCatalogue(chapters);
    }
    // Gives null when either the object or the child is absent, so a test can use a missing child
    // as its answer, as the check for the locked badge does.
    eng::Object* Child(const std::string& object, const std::string& child) {
        eng::Object* o = world->Find(object);
        eng::Transform* t = o ? o->transform().Find(child) : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
    // The level scenes are faked before the intro loads, since later steps of a test may enter a
    // level. The intro moves on by itself and has reached the start screen after 1.6 s.
    MainDirector& ToStartScreen() {
        FakeLevelScenes();
        world->LoadScene("intro");
        Run(1.6);
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_EQ(world->sceneName(), "ui_start");
        return *MainDirector::Instance();
    }
    // Null means that the object is absent or has no Button. Callers that press the result
    // directly count on the right scene being loaded already.
    eng::Button* ButtonNamed(const std::string& name) {
        eng::Object* o = world->Find(name);
        return o ? o->GetComponent<eng::Button>() : nullptr;
    }
};

TEST_F(FrontEndScreensTest, StartScreenButtonsRaiseTheirEvents) {
    MainDirector& md = ToStartScreen();
    ASSERT_NE(ButtonNamed("btn_shop"), nullptr);
    ButtonNamed("btn_shop")->Press();
    // The current window changes within the press itself, while the scene follows during the next
    // Run. That is why the window is checked before the Run and the scene name after it.
    EXPECT_EQ(md.CurrentWindow(), WindowID::UI_SHOP);
    Run(0.05);
    EXPECT_EQ(world->sceneName(), "shop");
    // The way back is requested as a game event here instead of by the shop's own button. The Run
    // after it brings the start screen back, so that btn_share can be found.
    md.AddGameEvent(GameEvent::REQ_BACK);
    Run(0.05);
    // Set before the press so that the share goes out through the Android bridge, whose list of
    // started intents can be read.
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
    // Two looks bracket the delay: 0.25 s after the press the window is still the menu, and at
    // 0.35 s it is the game. The scene name is read one short Run later.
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
    // Both calls come before the menu opens, because it builds its buttons from this state.
    // level_1 needs no such call: it counts as opened from the start.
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
    // The sample holds an opened level, the current one, and the first and the last of the locked
    // ones. Button names are "btn_" followed by the level id.
    for (const Case& c : {Case{"btn_level_1", true, "1"}, Case{"btn_level_2", true, "2"},
                          Case{"btn_level_3", false, "3"}, Case{"btn_level_6", false, "6"}}) {
        SCOPED_TRACE(c.button);
        eng::Object* num = Child(c.button, "text_num_level");
        ASSERT_TRUE(num);
        EXPECT_EQ(num->GetComponent<eng::Text>()->text, c.number);
        // The locked template carries the badge in the chapter's colour; the open one does not.
        eng::Object* badge = Child(c.button, "btn_bg_unlock");
        EXPECT_EQ(badge != nullptr, !c.open);
        if (!c.open) {
            EXPECT_EQ(badge->GetComponent<eng::Image>()->color, menu->ChapterColor(0));
            EXPECT_EQ(num->GetComponent<eng::Text>()->color, menu->ChapterColor(0));
        }
        auto* txt = num->GetComponent<eng::Text>();
        // The outline repeats the text's own colour at a tenth of full opacity, on open and locked
        // buttons alike.
        EXPECT_FLOAT_EQ(txt->outlineColor.a, 0.1f);
        EXPECT_FLOAT_EQ(txt->outlineColor.r, txt->color.r);
    }
    // Faces: the current level and another opened one each have their own colour.
    auto face = [&](const char* b) { return world->Find(b)->GetComponent<eng::Image>()->color; };
    EXPECT_EQ(face("btn_level_2"), menu->color_level_current);
    EXPECT_EQ(face("btn_level_1"), menu->ChapterColor(0));

    // Four to a row, left to right, top to bottom, inside the grid area.
    auto centre = [&](const char* b) {
        return world->Find(b)->GetComponent<eng::RectTransform>()->screenRect().center();
    };
    eng::Rect area = menu->canvas_cont_levels->GetComponent<eng::RectTransform>()->screenRect();
    EXPECT_LT(centre("btn_level_1").x, centre("btn_level_2").x);
    EXPECT_LT(centre("btn_level_3").x, centre("btn_level_4").x);
    EXPECT_NEAR(centre("btn_level_5").x, centre("btn_level_1").x, 0.5f);
    // Y grows upwards, so a lower row has the smaller y. level_5 has index 4, which is column 0 of
    // row 1: the same x as level_1, one row down.
    EXPECT_LT(centre("btn_level_5").y, centre("btn_level_1").y);
    EXPECT_NEAR(centre("btn_level_4").y, centre("btn_level_1").y, 0.5f);
    for (const char* b : {"btn_level_1", "btn_level_4", "btn_level_6"})
        EXPECT_TRUE(area.Contains(centre(b))) << b;

    // A locked level starts nothing, also after the press delay.
    ButtonNamed("btn_level_3")->Press();
    // Half a second is well past the 0.35 s by which an open level has started, so a start that
    // was only delayed would show up here.
    Run(0.5);
    EXPECT_EQ(md.CurrentWindow(), WindowID::UI_MENU_LEVELS);
    EXPECT_EQ(md.LevelCont()->id_currentLevel(), "level_2");
    ButtonNamed("btn_level_1")->Press();
    Run(0.35);
    EXPECT_EQ(md.CurrentWindow(), WindowID::GAME);
    // Starting a level also makes it the current one. The locked press above left level_2 in that
    // place.
    EXPECT_EQ(md.LevelCont()->id_currentLevel(), "level_1");
}

TEST_F(FrontEndScreensTest, ALongChapterShrinksItsButtonsToTheGridWhileTheyAnimate) {
    // Twenty levels: five rows in the panel made for four.
    eng::Json levels = eng::Json::array();
    for (int i = 1; i <= 20; ++i) levels.push_back("level_" + std::to_string(i));
    eng::Json chapters = eng::Json::array();
    chapters.push_back({{"levels", levels}});
    UseCatalogue(chapters);
    ToStartScreen();
    ButtonNamed("btn_play")->Press();
    Run(0.05);
    auto* menu = world->FindObjectOfType<UILevelMenu>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->ShownLevels().size(), 20u);
    eng::Rect area = menu->canvas_cont_levels->GetComponent<eng::RectTransform>()->screenRect();
    // At the loop animation's largest (1.2 s into it), after the start animation.
    Run(0.35 + 1.2);
    std::vector<eng::Rect> rects;
    for (int i = 1; i <= 20; ++i) {
        eng::Object* b = world->Find("btn_level_" + std::to_string(i));
        ASSERT_NE(b, nullptr);
        // The rectangles are copied with no Run between them, so the buttons are compared at the
        // same moment of their animations.
        rects.push_back(b->GetComponent<eng::RectTransform>()->screenRect());
        EXPECT_TRUE(area.Contains(rects.back().center())) << i;
    }
    // Starting b at a + 1 compares each pair once and no button with itself: 20 * 19 / 2 = 190
    // pairs.
    for (size_t a = 0; a < rects.size(); ++a)
        for (size_t b = a + 1; b < rects.size(); ++b) {
            // Two rectangles are apart when one ends before the other begins on at least one axis.
            // The <= lets neighbours share an edge without counting as an overlap.
            bool apart =
                rects[a].x + rects[a].width <= rects[b].x || rects[b].x + rects[b].width <= rects[a].x ||
                rects[a].y + rects[a].height <= rects[b].y || rects[b].y + rects[b].height <= rects[a].y;
            EXPECT_TRUE(apart) << "level " << a + 1 << " overlaps level " << b + 1;
        }
}

TEST_F(FrontEndScreensTest, LevelMenuPagesThroughChapters) {
    UseTwoChapterCatalogue();
    MainDirector& md = ToStartScreen();
    // The level is opened and made current before the menu exists, so the menu has to pick its
    // chapter from the saved position and not from a later press.
    md.LevelCont()->OpenLevel("level_7");
    md.LevelCont()->id_currentLevel("level_7");
    ButtonNamed("btn_play")->Press();
    Run(0.05);
    auto* menu = world->FindObjectOfType<UILevelMenu>();
    ASSERT_NE(menu, nullptr);
    // The current level's chapter opens first.
    EXPECT_EQ(menu->index_current_chapter, 1);
    auto chapterColour = [&](size_t i) {
        return menu->arr_bnt_chapters.at(i)->gameObject().GetComponent<eng::Image>()->color;
    };
    EXPECT_EQ(chapterColour(1), menu->ChapterColor(1));
    EXPECT_EQ(chapterColour(0), menu->color_chapter_unselected);
    // The row of chapter buttons has more places than this catalogue has chapters, and the spare
    // ones are switched off, not removed.
    EXPECT_FALSE(menu->arr_bnt_chapters.at(2)->gameObject().activeSelf()) << "no third chapter";
    EXPECT_EQ(menu->ShownLevels(), (std::vector<std::string>{"level_7", "level_8"}));
    // The arrows mark the ends: the last chapter has no next button and the first has no previous
    // one. With two chapters, one step back swaps them.
    EXPECT_FALSE(menu->btn_nextChapter->gameObject().activeSelf());
    EXPECT_TRUE(menu->btn_prevChapter->gameObject().activeSelf());
    // The number restarts in each chapter.
    EXPECT_EQ(Child("btn_level_7", "text_num_level")->GetComponent<eng::Text>()->text, "1");

    menu->btn_prevChapter->Press();
    EXPECT_EQ(menu->index_current_chapter, 0);
    EXPECT_EQ(chapterColour(0), menu->ChapterColor(0));
    EXPECT_EQ(chapterColour(1), menu->color_chapter_unselected);
    EXPECT_EQ(menu->ShownLevels().size(), 6u);
    EXPECT_FALSE(menu->btn_prevChapter->gameObject().activeSelf());
    EXPECT_TRUE(menu->btn_nextChapter->gameObject().activeSelf());
    // ShownLevels changes within the press, but the old button objects are looked for only after a
    // Run, which gives their removal time to happen.
    Run(0.05);
    EXPECT_EQ(world->Find("btn_level_7"), nullptr) << "the last chapter's buttons are gone";
    ASSERT_NE(world->Find("btn_level_1"), nullptr);

    // These are the nearest invalid indices on either side of 0..1. Such a call keeps the chapter
    // shown and its levels instead of clamping to an end or emptying the grid.
    for (int bad : {-1, 2}) {
        menu->SetAndShowChapter(bad);
        EXPECT_EQ(menu->index_current_chapter, 0);
        EXPECT_EQ(menu->ShownLevels().size(), 6u);
    }
    // A chapter's own button shows it.
    menu->arr_bnt_chapters.at(1)->Press();
    EXPECT_EQ(menu->index_current_chapter, 1);
    EXPECT_EQ(menu->ShownLevels(), (std::vector<std::string>{"level_7", "level_8"}));
}

// Here k counts cells from 0, along a row and then down. In an 800 by 600 panel a column is 200
// wide. With 2 rows a row is 300 high, so k = 4 is column 0, row 1: x = 100, y = 600 - 1.5 * 300 =
// 150. The height is split by the rows passed in, so one row sits at y = 300.
TEST(LevelMenuGridTest, CellsSplitThePanelIntoFourColumnsAndTheRowsItNeeds) {
    eng::Rect area{0, 0, 800, 600};
    struct Case {
        int rows, k;
        eng::Vec2 centre;
    } cases[] = {
        {2, 0, {100, 450}}, {2, 3, {700, 450}}, {2, 4, {100, 150}},  // 5 levels: cells of h / 2
        {1, 2, {500, 300}},                                          // one row: the middle of the panel
        {3, 8, {100, 100}},                                          // 9..12 levels: cells of h / 3
    };
    for (const auto& c : cases) {
        eng::Vec2 p = UILevelMenu::CellCentre(area, c.rows, c.k);
        EXPECT_NEAR(p.x, c.centre.x, 1e-3f) << c.rows << "/" << c.k;
        EXPECT_NEAR(p.y, c.centre.y, 1e-3f) << c.rows << "/" << c.k;
    }
}

TEST_F(FrontEndScreensTest, AnEmptyChapterAndAShortColourListAreHarmless) {
    eng::Json chapters = eng::Json::array();
    chapters.push_back({{"levels", {"level_1"}}});
    // The empty chapter stands between two filled ones, so showing it has to clear the first
    // chapter's button and must not skip ahead to the third.
    chapters.push_back({{"levels", eng::Json::array()}});
    chapters.push_back({{"levels", {"level_3"}}});
    eng::Templates::Register(
        "levels_container",
        {{"name", "LevelContainer"}, {"components", {{{"type", "LevelContainer"}, {"chapters", chapters}}}}});
    ToStartScreen();
    ButtonNamed("btn_play")->Press();
    Run(0.05);
    auto* menu = world->FindObjectOfType<UILevelMenu>();
    ASSERT_NE(menu, nullptr);
    menu->SetAndShowChapter(1);
    EXPECT_EQ(menu->index_current_chapter, 1);
    EXPECT_TRUE(menu->ShownLevels().empty());
    // The button objects of the chapter left behind are counted only after a Run, as their removal
    // need not be finished when SetAndShowChapter returns.
    Run(0.05);
    EXPECT_TRUE(menu->canvas_cont_levels->transform().children().empty());

    menu->color_chapters = {eng::Color(1, 0, 0, 1), eng::Color(0, 1, 0, 1)};
    // The index wraps around the length of the list: chapter 2 with two colours gives 2 % 2 = 0,
    // the red one.
    EXPECT_EQ(menu->ChapterColor(2), eng::Color(1, 0, 0, 1)) << "a shorter list repeats";
    // The chapter is shown after the list was replaced, because the buttons take their colours
    // when they are built.
    menu->SetAndShowChapter(2);
    EXPECT_EQ(Child("btn_level_3", "text_num_level")->GetComponent<eng::Text>()->color,
              eng::Color(1, 0, 0, 1));
    // An empty list has no length to wrap around, so white stands in for the missing colour.
    menu->color_chapters.clear();
    EXPECT_EQ(menu->ChapterColor(0), eng::Color::White());
}

TEST_F(FrontEndScreensTest, ALevelButtonPlaysItsClipsAndALockedOneOnlyClicks) {
    ToStartScreen();
    ButtonNamed("btn_play")->Press();
    Run(0.05);
    auto clip = [&](const char* b) { return world->Find(b)->GetComponent<eng::Animator>()->currentClip(); };
    EXPECT_EQ(clip("btn_level_1"), "anim_btn_level_start");
    // Long enough for the start clip to end and hand over to the loop with no press involved.
    Run(0.5);
    EXPECT_EQ(clip("btn_level_1"), "anim_btn_level_loop");
    // level_2 is still locked in a new save. Its press plays the click clip at once, and after
    // another 0.5 s, past the delay of an open level, the menu is still there.
    ButtonNamed("btn_level_2")->Press();
    EXPECT_EQ(clip("btn_level_2"), "anim_btn_level_click");
    Run(0.5);
    EXPECT_EQ(world->sceneName(), "ui_levels_menu");
}

TEST_F(FrontEndScreensTest, StartScreenSoundSwitchAndStarBalance) {
    MainDirector& md = ToStartScreen();
    auto* start = world->FindObjectOfType<UIMenuStart>();
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(start->btn_sound_on_off && start->img_sound_on_off);
    EXPECT_EQ(start->img_sound_on_off->sprite, "icon_sound_on");
    // One press has to change three things together: the director's switch, the saved data and the
    // icon. The second press shows that it is a toggle.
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
    // The balance is changed through the director, not the label, and the label catches up during
    // the next Run.
    md.stars(12);
    Run(0.05);
    EXPECT_EQ(balance->txt_stars->text, "12");

    // A screen opened with the sound off shows it off.
    start->btn_sound_on_off->Press();
    world->LoadScene("ui_start");
    Run(0.05);
    // Loading the scene builds new objects, so the menu has to be looked up again; the earlier
    // pointer belongs to the screen that was left.
    start = world->FindObjectOfType<UIMenuStart>();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->img_sound_on_off->sprite, "icon_sound_off");
}

TEST_F(FrontEndScreensTest, ShopShowsTheBalanceAndGoesBack) {
    MainDirector& md = ToStartScreen();
    // Set before the shop opens, so the label must read the existing balance and cannot rely on
    // seeing a change.
    md.stars(7);
    ButtonNamed("btn_shop")->Press();
    Run(0.05);
    ASSERT_EQ(world->sceneName(), "shop");
    auto* balance = world->FindObjectOfType<StarsBalance>();
    ASSERT_TRUE(balance && balance->txt_stars);
    EXPECT_EQ(balance->txt_stars->text, "7");
    // A button for every skin and theme.
    for (int i = 0; i < 6; ++i)
        for (const std::string prefix : {"btn_skin_", "btn_clr_"}) {
            eng::Button* b = ButtonNamed(prefix + std::to_string(i));
            ASSERT_NE(b, nullptr) << prefix << i;
            EXPECT_TRUE(b->interactable) << prefix << i;
        }
    ButtonNamed("btn_back")->Press();
    Run(0.05);
    EXPECT_EQ(world->sceneName(), "ui_start");
}

}  // namespace
