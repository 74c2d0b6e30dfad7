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
# A header may be compiled first already, with nothing before it: by the first line of a
# source that the build compiles on its own, or of the first source of one of its unity units;
# and by the first line of a header compiled first, and so on down (A.h begins with
# #include "B.h": whatever compiles A.h alone compiles B.h alone too). The check compiles the
# others only, as few as cover them: a header that another checked header begins with is
# compiled by that one's source. It builds the targets whose units and sources it counts on,
# which after the build costs nothing, and checks that each counted unit still begins with the
# source it was counted for (cmake/VelkUnityFirst.cmake). Which headers those are is read at
# configure time: a file whose first include changes counts from the next configure (a fresh
# build folder, as CI's, always has it right).

file(GLOB_RECURSE velk_checked_headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
  ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/tests/*.h)

include(${CMAKE_CURRENT_LIST_DIR}/VelkTargets.cmake)

# The header of the checkout (its path from the checkout's top) that FILE includes before any
# other line of code, or "": its first line of code, after comments and #pragma once, is an
# #include of a header that can be found nowhere else: by its name from the file's own folder,
# or by its path under src/ or tests/ where it is found nowhere else first. Read once a file.
function(velk_first_include file out)
  string(MAKE_C_IDENTIFIER "VELK_FIRST_INCLUDE_${file}" known)
  get_property(read GLOBAL PROPERTY ${known} SET)
  if(read)
    get_property(first GLOBAL PROPERTY ${known})
    set(${out} "${first}" PARENT_SCOPE)
    return()
  endif()
  set(first "")
  file(STRINGS ${file} lines LIMIT_COUNT 50 ENCODING UTF-8)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*(//.*)?$" OR line MATCHES "^#pragma once[ \t]*$")
      continue()
    endif()
    if(line MATCHES "^#include \"([^\"]+)\"[ \t]*$")
      set(named ${CMAKE_MATCH_1})
      get_filename_component(folder ${file} DIRECTORY)
      set(found "")
      foreach(root ${folder} ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR})
        if(EXISTS ${root}/${named})
          get_filename_component(path ${root}/${named} ABSOLUTE)
          list(APPEND found ${path})
        endif()
      endforeach()
      list(REMOVE_DUPLICATES found)
      list(LENGTH found count)
      if(count EQUAL 1)
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${found} inside)
        if(inside)
          file(RELATIVE_PATH first ${PROJECT_SOURCE_DIR} ${found})
        endif()
      endif()
    endif()
    break()
  endforeach()
  set_property(GLOBAL PROPERTY ${known} "${first}")
  set(${out} "${first}" PARENT_SCOPE)
endfunction()

# The checked headers that a unit beginning with FILE compiles first, one after the other: the
# header FILE begins with, the one that header begins with, and so on.
function(velk_first_headers file out)
  set(chain)
  velk_first_include(${file} next)
  while(next IN_LIST velk_checked_headers AND NOT next IN_LIST chain)
    list(APPEND chain ${next})
    velk_first_include(${PROJECT_SOURCE_DIR}/${next} next)
  endwhile()
  set(${out} ${chain} PARENT_SCOPE)
endfunction()

# What the build compiles first: every source of a target that it compiles on its own, and the
# first source of each of its unity units. Targets outside the build, or with a precompiled
# header (which comes before everything), count for nothing. Each unit counted is written down
# as "<its file>|<its first source>" for the check at build time.
set(velk_headers_built_alone)
set(velk_targets_building_headers)
set(velk_units_counted)
velk_targets_below(${PROJECT_SOURCE_DIR} velk_targets)
foreach(target IN LISTS velk_targets)
  get_target_property(type ${target} TYPE)
  get_target_property(excluded ${target} EXCLUDE_FROM_ALL)
  get_target_property(precompiled ${target} PRECOMPILE_HEADERS)
  get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  if(type MATCHES "INTERFACE_LIBRARY|UTILITY" OR excluded OR precompiled OR reused)
    continue()
  endif()
  get_target_property(unity ${target} UNITY_BUILD)
  get_target_property(mode ${target} UNITY_BUILD_MODE)
  get_target_property(batch ${target} UNITY_BUILD_BATCH_SIZE)
  if(unity AND mode AND NOT mode STREQUAL "BATCH")
    continue()  # units of groups named source by source: not counted
  endif()
  get_target_property(folder ${target} SOURCE_DIR)
  get_target_property(built ${target} BINARY_DIR)
  get_target_property(sources ${target} SOURCES)
  set(firsts)
  set(united 0)
  set(unit -1)
  foreach(source IN LISTS sources)
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${folder})
    if(NOT source MATCHES "\\.cpp$" OR NOT EXISTS ${source})
      continue()
    endif()
    get_property(skipped SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY SKIP_UNITY_BUILD_INCLUSION)
    get_property(header SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY HEADER_FILE_ONLY)
    if(header)
      continue()
    elseif(NOT unity OR skipped)
      list(APPEND firsts ${source})
    else()
      # CMake fills each unit with the next `batch` sources in the target's order (0: all).
      if(united EQUAL 0 OR (batch GREATER 0 AND united EQUAL batch))
        list(APPEND firsts ${source})
        math(EXPR unit "${unit} + 1")
        list(APPEND velk_units_counted "${built}/CMakeFiles/${target}.dir/Unity/unity_${unit}_cxx.cxx|${source}")
        set(united 0)
      endif()
      math(EXPR united "${united} + 1")
    endif()
  endforeach()
  foreach(first IN LISTS firsts)
    velk_first_headers(${first} headers)
    if(headers)
      list(APPEND velk_headers_built_alone ${headers})
      list(APPEND velk_targets_building_headers ${target})
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES velk_targets_building_headers)
list(REMOVE_DUPLICATES velk_headers_built_alone)
list(REMOVE_ITEM velk_checked_headers ${velk_headers_built_alone})

# Of the rest, a header that another begins with (directly or down its chain) is left to that
# one, unless that one is in turn down its own chain: then neither is certain to come first.
set(velk_headers_covered)
foreach(header IN LISTS velk_checked_headers)
  velk_first_headers(${PROJECT_SOURCE_DIR}/${header} below)
  foreach(covered IN LISTS below)
    velk_first_headers(${PROJECT_SOURCE_DIR}/${covered} back)
    if(NOT covered STREQUAL header AND NOT header IN_LIST back)
      list(APPEND velk_headers_covered ${covered})
    endif()
  endforeach()
endforeach()
list(REMOVE_ITEM velk_checked_headers ${velk_headers_covered})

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

# The check: these headers, the targets that compile the others first, and that their units
# still begin as counted.
list(JOIN velk_units_counted "\n" units)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/header-check/units-counted.txt CONTENT "${units}\n")
add_custom_target(velk_header_check
  COMMAND ${CMAKE_COMMAND} -DUNITS=${PROJECT_BINARY_DIR}/header-check/units-counted.txt
          -P ${CMAKE_CURRENT_LIST_DIR}/VelkUnityFirst.cmake
  VERBATIM)
add_dependencies(velk_header_check velk_headers_alone ${velk_targets_building_headers})
