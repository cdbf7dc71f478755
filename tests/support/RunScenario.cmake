# Runs one scenario script and checks the exit code the runner gave it.
#
# A script named screenshot_*.hgs also gets --screenshots: a folder of its own under the build
# tree (kept after the run, to look at), and every `screenshot NAME` of the script must have
# written NAME.png there.
#
# Scripts open the "Game" scene directly (`--scene Game`, which skips the launch hook), except
# [screenshot_]launch_*.hgs, which start as a player's run does: the first scene, "health", the splash, then
# "Game".
get_filename_component(stem ${SCRIPT} NAME_WE)
set(extra_args)
if(NOT stem MATCHES "(^|_)launch_")
    list(APPEND extra_args --scene Game)
endif()
if(stem MATCHES "^screenshot_")
    set(shots ${CMAKE_CURRENT_BINARY_DIR}/screenshots/${stem})
    file(REMOVE_RECURSE ${shots})
    list(APPEND extra_args --screenshots ${shots})
endif()
execute_process(
    COMMAND ${BIN} script ${SCRIPT} --assets ${ASSETS} ${extra_args}
    RESULT_VARIABLE code
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
message("${out}${err}")
if(NOT "${code}" STREQUAL "${EXPECTED}")
    message(FATAL_ERROR "scenario ${SCRIPT} exited with ${code}, expected ${EXPECTED}")
endif()
if(shots AND "${EXPECTED}" STREQUAL "0")
    file(STRINGS ${SCRIPT} screenshot_lines REGEX "^[ \t]*screenshot[ \t]+[^ \t#]+")
    foreach(line ${screenshot_lines})
        string(REGEX REPLACE "^[ \t]*screenshot[ \t]+([^ \t#]+).*$" "\\1" name "${line}")
        if(NOT EXISTS ${shots}/${name}.png)
            message(FATAL_ERROR "scenario ${SCRIPT} did not write ${shots}/${name}.png")
        endif()
        message("screenshot: ${shots}/${name}.png")
    endforeach()
endif()
