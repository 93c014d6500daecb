# cmake -DPROGRAM=<file> -P CheckWithoutWidgets.cmake
# Fails when the program loads Qt's widgets or printing: what stands below the windows (the
# engine, the atlas tool) must run where no desktop is installed.
execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE libraries ERROR_VARIABLE problem
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "ldd ${PROGRAM} failed (${result}): ${problem}")
endif()
# An answer without Qt's core would pass for the wrong reason.
if(NOT libraries MATCHES "libQt6Core")
    message(FATAL_ERROR "${PROGRAM} does not load Qt at all:\n${libraries}")
endif()
if(libraries MATCHES "libQt6(Widgets|PrintSupport)[^ ]*")
    message(FATAL_ERROR "${PROGRAM} loads ${CMAKE_MATCH_0}:\n${libraries}")
endif()
message(STATUS "${PROGRAM} loads no widgets")
