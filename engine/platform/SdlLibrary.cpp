#include "engine/platform/SdlLibrary.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SharedLibrary.h"

namespace eng {
namespace {

std::atomic<bool> loaded{false};

SharedLibrary& Library() {
    static SharedLibrary lib = [] {
        SharedLibrary l = SharedLibrary::Open({"libSDL2-2.0.so.0", "libSDL2.so"}, "SDL2");
        if (!l.ok()) {
            Log::Error("cannot load SDL2: " + l.error());
            std::abort();
        }
        loaded = true;
        return l;
    }();
    return lib;
}

}  // namespace

bool SdlLibrary::IsLoaded() {
    return loaded;
}

void* SdlLibrary::Function(const char* name) {
    void* fn = nullptr;
    Library().Get(fn, name);
    if (!fn) {
        Log::Error("SDL2 has no " + std::string(name));
        std::abort();
    }
    return fn;
}

}  // namespace eng

// Each function looks its SDL counterpart up once; the declarations in SDL.h check the signatures.
#define GLORBIT_SDL_FORWARD(ret, name, params, args)                                                \
    extern "C" ret SDLCALL name params {                                                            \
        static const auto fn = reinterpret_cast<decltype(&name)>(eng::SdlLibrary::Function(#name)); \
        return fn args;                                                                             \
    }

GLORBIT_SDL_FORWARD(int, SDL_CaptureMouse, (SDL_bool enabled), (enabled))
GLORBIT_SDL_FORWARD(SDL_Surface*, SDL_ConvertSurfaceFormat,
                    (SDL_Surface * src, Uint32 pixel_format, Uint32 flags), (src, pixel_format, flags))
GLORBIT_SDL_FORWARD(SDL_Cursor*, SDL_CreateSystemCursor, (SDL_SystemCursor id), (id))
GLORBIT_SDL_FORWARD(SDL_Window*, SDL_CreateWindow,
                    (const char* title, int x, int y, int w, int h, Uint32 flags), (title, x, y, w, h, flags))
GLORBIT_SDL_FORWARD(void, SDL_DestroyWindow, (SDL_Window * window), (window))
GLORBIT_SDL_FORWARD(void, SDL_FreeCursor, (SDL_Cursor * cursor), (cursor))
GLORBIT_SDL_FORWARD(void, SDL_FreeSurface, (SDL_Surface * surface), (surface))
GLORBIT_SDL_FORWARD(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window))
GLORBIT_SDL_FORWARD(void, SDL_GL_DeleteContext, (SDL_GLContext context), (context))
GLORBIT_SDL_FORWARD(SDL_GLContext, SDL_GL_GetCurrentContext, (void), ())
GLORBIT_SDL_FORWARD(void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))
GLORBIT_SDL_FORWARD(int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context), (window, context))
GLORBIT_SDL_FORWARD(int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value))
GLORBIT_SDL_FORWARD(int, SDL_GL_SetSwapInterval, (int interval), (interval))
GLORBIT_SDL_FORWARD(void, SDL_GL_SwapWindow, (SDL_Window * window), (window))
GLORBIT_SDL_FORWARD(void, SDL_GameControllerClose, (SDL_GameController * gamecontroller), (gamecontroller))
GLORBIT_SDL_FORWARD(SDL_GameController*, SDL_GameControllerFromInstanceID, (SDL_JoystickID joyid), (joyid))
GLORBIT_SDL_FORWARD(Sint16, SDL_GameControllerGetAxis,
                    (SDL_GameController * gamecontroller, SDL_GameControllerAxis axis),
                    (gamecontroller, axis))
GLORBIT_SDL_FORWARD(Uint8, SDL_GameControllerGetButton,
                    (SDL_GameController * gamecontroller, SDL_GameControllerButton button),
                    (gamecontroller, button))
GLORBIT_SDL_FORWARD(SDL_GameController*, SDL_GameControllerOpen, (int joystick_index), (joystick_index))
GLORBIT_SDL_FORWARD(char*, SDL_GetClipboardText, (void), ())
GLORBIT_SDL_FORWARD(const char*, SDL_GetCurrentVideoDriver, (void), ())
GLORBIT_SDL_FORWARD(const char*, SDL_GetError, (void), ())
GLORBIT_SDL_FORWARD(Uint32, SDL_GetGlobalMouseState, (int* x, int* y), (x, y))
GLORBIT_SDL_FORWARD(SDL_Window*, SDL_GetKeyboardFocus, (void), ())
GLORBIT_SDL_FORWARD(SDL_Keymod, SDL_GetModState, (void), ())
GLORBIT_SDL_FORWARD(SDL_Window*, SDL_GetMouseFocus, (void), ())
GLORBIT_SDL_FORWARD(Uint32, SDL_GetMouseState, (int* x, int* y), (x, y))
GLORBIT_SDL_FORWARD(Uint64, SDL_GetPerformanceCounter, (void), ())
GLORBIT_SDL_FORWARD(Uint64, SDL_GetPerformanceFrequency, (void), ())
GLORBIT_SDL_FORWARD(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))
GLORBIT_SDL_FORWARD(void, SDL_GetWindowPosition, (SDL_Window * window, int* x, int* y), (window, x, y))
GLORBIT_SDL_FORWARD(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
GLORBIT_SDL_FORWARD(int, SDL_InitSubSystem, (Uint32 flags), (flags))
GLORBIT_SDL_FORWARD(int, SDL_LockSurface, (SDL_Surface * surface), (surface))
GLORBIT_SDL_FORWARD(int, SDL_OpenURL, (const char* url), (url))
GLORBIT_SDL_FORWARD(int, SDL_PollEvent, (SDL_Event * event), (event))
GLORBIT_SDL_FORWARD(void, SDL_QuitSubSystem, (Uint32 flags), (flags))
GLORBIT_SDL_FORWARD(int, SDL_SetClipboardText, (const char* text), (text))
GLORBIT_SDL_FORWARD(void, SDL_SetCursor, (SDL_Cursor * cursor), (cursor))
GLORBIT_SDL_FORWARD(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
GLORBIT_SDL_FORWARD(int, SDL_SetSurfaceBlendMode, (SDL_Surface * surface, SDL_BlendMode blendMode),
                    (surface, blendMode))
GLORBIT_SDL_FORWARD(void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
GLORBIT_SDL_FORWARD(int, SDL_ShowCursor, (int toggle), (toggle))
GLORBIT_SDL_FORWARD(void, SDL_UnlockSurface, (SDL_Surface * surface), (surface))
GLORBIT_SDL_FORWARD(int, SDL_UpperBlit,
                    (SDL_Surface * src, const SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect),
                    (src, srcrect, dst, dstrect))
GLORBIT_SDL_FORWARD(void, SDL_WarpMouseInWindow, (SDL_Window * window, int x, int y), (window, x, y))
GLORBIT_SDL_FORWARD(void, SDL_free, (void* mem), (mem))

// Nothing was started before the library was loaded: asking loads nothing.
extern "C" Uint32 SDLCALL SDL_WasInit(Uint32 flags) {
    if (!eng::SdlLibrary::IsLoaded()) return 0;
    static const auto fn = reinterpret_cast<decltype(&SDL_WasInit)>(eng::SdlLibrary::Function("SDL_WasInit"));
    return fn(flags);
}
