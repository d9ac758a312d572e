/*
 * Gives each in-level event its enumerator name as text, in string literals that the caller must
 * not free.
 */
#include "game/core/GameSessionEvent.h"

const char* ToString(GameSessionEvent e) {
    switch (e) {
        case GameSessionEvent::BUBL_DIE:
            return "BUBL_DIE";
        case GameSessionEvent::BUBL_GET_END_POINT:
            return "BUBL_GET_END_POINT";
        case GameSessionEvent::BUBL_GET_SIMPLE_POINT:
            return "BUBL_GET_SIMPLE_POINT";
        case GameSessionEvent::LESSON_BEGIN:
            return "LESSON_BEGIN";
        case GameSessionEvent::LESSON_END:
            return "LESSON_END";
        case GameSessionEvent::BUBL_PUSH_IN_PORTAL:
            return "BUBL_PUSH_IN_PORTAL";
        case GameSessionEvent::FLIP_WORLD:
            return "FLIP_WORLD";
        case GameSessionEvent::CONTINUE_GAME:
            return "CONTINUE_GAME";
        case GameSessionEvent::GAME_END:
            return "GAME_END";
    }
    // The enum has a fixed int32_t base, so a cast number such as 9 is a valid value that matches
    // no case and ends here.
    return "?";
}
