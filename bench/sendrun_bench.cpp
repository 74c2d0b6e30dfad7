// A send run of a full-size installation, as "Send Configurations to All Devices" runs it: the
// controller (2000 sources and 2000 destinations on 16 levels, in 20 groups of 100 each side)
// and 200 full panels of ten models, 20 of each, every device answering the roll call. The run
// is timed whole, from its start until its request is posted: the controller's file, every
// panel refreshed through its editor and stored back (all of them in the run's one durable step
// of the store), every file written into the run directory.
//
// Before each run every panel's stored configuration is put back with its lines ended by LF
// alone, as a configuration that was not written by its editor (an imported one) is: every
// panel's refresh then rewrites it whole, so the run's durable step carries all of them.
//
// The floor: the run's files, the same bytes, written into a fresh folder with an fsync each.
// The table at the end gives the run's time over the floor's (medians).
//
// Compared with a real send run it leaves out the scheduler's wait for the transfer manager to
// take the controller's request, the transfer thread that sends the files (the requests are
// kept, nothing is sent) and the program-status page's lines (no hook takes them).
//
// Figures, in ms, each the median and minimum of 7 runs; five rounds, the program before and
// after reading each stored copy once run in turn (taskset -c 0-1, -O2, on a machine shared with
// other builds, its load average over one minute 0.4 to 1.0; the fsync floor moves with the
// others' disk traffic, so the ratio is the figure to compare):
//   round   before: run median/min  floor   ratio    after: run median/min  floor   ratio
//   1       359/266                 171     2.10     229/224                165     1.39
//   2       265/239                 174     1.52     306/248                206     1.48
//   3       232/205                 152     1.52     227/224                180     1.26
//   4       239/223                 193     1.24     222/192                201     1.10
//   5       229/197                 227     1.01     250/204                235     1.07
//   median  239                             1.52     229                            1.26
// Where an after-run goes (perf, 1500 samples of the timed runs, load 1.6): reading the stored
// copies 15% (inside the run's durable step the store keeps every block it reads), the
// refreshes 53% (the editor's load of the copy 24%, writing the file 19%, storing it 6%), the
// run's files 12%, the end of the durable step 15% (the journal's commit and its syncs).
//
// The store lives in a temporary folder (VELK_BENCH_DIR to choose one), removed at the end. The
// editors have a painting face, so the benchmark runs with a QApplication, on the offscreen
// platform unless QT_QPA_PLATFORM names another. Nothing is sent: the posted request is kept.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>


#include "BenchInstallation.h"
#include "BenchPanels.h"
#include "app/PanelFamilies.h"
#include "controller/QX7Editor.h"
#include "controller/QX7Refresher.h"
#include "model/FakeDeviceDiscovery.h"
#include "panels/mkp_keypad/MkpKeypadEditor.h"
#include "panels/mkp_small/MkpSmallEditor.h"
#include "panels/mkp_template/MkpLevelKeyEditor.h"
#include "panels/rlp_vdp/CVdpEditor.h"
#include "panels/rlp_vdp/RlpFamilyEditor.h"
#include "platform/Paths.h"
#include "store/TsxDataStore.h"
#include "transfer/DevMgrMsg.h"
#include "transfer/RefreshTable.h"
#include "transfer/SendRunLock.h"
#include "transfer/TransferDriver.h"

namespace fs = std::filesystem;

