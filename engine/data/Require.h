#pragma once
// A piece a component cannot work without: when the typed look-up found nothing, one error line names the
// object, the component and what it needs, so a broken scene fails its load loudly instead of doing
// nothing. Returns the look-up's result unchanged.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/data/ComponentRegistry.h"

namespace eng {

// The registered type name, or the class name for a component added in code.
inline std::string ComponentName(const Component& c) {
    return c.type() ? c.type()->name : ComponentTypeName(c);
}

inline void LogMissing(const Component& who, std::string_view need) {
    std::string line = who.gameObject().name();
    line += ": ";
    line += ComponentName(who);
    line += " needs a ";
    line += need;
    Log::Error(line);
}

template <typename T>
T* Require(const Component& who, T* found, std::string_view need) {
    if (!found) LogMissing(who, need);
    return found;
}

}  // namespace eng
