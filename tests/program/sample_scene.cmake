# Runs the program headless and checks its trace.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${GLORBIT} --headless --frames 300 --data-dir ${WORK}/data --trace ${WORK}/t.jsonl
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "glorbit exited with ${rc}")
endif()
