// The level-key panels' share of a send run on a full-size installation (2000 sources and 2000
// destinations on 16 levels): rendering and parsing a full MKP-72-2 panel file against a floor
// (the same text split into lines), rendering alone and parsing alone a full panel file of each
// model against the same floor, and a send run's refresh of 200 level-key panels (load,
// render, store each on a fresh editor) with the controller model loaded once for the run.
//
// The store lives in a temporary folder (VELK_BENCH_DIR to choose one), removed at the end.
// The editors have a painting face, so the benchmark runs with a QApplication, on the
// offscreen platform unless QT_QPA_PLATFORM names another.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchInstallation.h"
#include "BenchPanels.h"
#include "controller/QX7Editor.h"
#include "controller/QX7Refresher.h"
#include "panels/mkp_template/MkpLevelKeyClasses.h"
#include "panels/mkp_template/MkpLevelKeyEditor.h"
#include "store/TsxDataStore.h"
#include "transfer/RefreshTable.h"

namespace {

using namespace bench;

constexpr int kDevices = 2000;
constexpr int kPanels = 200;
const char* const kModels[] = {"MKP-36", "MKP-36-2", "MKP-72", "MKP-72-2"};

class Configuration : public PanelStore {
public:
    Configuration() : PanelStore("levelkey")
    {
        OpenFullSizeInstallation(store, Folder(), kDevices);
        for (int p = 0; p < kPanels; ++p) {
            const char* model = kModels[p % 4];
            auto editor = Editor(model);
            const std::string name = PanelName(p);
            Check(editor->CreateDeviceRecord(name, model) == 1, "panel");
            Check(editor->LoadDevice(name, CRlpEditor::kLoadStored) == 1, "panel load");
            FillLevelKeyPanel(*editor, p, Catalogue{kDevices, 0, {}, {}});
            Check(editor->StoreToDataStore(name) == 1, "panel store");
        }
    }
    static std::string PanelName(int p) { return "LEVELS " + std::to_string(p); }

    std::unique_ptr<CMkpLevelKeyEditor> Editor(const char* model)
    {
        return EditorAs<CMkpLevelKeyEditor>(MkpLevelKeyClasses().Find(model)->make(model, Context()));
    }
};

Configuration& Config()
{
    static Configuration config;
    return config;
}

std::unique_ptr<CMkpLevelKeyEditor> FullMkp72_2()
{
    auto editor = Config().Editor("MKP-72-2");
    Check(editor->LoadDevice(Configuration::PanelName(3), CRlpEditor::kLoadStored) == 1, "load");
    return editor;
}

// The floor: the same text split into lines.
void BM_SplitFullMkp72_2Lines(benchmark::State& state)
{
    const std::string text = FullMkp72_2()->RenderConfigFile(Configuration::PanelName(3));
    for (auto _ : state) {
        const std::vector<std::string_view> lines = SplitLines(text);
        benchmark::DoNotOptimize(lines.data());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_SplitFullMkp72_2Lines)->Unit(benchmark::kMicrosecond);

void BM_RenderParseFullMkp72_2(benchmark::State& state)
{
    auto editor = FullMkp72_2();
    const std::string name = Configuration::PanelName(3);
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = editor->RenderConfigFile(name);
        Check(editor->ParseSections(text) == 1, "parse");
        bytes = text.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderParseFullMkp72_2)->Unit(benchmark::kMicrosecond);

// Panel m is a full panel of model kModels[m]; state.range(0) names m.
struct FullFile {
    const char* model;
    std::string name;
    std::unique_ptr<CMkpLevelKeyEditor> editor;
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
        const std::vector<std::string_view> lines = SplitLines(file.text);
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

// A send run's panels: the controller model loaded once, then each panel refreshed on a fresh
// editor through the family's entry in the send runs' refresh table.
void BM_SendRunRefreshes200LevelKeyPanels(benchmark::State& state)
{
    CRefreshTable refreshes;
    CPanelFamilyRegistrar registrar(Config().Context(), Config().store, refreshes, nullptr);
    Check(registrar.RegisterPanelFamily(MkpLevelKeyFamily()) == 4, "register");
    for (auto _ : state) {
        CRunControllerModel run(EditorContext{&Config().store, {}});
        Check(run.Model.LoadFromDataStore(CRlpEditor::kLoadStored, run.Model.FindControllerName()) == 1, "controller");
        for (int p = 0; p < kPanels; ++p) {
            const auto entry = refreshes.Find(kModels[p % 4]);
            Check(entry.has_value(), "refresher");
            RefreshInSendRun(*entry, kModels[p % 4], Configuration::PanelName(p), run);
        }
    }
    state.counters["panels"] = kPanels;
}
BENCHMARK(BM_SendRunRefreshes200LevelKeyPanels)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    bench::SetBenchName("velk_mkp_level_key_bench");
    return bench::RunWithApplication(argc, argv);
}
