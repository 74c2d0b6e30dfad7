# velk_header_check: every header of src/ and tests/ compiled on its own, in a source that
# includes it and nothing else. A header that uses what only its includers happened to include
# first (a class, a Qt or standard header) fails here, not later in the first source that
# includes it alone.
#
# No precompiled header (it would supply the Qt and standard headers) and no unity units (a
# neighbour's includes would); -O0 and no debug information, since only the parse counts. Not
# part of the default build: .ci/run builds it (cmake --build build --target velk_header_check).
# A header added later joins at the next build (CONFIGURE_DEPENDS).

file(GLOB_RECURSE velk_checked_headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
  ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/tests/*.h)
set(velk_header_check_sources)
foreach(header IN LISTS velk_checked_headers)
  set(source ${PROJECT_BINARY_DIR}/header-check/${header}.cpp)
  # Written only when its text changes, so a new configure rebuilds nothing. The path is from
  # the checkout's top, so that clones in other folders share the compiler cache.
  file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
  list(APPEND velk_header_check_sources ${source})
endforeach()

find_package(Qt6 REQUIRED COMPONENTS Test)
add_library(velk_header_check OBJECT EXCLUDE_FROM_ALL ${velk_header_check_sources})
# For their include folders and definitions only: an object library links nothing, so it need
# not wait for the libraries to be built (OPTIMIZE_DEPENDENCIES).
target_link_libraries(velk_header_check PRIVATE velk_app velk_test_support Qt6::Test GTest::gtest GTest::gmock)
target_include_directories(velk_header_check PRIVATE ${PROJECT_SOURCE_DIR})
# The folders and plug-ins that the test programs' targets name to their sources.
target_compile_definitions(velk_header_check PRIVATE VELK_TEST_DATA_DIR="" VELK_TEST_ARTEFACTS=""
  VELK_CONTROLLER_DATA="" VELK_SOURCE_FUNCTION_FILE="" VELK_TEST_REVERSE_PLUGIN="" VELK_TEST_NOEXPORT_PLUGIN="")
target_compile_options(velk_header_check PRIVATE -O0 -g0)
# Q_OBJECT only declares what moc defines, and nothing here is linked.
set_target_properties(velk_header_check PROPERTIES AUTOMOC OFF UNITY_BUILD OFF OPTIMIZE_DEPENDENCIES ON)
