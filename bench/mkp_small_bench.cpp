// The small MKP panels' share of the work, on a full-size installation (2000 sources and 2000
// destinations on 16 levels, in groups of 100): rendering and parsing a full MKP-XY file
// against the same text split into lines (and each half alone), a send run's rebuild of 200
// MKP-XY panels with the controller model loaded once for the run, and a repaint of the face
// at 1920 x 1080 (and of the default MKP-MX, MKP-SX, MKP-1 and MKP-2 faces); for the MKP-MX,
// MKP-SX, MKP-1 and MKP-2 the same render, parse and split of a full file.
//
// The store lives in a temporary folder (VELK_BENCH_DIR to choose one), removed at the end. The
// face draws, so the benchmark runs with a QApplication, on the offscreen platform unless
// QT_QPA_PLATFORM names another.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "BenchInstallation.h"
#include "BenchPanels.h"
#include "controller/QX7Editor.h"
#include "controller/QX7Refresher.h"
#include "panels/TestEditorHost.h"
#include "panels/mkp_small/MkpSmallClasses.h"
#include "panels/mkp_small/MkpSmallEditor.h"
#include "platform/Format.h"
#include "store/TsxDataStore.h"
#include "transfer/RefreshTable.h"

namespace {

using bench::Check;
using bench::RefreshInSendRun;
using bench::OpenDocument;
using bench::PanelStore;

// Sources and destinations each count this many, numbered 0 to 1999. Every device number in the
// stored installation comes from this range.
constexpr int kDevices = 2000;
// Must divide kDevices exactly, because kDevices / kGroupSize is used as the number of groups on
// each side: 2000 / 100 gives 20.
constexpr int kGroupSize = 100;
constexpr int kPanels = 200;

// "S07   42": group 7, device 42 of it.
std::string DeviceName(char side, int i)
{
    // The remainder stays below 100, so the padded text is always 8 characters and fills name8
    // exactly. Group and remainder together make each name unique on its side: 1999 gives "S19
    // 99".
    return velk::Format("%c%02d %4d", side, i / kGroupSize, i % kGroupSize);
}

// Gives the first three characters of the DeviceName of any device in that group, so group 7 of
// the sources is "S07" and device 742 begins with the same text.
std::string GroupOf(char side, int group)
{
    return velk::Format("%c%02d", side, group);
}

// Fills one side of the controller's lists. The side letter picks both the name prefix and the
// range of group numbers, so it has to match the list passed in.
void AddDevices(CQX7Editor& controller, CSrcDestDeviceList& list, char side)
{
    for (int i = 0; i < kDevices; ++i) {
        CSrcDestDeviceDef device;
        device.deviceIndex = i;
        device.name8 = DeviceName(side, i);
        // Four characters leave room for three digits, so short names repeat after 1000 devices:
        // 42 and 1042 are both "S042". Only name8 tells them apart.
        device.name4 = velk::Format("%c%03d", side, i % 1000);
        device.inUse = 1;
        // Both sides share one run of group numbers: sources take 0 to 19 and destinations 20 to
        // 39. Destination 742 gets 20 + 7 = 27, the number under which the constructor stores the
        // name "D07".
        device.group = (side == 'S' ? 0 : kDevices / kGroupSize) + i / kGroupSize;
        // The device has the same number on all 16 levels, its own index.
        for (int level = 0; level < 16; ++level)
            device.levels[level] = i;
        Check(list.AddDevice(device) >= 0, "device");
    }
}

// The catalogue's groups, for the device keys' labels.
bench::Catalogue Catalogue()
{
    // Labels come from the same two functions that named the stored devices and groups, so the
    // keys of a filled panel agree with the controller's text. The lambdas capture nothing and can
    // outlive this call.
    return {kDevices, kDevices / kGroupSize, [](bool source, int i) { return DeviceName(source ? 'S' : 'D', i); },
            [](bool source, int group) { return GroupOf(source ? 'S' : 'D', group); }};
}

// The stored installation that every benchmark here reads: one controller, 200 full MKP-XY panels
// and one full panel of each other model. The base class supplies the store, its folder and the
// editor context, so these exist before the constructor body runs.
class Configuration : public PanelStore {
public:
    Configuration() : PanelStore("mkp")
    {
        // The document has to be open before anything below can save to the store.
        OpenDocument(store, Folder());
        CQX7Editor controller(EditorContext{&store, {}});
        for (int group = 0; group < kDevices / kGroupSize; ++group) {
            controller.SetGroupName(GroupName{group, GroupOf('S', group), 4});
            // Destination groups follow the source groups in number, but their names start again
            // at 00: number 20 is "D00".
            controller.SetGroupName(GroupName{kDevices / kGroupSize + group, GroupOf('D', group), 4});
        }
        AddDevices(controller, controller.Sources, 'S');
        AddDevices(controller, controller.Destinations, 'D');
        // The send run loads the controller under this same name, so the two strings must change
        // together.
        Check(controller.SaveToDataStore("QX7") == 1, "controller text");
        for (int p = 0; p < kPanels; ++p) {
            auto editor = Panel();
            const std::string name = PanelName(p);
            // Each panel goes through the same order: create the record, load it into the editor,
            // fill the keys, store. The load reads the stored record, so the record has to be
            // there first, and the filled keys reach the store only with the last step.
            Check(editor->CreateDeviceRecord(name, "MKP-XY") == 1, "panel");
            Check(editor->LoadDevice(name, CRlpEditor::kLoadStored) == 1, "panel load");
            bench::FillSmallPanel(*editor, Catalogue());
            Check(editor->StoreToDataStore(name) == 1, "panel store");
        }
        for (const char* model : kOtherModels) {
            auto editor = Panel(model);
            const std::string name = FullName(model);
            Check(editor->CreateDeviceRecord(name, model) == 1, "panel");
            Check(editor->LoadDevice(name, CRlpEditor::kLoadStored) == 1, "panel load");
            bench::FillSmallPanel(*editor, Catalogue());
            Check(editor->StoreToDataStore(name) == 1, "panel store");
        }
    }
    // MKP-XY is left out because it has its own 200 panels. A model benchmarked through FullName
    // must be listed here, or its load finds no panel made for it.
    static constexpr const char* kOtherModels[] = {"MKP-MX", "MKP-SX", "MKP-1", "MKP-2"};
    static std::string FullName(const char* model) { return std::string("FULL ") + model; }
    static std::string PanelName(int p) { return "MKP " + std::to_string(p); }

