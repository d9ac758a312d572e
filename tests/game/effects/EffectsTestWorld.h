#pragma once
// A bare world for the effect components: a scene from inline JSON, in-memory templates, 1/60 s frames and
// the log captured.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"

class EffectsTestWorld : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetEcho(false);
        logListener =
            eng::Log::AddListener([this](eng::Severity, const std::string& m) { logs.push_back(m); });
        eng::Rand().Seed(7);
        world = std::make_unique<eng::World>();
        eng::SceneLoader::Install(*world);
    }
    void TearDown() override {
        world.reset();
        eng::Templates::ClearCache();
        eng::Log::RemoveListener(logListener);
        eng::Log::SetEcho(true);
    }

    void Load(const eng::Json& objects) {
        std::string error;
        ASSERT_TRUE(
            eng::SceneLoader::LoadDocument(*world, eng::Json{{"objects", objects}}, "test.json", &error))
            << error;
    }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) world->Frame(dt);
    }
    // Frames until `seconds` of game time in all have passed since the world began.
    void RunTo(double seconds, float dt = 1.0f / 60.0f) {
        while (world->time().time < seconds - 1e-6) world->Frame(dt);
    }
    int Logged(const std::string& part) const {
        int n = 0;
        for (const auto& l : logs) n += l.find(part) != std::string::npos;
        return n;
    }

    std::unique_ptr<eng::World> world;
    std::vector<std::string> logs;
    int logListener = 0;
};
