// The keypad panels on a full-size installation (2000 sources and 2000 destinations on 16
// levels, in groups of 100): a full MKPMMA file (1520 source and 1520 destination rows, all
// kept) read and rendered again, and read alone and rendered alone, against the same text split
// into lines; a full panel file of each model rendered alone and parsed alone against the same
// floor; opening a keypad panel
// with full pages into the page lists the working view shows; a send run's refresh of 200
// keypad panels with full pages (load, render, store each on a fresh editor) with the controller
// model loaded once for the run.
//
// The store lives in a temporary folder (VELK_BENCH_DIR to choose one), removed at the end. The
// page lists are shown in grid views, so the benchmark runs with a QApplication, on the
// offscreen platform unless QT_QPA_PLATFORM names another.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QWidget>

#include "BenchInstallation.h"
#include "BenchPanels.h"
#include "app/views/AuxGridView.h"
#include "controller/QX7Editor.h"
#include "controller/QX7Refresher.h"
#include "panels/TestEditorHost.h"
#include "panels/mkp_keypad/MkpKeypadClasses.h"
#include "panels/mkp_common/MkpDeviceRows.h"
#include "panels/mkp_keypad/MkpKeypadEditor.h"
#include "platform/Format.h"
#include "store/TsxDataStore.h"
#include "transfer/RefreshTable.h"

namespace {

using bench::Check;
using bench::RefreshInSendRun;
using bench::OpenDocument;
using bench::PanelStore;

constexpr int kDevices = 2000;
constexpr int kGroupSize = 100;
constexpr int kPanels = 200;
constexpr int kRowsKept = 1520;
const char* const kModels[] = {"MKPMMA", "MKPMMB", "MKPDTA", "MKPDTB"};

// "S07   42": group 7, device 42 of it.
std::string DeviceName(char side, int i)
{
    return velk::Format("%c%02d %4d", side, i / kGroupSize, i % kGroupSize);
}

void AddDevices(CSrcDestDeviceList& list, char side)
{
    for (int i = 0; i < kDevices; ++i) {
        CSrcDestDeviceDef device;
        device.deviceIndex = i;
        device.name8 = DeviceName(side, i);
        device.name4 = velk::Format("%c%03d", side, i % 1000);
        device.inUse = 1;
        for (int level = 0; level < 16; ++level)
            device.levels[level] = i;
        Check(list.AddDevice(device) >= 0, "device");
    }
}

// The catalogue's names, for the page lists.
bench::Catalogue Catalogue()
{
    return {kDevices, kDevices / kGroupSize, [](bool source, int i) { return DeviceName(source ? 'S' : 'D', i); }, {}};
}

class Configuration : public PanelStore {
public:
    Configuration() : PanelStore("keypad")
    {
        OpenDocument(store, Folder());
        CQX7Editor controller(EditorContext{&store, {}});
        AddDevices(controller.Sources, 'S');
        AddDevices(controller.Destinations, 'D');
        Check(controller.SaveToDataStore("QX7") == 1, "controller text");
        for (int p = 0; p < kPanels; ++p) {
            const char* model = kModels[p % 4];
            auto editor = Editor(model);
            const std::string name = PanelName(p);
            Check(editor->CreateDeviceRecord(name, model) == 1, "panel");
            Check(editor->LoadDevice(name, CRlpEditor::kLoadStored) == 1, "panel load");
            bench::FillKeypadPanel(*editor, p, Catalogue());
            Check(editor->StoreToDataStore(name) == 1, "panel store");
        }
    }
    // Panel p is of model p % 4: panel 0 is an MKPMMA.
    static std::string PanelName(int p) { return "KEYPAD " + std::to_string(p); }

