# Precompiled headers (VELK_PCH, off by default): the Qt, standard library and GoogleTest headers
# that most sources include are parsed once a build instead of once a source file.
#
# Off by default: each precompiled header is over 200 MB, and loading it costs a source more
# system time than it saves parsing. On 20 library sources chosen at random it took 11% more
# processor time and wall time than parsing the headers; on the test programs' units of eight
# it saved nothing; and every source waited for it at the start of a build. The sanitizer build
# of .ci/run used them too, in units of sixteen, until each target as one unit without them
# took a twelfth less processor time and half the system time: through the compiler cache,
# which hashes the whole precompiled header again for every source, they cost more than they
# saved there too.
#
# Only outside headers go in, never one of Velk's own: a change to a Velk header must still
# rebuild only the sources that include it. A source that forgets an include of these may
# compile here and not with -DVELK_PCH=OFF, which is the build that shows it.
#
# One precompiled header serves many targets (REUSE_FROM): the libraries and benchmarks use the
# one of velk_platform, the test programs the one of velk_test_support. GCC uses a precompiled
# header only for sources compiled with the same options; -Winvalid-pch (added by CMake) warns
# when one is not used, and VELK_WERROR makes that warning an error.

option(VELK_PCH "Precompile the Qt, standard library and GoogleTest headers" OFF)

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

# velk_precompile(OWNER HEADERS headers... [USERS targets...]): OWNER precompiles the headers,
# each of USERS compiles with OWNER's precompiled header.
function(velk_precompile owner)
  cmake_parse_arguments(ARG "" "" "HEADERS;USERS" ${ARGN})
  if(NOT VELK_PCH)
    return()
  endif()
  target_precompile_headers(${owner} PRIVATE ${ARG_HEADERS})
  foreach(user IN LISTS ARG_USERS)
    target_precompile_headers(${user} REUSE_FROM ${owner})
  endforeach()
endfunction()

# velk_use_precompiled(OWNER targets...): each target compiles with OWNER's precompiled header.
function(velk_use_precompiled owner)
  if(VELK_PCH)
    foreach(user IN LISTS ARGN)
      target_precompile_headers(${user} REUSE_FROM ${owner})
    endforeach()
  endif()
endfunction()
