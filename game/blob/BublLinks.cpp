#include "game/blob/BublLinks.h"

namespace {
BublLinks& Storage() {
    static BublLinks links;
    return links;
}
}  // namespace

BublLinks& BublLinks::Get() {
    return Storage();
}
void BublLinks::Reset() {
    Storage() = BublLinks{};
}
