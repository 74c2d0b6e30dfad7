// How long the program takes to quit when no transfer runs: from the stop request of its Exit
// (the transfer manager, the roll call and the send scheduler asked to stop) to the last of
// the three threads ended. The stop comes at a random moment of the roll call's cycle, which
// pauses 1000 ms and 250 ms between its steps; a stop must cut those pauses short.
//
// Twenty stops are measured; VELK_EXIT_BENCH_STOPS gives another number (a smoke run takes 1).
//
// The roll call broadcasts: run this only inside a network namespace of its own, e.g.
//   unshare -n sh -c 'ip link set lo up && ip route add 255.255.255.255/32 dev lo src 127.0.0.1 &&
//                     exec build/bin/velk_exit_bench'
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>

#include "app/VelkApp.h"
#include "transfer/ProgramDeviceThread.h"

namespace {

using Clock = std::chrono::steady_clock;

void Exit_stopWorkerThreads(benchmark::State& state)
{
    std::mt19937 random(7);
    double longest = 0;
    for (auto _ : state) {
        CVelkApp app;
        app.SetScheduler(std::make_unique<CProgramDeviceThread>(app.Flags.ProgramAllFlag, app.Flags.PanelsOnlyFlag,
                                                                CProgramDeviceThread::Operations{}));
        app.StartWorkerThreads();
        // Somewhere in the roll call's cycle (one round of it lasts about 1.25 s).
        std::this_thread::sleep_for(std::chrono::milliseconds(50 + random() % 1300));
        const auto start = Clock::now();
        app.StopWorkerThreads(false);  // the program's Exit asks ...
        app.StopWorkerThreads(true);   // ... and the application's end waits for all three
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        longest = std::max(longest, seconds);
    }
    state.counters["longest_ms"] = longest * 1000;
}

int Stops()
{
    const char* given = std::getenv("VELK_EXIT_BENCH_STOPS");
    const int stops = given ? std::atoi(given) : 0;
    return stops > 0 ? stops : 20;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("Exit_stopWorkerThreads", Exit_stopWorkerThreads)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(Stops());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
