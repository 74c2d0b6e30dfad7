// The panel benchmarks' shared set-up; see BenchInstallation.h.
#include "BenchInstallation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

#include <benchmark/benchmark.h>

#include <QApplication>

#include "controller/QX7TextReader.h"
#include "platform/Format.h"

namespace fs = std::filesystem;

namespace bench {

namespace {
const char* benchName = "velk bench";
}

void SetBenchName(const char* name)
{
    // Only the pointer is kept, so the string must outlive every later Check; a literal or argv[0]
    // does.
    benchName = name;
}

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "%s: %s failed\n", benchName, what);
        // exit does not unwind the stack, so a TempStoreFolder held by a caller keeps its folder
        // on disk after a failed step.
        std::exit(1);
    }
}

void PrintLoad(const char* when)
{
    std::ifstream in("/proc/loadavg");
    std::string load;
    // Where /proc/loadavg can't be opened the read leaves load empty, and the line is printed
    // without figures.
    std::getline(in, load);
    std::printf("load %s: %s\n", when, load.c_str());
    std::fflush(stdout);
}

std::string DeviceName(const char* base, int i)
{
    const std::string number = std::to_string(i);
    // The padding counts on a base of three characters and a number of at most five digits: "CAM"
    // and 12 get 8 - 3 - 2 = 3 spaces. A longer number would wrap the unsigned subtraction.
    return base + std::string(8 - 3 - number.size(), ' ') + number;
}

CSrcDestDeviceDef Device(const char* base, int i)
{
    CSrcDestDeviceDef device;
    device.deviceIndex = i;
    device.name8 = DeviceName(base, i);
    // The short name keeps the number within three digits, so it repeats every thousand devices:
    // 12 and 1012 both give "C12" for CAM. Only name8 tells them apart.
    device.name4 = std::string(1, base[0]) + std::to_string(i % 1000);
    device.inUse = 1;
    for (int level = 0; level < 16; ++level)
        device.levels[level] = i;
    return device;
}

TempStoreFolder::TempStoreFolder(const char* tag)
{
    const char* chosen = std::getenv("VELK_BENCH_DIR");
    // An empty VELK_BENCH_DIR counts as unset. The pattern is a mutable string because mkdtemp
    // writes the folder's final name over its X characters.
    std::string pattern = ((chosen && *chosen) ? fs::path(chosen) : fs::temp_directory_path()) /
                          ("velk-" + std::string(tag) + "-XXXXXX");
    Check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    folder_ = pattern;
    // The last argument replaces values already in the environment, for the whole process. Make
    // the folder before anything reads these variables; the destructor does not put the old values
    // back.
    setenv("VELK_HOME", (folder_ / "home").c_str(), 1);
    setenv("VELK_DRIVE_ROOT", (folder_ / "drives").c_str(), 1);
}

TempStoreFolder::~TempStoreFolder()
{
    std::error_code ignored;
    // The overload taking an error code reports a failed removal without throwing, which a
    // destructor must not do.
    fs::remove_all(folder_, ignored);
}

std::string GroupName(const char* prefix, int group)
{
    // Letters run from A for group 0 to Z for group 25; a higher group gets a character that is no
    // letter.
    return std::string(prefix) + static_cast<char>('A' + group);
}

std::string GroupedDeviceName(const char* prefix, int i, int groups)
{
    const std::string group = GroupName(prefix, i % groups);
    const std::string number = std::to_string(i / groups);
    // With 20 groups device 252 is in group 252 % 20 = 12, letter M, and has number 252 / 20 = 12,
    // giving "SRCM  12". Name and number together must fit in eight characters, or the unsigned
    // padding wraps.
    return group + std::string(8 - group.size() - number.size(), ' ') + number;
}

void OpenDocument(CTsxDataStore& store, const TempStoreFolder& folder)
{
    // The document is started before its store is opened, and the objects and the controller are
    // created only once the store is open.
    Check(store.OnNewDocument() == 1, "new document");
    Check(store.OpenStore((folder.Path() / "store").string() + "/", "velkdatastore") >= 0 && store.IsStoreOpen(),
          "open store");
    Check(store.CreateNamedObject("logicalSourceDevices", "devlisteditor") == 1, "logical sources");
    Check(store.CreateNamedObject("logicalDestDevices", "devlisteditor") == 1, "logical destinations");
    Check(store.CreateDeviceWithModel("QX7", 1, 1, "QX7-REV-02") == 1, "controller");
}

