/*
 * Brings up SDL video, a window and a GL context, and wraps each frame drawn through them. Create
 * tries the display first and falls back to an offscreen driver, where a hidden window carries the
 * context and a framebuffer object takes the pixels. The offscreen flag settled there decides, in
 * the other methods, which framebuffer is bound, how large it is and how a frame ends. A frame
 * runs BeginFrame, draw calls, an optional ReadPixels or SavePNG, then EndFrame.
 */
#include "engine/render/GraphicsDevice.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "engine/core/Log.h"
#include "engine/render/DriverPreload.h"
#include "engine/render/GL.h"

namespace eng {
namespace {

// An empty variable counts as unset, so DISPLAY="" with no WAYLAND_DISPLAY means no display.
// Android and other platforms skip the test.
bool HasDisplay() {
#if defined(__linux__) && !defined(__ANDROID__)
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
#else
    return true;
#endif
}

// SDL reports no driver (null) until its video subsystem is up.
bool VideoDriverIs(const char* name) {
    const char* cur = SDL_GetCurrentVideoDriver();
    return cur && std::strcmp(cur, name) == 0;
}

// What SDL will reach the driver through: GLX for an X11 window, EGL offscreen and on Wayland.
DriverPreload::Api PreloadApi() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* x = std::getenv("DISPLAY");
    // SDL_VIDEODRIVER outranks DISPLAY: "offscreen" gives Egl even with DISPLAY=":0", while ":0"
    // with no driver named gives Glx.
    if ((driver && *driver && std::strcmp(driver, "x11") != 0) || !x || !*x) return DriverPreload::Api::Egl;
    return DriverPreload::Api::Glx;
}

// Must run before SDL_CreateWindow: SDL picks the window's pixel format from these values, and the
// context version from them too.
void SetContextAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

}  // namespace

std::unique_ptr<GraphicsDevice> GraphicsDevice::Create(const GraphicsDeviceOptions& options) {
    bool wantOffscreen = options.headless || !HasDisplay();
    // The video driver is chosen at SDL_Init: ask for offscreen before it when there is nothing to show on.
    if (wantOffscreen && !SDL_WasInit(SDL_INIT_VIDEO)) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::optional<DriverPreload> preload;
    // SDL counts subsystem users, so this extra hold on events is given back once the attempts
    // below are over. If the host already runs video, there is no hold and no preload.
    const bool events = !SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    // SDL's own libraries (D-Bus) are opened with its events: then the display's start needs the loader no
    // more, and the driver can load meanwhile.
    if (events) preload.emplace(PreloadApi());

    std::unique_ptr<GraphicsDevice> dev(new GraphicsDevice());
    static std::atomic<uint64_t> lastId{0};
    // Counts up before the value is taken, so the first device gets 1 and 0 stays the value of a
    // device not set up here.
    dev->id_ = ++lastId;
    // One full attempt: video, window, context. A failure undoes the steps before it, and the
    // members are set only on success, so a device that failed here has nothing for its destructor
    // to release.
    auto tryCreate = [&](bool offscreen) -> bool {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::Warning(std::string("graphics: SDL video init failed: ") + SDL_GetError());
            return false;
        }
        // The environment can name a windowless driver even when the caller wanted a window, so
        // the driver SDL really started has the last word.
        offscreen = offscreen || VideoDriverIs("offscreen") || VideoDriverIs("dummy");
        SetContextAttributes();
        Uint32 flags = SDL_WINDOW_OPENGL;
        if (offscreen) {
            // SDL ties a context to a window, so offscreen needs one too; it is just never shown.
            flags |= SDL_WINDOW_HIDDEN;
        } else {
            // The drawable may then have more pixels than the window has points: 540x960 at a
            // scale of 2 is 1080x1920.
            flags |= SDL_WINDOW_ALLOW_HIGHDPI;
            if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
        }
        SDL_Window* win = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                           SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
        if (!win) {
            Log::Warning(std::string("graphics: cannot create window: ") + SDL_GetError());
            // Lets go of video so the next attempt can start it with another driver.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        SDL_GLContext ctx = SDL_GL_CreateContext(win);
        if (!ctx) {
            Log::Warning(std::string("graphics: cannot create an OpenGL ES 3.0 context: ") + SDL_GetError());
            SDL_DestroyWindow(win);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        // GL calls act on the current context, so this precedes the framebuffer setup in Create.
        SDL_GL_MakeCurrent(win, ctx);
        dev->window_ = win;
        dev->context_ = ctx;
        dev->offscreen_ = offscreen;
        return true;
    };

    bool ok = tryCreate(wantOffscreen);
    // A retry helps only if video is fully down, because SDL reads the driver name when video
    // starts. If the host still holds video, the same driver would answer again.
    if (!ok && !wantOffscreen && !SDL_WasInit(SDL_INIT_VIDEO)) {
        Log::Warning("graphics: no usable display, rendering offscreen");
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ok = tryCreate(true);
    }
    if (events) SDL_QuitSubSystem(SDL_INIT_EVENTS);  // the video subsystem holds them from here
    if (!ok) {
        Log::Error("graphics: no OpenGL ES context could be created");
        return nullptr;
    }
    if (dev->offscreen_) {
        // On failure, returning null destroys dev, which frees the context and window made above.
        if (!dev->CreateTarget(options.width, options.height)) {
            Log::Error("graphics: cannot create the offscreen framebuffer");
            return nullptr;
        }
    } else {
        // The interval belongs to the current context; offscreen nothing is swapped, so it is not
        // set there.
        SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    }
    ClearErrors();
    return dev;
}

// Releases in reverse order of creation: the framebuffer needs the context, the context its
// window, and the window the video subsystem. A set window_ also means that this device holds
// video once.
GraphicsDevice::~GraphicsDevice() {
    DestroyTarget();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    if (window_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Replaces any earlier target and leaves the new framebuffer bound. Sizes below 1 are raised to 1,
// so 0x200 becomes 1x200. Returns whether GL accepts the attachments as complete.
bool GraphicsDevice::CreateTarget(int width, int height) {
    DestroyTarget();
    width = std::max(width, 1);
    height = std::max(height, 1);
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &colorRb_);
    glGenRenderbuffers(1, &depthStencilRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencilRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencilRb_);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The clamped size is kept, so the viewport and ReadPixels agree with the storage.
    targetSize_ = {width, height};
    return complete;
}

void GraphicsDevice::DestroyTarget() {
    // A zero fbo_ means no target exists; leaving here also avoids GL calls when no context was
    // ever made.
    if (!fbo_) return;
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &colorRb_);
    glDeleteRenderbuffers(1, &depthStencilRb_);
    fbo_ = colorRb_ = depthStencilRb_ = 0;
}

PixelSize GraphicsDevice::DrawableSize() const {
    if (offscreen_) return targetSize_;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    return {w, h};
}

void GraphicsDevice::Resize(int width, int height) {
    if (offscreen_) {
        // An unchanged size keeps the target and its contents; a new size starts with fresh
        // storage.
        if (targetSize_ != PixelSize{width, height}) CreateTarget(width, height);
    } else {
        SDL_SetWindowSize(static_cast<SDL_Window*>(window_), width, height);
    }
}

void GraphicsDevice::BindTarget() const {
    // Framebuffer 0 is the window's own.
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen_ ? fbo_ : 0);
    PixelSize s = DrawableSize();
    glViewport(0, 0, s.width, s.height);
}

