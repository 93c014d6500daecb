# florasta_add_test(<name> SOURCES <files...> LIBS <libs...>)
# One Qt Test executable, registered with CTest and run without a display. It links only the
# libraries it names and the test helpers without widgets: a test of a part without widgets stays
# without them (the scripted dialogs of tests/support are one of those names,
# florasta_testsupport). Each test program
# points the registry at a directory of its own before main() (tests/support/testenvironment.cpp),
# so no test ever touches the user's real settings, started by CTest or by hand.
function(florasta_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/testenvironment.cpp)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_compile_definitions(${name} PRIVATE
        FLORASTA_TEST_REGISTRY_DIR="${CMAKE_BINARY_DIR}/tests/registry-${name}")
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE Qt6::Test florasta_testsupport_core ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# florasta_server_test(<target>)
# A test that needs the throw-away PostgreSQL cluster: CTest starts it before the first such test
# and stops it after the last, also when a test fails (fixture florasta_pgcluster, tests/server).
# The program finds the cluster through tests/support/testserver.h.
set(FLORASTA_PGCLUSTER_DIR ${CMAKE_BINARY_DIR}/pgcluster)
function(florasta_server_test target)
    set_tests_properties(${target} PROPERTIES FIXTURES_REQUIRED florasta_pgcluster)
endfunction()
