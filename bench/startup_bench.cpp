// Start to the first window: the built program started on a document of the large installation
// (8000 devices, about 85 MB of store, closed normally before, so that its safety copy is sealed),
// from its start until its main window is shown, against a plain Qt window program started the
// same way; the program started without a document beside them. Each program is started in a
// network namespace of its own (the program's roll call broadcasts from its start) as the
// project's scripts start it (unshare -n, then sh sets up loopback and execs it), on
// the offscreen platform, and says that its window is shown by the "started" line of its report
// file, here a FIFO that this benchmark waits on; then it is ended (SIGTERM, which closes the
// program's document as Exit does) and waited for, untimed. One start is made untimed before each
// series; each is timed one start at a time, nine times, and reported by its fastest and median
// start beside the plain window's.
//
// Figures, fastest / median ratio, the program before and after the document was read once at
// its open, run one after the other (load average 21): with the document before 3.81 / 5.35,
// after 4.32 / 4.22; with a new document 3.68 / 4.03 and 3.45 / 3.29. At a load of 2 (before):
// 3.84 / 4.28 and 2.35 / 2.55. Where a start with the document went (timed by step, one run):
// the main frame 23 ms; the open 45-51 ms, of which reading the 8000 devices' header records
// 28 ms, opening the store 8.5 ms, the safety copy's questions 3.3 ms; the main view's first
// update 29 ms (17 ms with a new document, whose own step takes 56 ms).
// Then, another day: the working view's grids get their Qt views when first shown (the main
// view's first update 26-35 -> 6-8 ms), the recent-file list is not written again at a start
// with the document opened last (4-30 ms of its sync), and the 8000 header records are read by
// eight threads (21-27 -> 6-9 ms). The program before and after, one run each, load average 2.5:
// with the document 4.49 / 4.32 -> 3.67 / 3.82, with a new document 3.13 / 3.09 -> 2.77 / 2.80
// (the plain window 20-21 ms). Where a start with the document goes now (timed by step): from
// exec to main 15-20 ms, as the plain window's; the main frame 15-22 ms (its toolbar's standard
// icons and the first text measured, which loads the fonts); the open 30 ms (the document's
// device list and the header records 19-22 ms, the store's opening 5 ms, the lock 1-7 ms); the
// main view's strip 6-7 ms; the panel families 5 ms. The document is opened before the window
// is shown, as the start's steps are ordered, so the open and the frame are both part of it.
//
// The document, the program's home, settings and run folders live in a temporary folder
// (VELK_BENCH_DIR to choose one), removed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BenchDocument.h"
#include "BenchInstallation.h"
#include "app/VelkApp.h"
#include "app/document/VelkDoc.h"
#include "support/NamespacedProgram.h"

namespace fs = std::filesystem;

namespace {

using bench::Check;
using Clock = std::chrono::steady_clock;
using velk::test::NamespacedProgram;

constexpr int kRuns = 9;
// Run by sh in the new network namespace: loopback up, the roll call's broadcast routed to it,
// then the program ($0) with its arguments.
constexpr const char* kNamespaceScript =
    "ip link set lo up && ip route add 255.255.255.255/32 dev lo src 127.0.0.1 && exec \"$0\" \"$@\"";

// The program's folders and the document of the large installation, saved and closed.
class Installation {
public:
    Installation()
    {
        for (const char* name : {"run", "config", "data"}) {
            fs::create_directories(folder_.Path() / name);
            fs::permissions(folder_.Path() / name, fs::perms::owner_all);
        }
        // Inherited by the programs started.
        setenv("XDG_RUNTIME_DIR", (folder_.Path() / "run").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder_.Path() / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder_.Path() / "data").c_str(), 1);
        report = folder_.Path() / "report";
        Check(mkfifo(report.c_str(), 0600) == 0, "the report FIFO");
        // Read and write: never at its end while no program has it open.
        reportFd = open(report.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        Check(reportFd >= 0, "the report FIFO's open");

        CVelkApp app;
        CVelkDoc document(app.DocumentParts());
        Check(document.OnNewDocument() == 1, "new document");
        bench::StoreLargeInstallation(document.Store);
        fs::create_directories(folder_.Path() / "studio");
        path = (folder_.Path() / "studio" / "studio.vlk").string();
        Check(document.OnSaveDocument(path) == 1, "first save");
        // As a document is after it was worked on: opened, saved in its folder and closed.
        document.OnCloseDocument();
        Check(document.OnNewDocument() == 1 && document.OnOpenDocument(path) == 1, "open");
        Check(document.OnSaveDocument(path) == 1, "save in place");
        document.OnCloseDocument();
    }
    ~Installation() { close(reportFd); }

