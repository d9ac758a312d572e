#pragma once
// The colour themes in shop order, the one in force, and which ones the player has opened (kept in the
// save data). Application-wide: made once at start-up and kept across scene loads.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/paint/ColorTheme.h"

// The few theme colours the session and the level objects use.
struct SessionColors {
    eng::Color bg{0.12f, 0.13f, 0.18f, 1};
    eng::Color bubl{1, 1, 1, 1};
    eng::Color frame{1, 1, 1, 0.25f};
};

class ColorThemesManager : public eng::Component {
public:
    std::vector<ColorTheme> colorConts;

    // The running instance (the first one awake), or null.
    static ColorThemesManager* Instance();
    // The session's colours from the theme in force; the defaults in a scene without themes.
    static SessionColors SessionColorsInForce();

    int numberThemes() const { return static_cast<int>(colorConts.size()); }
    // The player's choice in the save data. Writing a value not below numberThemes is ignored; otherwise it
    // is stored and saved at once.
    int indexCurrentTheme() const;
    void indexCurrentTheme(int value);

    // The theme in force: the player's choice, or with choice 0 the running level's own theme.
    ColorTheme& Current();
    // The running level's own theme; the game director sets it at level start (1 until then).
    void SetLevelTheme(int index) { levelTheme_ = index; }
    int levelTheme() const { return levelTheme_; }

    bool IsOpened(int index) const;
    // Marks the theme opened (saved with the next save) and logs "open_theme_<index>" through the services
    // facade.
    void Open(int index);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    int levelTheme_ = 1;
};
