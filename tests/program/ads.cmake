# The ad network through the real binary, headless:
# - with a fill rate of 0 every format fails and is asked again 5 s later, over and over;
# - an ad shown by script and closed by a scripted press of "btn_ad_close", game time standing still under it;
# - the game's own interstitial after a level, closed by itself after ads.close_seconds;
# - with ads switched off in the save data nothing is asked of the network.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

function(run_glorbit trace)
  file(REMOVE_RECURSE ${WORK}/data)
  glorbit_run(${trace} ${WORK}/data ${ARGN})
  pass_run_up()
endfunction()

function(ad t format action out)
  set(${out} "{\"t\":${t}[0-9.]*,\"kind\":\"ad\",\"format\":\"${format}\",\"action\":\"${action}\"}" PARENT_SCOPE)
endfunction()

# No fill: the services start 0.3 s in, each load fails 0.5 s later and is asked again 5 s after that.
file(WRITE ${WORK}/no_fill.json [=[{"ads": {"fill_rate": 0}}]=])
run_glorbit(no_fill.jsonl --settings ${WORK}/no_fill.json --seconds 12)
foreach(format banner interstitial rewarded)
  set(steps)
  foreach(pair "0\\.3;load" "0\\.8;failed" "5\\.8;load" "6\\.3;failed" "11\\.3;load")
    list(GET pair 0 t)
    list(GET pair 1 action)
    ad(${t} ${format} ${action} line)
    list(APPEND steps "${line}")
  endforeach()
  expect_sequence("${trace_text}" ${steps})
endforeach()
if(trace_text MATCHES "\"action\":\"loaded\"")
  message(FATAL_ERROR "an ad loaded with a fill rate of 0:\n${trace_text}")
endif()

# Shown and closed by script in the ads sample: the close button answers the press, not the auto-close.
file(WRITE ${WORK}/late_close.json [=[{"ads": {"close_seconds": 100, "reward_seconds": 5}}]=])
file(WRITE ${WORK}/script.json [=[[{"t": 1, "press": "btn_show_interstitial"}, {"t": 3, "press": "btn_ad_close"},
  {"t": 4, "press": "btn_show_rewarded"}, {"t": 10, "press": "btn_ad_close"}]]=])
run_glorbit(scripted.jsonl --scene sample_ads --settings ${WORK}/late_close.json --input ${WORK}/script.json
            --seconds 11)
ad("" interstitial show inter_show)
ad("" interstitial close inter_close)
ad("" rewarded show reward_show)
ad("" rewarded rewarded reward_rewarded)
ad("" rewarded close reward_close)
expect_sequence("${trace_text}" "${inter_show}" "${inter_close}" "${reward_show}" "${reward_rewarded}"
                "\"message\":\"sample_ads: rewarded\"" "${reward_close}")
# Game time stood still while each ad was open: show and close carry the same time.
foreach(format interstitial rewarded)
  string(REGEX MATCH "\"t\":([0-9.]+),\"kind\":\"ad\",\"format\":\"${format}\",\"action\":\"show\"" m "${trace_text}")
  set(shown ${CMAKE_MATCH_1})
  string(REGEX MATCH "\"t\":([0-9.]+),\"kind\":\"ad\",\"format\":\"${format}\",\"action\":\"close\"" m "${trace_text}")
  if(NOT shown OR NOT shown STREQUAL CMAKE_MATCH_1)
    message(FATAL_ERROR "${format}: game time moved while open (show at ${shown}, close at ${CMAKE_MATCH_1})")
  endif()
endforeach()
# 11 s of the run, about 2 + 6 of them under an ad: the game's clock ends near 3 s.
string(REGEX MATCH "\"t\":([0-9.]+),\"kind\":\"quit\"" m "${trace_text}")
if(NOT CMAKE_MATCH_1 OR CMAKE_MATCH_1 GREATER 3.1 OR CMAKE_MATCH_1 LESS 2.9)
  message(FATAL_ERROR "game time at the end ${CMAKE_MATCH_1}, expected 3:\n${trace_text}")
endif()

# The game's interstitial after a won level (cadence 1 through the remote values on Android), closed by
# itself 6 s later; the next level loads under it and waits.
file(WRITE ${WORK}/cadence.json [=[{"mult_of_sessions_for_inter_ads": 1}]=])
run_glorbit(level.jsonl --platform android --remote-config file://${WORK}/cadence.json --scene level_1
            --input ${ASSETS}/replays/level_1.json --seconds 40)
expect_sequence("${trace_text}" "\"name\":\"BUBL_GET_END_POINT\"" "${inter_show}" "\"name\":\"LEVEL_COMPLETE\""
                "${inter_close}" "\"format\":\"interstitial\",\"action\":\"load\"")
string(REGEX MATCH "\"t\":([0-9.]+),\"kind\":\"ad\",\"format\":\"interstitial\",\"action\":\"close\"" m
       "${trace_text}")
if(NOT m)
  message(FATAL_ERROR "the interstitial never closed by itself:\n${trace_text}")
endif()

# Ads off in the save data: no part is made, so not one ad line.
file(REMOVE_RECURSE ${WORK}/off)
file(WRITE ${WORK}/off/GDB [=[{"ads_on": false}]=])
execute_process(COMMAND ${GLORBIT} --headless --data-dir ${WORK}/off --trace ${WORK}/off.jsonl --seconds 8
                RESULT_VARIABLE rc)
file(READ ${WORK}/off.jsonl text)
if(NOT rc EQUAL 0 OR NOT text MATCHES "\"kind\":\"save\"" OR text MATCHES "\"kind\":\"ad\"")
  message(FATAL_ERROR "ads off: exit ${rc}, expected saves and no ad line:\n${text}")
endif()