namespace {

using bench::Check;

constexpr int kDevices = 2000;
constexpr int kGroups = 20;
constexpr int kPanelsPerModel = 20;
constexpr const char* kModels[] = {"RLP-MX/16", "RLP-SX/16", "RLP-2",  "RLP-32",   "RLP-64/8",
                                   "VDP-16160", "MKPMMA",    "MKPMMB", "MKP-72-2", "MKP-XY"};
constexpr int kTransferPort = 5581;
// Each figure is taken over this many runs, one send run (one writing of the files) each: the
// median and the minimum are quoted, the machine being shared. The ratio is of the medians.
constexpr int kRuns = 7;

double Min(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

std::string PanelName(const char* model, int p)
{
    return std::string(model) + " " + std::to_string(p);
}

// Fills a new panel of the model through its family's own fill.
void Fill(CRlpEditor& editor, int p, const bench::Catalogue& catalogue)
{
    if (auto* rlp = dynamic_cast<CRlpFamilyEditor*>(&editor))
        bench::FillRlpPanel(*rlp, catalogue);
    else if (auto* vdp = dynamic_cast<CVdpEditor*>(&editor))
        bench::FillVdpPanel(*vdp, p, catalogue);
    else if (auto* keypad = dynamic_cast<CMkpKeypadEditor*>(&editor))
        bench::FillKeypadPanel(*keypad, p, catalogue);
    else if (auto* levels = dynamic_cast<CMkpLevelKeyEditor*>(&editor))
        bench::FillLevelKeyPanel(*levels, p, catalogue);
    else if (auto* small = dynamic_cast<CMkpSmallEditor*>(&editor))
        bench::FillSmallPanel(*small, catalogue);
    else
        Check(false, "a fill for the model");
}

class Installation : public bench::PanelStore {
public:
    Installation() : PanelStore("sendrun")
    {
        bench::OpenGroupedInstallation(store, Folder(), kDevices, kGroups);
        const bench::Catalogue catalogue = bench::GroupedCatalogue(kDevices, kGroups);
        const std::vector<PanelFamily> families = PanelFamilies();
        for (const char* model : kModels) {
            const CModelNames::Row* row = CModelNames::Find(model);
            Check(row != nullptr, "model row");
            const auto family = std::find_if(families.begin(), families.end(),
                                             [&](const PanelFamily& f) { return f.kind == row->editor; });
            Check(family != families.end(), "family");
            for (int p = 0; p < kPanelsPerModel; ++p) {
                const std::unique_ptr<CRlpEditor> editor = family->make(*row, Context());
                const std::string name = PanelName(model, p);
                CHostedEditor& hosted = *editor;
                Check(hosted.CreateDeviceRecord(name, model) == 1, "panel");
                auto* vdp = dynamic_cast<CVdpEditor*>(editor.get());
                Check((vdp ? vdp->LoadDeviceInView(name, CRlpEditor::kLoadStored)
                           : editor->LoadDevice(name, CRlpEditor::kLoadStored)) == 1,
                      "panel load");
                Fill(*editor, p, catalogue);
                Check(editor->StoreToDataStore(name) == 1, "panel store");
            }
        }
        // Every device answers the roll call.
        std::string name;
        for (int slot = store.GetNextDevice(-1, name); slot != -1; slot = store.GetNextDevice(slot, name)) {
            discovery.Add(velk::test::Discovered(name, store.GetDeviceModel(name), store.GetDeviceType(name),
                                                 store.GetDeviceFamily(name), "127.0.0.1", kTransferPort, 3));
        }

        CPanelFamilyRegistrar registrar(Context(), store, refreshes, nullptr);
        RegisterPanelFamilies(registrar);
        refreshes.Register(CModelNames::EditorKind::Controller,
                           std::make_shared<CQX7Refresher>(EditorContext{&store, {}}));
        parameters.MountPointIPAddress = "127.0.0.1";
        parameters.MountPoint = "127.0.0.1:/c/tsx";
        share = velk::MapDrivePath(parameters.MountDirectory) / parameters.DataSubdirectory;
        fs::create_directories(share);
        CTransferDriver::Hooks hooks;
        hooks.post = [this](std::unique_ptr<DevMgrMsgXferDevCfg> request) { posted.push_back(std::move(request)); };
        driver = std::make_unique<CTransferDriver>(store, parameters, refreshes, runLock, hooks);
        // Once, so that every panel's stored configuration is as its refresh stores it.
        Check(driver->SendConfigurationsToAllDevices(0) == 1, "first send run");
        Clear();
    }

    // The run directories the runs left, and what was posted.
    void Clear()
    {
        posted.clear();
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(share))
            fs::remove_all(entry.path(), ignored);
    }

    // Every file of the run directories, by name.
    std::map<std::string, std::string> RunFiles() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(share)) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().filename().string()].assign(std::istreambuf_iterator<char>(in), {});
        }
        return files;
    }

    velk::test::FakeDeviceDiscovery discovery;
    CRefreshTable refreshes;
    TransferParameters parameters;
    CSendRunLock runLock;
    fs::path share;
    std::unique_ptr<CTransferDriver> driver;
    std::vector<std::unique_ptr<DevMgrMsgXferDevCfg>> posted;
};

