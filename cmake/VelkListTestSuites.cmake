# Run once a test program is built (cmake -P, from velk_discover_test_suites): writes to
# LIST_FILE the names of PROGRAM's test suites, one a line.
execute_process(COMMAND ${PROGRAM} --gtest_list_tests
  OUTPUT_VARIABLE listed
  ERROR_VARIABLE errors
  RESULT_VARIABLE result
  TIMEOUT 60)
if(NOT result EQUAL 0)
  file(REMOVE ${LIST_FILE})
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${errors}${listed}")
endif()
# A suite's line starts in the first column and ends its name with a dot ("Suite.", or
# "Prefix/Suite/0.  # TypeParam = ..."); its tests' lines are indented.
string(REGEX MATCHALL "(^|\n)[^ \n#][^ \n]*\\." suites "${listed}")
set(names "")
foreach(suite IN LISTS suites)
  string(STRIP "${suite}" suite)
  string(REGEX REPLACE "\\.$" "" suite "${suite}")
  string(APPEND names "${suite}\n")
endforeach()
if(names STREQUAL "")
  file(REMOVE ${LIST_FILE})
  message(FATAL_ERROR "${PROGRAM} lists no test")
endif()
file(WRITE ${LIST_FILE} "${names}")
