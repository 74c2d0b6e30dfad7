# velk_discover_test_suites(target [ENVIRONMENT vars...]): one ctest entry for each
# GoogleTest suite of a test program, which runs that suite's tests in one process
# (--gtest_filter=Suite.*). Starting a test program costs as much as most of its tests, twice as
# much under the sanitizers: one process a test would spend most of a run starting them. A
# program whose tests each take minutes keeps one entry a test (gtest_discover_tests), so that
# they run beside each other.
#
# As gtest_discover_tests does, the program lists its suites once it is built (run with
# --gtest_list_tests), and ctest reads that list when it starts; a program that was not built
# stands in the list as <program>_NOT_BUILT, which fails when run. An entry whose tests were all
# skipped exits with 77 (the test programs' main), which ctest counts as skipped.

set(VELK_LIST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/VelkListTestSuites.cmake)

function(velk_discover_test_suites target)
  cmake_parse_arguments(ARG "" "" "ENVIRONMENT" ${ARGN})
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.txt)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS ${list_file}
    COMMAND ${CMAKE_COMMAND} -D "PROGRAM=$<TARGET_FILE:${target}>" -D "LIST_FILE=${list_file}"
      -P ${VELK_LIST_SUITES_SCRIPT}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    VERBATIM)
  string(REPLACE ";" "\\;" environment "${ARG_ENVIRONMENT}")
  file(GENERATE OUTPUT ${include_file} CONTENT
"if(EXISTS [==[${list_file}]==])
  file(STRINGS [==[${list_file}]==] suites)
  foreach(suite IN LISTS suites)
    add_test(\"\${suite}\" [==[$<TARGET_FILE:${target}>]==] \"--gtest_filter=\${suite}.*\")
    set_tests_properties(\"\${suite}\" PROPERTIES
      WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]
      ENVIRONMENT \"${environment}\"
      SKIP_RETURN_CODE 77)
  endforeach()
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
