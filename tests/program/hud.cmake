# The in-level screen through the real binary, buttons pressed by name:
# - from the level menu into level 1: pause, resume, pause on focus loss, repeat reloads, back opens the menu;
# - the session ends 1.5 s (game time) after the goal;
# - a second-session death offers the continue; pressing it shows the rewarded video, whose reward brings
#   one CONTINUE_GAME; closed early it brings none; left alone, the countdown fails the level and it loads
#   again;
# - a blob falling out through a "Beyond" zone fails the level.
# The death and the fall use the small levels in fixtures/hud (--assets).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# run_glorbit(name script [save-json] ARGS...): a fresh data folder (with that save file when not empty).
function(run_glorbit name script save)
  file(REMOVE_RECURSE ${WORK}/${name})
  file(MAKE_DIRECTORY ${WORK}/${name})
  if(save)
    file(WRITE ${WORK}/${name}/GDB "${save}")
  endif()
  file(WRITE ${WORK}/${name}.input.json "${script}")
  glorbit_run(${name}.jsonl ${WORK}/${name} --input ${WORK}/${name}.input.json --seed 1 ${ARGN})
  if(log_text MATCHES "no active UI element")
    message(FATAL_ERROR "${name}: a press found nothing:\n${log_text}")
  endif()
  pass_run_up()
endfunction()

function(expect_count name text regex count)
  count_matches("${text}" "${regex}" n)
  if(NOT n EQUAL count)
    message(FATAL_ERROR "${name}: ${n} times ${regex}, expected ${count}:\n${text}")
  endif()
endfunction()

# The game time of the first line matching `regex`, in whole milliseconds (math() knows no fractions).
function(ms_of text regex out)
  string(REGEX MATCH "\"t\":([0-9]+)(\\.([0-9]+))?,${regex}" hit "${text}")
  if(NOT hit)
    message(FATAL_ERROR "no ${regex} in:\n${text}")
  endif()
  set(seconds "${CMAKE_MATCH_1}")
  set(fraction "${CMAKE_MATCH_3}000")
  string(SUBSTRING "${fraction}" 0 3 fraction)
  string(REGEX REPLACE "^0+([0-9])" "\\1" fraction "${fraction}")
  math(EXPR ms "${seconds} * 1000 + ${fraction}")
  set(${out} ${ms} PARENT_SCOPE)
endfunction()

# Fails unless the time from `from` to `to` is `expected_ms`, give or take a millisecond.
function(expect_span name text from to expected_ms)
  ms_of("${text}" "${from}" a)
  ms_of("${text}" "${to}" b)
  math(EXPR span "${b} - ${a}")
  math(EXPR off "${span} - ${expected_ms}")
  if(off LESS -1 OR off GREATER 1)
    message(FATAL_ERROR "${name}: ${span} ms from ${from} to ${to}, expected ${expected_ms}:\n${text}")
  endif()
endfunction()

set(scene "\"kind\":\"scene\",\"name\"")
set(event "\"kind\":\"game_event\",\"name\"")
set(session "\"kind\":\"session_event\",\"name\"")
set(paused "\"kind\":\"hud\",\"state\":\"paused\"")
set(running "\"kind\":\"hud\",\"state\":\"running\"")

# Script times are seconds since the run began; the trace's are game time, which stands still while paused.
# Level 1 opens with its lesson once per run: closed first.
run_glorbit(menu [=[[{"t": 2, "press": "btn_play"}, {"t": 3, "press": "btn_level_1"},
  {"t": 5, "press": "btn_lesson_close"}, {"t": 6, "press": "btn_pause"}, {"t": 6.5, "press": "btn_resume"},
  {"t": 7, "focus": false}, {"t": 7.5, "focus": true}, {"t": 8, "press": "btn_resume"},
  {"t": 8.5, "press": "btn_pause"}, {"t": 9, "press": "btn_repat"},
  {"t": 12, "press": "btn_pause"}, {"t": 12.5, "press": "btn_back"}]]=] "" --seconds 13.5)
