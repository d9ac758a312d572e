/*
 * Loads a shared library at run time from the first candidate name that opens, and keeps a failure
 * as text for the caller to query.
 */
#include "engine/core/SharedLibrary.h"

#include <dlfcn.h>
#include <link.h>

namespace eng {

SharedLibrary SharedLibrary::Open(std::span<const char* const> names, const std::string& what) {
    SharedLibrary lib;
    lib.what_ = what;
    for (const char* name : names)
        if ((lib.handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL))) return lib;
    // dlerror describes the latest failure, so after several names the message is about the last
    // one tried.
    const char* why = dlerror();
    lib.error_ = why ? why : what + " not found";
    return lib;
}

std::string SharedLibrary::Path() const {
    link_map* map = nullptr;
    if (!handle_ || dlinfo(handle_, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return {};
    return map->l_name;
}

void* SharedLibrary::Symbol(const char* name) const {
    return handle_ ? dlsym(handle_, name) : nullptr;
}

}  // namespace eng
