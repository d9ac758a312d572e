#pragma once
// OpenGL ES is opened at the first GL call, once there is a context (headless runs draw nothing and never
// load it); GlesLibrary.cpp defines the functions the engine calls.
#include "engine/core/LazyLibrary.h"

namespace eng {

class GlesLibrary {
public:
    static LazyLibrary& Instance();
};

}  // namespace eng
