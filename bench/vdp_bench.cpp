// The VDP panels on a full-size installation: a VDP-16160 (320 source and 320 destination rows,
// 16 source and 16 destination groups, every row naming a device) loaded into the editor on
// screen and shown with its four grids at 1920 x 1080; its file rendered and parsed against
// splitting the same bytes into lines (the floor); a send run's refresh of 200 such panels (load,
// render, store each, the controller model loaded once for the run).
//
// The store lives in a temporary folder (VELK_BENCH_DIR to choose one), removed at the end. The
// face and the grids are drawn, so the benchmark runs with a QApplication, on the offscreen
// platform unless QT_QPA_PLATFORM names another.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include "BenchInstallation.h"
#include "BenchPanels.h"
#include "app/views/AuxGridView.h"
#include "controller/QX7Editor.h"
#include "controller/QX7Refresher.h"
#include "panels/TestEditorHost.h"
#include "panels/rlp_vdp/VdpClasses.h"
#include "panels/rlp_vdp/CVdpEditor.h"
#include "store/TsxDataStore.h"
#include "transfer/RefreshTable.h"

namespace {

using bench::Check;
using bench::RefreshInSendRun;
using bench::GroupedDeviceName;
using bench::GroupName;
using bench::OpenGroupedInstallation;
using bench::SplitLines;
using bench::PanelStore;

// 2000 sources and 2000 destinations on 16 levels, in 20 groups of 100 each side.
constexpr int kDevices = 2000;
constexpr int kGroups = 20;
constexpr int kPanels = 200;
constexpr const char* kModel = "VDP-16160";

// "SRCA  12": the group's name and a number, eight characters.
std::string DeviceName(const char* prefix, int i)
{
    return GroupedDeviceName(prefix, i, kGroups);
}

std::string PanelName(int p)
{
    return "VDP " + std::to_string(p);
}

class Configuration : public PanelStore {
public:
    Configuration() : PanelStore("vdp")
    {
        OpenGroupedInstallation(store, Folder(), kDevices, kGroups);
        for (int p = 0; p < kPanels; ++p) {
            CVdpEditor editor(Context(), kModel);
            const std::string name = PanelName(p);
            Check(editor.CreateDeviceRecord(name, kModel) == 1, "panel");
            Check(editor.LoadDeviceInView(name, CRlpEditor::kLoadStored) == 1, "panel load");
            bench::FillVdpPanel(editor, p, bench::GroupedCatalogue(kDevices, kGroups));
            Check(editor.StoreToDataStore(name) == 1, "panel store");
        }
    }
};

Configuration& Config()
{
    static Configuration config;
    return config;
}

std::unique_ptr<CVdpEditor> FullPanel()
{
    auto editor = std::make_unique<CVdpEditor>(Config().Context(), kModel);
    Check(editor->LoadDeviceInView(PanelName(0), CRlpEditor::kLoadStored) == 1, "load");
    return editor;
}

// The working view as the editor on screen meets it: a window of 1920 x 1080 that paints the
// editor's face, with the four grids of the screen shown over it by their Qt views.
class Screen : public QWidget {
public:
    Screen()
    {
        resize(1920, 1080);
        host.window = this;
        for (VdpGrid grid : kVdpGrids) {
            CAuxGridTable& table = host.shown.Create(AuxGridOf(grid));
            views.push_back(std::make_unique<CAuxGridView>(table, this));
        }
        editor.SetParentView(&host);
        editor.SetSourceGrid(host.shown.Get(AuxGrid::VdpSources));
        editor.SetDestinationGrid(host.shown.Get(AuxGrid::VdpDestinations));
        editor.SetSourceGroupGrid(host.shown.Get(AuxGrid::VdpSourceGroups));
        editor.SetDestinationGroupGrid(host.shown.Get(AuxGrid::VdpDestGroups));
        show();
    }
    ~Screen() override { views.clear(); }

    velk::test::TestEditorHost host;
    CVdpEditor editor{Config().Context(), kModel};
    std::vector<std::unique_ptr<CAuxGridView>> views;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(128, 128, 128));
        editor.DrawPanel(painter, host);
    }
};

// The tab opened: the stored copy read into the screen's grids, and the window painted with the
// face and the four grids.
void BM_LoadAndShowVdp16160(benchmark::State& state)
{
    Config();
    Screen screen;
    for (auto _ : state) {
        Check(screen.editor.LoadDeviceInView(PanelName(0), CRlpEditor::kLoadStored) == 1, "load");
        screen.repaint();
        QApplication::processEvents();
    }
    Check(screen.host.shown.Get(AuxGrid::VdpSources)->GetValue(320, 1) == DeviceName("SRC", 319), "shown");
}
BENCHMARK(BM_LoadAndShowVdp16160)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderVdp16160File(benchmark::State& state)
{
    auto editor = FullPanel();
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = editor->RenderConfigFile(PanelName(0));
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderVdp16160File)->Unit(benchmark::kMicrosecond);

void BM_ParseVdp16160File(benchmark::State& state)
{
    auto editor = FullPanel();
    const std::string text = editor->RenderConfigFile(PanelName(0));
    for (auto _ : state)
        editor->ParseConfigFile(text);
    Check(editor->GetGrid(VdpGrid::DestGroups).GetValue(16, 1) == GroupName("DST", 15), "parse");
}
BENCHMARK(BM_ParseVdp16160File)->Unit(benchmark::kMicrosecond);

// The floor: the same bytes split into lines.
void BM_SplitVdp16160FileIntoLines(benchmark::State& state)
{
    const std::string text = FullPanel()->RenderConfigFile(PanelName(0));
    for (auto _ : state) {
        const std::vector<std::string_view> lines = SplitLines(text);
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_SplitVdp16160FileIntoLines)->Unit(benchmark::kMicrosecond);

// A send run's share for its VDP panels, through the family's entry in the send runs' refresh
// table, registered as the program registers families.
void BM_SendRunRefreshes200VdpPanels(benchmark::State& state)
{
    CRefreshTable refreshes;
    CPanelFamilyRegistrar registrar(Config().Context(), Config().store, refreshes, nullptr);
    Check(registrar.RegisterPanelFamily(VdpFamily()) == 11, "register");
    const auto entry = refreshes.Find(kModel);
    Check(entry.has_value(), "refresher");
    for (auto _ : state) {
        CRunControllerModel run(EditorContext{&Config().store, {}});
        Check(run.Model.LoadFromDataStore(CRlpEditor::kLoadStored, run.Model.FindControllerName()) == 1, "controller");
        for (int p = 0; p < kPanels; ++p) {
            RefreshInSendRun(*entry, kModel, PanelName(p), run);
        }
    }
    state.counters["panels"] = kPanels;
}
BENCHMARK(BM_SendRunRefreshes200VdpPanels)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    bench::SetBenchName("velk_vdp_bench");
    return bench::RunWithApplication(argc, argv);
}
