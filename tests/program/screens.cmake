# The front-end screens through the real binary, buttons pressed by name:
# intro -> start screen -> play -> level menu -> level 1 starts; and the level menu's back button.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

function(run_glorbit trace input)
  file(REMOVE_RECURSE ${WORK}/data)
  glorbit_run(${trace} ${WORK}/data --input ${WORK}/${input} ${ARGN})
  pass_run_up()
endfunction()

function(tap_script file)
  set(json "[")
  set(sep "")
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args t x y)
    set(json "${json}${sep}{\"t\": ${t}, \"touch\": [${x}, ${y}]}, {\"t\": ${t}.05, \"release\": true}")
    set(sep ", ")
  endwhile()
  file(WRITE ${WORK}/${file} "${json}]")
endfunction()

set(scene "\"kind\":\"scene\",\"name\"")
set(event "\"kind\":\"game_event\",\"name\"")

# Buttons are pressed by name, at both window sizes.
function(press_script file)
  set(json "[")
  set(sep "")
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args t name)
    set(json "${json}${sep}{\"t\": ${t}, \"press\": \"${name}\"}")
    set(sep ", ")
  endwhile()
  file(WRITE ${WORK}/${file} "${json}]")
endfunction()

foreach(window 540x960 1080x1920)
  # Play, then level 1: the level menu makes it current and asks for the game.
  press_script(play_${window}.json 2 btn_play 3 btn_level_1)
  run_glorbit(play_${window}.jsonl play_${window}.json --seconds 4 --window ${window})
  expect_sequence("${trace_text}" "${scene}:\"intro\"" "\"t\":1\\.5[0-9]*,${scene}:\"ui_start\""
                  "\"t\":2\\.0[0-9]*,${event}:\"REQ_OPEN_MENU_LEVEL\"" "${scene}:\"ui_levels_menu\""
                  "\"t\":3\\.3[0-9]*,${event}:\"REQ_START_GAME\"")

  # Play, then back: the start screen again.
  press_script(back_${window}.json 2 btn_play 3 btn_back)
  run_glorbit(back_${window}.jsonl back_${window}.json --seconds 4 --window ${window})
  expect_sequence("${trace_text}" "${scene}:\"ui_levels_menu\"" "${event}:\"REQ_BACK\"" "${scene}:\"ui_start\"")
  string(FIND "${trace_text}" "REQ_START_GAME" started)
  if(NOT started EQUAL -1)
    message(FATAL_ERROR "the back button started a level:\n${trace_text}")
  endif()
endforeach()

# A tap beside every button on the start screen changes nothing.
tap_script(miss.json 2 270 650)
run_glorbit(miss.jsonl miss.json --seconds 3)
string(FIND "${trace_text}" "\"kind\":\"game_event\"" any_event)
if(NOT any_event EQUAL -1)
  message(FATAL_ERROR "a tap on empty space raised an event:\n${trace_text}")
endif()

# The keyboard walks the start screen: down shows the focus on play, Enter presses it; then Escape goes back.
file(WRITE ${WORK}/keys.json [=[[{"t": 2, "key": "down"}, {"t": 2.2, "key": "confirm"}, {"t": 3, "key": "back"}]]=])
run_glorbit(keys.jsonl keys.json --seconds 4)
expect_sequence("${trace_text}" "\"t\":2\\.2[0-9]*,${event}:\"REQ_OPEN_MENU_LEVEL\"" "${scene}:\"ui_levels_menu\""
                "${event}:\"REQ_BACK\"" "${scene}:\"ui_start\"")

# A screen or a level started on its own is the one reached by play: the level menu has its open level,
# the shop its items, and the back key leads where it would from there.
press_script(alone_levels.json 0.5 btn_level_1)
run_glorbit(alone_levels.jsonl alone_levels.json --scene ui_levels_menu --seconds 1.5)
expect_sequence("${trace_text}" "${scene}:\"ui_levels_menu\"" "${event}:\"REQ_START_GAME\"" "${scene}:\"level_1\"")
file(WRITE ${WORK}/back.json [=[[{"t": 0.5, "key": "back"}]]=])
run_glorbit(alone_shop.jsonl back.json --scene shop --seconds 1)
if(log_text MATCHES "names no item")
  message(FATAL_ERROR "the shop started on its own lacks its items:\n${log_text}")
endif()
expect_sequence("${trace_text}" "${scene}:\"shop\"" "${event}:\"REQ_BACK\"" "${scene}:\"ui_start\"")
run_glorbit(alone_level.jsonl back.json --scene level_3 --seconds 1)
expect_sequence("${trace_text}" "${scene}:\"level_3\"" "${event}:\"REQ_BACK\"" "${scene}:\"ui_levels_menu\"")
