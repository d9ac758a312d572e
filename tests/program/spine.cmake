# The application spine through the real binary: intro, start screen, save file, run counter, back key,
# mobile analytics.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# A fixed device clock, so the gift's first-start time in the save is known.
file(WRITE ${WORK}/clock.json "{\"clock\": {\"local_time\": \"2026-12-25T10:00:00\"}}")

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

function(run_glorbit trace)
  glorbit_run(${trace} ${WORK}/data --settings ${WORK}/clock.json ${ARGN})
  pass_run_up()
endfunction()

function(expect_gdb runs)
  file(READ ${WORK}/data/GDB gdb)
  string(REGEX REPLACE "\"user_property_date\":\"[0-9][0-9][0-9][0-9]\\.[0-9][0-9]\\.[0-9][0-9]\""
         "\"user_property_date\":\"DATE\"" gdb "${gdb}")
  set(want "{\"sound_on\":true,\"ads_on\":true,\"id_current_level\":\"level_1\",\"index_current_color_theme\":0,\"index_current_skins\":0,\"num_running_of_game\":${runs},\"num_sessions\":0,\"review_hidden_for_running_number\":-1,\"review_hidden_forever\":false,\"levelsOpened\":{\"keys\":[\"level_1\"],\"values\":[true]},\"colorThemeOpened\":{\"keys\":[\"0\"],\"values\":[true]},\"starsTaken\":{\"keys\":[],\"values\":[]},\"skinsOpened\":{\"keys\":[\"0\"],\"values\":[true]},\"num_stars\":0,\"last_time_for_gift\":63933789600,\"cnt_click_get_gift\":0,\"myads_data\":\"\",\"user_property_date\":\"DATE\"}\n")
  if(NOT gdb STREQUAL want)
    message(FATAL_ERROR "GDB after run ${runs}:\n${gdb}\nwanted:\n${want}")
  endif()
endfunction()

# First run on a fresh folder: the intro, the start screen at 1.5 s, a save file with one run.
run_glorbit(t1.jsonl --seconds 3)
string(FIND "${trace_text}" "\"kind\":\"scene\",\"name\":\"intro\"" intro_at)
string(REGEX MATCH "\"t\":1\\.5[0-9]*,\"kind\":\"scene\",\"name\":\"ui_start\"" start_line "${trace_text}")
string(FIND "${trace_text}" "\"kind\":\"scene\",\"name\":\"ui_start\"" start_at)
if(intro_at EQUAL -1 OR NOT start_line OR start_at LESS intro_at)
  message(FATAL_ERROR "expected the intro, then ui_start at 1.5 s:\n${trace_text}")
endif()
expect_contains("" "${trace_text}" "\"kind\":\"save\",\"file\":\"GDB\"")
expect_contains("" "${trace_text}" "\"kind\":\"user_property\",\"name\":\"date\"")
string(FIND "${trace_text}" "\"kind\":\"analytics\"" desktop_event)
if(NOT desktop_event EQUAL -1)
  message(FATAL_ERROR "the desktop sends no analytics event:\n${trace_text}")
endif()
expect_gdb(1)

# Second run counts 2.
run_glorbit(t2.jsonl --seconds 1)
expect_gdb(2)

# Two taps of the back key on the start screen: the first reloads it, the second ends the program.
file(WRITE ${WORK}/back.json "[{\"t\": 2.0, \"key\": \"back\"}, {\"t\": 2.5, \"key\": \"back\"}]")
run_glorbit(t3.jsonl --seconds 10 --input ${WORK}/back.json)
string(REGEX MATCH "\"t\":2\\.[0-9]*,\"kind\":\"quit\"" quit_line "${trace_text}")
if(NOT quit_line)
  message(FATAL_ERROR "the back key did not end the program at 2.5 s:\n${trace_text}")
endif()
expect_contains("" "${trace_text}" "\"kind\":\"game_event\",\"name\":\"REQ_BACK\"")

# Android: the start-up analytics events go out.
file(REMOVE_RECURSE ${WORK}/data)
run_glorbit(t4.jsonl --seconds 1 --platform android)
expect_contains("" "${trace_text}" "\"kind\":\"analytics\",\"name\":\"cnt_running_1\"")
expect_contains("" "${trace_text}" "\"kind\":\"analytics\",\"name\":\"open_level_1\"")
