# A new player: the intro, the start screen, play, level 1 from the menu, rolling right to the end point;
# the level completes, the next level loads and the save file has it opened.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${GLORBIT} --headless --data-dir ${WORK}/data --trace ${WORK}/t.jsonl --seconds 22
                        --input ${FIXTURE} --seed 1
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "glorbit exited with ${rc}")
endif()
file(READ ${WORK}/t.jsonl trace)
set(rest "${trace}")
foreach(step
    "\"kind\":\"scene\",\"name\":\"intro\""
    "\"kind\":\"scene\",\"name\":\"ui_start\""
    "\"kind\":\"game_event\",\"name\":\"REQ_OPEN_MENU_LEVEL\""
    "\"kind\":\"scene\",\"name\":\"ui_levels_menu\""
    "\"kind\":\"game_event\",\"name\":\"REQ_START_GAME\""
    "\"kind\":\"scene\",\"name\":\"level_1\""
    "\"kind\":\"session_event\",\"name\":\"BUBL_GET_END_POINT\""
    "\"kind\":\"game_event\",\"name\":\"LEVEL_COMPLETE\""
    "\"kind\":\"scene\",\"name\":\"level_2\"")
  string(FIND "${rest}" "${step}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the run never got to ${step} (in this order):\n${trace}")
  endif()
  string(SUBSTRING "${rest}" ${at} -1 rest)
endforeach()
file(READ ${WORK}/data/GDB gdb)
if(NOT gdb MATCHES "\"levelsOpened\":{\"keys\":\\[\"level_1\",\"level_2\"")
  message(FATAL_ERROR "level 2 is not opened in the save file: ${gdb}")
endif()
