// The 38-key panels RLP-MX/16, RLP-SX/16 and RLP-2 and the button panels RLP-32 and RLP-64/8 on a
// full-size installation: rendering and parsing a
// full panel file of each model against splitting the same bytes into lines (the floor), a send
// run's refresh of 200 panels of each model (load, render, store each, the controller model
// loaded once for the run), and a repaint of each face at 1920 x 1080.
//
// Every benchmark takes the model by its position in kModels (argument "model").
// The store lives in a temporary folder (VELK_BENCH_DIR to choose one), removed at the end.
// The faces are drawn, so the benchmark runs with a QApplication, on the offscreen platform
// unless QT_QPA_PLATFORM names another.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "controller/QX7Editor.h"
#include "controller/QX7Refresher.h"
#include "panels/TestEditorHost.h"
#include "panels/framework/PanelFamily.h"
#include "panels/rlp_vdp/RlpFamily.h"
#include "store/TsxDataStore.h"
#include "transfer/RefreshTable.h"

namespace fs = std::filesystem;

namespace {

// A full-size installation: 2000 sources and 2000 destinations on 16 levels, in 20 groups of
// 100 each side; every group on a keypad key of every panel.
constexpr int kDevices = 2000;
constexpr int kGroups = 20;
constexpr int kPanels = 200;
constexpr const char* kModels[] = {"RLP-MX/16", "RLP-SX/16", "RLP-2", "RLP-32", "RLP-64/8"};
constexpr int kModelCount = static_cast<int>(std::size(kModels));

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "velk_rlp_body_bench: %s failed\n", what);
        std::exit(1);
    }
}

std::string GroupName(const char* prefix, int group)
{
    return std::string(prefix) + static_cast<char>('A' + group);
}

// "SRCA  12": the group's name and a number, eight characters.
std::string DeviceName(const char* prefix, int i)
{
    const std::string group = GroupName(prefix, i % kGroups);
    const std::string number = std::to_string(i / kGroups);
    return group + std::string(8 - group.size() - number.size(), ' ') + number;
}

