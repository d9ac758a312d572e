# The timed gift through the real binary, on a clock the settings move: a first run starts the wait, a run
# six hours later presses the gift and gets the stars with one save, and a run with the clock set back a day
# neither pays out nor waits for days.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

function(run_at offset trace script)
  file(WRITE ${WORK}/${trace}.settings.json "{\"clock\": {\"local_time\": \"2026-12-25T10:00:00\", \"offset_seconds\": ${offset}}}")
  file(WRITE ${WORK}/${trace}.input.json "${script}")
  glorbit_run(${trace} ${WORK}/data --settings ${WORK}/${trace}.settings.json --input ${WORK}/${trace}.input.json
              --seconds 4)
  pass_run_up()
endfunction()

set(star_sound "\"kind\":\"sound\",\"name\":\"star\"")
# From the third run the review prompt lies over the start screen: "later" puts it away first.
set(press [=[[{"t": 2.5, "press": "btn_later"}, {"t": 3, "press": "btn_gift"}]]=])

# First run: the wait starts; a press does nothing.
run_at(0 first.jsonl "${press}")
count_matches("${trace_text}" "${star_sound}" stars)
if(NOT stars EQUAL 0)
  message(FATAL_ERROR "the gift paid out before its time:\n${trace_text}")
endif()

# Six hours and a second later: the press pays, with exactly one save after it.
run_at(21601 later.jsonl "${press}")
string(FIND "${trace_text}" "${star_sound}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "no gift six hours later:\n${trace_text}")
endif()
string(SUBSTRING "${trace_text}" ${at} -1 after)
count_matches("${after}" "\"kind\":\"save\"" saves)
if(NOT saves EQUAL 1)
  message(FATAL_ERROR "${saves} saves after the gift, wanted 1:\n${after}")
endif()

# The clock set back a day: no gift now, and six hours from then it is ready again.
run_at(-86400 back.jsonl "${press}")
count_matches("${trace_text}" "${star_sound}" stars)
if(NOT stars EQUAL 0)
  message(FATAL_ERROR "a clock set back paid a gift:\n${trace_text}")
endif()
run_at(-64799 back_later.jsonl "${press}")
count_matches("${trace_text}" "${star_sound}" stars)
if(NOT stars EQUAL 1)
  message(FATAL_ERROR "six hours after the clock was set back, no gift:\n${trace_text}")
endif()
