# velk_unity_check: each library's sources parsed as one unity unit. The build compiles the
# libraries in unity units of sixteen (VELK_UNITY_LIBRARIES, VELK_UNITY_BATCH), so two
# sources of one library that define a file-local name alike (a constant or helper of an
# anonymous namespace, a static function), or one that a neighbour's header or using-directive
# makes ambiguous, break it wherever the batches happen to fall. Here every source of a library
# meets every other at once, so such a clash fails the first step of .ci/run, whichever source
# was added where. A helper that several sources share belongs once in a header of the library
# (or the platform layer's); any other file-local name is unique within its library. A library
# whose sources all fit in one of the build's units is left to the build, which meets the same
# clash there.
#
# Parsed only (-fsyntax-only) with the library's include folders, definitions and options: no
# warning counts, nothing is generated, moc'ed or linked, and no target has to be built first.
# The header check compiles every header on its own, so a unit here hides no missing include.
# Not part of the default build: .ci/run builds it first.

include(${CMAKE_CURRENT_LIST_DIR}/VelkTargets.cmake)

# TRUE when the build itself compiles every source of TARGET in one unit: a unity build in
# batches that all its sources fit in (the generated ones counted too, as the build counts
# them), none of them left out. Its clashes then fail the build, and parsing it here again
# would add nothing.
function(velk_built_as_one_unit target out)
  set(${out} FALSE PARENT_SCOPE)
  get_target_property(unity ${target} UNITY_BUILD)
  get_target_property(mode ${target} UNITY_BUILD_MODE)
  get_target_property(batch ${target} UNITY_BUILD_BATCH_SIZE)
  if(NOT unity OR (mode AND NOT mode STREQUAL "BATCH") OR NOT batch MATCHES "^[0-9]+$")
    return()
  endif()
  get_target_property(folder ${target} SOURCE_DIR)
  get_target_property(listed ${target} SOURCES)
  set(count 0)
  foreach(source IN LISTS listed)
    if(NOT source MATCHES "\\.(cpp|cxx|cc|c)$")
      continue()
    endif()
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${folder})
    get_property(skipped SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY SKIP_UNITY_BUILD_INCLUSION)
    if(skipped)
      return()
    endif()
    math(EXPR count "${count} + 1")
  endforeach()
  if(batch EQUAL 0 OR NOT count GREATER batch)
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

set(velk_unity_checked)
velk_targets_below(${PROJECT_SOURCE_DIR} velk_unity_targets)
foreach(target IN LISTS velk_unity_targets)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$")
    continue()
  endif()
  # The library's own sources (not the ones the build generates, such as its resources).
  get_target_property(folder ${target} SOURCE_DIR)
  get_target_property(listed ${target} SOURCES)
  set(sources)
  set(includes)
  velk_built_as_one_unit(${target} built_whole)
  foreach(source IN LISTS listed)
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${folder})
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${source} generated)
    if(source MATCHES "\\.cpp$" AND NOT generated)
      list(APPEND sources ${source})
      string(APPEND includes "#include \"${source}\"\n")
    endif()
  endforeach()
  list(LENGTH sources count)
  if(count LESS 2 OR built_whole)
    continue()
  endif()
  set(unit ${PROJECT_BINARY_DIR}/unity-check/${target}.cpp)
  set(arguments ${PROJECT_BINARY_DIR}/unity-check/${target}.rsp)
  set(checked ${PROJECT_BINARY_DIR}/unity-check/${target}.checked)
  # Written only when its text changes, so a new configure checks nothing again.
  file(CONFIGURE OUTPUT ${unit} CONTENT "${includes}")
  # The compiler's own folders (/usr/include) stay out, or they would lose their place among its
  # folders; -isystem, since no warning counts here.
  set(property "$<FILTER:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,EXCLUDE,^/usr/include/?$>")
  set(flags "$<$<BOOL:${property}>:-isystem\n$<JOIN:${property},\n-isystem\n>>\n")
  set(property "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
  string(APPEND flags "$<$<BOOL:${property}>:-D$<JOIN:${property},\n-D>>\n")
  string(APPEND flags "$<JOIN:$<TARGET_PROPERTY:${target},COMPILE_OPTIONS>,\n>\n")
  file(GENERATE OUTPUT ${arguments} CONTENT "${flags}")
  add_custom_command(OUTPUT ${checked}
    COMMAND ${CMAKE_CXX_COMPILER} @${arguments} -std=c++${CMAKE_CXX_STANDARD} -fsyntax-only
            -MD -MF ${checked}.d -MT ${checked} ${unit}
    COMMAND ${CMAKE_COMMAND} -E touch ${checked}
    DEPENDS ${unit} ${arguments}
    DEPFILE ${checked}.d
    COMMENT "Parsing ${target}'s sources as one unit"
    VERBATIM)
  list(APPEND velk_unity_checked ${checked})
endforeach()
add_custom_target(velk_unity_check DEPENDS ${velk_unity_checked})