    // Makes a new, empty-handed editor on each call; the caller owns it and must still load a
    // device. The model has to be a known name, since the result of Find is dereferenced at once.
    std::unique_ptr<CMkpSmallEditor> Panel(const char* model = "MKP-XY")
    {
        std::unique_ptr<CRlpEditor> editor = MkpSmallFamily().make(*CModelNames::Find(model), Context());
        // Ownership passes from the base class pointer to one of the concrete type, which gives
        // the benchmarks access to the row getters and the drawing call.
        return std::unique_ptr<CMkpSmallEditor>(dynamic_cast<CMkpSmallEditor*>(editor.release()));
    }
};

Configuration& Config()
{
    // Built on the first call and then shared. A namespace-scope object would be built before main
    // had set the bench name and started the application. Each benchmark calls Config() ahead of
    // its timed loop, so the cost of building is not measured.
    static Configuration config;
    return config;
}

// Returns the text by value, so it stays valid after the editor used to render it is gone.
std::string FullFile()
{
    auto editor = Config().Panel();
    Check(editor->LoadDevice(Configuration::PanelName(0), CRlpEditor::kLoadStored) == 1, "load");
    return editor->RenderConfigFile(Configuration::PanelName(0));
}

void BM_RenderAndParseFullMkpXYFile(benchmark::State& state)
{
    auto writer = Config().Panel();
    Check(writer->LoadDevice(Configuration::PanelName(0), CRlpEditor::kLoadStored) == 1, "load");
    // A second editor takes the parsed text, so parsing never alters the panel being rendered and
    // each pass produces its text from the same state.
    auto reader = Config().Panel();
    Check(reader->LoadDevice(Configuration::PanelName(0), CRlpEditor::kLoadStored) == 1, "load");
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = writer->RenderConfigFile(Configuration::PanelName(0));
        reader->ParseConfigFile(text);
        bytes = text.size();
    }
    // Compared once after the loop, outside the measured time. Both editors loaded the same panel,
    // so the rows must still be equal after the parses.
    Check(reader->GetSourceRows() == writer->GetSourceRows(), "parse");
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderAndParseFullMkpXYFile)->Unit(benchmark::kMicrosecond);

