# The level checker builds every level, which runs the game's start-up and its saves: none of that may land
# in the player's data folder (here an empty stand-in for it).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/xdg ${WORK}/home)
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK}/xdg HOME=${WORK}/home ${CHECKER}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "glorbit_levelcheck exited with ${rc}:\n${out}")
endif()
file(GLOB_RECURSE written LIST_DIRECTORIES true ${WORK}/xdg/* ${WORK}/home/*)
if(written)
  message(FATAL_ERROR "the level checker wrote into the player's data folder:\n${written}")
endif()
