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

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>
#include <QPainter>

#include "BenchInstallation.h"
#include "BenchPanels.h"
#include "controller/QX7Editor.h"
#include "controller/QX7Refresher.h"
#include "panels/TestEditorHost.h"
#include "panels/rlp_vdp/RlpClasses.h"
#include "panels/rlp_vdp/RlpFamilyEditor.h"
#include "store/TsxDataStore.h"
#include "transfer/RefreshTable.h"

namespace {

using bench::Check;
using bench::RefreshInSendRun;
using bench::OpenGroupedInstallation;
using bench::SplitLines;
using bench::PanelStore;

// A full-size installation: 2000 sources and 2000 destinations on 16 levels, in 20 groups of
// 100 each side; every group on a keypad key of every panel.
constexpr int kDevices = 2000;
constexpr int kGroups = 20;
constexpr int kPanels = 200;
constexpr const char* kModels[] = {"RLP-MX/16", "RLP-SX/16", "RLP-2", "RLP-32", "RLP-64/8"};
constexpr int kModelCount = static_cast<int>(std::size(kModels));

class Configuration : public PanelStore {
public:
    Configuration() : PanelStore("rlp-body")
    {
        OpenGroupedInstallation(store, Folder(), kDevices, kGroups);
        for (int model = 0; model < kModelCount; ++model) {
            for (int p = 0; p < kPanels; ++p) {
                auto editor = Editor(model);
                const std::string name = PanelName(model, p);
                Check(editor->CreateDeviceRecord(name) == 1, "panel");
                Check(editor->LoadDevice(name, CRlpEditor::kLoadStored) == 1, "panel load");
                bench::FillRlpPanel(*editor, bench::GroupedCatalogue(kDevices, kGroups));
                Check(editor->StoreToDataStore(name) == 1, "panel store");
            }
        }
    }
    static std::string PanelName(int model, int p) { return std::string(kModels[model]) + " " + std::to_string(p); }

    std::unique_ptr<CRlpFamilyEditor> Editor(int model)
    {
        return std::make_unique<CRlpFamilyEditor>(RlpModel(kModels[model]), Context());
    }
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
        const std::vector<std::string_view> lines = SplitLines(text);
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
        CRunControllerModel run(EditorContext{&Config().store, {}});
        Check(run.Model.LoadFromDataStore(CRlpEditor::kLoadStored, run.Model.FindControllerName()) == 1, "controller");
        for (int p = 0; p < kPanels; ++p) {
            RefreshInSendRun(*entry, kModels[model], Configuration::PanelName(model, p), run);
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
    bench::SetBenchName("velk_rlp_body_bench");
    return bench::RunWithApplication(argc, argv);
}
