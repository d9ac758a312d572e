# Scripts press the front-end's buttons by object name through the real binary, at two window sizes:
# play on the start screen, then back on the level menu; a name nothing carries logs one line and taps nothing.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

function(run_glorbit trace script)
  file(REMOVE_RECURSE ${WORK}/data)
  file(WRITE ${WORK}/${trace}.input.json "${script}")
  glorbit_run(${trace} ${WORK}/data --input ${WORK}/${trace}.input.json ${ARGN})
  pass_run_up()
endfunction()

set(scene "\"kind\":\"scene\",\"name\"")
set(event "\"kind\":\"game_event\",\"name\"")

foreach(window 540x960 1080x1920)
  run_glorbit(play_${window}.jsonl [=[[{"t": 2, "press": "btn_play"}, {"t": 3, "press": "btn_back"}]]=]
              --seconds 4 --window ${window})
  expect_sequence("${trace_text}" "${scene}:\"ui_start\"" "\"t\":2\\.0[0-9]*,${event}:\"REQ_OPEN_MENU_LEVEL\""
                  "${scene}:\"ui_levels_menu\"" "\"t\":3\\.0[0-9]*,${event}:\"REQ_BACK\"" "${scene}:\"ui_start\"")
  if(log_text MATCHES "no active UI element")
    message(FATAL_ERROR "a press found nothing:\n${log_text}")
  endif()
endforeach()

# Before the start screen is up, and for a name no element has: one line each, and no event.
run_glorbit(missing.jsonl [=[[{"t": 0.5, "press": "btn_play"}, {"t": 2, "press": "btn_nothing"}]]=] --seconds 3)
string(FIND "${trace_text}" "\"kind\":\"game_event\"" any_event)
if(NOT any_event EQUAL -1)
  message(FATAL_ERROR "a press that found nothing raised an event:\n${trace_text}")
endif()
expect_sequence("${log_text}" "input: no active UI element \"btn_play\" to press at t=0\\.5\n"
                "input: no active UI element \"btn_nothing\" to press at t=2\n")
string(REGEX MATCHALL "no active UI element" lines "${log_text}")
list(LENGTH lines count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "expected two lines for the two presses, got ${count}:\n${log_text}")
endif()