    std::unique_ptr<CMkpKeypadEditor> Editor(const char* model)
    {
        return EditorAs<CMkpKeypadEditor>(MkpKeypadClasses().Find(model)->make(model, Context()));
    }
};

Configuration& Config()
{
    static Configuration config;
    return config;
}

// Panel 0's file with its device sections grown to the rows an MKPMMA keeps: more catalogue
// devices after the page rows.
std::string FullMkpmmaFile()
{
    auto editor = Config().Editor("MKPMMA");
    Check(editor->LoadDevice(Configuration::PanelName(0), CRlpEditor::kLoadStored) == 1, "load");
    std::string text = editor->RenderConfigFile(Configuration::PanelName(0));
    const CQX7Editor& controller = editor->GetController();
    for (int kind : {kSourceKey, kDestinationKey}) {
        const size_t section = text.find(kind == kSourceKey ? "[ROUTER_SOURCE_DEFINITIONS_START]"
                                                                             : "[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]");
        const size_t end = text.find("\r\n\r\n", section) + 2;
        std::string rows;
        std::string row;
        const CSrcDestDeviceList& catalogue = kind == kSourceKey ? controller.Sources : controller.Destinations;
        for (int i = editor->GetRowsWritten(kind); i < kRowsKept; ++i) {
            FormatMkpDeviceRow(*catalogue.GetDeviceAtSlot(i % kDevices), row, true);
            rows += row + "\r\n";
        }
        text.insert(end, rows);
    }
    return text;
}

// The floor: the same text split into lines.
void BM_SplitFullMkpmmaFileIntoLines(benchmark::State& state)
{
    const std::string text = FullMkpmmaFile();
    size_t count = 0;
    for (auto _ : state) {
        const std::vector<std::string_view> lines = bench::SplitLines(text);
        benchmark::DoNotOptimize(lines.data());
        count = lines.size();
    }
    state.counters["lines"] = static_cast<double>(count);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_SplitFullMkpmmaFileIntoLines)->Unit(benchmark::kMicrosecond);

// The full file read (every row kept, the page lists filled) and the panel rendered again.
void BM_ParseAndRenderFullMkpmmaFile(benchmark::State& state)
{
    const std::string text = FullMkpmmaFile();
    auto editor = Config().Editor("MKPMMA");
    Check(editor->LoadDevice(Configuration::PanelName(0), CRlpEditor::kLoadStored) == 1, "load");
    size_t rendered = 0;
    for (auto _ : state) {
        Check(editor->ParseSections(text) == 1, "parse");
        rendered = editor->RenderConfigFile(Configuration::PanelName(0)).size();
    }
    Check(editor->ParseSections(text) == 1 &&
              editor->GetRowNames(kSourceKey).size() == static_cast<size_t>(kRowsKept) &&
              editor->GetRowNames(kDestinationKey).size() == static_cast<size_t>(kRowsKept),
          "rows kept");
    state.counters["rendered bytes"] = static_cast<double>(rendered);
}
BENCHMARK(BM_ParseAndRenderFullMkpmmaFile)->Unit(benchmark::kMicrosecond);

// The full file read alone, and the panel read from it rendered alone.
void BM_ParseFullMkpmmaFile(benchmark::State& state)
{
    const std::string text = FullMkpmmaFile();
    auto editor = Config().Editor("MKPMMA");
    Check(editor->LoadDevice(Configuration::PanelName(0), CRlpEditor::kLoadStored) == 1, "load");
    for (auto _ : state)
        Check(editor->ParseSections(text) == 1, "parse");
}
BENCHMARK(BM_ParseFullMkpmmaFile)->Unit(benchmark::kMicrosecond);

void BM_RenderFullMkpmmaFile(benchmark::State& state)
{
    const std::string text = FullMkpmmaFile();
    auto editor = Config().Editor("MKPMMA");
    Check(editor->LoadDevice(Configuration::PanelName(0), CRlpEditor::kLoadStored) == 1, "load");
    Check(editor->ParseSections(text) == 1, "parse");
    for (auto _ : state)
        benchmark::DoNotOptimize(editor->RenderConfigFile(Configuration::PanelName(0)));
}
BENCHMARK(BM_RenderFullMkpmmaFile)->Unit(benchmark::kMicrosecond);

// Panel m is a full panel of model kModels[m] (pages full); state.range(0) names m.
struct FullFile {
    const char* model;
    std::string name;
    std::unique_ptr<CMkpKeypadEditor> editor;
    std::string text;

