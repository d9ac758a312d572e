#pragma once
// A library opened at run time on first need, so a run that never uses it never loads it (and the libraries
// under it). Stays open for the life of the process.
#include <atomic>
#include <initializer_list>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

namespace eng {

class SharedLibrary {
public:
    // The first of `names` that loads; `what` names it in error().
    static SharedLibrary Open(std::initializer_list<const char*> names, const std::string& what);

    bool ok() const { return error_.empty(); }
    // Why it (or one of the functions asked for) is not there; empty when all is there.
    const std::string& error() const { return error_; }

    // Looks the function up into `fn`; a missing one is remembered in error() (the first that was missing).
    template <class F>
    void Get(F& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<F>>(Symbol(name));
        if (!fn && error_.empty()) error_ = what_ + " has no " + name;
    }
    // Marks it unusable (a start-up call of the library failed).
    void Fail(const std::string& why) {
        if (error_.empty()) error_ = why;
    }

private:
    void* Symbol(const char* name) const;
    void* handle_ = nullptr;
    std::string what_, error_;
};

// A library the engine links as usual in its sources but that the program opens at its first call: the
// functions used are defined with GLORBIT_FORWARD, each looking its library's own up once. A run that never
// calls one never loads the library (nor those under it).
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
