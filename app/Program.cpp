#include "app/Program.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "app/Boot.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TiledLevelSource.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/MainThreadDispatcher.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Trace.h"

namespace {

// Runs the main-thread dispatcher at the start of each frame, with the input.
class DispatcherPump : public eng::WorldSystem {
public:
    int order() const override { return -100; }
    void OnInput(eng::World&) override { eng::MainThreadDispatcher::Instance().Pump(); }
};

void SetUpFolders(const Options& o) {
    namespace fs = std::filesystem;
    if (!o.dataDir.empty()) eng::DataFolder::SetRoot(o.dataDir);
    std::error_code ec;
    fs::create_directories(eng::DataFolder::Root(), ec);
    if (!o.assets.empty()) {
        auto roots = eng::Assets::Roots();
        roots.insert(roots.begin(), fs::path(o.assets));
        eng::Assets::SetRoots(roots);
    }
}

void LoadSettings(const Options& o) {
    auto& s = eng::Settings::Instance();
    if (auto p = eng::Assets::Find("config/publisher.json")) s.Load(*p);
    if (!o.settings.empty()) s.MergeFile(o.settings);
    if (!o.remoteConfig.empty()) s.Merge({{"remote_config", {{"address", o.remoteConfig}}}});
}

}  // namespace

int RunProgram(const Options& o) {
    SetUpFolders(o);
    if (!o.platform.empty()) eng::Platform::SetFromName(o.platform);
    uint64_t seed = o.seed ? *o.seed
                           : (o.headless ? 1u
                                         : static_cast<uint64_t>(
                                               std::chrono::steady_clock::now().time_since_epoch().count()));
    eng::Rand().Seed(seed);

    eng::World world;
    if (!o.trace.empty()) {
        if (!eng::Trace::Open(o.trace)) return 1;
        // Rounded to the microsecond: float frame times summed in double leave noise in the last digits.
        eng::Trace::SetClock([&world] { return std::round(world.time().time * 1e6) / 1e6; });
        eng::Trace::CaptureLog(true);
    }
    LoadSettings(o);
    // Headless runs are deterministic: delayed main-thread actions count frame time, not the wall clock.
    if (o.headless) eng::MainThreadDispatcher::Instance().SetClock([&world] { return world.time().unscaledTime; });

    eng::SceneLoader::Install(world);
    // Level ids are scene names too (assets/levels/<id>.tmj); the source is added once per process.
    static const bool levelsInstalled = (eng::TiledLevelSource::Install(), true);
    (void)levelsInstalled;
    world.AddSceneLoadedListener([](const std::string& name) { eng::Trace::Write("scene", {{"name", name}}); });
    world.EnsureSystem<DispatcherPump>();
    world.EnsureSystem<eng::AudioSystem>(eng::AudioDevice::Options{.headless = o.headless});
    auto* input = world.EnsureSystem<eng::InputSystem>();
    input->SetScreenSize(o.windowW, o.windowH);
    input->onQuit = [&world] { world.Quit(); };
    if (!o.input.empty() && !input->PlayScript(o.input)) return 1;
    if (!o.record.empty()) input->StartRecording(o.record);
    BootGame(world);
    world.LoadScene(o.scene.empty() ? FirstScene() : o.scene);

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    const float fixedFrame = 1.0f / 60.0f;
    for (;;) {
        float dt = fixedFrame;
        if (!o.headless) {
            // Pace to the target frame rate, then measure the frame as it really was.
            int fps = world.targetFrameRate() > 0 ? world.targetFrameRate() : 60;
            auto target = last + std::chrono::duration<double>(1.0 / fps);
            std::this_thread::sleep_until(target);
            auto now = Clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            dt = std::min(dt, 0.25f);
            last = now;
        }
        world.Frame(dt);
        if (world.quitRequested()) break;
        if (o.frames && static_cast<long>(world.time().frameCount) >= *o.frames) break;
        if (o.seconds && world.time().unscaledTime + 1e-9 >= *o.seconds) break;
    }
    input->SaveRecording();
    eng::Trace::Write("quit");
    eng::Trace::Close();
    return 0;
}