void GraphicsDevice::BeginFrame(Color clear) {
    drawCalls_ = 0;
    BindTarget();
    // glClear obeys the scissor box and the write masks, so leftovers from the last frame would
    // leave parts of the target uncleared.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GraphicsDevice::ClearErrors() {
    // Each glGetError call returns one recorded error and resets it, hence the loop.
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

void GraphicsDevice::EndFrame() {
    // The offscreen frame ends like a window's: a swap waits for the frame, and without that wait a
    // software driver queues every frame's commands and their buffers without bound.
    if (offscreen_)
        glFinish();
    else
        SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
    // Some libraries (the debug GUI's GL backend) leave errors behind: never let them leak into the next
    // frame.
    ClearErrors();
    // drawCalls_ itself stays readable until the next BeginFrame sets it to 0.
    lastDrawCalls_ = drawCalls_;
}

std::vector<uint8_t> GraphicsDevice::ReadPixels() const {
    PixelSize s = DrawableSize();
    std::vector<uint8_t> px(static_cast<size_t>(s.width) * s.height * 4);
    // A drawable with a zero side gives an empty result, which SavePNG reports as a failure.
    if (px.empty()) return px;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, offscreen_ ? fbo_ : 0);
    // Rows are packed with no padding, matching the width * 4 stride used below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows come bottom-up.
    size_t row = static_cast<size_t>(s.width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from both ends towards the middle: with 5 rows, 0 and 4, then 1 and 3, and row 2
    // stays.
    for (int y = 0; y < s.height / 2; ++y) {
        uint8_t* a = px.data() + row * y;
        uint8_t* b = px.data() + row * (s.height - 1 - y);
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    return px;
}

bool GraphicsDevice::SavePNG(const std::string& path) const {
    PixelSize s = DrawableSize();
    std::vector<uint8_t> px = ReadPixels();
    if (px.empty() || !stbi_write_png(path.c_str(), s.width, s.height, 4, px.data(), s.width * 4)) {
        Log::Error("graphics: cannot write screenshot " + path);
        return false;
    }
    return true;
}

}  // namespace eng
