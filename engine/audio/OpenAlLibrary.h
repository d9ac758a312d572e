#pragma once
// OpenAL is opened when the first sound device is (headless runs play silently and never load it, nor the
// sound servers' libraries under it); OpenAlLibrary.cpp defines the functions the engine calls.
#include "engine/core/LazyLibrary.h"

namespace eng {

class OpenAlLibrary {
public:
    static LazyLibrary& Instance();
};

}  // namespace eng
