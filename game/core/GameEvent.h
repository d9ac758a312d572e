#pragma once
// Application events: requests of the screens and ends of levels, handled by MainDirector::AddGameEvent.

enum class GameEvent {
    REQ_OPEN_MENU_START,
    REQ_OPEN_MENU_LEVEL,
    REQ_OPEN_MENU_SETTINGS,
    REQ_OPEN_SHOP,
    REQ_START_GAME,
    REQ_BACK,
    REQ_REPAET_GAME,
    REQ_SHARING_LEVEL,
    LEVEL_FAILED,
    LEVEL_COMPLETE,
};

const char* ToString(GameEvent e);
