/*
 * Checks the button that opens the next level for stars, from its look to the stored result.
 * ToLevelMenu passes through the intro, sets the balance and loads the level menu, and Press then
 * goes through the real eng::Button. The save count is cleared by each press, so it shows whether
 * that press wrote nothing or wrote stars and level together. The price rule is tested apart,
 * without a world.
 */
#include "game/screens/SkipLevelButton.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "game/levels/LevelContainer.h"
#include "game/persistence/GameData.h"
#include "tests/engine/LogCapture.h"
#include "tests/game/GameTestFixture.h"

namespace {

class SkipLevelButtonTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        saves = GameData::Written().Subscribe([this](std::string_view) { ++saved; });
    }
    void TearDown() override {
        // Ends the callback, which holds this, before the base fixture is taken down.
        saves.Reset();
        GameTestFixture::TearDown();
    }
    // The level menu with `stars` in the balance.
    SkipLevelButton& ToLevelMenu(int32_t stars) {
        FakeLevelScenes();
        world->LoadScene("intro");
        Run(1.6);
        // The balance is in place before the menu loads, because the button's colour and its star
        // text are checked right after loading.
        GD::Instance().num_stars = stars;
        world->LoadScene("ui_levels_menu");
        Run(0.05);
        auto* b = world->FindObjectOfType<SkipLevelButton>();
        EXPECT_NE(b, nullptr);
        return *b;
    }
    void Press(SkipLevelButton& b) {
        saved = 0;
        b.gameObject().GetComponent<eng::Button>()->Press();
    }
    bool Opened(const std::string& id) { return MainDirector::Instance()->LevelCont()->IsLevelOpened(id); }
    // The star counter is visible only while the balance is short or, put the other way, hidden
    // once a skip can be paid.
    bool NeedShown(SkipLevelButton& b) { return b.cont_need_stars->activeSelf(); }

    eng::Subscription saves;
    int saved = 0;
};

TEST_F(SkipLevelButtonTest, TooFewStarsOnlyClicks) {
    // 21 is one below the default price of 22, the closest balance that must be refused.
    SkipLevelButton& b = ToLevelMenu(21);
    EXPECT_TRUE(NeedShown(b));
    EXPECT_EQ(b.txt_need_stars->text, "21/22");
    EXPECT_EQ(b.img_bg->color, b.clr_disactive_bg);
    Press(b);
    EXPECT_EQ(GD::Instance().num_stars, 21);
    EXPECT_FALSE(Opened("level_2"));
    EXPECT_EQ(saved, 0);
}

TEST_F(SkipLevelButtonTest, ASkipPaysOpensTheNextLevelWithOneSaveAndRebuildsTheGrid) {
    // Analytics events are sent on Android only, and the event checks further down need them.
    eng::Platform::Set(eng::PlatformKind::Android);
    SkipLevelButton& b = ToLevelMenu(22);
    EXPECT_FALSE(NeedShown(b));
    EXPECT_EQ(b.img_bg->color, b.clr_active_bg);
    // Kept only to compare addresses. The press replaces the grid, so this pointer must not be
    // followed afterwards.
    eng::Object* before = world->Find("btn_level_2");
    Press(b);
    EXPECT_EQ(saved, 1) << "the stars and the level are saved together";
    EXPECT_EQ(GD::Instance().num_stars, 0);
    EXPECT_TRUE(Opened("level_2"));
    // One payment opens one level and no more.
    EXPECT_FALSE(Opened("level_3"));
    EXPECT_EQ(GD::Instance().id_current_level, "level_1") << "the current level does not change";
    EXPECT_NE(world->Find("btn_level_2"), before) << "the grid is made again";
    // 22 - 22 leaves 0, so the same button turns to its "too few stars" look without the scene
    // being loaded again.
    EXPECT_TRUE(NeedShown(b));
    EXPECT_EQ(b.txt_need_stars->text, "0/22");
    EXPECT_NE(std::find(events.begin(), events.end(), "click_btn_skip_level"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "open_level_2"), events.end());

    // The next run reads both from the save.
    NewRun();
    EXPECT_EQ(GD::Instance().num_stars, 0);
    EXPECT_TRUE(GD::Instance().levelsOpened.Find("level_2") && *GD::Instance().levelsOpened.Find("level_2"));
}

TEST_F(SkipLevelButtonTest, WithEveryLevelOpenItHidesAndNeverCharges) {
    FakeLevelScenes();
    world->LoadScene("intro");
    Run(1.6);
    // Every level of every chapter is opened before the menu loads, which leaves the button
    // nothing to sell. The balance of 100 would cover the price, so only the missing level can
    // stop the charge.
    for (const auto& ch : MainDirector::Instance()->LevelCont()->chapters)
        for (const auto& id : ch.levels) GD::Instance().levelsOpened.Set(id, true);
    GD::Instance().num_stars = 100;
    world->LoadScene("ui_levels_menu");
    Run(0.05);
    eng::Object* menu = world->Find("ui_levels_menu");
    ASSERT_NE(menu, nullptr);
    // The button is expected to be inactive, so it is reached by its path under the menu root.
    eng::Transform* t = menu->transform().Find("safe_area/btn_skip_level");
    ASSERT_NE(t, nullptr);
    auto* b = t->gameObject().GetComponent<SkipLevelButton>();
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->gameObject().activeSelf());
    saved = 0;
    // Called directly, past the hidden eng::Button, to show that the handler itself refuses when
    // no level is left.
    b->Click();
    EXPECT_EQ(GD::Instance().num_stars, 100);
    EXPECT_EQ(saved, 0);
}

TEST(SkipLevelPriceTest, ARemotePriceBelowOneCountsAsOne) {
    LogCapture log;
    EXPECT_EQ(SkipLevelButton::Price(22), 22);
    EXPECT_EQ(SkipLevelButton::Price(1), 1);
    EXPECT_EQ(SkipLevelButton::Price(0), 1);
    EXPECT_EQ(SkipLevelButton::Price(-40), 1);
    // Only 0 and -40 are corrected, and each correction writes one log line; 22 and 1 pass
    // silently.
    EXPECT_EQ(log.lines.size(), 2u);
}

}  // namespace