void FillGroupedCatalogue(CQX7Editor& controller, int devices, int groups)
{
    // Both sides share one numbering of groups: with 20 groups the sources take 0 to 19 and the
    // destinations 20 to 39. SetGroupName must answer with the very index asked for, as the
    // devices below refer to it.
    for (int group = 0; group < groups; ++group) {
        Check(controller.SetGroupName({group, GroupName("SRC", group), -1}) == group, "source group");
        Check(controller.SetGroupName({groups + group, GroupName("DST", group), -1}) == groups + group, "group");
    }
    for (int i = 0; i < devices; ++i) {
        for (const bool source : {true, false}) {
            CSrcDestDeviceDef device;
            device.deviceIndex = i;
            device.name8 = GroupedDeviceName(source ? "SRC" : "DST", i, groups);
            device.name4 = (source ? "S" : "D") + std::to_string(i % 1000);
            // The same offset as in the group names: of 20 groups, device 25 goes to group 5 as a
            // source and to 25 as a destination.
            device.group = (source ? 0 : groups) + i % groups;
            device.inUse = 1;
            for (int level = 0; level < 16; ++level)
                device.levels[level] = level % 3 == 2 ? -1 : i;
            Check((source ? controller.Sources : controller.Destinations).AddDevice(device) >= 0, "device");
        }
    }
}

void OpenGroupedInstallation(CTsxDataStore& store, const TempStoreFolder& folder, int devices, int groups)
{
    OpenDocument(store, folder);
    CQX7Editor controller(EditorContext{&store, {}});
    FillGroupedCatalogue(controller, devices, groups);
    // The editor has been filled in memory only; this writes its text into the store under the
    // name OpenDocument gave the controller.
    Check(controller.SaveToDataStore("QX7") == 1, "controller text");
}

void OpenFullSizeInstallation(CTsxDataStore& store, const TempStoreFolder& folder, int devices)
{
    OpenDocument(store, folder);
    CQX7Editor controller(EditorContext{&store, {}});
    for (int i = 0; i < devices; ++i) {
        Check(controller.Sources.AddDevice(Device("CAM", i)) >= 0, "source");
        Check(controller.Destinations.AddDevice(Device("MON", i)) >= 0, "destination");
    }
    // Saved once after the loop, so the store receives the whole catalogue as one controller text.
    Check(controller.SaveToDataStore("QX7") == 1, "controller text");
}

void FillListController(CQX7Editor& model, int devices)
{
    constexpr int kLevels = 16;
    constexpr int kPools = 4;
    for (int level = 1; level <= kLevels; ++level)
        model.AddLevel({level, velk::Format("LEVEL%d", level), "Analog Video", 1, std::to_string(level % 4), "", 4095});
    for (int pool = 0; pool < kPools; ++pool) {
        // Pools are fetched by position from 0 but carry an index from 1, the number the
        // destinations' tie pools use below.
        poolentry& entry = *model.TiePools.GetPool(pool);
        entry.index = pool + 1;
        entry.name = velk::Format("POOL%d", pool + 1);
        // Each pool takes four neighbouring level bits: pool 1 gets 0xF0, and the four masks
        // together cover all 16 levels without overlap.
        entry.fromDstLevels = 0xF << (4 * pool);
        entry.toSrcLevels = 0xF << (4 * pool);
        entry.capacity = 16;
    }
    const auto device = [](int i, const char* prefix, int levelStep) {
        CSrcDestDeviceDef made;
        made.deviceIndex = i;
        made.name8 = velk::Format("%s%5d", prefix, i);
        made.name4 = velk::Format("%c%3d", prefix[0], i % 1000);
        made.inUse = 1;
        made.levelCount = kLevels;
        // The step differs between sources and destinations, so the two lists show different
        // crosspoints: at level 2 device 10 gets 70 + 26 = 96 as a source and 110 + 26 = 136 as a
        // destination. The modulo keeps the values below 4000.
        for (int level = 0; level < kLevels; ++level)
            made.levels[static_cast<size_t>(level)] = (i * levelStep + level * 13) % 4000;
        return made;
    };
    for (int i = 0; i < devices; ++i) {
        Check(model.Sources.AddDevice(device(i, "SRC", 7)) >= 0, "source");
        Check(model.Destinations.AddDevice(device(i, "DST", 11)) >= 0, "destination");
        if (i % 8 == 0) {
            DestTiePool pools;
            pools.destIndex = i;
            // The pools are handed out in turn as 1 to 4: destination 0 gets 1, 8 gets 2, and 32
            // gets 1 again.
            pools.values[0] = 1 + (i / 8) % kPools;
            model.SetDestTiePool(pools);
        }
        // The remainder 4 keeps attributes and tie pools on different destinations. Destination 4
        // has value 1 at level 4 and 2 at level 9; for 12 the second position wraps to 17 % 16 =
        // 1.
        if (i % 8 == 4) {
            DestTiePool attributes;
            attributes.destIndex = i;
            attributes.values[static_cast<size_t>(i % kLevels)] = 1;
            attributes.values[static_cast<size_t>((i + 5) % kLevels)] = 2;
            model.SetDestAttributes(attributes);
        }
    }
}

