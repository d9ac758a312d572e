#pragma once
// libsndfile (and the seven codec libraries under it) is opened with the first sound file decoded: a headless
// run reads its clips' lengths from their headers and never loads it. SndfileLibrary.cpp defines the
// functions the engine calls.
#include "engine/core/LazyLibrary.h"

namespace eng {

class SndfileLibrary {
public:
    static LazyLibrary& Instance();
};

}  // namespace eng
