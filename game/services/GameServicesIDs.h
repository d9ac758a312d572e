/*
 * Static getters that return each id as a string of its own, read from the settings at call time,
 * so the settings must be loaded before the first call.
 */
#pragma once
// Android game-services ids: publisher settings under "game_services.android".
#include <string>

class GameServicesIDs {
public:
    // Each name here needs a matching GAME_SERVICES_ID line in the cpp file, or its callers fail
    // to link.
    static std::string leaderboard_score();
    static std::string achievement_4_levels_completed();
    static std::string achievement_8_levels_completed();
    static std::string achievement_16_levels_completed();
    static std::string achievement_20_levels_completed();
    static std::string achievement_master_i();
    static std::string achievement_master_ii();
    static std::string achievement_master_iii();
    static std::string achievement_god();
    static std::string achievement_chapter_1_completed();
    static std::string achievement_chapter_2_completed();
    static std::string achievement_chapter_3_completed();
    static std::string achievement_mastering_portals();
};