double Least(const std::vector<double>& values)
{
    // No values give 0, because min_element would return the end iterator, which can't be
    // dereferenced.
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

double Most(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

void ReadControllerText(CTsxDataStore& store, const std::string& controller)
{
    std::string text;
    Check(store.ReadDeviceData(controller, text) == 1, "stored text");
    CQX7Editor model;
    CQX7TextReader(model).Read(text, controller);
    // Marks the model as used, so that the compiler can't drop the parse being timed.
    benchmark::DoNotOptimize(model);
}

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    // Each view excludes the line feed but keeps a carriage return before it. A final line feed
    // adds no empty line, while an empty line in the middle is kept. The views point into text,
    // which must outlive them.
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        const size_t stop = end == std::string_view::npos ? text.size() : end;
        lines.push_back(text.substr(start, stop - start));
        start = stop + 1;
    }
    return lines;
}

void RefreshInSendRun(const CRefreshTable::Entry& entry, std::string model, std::string deviceName,
                      CRunControllerModel& run)
{
    CDeviceRefresher::Call call;
    call.model = std::move(model);
    call.deviceName = std::move(deviceName);
    call.loadMode = entry.row->refreshLoadMode;
    call.sendRun = true;
    // The call borrows the run's model by address, so one model can be passed for all panels of a
    // run.
    call.runController = &run;
    Check(entry.refresher->Refresh(call).has_value(), "refresh");
}

int RunWithApplication(int argc, char** argv)
{
    // The empty function tests false in the other overload, so no ratios are printed.
    return RunWithApplication(argc, argv, {});
}

std::string RatioReporter::NameOf(const Run& run)
{
    // Only function and arguments form the key. Suffixes the library adds to a full name, such as
    // the repetitions, are left out, so look-ups must leave them out too.
    const std::string& args = run.run_name.args;
    return args.empty() ? run.run_name.function_name : run.run_name.function_name + "/" + args;
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        // Later entries overwrite earlier ones: the repetitions are reported before their
        // aggregates, so the median is what remains. Times come in each benchmark's own unit, and
        // the printed "ms" therefore needs benchmarks set to milliseconds.
        if (!run.error_occurred && (run.run_type == Run::RT_Iteration || run.aggregate_name == "median"))
            times_[NameOf(run)] = run.GetAdjustedRealTime();
        if (!run.error_occurred && run.aggregate_name == "min")
            fastest_[NameOf(run)] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::PrintRatio(const char* what, const std::string& ours, const std::string& floor,
                               const char* reference) const
{
    const auto time = times_.find(ours);
    const auto base = times_.find(floor);
    // Prints nothing when a filter on the command line left out either benchmark, or when the base
    // is zero and can't divide.
    if (time != times_.end() && base != times_.end() && base->second > 0)
        std::printf("%s: %.1f ms against %.1f ms for %s, ratio %.2f\n", what, time->second, base->second, reference,
                    time->second / base->second);
}

void RatioReporter::PrintRuns(const char* what, const std::string& ours, const std::string& floor,
                              const char* reference) const
{
    const auto time = times_.find(ours);
    const auto base = times_.find(floor);
    const auto fastest = fastest_.find(ours);
    const auto fastestBase = fastest_.find(floor);
    // All four figures are required, so a benchmark run without the "min" statistic prints no line
    // at all.
    if (time == times_.end() || base == times_.end() || fastest == fastest_.end() || fastestBase == fastest_.end() ||
        base->second <= 0 || fastestBase->second <= 0)
        return;
    std::printf("%s: fastest %.1f ms against %.1f ms for %s, ratio %.2f; median %.1f ms against %.1f ms, ratio %.2f\n",
                what, fastest->second, fastestBase->second, reference, fastest->second / fastestBase->second,
                time->second, base->second, time->second / base->second);
}

int RunWithApplication(int argc, char** argv, const std::function<void(const RatioReporter&)>& printRatios)
{
    // Set before QApplication, which picks its platform while being constructed; the 0 leaves a
    // value from the environment alone.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // QApplication has by now removed the options it knows from argv, and Initialize removes the
    // library's own. Whatever remains is unknown to both and ends the run with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (printRatios) {
        std::printf("\n");
        printRatios(reporter);
    }
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
