#pragma once
// Loads the graphics driver's libraries on a worker thread while the main thread connects to the display.
// With a software driver most of a window's start is the dynamic loader mapping and relocating the driver
// (and the compiler under it); done ahead, the window's own load of the driver finds it there. Nothing is
// started: the libraries are only mapped, and stay so for the life of the process. Whatever is missing is
// skipped without a word, as the window would find it missing anyway.
// The loader serves one thread at a time: a thread that loads a library or looks a function up meanwhile
// waits for the worker's library, so start it once the main thread's own look-ups are done.
#include <string>
#include <thread>
#include <vector>

namespace eng {

class DriverPreload {
public:
    // How the window reaches the driver: GLX (an X11 window) or EGL (offscreen, Wayland).
    enum class Api { Glx, Egl };
    explicit DriverPreload(Api api);
    // Waits for the worker.
    ~DriverPreload();
    DriverPreload(const DriverPreload&) = delete;
    DriverPreload& operator=(const DriverPreload&) = delete;

    void Wait();
    // After Wait: what was loaded, in order (sonames, and the driver's path).
    const std::vector<std::string>& Loaded() const { return loaded_; }

    // The libraries for `api` besides the driver: the vendor-neutral dispatch, Mesa's vendor library (the
    // driver is loaded right after it, from next to it), GLES and SDL_ttf (the first frame's text).
    static std::vector<std::string> Libraries(Api api);

private:
    void Run(Api api);
    std::vector<std::string> loaded_;
    std::thread worker_;
};

}  // namespace eng
