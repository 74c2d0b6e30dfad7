// The benchmarks that run the program's window with its roll call, or that run it as the program
// is always run here: in a network namespace of their own, so that nothing they send leaves the
// machine.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "BenchInstallation.h"
#include "support/NetworkNamespace.h"

namespace bench {

// The start of such a benchmark's main, before any thread starts: names the benchmark (for
// Check), moves the process into a network namespace of its own (every thread after it is in it
// too) and chooses the offscreen platform unless QT_QPA_PLATFORM names another. false, said on
// standard error, when the machine refuses the namespace.
inline bool BeginInOwnNetworkNamespace(const char* benchName)
{
    SetBenchName(benchName);
    if (!velk::test::EnterOwnNetworkNamespace()) {
        std::fprintf(stderr, "%s: this machine refuses a network namespace\n", benchName);
        return false;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return true;
}

}  // namespace bench
