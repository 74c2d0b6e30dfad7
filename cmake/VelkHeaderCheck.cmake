# velk_header_check: every header of src/ and tests/ compiled on its own, in a source that
# includes it and nothing else. A header that uses what only its includers happened to include
# first (a class, a Qt or standard header) fails here, not later in the first source that
# includes it alone.
#
# No precompiled header (it would supply the Qt and standard headers) and no unity units (a
# neighbour's includes would); -O0 and no debug information, since only the parse counts. Not
# part of the default build: .ci/run builds it (cmake --build build --target velk_header_check).
# A header added later joins at the next build (CONFIGURE_DEPENDS).
#
# A header may be compiled alone by the build already: its own source (X.cpp beside X.h)
# includes it before anything else, and a target that builds without unity units and without a
# precompiled header compiles that source on its own (with -DVELK_UNITY_LIBRARIES=OFF, most of
# the libraries' headers; by default no library's). The check compiles the others only, and
# builds those targets first, which after the build costs nothing. Which headers those are is
# read at configure time: a source whose first include changes counts from the next configure
# (a fresh build folder, as CI's, always has it right).

file(GLOB_RECURSE velk_checked_headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
  ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/tests/*.h)

include(${CMAKE_CURRENT_LIST_DIR}/VelkTargets.cmake)

# Whether SOURCE's first line of code is an #include of HEADER (relative to the checkout's top)
# that can find no other file: by its name from the source's own folder, or by its path under
# src/ or tests/ where it is found nowhere else first.
function(velk_includes_first source header out)
  set(${out} FALSE PARENT_SCOPE)
  file(STRINGS ${source} lines LIMIT_COUNT 50 ENCODING UTF-8)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*(//.*)?$")
      continue()
    endif()
    if(NOT line MATCHES "^#include \"([^\"]+)\"[ \t]*$")
      return()
    endif()
    set(named ${CMAKE_MATCH_1})
    get_filename_component(folder ${source} DIRECTORY)
    set(found "")
    foreach(root ${folder} ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR})
      if(EXISTS ${root}/${named})
        list(APPEND found ${root}/${named})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES found)
    if(found STREQUAL "${PROJECT_SOURCE_DIR}/${header}")
      set(${out} TRUE PARENT_SCOPE)
    endif()
    return()
  endforeach()
endfunction()

set(velk_headers_built_alone)
set(velk_targets_building_headers)
velk_targets_below(${PROJECT_SOURCE_DIR} velk_targets)
foreach(target IN LISTS velk_targets)
  get_target_property(type ${target} TYPE)
  get_target_property(unity ${target} UNITY_BUILD)
  get_target_property(excluded ${target} EXCLUDE_FROM_ALL)
  get_target_property(precompiled ${target} PRECOMPILE_HEADERS)
  get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  if(type MATCHES "INTERFACE_LIBRARY|UTILITY" OR unity OR excluded OR precompiled OR reused)
    continue()
  endif()
  get_target_property(folder ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${folder})
    string(REGEX REPLACE "\\.cpp$" ".h" header ${source})
    file(RELATIVE_PATH header ${PROJECT_SOURCE_DIR} ${header})
    if(NOT source MATCHES "\\.cpp$" OR NOT header IN_LIST velk_checked_headers
       OR header IN_LIST velk_headers_built_alone)
      continue()
    endif()
    velk_includes_first(${source} ${header} first)
    if(first)
      list(APPEND velk_headers_built_alone ${header})
      list(APPEND velk_targets_building_headers ${target})
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES velk_targets_building_headers)
list(REMOVE_ITEM velk_checked_headers ${velk_headers_built_alone})

set(velk_header_check_sources)
foreach(header IN LISTS velk_checked_headers)
  set(source ${PROJECT_BINARY_DIR}/header-check/${header}.cpp)
  # Written only when its text changes, so a new configure rebuilds nothing. The path is from
  # the checkout's top, so that clones in other folders share the compiler cache.
  file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
  list(APPEND velk_header_check_sources ${source})
endforeach()

find_package(Qt6 REQUIRED COMPONENTS Test)
add_library(velk_headers_alone OBJECT EXCLUDE_FROM_ALL ${velk_header_check_sources})
# For their include folders and definitions only: an object library links nothing, so it need
# not wait for the libraries to be built (OPTIMIZE_DEPENDENCIES).
target_link_libraries(velk_headers_alone PRIVATE velk_app velk_test_support Qt6::Test GTest::gtest GTest::gmock)
target_include_directories(velk_headers_alone PRIVATE ${PROJECT_SOURCE_DIR})
# The folders and plug-ins that the test programs' targets name to their sources.
target_compile_definitions(velk_headers_alone PRIVATE VELK_TEST_DATA_DIR="" VELK_TEST_ARTEFACTS=""
  VELK_CONTROLLER_DATA="" VELK_SOURCE_FUNCTION_FILE="" VELK_TEST_REVERSE_PLUGIN="" VELK_TEST_NOEXPORT_PLUGIN="")
target_compile_options(velk_headers_alone PRIVATE -O0 -g0)
# Q_OBJECT only declares what moc defines, and nothing here is linked.
set_target_properties(velk_headers_alone PROPERTIES AUTOMOC OFF UNITY_BUILD OFF OPTIMIZE_DEPENDENCIES ON)

# The check: these headers, and the targets that compile the others alone.
add_custom_target(velk_header_check)
add_dependencies(velk_header_check velk_headers_alone ${velk_targets_building_headers})
