#pragma once
// SDL2 is opened on the first call of one of its functions, so a headless run (no window, input events or
// clipboard) never loads it and the thirty-odd display, sound and D-Bus libraries under it. The engine calls
// SDL as usual: the functions it uses are defined in SdlLibrary.cpp and forward to the library.
namespace eng {

class SdlLibrary {
public:
    // Whether an SDL function has been called yet (and so the library is in the process).
    static bool IsLoaded();
    // The library's own function of that name; loads the library first. A missing library or function
    // cannot be worked around: one log line, then the program stops.
    static void* Function(const char* name);
};

}  // namespace eng
