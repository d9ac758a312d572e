#pragma once
// SDL2 is opened at the first call of one of its functions, so a headless run (no window, input events or
// clipboard) never loads it and the thirty-odd display, sound and D-Bus libraries under it. The engine
// calls SDL as usual: the functions it uses are defined in SdlLibrary.cpp and forward to the library.
#include "engine/core/LazyLibrary.h"

namespace eng {

class SdlLibrary {
public:
    static LazyLibrary& Instance();
};

}  // namespace eng
