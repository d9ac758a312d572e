/*
 * Builds a fresh world for a paint test and redirects the process-wide state the paint code reads:
 * data folder, save data, current world, random seed, sprites and templates. SetUp must finish
 * before the helpers are used, since MakeDirector refers to the templates by name. Tests then
 * paint through the director, run frames, and judge the result by counting objects by name and by
 * asking which effect players are sounding. TearDown points the shared state away from the test's
 * world and folder before the world member is destroyed.
 */
#pragma once
// A world with the paint templates in memory: three splash sizes, droplet decoration, glow, blot, spray and
// splat; a block that can move; a real sounds director whose effect players show what was played.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/SoundsDirector.h"
#include "game/paint/SplashDirector.h"
#include "game/paint/SplashSpray.h"
#include "game/paint/SplashSurface.h"
#include "game/persistence/GD.h"

// Stands in for a real block: tests set the type directly, and the surface object is the
// component's own object, which is what a splash on a DYNAMIC block is parented to.
class TestBlock : public eng::Component, public SplashSurface {
public:
    TypeBlockSplashed type = TypeBlockSplashed::STATIC;
    TypeBlockSplashed SurfaceType() const override { return type; }
    eng::Object& SurfaceObject() override { return gameObject(); }
};

class TestSpray : public eng::Component, public SplashSpray {
public:
    eng::Color color{0, 0, 1, 1};
    void SetColor(const eng::Color& c) override { color = c; }
};

class PaintFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The sounds director reads the sound switch from the save data: a data folder of the test's own.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite, test name and process id together keep tests that run side by side out of each
        // other's folders.
        root = std::filesystem::temp_directory_path() / ("glorbit-" + std::string(info->test_suite_name()) +
                                                         "-" + info->name() + "-" + std::to_string(getpid()));
        std::filesystem::remove_all(root);
        eng::DataFolder::SetRoot(root);
        // The reset follows SetRoot so that save data held from an earlier test is not carried
        // into the new folder.
        GD::ResetInstanceForTests();
        eng::World::SetCurrent(&world);
        // A fixed seed makes the random sprite picks and rotations repeat from run to run.
        eng::Rand().Seed(7);
        eng::Log::SetEcho(false);
        auto& lib = eng::SpriteLibrary::Get();
        // At 100 pixels per unit this sprite is 1 unit wide and the disc below is 2, the width the
        // pancake scales are worked out from.
        lib.Add(std::make_shared<eng::Sprite>("t_splash", "none.png", eng::Rect{0, 0, 100, 100},
                                              eng::Vec2(100, 100), 100));
        lib.Add(std::make_shared<eng::Sprite>("t_disc", "none.png", eng::Rect{0, 0, 200, 200},
                                              eng::Vec2(200, 200), 100));
        // Builds a one-object template with a renderer; the components in extra are appended after
        // it, so Spash finds the renderer already listed.
        auto sprite = [](const char* name, eng::Json extra = eng::Json::array()) {
            eng::Json comps = {
                {{"type", "SpriteRenderer"}, {"sprite", "t_splash"}, {"color", {1, 1, 1, 0.8}}}};
            for (auto& c : extra) comps.push_back(c);
            return eng::Json{{"name", name}, {"components", comps}};
        };
        eng::Json spash = eng::Json::array({{{"type", "Spash"}}});
        eng::Templates::Register("t_splash_1", sprite("splash_1", spash));
        eng::Templates::Register("t_splash_2", sprite("splash_2", spash));
        eng::Templates::Register("t_splash_3", sprite("splash_3", spash));
        eng::Templates::Register("t_drops", sprite("drops", spash));
        eng::Templates::Register("t_glow", sprite("glow"));
        eng::Templates::Register("t_blot", sprite("blot"));
        // The child names matter: the pancake's disc and its mask are looked up as "sprite" and
        // "mask".
        eng::Templates::Register("t_pc", {{"name", "pc"},
                                          {"components", {{{"type", "Pancake"}}}},
                                          {"children", {sprite("sprite"), {{"name", "mask"}}}}});
        // A bare object is enough here: a thrown spray shows up as an object named "gen" that can
        // be counted, with no droplets adding splashes of their own.
        eng::Templates::Register("t_gen", {{"name", "gen"}});
        MakeSounds();
    }
    void TearDown() override {
        eng::World::SetCurrent(nullptr);
        GD::ResetInstanceForTests();
        eng::DataFolder::SetRoot(eng::DataFolder::DefaultRoot());
        // With an error code, a folder that cannot be deleted does not throw out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // A real sounds director over short tones; what it plays is read back from its effect players.
    void MakeSounds() {
        auto& audio = eng::AudioSystem::Of(world);
        // 8000 samples at a rate of 8000 last one second, long enough to be still playing when a
        // test asks right after a hit.
        for (const char* name : {"fx_splash", "fx_splash_generator"})
            audio.Clips().Add(eng::AudioClip::FromSamples(name, std::vector<int16_t>(8000, 1000), 1, 8000));
        sounds_ = world.CreateObject("sounds")->AddComponent<SoundsDirector>();
        sounds_->c_splash = "fx_splash";
        sounds_->c_splash_generator = "fx_splash_generator";
        world.Frame(0);  // starts it: its effect players exist from here on
    }
    // The effects playing now, in the order they started ("fx_" left off).
    std::vector<std::string> Sounds() const {
        std::vector<std::string> out;
        // Cutting three characters turns "fx_splash" into "splash"; a clip name shorter than that
        // would make substr throw.
        for (const auto& p : sounds_->as_sounds)
            if (p && p->isPlaying()) out.push_back(p->clip.substr(3));
        return out;
    }
    int Played(const std::string& name) const {
        auto s = Sounds();
        return static_cast<int>(std::count(s.begin(), s.end(), name));
    }
    // Called between steps so that a tone still sounding from an earlier hit is not counted for
    // the next one.
    void ClearSounds() {
        for (const auto& p : sounds_->as_sounds)
            if (p) p->Stop();
    }

    // Returns a director that has not had a frame yet: a test either runs one to start it or
    // paints first on purpose.
    SplashDirector* MakeDirector() {
        eng::Object* o = world.CreateObject("splash_director");
        auto* d = o->AddComponent<SplashDirector>();
        d->prefab_splashe_1 = {"t_splash_1"};
        d->prefab_splashe_2 = {"t_splash_2"};
        d->prefab_splashe_3 = {"t_splash_3"};
        d->prefab_splashe_particles = {"t_drops"};
        d->prefab_ps_blot = {"t_blot"};
        d->prefab_splashGenerator = {"t_gen"};
        d->prefab_lightBack = {"t_glow"};
        d->prefab_pc = {"t_pc"};
        return d;
    }
    TestBlock* MakeBlock(TypeBlockSplashed type, eng::Vec2 at = {0, 0}) {
        eng::Object* o = world.CreateObject("block");
        o->transform().SetPosition(eng::Vec3(at.x, at.y, 0));
        auto* b = o->AddComponent<TestBlock>();
        b->type = type;
        return b;
    }
    int Count(const std::string& name) const {
        int n = 0;
        // Destroyed objects are skipped because they can still be in the world's list.
        for (auto& o : world.objects())
            if (!o->IsDestroyed() && o->name() == name) ++n;
        return n;
    }

    eng::World world;
    // Owned by the world's "sounds" object, so it is valid only as long as that object lives.
    SoundsDirector* sounds_ = nullptr;
    std::filesystem::path root;
};
