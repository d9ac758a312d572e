# A level through the real binary, as a player meets it:
# - a finger put down while the load screen still shows steers at once (the load screen takes no pointers);
# - paint is heard: the trace has the "splash" and "splash_generator" sounds;
# - a level started with --scene is the current level, and the session's start saves it so;
# - back held in the intro's first 0.3 s is ignored: the run still initialises and the start screen opens.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# On the right half of the 540 px wide window, half a second in (the load screen fades over 1.5 s).
file(WRITE ${WORK}/early.json "[{\"t\": 0.5, \"touch\": [500, 300]}]")
glorbit_run(trace.jsonl ${WORK}/data --scene test_level --input ${WORK}/early.json --seconds 8 --seed 1)
set(trace "${trace_text}")
string(FIND "${trace}" "\"kind\":\"game_event\",\"name\":\"LEVEL_COMPLETE\"" complete_at)
if(complete_at EQUAL -1)
  message(FATAL_ERROR "a touch held from 0.5 s did not steer the blob to the end point:\n${trace}")
endif()
foreach(sound splash splash_generator)
  string(FIND "${trace}" "\"kind\":\"sound\",\"name\":\"${sound}\"}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no \"${sound}\" sound while painting:\n${trace}")
  endif()
endforeach()

# A save whose current level is another one: --scene wins, as the level menu's choice would.
file(MAKE_DIRECTORY ${WORK}/data2)
glorbit_run(level_2.jsonl ${WORK}/data2 --scene level_2 --frames 30 --seed 1)
glorbit_run(level_3.jsonl ${WORK}/data2 --scene level_3 --frames 30 --seed 1)
file(READ ${WORK}/data2/GDB save)
string(FIND "${save}" "\"id_current_level\":\"level_3\"" current_at)
if(current_at EQUAL -1)
  message(FATAL_ERROR "--scene level_3 did not make level_3 the current level:\n${save}")
endif()

file(WRITE ${WORK}/back.json "[{\"t\": 0.1, \"key\": \"back\", \"hold\": 0.15}]")
glorbit_run(intro.jsonl ${WORK}/data3 --input ${WORK}/back.json --seconds 2 --seed 1)
set(trace "${trace_text}")
string(FIND "${trace}" "\"kind\":\"save\",\"file\":\"GDB\"" save_at)
string(FIND "${trace}" "\"kind\":\"scene\",\"name\":\"ui_start\"" start_at)
if(save_at EQUAL -1 OR start_at EQUAL -1 OR NOT EXISTS ${WORK}/data3/GDB)
  message(FATAL_ERROR "back in the intro's first 0.3 s left the run uninitialised:\n${trace}")
endif()
