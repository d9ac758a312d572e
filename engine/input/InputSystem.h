#pragma once
// Polls input once per frame: SDL events when a window exists, an input script when one plays (--input),
// and a recorder when asked (--record). Scripted and recorded times are seconds since the run began.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/World.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/input/PressResolver.h"
#include "engine/input/SdlInput.h"

union SDL_Event;

namespace eng {

class InputSystem : public WorldSystem {
public:
    int order() const override { return -50; }
    void OnInput(World& world) override;

    // Reads SDL's event queue (only when SDL video runs).
    // Reads SDL's events (and opens its game-controller support) when on.
    void EnableSdl(bool on);
    // Fetches the window system's pending events into SDL's queue, for the next frame to read (with SDL
    // on). A new window's first events are many: fetched ahead, its first frame does not wait for them.
    void FetchEvents();
    void SetScreenSize(int pixelW, int pixelH, int windowW = 0, int windowH = 0);
    // The script replaces live input; false (and one log line) when it cannot be read.
    bool PlayScript(const std::string& path);
    void StartRecording(const std::string& path) { recordPath_ = path; }
    bool SaveRecording();
    // Where a script's presses tap (the UI's elements); without one, every press finds nothing.
    void SetPressResolver(std::unique_ptr<PressResolver> resolver) { presses_ = std::move(resolver); }
    // Called for window events the input system does not handle (resize, close).
    std::function<void(int w, int h)> onResize;
    std::function<void()> onQuit;
    // Sees every SDL event first (the debug GUI); returning true keeps it from the game.
    std::function<bool(const SDL_Event&)> onRawEvent;
    // Extra observers of each polled frame (the UI feeds its pointers from here).
    std::function<void(const InputState&)> onPolled;

private:
    bool sdl_ = false;
    SdlInput sdlInput_;
    std::unique_ptr<InputScriptPlayer> player_;
    std::unique_ptr<PressResolver> presses_;
    std::optional<InputRecorder> recorder_;
    std::string recordPath_;
};

}  // namespace eng
