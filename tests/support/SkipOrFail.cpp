/*
 * Turns two environment variables into the way a test that cannot run ends: a fatal failure if
 * either one demands every test, else a skip.
 */
#include "support/SkipOrFail.h"

#include <cstdlib>
#include <string_view>

namespace velk::test {
namespace {

bool EnvironmentIs(const char* name, std::string_view value)
{
    // An unset variable gives null and counts as no match; the comparison is exact, so CI=1 does
    // not match "true".
    const char* set = std::getenv(name);
    return set != nullptr && set == value;
}

}  // namespace

bool EveryTestMustRun()
{
    return EnvironmentIs("CI", "true") || EnvironmentIs("VELK_NO_SKIP", "1");
}

::testing::TestPartResult::Type CannotRunResult()
{
    return EveryTestMustRun() ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip;
}

const char* CannotRunSummary()
{
    // A skip reads as GTEST_SKIP()'s does: the reason alone.
    return EveryTestMustRun() ? "This test cannot run here, and every test must run where CI=true or VELK_NO_SKIP=1"
                              : "";
}

}  // namespace velk::test
