// Tests that this machine may be unable to run: those that need a network namespace or a
// private mount. On a person's machine they skip themselves; where every test must run (CI),
// such a skip would be a check that cannot fail, so there they fail instead.
#pragma once

#include <gtest/gtest.h>

namespace velk::test {

// True where every test must run: CI=true (as CI services set it) or VELK_NO_SKIP=1 (as
// .ci/run sets it).
bool EveryTestMustRun();

// How a test that cannot run here ends: skipped, or a fatal failure where every test must run.
::testing::TestPartResult::Type CannotRunResult();
// The first line of that result's message (the reason follows).
const char* CannotRunSummary();

}  // namespace velk::test

// Ends the test (or its SetUp) as one that this machine cannot run, with a reason streamed as
// for GTEST_SKIP(): VELK_SKIP_OR_FAIL() << "this machine refuses a network namespace";
#define VELK_SKIP_OR_FAIL()                                                              \
    return GTEST_MESSAGE_AT_(__FILE__, __LINE__, ::velk::test::CannotRunSummary(), \
                             ::velk::test::CannotRunResult())
