#pragma once

#include <QString>

namespace velk::test {

// The folder a test writes its pages and pictures to, to be read back or looked at:
// <build>/test-output/<program>-XXXXXX, made at the first call and kept after the run. Each run
// of a test program has one of its own, so that two runs side by side never read each other's.
QString TestOutputFolder();

}  // namespace velk::test
