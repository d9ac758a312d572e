#pragma once
// A library opened at run time on first need, so a run that never uses it never loads it (and the libraries
// under it). Stays open for the life of the process.
#include <initializer_list>
#include <span>
#include <string>
#include <type_traits>

namespace eng {

class SharedLibrary {
public:
    // The first of `names` that loads; `what` names it in error().
    static SharedLibrary Open(std::span<const char* const> names, const std::string& what);
    static SharedLibrary Open(std::initializer_list<const char*> names, const std::string& what) {
        return Open(std::span<const char* const>(names.begin(), names.size()), what);
    }

    bool ok() const { return error_.empty(); }
    // Why it (or one of the functions asked for) is not there; empty when all is there.
    const std::string& error() const { return error_; }
    // The file it was opened from (empty when it was not opened).
    std::string Path() const;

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

}  // namespace eng
