/*
 * Covers the colour themes from reading them out of JSON to tinting objects in a world. A
 * ColorTheme hands out splash colours, ColorThemesManager holds the list and decides which theme
 * is current, and ColorGameItems applies that theme to the sprites and particles below its object.
 * The manager tests load the shipped template, change the current theme through a reference where
 * they need known colours, and then run one frame, which does the tinting. Opened themes are seen
 * through the events, and a saved choice through the GDB file.
 */
#include "game/paint/ColorTheme.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Platform.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/Music.h"
#include "game/levels/Chapter.h"
#include "game/paint/ColorGameItems.h"
#include "game/paint/ColorThemesManager.h"
#include "tests/game/GameTestFixture.h"

using eng::Color;

namespace {
// Each colour carries its own index in the red channel, so Draw can read back which entry was
// picked.
ColorTheme Palette(int n, TypeNextColorForSplash mode) {
    ColorTheme t;
    t.typeNextColorSplashes = mode;
    for (int i = 0; i < n; ++i) t.splashes.push_back(Color(static_cast<float>(i), 0, 0, 1));
    return t;
}
std::vector<int> Draw(ColorTheme& t, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(static_cast<int>(t.GetRandColorSplash().r));
    return out;
}
}  // namespace

// In PingPong mode the first draw is index 1, then the index climbs to the end and from there
// alternates between the last two entries. Five colours give 1, 2, 3, 4, 3, 4, 3, and two give 1,
// 0, 1. A single colour is repeated.
TEST(ColorThemeTest, PaletteSequences) {
    struct Case {
        int n;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {3, {1, 2, 1, 2, 1, 2}}, {2, {1, 0, 1, 0, 1}}, {1, {0, 0, 0}}, {5, {1, 2, 3, 4, 3, 4, 3}}};
    for (const Case& c : cases) {
        ColorTheme t = Palette(c.n, TypeNextColorForSplash::PingPong);
        EXPECT_EQ(Draw(t, static_cast<int>(c.expected.size())), c.expected) << c.n;
    }
    ColorTheme empty = Palette(0, TypeNextColorForSplash::PingPong);
    // An empty palette must not be indexed; it yields a mid grey instead.
    EXPECT_EQ(empty.GetRandColorSplash(), Color(0.5f, 0.5f, 0.5f, 1));
    ColorTheme r = Palette(3, TypeNextColorForSplash::RAND);
    auto drawn = Draw(r, 200);
    // With 200 draws from three colours, the chance of missing one is vanishingly small, so the
    // test does not depend on the random seed.
    EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()), (std::set<int>{0, 1, 2}));
    // Random draws leave the position used by PingPong where it was.
    EXPECT_EQ(r.lastIndexColorSplash(), 0);
    ColorTheme one = Palette(1, TypeNextColorForSplash::RAND);
    EXPECT_EQ(Draw(one, 3), (std::vector<int>{0, 0, 0}));
}

// Openings are logged through the real analytics path: on Android with play services the analytics log
// hears them (the fixture listens there).
class ColorThemesManagerTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        eng::Platform::Set(eng::PlatformKind::Android);
        // Instantiate is given no world, so the fixture's world has to be the current one before
        // Load is called.
        eng::World::SetCurrent(world.get());
    }
    void TearDown() override {
        // Cleared before the base fixture is torn down, so the global pointer does not outlive the
        // use of its world.
        eng::World::SetCurrent(nullptr);
        GameTestFixture::TearDown();
    }
    // Returns null if the template does not load or has no manager, which the tests assert on
    // first.
    ColorThemesManager* Load() {
        eng::Object* o = eng::Instantiate({"color_themes_manager"});
        return o ? o->GetComponent<ColorThemesManager>() : nullptr;
    }
};

TEST_F(ColorThemesManagerTest, ShippedThemesLoadAndThemeZeroOpensOnStart) {
    ColorThemesManager* m = Load();
    ASSERT_NE(m, nullptr);
    ASSERT_GE(m->numberThemes(), 2);
    // A theme needs two splash colours for the sequence to alternate at all; with one, every
    // splash would look the same.
    for (auto& t : m->colorConts) EXPECT_GE(t.splashes.size(), 2u);
    EXPECT_EQ(ColorThemesManager::Instance(), m);
    // Loading alone opens nothing. Theme 0 is opened by start-up, which runs in the first frame.
    EXPECT_FALSE(m->IsOpened(0));
    world->Frame(1 / 60.f);
    EXPECT_TRUE(m->IsOpened(0));
    EXPECT_FALSE(m->IsOpened(1));
    EXPECT_EQ(events, std::vector<std::string>{"open_theme_0"});
    m->Open(2);
    EXPECT_TRUE(m->IsOpened(2));
    EXPECT_EQ(events.back(), "open_theme_2");
    EXPECT_FALSE(std::filesystem::exists(root / "GDB"));  // opening does not save
}

