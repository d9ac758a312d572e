/*
 * Runs an ImGui overlay on the game's window: an inspector toggled with F1, windows registered by
 * callback, and the DisplayLog consoles found in the world. Attach puts HandleEvent in front of
 * the input system's raw event hook, so the GUI can keep events from the game; Draw builds and
 * renders one GUI frame. The GUI has its own ImGui context, made current only while it is in use.
 * The backends' global state allows one live instance, guarded by g_live.
 */
#include "engine/debug/DebugGui.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/debug/DisplayLog.h"
#include "engine/debug/Inspector.h"
#include "engine/input/InputSystem.h"
#include "engine/render/GL.h"

namespace eng {
namespace {

// The backends keep global state: one GUI at a time.
bool g_live = false;
constexpr size_t kFrameTimeWindow = 60;

// Current for the scope; ImGui's context is a global.
class ContextScope {
public:
    explicit ContextScope(ImGuiContext* c) : prev_(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(c);
    }
    ~ContextScope() { ImGui::SetCurrentContext(prev_); }

private:
    ImGuiContext* prev_;
};

}  // namespace

DebugGui::DebugGui(GraphicsDevice* device, World& world)
    : world_(world), inspector_(std::make_unique<Inspector>(world)) {
    if (!device || !device->NativeWindow()) return;  // no GL context: nothing to draw with
    if (g_live) {
        Log::Warning("debug GUI: another one is running; this one stays off");
        return;
    }
    auto* window = static_cast<SDL_Window*>(device->NativeWindow());
    IMGUI_CHECKVERSION();
    ImGuiContext* prev = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    // Needed because CreateContext leaves an already current context in place, and the backends
    // below initialise whichever one is current.
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // No files next to wherever the game was started.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    bool ok = ImGui_ImplSDL2_InitForOpenGL(window, SDL_GL_GetCurrentContext());
    // The SDL backend is already running at this point, so a failure here has to shut it down
    // again before the context goes.
    if (ok && !ImGui_ImplOpenGL3_Init("#version 300 es")) {
        ImGui_ImplSDL2_Shutdown();
        ok = false;
    }
    GraphicsDevice::ClearErrors();
    if (!ok) {
        Log::Warning("debug GUI: the GUI backends could not start; running without it");
        ImGui::DestroyContext(context_);
        context_ = nullptr;
        ImGui::SetCurrentContext(prev == context_ ? nullptr : prev);
        return;
    }
    ImGui::SetCurrentContext(prev);
    g_live = true;
}

// The installed hook captures `this`, so it must be gone before the object is. Detach writes to
// the input system, which therefore has to outlive the GUI or be detached earlier.
DebugGui::~DebugGui() {
    Detach();
    Shutdown();
}

void DebugGui::Shutdown() {
    if (!context_) return;
    {
        // The backends shut down the state of the current context. The block ends before
        // DestroyContext so that the scope restores the old context while this one still exists.
        ContextScope scope(context_);
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        GraphicsDevice::ClearErrors();
    }
    if (ImGui::GetCurrentContext() == context_) ImGui::SetCurrentContext(nullptr);
    ImGui::DestroyContext(context_);
    context_ = nullptr;
    g_live = false;
}

void DebugGui::Attach(InputSystem& input) {
    if (!active()) return;
    // Without this, a second Attach to the same input would save the GUI's own hook as the
    // previous one, and an event the GUI does not take would call itself forever.
    Detach();
    input_ = &input;
    previousHook_ = input.onRawEvent;
    input.onRawEvent = [this](const SDL_Event& e) {
        if (HandleEvent(e)) return true;
        return previousHook_ ? previousHook_(e) : false;
    };
}

void DebugGui::Detach() {
    if (!input_) return;
    // Puts back the hook found by Attach, whatever is installed now, so hooks added on top later
    // should be removed first.
    input_->onRawEvent = std::move(previousHook_);
    previousHook_ = nullptr;
    input_ = nullptr;
}

bool DebugGui::HandleEvent(const SDL_Event& e) {
    if (!active()) return false;
    // Handled before ImGui sees it. Both press and release are kept from the game, and key repeats
    // are swallowed without toggling, so holding F1 does not make the inspector flicker.
    if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && e.key.keysym.sym == SDLK_F1) {
        if (e.type == SDL_KEYDOWN && !e.key.repeat) inspector_->Toggle();
        return true;
    }
    ContextScope scope(context_);
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
            return io.WantCaptureKeyboard;
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING:
            return io.WantTextInput || io.WantCaptureKeyboard;
        // Releases of keys, buttons and fingers end up here and go on to the game even over a GUI
        // window; otherwise something pressed before the GUI took over would seem held down.
        default:
            return false;
    }
}

