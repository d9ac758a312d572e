#pragma once
// A fresh game per test: its own data folder, fresh process-wide records and services, the publisher's
// settings, a world that loads the game's scenes, and captures of the log and the analytics log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/AnalyticsLog.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/MainThreadDispatcher.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "game/director/MainDirector.h"
#include "game/persistence/GD.h"
#include "game/persistence/GDEnc.h"
#include "game/services/AnalyticsWrp.h"
#include "game/services/SDKs.h"

class GameTestFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = std::filesystem::temp_directory_path() / ("glorbit-" + std::string(info->test_suite_name()) +
                                                         "-" + info->name() + "-" + std::to_string(getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        previousRoot = eng::DataFolder::Root();
        eng::DataFolder::SetRoot(root);
        eng::Settings::Instance().Load(std::filesystem::path(GLORBIT_SOURCE_ASSETS) /
                                       "config/publisher.json");
        // Ads answer at the next pump and a rewarded video rewards at once, whatever the clock.
        eng::Settings::Instance().Merge({{"ads", {{"latency_seconds", 0}, {"reward_seconds", 0}}}});
        eng::Platform::Set(eng::PlatformKind::Desktop);
        eng::MainThreadDispatcher::Instance().Clear();
        eng::AndroidBridge::Instance().Clear();
        ResetProcessState();
        eng::Log::SetEcho(false);
        logListener =
            eng::Log::AddListener([this](eng::Severity, const std::string& m) { logs.push_back(m); });
        analyticsListener = eng::AnalyticsLog::Instance().Subscribe([this](const eng::AnalyticsRecord& r) {
            if (r.kind == eng::AnalyticsRecord::Kind::Event)
                events.push_back(r.name);
            else
                properties.push_back(r.name + "=" + r.value);
        });
        NewWorld();
    }

    void TearDown() override {
        world.reset();
        ResetProcessState();
        eng::MainThreadDispatcher::Instance().Clear();
        analyticsListener.Reset();
        eng::Log::RemoveListener(logListener);
        eng::Platform::Set(eng::PlatformKind::Desktop);
        eng::DataFolder::SetRoot(previousRoot);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    static void ResetProcessState() {
        SDKs::ResetForTests();
        GD::ResetInstanceForTests();
        GDEnc::ResetInstanceForTests();
        AnalyticsWrp::ResetForTests();
        eng::AdNetwork::Instance().Reset();
        eng::Input::State().Clear();
    }

    // A new run of the program over the same data folder: the process-wide state starts afresh.
    void NewRun() {
        world.reset();
        ResetProcessState();
        eng::MainThreadDispatcher::Instance().Clear();
        NewWorld();
    }

    void NewWorld() {
        world = std::make_unique<eng::World>();
        eng::SceneLoader::Install(*world);
        scenes.clear();
        world->AddSceneLoadedListener([this](const std::string& n) { scenes.push_back(n); });
    }

    // Level scenes do not exist yet: any "level_*" name loads as an empty scene of that name.
    void FakeLevelScenes() {
        world->SetSceneLoader([](eng::World& w, const std::string& name) {
            if (name.rfind("level_", 0) != 0) return eng::SceneLoader::Load(w, name);
            w.ClearScene();
            w.SetSceneName(name);
            return true;
        });
    }

    // Frames of `dt` until `seconds` of game time more have passed; the dispatcher is pumped like the
    // program.
    void Run(double seconds, float dt = 1.0f / 60.0f) {
        double end = world->time().time + seconds - 1e-6;
        while (world->time().time < end && !world->quitRequested()) Frame(dt);
    }
    // The back key as the input system would report it in the next frame.
    void SetBackKey(bool down) {
        eng::Input::State().BeginFrame();
        eng::Input::State().SetKey(eng::InputKey::Back, down);
    }
    void Frame(float dt = 1.0f / 60.0f) {
        eng::MainThreadDispatcher::Instance().Pump();
        world->Frame(dt);
    }

    std::string ReadFile(const std::string& name) {
        std::ifstream in(root / name, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void WriteFile(const std::string& name, const std::string& text) {
        std::ofstream(root / name, std::ios::binary) << text;
    }
    int Logged(const std::string& part) const {
        int n = 0;
        for (const auto& l : logs) n += l.find(part) != std::string::npos;
        return n;
    }

    std::filesystem::path root, previousRoot;
    std::unique_ptr<eng::World> world;
    std::vector<std::string> logs, events, properties, scenes;
    int logListener = 0;
    eng::Subscription analyticsListener;
};
