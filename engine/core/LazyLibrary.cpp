/*
 * Opens a shared library on first use and looks functions up in it, stopping the program when
 * either is impossible.
 */
#include "engine/core/LazyLibrary.h"

#include <cstdlib>

#include "engine/core/Log.h"

namespace eng {

bool LazyLibrary::Load() {
    // Concurrent first callers wait here for the one attempt; a failed open is not tried again.
    std::call_once(once_, [this] {
        lib_ = SharedLibrary::Open(names_, what_);
        loaded_ = lib_.ok();
    });
    return loaded_;
}

std::string LazyLibrary::error() {
    Load();
    return lib_.error();
}

void* LazyLibrary::Function(const char* name) {
    if (!Load()) {
        Log::Error(std::string("cannot load ") + what_ + ": " + lib_.error());
        std::abort();
    }
    void* fn = nullptr;
    lib_.Get(fn, name);
    if (!fn) {
        Log::Error(std::string(what_) + " has no " + name);
        std::abort();
    }
    return fn;
}

}  // namespace eng
