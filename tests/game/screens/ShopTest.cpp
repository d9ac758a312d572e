/*
 * Drives the shop scene from tapped buttons to stored data, and checks that the chosen skin
 * reaches the blob in play and in the menu. ToShop passes through the intro, sets the balance and
 * loads the shop; Tap then presses a button and the tests read the widgets, GD, Skins and
 * ColorThemesManager. Two side channels record what a tap did: a subscription counts the saves,
 * and a trace file lists the sounds. Tap clears the save count, so it has to be read before the
 * next tap.
 */
#include "game/screens/Shop.h"
#include "game/screens/SkinPicture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/platform/Trace.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/blob/Bubl.h"
#include "game/director/Skins.h"
#include "game/paint/ColorThemesManager.h"
#include "game/persistence/GameData.h"
#include "tests/engine/LogCapture.h"
#include "tests/game/GameTestFixture.h"

namespace {

class ShopTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        tracePath = (root / "trace.jsonl").string();
        ASSERT_TRUE(eng::Trace::Open(tracePath));
        // The callback captures this, so TearDown resets the subscription before the fixture goes
        // away.
        saves = GameData::Written().Subscribe([this](std::string_view) { ++saved; });
    }
    void TearDown() override {
        saves.Reset();
        eng::Trace::Close();
        GameTestFixture::TearDown();
    }
    // The shop with `stars` in the balance.
    Shop& ToShop(int32_t stars) {
        FakeLevelScenes();
        world->LoadScene("intro");
        Run(1.6);
        // Set after the intro and before the shop loads, so the shop is built with this balance.
        GD::Instance().num_stars = stars;
        world->LoadScene("shop");
        Run(0.05);
        auto* s = world->FindObjectOfType<Shop>();
        EXPECT_NE(s, nullptr);
        return *s;
    }
    eng::Object& Button(const std::string& name) {
        eng::Object* o = world->Find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    void Tap(const std::string& name) {
        // Saves made while loading or by earlier taps are dropped, so the count belongs to this
        // press alone.
        saved = 0;
        Button(name).GetComponent<eng::Button>()->Press();
    }
    float PictureAlpha(const std::string& name) { return Button(name).GetComponent<eng::Image>()->color.a; }
    // Each item button carries a child named "lock", whose image shows either the lock or the gift
    // sprite.
    eng::Image* Lock(const std::string& name) {
        return Button(name).transform().Find("lock")->gameObject().GetComponent<eng::Image>();
    }
    // Counts the trace lines that report this sound. The trace is closed first so that its
    // buffered lines are in the file, and opened again so that later sounds are still recorded.
    int Sounds(const std::string& sound) {
        eng::Trace::Close();
        std::ifstream in(tracePath);
        // Kind and name are matched as one piece of text, so the two fields must stand side by
        // side in the trace line, in this order.
        std::string line, want = "\"kind\":\"sound\",\"name\":\"" + sound + "\"";
        int n = 0;
        while (std::getline(in, line)) n += line.find(want) != std::string::npos;
        eng::Trace::Open(tracePath);
        return n;
    }
    float BarWidth(Shop& s) { return s.prougress_bar_front->GetComponent<eng::RectTransform>()->size().x; }
    float BackWidth(Shop& s) { return s.prougress_bar_back->GetComponent<eng::RectTransform>()->size().x; }
    float BarHeight(Shop& s) { return s.prougress_bar_front->GetComponent<eng::RectTransform>()->size().y; }

    std::string tracePath;
    eng::Subscription saves;
    int saved = 0;
};

