// The set-up the panel benchmarks share: a store in a temporary folder removed at the end, a
// full-size installation in it (the document's two logical device objects and a controller with
// 2000 sources and 2000 destinations on 16 levels), the floor that splits the same bytes into
// lines, and the run of the benchmarks under a QApplication on the offscreen platform (unless
// QT_QPA_PLATFORM names another).
//
// A failed step of the set-up is fatal: the benchmark prints which step and exits with 1, as a
// figure measured on a half-built installation would mean nothing.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "controller/QX7Editor.h"
#include "panels/framework/PanelEditorContext.h"
#include "store/TsxDataStore.h"
#include "transfer/RefreshTable.h"

namespace bench {

constexpr int kFullSizeDevices = 2000;

// Names the benchmark in the messages of Check; call first in main.
void SetBenchName(const char* name);

// Exits with 1 after "<bench>: <what> failed" when ok is false.
void Check(bool ok, const char* what);

// Prints "load <when>: " and the machine's load averages, beside a run's figures.
void PrintLoad(const char* when);

// An eight-character catalogue name: the base, then the number right-aligned ("CAM   12").
std::string DeviceName(const char* base, int i);

// A catalogue device in use with index i, routed to crosspoint i on all 16 levels.
CSrcDestDeviceDef Device(const char* base, int i);

// A folder made under VELK_BENCH_DIR (or the system's temporary folder) named
// velk-<tag>-XXXXXX, with VELK_HOME and VELK_DRIVE_ROOT pointed inside it; removed with
// everything in it when the object ends.
class TempStoreFolder {
public:
    explicit TempStoreFolder(const char* tag);
    ~TempStoreFolder();
    TempStoreFolder(const TempStoreFolder&) = delete;
    TempStoreFolder& operator=(const TempStoreFolder&) = delete;

    const std::filesystem::path& Path() const { return folder_; }

private:
    std::filesystem::path folder_;
};

// "SRCA": the prefix and the group's letter.
std::string GroupName(const char* prefix, int group);

// "SRCA  12": device i's group name (i modulo groups) and its number within the group, eight
// characters.
std::string GroupedDeviceName(const char* prefix, int i, int groups);

// The store of a panel benchmark in its temporary folder, closed before the folder goes, and
// the context its panel editors are made with.
class PanelStore {
public:
    explicit PanelStore(const char* tag) : folder_(tag) {}
    ~PanelStore() { store.CloseClient(); }

    const TempStoreFolder& Folder() const { return folder_; }
    PanelEditorContext Context()
    {
        PanelEditorContext context;
        context.store = &store;
        return context;
    }

    CTsxDataStore store;

private:
    TempStoreFolder folder_;
};

// Opens a new document's store in folder/store with the two logical device objects and an
// empty controller QX7, for a benchmark that fills the controller in a shape of its own.
void OpenDocument(CTsxDataStore& store, const TempStoreFolder& folder);

// Opens a new document's store in folder/store with the two logical device objects and the
// controller QX7 holding `devices` sources (CAM) and destinations (MON) on 16 levels.
void OpenFullSizeInstallation(CTsxDataStore& store, const TempStoreFolder& folder,
                              int devices = kFullSizeDevices);

// The catalogue in groups: `groups` source groups (SRCA..) and as many destination groups
// (DSTA..), `devices` sources and destinations, as OpenGroupedInstallation stores it.
void FillGroupedCatalogue(CQX7Editor& controller, int devices, int groups);

// The same in groups: `groups` source groups (SRCA..) and as many destination groups (DSTA..),
// device i in group i modulo groups and named by GroupedDeviceName, routed to crosspoint i on
// every level but each third (2, 5, 8, ...), which it leaves unrouted.
void OpenGroupedInstallation(CTsxDataStore& store, const TempStoreFolder& folder, int devices, int groups);

// The controller's configuration as the list benchmarks show it: 16 levels, `devices` sources
// ("SRC    0"..) and destinations ("DST    0"..) routed on every level, four tie-line pools, and
// tie pools and attributes on every eighth destination (the marked and coloured cells of the
// Destinations list).
void FillListController(CQX7Editor& model, int devices);

// The least and the most of a benchmark's repetitions (statistics "min" and "max").
double Least(const std::vector<double>& values);
double Most(const std::vector<double>& values);

// One read of a controller's stored text, the floor of the lists' clicks: the store's bytes
// read and the text read into a model.
void ReadControllerText(CTsxDataStore& store, const std::string& controller);

// The floor of a render-and-parse figure: the same bytes split into lines, each line a view
// of the text (the form every panel benchmark measures its floor in).
std::vector<std::string_view> SplitLines(std::string_view text);

// One panel of a send run refreshed through its family's entry in the send runs' refresh table,
// with the run's controller model, as the transfer driver calls it.
void RefreshInSendRun(const CRefreshTable::Entry& entry, std::string model, std::string deviceName,
                      CRunControllerModel& run);

// Runs the benchmarks named on the command line under a QApplication; main's return value.
int RunWithApplication(int argc, char** argv);

// A console reporter that keeps every benchmark's time (its median when repeated) by its
// function's name, with its arguments after a slash where it has any ("Save/devices:2000"), for
// the figures a benchmark prints beside their references at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    // "what: T ms against F ms for reference, ratio R", when both ran.
    void PrintRatio(const char* what, const std::string& ours, const std::string& floor, const char* reference) const;
    // The same for benchmarks repeated with a "min" statistic: the fastest runs' ratio, then
    // the medians'.
    void PrintRuns(const char* what, const std::string& ours, const std::string& floor, const char* reference) const;

private:
    static std::string NameOf(const Run& run);

    std::map<std::string, double> times_;
    std::map<std::string, double> fastest_;
};

// The same run with that reporter; printRatios prints the figures once every benchmark ran.
int RunWithApplication(int argc, char** argv, const std::function<void(const RatioReporter&)>& printRatios);

}  // namespace bench
