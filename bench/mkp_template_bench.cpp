// The template panels' share of a send run on a full-size installation (2000 sources and 2000
// destinations on 16 levels): rendering and parsing the device form of a full MKP-48 panel
// against a floor (the same text split into lines); rendering alone and parsing alone the device
// form of a full MKP-48 and a full MKP-32 (each inheriting from a template of its model) against
// the same floor; and a send run's build of 200 MKP-48 panels
// that inherit from one template (each loaded with its template on a fresh editor and its
// device form rendered), with the controller model loaded once for the run.
//
// The store lives in a temporary folder (VELK_BENCH_DIR to choose one), removed at the end.
// The editors have a painting face, so the benchmark runs with a QApplication, on the
// offscreen platform unless QT_QPA_PLATFORM names another.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchInstallation.h"
#include "controller/QX7Editor.h"
#include "controller/QX7Refresher.h"
#include "panels/mkp_template/MkpTemplateClasses.h"
#include "panels/mkp_template/Mkp48Editor.h"
#include "panels/mkp_template/MkpTemplateTable.h"
#include "store/TsxDataStore.h"
#include "transfer/RefreshTable.h"

namespace {

using namespace bench;

constexpr int kDevices = 2000;
constexpr int kPanels = 200;
constexpr const char* kModel = "MKP-48";
constexpr const char* kTemplate = "TEMPLATE";
// The models measured alone, each with a template and one full inheriting panel of its own.
constexpr const char* kFormModels[] = {"MKP-48", "MKP-32"};

class Configuration : public PanelStore {
public:
    Configuration() : PanelStore("template")
    {
        OpenFullSizeInstallation(store, Folder(), kDevices);
        MakePanel(kTemplate, 0, false);
        for (int p = 0; p < kPanels; ++p)
            MakePanel(PanelName(p), p + 1, true);
        for (const char* model : kFormModels) {
            MakePanel(TemplateName(model), 0, false, model);
            MakePanel(FormPanelName(model), 4, true, model, TemplateName(model));
        }
    }
    static std::string PanelName(int p) { return "KEYS " + std::to_string(p); }
    static std::string TemplateName(const char* model) { return std::string("TEMPLATE ") + model; }
    static std::string FormPanelName(const char* model) { return std::string("FULL ") + model; }

    std::unique_ptr<CMkp48Editor> Editor() { return std::make_unique<CMkp48Editor>(Context()); }
    std::unique_ptr<CRlpEditor> Editor(const char* model)
    {
        return MkpTemplateClasses().Find(model)->make(model, Context());
    }

