/*
 * Holds the single shared set of links, built on first use.
 */
#include "game/session/SessionLinks.h"

namespace {
SessionLinks& Storage() {
    static SessionLinks links;
    return links;
}
}  // namespace

SessionLinks& SessionLinks::Get() {
    return Storage();
}

void SessionLinks::Reset() {
    // Assigns in place, so references from Get() stay valid.
    Storage() = SessionLinks{};
}

eng::Color SessionLinks::ItemColor(eng::Object& o) const {
    if (itemColor)
        if (auto c = itemColor(o)) return *c;
    return eng::Color::White();
}
