// The panel framework's share of a send run: rendering and parsing a 200-key panel file, the
// load-edit-store cycle of one panel through the object store, and a send run's rebuild of
// 200 panels (load, render, store each) with the controller model loaded once for the run.
//
// The store lives in a temporary folder (VELK_BENCH_DIR to choose one), removed at the end.
// The panels draw their key pictures, so the benchmark runs with a QApplication, on the
// offscreen platform unless QT_QPA_PLATFORM names another.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchInstallation.h"
#include "controller/QX7Editor.h"
#include "panels/FakePanel.h"
#include "controller/QX7Refresher.h"
#include "panels/framework/PanelFamily.h"
#include "panels/framework/PanelRefresher.h"
#include "store/TsxDataStore.h"
#include "transfer/RefreshTable.h"

namespace fs = std::filesystem;
using velk::test::CFakePanel200;
using velk::test::CFakePanel4;

namespace {

using bench::Check;
using bench::RefreshInSendRun;
using bench::DeviceName;
using bench::OpenFullSizeInstallation;
using bench::PanelStore;

// A full-size installation: 2000 sources and 2000 destinations on 16 levels.
constexpr int kDevices = 2000;
constexpr int kPanels = 200;

// One store for every benchmark: a full-size controller and 200 panels of 4 keys.
class Configuration : public PanelStore {
public:
    Configuration() : PanelStore("panels")
    {
        OpenFullSizeInstallation(store, Folder(), kDevices);
        for (int p = 0; p < kPanels; ++p) {
            auto editor = Panel4();
            const std::string name = PanelName(p);
            Check(editor->CreateDeviceRecord(name) == 1, "panel");
            editor->LoadDevice(name, CRlpEditor::kLoadStored);
            for (int key = 0; key < 4; ++key)
                editor->AssignSource(key, DeviceName("CAM", (p * 4 + key) % kDevices));
            Check(editor->StoreToDataStore(name) == 1, "panel store");
        }
    }
    static std::string PanelName(int p) { return "PANEL " + std::to_string(p); }

    std::unique_ptr<CFakePanel4> Panel4() { return std::make_unique<CFakePanel4>(Context()); }
};

Configuration& Config()
{
    static Configuration config;
    return config;
}

// A 200-key panel with every key assigned.
std::unique_ptr<CFakePanel200> FullPanel()
{
    auto editor = std::make_unique<CFakePanel200>(Config().Context());
    editor->LoadDevice("PANEL 0", CRlpEditor::kLoadStored);
    for (int key = 0; key < CFakePanel200::kModel.keyCount; ++key)
        editor->AssignSource(key, DeviceName("CAM", key));
    return editor;
}

void BM_Render200KeyPanel(benchmark::State& state)
{
    auto editor = FullPanel();
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = editor->RenderConfigFile("PANEL 0");
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Render200KeyPanel)->Unit(benchmark::kMicrosecond);

void BM_Parse200KeyPanel(benchmark::State& state)
{
    auto editor = FullPanel();
    const std::string text = editor->RenderConfigFile("PANEL 0");
    for (auto _ : state)
        editor->ParseConfigFile(text);
    Check(editor->GetKeySource(199) == DeviceName("CAM", 199), "parse");
}
BENCHMARK(BM_Parse200KeyPanel)->Unit(benchmark::kMicrosecond);

void BM_LoadEditStoreOnePanel(benchmark::State& state)
{
    auto editor = Config().Panel4();
    int round = 0;
    for (auto _ : state) {
        editor->LoadDevice("PANEL 1", CRlpEditor::kLoadStored);
        editor->AssignSource(round % 4, DeviceName("CAM", round % kDevices));
        Check(editor->StoreToDataStore("PANEL 1") == 1, "store");
        ++round;
    }
}
BENCHMARK(BM_LoadEditStoreOnePanel)->Unit(benchmark::kMicrosecond);

// What a send run does for its panels: the controller model loaded once, then each panel
// rebuilt on a fresh editor (load, render, store) through the family's entry in the send runs'
// refresh table, registered as the program registers families.
void BM_SendRunRebuilds200Panels(benchmark::State& state)
{
    CRefreshTable refreshes;
    CPanelFamilyRegistrar registrar(Config().Context(), Config().store, refreshes, nullptr);
    Check(registrar.RegisterPanelFamily(velk::test::FakePanelFamily()) > 0, "register");
    const auto entry = refreshes.Find(CFakePanel4::kModel.model);
    Check(entry.has_value(), "refresher");
    for (auto _ : state) {
        CRunControllerModel run(EditorContext{&Config().store, {}});
        Check(run.Model.LoadFromDataStore(CRlpEditor::kLoadStored, run.Model.FindControllerName()) == 1, "controller");
        for (int p = 0; p < kPanels; ++p) {
            RefreshInSendRun(*entry, CFakePanel4::kModel.model, Configuration::PanelName(p), run);
        }
    }
    state.counters["panels"] = kPanels;
}
BENCHMARK(BM_SendRunRebuilds200Panels)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    bench::SetBenchName("velk_panels_bench");
    return bench::RunWithApplication(argc, argv);
}
