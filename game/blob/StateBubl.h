#pragma once
// Whether the blob moves under physics (LIVE) or waits frozen until something hits it (SLEEP).
#include "engine/data/ComponentRegistry.h"

enum class StateBubl : int { LIVE = 0, SLEEP = 1 };

template <>
struct eng::EnumNames<StateBubl> {
    static constexpr const char* names[] = {"LIVE", "SLEEP"};
};
