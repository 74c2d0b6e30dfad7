// The program-status page under the reports of a send run: what the user-interface thread spends
// on them, and how long input waits while they come.
//
// ProgramStatus_messages/<n>/<per turn>: n general-status lines reach the shown page, each
// event-loop turn taking <per turn> of them (1: every line alone, the dearest case; 20: a burst
// as a send run's walk gives). Timed is the user-interface thread from the first line posted to
// the last one drawn; the figure is the time per line.
//
// ProgramStatus_sendRun: a send run to 2000 devices. A driver thread says "Submitting device for
// programming" for each device, 1 ms apart (a walk that refreshes its panels quickly), then
// posts the run's one request with 2000 command files to the real transfer manager, which
// writes them and sends them over loopback to a simulated device; the device reports 40 % and
// then 100 % for each command, twenty records a chunk, 10 ms apart. Timed is the
// user-interface thread's CPU time from the run's start until every row shows 100 % and the
// page is drawn; beside it the time per report and how late a 10 ms precise timer ran on that
// thread (its longest and 99th-percentile lateness: how long a key or a click would have
// waited).
//
// Five runs of each (VELK_PROGSTATUS_BENCH_RUNS gives another number; a smoke run takes 1), with
// their minimum and median. The machine's load is printed before and after. The page is shown
// at 1000 x 600 on the offscreen platform unless QT_QPA_PLATFORM names another. Nothing is
// broadcast, but the transfer goes over loopback: run it in a network namespace of its own, e.g.
//   unshare -n sh -c 'ip link set lo up && exec build/bin/velk_progstatus_bench'
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QEventLoop>
#include <QListWidget>
#include <QTableView>
#include <QTimer>

#include "BenchInstallation.h"
#include "app/views/DlgProgDevStatus.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "support/SimulatedDevice.h"
#include "transfer/DeviceManager.h"
#include "transfer/TransferFormat.h"

namespace {

using bench::Check;
using Clock = std::chrono::steady_clock;

constexpr int kRunDevices = 2000;
constexpr auto kTick = std::chrono::milliseconds(10);

int Runs()
{
    const char* given = std::getenv("VELK_PROGSTATUS_BENCH_RUNS");
    const int runs = given ? std::atoi(given) : 0;
    return runs > 0 ? runs : 5;
}

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Until nothing is left to handle: the reports, what they posted, the paint.
void Settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// The page as the Program tab shows it.
class ShownPage {
public:
    ShownPage()
    {
        page.resize(1000, 600);
        page.show();
        Settle();
    }
    DlgProgDevStatus page;
};

// Lines as a send run's walk says them, each another device.
std::vector<std::unique_ptr<DevMgrCBMsg>> Lines(int count)
{
    std::vector<std::unique_ptr<DevMgrCBMsg>> lines;
    for (int i = 0; i < count; ++i) {
        auto line = std::make_unique<DevMgrCBMsgGeneralStatus>();
        line->SetText(velk::Format("Submitting device for programming: panel %d", i));
        lines.push_back(std::move(line));
    }
    return lines;
}

double Min(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

void ProgramStatus_messages(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const int perTurn = static_cast<int>(state.range(1));
    double seconds = 0;
    for (auto _ : state) {
        auto shown = std::make_unique<ShownPage>();
        std::vector<std::unique_ptr<DevMgrCBMsg>> lines = Lines(count);
        const auto start = Clock::now();
        for (int i = 0; i < count; ++i) {
            shown->page.PostReport(std::move(lines[static_cast<size_t>(i)]));
            if ((i + 1) % perTurn == 0)
                QCoreApplication::processEvents();
        }
        Settle();
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(took);
        seconds += took;
        const QListWidget& list = *shown->page.Messages();
        Check(list.count() == std::min(count, 50), "the newest lines shown");
        Check(list.item(list.count() - 1)->text().toStdString() ==
                  velk::Format("Submitting device for programming: panel %d", count - 1),
              "the last line last");
    }
    state.counters["us_per_message"] =
        benchmark::Counter(seconds * 1e6 / count / static_cast<double>(state.iterations()));
}

// A send run to kRunDevices devices through the transfer manager to a simulated device.
class SendRun {
public:
    SendRun() : folder_("progstatus")
    {
        share_ = velk::MapDrivePath("C:\\tsx");
        std::filesystem::create_directories(share_ / "temp" / "run");
        Check(device_.StartTransfer(share_), "simulated device");
        device_.SetRecordScript([](const velk::test::ReceivedTransfer& transfer) {
            std::vector<velk::test::Bytes> chunks;
            velk::test::Bytes chunk;
            int inChunk = 0;
            for (int id : transfer.commandIds) {
                for (int progress : {40, 100}) {
                    const velk::test::Bytes record =
                        velk::test::StatusRecordBytes(id, 1, progress, velk::Format("Step %d", progress));
                    chunk.insert(chunk.end(), record.begin(), record.end());
                    if (++inChunk == 20) {
                        chunks.push_back(std::move(chunk));
                        chunk.clear();
                        inChunk = 0;
                    }
                }
            }
            if (!chunk.empty())
                chunks.push_back(std::move(chunk));
            return chunks;
        });
        manager_.SetCallback(&SendRun::Deliver, this);
        Check(manager_.Start(), "transfer manager");
    }
    ~SendRun() { manager_.Stop(true); }

    struct Figures {
        double uiSeconds = 0;
        double wallSeconds = 0;
        long reports = 0;
        std::vector<double> lateness;  // ms, one a tick
    };

    Figures Run()
    {
        Figures figures;
        const double cpuStart = ThreadCpuSeconds();
        const auto start = Clock::now();
        std::thread driver([this] { Drive(); });

        QEventLoop loop;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        auto last = Clock::now();
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const auto now = Clock::now();
            figures.lateness.push_back(std::chrono::duration<double, std::milli>(now - last - kTick).count());
            last = now;
            if (Done() || now - start > std::chrono::minutes(3))
                loop.quit();
        });
        ticker.start(kTick);
        loop.exec();
        ticker.stop();
        Settle();
        figures.uiSeconds = ThreadCpuSeconds() - cpuStart;
        figures.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        driver.join();
        figures.reports = reports_;
        Check(Done(), "every command at 100 % within three minutes");
        Check(shown_.page.List()->model()->rowCount() == kRunDevices, "every row shown");
        const QListWidget& lines = *shown_.page.Messages();
        Check(lines.count() > 0 && lines.item(lines.count() - 1)->text().startsWith("Submitted 2000"),
              "the manager's line last");
        return figures;
    }

private:
    static void Deliver(void* context, std::unique_ptr<DevMgrCBMsg> report)
    {
        auto& run = *static_cast<SendRun*>(context);
        ++run.reports_;
        run.shown_.page.PostReport(std::move(report));
    }

