# Helpers that give every Shell target the same warnings, sanitizers and layout rules.

set(SHELL_WARNINGS -Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 reports std::string concatenations as overlapping copies at -O2 (a known false positive).
  list(APPEND SHELL_WARNINGS -Wno-restrict)
endif()
if(SHELL_WERROR)
  list(APPEND SHELL_WARNINGS -Werror)
endif()
if(SHELL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Precompiled headers: the standard headers nearly every unit includes (and GoogleTest in test
# folders) are parsed once per target instead of once per unit, which takes about a third off a
# unit's compile time. Off under a compiler launcher such as ccache, which cannot cache units that use
# a precompiled header (and pays better on rebuilds); SHELL_PCH=OFF also shows missing includes.
option(SHELL_PCH "Precompile the common standard and test headers" ON)
set(SHELL_PCH_HEADERS <algorithm> <cmath> <cstdint> <functional> <map> <memory> <mutex> <optional> <string>
    <string_view> <unordered_map> <vector>)
function(shell_precompile target)
  if(SHELL_PCH AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    target_precompile_headers(${target} PRIVATE ${SHELL_PCH_HEADERS} ${ARGN})
  endif()
endfunction()

# shell_module(NAME DEPS...): a static library of every .cpp in the current folder.
function(shell_module name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${SHELL_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARGN})
  set_property(GLOBAL APPEND PROPERTY SHELL_MODULE_TARGETS ${name})
  shell_precompile(${name})
endfunction()

# shell_test_folder(NAME DEPS...): one GoogleTest binary of every .cpp in the current folder.
function(shell_test_folder name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${SHELL_WARNINGS})
  target_link_libraries(${name} PRIVATE shell_test_support ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  shell_precompile(${name} <gtest/gtest.h> <gmock/gmock.h>)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SHELL_SOURCE_DIR=${PROJECT_SOURCE_DIR}\\;SHELL_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()
