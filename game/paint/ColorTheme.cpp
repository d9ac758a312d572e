/*
 * Hands out paint colours from a theme's palette and converts whole themes from and to JSON.
 * Picking in PingPong mode changes the theme, because the position is kept in it, so callers must
 * ask the same object each time and not a copy. Read answers with an empty string on success and
 * otherwise with a message that starts from the offending member. Write emits the same nine
 * members that Read accepts; the palette position is not among them.
 */
#include "game/paint/ColorTheme.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Random.h"
#include "engine/core/JsonReader.h"

eng::Color ColorTheme::GetRandColorSplash() {
    const int n = static_cast<int>(splashes.size());
    if (n == 0) return {0.5f, 0.5f, 0.5f, 1};
    if (typeNextColorSplashes == TypeNextColorForSplash::PingPong) {
        int k = 0;
        // A single colour would make len 0 and the modulo below a division by zero, so k stays 0.
        if (n > 1) {
            const int len = n - 1, t = last_index_color_splash + 1;
            // A triangle wave over 0..len. With n = 4 and last position 2, t is 3 and k = 3 - |3 -
            // 3| = 3; the next call has t = 4 and k = 3 - |4 - 3| = 2. Only the position is
            // stored, not the direction, so from 2 it climbs to 3 again.
            k = len - std::abs(t % (2 * len) - len);
        }
        last_index_color_splash = k;
        return splashes[static_cast<size_t>(k)];
    }
    return splashes[static_cast<size_t>(eng::Rand().Range(0, n))];
}

std::string eng::FieldTraits<ColorTheme>::Read(const Json& j, ColorTheme& v, LoadContext& ctx,
                                               Component& self) {
    if (!j.is_object()) return JsonTypeError("a colour theme object", j);
    static constexpr std::string_view keys[] = {
        "typeNextColorSplashes", "splashes",     "ps_bg", "bg", "bubl", "gameItems",
        "portal_back",           "portal_front", "frame"};
    // Checked before the first member is read, so a misspelt key leaves v untouched.
    if (const std::string* k = FirstUnknownKey(j, keys))
        return "unknown member \"" + *k + "\" (allowed: " + KeyList(keys) + ")";
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        std::string e;
        if (key == "typeNextColorSplashes") {
            e = FieldTraits<TypeNextColorForSplash>::Read(*it, v.typeNextColorSplashes, ctx, self);
        } else if (key == "splashes") {
            e = FieldTraits<std::vector<Color>>::Read(*it, v.splashes, ctx, self);
        } else if (key == "ps_bg") {
            auto g = Gradient::FromJson(*it, &e);
            // A failure without a message needs a text of its own, or the empty string would pass
            // for success below.
            if (g)
                v.ps_bg = *g;
            else if (e.empty())
                e = "not a gradient";
        } else {
            Color* c = key == "bg"             ? &v.bg
                       : key == "bubl"         ? &v.bubl
                       : key == "gameItems"    ? &v.gameItems
                       : key == "portal_back"  ? &v.portal_back
                       : key == "portal_front" ? &v.portal_front
                       : key == "frame"        ? &v.frame
                                               : nullptr;
            if (!c) return "unknown member \"" + key + "\"";  // the list above and this chain disagree
            e = ReadColor(*it, *c);
        }
        // Stops at the first bad member; those read before it have already been written to v.
        if (!e.empty()) return key + ": " + e;
    }
    return "";
}

eng::Json eng::FieldTraits<ColorTheme>::Write(const ColorTheme& v) {
    auto col = [](const Color& c) { return FieldTraits<Color>::Write(c); };
    return Json{
        {"typeNextColorSplashes", FieldTraits<TypeNextColorForSplash>::Write(v.typeNextColorSplashes)},
        {"bg", col(v.bg)},
        {"splashes", FieldTraits<std::vector<Color>>::Write(v.splashes)},
        {"bubl", col(v.bubl)},
        {"gameItems", col(v.gameItems)},
        {"ps_bg", v.ps_bg.ToJson()},
        {"portal_back", col(v.portal_back)},
        {"portal_front", col(v.portal_front)},
        {"frame", col(v.frame)}};
}
