// The RLP family on a full-size installation: rendering and parsing a full RLP-SD16 panel file
// against splitting the same bytes into lines (the floor), a send run's refresh of 200 RLP
// panels (load, render, store each, the controller model loaded once for the run), and a
// repaint of the RLP-SD16 face at 1920 x 1080.
//
// The store lives in a temporary folder (VELK_BENCH_DIR to choose one), removed at the end.
// The face is drawn, so the benchmark runs with a QApplication, on the offscreen platform
// unless QT_QPA_PLATFORM names another.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>
#include <QPainter>

#include "BenchInstallation.h"
#include "controller/QX7Editor.h"
#include "controller/QX7Refresher.h"
#include "panels/TestEditorHost.h"
#include "panels/rlp_vdp/RlpClasses.h"
#include "panels/framework/PanelFileReader.h"
#include "panels/rlp_vdp/RlpSD16.h"
#include "store/TsxDataStore.h"
#include "transfer/RefreshTable.h"

namespace {

using DragKind = DeviceDrag::Kind;
using bench::Check;
using bench::RefreshInSendRun;
using bench::GroupedDeviceName;
using bench::GroupName;
using bench::OpenGroupedInstallation;
using bench::SplitLines;
using bench::PanelStore;

// A full-size installation: 2000 sources and 2000 destinations on 16 levels, in 20 groups of
// 100 each side, every group on a keypad key.
constexpr int kDevices = 2000;
constexpr int kGroups = 20;
constexpr int kPanels = 200;
// Keypad keys of the face in index order, and the direct keys.
constexpr int kKeypadKeys[kGroups] = {10, 11, 12, 13, 14, 27, 28, 29, 30, 31, 45, 46, 47, 48, 49, 63, 64, 65, 66, 67};
constexpr int kSourceDirectKeys[] = {34, 35, 36, 37, 52, 53, 54, 55};
constexpr int kDestinationDirectKeys[] = {16, 17, 18, 19};

// "SRCA  12": the group's name and a number, eight characters.
std::string DeviceName(const char* prefix, int i)
{
    return GroupedDeviceName(prefix, i, kGroups);
}

class Configuration : public PanelStore {
public:
    Configuration() : PanelStore("rlp")
    {
        OpenGroupedInstallation(store, Folder(), kDevices, kGroups);
        for (const bool full : {true, false}) {
            for (int p = 0; p < kPanels; ++p) {
                CRlpSD16 editor(Context());
                const std::string name = PanelName(p, full);
                Check(editor.CreateDeviceRecord(name) == 1, "panel");
                Check(editor.LoadDevice(name, CRlpEditor::kLoadStored) == 1, "panel load");
                Fill(editor, full ? kGroups : 2);
                Check(editor.StoreToDataStore(name) == 1, "panel store");
            }
        }
    }
    // The full panels list every device of the installation (about 380 kB of file each); the
    // others two groups of 100 on each side.
    static std::string PanelName(int p, bool full = true) { return (full ? "RLP " : "RLP TWO ") + std::to_string(p); }

    // The first keypad keys carry a source and a destination group each; every direct key a
    // device of one of them.
    static void Fill(CRlpSD16& editor, int groups)
    {
        for (int group = 0; group < groups; ++group) {
            Check(editor.DropOnKey({DragKind::Sources, {DeviceName("SRC", group)}}, kKeypadKeys[group]).assigned == 1, "source group");
            Check(editor.DropOnKey({DragKind::Destinations, {DeviceName("DST", group)}}, kKeypadKeys[group]).assigned == 1, "destination group");
        }
        for (int k = 0; k < 8; ++k)
            Check(editor.DropOnKey({DragKind::Sources, {DeviceName("SRC", k % groups + kGroups * k)}}, kSourceDirectKeys[k]).assigned == 1, "source key");
        for (int k = 0; k < 4; ++k)
            Check(editor.DropOnKey({DragKind::Destinations, {DeviceName("DST", k % groups + kGroups * k)}}, kDestinationDirectKeys[k]).assigned == 1, "key");
    }
};

Configuration& Config()
{
    static Configuration config;
    return config;
}

std::unique_ptr<CRlpSD16> FullPanel()
{
    auto editor = std::make_unique<CRlpSD16>(Config().Context());
    Check(editor->LoadDevice(Configuration::PanelName(0), CRlpEditor::kLoadStored) == 1, "load");
    return editor;
}

void BM_RenderFullSd16File(benchmark::State& state)
{
    auto editor = FullPanel();
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = editor->RenderConfigFile("RLP 0");
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderFullSd16File)->Unit(benchmark::kMicrosecond);

void BM_ParseFullSd16File(benchmark::State& state)
{
    auto editor = FullPanel();
    const std::string text = editor->RenderConfigFile("RLP 0");
    for (auto _ : state)
        editor->ParseConfigFile(text);
    Check(editor->GetKeypadGroup(kKeypadKeys[kGroups - 1], 2) == GroupName("DST", kGroups - 1), "parse");
}
BENCHMARK(BM_ParseFullSd16File)->Unit(benchmark::kMicrosecond);

// The floor: the same bytes split into lines.
void BM_SplitFullSd16FileIntoLines(benchmark::State& state)
{
    const std::string text = FullPanel()->RenderConfigFile("RLP 0");
    for (auto _ : state) {
        const std::vector<std::string_view> lines = SplitLines(text);
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_SplitFullSd16FileIntoLines)->Unit(benchmark::kMicrosecond);

// What every panel reader pays before it reads a row: the framework's search for the headers
// over the same bytes.
void BM_HeaderSearchFullSd16File(benchmark::State& state)
{
    const std::string text = FullPanel()->RenderConfigFile("RLP 0");
    for (auto _ : state) {
        CPanelFileReader in(text);
        std::string header;
        int headers = 0;
        while (in.ReadSection(header) == 1)
            ++headers;
        benchmark::DoNotOptimize(headers);
    }
}
BENCHMARK(BM_HeaderSearchFullSd16File)->Unit(benchmark::kMicrosecond);

// A send run's share for its RLP panels, through the family's entry in the send runs' refresh
// table, registered as the program registers families.
// Arguments: 1 the full panels, 0 the two-group ones.
void BM_SendRunRefreshes200RlpPanels(benchmark::State& state)
{
    const bool full = state.range(0) == 1;
    CRefreshTable refreshes;
    CPanelFamilyRegistrar registrar(Config().Context(), Config().store, refreshes, nullptr);
    Check(registrar.RegisterPanelFamily(RlpFamily()) == 7, "register");
    const auto entry = refreshes.Find("RLP-SD16");
    Check(entry.has_value(), "refresher");
    for (auto _ : state) {
        CRunControllerModel run(EditorContext{&Config().store, {}});
        Check(run.Model.LoadFromDataStore(CRlpEditor::kLoadStored, run.Model.FindControllerName()) == 1, "controller");
        for (int p = 0; p < kPanels; ++p) {
            RefreshInSendRun(*entry, "RLP-SD16", Configuration::PanelName(p, full), run);
        }
    }
    state.counters["panels"] = kPanels;
}
BENCHMARK(BM_SendRunRefreshes200RlpPanels)->ArgName("full")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RepaintSd16FaceAt1920x1080(benchmark::State& state)
{
    auto editor = FullPanel();
    velk::test::TestEditorHost host;
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor(128, 128, 128));
        editor->DrawPanel(painter, host);
    }
}
BENCHMARK(BM_RepaintSd16FaceAt1920x1080)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    bench::SetBenchName("velk_rlp_bench");
    return bench::RunWithApplication(argc, argv);
}
