#pragma once
// The screens of the front end.

enum class WindowID { START_SCREEN, UI_MENU_START, UI_MENU_SETTINGS, UI_MENU_LEVELS, UI_SHOP, GAME };

const char* ToString(WindowID id);