class Configuration {
public:
    Configuration()
    {
        const char* chosen = std::getenv("VELK_BENCH_DIR");
        std::string pattern =
            ((chosen && *chosen) ? fs::path(chosen) : fs::temp_directory_path()) / "velk-rlp-body-XXXXXX";
        Check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
        folder_ = pattern;
        setenv("VELK_HOME", (folder_ / "home").c_str(), 1);
        setenv("VELK_DRIVE_ROOT", (folder_ / "drives").c_str(), 1);
        Check(store.OnNewDocument() == 1, "new document");
        Check(store.OpenStore((folder_ / "store").string() + "/", "velkdatastore") >= 0 && store.IsStoreOpen(), "open store");
        Check(store.CreateNamedObject("logicalSourceDevices", "devlisteditor") == 1, "logical sources");
        Check(store.CreateNamedObject("logicalDestDevices", "devlisteditor") == 1, "logical destinations");
        Check(store.CreateDeviceWithModel("QX7", 1, 1, "QX7-REV-02") == 1, "controller");
        CQX7Editor controller(EditorContext{&store, {}});
        for (int group = 0; group < kGroups; ++group) {
            Check(controller.SetGroupName({group, GroupName("SRC", group), -1}) == group, "source group");
            Check(controller.SetGroupName({kGroups + group, GroupName("DST", group), -1}) == kGroups + group, "group");
        }
        for (int i = 0; i < kDevices; ++i) {
            for (const bool source : {true, false}) {
                CSrcDestDeviceDef device;
                device.deviceIndex = i;
                device.name8 = DeviceName(source ? "SRC" : "DST", i);
                device.name4 = (source ? "S" : "D") + std::to_string(i % 1000);
                device.group = (source ? 0 : kGroups) + i % kGroups;
                device.inUse = 1;
                for (int level = 0; level < 16; ++level)
                    device.levels[level] = level % 3 == 2 ? -1 : i;
                Check((source ? controller.Sources : controller.Destinations).AddDevice(device) >= 0, "device");
            }
        }
        Check(controller.SaveToDataStore("QX7") == 1, "controller text");
        for (int model = 0; model < kModelCount; ++model) {
            for (int p = 0; p < kPanels; ++p) {
                auto editor = Editor(model);
                const std::string name = PanelName(model, p);
                Check(editor->CreateDeviceRecord(name) == 1, "panel");
                Check(editor->LoadDevice(name, CRlpEditor::kLoadStored) == 1, "panel load");
                Fill(*editor);
                Check(editor->StoreToDataStore(name) == 1, "panel store");
            }
        }
    }
    ~Configuration()
    {
        store.CloseClient();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    static std::string PanelName(int model, int p) { return std::string(kModels[model]) + " " + std::to_string(p); }

    std::unique_ptr<CRlpFamilyEditor> Editor(int model)
    {
        return std::make_unique<CRlpFamilyEditor>(RlpModel(kModels[model]), Context());
    }

    // Every keypad key carries a source group and a destination group, every direct key (and
    // each half of a key of two halves) a device of one of them; the default destination is one
    // of the keypad's destinations.
    static void Fill(CRlpFamilyEditor& editor)
    {
        bool keypad = false;
        int group = 0;
        int device = 0;
        for (int key = 0; key < editor.GetButtons().GetButtonCount(); ++key) {
            switch (editor.GetKeyRole(key)) {
            case RlpKeyRole::Keypad:
                keypad = true;
                Check(editor.DropOnKey({1, {DeviceName("SRC", group)}}, key).assigned == 1, "source group");
                Check(editor.DropOnKey({2, {DeviceName("DST", group)}}, key).assigned == 1, "destination group");
                ++group;
                break;
            case RlpKeyRole::SourceDirect:
                Check(editor.DropOnKey({1, {DeviceName("SRC", device++ * (kGroups + 1))}}, key).assigned == 1, "source");
                break;
            case RlpKeyRole::SourceHalves:
                Check(editor.DropOnKey({1, {DeviceName("SRC", device++ * (kGroups + 1))}}, key).assigned == 1, "upper");
                Check(editor.DropOnKey({1, {DeviceName("SRC", device++ * (kGroups + 1))}}, key, true).assigned == 1,
                      "lower");
                break;
            case RlpKeyRole::DestHalves:
                Check(editor.DropOnKey({2, {DeviceName("DST", 5), DeviceName("DST", 26)}}, key).assigned == 2, "halves");
                break;
            default:
                break;
            }
        }
        Check(!keypad || group == kGroups, "every group on a key");
        if (editor.GetRlpModel().defaultDestination)
            Check(editor.DropOnDefaultDestination({2, {DeviceName("DST", 7)}}).assigned == 1, "default destination");
    }

    PanelEditorContext Context()
    {
        PanelEditorContext context;
        context.store = &store;
        return context;
    }

    CTsxDataStore store;

private:
    fs::path folder_;
};

Configuration& Config()
{
    static Configuration config;
    return config;
}

std::unique_ptr<CRlpFamilyEditor> FullPanel(int model)
{
    auto editor = Config().Editor(model);
    Check(editor->LoadDevice(Configuration::PanelName(model, 0), CRlpEditor::kLoadStored) == 1, "load");
    return editor;
}

void BM_RenderFullFile(benchmark::State& state)
{
    const int model = static_cast<int>(state.range(0));
    auto editor = FullPanel(model);
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = editor->RenderConfigFile("PANEL");
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetLabel(kModels[model]);
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderFullFile)->ArgName("model")->DenseRange(0, kModelCount - 1)->Unit(benchmark::kMicrosecond);

void BM_ParseFullFile(benchmark::State& state)
{
    const int model = static_cast<int>(state.range(0));
    auto editor = FullPanel(model);
    const std::string text = editor->RenderConfigFile("PANEL");
    for (auto _ : state)
        editor->ParseConfigFile(text);
    state.SetLabel(kModels[model]);
    Check(editor->FindKeyOfUnit(19) == -1 || editor->GetKeypadGroup(editor->FindKeyOfUnit(19), 1).rfind("SRC", 0) == 0,
          "parse");
    Check(editor->RenderConfigFile("PANEL") == text, "parse stable");
}
BENCHMARK(BM_ParseFullFile)->ArgName("model")->DenseRange(0, kModelCount - 1)->Unit(benchmark::kMicrosecond);

// The floor: the same bytes split into lines.
void BM_SplitFullFileIntoLines(benchmark::State& state)
{
    const int model = static_cast<int>(state.range(0));
    const std::string text = FullPanel(model)->RenderConfigFile("PANEL");
    for (auto _ : state) {
        std::vector<std::string_view> lines;
        const std::string_view bytes(text);
        for (size_t start = 0; start < bytes.size();) {
            const size_t end = bytes.find('\n', start);
            const size_t stop = end == std::string_view::npos ? bytes.size() : end;
            lines.push_back(bytes.substr(start, stop - start));
            start = stop + 1;
        }
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetLabel(kModels[model]);
}
BENCHMARK(BM_SplitFullFileIntoLines)->ArgName("model")->DenseRange(0, kModelCount - 1)->Unit(benchmark::kMicrosecond);

// A send run's share for 200 panels of the model, through the family's entry in the send runs'
// refresh table, registered as the program registers families.
void BM_SendRunRefreshes200Panels(benchmark::State& state)
{
    const int model = static_cast<int>(state.range(0));
    CRefreshTable refreshes;
    CPanelFamilyRegistrar registrar(Config().Context(), Config().store, refreshes, nullptr);
    Check(registrar.RegisterPanelFamily(RlpFamily()) == 7, "register");
    const auto entry = refreshes.Find(kModels[model]);
    Check(entry.has_value(), "refresher");
    for (auto _ : state) {
        CQX7RunModel run(EditorContext{&Config().store, {}});
        Check(run.Model.LoadFromDataStore(CRlpEditor::kLoadStored, run.Model.FindControllerName()) == 1, "controller");
        for (int p = 0; p < kPanels; ++p) {
            CDeviceRefresher::Call call;
            call.model = kModels[model];
            call.deviceName = Configuration::PanelName(model, p);
            call.loadMode = entry->row->refreshLoadMode;
            call.sendRun = true;
            call.runController = &run;
            Check(entry->refresher->Refresh(call).has_value(), "refresh");
        }
    }
    state.SetLabel(kModels[model]);
    state.counters["panels"] = kPanels;
}
BENCHMARK(BM_SendRunRefreshes200Panels)
    ->ArgName("model")
    ->DenseRange(0, kModelCount - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_RepaintFaceAt1920x1080(benchmark::State& state)
{
    const int model = static_cast<int>(state.range(0));
    auto editor = FullPanel(model);
    velk::test::TestEditorHost host;
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor(128, 128, 128));
        editor->DrawPanel(painter, host);
    }
    state.SetLabel(kModels[model]);
}
BENCHMARK(BM_RepaintFaceAt1920x1080)->ArgName("model")->DenseRange(0, kModelCount - 1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