    explicit FullFile(const benchmark::State& state)
        : model(kModels[state.range(0)]), name(Configuration::PanelName(static_cast<int>(state.range(0)))),
          editor(Config().Editor(model))
    {
        Check(editor->LoadDevice(name, CRlpEditor::kLoadStored) == 1, "load");
        text = editor->RenderConfigFile(name);
    }
};

// The floor of each model: its file split into lines.
void BM_SplitFileLines(benchmark::State& state)
{
    const FullFile file(state);
    for (auto _ : state) {
        const std::vector<std::string_view> lines = bench::SplitLines(file.text);
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetLabel(file.model);
    state.counters["bytes"] = static_cast<double>(file.text.size());
}
BENCHMARK(BM_SplitFileLines)->ArgName("model")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_RenderFile(benchmark::State& state)
{
    const FullFile file(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(file.editor->RenderConfigFile(file.name));
    state.SetLabel(file.model);
}
BENCHMARK(BM_RenderFile)->ArgName("model")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_ParseFile(benchmark::State& state)
{
    const FullFile file(state);
    for (auto _ : state)
        Check(file.editor->ParseSections(file.text) == 1, "parse");
    Check(file.editor->RenderConfigFile(file.name) == file.text, "parse keeps the file");
    state.SetLabel(file.model);
}
BENCHMARK(BM_ParseFile)->ArgName("model")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The tab of a keypad panel with full pages activated: the editor the working view holds loads
// it into the page lists shown in their grid views.
void BM_OpenKeypadPanelWithFullPages(benchmark::State& state)
{
    QWidget window;
    window.resize(1920, 1080);
    window.show();
    velk::test::TestEditorHost view;
    view.window = &window;
    std::vector<std::unique_ptr<CAuxGridView>> shown;
    for (AuxGrid grid : {AuxGrid::KeypadSources, AuxGrid::KeypadDestinations}) {
        CAuxGridTable& table = view.shown.Create(grid);
        table.SetVisible(true);
        shown.push_back(std::make_unique<CAuxGridView>(table, &window));
    }
    auto editor = Config().Editor("MKPDTA");
    view.held.push_back(editor.get());
    editor->SetParentView(&view);
    editor->SetSourceGrid(view.shown.Get(AuxGrid::KeypadSources));
    editor->SetDestinationGrid(view.shown.Get(AuxGrid::KeypadDestinations));
    for (auto _ : state) {
        Check(editor->LoadDevice(Configuration::PanelName(2), CRlpEditor::kLoadStored) == 1, "load");
        QApplication::processEvents();
    }
    Check(view.Shown(AuxGrid::KeypadSources).GetValue(kMkpPageRows, 1) != " ", "full pages");
}
BENCHMARK(BM_OpenKeypadPanelWithFullPages)->Unit(benchmark::kMillisecond);

// A send run's panels: the controller model loaded once, then each keypad panel refreshed on a
// fresh editor through the family registered as the program registers it.
void BM_SendRunRefreshes200KeypadPanels(benchmark::State& state)
{
    CRefreshTable refreshes;
    CPanelFamilyRegistrar registrar(Config().Context(), Config().store, refreshes, nullptr);
    Check(registrar.RegisterPanelFamily(MkpKeypadFamily()) == 4, "register");
    for (auto _ : state) {
        CRunControllerModel run(EditorContext{&Config().store, {}});
        Check(run.Model.LoadFromDataStore(CRlpEditor::kLoadStored, "QX7") == 1, "controller");
        for (int p = 0; p < kPanels; ++p) {
            const auto entry = refreshes.Find(kModels[p % 4]);
            Check(entry.has_value(), "refresher");
            RefreshInSendRun(*entry, kModels[p % 4], Configuration::PanelName(p), run);
        }
    }
    state.counters["panels"] = kPanels;
}
BENCHMARK(BM_SendRunRefreshes200KeypadPanels)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    bench::SetBenchName("velk_mkp_keypad_bench");
    return bench::RunWithApplication(argc, argv);
}
