/*
 * Loads the catalogued levels through the scene loader and checks which colour theme ends up on
 * screen. The expected theme is read straight from the map's JSON, apart from the loader, so a
 * loader that drops the property is caught. Each level runs twice, with the player's choice at 0
 * and at 2, and the camera background and the mote gradient are compared with the winning theme.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/data/TiledLevelSource.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "game/paint/ColorThemesManager.h"
#include "game/session/GameDirector.h"
#include "tests/game/GameTestFixture.h"

namespace {

std::filesystem::path Assets() {
    return GLORBIT_SOURCE_ASSETS;
}

eng::Json ReadJson(const std::filesystem::path& p) {
    std::ifstream in(p);
    return eng::Json::parse(in);
}

// The shipped levels in play order.
std::vector<std::string> CatalogueIds() {
    std::vector<std::string> ids;
    eng::Json t = ReadJson(Assets() / "templates/levels_container.json");
    for (const auto& c : t["components"])
        if (c.value("type", "") == "LevelContainer")
            for (const auto& ch : c["chapters"])
                for (const auto& id : ch["levels"]) ids.push_back(id.get<std::string>());
    return ids;
}

// The theme the level's map names, as its designer wrote it; -1 when it names none.
int MapTheme(const std::string& id) {
    eng::Json map = ReadJson(Assets() / ("levels/" + id + ".tmj"));
    // A map without a property list falls back to an empty array, so it ends in -1 like a map that
    // lacks this one property.
    for (const auto& p : map.value("properties", eng::Json::array()))
        if (p.value("name", "") == "indexColorTheme") return p["value"].get<int>();
    return -1;
}

// The shipped levels through the real loader, with the real application director made by each level.
class LevelThemeTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        // Sources are registered on the loader class, not on the world, so they are emptied first
        // and again in TearDown; otherwise one test's sources would reach the next.
        eng::SceneLoader::ClearSources();
        eng::TiledLevelSource::Install();
    }
    void TearDown() override {
        GameTestFixture::TearDown();
        eng::SceneLoader::ClearSources();
    }
};

TEST_F(LevelThemeTest, EachLevelIsDrawnInItsOwnThemeUnlessThePlayerChoseOne) {
    const std::vector<std::string> ids = CatalogueIds();
    ASSERT_FALSE(ids.empty());
    std::set<int> used;
    for (const std::string& id : ids) {
        const int own = MapTheme(id);
        EXPECT_GE(own, 0) << id << " names no colour theme";
        used.insert(own);
        for (int choice : {0, 2}) {
            SCOPED_TRACE(id + " with the player's choice " + std::to_string(choice));
            NewRun();
            // The choice has to be in place before the level loads and its frames run.
            GD::Instance().index_current_color_theme = choice;
            world->LoadScene(id);
            Frame();
            Frame();
            GameDirector* gd = GameDirector::instance.get();
            ColorThemesManager* themes = ColorThemesManager::Instance();
            ASSERT_NE(gd, nullptr);
            ASSERT_NE(themes, nullptr);
            // Choice 0 means no choice: a map naming theme 3 expects 3 with choice 0, and 2 with
            // choice 2.
            const int expected = choice != 0 ? choice : own;
            ASSERT_GE(expected, 0);
            // Both bounds are asserted because the value indexes colorConts below.
            ASSERT_LT(expected, themes->numberThemes());
            // The director keeps the map's own theme even when the player's choice decides the
            // colours.
            EXPECT_EQ(gd->indexColorTheme, own);
            auto* camera = gd->gameObject().GetComponent<eng::Camera>();
            ASSERT_NE(camera, nullptr);
            const ColorTheme& theme = themes->colorConts[static_cast<size_t>(expected)];
            EXPECT_EQ(camera->backgroundColor, theme.bg);
            // The motes behind the level drift in the theme's gradient.
            eng::Object* motes = world->Find("ps_background");
            ASSERT_NE(motes, nullptr);
            auto* ps = motes->GetComponent<eng::ParticleSystem>();
            ASSERT_NE(ps, nullptr);
            EXPECT_TRUE(ps->colorOverLifetimeEnabled);
            EXPECT_EQ(ps->colorOverLifetime, theme.ps_bg);
        }
    }
    // The levels do not all share one look.
    EXPECT_GT(used.size(), 1u);
}

}  // namespace
