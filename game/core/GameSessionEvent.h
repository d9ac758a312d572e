#pragma once
// The in-level events that level objects send to the game director (GameDirector::AddGameSessionEvent).
#include <cstdint>

enum class GameSessionEvent : int32_t {
    BUBL_DIE = 0,
    BUBL_GET_END_POINT = 1,
    BUBL_GET_SIMPLE_POINT = 2,
    LESSON_BEGIN = 3,
    LESSON_END = 4,
    BUBL_PUSH_IN_PORTAL = 5,
    FLIP_WORLD = 6,
    CONTINUE_GAME = 7,
    GAME_END = 8,
};

const char* ToString(GameSessionEvent e);
