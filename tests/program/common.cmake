# What the whole-program tests share. Each test script runs with -DGLORBIT=<the game> -DWORK=<its own folder>.

# glorbit_run(trace data-dir ARGS...): the game headless on that data folder with its trace at WORK/trace.
# Sets trace_text and log_text (stdout and stderr) in the caller; any exit but 0 fails the test.
function(glorbit_run trace data)
  execute_process(COMMAND ${GLORBIT} --headless --data-dir ${data} --trace ${WORK}/${trace} ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "glorbit ${ARGN} exited with ${rc}:\n${out}${err}")
  endif()
  file(READ ${WORK}/${trace} text)
  set(trace_text "${text}" PARENT_SCOPE)
  set(log_text "${out}${err}" PARENT_SCOPE)
endfunction()

# Hands the last run's trace_text and log_text on from a test's own run function to its caller.
macro(pass_run_up)
  set(trace_text "${trace_text}" PARENT_SCOPE)
  set(log_text "${log_text}" PARENT_SCOPE)
endmacro()

# The position of the first match of `regex` at or after `from` in `text`, or -1.
function(find_after text from regex out)
  string(SUBSTRING "${text}" ${from} -1 rest)
  string(REGEX MATCH "${regex}" hit "${rest}")
  if(NOT hit)
    set(${out} -1 PARENT_SCOPE)
    return()
  endif()
  string(FIND "${rest}" "${hit}" at)
  math(EXPR at "${at} + ${from}")
  set(${out} ${at} PARENT_SCOPE)
endfunction()

# expect_in_order(label text REGEX...): fails unless the regexes match in this order; label names the run.
function(expect_in_order label text)
  if(label)
    set(label "${label}: ")
  endif()
  set(at 0)
  foreach(regex IN LISTS ARGN)
    find_after("${text}" ${at} "${regex}" found)
    if(found EQUAL -1)
      message(FATAL_ERROR "${label}missing ${regex} (in order) in:\n${text}")
    endif()
    math(EXPR at "${found} + 1")
  endforeach()
endfunction()

function(expect_sequence text)
  expect_in_order("" "${text}" ${ARGN})
endfunction()

# expect_contains(label text STRING...): every string is in the text.
function(expect_contains label text)
  if(label)
    set(label "${label}: ")
  endif()
  foreach(what IN LISTS ARGN)
    string(FIND "${text}" "${what}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${label}missing ${what} in:\n${text}")
    endif()
  endforeach()
endfunction()

function(count_matches text regex out)
  string(REGEX MATCHALL "${regex}" hits "${text}")
  list(LENGTH hits n)
  set(${out} ${n} PARENT_SCOPE)
endfunction()
