#include "engine/debug/DebugGui.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <stdexcept>

#include "engine/core/World.h"
#include "engine/debug/Inspector.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/GL.h"
#include "tests/engine/debug/InspectorProbe.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace eng;

namespace {

const Color kClear(1, 0, 1, 1);  // nothing the GUI draws is magenta

// Pixels of the frame that differ from the clear colour.
int Changed(const rtest::Frame& f) {
    int n = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            if (!rtest::Near(f.At(x, y), {255, 0, 255, 255}, 8)) ++n;
    return n;
}

// One frame: clear, the GUI, read back. Expects no GL error left behind.
rtest::Frame GuiFrame(GraphicsDevice& dev, DebugGui& gui) {
    while (glGetError() != GL_NO_ERROR) {
    }
    dev.BeginFrame(kClear);
    gui.Draw(dev);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    rtest::Frame f = rtest::Grab(dev);
    dev.EndFrame();
    return f;
}

SDL_Event Key(Uint32 type, SDL_Keycode sym, SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = code;
    return e;
}

// A small scene with one object carrying every kind of field, selected so all editors draw.
void FillWorld(World& world, Inspector& insp) {
    Object* root = world.CreateObject("root");
    Object* child = world.CreateObject("child", root);
    child->SetTag("Player");
    world.CreateObject("sleeper", root)->SetActive(false);
    auto* probe = child->AddComponent<dbgtest::InspectorProbe>();
    probe->target = root->ref();
    probe->steps = {1, 2, 3};
    probe->prefab.name = "splat";
    insp.Select(child);
}

}  // namespace

TEST(DebugGui, WithoutAContextEverythingIsANoOp) {
    World world;
    DebugGui gui(nullptr, world);
    EXPECT_FALSE(gui.active());
    InputSystem input;
    gui.Attach(input);
    EXPECT_FALSE(input.onRawEvent);  // the game's input path is untouched
    SDL_Event f1 = Key(SDL_KEYDOWN, SDLK_F1, SDL_SCANCODE_F1);
    EXPECT_FALSE(gui.HandleEvent(f1));
    EXPECT_FALSE(gui.inspector().open());
    int calls = 0;
    gui.AddWindow("console", [&] { ++calls; });
    EXPECT_EQ(gui.windowCount(), 1);
    REQUIRE_GL(dev);
    gui.Draw(*dev);
    EXPECT_EQ(calls, 0);
}

TEST(DebugGui, InspectorFrameDrawsOverTheSceneAndLeavesNoGlError) {
    REQUIRE_GL(dev);
    World world;
    DebugGui gui(dev, world);
    ASSERT_TRUE(gui.active()) << "the GUI backends did not start on the offscreen GLES context";
    FillWorld(world, gui.inspector());

    // Closed and with no windows: the frame is untouched.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Changed(GuiFrame(*dev, gui)), 0);

    gui.inspector().SetOpen(true);
    rtest::Frame f;
    for (int i = 0; i < 3; ++i) f = GuiFrame(*dev, gui);  // the first frame also uploads the font
    EXPECT_GT(Changed(f), 2000);
    // The window sits at the top left; the far bottom-right corner is the scene's.
    EXPECT_FALSE(rtest::Near(f.At(30, f.height - 30), {255, 0, 255, 255}, 8)) << f.At(30, f.height - 30);
    EXPECT_TRUE(rtest::Near(f.At(f.width - 2, 1), {255, 0, 255, 255}, 8)) << f.At(f.width - 2, 1);

    // Shut again: back to the bare scene.
    gui.inspector().SetOpen(false);
    EXPECT_EQ(Changed(GuiFrame(*dev, gui)), 0);
}

