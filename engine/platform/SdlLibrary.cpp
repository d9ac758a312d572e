/*
 * Gives the engine ordinary SDL entry points whose work is done by a shared library opened at run
 * time. A call lands in the definition here, goes through the one LazyLibrary object that Instance
 * returns, and ends in the SDL2 function of the same name. Types and prototypes come from SDL.h,
 * so callers compile as they would against SDL itself. SDL_WasInit is written by hand because it
 * has to answer without causing a load.
 */
#include "engine/platform/SdlLibrary.h"

#include <SDL.h>

namespace eng {

// All forwards share this one object, so they reach the same loaded copy of SDL2. That matters
// because SDL keeps its windows, event queue and error text inside the library: a second copy
// would know nothing of a window made by the first.
LazyLibrary& SdlLibrary::Instance() {
    // Created on the first call, so a forward used during another file's static initialisation
    // still finds it built. The first name is the usual Linux runtime name, tied to the SDL2
    // binary interface; the second is the plain name that development packages tend to install.
    static LazyLibrary lib({"libSDL2-2.0.so.0", "libSDL2.so"}, "SDL2");
    return lib;
}

}  // namespace eng

// Each entry gives the library, return type, function name, parameter list and the arguments to
// pass on. The last two must agree in order and count; a function without parameters has (void)
// and (). The signature has to match SDL.h, which already declares the function. An SDL function
// newly used by the engine needs an entry here, or the link fails unless SDL2 is linked directly.
// Macros need the function they expand to: SDL_BlitSurface arrives as SDL_UpperBlit. SDL_free is
// forwarded so that text from SDL_GetClipboardText returns to the allocator it came from.
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), int, SDL_CaptureMouse, (SDL_bool enabled), (enabled))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), SDL_Surface*, SDL_ConvertSurfaceFormat,
                (SDL_Surface * src, Uint32 pixel_format, Uint32 flags), (src, pixel_format, flags))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), SDL_Cursor*, SDL_CreateSystemCursor, (SDL_SystemCursor id), (id))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), SDL_Window*, SDL_CreateWindow,
                (const char* title, int x, int y, int w, int h, Uint32 flags), (title, x, y, w, h, flags))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), void, SDL_DestroyWindow, (SDL_Window * window), (window))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), void, SDL_FreeCursor, (SDL_Cursor * cursor), (cursor))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), void, SDL_FreeSurface, (SDL_Surface * surface), (surface))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window),
                (window))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), void, SDL_GL_DeleteContext, (SDL_GLContext context), (context))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), SDL_GLContext, SDL_GL_GetCurrentContext, (void), ())
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), void, SDL_GL_GetDrawableSize,
                (SDL_Window * window, int* w, int* h), (window, w, h))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), int, SDL_GL_MakeCurrent,
                (SDL_Window * window, SDL_GLContext context), (window, context))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value),
                (attr, value))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), int, SDL_GL_SetSwapInterval, (int interval), (interval))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), void, SDL_GL_SwapWindow, (SDL_Window * window), (window))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), void, SDL_GameControllerClose,
                (SDL_GameController * gamecontroller), (gamecontroller))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), SDL_GameController*, SDL_GameControllerFromInstanceID,
                (SDL_JoystickID joyid), (joyid))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), Sint16, SDL_GameControllerGetAxis,
                (SDL_GameController * gamecontroller, SDL_GameControllerAxis axis), (gamecontroller, axis))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), Uint8, SDL_GameControllerGetButton,
                (SDL_GameController * gamecontroller, SDL_GameControllerButton button),
                (gamecontroller, button))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), SDL_GameController*, SDL_GameControllerOpen,
                (int joystick_index), (joystick_index))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), char*, SDL_GetClipboardText, (void), ())
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), const char*, SDL_GetCurrentVideoDriver, (void), ())
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), const char*, SDL_GetError, (void), ())
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), Uint32, SDL_GetGlobalMouseState, (int* x, int* y), (x, y))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), SDL_Window*, SDL_GetKeyboardFocus, (void), ())
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), SDL_Keymod, SDL_GetModState, (void), ())
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), SDL_Window*, SDL_GetMouseFocus, (void), ())
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), Uint32, SDL_GetMouseState, (int* x, int* y), (x, y))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), Uint64, SDL_GetPerformanceCounter, (void), ())
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), Uint64, SDL_GetPerformanceFrequency, (void), ())
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), void, SDL_GetWindowPosition,
                (SDL_Window * window, int* x, int* y), (window, x, y))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h),
                (window, w, h))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), int, SDL_InitSubSystem, (Uint32 flags), (flags))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), int, SDL_LockSurface, (SDL_Surface * surface), (surface))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), int, SDL_OpenURL, (const char* url), (url))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), int, SDL_PollEvent, (SDL_Event * event), (event))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), void, SDL_PumpEvents, (void), ())
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), void, SDL_QuitSubSystem, (Uint32 flags), (flags))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), int, SDL_SetClipboardText, (const char* text), (text))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), void, SDL_SetCursor, (SDL_Cursor * cursor), (cursor))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), SDL_bool, SDL_SetHint, (const char* name, const char* value),
                (name, value))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), int, SDL_SetSurfaceBlendMode,
                (SDL_Surface * surface, SDL_BlendMode blendMode), (surface, blendMode))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), void, SDL_SetWindowSize, (SDL_Window * window, int w, int h),
                (window, w, h))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), int, SDL_ShowCursor, (int toggle), (toggle))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), void, SDL_UnlockSurface, (SDL_Surface * surface), (surface))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), int, SDL_UpperBlit,
                (SDL_Surface * src, const SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect),
                (src, srcrect, dst, dstrect))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), void, SDL_WarpMouseInWindow, (SDL_Window * window, int x, int y),
                (window, x, y))
GLORBIT_FORWARD(eng::SdlLibrary::Instance(), void, SDL_free, (void* mem), (mem))

// Nothing was started before the library was loaded: asking loads nothing.
extern "C" Uint32 SDL_WasInit(Uint32 flags) {
    // Zero means that no subsystem is running, which is true before SDL2 is loaded. A shutdown
    // path can therefore ask about SDL_INIT_VIDEO in a headless run and skip its SDL clean-up. The
    // test must stay above the static below, whose initialiser needs the loaded library.
    if (!eng::SdlLibrary::Instance().IsLoaded()) return 0;
    // Looked up once, on the first call that finds the library loaded, then reused. The decltype
    // takes the pointer type from the SDL.h declaration, so the two cannot drift apart.
    static const auto fn =
        reinterpret_cast<decltype(&SDL_WasInit)>(eng::SdlLibrary::Instance().Function("SDL_WasInit"));
    // The flags go through unchanged, so 0 keeps its SDL meaning: report every initialised
    // subsystem.
    return fn(flags);
}
