# Helpers shared by the subsystem folders: each folder is one library built from every source
# file in it, so adding a class means adding its .h/.cpp pair and nothing else.

# The standard headers every engine and game file pulls in, compiled once per library: it roughly
# halves a clean build on two cores.
set(quadrim_common_headers <algorithm> <functional> <map> <memory> <string> <unordered_map> <vector>)

# The standard headers and the engine's node, precompiled once for every subsystem library that
# builds on the engine (REUSE_FROM), compiled with the flags those libraries have.
function(quadrim_subsystem_precompiled_headers)
  if(TARGET quadrim_subsystem_pch)
    return()
  endif()
  set(source "${PROJECT_BINARY_DIR}/quadrim_subsystem_pch.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT "// Only carries the subsystems' precompiled headers.\n")
  add_library(quadrim_subsystem_pch OBJECT "${source}")
  target_link_libraries(quadrim_subsystem_pch PRIVATE quadrim_engine)
  if(QUADRIM_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(quadrim_subsystem_pch PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  target_precompile_headers(quadrim_subsystem_pch PRIVATE ${quadrim_common_headers} "engine/nodes/Node.h")
endfunction()

# quadrim_subsystem(FOLDER [DEPENDS folder...] [LIBRARIES target...]) - the static library
# quadrim_FOLDER of src/FOLDER/*.cpp. DEPENDS names the subsystem folders (and `engine`) whose headers
# FOLDER includes; they are linked PUBLIC, since headers include their dependencies' headers.
# LIBRARIES are outside libraries linked PRIVATE (a PUBLIC one is prefixed `PUBLIC:`). Every
# declaration is recorded for the layering check (tools/layering), which fails the build when a file
# includes a folder its library does not declare or when the declared graph has a cycle.
function(quadrim_subsystem folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DEPENDS;LIBRARIES")
  file(GLOB sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp")
  set(target quadrim_${folder})
  add_library(${target} STATIC ${sources})
  if(QUADRIM_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # Coverage counters for the fuzz targets to steer by; other programs ignore them.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  foreach(dep IN LISTS arg_DEPENDS)
    target_link_libraries(${target} PUBLIC quadrim_${dep})
  endforeach()
  foreach(lib IN LISTS arg_LIBRARIES)
    if(lib MATCHES "^PUBLIC:(.*)$")
      target_link_libraries(${target} PUBLIC ${CMAKE_MATCH_1})
    else()
      target_link_libraries(${target} PRIVATE ${lib})
    endif()
  endforeach()
  if("engine" IN_LIST arg_DEPENDS)
    quadrim_subsystem_precompiled_headers()
    target_precompile_headers(${target} REUSE_FROM quadrim_subsystem_pch)
  else()
    target_precompile_headers(${target} PRIVATE ${quadrim_common_headers})
  endif()
  string(REPLACE ";" "," deps "${arg_DEPENDS}")
  set_property(GLOBAL APPEND PROPERTY QUADRIM_LAYERS "${folder}:${deps}")
endfunction()

# quadrim_engine_folder(FOLDER [DEPENDS folder...]) - declares src/engine/FOLDER as one unit of the
# engine's own layering: its files include headers of their folder and of the engine folders named
# here, and nothing above them. The engine stays one library; the layering check (tools/layering)
# holds each folder to its declaration and the declarations to one order without a cycle.
function(quadrim_engine_folder folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DEPENDS")
  list(TRANSFORM arg_DEPENDS PREPEND "engine/")
  string(REPLACE ";" "," deps "${arg_DEPENDS}")
  set_property(GLOBAL APPEND PROPERTY QUADRIM_LAYERS "engine/${folder}:${deps}")
endfunction()

# The GoogleTest headers, the common standard headers and the engine's node (which nearly every test
# includes) precompiled once, for every suite to take (REUSE_FROM): each suite compiling its own
# copy cost a few seconds a suite in both CI builds. A precompiled header is only taken with
# the flags it was made with, so this target compiles like a suite (unoptimised, the same
# definitions); a suite with other flags of its own makes its own header instead.
function(quadrim_test_precompiled_headers)
  if(TARGET quadrim_test_pch)
    return()
  endif()
  set(source "${PROJECT_BINARY_DIR}/quadrim_test_pch.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT "// Only carries the suites' precompiled headers.\n")
  add_library(quadrim_test_pch OBJECT "${source}")
  target_link_libraries(quadrim_test_pch PRIVATE quadrim_engine GTest::gtest GTest::gmock)
  target_compile_options(quadrim_test_pch PRIVATE -O0)
  target_compile_definitions(quadrim_test_pch PRIVATE QUADRIM_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
                                                      QUADRIM_BUILD_DIR="${PROJECT_BINARY_DIR}")
  target_precompile_headers(quadrim_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h> ${quadrim_common_headers}
                            "${PROJECT_SOURCE_DIR}/src/engine/nodes/Node.h")
endfunction()

# quadrim_test_suite(NAME DIR [DEPS ...] [OWN_PCH]) - one GoogleTest program of DIR/*.cpp, registered
# with ctest. OWN_PCH: the suite compiles its own GoogleTest header, for a suite that takes a library
# whose definitions the shared one was not made with (SDL's -D_REENTRANT).
function(quadrim_test_suite name dir)
  set(own_pch OFF)
  if("OWN_PCH" IN_LIST ARGN)
    set(own_pch ON)
    list(REMOVE_ITEM ARGN OWN_PCH)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} quadrim_test_context GTest::gtest GTest::gmock GTest::gtest_main)
  # Helpers shared between suites live in tests/support: `#include "support/TempFolder.h"`.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # Every test file includes GoogleTest: its headers are compiled once for all suites.
  if(own_pch)
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  else()
    quadrim_test_precompiled_headers()
    target_precompile_headers(${name} REUSE_FROM quadrim_test_pch)
  endif()
  # Test code runs for milliseconds but optimising its expanded macros costs most of a CI build:
  # suites compile unoptimised; the code under test keeps its build type's optimisation.
  target_compile_options(${name} PRIVATE -O0)
  target_compile_definitions(${name} PRIVATE QUADRIM_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
                                             QUADRIM_BUILD_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()
