# Runs the level director, curve cursor and game text samples headless and checks their traces, then draws
# each offscreen.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

function(run_scene scene seconds)
  glorbit_run(${scene}.jsonl ${WORK}/data --scene ${scene} --seconds ${seconds})
  if(trace_text MATCHES "\"severity\":\"(error|warning)\"")
    message(FATAL_ERROR "${scene} logged a problem:\n${trace_text}")
  endif()
  set(trace "${trace_text}" PARENT_SCOPE)
endfunction()

# Two pieces of 10 and 6 stacked three times: 48 units down; the box is where the camera is.
run_scene(sample_level_director 6.5)
expect_contains(sample_level_director "${trace}"
  "LevelDirector: 6 pieces stacked to y = -48.00"
  "sample: t=6.00 Main Camera at (0.00, -40.00)"
  "sample: t=6.00 box at (0.00, -40.00)")

# Both sparks of the S curve wait at its start for 2 and 3 s, then run it.
run_scene(sample_curve_cursor 5)
string(REGEX MATCHALL "t=0.50 spark at \\(-4.00, -7.00\\)" waiting "${trace}")
list(LENGTH waiting n)
if(NOT n EQUAL 2)
  message(FATAL_ERROR "sample_curve_cursor: ${n} sparks waiting at the start at 0.5 s, not 2:\n${trace}")
endif()
string(REGEX MATCHALL "t=2.50 spark at \\(-4.00, -7.00\\)" waiting "${trace}")
list(LENGTH waiting n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "sample_curve_cursor: ${n} sparks waiting at 2.5 s, not 1:\n${trace}")
endif()
string(FIND "${trace}" "t=4.50 spark at (-4.00, -7.00)" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "sample_curve_cursor: a spark still waits at 4.5 s:\n${trace}")
endif()

# Texts type themselves in once in view; the one below the view stays blank until the camera comes.
run_scene(sample_game_text 6.5)
expect_contains(sample_game_text "${trace}"
  "t=2.00 title at (0.00, 5.00) text \\\"GLORBIT\\\""
  "t=1.60 ten at (0.00, 2.00) text \\\"paint wall\\\""
  "t=2.10 long at (0.00, -1.00) text \\\"forty characters: each one shows at once\\\""
  "t=1.00 empty at (0.00, -4.00) text \\\"\\\""
  "t=2.50 below at (0.00, -14.00) text \\\"\\\""
  "t=6.00 below at (0.00, -14.00) text \\\"ça roule ★ déjà vu\\\"")
string(FIND "${trace}" "t=1.40 ten at (0.00, 2.00) text \\\"paint wall\\\"" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "sample_game_text: 'paint wall' was typed before 1.5 s:\n${trace}")
endif()

foreach(scene sample_level_director sample_curve_cursor sample_game_text)
  execute_process(COMMAND ${GLORBIT} --headless --scene ${scene} --seconds 3 --data-dir ${WORK}/data
                          --screenshot ${WORK}/${scene}.png --screenshot-at 2.5 --window 270x480
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "glorbit --scene ${scene} --screenshot exited with ${rc}")
  endif()
  file(READ ${WORK}/${scene}.png head LIMIT 24 HEX)
  if(NOT head MATCHES "^89504e470d0a1a0a0000000d494844520000010e000001e0")
    message(FATAL_ERROR "${scene}: not a 270x480 PNG: ${head}")
  endif()
endforeach()