    // Every key a source pair key or a destination pair key with two devices, every source row
    // with a source, devices spread over the catalogue; a panel of the run names the template and
    // inherits every other key and every other source row.
    void MakePanel(const std::string& name, int p, bool inherits, const char* model = kModel,
                   const std::string& templateName = kTemplate)
    {
        auto made = Editor(model);
        auto* editor = static_cast<CMkpTemplateEditor*>(made.get());
        Check(editor->CreateDeviceRecord(name, model) == 1, "panel");
        Check(editor->LoadDevice(name, CRlpEditor::kLoadStored) == 1, "panel load");
        CButtonList& entries = editor->GetButtons();
        for (int key = 0; key < CMkpTemplateEditor::kKeys; ++key) {
            const int device = (p * 97 + key * 13) % kDevices;
            const bool sources = key < 12;
            entries.SetFunctionGroup(key, sources ? kSourcePairKey
                                                  : kDestinationPairKey);
            entries.SetFunctionNumber(key, key);
            entries.SetUpperDevice(key, device);
            entries.SetLowerDevice(key, (device + 1) % kDevices);
        }
        for (int entry = CMkpTemplateEditor::kKeys; entry < editor->GetEntryCount(); ++entry)
            entries.SetAuxDevice(entry, (p * 31 + entry * 7) % kDevices);
        if (inherits) {
            editor->ChooseTemplate(templateName);
            for (int entry = 0; entry < editor->GetEntryCount(); entry += 2)
                entries.SetInherited(entry, 1);
        }
        Check(editor->StoreToDataStore(name) == 1, "panel store");
    }
};

Configuration& Config()
{
    static Configuration config;
    return config;
}

std::unique_ptr<CMkp48Editor> FullPanel()
{
    auto editor = Config().Editor();
    Check(editor->LoadDevice(Configuration::PanelName(3), CRlpEditor::kLoadStored) == 1, "load");
    Check(editor->GetTemplateEditor() != nullptr, "template");
    return editor;
}

// The floor: the device form split into lines.
void BM_SplitFullMkp48DeviceFormLines(benchmark::State& state)
{
    const std::string text = FullPanel()->RenderDeviceForm(Configuration::PanelName(3));
    for (auto _ : state) {
        const std::vector<std::string_view> lines = SplitLines(text);
        benchmark::DoNotOptimize(lines.data());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_SplitFullMkp48DeviceFormLines)->Unit(benchmark::kMicrosecond);

void BM_RenderParseFullMkp48DeviceForm(benchmark::State& state)
{
    auto editor = FullPanel();
    const std::string name = Configuration::PanelName(3);
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = editor->RenderDeviceForm(name);
        Check(editor->ParseSections(text) == 1, "parse");
        bytes = text.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderParseFullMkp48DeviceForm)->Unit(benchmark::kMicrosecond);

// A full panel of model kFormModels[state.range(0)] with its template, and its device form.
struct FullForm {
    const char* model;
    std::string name;
    std::unique_ptr<CRlpEditor> made;
    CMkpTemplateEditor* editor;
    std::string text;

    explicit FullForm(const benchmark::State& state)
        : model(kFormModels[state.range(0)]), name(Configuration::FormPanelName(model)), made(Config().Editor(model)),
          editor(static_cast<CMkpTemplateEditor*>(made.get()))
    {
        Check(editor->LoadDevice(name, CRlpEditor::kLoadStored) == 1, "load");
        Check(editor->GetTemplateEditor() != nullptr, "template");
        text = editor->RenderDeviceForm(name);
    }
};

// The floor of each model: its device form split into lines.
void BM_SplitDeviceFormLines(benchmark::State& state)
{
    const FullForm form(state);
    for (auto _ : state) {
        const std::vector<std::string_view> lines = SplitLines(form.text);
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetLabel(form.model);
    state.counters["bytes"] = static_cast<double>(form.text.size());
}
BENCHMARK(BM_SplitDeviceFormLines)->ArgName("model")->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

void BM_RenderDeviceForm(benchmark::State& state)
{
    const FullForm form(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(form.editor->RenderDeviceForm(form.name));
    state.SetLabel(form.model);
}
BENCHMARK(BM_RenderDeviceForm)->ArgName("model")->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

void BM_ParseDeviceForm(benchmark::State& state)
{
    const FullForm form(state);
    for (auto _ : state)
        Check(form.editor->ParseSections(form.text) == 1, "parse");
    Check(form.editor->RenderDeviceForm(form.name) == form.text, "parse keeps the form");
    state.SetLabel(form.model);
}
BENCHMARK(BM_ParseDeviceForm)->ArgName("model")->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// A send run's template panels: the controller model loaded once, then each panel's device form
// built on a fresh editor through the family's entry in the send runs' refresh table.
void BM_SendRunBuilds200InheritingMkp48Panels(benchmark::State& state)
{
    CRefreshTable refreshes;
    CPanelFamilyRegistrar registrar(Config().Context(), Config().store, refreshes, nullptr);
    Check(registrar.RegisterPanelFamily(MkpTemplateFamily()) == 5, "register");
    for (auto _ : state) {
        CRunControllerModel run(EditorContext{&Config().store, {}});
        Check(run.Model.LoadFromDataStore(CRlpEditor::kLoadStored, run.Model.FindControllerName()) == 1, "controller");
        const auto entry = refreshes.Find(kModel);
        Check(entry.has_value() && entry->row->refreshLoadMode == CModelNames::kNoRefresh, "refresher");
        for (int p = 0; p < kPanels; ++p)
            Check(entry->refresher->BuildConfigFile(kModel, Configuration::PanelName(p), {}, &run).has_value(),
                  "build");
    }
    // The same builds on editors of the bench's own: how many template loads each made.
    CRunControllerModel run(EditorContext{&Config().store, {}});
    Check(run.Model.LoadFromDataStore(CRlpEditor::kLoadStored, run.Model.FindControllerName()) == 1, "controller");
    int loads = 0;
    for (int p = 0; p < kPanels; ++p) {
        auto editor = Config().Editor();
        Check(editor->BuildConfigFile(Configuration::PanelName(p), &run.Model).has_value(), "build");
        loads += editor->GetTemplateLoadCount();
    }
    state.counters["panels"] = kPanels;
    state.counters["template_loads_per_panel"] = static_cast<double>(loads) / kPanels;
}
BENCHMARK(BM_SendRunBuilds200InheritingMkp48Panels)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    bench::SetBenchName("velk_mkp_template_bench");
    return bench::RunWithApplication(argc, argv);
}