TEST_F(ShopTest, AFreshSaveHasOnlyTheFirstSkinAndThemeOpen) {
    Shop& s = ToShop(0);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        for (const char* prefix : {"btn_skin_", "btn_clr_"}) {
            std::string b = prefix + std::to_string(i);
            // Alpha tells the state: an opened item shows its picture and hides the lock, and a
            // closed one does the reverse. On a fresh save only index 0 is open in both rows.
            EXPECT_EQ(PictureAlpha(b), i == 0 ? 1.0f : 0.0f) << b;
            EXPECT_EQ(Lock(b)->color.a, i == 0 ? 0.0f : 1.0f) << b;
            EXPECT_EQ(Lock(b)->sprite, s.sp_lock);
        }
    }
    EXPECT_EQ(s.targetBtnCurrentSkins.get(), &Button("btn_skin_0"));
    EXPECT_EQ(s.targetBtnCurrentColorThemes.get(), &Button("btn_clr_0"));
}

TEST_F(ShopTest, TheBarGrowsToTheShareSavedUpAndFullMeansGifts) {
    Shop& s = ToShop(7);
    EXPECT_EQ(s.txt_stars->text, "7/25");
    Run(1.0);
    float h = BarHeight(s), w = BackWidth(s);
    // 7 / 25 = 0.28. The bar is as wide as it is high when empty and grows over the remainder:
    // with a height of 40 and a back width of 300 it would be 40 + 260 * 0.28 = 112.8.
    EXPECT_NEAR(BarWidth(s), h + (w - h) * 0.28f, 0.5f);

    Shop& full = ToShop(30);
    Run(1.0);
    // 30 stars exceed the price of 25, yet the bar stops at the width of its back.
    EXPECT_NEAR(BarWidth(full), BackWidth(full), 0.5f);
    // Skin 3 is still closed, but now that it can be paid for its lock image shows the gift.
    EXPECT_EQ(Lock("btn_skin_3")->sprite, full.sp_gift);
}

TEST_F(ShopTest, BuyingATakesThePriceOpensAndChoosesWithOneSave) {
    Shop& s = ToShop(30);
    Tap("btn_clr_2");
    // Separate saves would leave moments when the stars were gone and the theme was still closed,
    // so exactly one is expected.
    EXPECT_EQ(saved, 1) << "stars, the opened theme and the choice land together";
    // 30 - 25 = 5.
    EXPECT_EQ(GD::Instance().num_stars, 5);
    EXPECT_TRUE(ColorThemesManager::Instance()->IsOpened(2));
    EXPECT_EQ(ColorThemesManager::Instance()->indexCurrentTheme(), 2);
    EXPECT_EQ(PictureAlpha("btn_clr_2"), 1.0f);
    EXPECT_EQ(s.txt_stars->text, "5/25");
    EXPECT_EQ(Sounds("open_item"), 1);
    EXPECT_EQ(s.targetBtnCurrentColorThemes.get(), &Button("btn_clr_2"));

    // Too few stars now: a closed skin only plays the lock sound.
    Tap("btn_skin_4");
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(GD::Instance().num_stars, 5);
    EXPECT_FALSE(Skins::Instance()->IsOpened(4));
    // The earlier "open_item" does not disturb this count, because the sound's name is part of the
    // text searched for.
    EXPECT_EQ(Sounds("lock"), 1);

    // The next run reads it all back.
    NewRun();
    EXPECT_EQ(GD::Instance().num_stars, 5);
    EXPECT_EQ(GD::Instance().index_current_color_theme, 2);
}

TEST_F(ShopTest, ChoosingAnOpenedSkinStoresItAndTheMarkerFollows) {
    // Opened skins are keyed by their index written as text. The flag is set before the shop
    // loads, so button 3 is drawn as open and a tap chooses it without a purchase.
    GD::Instance().skinsOpened.Set("3", true);
    Shop& s = ToShop(0);
    Run(0.1);
    eng::Vec3 marker = s.icon_selected_skins->transform().position();
    Tap("btn_skin_0");  // already chosen: nothing moves
    EXPECT_EQ(s.icon_selected_skins->transform().position().x, marker.x);
    Tap("btn_skin_3");
    EXPECT_EQ(Skins::Instance()->index_current_skin(), 3);
    EXPECT_EQ(Sounds("open_item"), 0) << "a choice plays no sound";
    // The marker is given a few frames to settle on the new button before the positions are
    // compared.
    Run(0.1);
    eng::Vec3 at = Button("btn_skin_3").transform().position();
    EXPECT_NEAR(s.icon_selected_skins->transform().position().x, at.x, 0.2f);
    Shop& again = ToShop(0);
    Run(0.1);
    // A newly loaded shop takes its selection from the stored index, not from the earlier screen.
    EXPECT_EQ(again.targetBtnCurrentSkins.get(), &Button("btn_skin_3"));
}