    // The walk's line for each device, then its one request.
    void Drive()
    {
        auto request = std::make_unique<DevMgrMsgXferDevCfg>();
        request->SetKind(transfer_format::kProgramPanel);
        request->SetName(velk::Format("PANEL %d", kRunDevices - 1));
        request->SetAddress("127.0.0.1");
        request->SetPort(device_.TransferPort());
        request->SetDevicePath("127.0.0.1:/c/tsx");
        request->SetDeviceDir("temp/run");
        request->SetLocalDir("C:\\tsx\\temp\\run");
        for (int i = 0; i < kRunDevices; ++i) {
            const std::string name = velk::Format("panel_%04d", i);
            manager_.SendGeneralStatus("Submitting device for programming: " + name);
            request->AddFile(name, name + ".conf");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        manager_.Post(std::move(request));
    }

    bool Done()
    {
        const ProgDevStatusModel& model = shown_.page.Model();
        return model.List().GetRowCount() == kRunDevices && model.GetTotalProgress() == 100;
    }

    bench::TempStoreFolder folder_;
    std::filesystem::path share_;
    velk::test::SimulatedDevice device_;
    DeviceManager manager_;
    ShownPage shown_;
    std::atomic<long> reports_{0};
};

void ProgramStatus_sendRun(benchmark::State& state)
{
    std::vector<double> lateness;
    double worst = 0;
    long reports = 0;
    double ui = 0;
    for (auto _ : state) {
        SendRun run;
        SendRun::Figures figures = run.Run();
        state.SetIterationTime(figures.uiSeconds);
        ui += figures.uiSeconds;
        reports += figures.reports;
        worst = std::max(worst, *std::max_element(figures.lateness.begin(), figures.lateness.end()));
        lateness.insert(lateness.end(), figures.lateness.begin(), figures.lateness.end());
        state.counters["wall_s"] = figures.wallSeconds;
    }
    std::sort(lateness.begin(), lateness.end());
    state.counters["reports"] = static_cast<double>(reports) / static_cast<double>(state.iterations());
    state.counters["us_per_report"] = ui * 1e6 / static_cast<double>(reports);
    state.counters["late_max_ms"] = worst;
    state.counters["late_p99_ms"] = lateness[lateness.size() * 99 / 100];
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    bench::SetBenchName("velk_progstatus_bench");
    bench::PrintLoad("before");
    const int runs = Runs();
    // Each timed once a repetition, so that the fastest and the median run can be told.
    const auto timed = [runs](benchmark::internal::Benchmark* bench) {
        return bench->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(runs)
            ->ComputeStatistics("min", Min)
            ->DisplayAggregatesOnly(true);
    };
    for (const int count : {200, 2000, 20000}) {
        for (const int perTurn : {1, 20})
            timed(benchmark::RegisterBenchmark("ProgramStatus_messages", ProgramStatus_messages))->Args({count, perTurn});
    }
    timed(benchmark::RegisterBenchmark("ProgramStatus_sendRun", ProgramStatus_sendRun));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::PrintLoad("after");
    return 0;
}