    // The time from the program's start until its report says that its window is shown; the
    // program is ended afterwards.
    double TimeStart(const std::string& program, const std::vector<std::string>& arguments, bool exitsCleanly)
    {
        Drain();
        // unshare makes the namespace: without one the program is not started at all.
        std::vector<std::string> wrapped = {"-n", "sh", "-c", kNamespaceScript, program};
        wrapped.insert(wrapped.end(), arguments.begin(), arguments.end());
        NamespacedProgram run("/usr/bin/unshare", wrapped,
                              {{"QT_QPA_PLATFORM", "offscreen"}, {"VELK_SHELL_REPORT", report}},
                              NamespacedProgram::Network::Inherited);
        const auto start = Clock::now();
        Check(run.Launch() == NamespacedProgram::Start::Running, "the start of unshare");
        Check(WaitForStarted(), "the started line");
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        run.Signal(SIGTERM);
        const std::optional<int> code = run.WaitForExit(std::chrono::seconds(120));
        Check(!exitsCleanly || code == 0, "the program's end");
        return seconds;
    }

    std::string path;

private:
    void Drain()
    {
        char buffer[4096];
        while (read(reportFd, buffer, sizeof buffer) > 0) {
        }
    }
    bool WaitForStarted()
    {
        std::string lines;
        const auto deadline = Clock::now() + std::chrono::seconds(120);
        while (Clock::now() < deadline) {
            pollfd wait = {reportFd, POLLIN, 0};
            if (poll(&wait, 1, 1000) < 0 && errno != EINTR)
                return false;
            char buffer[4096];
            ssize_t got;
            while ((got = read(reportFd, buffer, sizeof buffer)) > 0)
                lines.append(buffer, static_cast<size_t>(got));
            if (lines.rfind("started", 0) == 0 || lines.find("\nstarted") != std::string::npos)
                return true;
        }
        return false;
    }

    bench::TempStoreFolder folder_{"startup"};
    fs::path report;
    int reportFd = -1;
};

std::unique_ptr<Installation> installation;

Installation& At()
{
    if (!installation)
        installation = std::make_unique<Installation>();
    return *installation;
}

std::string Beside(const char* name)
{
    return NamespacedProgram::ProgramBesideTests(name);
}

void TimeStarts(benchmark::State& state, const std::string& program, const std::vector<std::string>& arguments,
                bool exitsCleanly)
{
    Installation& at = At();
    static std::string warmed;
    const std::string series = program + (arguments.empty() ? "" : " " + arguments.front());
    if (warmed != series) {
        at.TimeStart(program, arguments, exitsCleanly);
        warmed = series;
    }
    for (auto _ : state)
        state.SetIterationTime(at.TimeStart(program, arguments, exitsCleanly));
}

void Start_velkWithDocument(benchmark::State& state)
{
    TimeStarts(state, Beside("velk"), {At().path}, true);
}

void Start_velkNewDocument(benchmark::State& state)
{
    TimeStarts(state, Beside("velk"), {}, true);
}

// The reference: a plain Qt window, which a signal ends.
void Start_plainWindow(benchmark::State& state)
{
    TimeStarts(state, Beside("velk_plain_window"), {}, false);
}

double Fastest(const std::vector<double>& times)
{
    return times.empty() ? 0 : *std::min_element(times.begin(), times.end());
}

void Runs(benchmark::internal::Benchmark* bench)
{
    bench->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(kRuns)->ReportAggregatesOnly(true);
    bench->ComputeStatistics("min", Fastest);
}

}  // namespace

BENCHMARK(Start_plainWindow)->Apply(Runs);
BENCHMARK(Start_velkWithDocument)->Apply(Runs);
BENCHMARK(Start_velkNewDocument)->Apply(Runs);

int main(int argc, char** argv)
{
    bench::SetBenchName("velk_startup_bench");
    return bench::RunWithApplication(argc, argv, [](const bench::RatioReporter& reporter) {
        installation.reset();
        reporter.PrintRuns("start to the first window with the 8000-device document", "Start_velkWithDocument",
                           "Start_plainWindow", "a plain Qt window");
        reporter.PrintRuns("start to the first window with a new document", "Start_velkNewDocument",
                           "Start_plainWindow", "a plain Qt window");
    });
}
