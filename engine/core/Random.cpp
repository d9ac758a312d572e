/*
 * Holds the one shared generator, which starts with seed 1.
 */
#include "engine/core/Random.h"

namespace eng {
Random& Rand() {
    static Random r(1);
    return r;
}
}  // namespace eng
