/*
 * Compile-time id strings for Game Center; each must match the id set up for the app in App Store
 * Connect exactly.
 */
#pragma once
// Game Center ids (iOS).

struct GameCenterIDs {
    static constexpr const char* lb_glorbit_score = "glorbit_score";
    static constexpr const char* level_5 = "level_5";
    static constexpr const char* levels_10 = "levels_10";
    static constexpr const char* levels_20 = "levels_20";
    static constexpr const char* levels_30 = "levels_30";
    static constexpr const char* levels_40 = "levels_40";
    static constexpr const char* games_100 = "games_100";
    static constexpr const char* themes_all = "themes_all";
};
