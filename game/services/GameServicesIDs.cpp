/*
 * Generates one getter per id, each reading its setting anew on every call, so nothing is cached
 * here.
 */
#include "game/services/GameServicesIDs.h"

#include "engine/platform/Settings.h"

// The role is both method name and key ending: leaderboard_score reads
// "game_services.android.leaderboard_score". Renaming a method therefore changes the setting it
// looks up.
#define GAME_SERVICES_ID(role)                                                      \
    std::string GameServicesIDs::role() {                                           \
        return eng::Settings::Instance().GetString("game_services.android." #role); \
    }

GAME_SERVICES_ID(leaderboard_score)
GAME_SERVICES_ID(achievement_4_levels_completed)
GAME_SERVICES_ID(achievement_8_levels_completed)
GAME_SERVICES_ID(achievement_16_levels_completed)
GAME_SERVICES_ID(achievement_20_levels_completed)
GAME_SERVICES_ID(achievement_master_i)
GAME_SERVICES_ID(achievement_master_ii)
GAME_SERVICES_ID(achievement_master_iii)
GAME_SERVICES_ID(achievement_god)
GAME_SERVICES_ID(achievement_chapter_1_completed)
GAME_SERVICES_ID(achievement_chapter_2_completed)
GAME_SERVICES_ID(achievement_chapter_3_completed)
GAME_SERVICES_ID(achievement_mastering_portals)