// Each half of the above alone.
void BM_RenderFullMkpXYFile(benchmark::State& state)
{
    auto writer = Config().Panel();
    Check(writer->LoadDevice(Configuration::PanelName(0), CRlpEditor::kLoadStored) == 1, "load");
    for (auto _ : state)
        benchmark::DoNotOptimize(writer->RenderConfigFile(Configuration::PanelName(0)));
}
BENCHMARK(BM_RenderFullMkpXYFile)->Unit(benchmark::kMicrosecond);

void BM_ParseFullMkpXYFile(benchmark::State& state)
{
    auto writer = Config().Panel();
    Check(writer->LoadDevice(Configuration::PanelName(0), CRlpEditor::kLoadStored) == 1, "load");
    // Rendered once before the loop, so only parsing is timed.
    const std::string text = writer->RenderConfigFile(Configuration::PanelName(0));
    auto reader = Config().Panel();
    Check(reader->LoadDevice(Configuration::PanelName(0), CRlpEditor::kLoadStored) == 1, "load");
    for (auto _ : state)
        reader->ParseConfigFile(text);
    Check(reader->GetSourceRows() == writer->GetSourceRows() &&
              reader->GetDestinationRows() == writer->GetDestinationRows(),
          "parse");
}
BENCHMARK(BM_ParseFullMkpXYFile)->Unit(benchmark::kMicrosecond);

// The floor: the same text cut into lines.
void BM_SplitFullMkpXYFileIntoLines(benchmark::State& state)
{
    // The split lines are views into this string, so it has to outlive them.
    const std::string text = FullFile();
    size_t count = 0;
    for (auto _ : state) {
        const std::vector<std::string_view> lines = bench::SplitLines(text);
        benchmark::DoNotOptimize(lines.data());
        count = lines.size();
    }
    state.counters["lines"] = static_cast<double>(count);
}
BENCHMARK(BM_SplitFullMkpXYFileIntoLines)->Unit(benchmark::kMicrosecond);

