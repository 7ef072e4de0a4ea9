# Helpers shared by the subsystem folders: each folder is one library built from every source
# file in it, so adding a class means adding its .h/.cpp pair and nothing else.

# quadrim_folder_library(NAME DIR [DEPS ...]) - a static library of DIR/*.cpp (not recursive).
function(quadrim_folder_library name dir)
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    if(ARGN)
      target_link_libraries(${name} INTERFACE ${ARGN})
    endif()
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(ARGN)
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
endfunction()

# quadrim_test_suite(NAME DIR [DEPS ...]) - one GoogleTest program of DIR/*.cpp, registered with ctest.
function(quadrim_test_suite name dir)
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  # Helpers shared between suites live in tests/support: `#include "support/TempFolder.h"`.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # Every test file includes GoogleTest; compiling its headers once per suite saves minutes in CI.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  # Test code runs for milliseconds but optimising its expanded macros costs most of a CI build:
  # suites compile unoptimised; the code under test keeps its build type's optimisation.
  target_compile_options(${name} PRIVATE -O0)
  target_compile_definitions(${name} PRIVATE QUADRIM_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
                                             QUADRIM_BUILD_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()
