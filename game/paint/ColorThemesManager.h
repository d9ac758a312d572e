#pragma once
// The colour themes in shop order, the one in force, and which ones the player has opened (kept in the
// save data). Application-wide: made once at start-up and kept across scene loads.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/paint/ColorTheme.h"

class ColorThemesManager : public eng::Component {
public:
    std::vector<ColorTheme> colorConts;

    // The running instance (the first one awake), or null.
    static ColorThemesManager* Instance();

    int numberThemes() const { return static_cast<int>(colorConts.size()); }
    // The player's choice in the save data. Writing a value not below numberThemes is ignored; otherwise it
    // is stored and saved at once.
    int indexCurrentTheme() const;
    void indexCurrentTheme(int value);

    // The theme in force: the player's choice, or with choice 0 the running level's own theme.
    ColorTheme& Current();

    bool IsOpened(int index) const;
    // Marks the theme opened (saved with the next save) and logs "open_theme_<index>".
    void Open(int index);

    // The running level's theme index (the game director sets this while a level is loaded; 1 otherwise).
    static std::function<int()> levelIndexColorTheme;
    // Where analytics events go (the service facade in the game; tests listen here).
    static std::function<void(const std::string&)> logEvent;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
