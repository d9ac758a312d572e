# Runs the program headless on the sample scene and checks its trace.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
glorbit_run(t.jsonl ${WORK}/data --scene sample --frames 300)
set(trace "${trace_text}")
expect_contains("" "${trace}"
  "\"kind\":\"scene\",\"name\":\"sample\""
  "\"kind\":\"log\",\"severity\":\"info\",\"message\":\"sample: t=0.50 Ball"
  "\"message\":\"sample: Ball entered Gate"
  "\"message\":\"sample: Ball hit Wall"
  "{\"t\":5.0,\"kind\":\"quit\"}")
# One "frame" line for the scene, before the quit: every frame counted, 5 s of 0.02 s physics steps, and
# a headless run's pictures one fixed frame apart.
set(num "[0-9]+(\\.[0-9]+)?(e-?[0-9]+)?")
string(REGEX MATCH "\"kind\":\"frame\",\"scene\":\"sample\",\"frames\":300,\"median_ms\":${num},\"p99_ms\":${num},\"max_ms\":${num},\"physics_steps\":(249|250),\"slow_frames\":[0-9]+,\"play_max_ms\":[0-9.e-]+,\"play_max_t\":[0-9.e-]+,\"slow_t\":\\[[0-9.,e-]*\\],\"cpu_median_ms\":[0-9.e-]+,\"slow_cpu_ms\":\\[[0-9.,e-]*\\],\"load_ms\":0(\\.0)?,\"interval_median_ms\":16\\.667,\"interval_max_ms\":16\\.667,\"late_frames\":0}\n[^\n]*\"kind\":\"quit\"" frame_line "${trace}")
if(NOT frame_line)
  message(FATAL_ERROR "trace lacks the scene's frame line before the quit:\n${trace}")
endif()

# The same scene drawn offscreen: a PNG of the window's size.
execute_process(COMMAND ${GLORBIT} --headless --scene sample --frames 60 --data-dir ${WORK}/data
                        --screenshot ${WORK}/shot.png --window 270x480
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "glorbit --screenshot exited with ${rc}")
endif()
file(READ ${WORK}/shot.png head LIMIT 24 HEX)
# PNG signature, then the IHDR width 270 (0x10e) and height 480 (0x1e0).
if(NOT head MATCHES "^89504e470d0a1a0a0000000d494844520000010e000001e0")
  message(FATAL_ERROR "not a 270x480 PNG: ${head}")
endif()
