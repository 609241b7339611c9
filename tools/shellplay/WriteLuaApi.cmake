# Runs `shellplay --lua-api` (PLAYER) and writes its output to OUTPUT; fails the build on an error.
set(ENV{ASAN_OPTIONS} "detect_leaks=0")
execute_process(COMMAND ${PLAYER} --lua-api OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "shellplay --lua-api failed: ${result}")
endif()
