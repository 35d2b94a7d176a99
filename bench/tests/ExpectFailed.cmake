# cmake -DBENCH=<program> -DARGS=<arguments, |-separated> -DREASON=<regular expression>
#       -P ExpectFailed.cmake
# Runs a bench against what must make it fail, and passes only when the bench exited non-zero
# with a line "FAILED: ..." that matches the reason.
string(REPLACE "|" ";" arguments "${ARGS}")
execute_process(COMMAND ${BENCH} ${arguments} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT rc MATCHES "^[0-9]+$")
  message(FATAL_ERROR "the bench did not end on its own: ${rc}\n${err}")
endif()
if(rc EQUAL 0)
  message(FATAL_ERROR "the bench exited 0 where it must fail")
endif()
if(NOT out MATCHES "FAILED: [^\n]*(${REASON})")
  message(FATAL_ERROR "the bench printed no FAILED line for \"${REASON}\" (exit ${rc}): ${err}")
endif()
