#pragma once
// A level scene on the shared level template, with an application director over a catalogue of three
// chapters of five levels ("level_1" .. "level_15"); level scenes loaded afterwards are empty.
#include <initializer_list>
#include <string>
#include <utility>

#include "engine/data/SceneLoader.h"
#include "game/objects/EndLevelPoint.h"
#include "game/objects/Star.h"
#include "game/objects/StarCoin.h"
#include "game/session/GameDirector.h"
#include "game/session/UIGame.h"
#include "tests/game/GameTestFixture.h"

class SessionTestFixture : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        eng::Json chapters = eng::Json::array();
        for (int c = 0; c < 3; ++c) {
            eng::Json levels = eng::Json::array();
            for (int i = 1; i <= 5; ++i) levels.push_back("level_" + std::to_string(c * 5 + i));
            chapters.push_back({{"levels", levels}});
        }
        eng::Templates::Register("session_test_catalogue",
                                 {{"name", "LevelContainer"},
                                  {"components", {{{"type", "LevelContainer"}, {"chapters", chapters}}}}});
        eng::Templates::Register("session_test_main_director",
                                 {{"name", "MainDirector"},
                                  {"components",
                                   {{{"type", "MainDirector"},
                                     {"isPersistant", true},
                                     {"prefab_sounds_director", "sounds_director"},
                                     {"prefab_levels_container", "session_test_catalogue"},
                                     {"prefab_color_themes_manager", "color_themes_manager"},
                                     {"prefab_skins", "skins"}}}}});
        FakeLevelScenes();
    }
    void TearDown() override { GameTestFixture::TearDown(); }

    // Loads `levelId` as a level scene holding `objects` besides the level template, and runs one frame.
    // A braced list of objects always means an array of them: `eng::Json x = {one}` is that one object under
    // clang but an array of it under g++.
    GameDirector* StartLevel(const std::string& levelId, std::initializer_list<eng::Json> objects) {
        eng::Json list = eng::Json::array();
        for (const auto& o : objects) list.push_back(o);
        return StartLevel(levelId, std::move(list));
    }
    GameDirector* StartLevel(const std::string& levelId, eng::Json objects = eng::Json::array()) {
        GD::Instance().id_current_level = levelId;
        eng::Json all = eng::Json::array();
        all.push_back(
            {{"template", "level_base"},
             {"overrides",
              {{"Main Camera:GameDirector", {{"prefab_main_director", "session_test_main_director"}}}}}});
        for (auto& o : objects) all.push_back(o);
        std::string error;
        EXPECT_TRUE(eng::SceneLoader::LoadDocument(*world, {{"objects", all}}, levelId, &error)) << error;
        world->SetSceneName(levelId);
        Frame();
        return GameDirector::instance.get();
    }

    static eng::Json At(const std::string& templ, float x, float y, const std::string& name = "") {
        eng::Json o = {{"template", templ}, {"position", {x, y}}};
        if (!name.empty()) o["name"] = name;
        return o;
    }

    template <class T>
    T* Named(const std::string& name) {
        eng::Object* o = world->Find(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
};