// The other models' full files (every source and destination key assigned): render, parse and
// the same text split into lines.
void BM_RenderFullFile(benchmark::State& state, const char* model)
{
    // The model must be one of kOtherModels, whose "FULL" panels the constructor stored.
    auto writer = Config().Panel(model);
    Check(writer->LoadDevice(Configuration::FullName(model), CRlpEditor::kLoadStored) == 1, "load");
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = writer->RenderConfigFile(Configuration::FullName(model));
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_ParseFullFile(benchmark::State& state, const char* model)
{
    auto writer = Config().Panel(model);
    Check(writer->LoadDevice(Configuration::FullName(model), CRlpEditor::kLoadStored) == 1, "load");
    const std::string text = writer->RenderConfigFile(Configuration::FullName(model));
    auto reader = Config().Panel(model);
    Check(reader->LoadDevice(Configuration::FullName(model), CRlpEditor::kLoadStored) == 1, "load");
    for (auto _ : state)
        reader->ParseConfigFile(text);
    // Rows on both sides must match the writer's after repeated parsing of the same text.
    Check(reader->GetSourceRows() == writer->GetSourceRows() &&
              reader->GetDestinationRows() == writer->GetDestinationRows(),
          "parse");
}

void BM_SplitFullFileIntoLines(benchmark::State& state, const char* model)
{
    auto writer = Config().Panel(model);
    Check(writer->LoadDevice(Configuration::FullName(model), CRlpEditor::kLoadStored) == 1, "load");
    const std::string text = writer->RenderConfigFile(Configuration::FullName(model));
    size_t count = 0;
    for (auto _ : state) {
        const std::vector<std::string_view> lines = bench::SplitLines(text);
        benchmark::DoNotOptimize(lines.data());
        count = lines.size();
    }
    state.counters["lines"] = static_cast<double>(count);
}

// Registers three benchmarks for a model, named by function and tag, such as
// BM_RenderFullFile/MkpMX. The last line has no semicolon because the place of use supplies it.
#define VELK_FULL_FILE_BENCHES(tag, model)                                                   \
    BENCHMARK_CAPTURE(BM_RenderFullFile, tag, model)->Unit(benchmark::kMicrosecond);          \
    BENCHMARK_CAPTURE(BM_ParseFullFile, tag, model)->Unit(benchmark::kMicrosecond);           \
    BENCHMARK_CAPTURE(BM_SplitFullFileIntoLines, tag, model)->Unit(benchmark::kMicrosecond)
VELK_FULL_FILE_BENCHES(MkpMX, "MKP-MX");
VELK_FULL_FILE_BENCHES(MkpSX, "MKP-SX");
VELK_FULL_FILE_BENCHES(Mkp1, "MKP-1");
VELK_FULL_FILE_BENCHES(Mkp2, "MKP-2");

// A send run's panels: the controller model loaded once, then each MKP-XY panel refreshed on a
// fresh editor (load, render, store) through the family registered as the program registers it.
void BM_SendRunRefreshes200MkpXYPanels(benchmark::State& state)
{
    // Table and registration are set up once, before the loop, so the timing covers the run alone.
    // The table is declared first and therefore outlives the registrar that is given it.
    CRefreshTable refreshes;
    CPanelFamilyRegistrar registrar(Config().Context(), Config().store, refreshes, nullptr);
    Check(registrar.RegisterPanelFamily(MkpSmallFamily()) == 5, "register");
    const auto entry = refreshes.Find("MKP-XY");
    Check(entry.has_value(), "refresher");
    for (auto _ : state) {
        // Made anew in each iteration, so every measured run pays for one controller load and
        // shares it among its 200 panels.
        CRunControllerModel run(EditorContext{&Config().store, {}});
        Check(run.Model.LoadFromDataStore(CRlpEditor::kLoadStored, "QX7") == 1, "controller");
        for (int p = 0; p < kPanels; ++p) {
            RefreshInSendRun(*entry, "MKP-XY", Configuration::PanelName(p), run);
        }
    }
    // The reported time is for the whole run; divide it by this count for one panel. A run of 400
    // ms would mean 2 ms a panel.
    state.counters["panels"] = kPanels;
}
BENCHMARK(BM_SendRunRefreshes200MkpXYPanels)->Unit(benchmark::kMillisecond);

void BM_RepaintMkpXYFace1920x1080(benchmark::State& state)
{
    // The window is never shown; it gives the view its size. Window and view are declared before
    // the editor, so they are destroyed after it and its pointer to the view stays valid.
    QWidget window;
    window.resize(1920, 1080);
    velk::test::TestEditorHost view;
    view.window = &window;
    auto editor = Config().Panel();
    editor->SetParentView(&view);
    Check(editor->LoadDevice(Configuration::PanelName(0), CRlpEditor::kLoadStored) == 1, "load");
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // A QImage takes one active painter at a time, so the painter lives for one pass and ends
        // before the next begins. Its setup and end are part of the measured time.
        QPainter painter(&image);
        editor->DrawPanel(painter, view);
    }
}
BENCHMARK(BM_RepaintMkpXYFace1920x1080)->Unit(benchmark::kMillisecond);

// A default panel of the other models, its face repainted.
void BM_RepaintFace1920x1080(benchmark::State& state, const char* model)
{
    QWidget window;
    window.resize(1920, 1080);
    velk::test::TestEditorHost view;
    view.window = &window;
    auto editor = Config().Panel(model);
    editor->SetParentView(&view);
    // A name apart from the "FULL" panels, so the face shows a panel with no keys filled in by
    // this bench. The library may call this function several times while it settles the iteration
    // count, all against the one shared store.
    const std::string name = std::string("FACE ") + model;
    editor->CreateDeviceRecord(name, model);  // made by the first run, there for the next
    Check(editor->LoadDevice(name, CRlpEditor::kLoadStored) == 1, "load");
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        editor->DrawPanel(painter, view);
    }
}
BENCHMARK_CAPTURE(BM_RepaintFace1920x1080, MkpMX, "MKP-MX")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RepaintFace1920x1080, MkpSX, "MKP-SX")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RepaintFace1920x1080, Mkp1, "MKP-1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RepaintFace1920x1080, Mkp2, "MKP-2")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The name is set before the run starts, and the run's result becomes the exit code.
    bench::SetBenchName("velk_mkp_small_bench");
    return bench::RunWithApplication(argc, argv);
}
