# cmake -DUNITS=<file> -P VelkUnityFirst.cmake: the header check's count of what the build
# compiles first holds. Each line of UNITS is "<unity unit>|<source>": the header check left
# the headers that the source begins with to that unit, which must therefore begin with it. A
# unit that CMake filled otherwise (another order, another size) fails here, rather than leave
# those headers unchecked.
file(STRINGS ${UNITS} units)
set(wrong)
foreach(entry IN LISTS units)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 unit)
  list(GET entry 1 source)
  set(first "")
  if(EXISTS ${unit})
    file(STRINGS ${unit} includes REGEX "^#include \"[^\"]+\"" LIMIT_COUNT 1)
    if(includes MATCHES "^#include \"([^\"]+)\"")
      set(first ${CMAKE_MATCH_1})
    endif()
  endif()
  if(NOT first STREQUAL source)
    string(APPEND wrong "\n  ${unit} begins with \"${first}\", counted as \"${source}\"")
  endif()
endforeach()
if(wrong)
  message(FATAL_ERROR "The header check counted on units that begin otherwise (cmake/VelkHeaderCheck.cmake):${wrong}")
endif()