Installation& At()
{
    static Installation installation;
    return installation;
}

// The stored configurations of every panel, by name.
std::map<std::string, std::string> StoredPanels(CTsxDataStore& store)
{
    std::map<std::string, std::string> stored;
    for (const char* model : kModels) {
        for (int p = 0; p < kPanelsPerModel; ++p)
            Check(store.ReadDeviceData(PanelName(model, p), stored[PanelName(model, p)]) == 1, "stored panel");
    }
    return stored;
}

// A panel's stored configuration with its lines ended by LF alone: its editor reads it as ever,
// and its refresh stores it back with CR LF, rewriting every byte.
std::string WithBareLineFeeds(const std::string& stored)
{
    std::string text;
    text.reserve(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] != '\r' || i + 1 == stored.size() || stored[i + 1] != '\n')
            text += stored[i];
    }
    return text;
}

void SendRun_allDevices(benchmark::State& state)
{
    Installation& at = At();
    size_t files = 0;
    size_t stored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        at.Clear();
        const std::map<std::string, std::string> refreshed = StoredPanels(at.store);
        {
            CTsxDataStore::DurableStep step(at.store);
            for (const auto& [name, bytes] : refreshed)
                Check(at.store.WriteDeviceData(name, WithBareLineFeeds(bytes)) == 1, "stale configuration");
        }
        state.ResumeTiming();
        Check(at.driver->SendConfigurationsToAllDevices(0) == 1, "send run");
        state.PauseTiming();
        Check(at.posted.size() == 2, "the controller's request and the panels'");
        files = at.posted.back()->GetFileMap().size();
        Check(files == std::size(kModels) * kPanelsPerModel, "every panel submitted");
        stored = 0;
        for (const auto& [name, bytes] : StoredPanels(at.store)) {
            Check(bytes == refreshed.at(name), "every panel refreshed as before");
            stored += bytes.size();
        }
        state.ResumeTiming();
    }
    state.counters["files"] = static_cast<double>(files + 1);
    state.counters["stored MB"] = static_cast<double>(stored) / 1e6;
}
BENCHMARK(SendRun_allDevices)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(kRuns)
    ->ComputeStatistics("min", Min);

// The floor: the same files written afresh, each made durable before the next.
void Floor_writeFilesWithFsync(benchmark::State& state)
{
    Installation& at = At();
    at.Clear();
    Check(at.driver->SendConfigurationsToAllDevices(0) == 1, "send run");
    const std::map<std::string, std::string> files = at.RunFiles();
    at.Clear();
    const fs::path folder = at.share / "floor";
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        fs::create_directories(folder);
        state.ResumeTiming();
        bytes = 0;
        for (const auto& [name, text] : files) {
            const int fd = ::open((folder / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            Check(fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                      ::fsync(fd) == 0 && ::close(fd) == 0,
                  "floor file");
            bytes += text.size();
        }
    }
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(Floor_writeFilesWithFsync)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(kRuns)
    ->ComputeStatistics("min", Min);

}  // namespace

int main(int argc, char** argv)
{
    bench::SetBenchName("velk_sendrun_bench");
    return bench::RunWithApplication(argc, argv, [](const bench::RatioReporter& reporter) {
        reporter.PrintRuns("send run of 200 panels", "SendRun_allDevices", "Floor_writeFilesWithFsync",
                            "writing its files with an fsync each");
    });
}
