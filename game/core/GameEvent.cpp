/*
 * Turns application events and window ids into their enumerator names as text.
 */
#include "game/core/GameEvent.h"

#include "game/core/WindowID.h"

// There is no default label, so a compiler that warns about unhandled enumerators can point out
// one added without a name.
const char* ToString(GameEvent e) {
    switch (e) {
        case GameEvent::REQ_OPEN_MENU_START:
            return "REQ_OPEN_MENU_START";
        case GameEvent::REQ_OPEN_MENU_LEVEL:
            return "REQ_OPEN_MENU_LEVEL";
        case GameEvent::REQ_OPEN_MENU_SETTINGS:
            return "REQ_OPEN_MENU_SETTINGS";
        case GameEvent::REQ_OPEN_SHOP:
            return "REQ_OPEN_SHOP";
        case GameEvent::REQ_START_GAME:
            return "REQ_START_GAME";
        case GameEvent::REQ_BACK:
            return "REQ_BACK";
        case GameEvent::REQ_REPAET_GAME:
            // The text repeats the enumerator's spelling, so a rename has to change both.
            return "REQ_REPAET_GAME";
        case GameEvent::REQ_SHARING_LEVEL:
            return "REQ_SHARING_LEVEL";
        case GameEvent::LEVEL_FAILED:
            return "LEVEL_FAILED";
        case GameEvent::LEVEL_COMPLETE:
            return "LEVEL_COMPLETE";
    }
    // Reached only by a value that matches no case, such as a number cast to the enum.
    return "?";
}

// Same pattern for windows: string literals, which the caller must not free.
const char* ToString(WindowID id) {
    switch (id) {
        case WindowID::START_SCREEN:
            return "START_SCREEN";
        case WindowID::UI_MENU_START:
            return "UI_MENU_START";
        case WindowID::UI_MENU_SETTINGS:
            return "UI_MENU_SETTINGS";
        case WindowID::UI_MENU_LEVELS:
            return "UI_MENU_LEVELS";
        case WindowID::UI_SHOP:
            return "UI_SHOP";
        case WindowID::GAME:
            return "GAME";
    }
    return "?";
}
