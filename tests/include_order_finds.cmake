# Runs the include-order check over the planted tree in WRONG_DIR and passes only when the check
# fails with exactly the planted wrong includes, one line each, and nothing else.
cmake_minimum_required(VERSION 3.25)
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WRONG_DIR} -P ${CHECK}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with wrong includes:\n${out}${err}")
endif()
set(expected
  "image/geometry.h (layer 1) includes editor/main_window.h (layer 2)"
  "image/system.h (layer 1) includes <editor/main_window.h> (layer 2)"
  "window_model/beside.h (layer 1) includes image/geometry.h (layer 1)")
foreach(line IN LISTS expected)
  string(FIND "${err}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not report \"${line}\"; it said:\n${err}")
  endif()
endforeach()
# Exactly the planted lines: count the reports ("<file> (layer n) includes ...", or a file or
# include of a folder with no layer).
string(REGEX MATCHALL "[a-z_]+/[^ \n]+( \\(layer [0-9]\\))? includes [^\n]*|[a-z_]+/[^ \n]+: the folder [^\n]*"
       reports "${err}")
list(LENGTH reports count)
list(LENGTH expected wanted)
if(NOT count EQUAL wanted)
  message(FATAL_ERROR "the check reported ${count} wrong includes, ${wanted} were planted:\n${err}")
endif()
message(STATUS "the check finds each of the ${wanted} planted wrong includes")
