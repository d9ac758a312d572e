#include "app/Program.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

#include "app/Boot.h"
#include "app/BootCard.h"
#include "app/FrameStats.h"
#include "app/FullScreenAdPause.h"
#include "app/WarmUpPacer.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TiledLevelSource.h"
#include "engine/debug/DebugGui.h"
#include "engine/debug/DisplayLog.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/GameServicesStore.h"
#include "engine/platform/MainThreadDispatcher.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Trace.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/AdOverlay.h"
#include "engine/ui/GameServicesOverlay.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiPressResolver.h"
#include "engine/ui/UiSystem.h"
#include "game/director/MainDirector.h"
#include "game/persistence/GD.h"

namespace {

// Taken while the program's statics are set up, just after the loader: the start the first frame is timed
// from.
const auto kProcessStart = std::chrono::steady_clock::now();
// The card a window shows while the first scene's drawing is readied: the splash's dark.
constexpr eng::Color kBootColor{0.07f, 0.06f, 0.16f};

double MsSinceStart() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProcessStart)
        .count();
}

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
    uint64_t seed =
        o.seed ? *o.seed
               : (o.headless
                      ? 1u
                      : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    eng::Rand().Seed(seed);
    // The sprite manifest and its atlas tables are read while this thread starts the rest; every scene
    // needs them. Joined before the game first makes objects.
    std::jthread spritesAhead([] { eng::SpriteLibrary::Get().Atlases(); });
    // In a window the templates are parsed on a worker too, so that the first of a kind made mid-play (the
    // first splash) builds without parsing. Headless runs parse only the ones they make.
    std::map<std::string, eng::Json> templatesRead;
    std::jthread templatesAhead;
    if (!o.headless)
        templatesAhead = std::jthread([&templatesRead] { templatesRead = eng::Templates::ParseAll(); });

    // A window when playing; offscreen drawing when headless only if a screenshot is asked for.
    // Opening the sound device (OpenAL, its mixer and the sound server) takes a few milliseconds of this
    // thread before the first frame: it is done while the graphics driver loads.
    std::unique_ptr<eng::AudioDevice> openAl;
    std::jthread soundAhead;  // joined on every way out
    if (!o.headless) soundAhead = std::jthread([&openAl] { openAl = eng::AudioDevice::OpenOpenAl(); });
    std::unique_ptr<eng::GraphicsDevice> device;
    if (!o.headless || !o.screenshot.empty()) {
        // Loading the graphics driver keeps this thread waiting for a long while: read the atlas pages
        // meanwhile, for the first frame to upload.
        std::thread pagesAhead([] { eng::SpriteAtlas::PrefetchBuiltPages(); });
        eng::GraphicsDeviceOptions go;
        go.width = o.windowW;
        go.height = o.windowH;
        go.headless = o.headless;
        device = eng::GraphicsDevice::Create(go);
        pagesAhead.join();
        if (!device) eng::Log::Error("no graphics: the game runs without drawing");
    }
    // The world goes before the device.
    eng::World world;
    if (!o.trace.empty()) {
        if (!eng::Trace::Open(o.trace)) return 1;
        // Rounded to the microsecond: float frame times summed in double leave noise in the last digits.
        eng::Trace::SetClock([&world] { return std::round(world.time().time * 1e6) / 1e6; });
        eng::Trace::CaptureLog(true);
    }
    LoadSettings(o);
    // Headless runs are deterministic: delayed main-thread actions count frame time, not the wall clock.
    if (o.headless)
        eng::MainThreadDispatcher::Instance().SetClock([&world] { return world.time().unscaledTime; });
    // The ad network draws from its own generator, so ads never change the game's random draws.
    eng::AdNetwork& adNetwork = eng::AdNetwork::Instance();
    adNetwork.Reset();
    adNetwork.Seed(seed);
    adNetwork.SetAutoClose(o.headless);

    eng::SceneLoader::Install(world);
    // Level ids are scene names too (assets/levels/<id>.tmj); the source is added once per process.
    static const bool levelsInstalled = (eng::TiledLevelSource::Install(), true);
    (void)levelsInstalled;
    // Frame times per scene: the frame that loads a scene counts towards it (its hitch is the scene's).
    FrameStats frameStats;
    const bool tracing = eng::Trace::IsOpen();
    auto writeFrameStats = [&] {
        if (tracing && !frameStats.Empty())
            eng::Trace::Write("frame", frameStats.Fields(world.time().stepCount));
    };
    int scenesLoaded = 0;
    world.AddSceneLoadedListener([&](const std::string& name) {
        writeFrameStats();
        frameStats.Begin(name, world.time().stepCount);
        ++scenesLoaded;
        eng::Trace::Write("scene", {{"name", name}});
    });
    // Loads the scene asked for outside a frame, timed for the scene's frame line (a load that fails leaves
    // the scene before it as it was).
    auto loadOutsideFrames = [&] {
        const int before = scenesLoaded;
        const auto start = std::chrono::steady_clock::now();
        world.ApplyPendingScene();
        if (scenesLoaded != before)
            frameStats.SetLoadMs(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    };
    world.EnsureSystem<DispatcherPump>();
    if (soundAhead.joinable()) soundAhead.join();
    world.EnsureSystem<eng::AudioSystem>(o.headless ? eng::AudioDevice::OpenSilent()
                                                    : eng::AudioDevice::Choose(std::move(openAl)));
    auto* input = world.EnsureSystem<eng::InputSystem>();
    input->onQuit = [&world] { world.Quit(); };
    auto* render = eng::RenderSystem::Install(world, device.get());
    auto applyScreenSize = [&](int windowW, int windowH) {
        eng::PixelSize px = device ? device->DrawableSize() : eng::PixelSize{o.windowW, o.windowH};
        input->SetScreenSize(px.width, px.height, windowW, windowH);
        eng::Screen::SetSize(px.width, px.height);
        render->SetScreenSize(px);
    };
    applyScreenSize(o.windowW, o.windowH);
    input->EnableSdl(device && !device->IsOffscreen());
    input->onResize = [&](int w, int h) { applyScreenSize(w, h); };
    auto* ui = world.EnsureSystem<eng::UiSystem>(world);
    input->onPolled = [ui](const eng::InputState& s) { ui->Feed(s); };
    input->SetPressResolver(std::make_unique<eng::UiPressResolver>(*ui));
    render->AddOverlayPass(100, [ui](eng::GraphicsDevice& d, eng::PixelSize s) { ui->Draw(d, s); });
    world.EnsureSystem<eng::AdOverlay>(world, adNetwork);
    world.EnsureSystem<FullScreenAdPause>(adNetwork);
    world.EnsureSystem<eng::GameServicesOverlay>(world, eng::GameServicesStore::Instance());
    eng::DebugGui debugGui(device.get(), world);
    debugGui.Attach(*input);
    int guiPass = render->AddOverlayPass(
        1000, [&debugGui](eng::GraphicsDevice& d, eng::PixelSize s) { debugGui.Draw(d, s); });
    if (!o.input.empty() && !input->PlayScript(o.input)) return 1;
    if (!o.record.empty()) {
        // Refused before the run rather than after it: a replay nobody can save is a session lost.
        std::error_code ec;
        auto dir = std::filesystem::absolute(o.record, ec).parent_path();
        if (ec || !std::filesystem::is_directory(dir, ec) || std::filesystem::is_directory(o.record, ec)) {
            eng::Log::Error("--record " + o.record + ": not a file in an existing folder");
            return 1;
        }
        input->StartRecording(o.record);
    }
    spritesAhead.join();
    if (templatesAhead.joinable()) {
        templatesAhead.join();
        eng::Templates::Adopt(std::move(templatesRead));
    }
    BootGame(world);
    if (o.console) {
        // Opened, over every scene of the run, from the first log line on.
        if (eng::Object* c = eng::Instantiate(eng::TemplateRef{"debug_console"})) {
            world.DontDestroyOnLoad(c);
            if (auto* log = c->GetComponent<eng::DisplayLog>()) log->show = true;
        }
    }
    const std::string firstScene = o.scene.empty() ? FirstScene() : o.scene;
    bool firstSceneLoaded = false;
    bool firstFrame = true;
    world.AddSceneLoadedListener([&](const std::string& name) {
        if (name == firstScene) firstSceneLoaded = true;
    });
    // A menu screen started on its own gets what the intro would have made before it (a level makes its
    // own), so it shows the player's levels, skins and themes rather than empty lists. Made before the
    // screen loads, these start before it, as after an intro.
    if (!o.scene.empty())
        if (auto window = MainDirector::MenuWindowOfScene(firstScene))
            MainDirector::MakeForSceneStartedAlone(eng::TemplateRef{"main_director"}, *window);
    world.LoadScene(firstScene);

    using Clock = std::chrono::steady_clock;
    // The driver's code for each drawing state, built ahead of its first use (paced runs only: headless ones
    // have no time between frames).
    WarmUpPacer warmUp([render] { return render->WarmUpNext(); },
                       [] { return Clock::now().time_since_epoch(); });
    auto writeSinceStart = [](const char* kind) {
        eng::Trace::Write(kind, {{"ms", std::round(MsSinceStart() * 10) / 10}});
    };
    // A paced frame's length at the target frame rate.
    auto frameLength = [&world] {
        const int fps = world.targetFrameRate() > 0 ? world.targetFrameRate() : 60;
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    };
    if (device && !o.headless) {
        // The window shows something at once; the scene's first frame then only loads and draws it.
        device->BeginFrame(kBootColor);
        device->EndFrame();
        writeSinceStart("first_frame");
        BootCard card;
        card.Add([render] { return render->PrepareNext(); });
        card.Add([input] {
            input->FetchEvents();
            return false;
        });
        card.Add([&warmUp] {
            warmUp.BehindCard();
            return false;
        });
        // Last, the scene itself, started, and its first frame drawn once where nobody sees it (the first
        // frame clears it): texts set as it starts are laid out and rendered, images uploaded and the
        // driver's code built, so that its first frame shown is an ordinary one.
        card.Add([&loadOutsideFrames] {
            loadOutsideFrames();
            return false;
        });
        card.Add([&world] {
            world.StartWaiting();
            return false;
        });
        card.Add([render, &world] {
            render->Rehearse(world);
            return false;
        });
        card.Run();
        eng::Trace::Write("boot", card.Fields());
    }
    auto last = Clock::now();
    const float fixedFrame = 1.0f / 60.0f;
    // The screenshot frame: --screenshot-at, else the last frame of the run (or 2 s into an open-ended one).
    double shotAt = o.screenshotAt ? *o.screenshotAt
                    : o.seconds    ? *o.seconds
                    : o.frames     ? (*o.frames - 0.5) * fixedFrame
                                   : 2.0;
    bool shotRequested = o.screenshot.empty();
    int status = 0;
    for (;;) {
        if (!o.headless && !firstFrame && world.HasPendingScene()) {
            // A scene asked for in the last frame loads now, in what is left of that frame's time, rather
            // than in the next frame, which would then take several frames' time.
            loadOutsideFrames();
        }
        float dt = fixedFrame;
        double intervalMs = fixedFrame * 1000.0;
        if (!o.headless && firstFrame) {
            // Nothing to pace against yet: the first frame goes at once, as one frame's step.
            last = Clock::now();
        } else if (!o.headless) {
            // Pace to the target frame rate, then measure the frame as it really was.
            std::this_thread::sleep_until(last + frameLength());
            auto now = Clock::now();
            intervalMs = std::chrono::duration<double, std::milli>(now - last).count();
            dt = std::min(static_cast<float>(intervalMs / 1000.0), 0.25f);
            last = now;
        }
        if (!shotRequested && world.time().unscaledTime + dt + 1e-9 >= shotAt) {
            render->RequestScreenshot(o.screenshot);
            shotRequested = true;
        }
        // Callbacks, routines and loaders catch their own exceptions; this is the last net for the rest.
        const auto frameStart = Clock::now();
        const double cpuStart = tracing ? FrameStats::ThreadCpuMs() : 0;
        try {
            // The save file is written once at the end of a frame that saved, however often it did.
            GD::Batch saves;
            world.Frame(dt);
        } catch (const std::exception& e) {
            eng::Log::Error(std::string("frame ") + std::to_string(world.time().frameCount) +
                            " cut short by an exception: " + e.what());
        }
        if (tracing)
            frameStats.Add(std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count(),
                           world.time().unscaledTime, FrameStats::ThreadCpuMs() - cpuStart, intervalMs);
        const bool justStarted = firstFrame;
        if (firstFrame) {
            // The first frame loads the scene; without it the run would be an empty world.
            firstFrame = false;
            eng::SpriteAtlas::DropPrefetched();  // what the first frame did not need may never be
            if (device) writeSinceStart(o.headless ? "first_frame" : "first_scene_frame");
            if (!firstSceneLoaded) {
                eng::Log::Error("scene \"" + firstScene + "\" could not be started; stopping");
                status = 1;
                break;
            }
        }
        if (!o.headless && !justStarted) warmUp.BetweenFrames(last + frameLength() - Clock::now());
        if (world.quitRequested()) break;
        if (o.frames && static_cast<long>(world.time().frameCount) >= *o.frames) break;
        if (o.seconds && world.time().unscaledTime + 1e-9 >= *o.seconds) break;
    }
    if (status == 0 && !shotRequested) {
        eng::Log::Error("screenshot: the run ended at " + std::to_string(world.time().unscaledTime) +
                        " s, before --screenshot-at; " + o.screenshot + " not written");
        status = 1;
    }
    if (render->screenshotFailures() > 0) status = 1;
    if (!input->SaveRecording()) status = 1;
    render->RemoveOverlayPass(guiPass);
    writeFrameStats();
    eng::Trace::Write("quit");
    eng::Trace::Close();
    return status;
}