TEST_F(ColorThemesManagerTest, ChoiceAndLevelTheme) {
    ColorThemesManager* m = Load();
    ASSERT_NE(m, nullptr);
    ASSERT_GE(m->numberThemes(), 4);
    // A level may bring its own theme, which counts while the player has not chosen one.
    m->SetLevelTheme(3);
    EXPECT_EQ(&m->Current(), &m->colorConts[3]);
    // One past the last valid index: the call is ignored, so the choice stays 0 and nothing is
    // written.
    m->indexCurrentTheme(m->numberThemes());
    EXPECT_EQ(m->indexCurrentTheme(), 0);
    EXPECT_FALSE(std::filesystem::exists(root / "GDB"));
    m->indexCurrentTheme(2);
    EXPECT_EQ(GD::Instance().index_current_color_theme, 2);
    EXPECT_TRUE(std::filesystem::exists(root / "GDB"));
    // The player's choice now wins over theme 3, which was set for the level above.
    EXPECT_EQ(&m->Current(), &m->colorConts[2]);
}

TEST_F(ColorThemesManagerTest, TintKeepsDesignedAlphaAndPortalsTheirChildren) {
    ColorThemesManager* m = Load();
    ASSERT_NE(m, nullptr);
    // A reference into the manager's list, so the colours set here are those the items read in the
    // frame below.
    ColorTheme& t = m->Current();
    t.gameItems = Color(0.1f, 0.2f, 0.3f, 1);
    t.portal_front = Color(0.9f, 0.8f, 0.7f, 0.6f);
    t.portal_back = Color(0.4f, 0.5f, 0.6f, 1);
    auto sprite = [&](const char* name, eng::Object* parent, float alpha) {
        eng::Object* o = world->CreateObject(name, parent);
        o->AddComponent<eng::SpriteRenderer>()->color = Color(1, 1, 1, alpha);
        return o->GetComponent<eng::SpriteRenderer>();
    };
    eng::Object* item = world->CreateObject("item");
    auto* own = sprite("own", item, 0.5f);
    // `own` was created under `item`, so its transform has a parent and `deep` goes below `own`.
    // This makes it a grandchild of `item` and shows that tinting reaches past direct children.
    auto* deep = sprite("deep", own->gameObject().transform().parent() ? &own->gameObject() : item, 0.25f);
    item->AddComponent<ColorGameItems>();

    eng::Object* portal = world->CreateObject("portal");
    auto* front = sprite("circle_front", portal, 0.3f);
    auto* back = sprite("circle_back", portal, 0.3f);
    auto* other = sprite("other", portal, 0.3f);
    portal->AddComponent<ColorGameItems>()->gameItem = ColorItem::PORTAL;
    // Items tint themselves during the frame, so the components and `gameItem` have to be set
    // before it.
    world->Frame(1 / 60.f);

    // Red, green and blue come from the theme while the alpha of 0.5 is the sprite's own; the
    // theme's alpha of 1 is not used.
    EXPECT_EQ(own->color, Color(0.1f, 0.2f, 0.3f, 0.5f));
    EXPECT_EQ(deep->color, Color(0.1f, 0.2f, 0.3f, 0.25f));
    EXPECT_EQ(item->GetComponent<ColorGameItems>()->fillColor(), t.gameItems);
    // Portal circles are found by child name and take the theme colour whole: the alpha becomes
    // 0.6, not the designed 0.3. A child with another name is left untouched.
    EXPECT_EQ(front->color, t.portal_front);
    EXPECT_EQ(back->color, t.portal_back);
    EXPECT_EQ(other->color, Color(1, 1, 1, 0.3f));
}

