#pragma once
#include "engine/data/ComponentRegistry.h"

// STATIC blocks keep their splashes where they are put; DYNAMIC blocks carry them along.
enum class TypeBlockSplashed : int { STATIC = 0, DYNAMIC = 1 };

template <>
struct eng::EnumNames<TypeBlockSplashed> {
    static constexpr const char* names[] = {"STATIC", "DYNAMIC"};
};
