// Every unit test must leave the process as it found it: the tests run in one process, in any order. This
// listener compares the process-wide state before and after each test and fails the run, naming the test
// and what it left changed (the data folder, trace, current world, platform, application-wide components,
// the input's screen size, actions posted to the main thread, the game services' open screen).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/GameServicesStore.h"
#include "engine/platform/MainThreadDispatcher.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Trace.h"
#include "game/audio/SoundsDirector.h"
#include "game/core/SessionEvents.h"
#include "game/director/MainDirector.h"
#include "game/paint/ColorThemesManager.h"
#include "game/paint/SplashDirector.h"
#include "game/session/GameDirector.h"

namespace {

// A snapshot held by value. The world is kept as a bare address that is only compared, so a
// snapshot may outlive the world it names.
struct ProcessState {
    std::filesystem::path dataRoot;
    bool traceOpen = false;
    eng::World* world = nullptr;
    eng::PlatformKind platform = eng::PlatformKind::Desktop;
    bool anyDirector = false;
    int screenW = 0, screenH = 0;
    size_t posted = 0;
    eng::GameServicesStore::Screen servicesScreen = eng::GameServicesStore::Screen::None;

    static ProcessState Now() {
        ProcessState s;
        s.dataRoot = eng::DataFolder::Root();
        s.traceOpen = eng::Trace::IsOpen();
        s.world = eng::World::current();
        s.platform = eng::Platform::Current();
        s.screenW = eng::Input::screenWidth();
        s.screenH = eng::Input::screenHeight();
        s.posted = eng::MainThreadDispatcher::Instance().Pending();
        s.servicesScreen = eng::GameServicesStore::Instance().OpenScreen();
        // One flag stands for all of these: it is set when at least one is alive, so the report
        // cannot say which.
        s.anyDirector = MainDirector::Instance() || SoundsDirector::Instance() ||
                        ColorThemesManager::Instance() || SessionEvents::Current() ||
                        SplashDirector::Current() || GameDirector::instance;
        return s;
    }
    // Called on the later snapshot with the earlier one as argument. Each difference gives one
    // entry, so 2 actions posted where there were 0 is one line, and an empty list means nothing
    // changed.
    std::vector<std::string> ChangedFrom(const ProcessState& before) const {
        std::vector<std::string> out;
        if (dataRoot != before.dataRoot) out.push_back("the data folder (now " + dataRoot.string() + ")");
        if (traceOpen != before.traceOpen) out.push_back("the trace's open state");
        if (world != before.world) out.push_back("the current world");
        if (platform != before.platform) out.push_back("the platform");
        if (anyDirector != before.anyDirector) out.push_back("an application-wide component still alive");
        if (screenW != before.screenW || screenH != before.screenH) out.push_back("the input's screen size");
        if (posted != before.posted) out.push_back("actions left posted to the main thread");
        if (servicesScreen != before.servicesScreen) out.push_back("the game services' open screen");
        return out;
    }
};

// A function-local static is built on first use, so no initialization order matters. The listener
// fills it and the environment reads it at the end.
std::vector<std::string>& Leaks() {
    static std::vector<std::string> leaks;
    return leaks;
}

// GoogleTest reports a test's start before it builds the fixture and the end after it destroys it,
// so state that a fixture's destructor puts back counts as restored. The snapshot is taken anew
// for each test, so a leak is blamed on the test that caused it and not on those after it.
class IsolationListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { before_ = ProcessState::Now(); }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        // The returned vector owns its strings, so it can be walked after the temporary snapshot
        // is gone.
        for (const auto& what : ProcessState::Now().ChangedFrom(before_))
            Leaks().push_back(std::string(info.test_suite_name()) + "." + info.name() + " changed " + what);
    }
    ProcessState before_;
};

// Torn down once all tests have run; each recorded leak becomes a failure of its own there.
class IsolationCheck : public ::testing::Environment {
    void TearDown() override {
        for (const auto& l : Leaks()) ADD_FAILURE() << l;
    }
};

// Initializing this constant runs the lambda before main, so both objects are in place when the
// tests start. GoogleTest takes ownership of them, hence no delete.
const bool kRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new IsolationListener);
    ::testing::AddGlobalTestEnvironment(new IsolationCheck);
    return true;
}();

}  // namespace
