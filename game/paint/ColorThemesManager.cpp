/*
 * Keeps the running manager in a file-level reference and works out the theme in force from two
 * sources, the index in the save data and the level's own theme. Awake claims the reference and
 * OnDestroy gives it up, so Instance is null outside that span. The saved index is read afresh on
 * each request, so a new choice counts from the next call to Current.
 */
#include "game/paint/ColorThemesManager.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "game/persistence/GD.h"
#include "game/services/SDKs.h"

namespace {
eng::Ref<ColorThemesManager> g_instance;
}

ColorThemesManager* ColorThemesManager::Instance() {
    return g_instance.get();
}

SessionColors ColorThemesManager::SessionColorsInForce() {
    SessionColors c;
    ColorThemesManager* m = Instance();
    // An empty list is caught here because Current would log an error for it.
    if (!m || m->numberThemes() == 0) return c;
    const ColorTheme& t = m->Current();
    c.bg = t.bg;
    c.bubl = t.bubl;
    c.frame = t.frame;
    return c;
}

void ColorThemesManager::Awake() {
    if (!g_instance) g_instance = ref<ColorThemesManager>();
}

void ColorThemesManager::OnDestroy() {
    // A second manager never took the reference, so its end must not clear the first one's.
    if (g_instance.get() == this) g_instance.reset();
}

void ColorThemesManager::Start() {
    Open(0);
}

int ColorThemesManager::indexCurrentTheme() const {
    return GD::Instance().index_current_color_theme;
}

void ColorThemesManager::indexCurrentTheme(int value) {
    if (value >= numberThemes()) return;
    GD& gd = GD::Instance();
    gd.index_current_color_theme = value;
    gd.Save();
}

ColorTheme& ColorThemesManager::Current() {
    int i = indexCurrentTheme();
    // A saved 0 means "follow the level": with level theme 2 it yields entry 2, while a saved 3
    // yields entry 3 on any level. Entry 0 is therefore in force by index only when the level
    // names it.
    if (i == 0) i = levelTheme_;
    if (i >= 0 && i < numberThemes()) return colorConts[static_cast<size_t>(i)];
    // A scene names a theme that does not exist: draw it in the first one rather than crash.
    static ColorTheme fallback;
    eng::Log::Error("ColorThemesManager: no colour theme " + std::to_string(i) + " (" +
                    std::to_string(numberThemes()) + " themes)");
    // The static object gives the returned reference something that outlives the call when there
    // are no themes.
    return colorConts.empty() ? fallback : colorConts.front();
}

bool ColorThemesManager::IsOpened(int index) const {
    // A theme with no entry in the save data counts as closed.
    const bool* v = GD::Instance().colorThemeOpened.Find(std::to_string(index));
    return v && *v;
}

void ColorThemesManager::Open(int index) {
    GD::Instance().colorThemeOpened.Set(std::to_string(index), true);
    // Through the service facade, which knows where analytics is available.
    SDKs::Create();
    if (SDKs* sdks = SDKs::Instance()) sdks->remoteConfig().LogEvent("open_theme_" + std::to_string(index));
}

REGISTER_COMPONENT(ColorThemesManager, FIELD(colorConts))
