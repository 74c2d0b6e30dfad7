// The 64-, 128- and 192-key panels on a full-size installation (2000 sources and 2000
// destinations): the device form of a full MKP-192 whose every other key inherits from a
// template rendered, the key-function section of it read back, and the key places of the face
// at 1920 x 1080, as plain data; then, with the editor on a store, the face of a full MKP-192
// repainted at 1920 x 1080, and a send run over 200 panels of the three models (every other one
// inheriting from a template): each panel's device form built on a fresh editor through the
// family's entry in the send runs' refresh table, and each panel refreshed (loaded, rendered and
// stored) the same way; and with the editor on a store, the device form of a full panel of each
// model rendered alone and parsed alone against the same text split into lines (the floor).
//
// The store lives in a temporary folder (VELK_BENCH_DIR to choose one), removed at the end. The
// editor has a painting face, so the benchmark runs with a QApplication, on the offscreen
// platform unless QT_QPA_PLATFORM names another.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "BenchInstallation.h"
#include "controller/QX7Refresher.h"
#include "panels/TestEditorHost.h"
#include "panels/mkp_template/MkpTemplateClasses.h"
#include "panels/mkp_template/Mkp64Editor.h"
#include "store/TsxDataStore.h"
#include "transfer/RefreshTable.h"

#include "model/SrcDestDeviceList.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelFileReader.h"
#include "panels/framework/PanelFileWriter.h"
#include "panels/mkp_template/Mkp64File.h"
#include "panels/mkp_template/Mkp64Keys.h"

namespace {

constexpr int kDevices = 2000;

CSrcDestDeviceList Catalogue(char prefix)
{
    CSrcDestDeviceList list;
    for (int d = 0; d < kDevices; ++d) {
        CSrcDestDeviceDef device;
        device.Reset();
        char name[16];
        std::snprintf(name, sizeof name, "%c%07d", prefix, d);
        device.name8 = name;
        device.name4 = std::string(name).substr(4);
        device.deviceIndex = d;
        device.levels.fill(d);
        list.AddDevice(device);
    }
    return list;
}

// Keys cycle through source keys, source pair keys, destination keys and destination pair keys.
void FullPanel(CButtonList& keys, int offset, bool inheritEveryOther)
{
    static constexpr int kGroups[] = {1, 17, 2, 13};
    for (int e = 0; e < mkp64::kEntries; ++e) {
        CButtonDef& key = *keys.GetButton(keys.AddButton({}, "", "", 0xFFFFFF, 0xFFFFFF, 0));
        key.SetButtonNumber(mkp64::KeyNumber(e));
        const int group = kGroups[e % 4];
        key.SetFunctionGroup(group);
        key.SetFunctionNumber(mkp64::KeyPosition(e) - 1);
        key.SetUpperDevice((offset + 7 * e) % kDevices);
        key.SetLowerDevice(group == 17 || group == 13 ? (offset + 7 * e + 3) % kDevices : -1);
        key.SetInherited(inheritEveryOther && e % 2 == 1 ? 1 : 0);
    }
}

struct Installation {
    CSrcDestDeviceList sources = Catalogue('S');
    CSrcDestDeviceList destinations = Catalogue('D');
    CButtonList keys;
    CButtonList templateKeys;
    CButtonDef defaultDestination;

    Installation()
    {
        FullPanel(keys, 0, true);
        FullPanel(templateKeys, 1000, false);
        defaultDestination.SetUpperDevice(14);
    }

