/*
 * Runs the input step of each frame on one shared InputState. OnInput starts the frame, drains
 * SDL's queue, applies the script if one plays, lets the recorder look, and finally calls
 * onPolled. That order matters: the recorder and the observers must see the frame's finished
 * input.
 */
#include "engine/input/InputSystem.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace eng {

namespace {
int g_screenW = 540, g_screenH = 960;
}

InputState& Input::State() {
    // Created on the first call and shared by every caller, so references to it stay valid between
    // frames.
    static InputState s;
    return s;
}
int Input::screenWidth() {
    return g_screenW;
}
int Input::screenHeight() {
    return g_screenH;
}
void Input::SetScreenSize(int w, int h) {
    g_screenW = w;
    g_screenH = h;
}

void InputSystem::SetScreenSize(int pixelW, int pixelH, int windowW, int windowH) {
    sdlInput_.SetScreenSize(pixelW, pixelH, windowW, windowH);
    Input::SetScreenSize(pixelW, pixelH);
}

bool InputSystem::PlayScript(const std::string& path) {
    std::string err;
    auto script = InputScript::Load(path, &err);
    if (!script) {
        Log::Error(err.empty() ? "cannot read input script " + path : err);
        return false;
    }
    player_ = std::make_unique<InputScriptPlayer>(std::move(*script));
    return true;
}

bool InputSystem::SaveRecording() {
    // Nothing to save counts as success: no path was set, or no frame has been observed yet, since
    // OnInput creates the recorder.
    if (recordPath_.empty() || !recorder_) return true;
    std::string err;
    if (!recorder_->Save(recordPath_, &err)) {
        Log::Error(err.empty() ? "cannot write " + recordPath_ : err);
        return false;
    }
    return true;
}

void InputSystem::FetchEvents() {
    if (sdl_) SDL_PumpEvents();
}

void InputSystem::EnableSdl(bool on) {
    // Set whatever happens below: without controller support the other events are still read.
    sdl_ = on;
    // Controllers already plugged in are reported as added once the subsystem is up.
    if (on && SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Warning(std::string("input: no game controllers: ") + SDL_GetError());
}

void InputSystem::OnInput(World& world) {
    InputState& state = Input::State();
    state.BeginFrame();
    // Unscaled time keeps scripts and recordings running while the game's time scale is 0.
    float t = static_cast<float>(world.time().unscaledTime);
    if (sdl_) {
        SDL_Event e;
        // The queue is drained even while a script plays, so quitting and resizing still work.
        while (SDL_PollEvent(&e)) {
            if (onRawEvent && onRawEvent(e)) continue;
            if (e.type == SDL_QUIT) {
                if (onQuit) onQuit();
                continue;
            }
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                if (onResize) onResize(e.window.data1, e.window.data2);
                continue;
            }
            // A script drives the run alone: live events would make a replay differ.
            if (!player_) sdlInput_.Handle(e, state);
        }
    }
    if (player_) player_->Apply(t, state, presses_.get());
    if (!recordPath_.empty()) {
        if (!recorder_) recorder_.emplace();
        recorder_->Observe(t, state);
    }
    if (onPolled) onPolled(state);
}

}  // namespace eng
