# Runs the program with arguments it must refuse and checks each exits non-zero with its one clear line,
# and that a good run next to them still exits 0.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(common --headless --data-dir ${WORK}/data)
# Each case: expected exit status | message on stderr | arguments (,-separated).
set(cases
  "2|--seconds needs a number of seconds, not \"1e400\"|--seconds,1e400"
  "2|--seconds needs a number of seconds, not \"inf\"|--seconds,inf"
  "2|--screenshot-at needs a number of seconds, not \"1e400\"|--frames,3,--screenshot,${WORK}/s.png,--screenshot-at,1e400"
  "2|--screenshot-at 9 is past the end of the run (1 s)|--scene,sample,--seconds,1,--screenshot,${WORK}/s.png,--screenshot-at,9"
  "2|--screenshot-at 2 is past the end of the run (1 s)|--scene,sample,--frames,60,--screenshot,${WORK}/s.png,--screenshot-at,2"
  "1|scene \"no_such_scene\" could not be started|--scene,no_such_scene,--frames,3"
  "1|--record ${WORK}/missing/r.json: not a file in an existing folder|--scene,sample,--frames,3,--record,${WORK}/missing/r.json"
  "1|--record ${WORK}: not a file in an existing folder|--scene,sample,--frames,3,--record,${WORK}"
  "1|/proc/glorbit_record.json: cannot be written|--scene,sample,--frames,3,--record,/proc/glorbit_record.json"
  "1|/dev/zero: cannot be read: is not a regular file|--scene,sample,--frames,3,--input,/dev/zero"
  "1|screenshot: could not write ${WORK}/missing/s.png|--scene,sample,--frames,3,--screenshot,${WORK}/missing/s.png"
  "0||--scene,sample,--frames,3,--record,${WORK}/r.json")
foreach(case IN LISTS cases)
  string(FIND "${case}" "|" a)
  string(SUBSTRING "${case}" 0 ${a} want)
  math(EXPR a "${a} + 1")
  string(SUBSTRING "${case}" ${a} -1 rest)
  string(FIND "${rest}" "|" b)
  string(SUBSTRING "${rest}" 0 ${b} message)
  math(EXPR b "${b} + 1")
  string(SUBSTRING "${rest}" ${b} -1 args)
  string(REPLACE "," ";" args "${args}")
  execute_process(COMMAND ${GLORBIT} ${common} ${args} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err
                  TIMEOUT 60)
  if(NOT rc STREQUAL want)
    message(FATAL_ERROR "glorbit ${args}: exit ${rc}, wanted ${want}:\n${err}")
  endif()
  if(message)
    string(FIND "${err}" "${message}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "glorbit ${args}: stderr lacks \"${message}\":\n${err}")
    endif()
  endif()
endforeach()
if(NOT EXISTS ${WORK}/r.json)
  message(FATAL_ERROR "the good run wrote no recording")
endif()
