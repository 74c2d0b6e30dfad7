// The end-to-end tests' main: the whole test program moves into a network namespace of its own
// (the program's roll call and the simulated devices meet on its loopback), starts an X server
// with a window manager, and runs its own Qt application on that server, where the program's
// windows are, so that the map of the program lays out exactly as the program does.
#include <cstdio>

#include <QApplication>
#include <gtest/gtest.h>

#include "e2e/XSession.h"
#include "support/NetworkNamespace.h"
#include "support/ScriptedPrompt.h"
#include "support/SkipOrFail.h"

namespace {

// ctest counts this exit code as a skipped test; where every test must run, it fails.
constexpr int kSkipped = 77;
constexpr int kFailed = 1;

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Before any thread starts: the namespace is the calling thread's.
    if (!velk::test::EnterOwnNetworkNamespace()) {
        std::fprintf(stderr, "This machine refuses network namespaces: the program is not started.\n");
        if (!velk::test::EveryTestMustRun())
            return kSkipped;
        std::fprintf(stderr, "Every test must run where CI=true or VELK_NO_SKIP=1.\n");
        return kFailed;
    }
    velk::test::XSession session;
    if (!session.Start(QSize(1600, 1000))) {
        std::fprintf(stderr, "No X server: %s\n", session.Error().c_str());
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    return velk::test::RunAllTestsWithScriptedPrompt();
}
