# The trace times the first drawn frame from start once, and only when something is drawn. SDL2 and OpenGL
# ES (and the libraries under them) are loaded by a run that draws; a headless level loads neither, nor
# OpenAL, nor libsndfile while its sounds play, nor libcrypto (replays start faster).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(run drawn headless level)
  set(args --headless --scene sample --frames 3 --data-dir ${WORK}/data --trace ${WORK}/${run}.jsonl)
  if(run STREQUAL "level")
    set(args --headless --scene level_1 --input ${ASSETS}/replays/level_1.json --seconds 3 --data-dir ${WORK}/data
             --trace ${WORK}/${run}.jsonl)
  elseif(run STREQUAL "drawn")
    list(APPEND args --screenshot ${WORK}/shot.png)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_DEBUG=files ${GLORBIT} ${args} RESULT_VARIABLE rc
                  ERROR_VARIABLE loader)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "glorbit (${run}) exited with ${rc}")
  endif()
  foreach(lib libSDL2-2.0.so libGLESv2.so libopenal.so libsndfile.so libcrypto.so)
    string(FIND "${loader}" "file=${lib}" at)
    if(run STREQUAL "drawn" AND at EQUAL -1 AND lib MATCHES "SDL2|GLES")
      message(FATAL_ERROR "a drawn run without ${lib}? The loader's log does not show it")
    elseif(run STREQUAL "level" AND NOT at EQUAL -1)
      message(FATAL_ERROR "a headless level loaded ${lib}")
    endif()
  endforeach()
  if(run STREQUAL "level")
    file(STRINGS ${WORK}/${run}.jsonl sounds REGEX "\"kind\":\"sound\"")
    if(NOT sounds)
      message(FATAL_ERROR "the headless level played no sound, so it shows nothing about libsndfile")
    endif()
  endif()
  file(STRINGS ${WORK}/${run}.jsonl lines REGEX "\"kind\":\"first_frame\"")
  list(LENGTH lines n)
  if(run STREQUAL "drawn")
    if(NOT n EQUAL 1 OR NOT lines MATCHES "\"ms\":[0-9]+(\\.[0-9]+)?}$")
      message(FATAL_ERROR "a drawn run wants one first_frame line with its ms, got: ${lines}")
    endif()
  elseif(NOT n EQUAL 0)
    message(FATAL_ERROR "nothing is drawn headless, yet: ${lines}")
  endif()
endforeach()

# A run that is not headless puts up its card first, readies the drawing and loads the scene behind it, then
# draws the scene: one first_frame, the scene, one boot line with its steps, then the scene's first frame.
execute_process(COMMAND ${GLORBIT} --scene level_1 --frames 3 --data-dir ${WORK}/data
                        --trace ${WORK}/windowed.jsonl RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "glorbit (windowed) exited with ${rc}")
endif()
file(STRINGS ${WORK}/windowed.jsonl lines REGEX "\"kind\":\"(first_frame|boot|first_scene_frame|scene)\"")
string(REGEX REPLACE "\"t\":[0-9.e-]+," "" lines "${lines}")
set(num "[0-9]+(\\.[0-9]+)?")
if(NOT lines MATCHES "^{\"kind\":\"first_frame\",\"ms\":${num}};{\"kind\":\"scene\",\"name\":\"level_1\"};{\"kind\":\"boot\",\"steps\":([0-9]+),\"ms\":${num},\"longest_ms\":${num}};{\"kind\":\"first_scene_frame\",\"ms\":${num}}$")
  message(FATAL_ERROR "a windowed run wants its card, its boot, then the scene's first frame, got: ${lines}")
endif()
# The batch, three atlas pages and the end of them, the window's events, the warm-up mixes, the scene, its
# starts, the rehearsal of its first frame.
string(REGEX MATCH "\"steps\":([0-9]+)" steps "${lines}")
if(CMAKE_MATCH_1 LESS 10)
  message(FATAL_ERROR "the boot took ${CMAKE_MATCH_1} steps: something was not readied behind the card")
endif()
# A scene loaded outside the frames has the load's time in its frame line.
function(expect_load_time trace scene)
  file(STRINGS ${trace} frame REGEX "\"kind\":\"frame\",\"scene\":\"${scene}\"")
  if(NOT frame MATCHES "\"load_ms\":[0-9.]+," OR frame MATCHES "\"load_ms\":0(\\.0+)?,")
    message(FATAL_ERROR "${scene}'s frame line lacks its load's time: ${frame}")
  endif()
endfunction()
# The scene was loaded behind the card.
expect_load_time(${WORK}/windowed.jsonl level_1)

# A scene asked for during play loads between two frames: the splash hands over to the start screen after
# 1.5 s, and the start screen's line has its load's time too.
execute_process(COMMAND ${GLORBIT} --seconds 2 --data-dir ${WORK}/data2 --trace ${WORK}/handover.jsonl
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "glorbit (windowed, from the splash) exited with ${rc}")
endif()
expect_load_time(${WORK}/handover.jsonl ui_start)
