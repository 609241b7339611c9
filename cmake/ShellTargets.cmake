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

# shell_module(NAME DEPS...): a static library of every .cpp in the current folder.
function(shell_module name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${SHELL_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# shell_test_folder(NAME DEPS...): one GoogleTest binary of every .cpp in the current folder.
function(shell_test_folder name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${SHELL_WARNINGS})
  target_link_libraries(${name} PRIVATE shell_test_support ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SHELL_SOURCE_DIR=${PROJECT_SOURCE_DIR}\\;SHELL_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()

# shell_link_whole(TARGET LIBS...): links the libraries whole into a program, so every type they
# declare registers itself by name even when no code of the program names it (scene and prefab files
# add components by name).
function(shell_link_whole target)
  foreach(lib ${ARGN})
    target_link_options(${target} PRIVATE "LINKER:--whole-archive" "$<TARGET_FILE:${lib}>" "LINKER:--no-whole-archive")
    add_dependencies(${target} ${lib})
  endforeach()
endfunction()