    std::string Render(mkp64::DeviceRows& rows) const
    {
        const mkp64::PanelData panel{keys, defaultDestination, &templateKeys, sources, destinations};
        CPanelFileWriter out;
        mkp64::WriteMiscSection(out);
        mkp64::WriteInheritLists(out, keys, defaultDestination);
        mkp64::WriteSourceSection(out, panel, mkp64::Form::Device, rows);
        mkp64::WritePrimaryOutputSection(out, panel, mkp64::Form::Device, rows);
        mkp64::WriteKeyFunctionSection(out, panel, mkp64::Form::Device, rows);
        return out.Release();
    }
};

void Mkp64_RenderDeviceFormKeySections(benchmark::State& state)
{
    const Installation installation;
    for (auto _ : state) {
        mkp64::DeviceRows rows;
        benchmark::DoNotOptimize(installation.Render(rows));
    }
}
BENCHMARK(Mkp64_RenderDeviceFormKeySections)->Unit(benchmark::kMicrosecond);

void Mkp64_ReadKeyFunctions(benchmark::State& state)
{
    const Installation installation;
    mkp64::DeviceRows rows;
    const std::string text = installation.Render(rows);
    const size_t at = text.find("[PANEL_KEY_FUNCTION_DEFINITIONS_START]");
    CButtonList keys;
    FullPanel(keys, 0, false);
    for (auto _ : state) {
        CPanelFileReader in{std::string_view(text).substr(at + 40)};
        mkp64::ReadKeyFunctions(in, keys, rows, installation.sources, installation.destinations);
        benchmark::DoNotOptimize(keys.GetButton(191)->GetUpperDevice());
    }
}
BENCHMARK(Mkp64_ReadKeyFunctions)->Unit(benchmark::kMicrosecond);

void Mkp64_PlaceKeys1920(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(mkp64::PlaceKeys(0, 1920, 1080 - 400, 1080 - 400 + 9, 12));
}
BENCHMARK(Mkp64_PlaceKeys1920);

// --- the editor on a store -----------------------------------------------------------------

constexpr int kPanels = 200;
constexpr const char* kModels[] = {"MKP-64", "MKP-128", "MKP-192"};
constexpr const char* kTemplate = "MODULES T";

class Configuration : public bench::PanelStore {
public:
    Configuration() : PanelStore("mkp64")
    {
        bench::OpenFullSizeInstallation(store, Folder(), kDevices);
        MakePanel(kTemplate, "MKP-192", 0, false);
        for (int p = 0; p < kPanels; ++p)
            MakePanel(PanelName(p), ModelOf(p), p + 1, p % 2 == 1);
    }
    static std::string PanelName(int p) { return "MODULES " + std::to_string(p); }
    static const char* ModelOf(int p) { return kModels[p % 3]; }

    std::unique_ptr<CMkp64Editor> Editor(const char* model) { return std::make_unique<CMkp64Editor>(Context(), model); }

    // Every shown key assigned (source keys, source pair keys, destination keys, destination pair
    // keys in turn, devices spread over the catalogue); a panel of the run names the template and
    // inherits every other key.
    void MakePanel(const std::string& name, const char* model, int p, bool inherits)
    {
        auto editor = Editor(model);
        bench::Check(editor->CreateDeviceRecord(name, model) == 1, "panel");
        bench::Check(editor->LoadDevice(name, CRlpEditor::kLoadStored) == 1, "panel load");
        static constexpr int kGroups[] = {1, 17, 2, 13};
        CButtonList& keys = editor->GetButtons();
        for (int e = 0; e < editor->GetShownEntries(); ++e) {
            const int group = kGroups[e % 4];
            const int device = (p * 97 + e * 13) % kDevices;
            keys.SetFunctionGroup(e, group);
            keys.SetFunctionNumber(e, mkp64::KeyPosition(e) - 1);
            keys.SetUpperDevice(e, device);
            keys.SetLowerDevice(e, group == 17 || group == 13 ? (device + 1) % kDevices : -1);
        }
        if (inherits) {
            editor->ChooseTemplate(kTemplate);
            for (int e = 0; e < editor->GetShownEntries(); e += 2)
                keys.SetInherited(e, 1);
        }
        bench::Check(editor->StoreToDataStore(name) == 1, "panel store");
    }
};

Configuration& Config()
{
    static Configuration config;
    return config;
}

void Mkp64_RepaintFullMkp192Face1920x1080(benchmark::State& state)
{
    QWidget window;
    window.resize(1920, 1080);
    velk::test::TestEditorHost view;
    view.window = &window;
    auto editor = Config().Editor("MKP-192");
    editor->SetParentView(&view);
    // Panel 5 is an inheriting MKP-192: every other key drawn from the template, crossed out.
    bench::Check(editor->LoadDevice(Configuration::PanelName(5), CRlpEditor::kLoadStored) == 1, "load");
    bench::Check(editor->GetTemplateEditor() != nullptr, "template");
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        editor->DrawPanel(painter, view);
    }
}
BENCHMARK(Mkp64_RepaintFullMkp192Face1920x1080)->Unit(benchmark::kMillisecond);

// Panels 3, 4 and 5 are a full MKP-64 (inheriting), MKP-128 and MKP-192 (inheriting);
// state.range(0) names the model.
struct FullForm {
    const char* model;
    std::string name;
    std::unique_ptr<CMkp64Editor> editor;
    std::string text;

