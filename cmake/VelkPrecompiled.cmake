# Precompiled headers (VELK_PCH, off by default): the Qt, standard library and GoogleTest headers
# that most sources include are parsed once a build instead of once a source file.
#
# Off by default for the libraries: each precompiled header is about 180 MB, and loading it
# costs a source more system time than it saves parsing. On 20 library sources chosen at random
# it took 11% more processor time and wall time than parsing the headers; and with optimisation
# GCC 12 then warns of bounds inside the standard library's strings that it does not see when it
# parses them as system headers. The test programs, built without optimisation in units of
# sixteen, use theirs (VELK_PCH_TESTS, on by default): a clean build of the tests took a tenth
# less processor time. The sanitizer build of .ci/run (its libraries in unity units too) took 12%
# less wall time with them, and uses them everywhere.
#
# Only outside headers go in, never one of Velk's own: a change to a Velk header must still
# rebuild only the sources that include it. A source that forgets an include of these may
# compile here and not with -DVELK_PCH=OFF -DVELK_PCH_TESTS=OFF, which is the build that shows
# it; a header that does, fails the header check, which compiles without them.
#
# One precompiled header serves many targets (REUSE_FROM): the libraries and benchmarks use the
# one of velk_platform, the test programs the one of velk_test_support. GCC uses a precompiled
# header only for sources compiled with the same options; -Winvalid-pch (added by CMake) warns
# when one is not used, and VELK_WERROR makes that warning an error.

option(VELK_PCH "Precompile the Qt, standard library and GoogleTest headers" OFF)
# The test programs alone, whatever VELK_PCH: their units of sixteen sources, without
# optimisation, spend most of their time parsing these headers, and each parses them all.
option(VELK_PCH_TESTS "Precompile the Qt, standard library and GoogleTest headers of the test programs" ON)

set(VELK_PCH_HEADERS
  <algorithm>
  <array>
  <atomic>
  <chrono>
  <cstdint>
  <cstdlib>
  <cstring>
  <filesystem>
  <fstream>
  <functional>
  <map>
  <memory>
  <mutex>
  <optional>
  <set>
  <string>
  <string_view>
  <system_error>
  <thread>
  <unordered_map>
  <utility>
  <vector>
  <QApplication>
  <QCheckBox>
  <QComboBox>
  <QDialog>
  <QDialogButtonBox>
  <QFontMetrics>
  <QFormLayout>
  <QGridLayout>
  <QGroupBox>
  <QHBoxLayout>
  <QHeaderView>
  <QImage>
  <QKeyEvent>
  <QLabel>
  <QLineEdit>
  <QListWidget>
  <QPainter>
  <QPushButton>
  <QString>
  <QTableWidget>
  <QTimer>
  <QVBoxLayout>
  <QWidget>
)
set(VELK_TEST_PCH_HEADERS ${VELK_PCH_HEADERS} <gtest/gtest.h>)

# Whether OWNER's precompiled header is built: the test support library's (the test programs')
# with VELK_PCH_TESTS, any with VELK_PCH.
function(velk_precompiles owner out)
  if(VELK_PCH OR (VELK_PCH_TESTS AND owner STREQUAL "velk_test_support"))
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# velk_precompile(OWNER HEADERS headers... [USERS targets...]): OWNER precompiles the headers,
# each of USERS compiles with OWNER's precompiled header.
function(velk_precompile owner)
  cmake_parse_arguments(ARG "" "" "HEADERS;USERS" ${ARGN})
  velk_precompiles(${owner} wanted)
  if(NOT wanted)
    return()
  endif()
  target_precompile_headers(${owner} PRIVATE ${ARG_HEADERS})
  foreach(user IN LISTS ARG_USERS)
    target_precompile_headers(${user} REUSE_FROM ${owner})
  endforeach()
endfunction()

# velk_use_precompiled(OWNER targets...): each target compiles with OWNER's precompiled header.
function(velk_use_precompiled owner)
  velk_precompiles(${owner} wanted)
  if(wanted)
    foreach(user IN LISTS ARGN)
      target_precompile_headers(${user} REUSE_FROM ${owner})
    endforeach()
  endif()
endfunction()
