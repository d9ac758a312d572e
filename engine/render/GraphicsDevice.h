#pragma once
// The window and its OpenGL ES 3.0 context, or an offscreen context rendering into a framebuffer object
// when there is no display (or when asked to run headless).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

struct GraphicsDeviceOptions {
    int width = 540;  // window size in points (offscreen: pixels)
    int height = 960;
    std::string title = "Glorbit";
    bool headless = false;  // no window: render offscreen
    bool resizable = true;
    bool vsync = true;
};

struct PixelSize {
    int width = 0, height = 0;
    constexpr bool operator==(const PixelSize&) const = default;
};

class GraphicsDevice {
public:
    // Null (with one log line) when no GL context at all can be created.
    static std::unique_ptr<GraphicsDevice> Create(const GraphicsDeviceOptions& options = {});
    ~GraphicsDevice();
    GraphicsDevice(const GraphicsDevice&) = delete;
    GraphicsDevice& operator=(const GraphicsDevice&) = delete;

    bool IsOffscreen() const { return offscreen_; }
    // Size of what is drawn into, in pixels (differs from the window size on high-DPI screens).
    PixelSize DrawableSize() const;
    // Offscreen: resizes the render target; windowed: resizes the window.
    void Resize(int width, int height);

    // Binds the render target, sets the full viewport and clears colour and stencil.
    void BeginFrame(Color clear = Color::Black());
    // Presents (windowed), drops any GL errors left behind, and closes the frame's draw call count.
    void EndFrame();

    // The current target's pixels, RGBA8, rows top-down. Windowed: call before EndFrame.
    std::vector<uint8_t> ReadPixels() const;
    bool SavePNG(const std::string& path) const;

    // Draw calls: counted by the renderers, per frame.
    void CountDrawCall(int n = 1) { drawCalls_ += n; }
    int DrawCallsThisFrame() const { return drawCalls_; }
    int DrawCallsLastFrame() const { return lastDrawCalls_; }

    // Drops the GL errors libraries leave behind (the debug GUI's backend), so none leaks into later checks.
    // Bounded: a lost context may report errors for ever.
    static void ClearErrors();
    // Binds the frame's render target again (after someone bound another framebuffer).
    void BindTarget() const;
    // The SDL window (SDL_Window*), for input and the debug GUI; null only if none exists.
    void* NativeWindow() const { return window_; }
    // Never the same for two devices of a run (an address may be reused).
    uint64_t Id() const { return id_; }

private:
    GraphicsDevice() = default;
    bool CreateTarget(int width, int height);
    void DestroyTarget();

    void* window_ = nullptr;   // SDL_Window*
    void* context_ = nullptr;  // SDL_GLContext
    bool offscreen_ = false;
    unsigned fbo_ = 0, colorRb_ = 0, depthStencilRb_ = 0;
    PixelSize targetSize_;
    int drawCalls_ = 0, lastDrawCalls_ = 0;
    uint64_t id_ = 0;
};

}  // namespace eng