TEST_F(ShopTest, ThePriceAndTheCatalogueGuardAgainstBadData) {
    LogCapture log;
    EXPECT_EQ(Shop::Price(25), 25);
    // A price of zero or less becomes 1, so an item cannot be free or add stars when bought.
    EXPECT_EQ(Shop::Price(0), 1);
    EXPECT_EQ(Shop::Price(-3), 1);
    // The whole rest of the name must be a non-negative number. "btn_skin_3a" gives -1 rather than
    // 3, and an empty rest gives -1 rather than 0, which would stand for the first skin.
    for (auto [name, want] : {std::pair{"btn_skin_12", 12},
                              {"btn_skin_x", -1},
                              {"btn_skin_", -1},
                              {"btn_skin_-1", -1},
                              {"btn_skin_3a", -1}})
        EXPECT_EQ(Shop::ParseIndex(name, "btn_skin_"), want) << name;

    // A button for a skin the catalogue does not have can be neither bought nor chosen.
    Shop& s = ToShop(100);
    // Index 9 parses well but lies past the six skins. The balance of 100 rules out the price as
    // the reason for the button being disabled.
    eng::Object* extra = world->CreateObject("btn_skin_9", &s.gameObject());
    extra->AddComponent<eng::RectTransform>();
    extra->AddComponent<eng::Image>();
    auto* b = extra->AddComponent<eng::Button>();
    // The button was added after the scene had loaded, so the shop has to go through its buttons
    // again to meet it.
    s.InitShop();
    EXPECT_FALSE(b->interactable);
    EXPECT_GE(std::count_if(logs.begin(), logs.end(),
                            [](const std::string& l) { return l.find("btn_skin_9") != std::string::npos; }),
              1);

    // A stored skin outside the catalogue reads as the first.
    GD::Instance().index_current_skins = 40;
    EXPECT_EQ(Skins::Instance()->index_current_skin(), 0);
    EXPECT_FALSE(Skins::Instance()->GetPrefabSkin(-1).valid());
    // num_skins() is one past the last index, the nearest value that must be refused.
    EXPECT_FALSE(Skins::Instance()->GetPrefabSkin(Skins::Instance()->num_skins()).valid());
    EXPECT_EQ(Skins::Instance()->num_skins(), 6);
    EXPECT_EQ(ColorThemesManager::Instance()->numberThemes(), 6);
}

TEST_F(ShopTest, TheBlobWearsTheChosenSkin) {
    ToShop(0);
    // With an argument this call chooses the skin; without one it reads the choice. It comes
    // before the blob is made, so the blob is dressed on its first frames.
    Skins::Instance()->index_current_skin(5);
    eng::Object* blob = world->CreateObject("blob");
    Bubl* bubl = blob->AddComponent<Bubl>();
    Run(0.05);
    ASSERT_TRUE(bubl->bubl_visible);
    auto* sprite = bubl->bubl_visible->GetComponent<eng::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->sprite().name(), "skin_ghost_body");
}

TEST_F(ShopTest, TheMenuBlobWearsTheChosenSkinToo) {
    ToShop(0);
    Skins::Instance()->index_current_skin(3);
    world->LoadScene("ui_start");
    Run(0.05);
    auto* picture = world->FindObjectOfType<SkinPicture>();
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(picture->body);
    EXPECT_EQ(picture->body->sprite, "skin_drop_body");
    // An index outside the catalogue gives an empty picture name.
    EXPECT_EQ(Skins::Instance()->PictureOf(99), "");
}

}  // namespace
