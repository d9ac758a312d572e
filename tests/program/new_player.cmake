# A new player: the intro, the start screen, play, level 1 from the menu, rolling right, then left to the end point;
# the level completes, the next level loads and the save file has it opened.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
glorbit_run(t.jsonl ${WORK}/data --seconds 32 --input ${FIXTURE} --seed 1)
expect_sequence("${trace_text}"
    "\"kind\":\"scene\",\"name\":\"intro\""
    "\"kind\":\"scene\",\"name\":\"ui_start\""
    "\"kind\":\"game_event\",\"name\":\"REQ_OPEN_MENU_LEVEL\""
    "\"kind\":\"scene\",\"name\":\"ui_levels_menu\""
    "\"kind\":\"game_event\",\"name\":\"REQ_START_GAME\""
    "\"kind\":\"scene\",\"name\":\"level_1\""
    "\"kind\":\"session_event\",\"name\":\"BUBL_GET_END_POINT\""
    "\"kind\":\"game_event\",\"name\":\"LEVEL_COMPLETE\""
    "\"kind\":\"scene\",\"name\":\"level_2\"")
file(READ ${WORK}/data/GDB gdb)
if(NOT gdb MATCHES "\"levelsOpened\":{\"keys\":\\[\"level_1\",\"level_2\"")
  message(FATAL_ERROR "level 2 is not opened in the save file: ${gdb}")
endif()
