# One level end to end through the real binary: the test level started on its own, steered right by a held
# touch (put down once the load screen has gone), reaches its end point and completes.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

file(READ ${ASSETS}/templates/level_base.json base)
string(FIND "${base}" "BulbDirector" has_blob)
if(has_blob EQUAL -1)
  message("SKIPPED: the level template has no blob director yet")
  return()
endif()

file(WRITE ${WORK}/right.json "[{\"t\": 2, \"touch\": [100000, 300]}]")
execute_process(COMMAND ${GLORBIT} --headless --data-dir ${WORK}/data --trace ${WORK}/trace.jsonl
                        --scene test_level --input ${WORK}/right.json --seconds 25 --seed 1
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "glorbit exited with ${rc}")
endif()
file(READ ${WORK}/trace.jsonl trace)
string(FIND "${trace}" "\"kind\":\"session_event\",\"name\":\"BUBL_GET_END_POINT\"" goal_at)
string(FIND "${trace}" "\"kind\":\"game_event\",\"name\":\"LEVEL_COMPLETE\"" complete_at)
if(goal_at EQUAL -1 OR complete_at EQUAL -1 OR complete_at LESS goal_at)
  message(FATAL_ERROR "expected BUBL_GET_END_POINT then LEVEL_COMPLETE:\n${trace}")
endif()
string(FIND "${trace}" "\"kind\":\"session_event\",\"name\":\"BUBL_DIE\"" death_at)
if(NOT death_at EQUAL -1)
  message(FATAL_ERROR "the blob died on the way:\n${trace}")
endif()