TEST(DebugGui, F1ThroughTheRawEventHookTogglesTheInspectorAndOtherKeysReachTheGame) {
    REQUIRE_GL(dev);
    World world;
    auto* input = world.EnsureSystem<InputSystem>();
    input->EnableSdl(true);
    int earlierHookCalls = 0;
    input->onRawEvent = [&](const SDL_Event& e) {
        if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) ++earlierHookCalls;
        return false;
    };
    DebugGui gui(dev, world);
    ASSERT_TRUE(gui.active());
    gui.Attach(*input);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
    push(Key(SDL_KEYDOWN, SDLK_F1, SDL_SCANCODE_F1));
    world.Frame(1.0f / 60);
    EXPECT_TRUE(gui.inspector().open());
    // Auto-repeat and the release leave it as it is.
    push(Key(SDL_KEYDOWN, SDLK_F1, SDL_SCANCODE_F1, true));
    push(Key(SDL_KEYUP, SDLK_F1, SDL_SCANCODE_F1));
    world.Frame(1.0f / 60);
    EXPECT_TRUE(gui.inspector().open());
    EXPECT_EQ(earlierHookCalls, 0);  // F1 is the GUI's alone

    push(Key(SDL_KEYDOWN, SDLK_F1, SDL_SCANCODE_F1));
    world.Frame(1.0f / 60);
    EXPECT_FALSE(gui.inspector().open());

    // With no GUI field focused, the back key goes on to the earlier hook and the game.
    push(Key(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
    world.Frame(1.0f / 60);
    EXPECT_TRUE(Input::State().KeyPressed(InputKey::Back));
    EXPECT_EQ(earlierHookCalls, 1);
    push(Key(SDL_KEYUP, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
    world.Frame(1.0f / 60);
    EXPECT_FALSE(Input::State().KeyHeld(InputKey::Back));

    // Detached: the earlier hook is back in place.
    gui.Detach();
    SDL_Event f1 = Key(SDL_KEYDOWN, SDLK_F1, SDL_SCANCODE_F1);
    ASSERT_TRUE(input->onRawEvent);
    EXPECT_FALSE(input->onRawEvent(f1));
    EXPECT_EQ(earlierHookCalls, 3);
    input->EnableSdl(false);
}

TEST(DebugGui, RegisteredWindowsDrawWhileShownAndSurviveAFailingOne) {
    REQUIRE_GL(dev);
    World world;
    DebugGui gui(dev, world);
    ASSERT_TRUE(gui.active());
    int consoleCalls = 0;
    int console = gui.AddWindow("console", [&] {
        ++consoleCalls;
        ImGui::SetNextWindowPos(ImVec2(100, 100));
        ImGui::SetNextWindowSize(ImVec2(90, 90));
        ImGui::Begin("Console");
        ImGui::TextUnformatted("hello");
        ImGui::End();
    });
    int once = -1;
    once = gui.AddWindow("once", [&] { gui.RemoveWindow(once); });  // removes itself mid-frame
    gui.AddWindow("broken", [] {
        ImGui::Begin("Broken");
        throw std::runtime_error("boom");
    });
    EXPECT_EQ(gui.windowCount(), 3);

    rtest::Frame f = GuiFrame(*dev, gui);
    EXPECT_EQ(consoleCalls, 1);
    EXPECT_EQ(gui.windowCount(), 2);  // "once" is gone
    EXPECT_GT(Changed(f), 1000);
    // Its placement is in top-left window coordinates: (100..190, 100..190) from the top.
    EXPECT_FALSE(rtest::Near(f.At(150, f.height - 150), {255, 0, 255, 255}, 8));

    GuiFrame(*dev, gui);  // the failed window stays hidden, the rest goes on
    EXPECT_EQ(consoleCalls, 2);

    gui.SetWindowShown(console, false);
    EXPECT_FALSE(gui.windowShown(console));
    EXPECT_EQ(Changed(GuiFrame(*dev, gui)), 0);
    EXPECT_EQ(consoleCalls, 2);
    gui.RemoveWindow(console);
    EXPECT_EQ(gui.windowCount(), 1);
}

TEST(DebugGui, OnlyOneRunsAtATime) {
    REQUIRE_GL(dev);
    World world;
    auto first = std::make_unique<DebugGui>(dev, world);
    ASSERT_TRUE(first->active());
    DebugGui second(dev, world);
    EXPECT_FALSE(second.active());
    first.reset();
    DebugGui third(dev, world);
    EXPECT_TRUE(third.active());
    EXPECT_EQ(Changed(GuiFrame(*dev, third)), 0);
}
