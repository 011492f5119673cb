# Tests are Windows programs run under Wine by scripts/lib/in-wine, which scripts/test prepares
# (prefix, display, runtime). Each test program holds many cases; CTest starts each program once.
enable_testing()

set(VX_DOCTEST_DIR ${CMAKE_BINARY_DIR}/doctest-include)
file(COPY /usr/include/doctest/doctest.h DESTINATION ${VX_DOCTEST_DIR}/doctest)

add_library(vx_doctest_main STATIC ${CMAKE_SOURCE_DIR}/tests/support/DoctestMain.cpp)
target_include_directories(vx_doctest_main PUBLIC ${VX_DOCTEST_DIR})
target_compile_definitions(vx_doctest_main PUBLIC DOCTEST_CONFIG_NO_MULTITHREADING
    DOCTEST_CONFIG_NO_POSIX_SIGNALS DOCTEST_CONFIG_NO_WINDOWS_SEH)

# Programs that run on the simulated sound card live in one folder with its winmm.dll.
set(VX_SIMCARD_DIR ${CMAKE_BINARY_DIR}/tests/simcard)

# What several test programs share: real input through SendInput, finding processes and their
# windows and message boxes, installing the shipped programs. A static library, so that each
# program takes only what it uses.
file(GLOB support_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
list(REMOVE_ITEM support_sources ${CMAKE_SOURCE_DIR}/tests/support/DoctestMain.cpp)
add_library(vx_test_support STATIC ${support_sources})
target_compile_definitions(vx_test_support PRIVATE VX_DIST_DIR="${VX_DIST_DIR}" VX_SIMCARD_DIR="${VX_SIMCARD_DIR}")
target_link_libraries(vx_test_support PUBLIC vx_library user32 shlwapi)

# vx_add_test(<name> SOURCES ... [LIBRARIES ...] [SIMCARD] [TIMEOUT seconds])
# SIMCARD puts the simulated sound card's winmm.dll beside the test program.
function(vx_add_test name)
    cmake_parse_arguments(ARG "SIMCARD" "TIMEOUT" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE vx_doctest_main vx_test_support ${ARG_LIBRARIES})
    if(ARG_SIMCARD)
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VX_SIMCARD_DIR})
        add_dependencies(${name} simcard)
    else()
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    add_test(NAME ${name}
        COMMAND ${CMAKE_SOURCE_DIR}/scripts/lib/in-wine --timeout ${ARG_TIMEOUT}
                $<TARGET_FILE:${name}> --reporters=console --no-intro=true)
    math(EXPR ctest_timeout "${ARG_TIMEOUT} + 30")
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ctest_timeout})
endfunction()

# vx_add_test_program(<name> [WIN32] SOURCES ... [LIBRARIES ...] DIRECTORY <folder>)
# A small program that tests start beside the programs under test (a stand-in, a listener), with
# the wide-character entry point; never shipped.
function(vx_add_test_program name)
    cmake_parse_arguments(ARG "WIN32" "DIRECTORY" "SOURCES;LIBRARIES" ${ARGN})
    set(kind)
    if(ARG_WIN32)
        set(kind WIN32)
    endif()
    add_executable(${name} ${kind} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE -municode)
    target_link_options(${name} PRIVATE -municode)
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ARG_DIRECTORY})
endfunction()
