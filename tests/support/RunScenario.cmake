# Runs one scenario script and checks the exit code the runner gave it.
execute_process(
    COMMAND ${BIN} script ${SCRIPT} --assets ${ASSETS}
    RESULT_VARIABLE code
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
message("${out}${err}")
if(NOT "${code}" STREQUAL "${EXPECTED}")
    message(FATAL_ERROR "scenario ${SCRIPT} exited with ${code}, expected ${EXPECTED}")
endif()
