# Runs one scenario script and checks the exit code the runner gave it.
#
# A script named screenshot_*.hgs also gets --screenshots: a folder of its own under the build
# tree (kept after the run, to look at), and every `screenshot NAME` of the script must have
# written NAME.png there.
#
# A script that plays fixed levels names their folder under tests/data on a line
# `# levels: FOLDER`, and runs with `--levels` on it.
get_filename_component(stem ${SCRIPT} NAME_WE)
set(extra_args)
file(STRINGS ${SCRIPT} levels_lines REGEX "^# levels: ")
if(levels_lines)
    list(GET levels_lines 0 levels_line)
    string(REGEX REPLACE "^# levels: *([^ ]+).*$" "\\1" levels_folder "${levels_line}")
    list(APPEND extra_args --levels ${DATA}/${levels_folder})
endif()
# Scripts open the "Game" scene directly (`--scene Game`, which skips the launch hook), except
# [screenshot_]launch_*.hgs, which start as a player's run does: the first scene, "health", the
# splash, then "Game".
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