TEST_F(ColorThemesManagerTest, ParticlesOfATintedItemTakeTheTheme) {
    ColorThemesManager* m = Load();
    ASSERT_NE(m, nullptr);
    ColorTheme& t = m->Current();
    t.gameItems = Color(0.1f, 0.2f, 0.3f, 1);
    t.portal_front = Color(0.9f, 0.8f, 0.7f, 0.6f);
    t.ps_bg =
        eng::Gradient({{Color(0.2f, 0.4f, 0.6f, 1), 0}, {Color(0.3f, 0.5f, 0.7f, 1), 1}}, {{0, 0}, {1, 1}});
    // Random between two colours of their own alphas, as the editor leaves them.
    auto particles = [&](const char* name, eng::Object* parent) {
        eng::Object* o = world->CreateObject(name, parent);
        auto* ps = o->AddComponent<eng::ParticleSystem>();
        ps->startColor = eng::MinMaxColor(Color(1, 1, 1, 0.3f), Color(1, 0, 1, 0.7f));
        return ps;
    };
    eng::Object* item = world->CreateObject("item");
    auto* own = particles("own", item);
    auto* deep = particles("deep", &own->gameObject());
    item->AddComponent<ColorGameItems>();

    eng::Object* bg = world->CreateObject("background");
    auto* motes = particles("motes", bg);
    auto* moteSprite = world->CreateObject("sprite", bg)->AddComponent<eng::SpriteRenderer>();
    moteSprite->color = Color(1, 1, 1, 0.4f);
    bg->AddComponent<ColorGameItems>()->gameItem = ColorItem::PS_BG;

    eng::Object* portal = world->CreateObject("portal");
    // "ps" has a particle system of its own and another one below it, so both levels of the effect
    // are covered; "other" lies beside it, outside the effect.
    eng::Object* psChild = world->CreateObject("ps", portal);
    auto* portalPs = psChild->AddComponent<eng::ParticleSystem>();
    auto* portalInner = particles("inner", psChild);
    auto* portalOther = particles("other", portal);
    portal->AddComponent<ColorGameItems>()->gameItem = ColorItem::PORTAL;
    world->Frame(1 / 60.f);

    for (auto* ps : {own, deep}) {
        // Both ends of the random range are tinted separately, each keeping its alpha. The range
        // in opacity, 0.3 to 0.7, survives although the two colours become equal.
        EXPECT_EQ(ps->startColor.min, Color(0.1f, 0.2f, 0.3f, 0.3f)) << ps->gameObject().name();
        EXPECT_EQ(ps->startColor.max, Color(0.1f, 0.2f, 0.3f, 0.7f)) << ps->gameObject().name();
        EXPECT_FALSE(ps->colorOverLifetimeEnabled);
    }
    // Background particles take the theme's gradient over their life and keep their start colour.
    EXPECT_TRUE(motes->colorOverLifetimeEnabled);
    EXPECT_EQ(motes->colorOverLifetime, t.ps_bg);
    EXPECT_EQ(motes->startColor.max, Color(1, 0, 1, 0.7f));
    // Sprites under a PS_BG item are still tinted with the game item colour; only the particles
    // are treated differently.
    EXPECT_EQ(moteSprite->color, Color(0.1f, 0.2f, 0.3f, 0.4f));
    // A portal's effect under "ps" takes its front colour, alpha included; other children keep theirs.
    EXPECT_EQ(portalPs->startColor, eng::MinMaxColor(t.portal_front));
    EXPECT_EQ(portalInner->startColor, eng::MinMaxColor(t.portal_front));
    EXPECT_EQ(portalOther->startColor.min, Color(1, 1, 1, 0.3f));
}

TEST(ColorThemeDataTest, BadThemesFailTheLoad) {
    // One example for each way to fail: a colour string that is too short, an unknown mode name,
    // an unknown member, a list given as text, and a theme that is not an object.
    const char* bad[] = {R"({"bg": "#12"})", R"({"typeNextColorSplashes": "Sometimes"})",
                         R"({"bgg": [1,1,1,1]})", R"({"splashes": "red"})", R"([1, 2])"};
    for (const char* text : bad) {
        ColorTheme t;
        eng::LoadContext ctx;
        ColorGameItems dummy;
        // The reader reports errors as text, and an empty string means success.
        EXPECT_NE(eng::FieldTraits<ColorTheme>::Read(eng::Json::parse(text), t, ctx, dummy), "") << text;
    }
}

// The unknown-key messages of the catalogue, playlist and theme readers name the key and what is allowed.
TEST(ColorThemeDataTest, UnknownKeysAreNamedWithTheAllowedOnes) {
    eng::LoadContext ctx;
    ColorGameItems dummy;
    ColorTheme theme;
    Chapter chapter;
    Music music;
    // The whole message is compared, so adding or reordering an allowed key means changing the
    // text here too. The last entry is a valid track and expects no message.
    const std::pair<std::string, std::string> cases[] = {
        {eng::FieldTraits<ColorTheme>::Read(eng::Json::parse(R"({"bgg": [1, 1, 1, 1]})"), theme, ctx, dummy),
         "unknown member \"bgg\" (allowed: typeNextColorSplashes, splashes, ps_bg, bg, bubl, gameItems, "
         "portal_back, portal_front, frame)"},
        {eng::FieldTraits<Chapter>::Read(eng::Json::parse(R"({"level": []})"), chapter, ctx, dummy),
         "unknown chapter key \"level\" (allowed: levels)"},
        {eng::FieldTraits<Music>::Read(eng::Json::parse(R"({"clip": "a.ogg", "vol": 1})"), music, ctx, dummy),
         "unknown track key \"vol\" (allowed: clip, volume)"},
        {eng::FieldTraits<Music>::Read(eng::Json::parse(R"({"clip": "a.ogg", "volume": 0.5})"), music, ctx,
                                       dummy),
         ""},
    };
    for (const auto& [got, want] : cases) EXPECT_EQ(got, want);
    // The entries are read in order while the array is built, so the value seen here is the one
    // from the last, valid track.
    EXPECT_EQ(music.volume, 0.5f);
}
