# florasta_add_test(<name> SOURCES <files...> LIBS <libs...>)
# One Qt Test executable, registered with CTest and run without a display. Each test gets a
# registry directory of its own, so no test ever touches the user's real settings.
function(florasta_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;FLORASTA_REGISTRY_DIR=${CMAKE_BINARY_DIR}/tests/registry-${name}")
endfunction()
