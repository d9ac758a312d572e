# No shipped level is won by holding one side: each level with a replay is played headless for 65 s of one key
# held (after closing its lesson, if it has one), and the blob must not reach the end point in any attempt of
# those 65 s. A death reloads the level with the key still held, so later attempts meet the rides in other phases.
# -DSIDE=right|left
file(GLOB replays ${ASSETS}/replays/*.json)
if(NOT replays)
  message(FATAL_ERROR "no replays in ${ASSETS}/replays")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
# A press of a button nothing carries only logs a line, so one script serves levels with and without a lesson.
file(WRITE ${WORK}/hold.json "[{\"t\": 1.5, \"press\": \"btn_lesson_close\"}, {\"t\": 1.8, \"key\": \"${SIDE}\", \"hold\": 65}]")
set(won "")
foreach(replay ${replays})
  get_filename_component(level ${replay} NAME_WE)
  glorbit_run(${level}.jsonl ${WORK}/${level} --scene ${level} --input ${WORK}/hold.json --seconds 68 --seed 1)
  string(FIND "${trace_text}" "\"kind\":\"session_event\",\"name\":\"BUBL_GET_END_POINT\"" goal_at)
  if(NOT goal_at EQUAL -1)
    list(APPEND won "${level}")
  endif()
endforeach()
if(won)
  string(REPLACE ";" ", " won "${won}")
  message(FATAL_ERROR "won by holding ${SIDE}: ${won}")
endif()
list(LENGTH replays n)
message("holding ${SIDE} wins none of ${n} levels")
