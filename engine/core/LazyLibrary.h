#pragma once
// A library the engine links as usual in its sources but that the program opens at its first call: the
// functions used are defined with GLORBIT_FORWARD, each looking its library's own up once. A run that never
// calls one never loads the library (nor those under it).
#include <atomic>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/SharedLibrary.h"

namespace eng {

class LazyLibrary {
public:
    LazyLibrary(std::initializer_list<const char*> names, const char* what) : names_(names), what_(what) {}
    // Opens it once; false when it is not there (error() says why).
    bool Load();
    bool IsLoaded() const { return loaded_; }
    std::string error();
    // Its function of that name, the library opened first. Without the library or the function the call
    // cannot be made: one log line, then the program stops.
    void* Function(const char* name);

private:
    std::vector<const char*> names_;
    const char* what_;
    std::once_flag once_;
    std::atomic<bool> loaded_{false};
    SharedLibrary lib_;
};

}  // namespace eng

// Defines the C function `name` of `library` (a LazyLibrary&) as a call through to the library's own; the
// library's header declares it, so the signature is checked.
#define GLORBIT_FORWARD(library, ret, name, params, args)                                    \
    extern "C" ret name params {                                                             \
        static const auto fn = reinterpret_cast<decltype(&name)>((library).Function(#name)); \
        return fn args;                                                                      \
    }
