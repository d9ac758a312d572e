# The review prompt through the real binary: not in runs 1 and 2; in run 3 it lies over the start screen so
# a press on play does nothing, "later" closes it, and play then opens the level menu.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

function(run_glorbit trace script)
  file(WRITE ${WORK}/${trace}.input.json "${script}")
  glorbit_run(${trace} ${WORK}/data --input ${WORK}/${trace}.input.json --seconds 4)
  pass_run_up()
endfunction()

set(open_menu "\"kind\":\"game_event\",\"name\":\"REQ_OPEN_MENU_LEVEL\"")
set(script [=[[{"t": 2, "press": "btn_play"}, {"t": 2.5, "press": "btn_later"}, {"t": 3, "press": "btn_play"}]]=])

foreach(run 1 2)
  run_glorbit(run${run}.jsonl "${script}")
  string(REGEX MATCH "\"t\":2\\.0[0-9]*,${open_menu}" first_play "${trace_text}")
  if(NOT first_play)
    message(FATAL_ERROR "run ${run}: play at 2 s should open the level menu (no prompt yet):\n${trace_text}")
  endif()
endforeach()

run_glorbit(run3.jsonl "${script}")
string(REGEX MATCH "\"t\":2\\.0[0-9]*,${open_menu}" first_play "${trace_text}")
if(first_play)
  message(FATAL_ERROR "run 3: a press reached the start screen through the prompt:\n${trace_text}")
endif()
string(REGEX MATCH "\"t\":3\\.0[0-9]*,${open_menu}" second_play "${trace_text}")
if(NOT second_play)
  message(FATAL_ERROR "run 3: after \"later\", play should open the level menu:\n${trace_text}\n${log_text}")
endif()
if(log_text MATCHES "no active UI element \"btn_later\"")
  message(FATAL_ERROR "run 3: no prompt to answer:\n${log_text}")
endif()