expect_in_order(menu "${trace_text}" "${scene}:\"level_1\"" ${paused} ${running} ${paused} ${running} ${paused}
                "${event}:\"REQ_REPAET_GAME\"" "${scene}:\"level_1\"" ${paused} "${event}:\"REQ_BACK\""
                "${scene}:\"ui_levels_menu\"")
expect_count(menu "${trace_text}" "${event}:\"LEVEL_(COMPLETE|FAILED)\"" 0)

run_glorbit(goal [=[[{"t": 2, "touch": [100000, 300]}]]=] "" --scene test_level --seconds 8)
expect_span(goal "${trace_text}" "${session}:\"BUBL_GET_END_POINT\"" "${event}:\"LEVEL_COMPLETE\"" 1500)

# A save in which this start is the second session: a death offers the continue (default cadence 2).
set(second_session "{\"num_sessions\": 1}")
set(fixtures --assets ${FIXTURES})
# The reward comes 5 s into the video ("ads.reward_seconds"), which the player then closes; game time stands
# still under it. The revived blob starts again from the start position.
set(show "\"kind\":\"ad\",\"format\":\"rewarded\",\"action\":\"show\"")
set(rewarded "\"kind\":\"ad\",\"format\":\"rewarded\",\"action\":\"rewarded\"")
set(close "\"kind\":\"ad\",\"format\":\"rewarded\",\"action\":\"close\"")
run_glorbit(continue [=[[{"t": 2, "key": "right", "hold": 1.5}, {"t": 4, "press": "btn_continue_game"},
  {"t": 9.5, "press": "btn_ad_close"}]]=] "${second_session}" ${fixtures} --scene hud_drill --seconds 14)
expect_in_order(continue "${trace_text}" "${session}:\"BUBL_DIE\"" ${show} ${rewarded} "${session}:\"CONTINUE_GAME\"}"
                "\"message\":\"Start POSITION \\(3.0, 3.5\\)\"" ${close})
expect_count(continue "${trace_text}" "${session}:\"CONTINUE_GAME\"" 1)
expect_count(continue "${trace_text}" "${session}:\"GAME_END\"" 0)
expect_count(continue "${trace_text}" "${event}:\"LEVEL_FAILED\"" 0)

# Closed before its reward: no continue, and the countdown, held while the video was open, runs out.
run_glorbit(closed_early [=[[{"t": 2, "key": "right", "hold": 1.5}, {"t": 4, "press": "btn_continue_game"},
  {"t": 6, "press": "btn_ad_close"}]]=] "${second_session}" ${fixtures} --scene hud_drill --seconds 10)
expect_in_order(closed_early "${trace_text}" "${session}:\"BUBL_DIE\"" ${show} ${close} "${session}:\"GAME_END\""
                "${event}:\"LEVEL_FAILED\"")
expect_count(closed_early "${trace_text}" ${rewarded} 0)
expect_count(closed_early "${trace_text}" "${session}:\"CONTINUE_GAME\"" 0)
expect_span(closed_early "${trace_text}" "${session}:\"BUBL_DIE\"" "${session}:\"GAME_END\"" 3000)

run_glorbit(countdown [=[[{"t": 2, "key": "right", "hold": 1.5}]]=] "${second_session}" ${fixtures}
            --scene hud_drill --seconds 8)
expect_in_order(countdown "${trace_text}" "${session}:\"BUBL_DIE\"" "${session}:\"GAME_END\""
                "${event}:\"LEVEL_FAILED\"" "${scene}:")
expect_span(countdown "${trace_text}" "${session}:\"BUBL_DIE\"" "${session}:\"GAME_END\"" 3000)

run_glorbit(fall "[]" "" ${fixtures} --scene hud_fall --seconds 4)
set(left "\"kind\":\"session\",\"blob\":\"left_field\"")
expect_in_order(fall "${trace_text}" ${left} "${event}:\"LEVEL_FAILED\"" "${scene}:")
expect_span(fall "${trace_text}" ${left} "${event}:\"LEVEL_FAILED\"" 1500)