    explicit FullForm(const benchmark::State& state)
        : model(kModels[state.range(0)]), name(Configuration::PanelName(3 + static_cast<int>(state.range(0)))),
          editor(Config().Editor(model))
    {
        bench::Check(Configuration::ModelOf(3 + static_cast<int>(state.range(0))) == model, "model");
        bench::Check(editor->LoadDevice(name, CRlpEditor::kLoadStored) == 1, "load");
        text = editor->RenderDeviceForm(name);
    }
};

// The floor of each model: its device form split into lines.
void Mkp64_SplitDeviceFormLines(benchmark::State& state)
{
    const FullForm form(state);
    for (auto _ : state) {
        const std::vector<std::string_view> lines = bench::SplitLines(form.text);
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetLabel(form.model);
    state.counters["bytes"] = static_cast<double>(form.text.size());
}
BENCHMARK(Mkp64_SplitDeviceFormLines)->ArgName("model")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void Mkp64_RenderDeviceForm(benchmark::State& state)
{
    const FullForm form(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(form.editor->RenderDeviceForm(form.name));
    state.SetLabel(form.model);
}
BENCHMARK(Mkp64_RenderDeviceForm)->ArgName("model")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void Mkp64_ParseDeviceForm(benchmark::State& state)
{
    const FullForm form(state);
    for (auto _ : state)
        bench::Check(form.editor->ParseSections(form.text) == 1, "parse");
    bench::Check(form.editor->RenderDeviceForm(form.name) == form.text, "parse keeps the form");
    state.SetLabel(form.model);
}
BENCHMARK(Mkp64_ParseDeviceForm)->ArgName("model")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// A run over every panel through the family's refresher entries: the controller model loaded
// once a run, then each panel handed over with its entry's refresher and the run.
template <class PerPanel>
void RunOverEveryPanel(benchmark::State& state, PerPanel perPanel)
{
    CRefreshTable refreshes;
    CPanelFamilyRegistrar registrar(Config().Context(), Config().store, refreshes, nullptr);
    bench::Check(registrar.RegisterPanelFamily(MkpTemplateFamily()) == 5, "register");
    for (auto _ : state) {
        CRunControllerModel run(EditorContext{&Config().store, {}});
        bench::Check(run.Model.LoadFromDataStore(CRlpEditor::kLoadStored, run.Model.FindControllerName()) == 1,
                     "controller");
        for (int p = 0; p < kPanels; ++p) {
            const auto entry = refreshes.Find(Configuration::ModelOf(p));
            bench::Check(entry.has_value(), "refresher");
            perPanel(*entry->refresher, p, run);
        }
    }
    state.counters["panels"] = kPanels;
}

// What "Send Configurations to All Devices" does with these panels: the controller model loaded
// once, then each panel's device form built on a fresh editor (its template loaded with it).
void Mkp64_SendRunBuilds200Panels(benchmark::State& state)
{
    RunOverEveryPanel(state, [](auto& refresher, int p, CRunControllerModel& run) {
        // The stored copy as the run reads it before the build.
        std::string stored;
        bench::Check(Config().store.ReadDeviceData(Configuration::PanelName(p), stored) == 1, "stored copy");
        bench::Check(
            refresher.BuildConfigFile(Configuration::ModelOf(p), Configuration::PanelName(p), stored, &run).has_value(),
            "build");
    });
}
BENCHMARK(Mkp64_SendRunBuilds200Panels)->Unit(benchmark::kMillisecond);

// Each panel refreshed through the same entry: loaded from its stored copy on a fresh editor,
// rendered and stored again.
void Mkp64_Refresh200PanelsAndStore(benchmark::State& state)
{
    RunOverEveryPanel(state, [](auto& refresher, int p, CRunControllerModel& run) {
        CDeviceRefresher::Call call;
        call.model = Configuration::ModelOf(p);
        call.deviceName = Configuration::PanelName(p);
        call.loadMode = CRlpEditor::kLoadStored;
        call.sendRun = true;
        call.runController = &run;
        bench::Check(refresher.Refresh(call).has_value(), "refresh");
    });
}
BENCHMARK(Mkp64_Refresh200PanelsAndStore)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    bench::SetBenchName("velk_mkp64_bench");
    return bench::RunWithApplication(argc, argv);
}
