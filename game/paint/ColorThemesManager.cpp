#include "game/paint/ColorThemesManager.h"

#include "game/services/SDKs.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/platform/AnalyticsLog.h"
#include "game/persistence/GD.h"

namespace {
eng::Ref<ColorThemesManager> g_instance;
}

std::function<int()> ColorThemesManager::levelIndexColorTheme = [] { return 1; };
// Through the service facade, which knows where analytics is available.
std::function<void(const std::string&)> ColorThemesManager::logEvent = [](const std::string& name) {
    SDKs::Create();
    if (SDKs* sdks = SDKs::Instance()) sdks->remoteConfig().LogEvent(name);
};

ColorThemesManager* ColorThemesManager::Instance() {
    return g_instance.get();
}

void ColorThemesManager::Awake() {
    if (!g_instance) g_instance = ref<ColorThemesManager>();
}

void ColorThemesManager::OnDestroy() {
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
    if (i == 0) i = levelIndexColorTheme ? levelIndexColorTheme() : 1;
    if (i >= 0 && i < numberThemes()) return colorConts[static_cast<size_t>(i)];
    // A scene names a theme that does not exist: draw it in the first one rather than crash.
    static ColorTheme fallback;
    eng::Log::Error("ColorThemesManager: no colour theme " + std::to_string(i) + " (" +
                    std::to_string(numberThemes()) + " themes)");
    return colorConts.empty() ? fallback : colorConts.front();
}

bool ColorThemesManager::IsOpened(int index) const {
    const bool* v = GD::Instance().colorThemeOpened.Find(std::to_string(index));
    return v && *v;
}

void ColorThemesManager::Open(int index) {
    GD::Instance().colorThemeOpened.Set(std::to_string(index), true);
    if (logEvent) logEvent("open_theme_" + std::to_string(index));
}

REGISTER_COMPONENT(ColorThemesManager, FIELD(colorConts))
