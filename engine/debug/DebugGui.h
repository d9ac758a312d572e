#pragma once
// The developer GUI (Dear ImGui) drawn over the finished frame: the inspector (F1), the windows other code
// registers and every active debug console (DisplayLog) of the world. It is optional: without a GL context
// (headless runs that take no screenshot) or when the GUI backend cannot start, it does nothing, and nothing
// else in the engine depends on it.
//
//   DebugGui gui(device, world);          // after the device, destroyed before it
//   gui.Attach(*input);                   // sees SDL events before the game
//   ... render the frame ...; gui.Draw(*device); device->EndFrame();
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/GraphicsDevice.h"

union SDL_Event;
struct ImGuiContext;

namespace eng {

class World;
class InputSystem;
class Inspector;

class DebugGui {
public:
    // `device` may be null: the GUI then stays inert.
    DebugGui(GraphicsDevice* device, World& world);
    ~DebugGui();
    DebugGui(const DebugGui&) = delete;
    DebugGui& operator=(const DebugGui&) = delete;

    // True when the GUI runs (a context and both backends are up).
    bool active() const { return context_ != nullptr; }

    // Puts the GUI in front of the input system's raw-event hook; a handler already there still gets every
    // event the GUI does not take. Detach (also done by the destructor) puts that handler back.
    void Attach(InputSystem& input);
    void Detach();
    // True when the GUI used the event and the game must not see it: F1 (toggles the inspector), pointer
    // and keyboard input while the GUI wants them. Releases and window events always reach the game, so
    // nothing stays held there.
    bool HandleEvent(const SDL_Event& event);

    // Windows drawn every GUI frame while registered and shown. The callback makes its own ImGui calls
    // (Begin/End included) so it can place buttons and windows as it likes; the name lists it in the
    // inspector, where it can be hidden. Returns an id for RemoveWindow. Safe to call from a callback.
    int AddWindow(std::string name, std::function<void()> draw);
    void RemoveWindow(int id);
    void SetWindowShown(int id, bool shown);
    bool windowShown(int id) const;
    int windowCount() const;

    Inspector& inspector() { return *inspector_; }

    // One GUI frame over what the target holds: call after the frame's rendering, before EndFrame. Leaves no
    // GL error behind.
    void Draw(GraphicsDevice& device, PixelSize size);
    void Draw(GraphicsDevice& device) { Draw(device, device.DrawableSize()); }

private:
    struct Window {
        int id;
        std::string name;
        std::function<void()> draw;
        bool shown = true;
        bool removed = false;
    };
    void Shutdown();
    void DrawWindowList();
    float AverageFrameSeconds() const;

    World& world_;
    std::unique_ptr<Inspector> inspector_;
    ImGuiContext* context_ = nullptr;
    InputSystem* input_ = nullptr;
    std::function<bool(const SDL_Event&)> previousHook_;
    std::vector<Window> windows_;
    int nextWindowId_ = 1;
    bool drawing_ = false;
    std::vector<float> frameTimes_;  // recent unscaled frame times, a ring
    size_t frameTimeNext_ = 0;
};

}  // namespace eng
