#pragma once
// The one application-wide director: start-up (run counter, the application-wide components, services),
// the switchboard of application events to screens, the back key, and the leaderboard score.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/data/ComponentRegistry.h"
#include "game/core/GameEvent.h"
#include "game/core/Singleton.h"
#include "game/core/WindowID.h"

class SoundsDirector;
class LevelContainer;
class ColorThemesManager;
class Skins;
class GD;
class GDEnc;

class MainDirector : public Kiv::Singleton<MainDirector> {
public:
    eng::TemplateRef prefab_sounds_director;
    eng::TemplateRef prefab_levels_container;
    eng::TemplateRef prefab_color_themes_manager;
    eng::TemplateRef prefab_skins;
    eng::TemplateRef prefab_my_ads;
    eng::Ref<SoundsDirector> sounds_director;
    eng::Ref<LevelContainer> levels_container;
    eng::Ref<ColorThemesManager> color_themes_manager;
    eng::Ref<Skins> skins;
    WindowID currentWindow = WindowID::START_SCREEN;
    bool isInitialized = false;

    void Update() override;

    void Init();
    void AddGameEvent(GameEvent gameEvent);
    void SetWindow(WindowID winID);
    WindowID CurrentWindow() const { return currentWindow; }

    SoundsDirector* Sounds() const;
    LevelContainer* LevelCont() const;
    ColorThemesManager* ThemesManager() const;
    Skins* SkinsCont() const;
    GD& GameData() const;
    GDEnc& GameDataEnc() const;

    // The star balance (save data num_stars); writing saves at once.
    int32_t stars() const;
    void stars(int32_t value);
    // Remote prices, read anew at every access.
    int64_t starsForNextItem() const;
    int64_t priceStarSkippingLevel() const;
    bool IsStarTaken(const std::string& key) const;
    void TakeStar(const std::string& key);

    void UpdateGameServicesData();
    void Quit();

    // The menu screen a scene shows (the start screen, the level menu, the shop), or none.
    static std::optional<WindowID> MenuWindowOfScene(std::string_view scene);
    // For a scene started on its own, with no intro before it: a director from `prefab`, initialised (the
    // application-wide components the screens and levels read), and `window` as the current one, so the
    // back key leads where it would after reaching the scene by play. Null when the template makes none.
    static MainDirector* MakeForSceneStartedAlone(const eng::TemplateRef& prefab, WindowID window);

    // The text shared for a level's order number.
    static std::string ShareLevelText(int32_t orderNumber);
    // The first-run date text: year.month.day, at least two digits each.
    static std::string DateText(int year, int month, int day);

private:
    void InitSDKs();
    void _beforeLoadGame();
};