int DebugGui::AddWindow(std::string name, std::function<void()> draw) {
    int id = nextWindowId_++;
    windows_.push_back({id, std::move(name), std::move(draw)});
    return id;
}

void DebugGui::RemoveWindow(int id) {
    for (auto& w : windows_)
        if (w.id == id) w.removed = true;
    // While Draw is walking the list, an erase would shift the entries under its loop. The entry
    // is then only marked, and Draw erases it at the end.
    if (!drawing_) std::erase_if(windows_, [](const Window& w) { return w.removed; });
}

void DebugGui::SetWindowShown(int id, bool shown) {
    for (auto& w : windows_)
        if (w.id == id) w.shown = shown;
}

bool DebugGui::windowShown(int id) const {
    for (const auto& w : windows_)
        if (w.id == id && !w.removed) return w.shown;
    return false;
}

int DebugGui::windowCount() const {
    return static_cast<int>(
        std::count_if(windows_.begin(), windows_.end(), [](const Window& w) { return !w.removed; }));
}

// Averages times, not rates: frames of 10 ms and 30 ms give 20 ms, which Draw shows as 50 fps. No
// samples yet gives 0, which Draw checks before dividing.
float DebugGui::AverageFrameSeconds() const {
    if (frameTimes_.empty()) return 0;
    float sum = 0;
    for (float t : frameTimes_) sum += t;
    return sum / static_cast<float>(frameTimes_.size());
}

void DebugGui::DrawWindowList() {
    if (windows_.empty()) return;
    if (!ImGui::CollapsingHeader("Windows")) return;
    for (auto& w : windows_) {
        if (w.removed) continue;
        ImGui::PushID(w.id);
        ImGui::Checkbox(w.name.c_str(), &w.shown);
        ImGui::PopID();
    }
}

void DebugGui::Draw(GraphicsDevice& device, PixelSize size) {
    if (!active()) return;
    float dt = world_.time().unscaledDeltaTime;
    if (dt > 0) {
        if (frameTimes_.size() < kFrameTimeWindow) {
            frameTimes_.push_back(dt);
        } else {
            // The full buffer works as a ring: each new time replaces the oldest, and the index
            // wraps from 59 to 0.
            frameTimes_[frameTimeNext_] = dt;
            frameTimeNext_ = (frameTimeNext_ + 1) % kFrameTimeWindow;
        }
    }

    ContextScope scope(context_);
    ImGui_ImplOpenGL3_NewFrame();
    // The SDL backend fills in display size and time step, so the overrides below have to come
    // after it and before ImGui::NewFrame, which asserts on a zero step in later frames.
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    if (device.IsOffscreen()) {
        // The hidden window's size says nothing about the render target's.
        io.DisplaySize = ImVec2(static_cast<float>(size.width), static_cast<float>(size.height));
        io.DisplayFramebufferScale = ImVec2(1, 1);
    }
    io.DeltaTime = std::max(io.DeltaTime, 1e-4f);
    ImGui::NewFrame();

    drawing_ = true;
    if (inspector_->open()) {
        float avg = AverageFrameSeconds();
        FrameStats stats;
        stats.frameMs = avg * 1000.0f;
        stats.fps = avg > 0 ? 1.0f / avg : 0.0f;
        stats.drawCalls = device.DrawCallsThisFrame();
        inspector_->Draw(stats, [this] { DrawWindowList(); });
    }
    // By index: a callback may add windows.
    for (size_t i = 0; i < windows_.size(); ++i) {
        if (windows_[i].removed || !windows_[i].shown || !windows_[i].draw) continue;
        try {
            auto draw = windows_[i].draw;  // the callback may remove its own entry
            draw();
        } catch (const std::exception& ex) {
            // Looked up by index again, since the callback may have added windows and moved the
            // vector's storage before it threw.
            Log::Error("debug GUI: window \"" + windows_[i].name + "\" failed: " + ex.what());
            // Hidden so the same failure is not logged every frame; the checkbox in the window
            // list can bring it back.
            windows_[i].shown = false;
            // Close whatever the callback left open so the frame still ends.
            ImGui::ErrorCheckEndFrameRecover(nullptr);
        }
    }
    // The consoles the scenes (or the program) carry.
    for (DisplayLog* log : world_.FindObjectsOfType<DisplayLog>())
        if (log->isActiveAndEnabled()) log->OnGUI(io.DisplaySize.x, io.DisplaySize.y);
    drawing_ = false;
    std::erase_if(windows_, [](const Window& w) { return w.removed; });

    ImGui::Render();
    device.BindTarget();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // The desktop-GL backend asks a GLES context for state it does not have.
    GraphicsDevice::ClearErrors();
}

}  // namespace eng
