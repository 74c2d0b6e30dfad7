#pragma once

#include <QString>

namespace velk::test {

// The folder a test writes its pages and pictures to, to be read back or looked at:
// <build>/test-output/<program>[-<tests>]-XXXXXX, made at the first call and kept after the run;
// <tests> is the program's test filter when it runs some of its tests only (as ctest runs each
// test on its own). Each run of a test program has one of its own, so that two runs side by side
// never read each other's. The folders of earlier runs of the same tests are removed but for the
// newest few (RemoveEarlierRuns), so repeated runs do not fill the build folder.
QString TestOutputFolder();

// Removes the folders <prefix>XXXXXX in parent but for the newest `kept`, and any that a running
// test program still uses (it holds a lock on its own folder while it runs).
void RemoveEarlierRuns(const QString& parent, const QString& prefix, int kept);

}  // namespace velk::test
