#pragma once
// The colours of one theme: background, paint palette, blob, items, background particles, portal, danger
// frame. Set on the theme manager's template.
#include <vector>

#include "engine/anim/Gradient.h"
#include "engine/core/Math.h"
#include "engine/data/ComponentRegistry.h"

// How the next paint colour is picked from the palette.
enum class TypeNextColorForSplash : int { RAND = 0, PingPong = 1 };

template <>
struct eng::EnumNames<TypeNextColorForSplash> {
    static constexpr const char* names[] = {"RAND", "PingPong"};
};

class ColorTheme {
public:
    TypeNextColorForSplash typeNextColorSplashes = TypeNextColorForSplash::RAND;
    eng::Color bg;
    std::vector<eng::Color> splashes;
    eng::Color bubl;
    eng::Color gameItems;
    eng::Gradient ps_bg;
    eng::Color portal_back;
    eng::Color portal_front;
    eng::Color frame;

    // The next paint colour: grey for an empty palette, a random entry, or stepping 1, 2, .., n-1 and then
    // back and forth between the last two (PingPong).
    eng::Color GetRandColorSplash();

    // The palette position last handed out in PingPong mode (kept for the whole run, not saved).
    int lastIndexColorSplash() const { return last_index_color_splash; }

private:
    int last_index_color_splash = 0;
};

// In data: {"typeNextColorSplashes": "RAND" | "PingPong", "bg": colour, "splashes": [colour, ...], "bubl",
// "gameItems", "ps_bg": gradient, "portal_back", "portal_front", "frame"}. Absent members keep their
// defaults; unknown ones are an error (they are typos).
template <>
struct eng::FieldTraits<ColorTheme> {
    static constexpr const char* name = "colorTheme";
    static std::string Read(const Json& j, ColorTheme& v, LoadContext& ctx, Component& self);
    static Json Write(const ColorTheme& v);
};
