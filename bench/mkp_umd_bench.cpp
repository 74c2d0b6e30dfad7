// The display panel MKPUMD: the face painted whole at 1920 x 1080, the paint of a blink tick
// (only the characters of the flashing sections, as the working view's paint gets them), a
// run of blink ticks of which most paint nothing, and the panel file of an installation with
// 2000 sources (the source section lists every one) rendered and parsed, against a floor (the
// same text split into lines).
//
// The editors have a painting face, so the benchmark runs with a QApplication, on the offscreen
// platform unless QT_QPA_PLATFORM names another.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include "BenchInstallation.h"
#include "panels/TestEditorHost.h"
#include "panels/mkp_keypad/MkpUmdEditor.h"

namespace {

using bench::Check;
using bench::Device;

constexpr int kSources = 2000;

// A display panel on screen at 1920 x 1080: three display sections full of characters, two
// tally sections; flashing: the middle display section (10 cells), or every cell of both rows.
struct Face {
    explicit Face(bool everythingFlashes)
    {
        window.resize(1920, 1080);
        view.window = &window;
        editor->SetParentView(&view);
        CUmdSectionTable& display = editor->GetDisplayTable();
        display.SetRange(0, 0, 4);
        display.SetRange(1, 5, 14);
        display.SetRange(CUmdSectionTable::kNone, 15, 19);
        const char* labels[] = {"CAM 1", "MONITOR 12", "ONAIR"};
        for (int slot = 0; slot < 3; ++slot) {
            display.Section(slot)->label = labels[slot];
            display.Section(slot)->colour = slot + 1;
            display.Section(slot)->enable = true;
            display.Section(slot)->flashing = everythingFlashes || slot == 1;
        }
        for (int slot = 0; slot < 2; ++slot) {
            editor->GetTallyTable().Section(slot)->label = "TALLY " + std::to_string(slot);
            editor->GetTallyTable().Section(slot)->flashing = everythingFlashes;
        }
        Paint({});
    }
    void Paint(const QRegion& exposed)
    {
        QPainter painter(&image);
        if (!exposed.isEmpty())
            painter.setClipRegion(exposed);
        editor->DrawPanel(painter, view);
    }
    // Ticks until the blink state changes; the areas that change asks to repaint.
    QRegion NextChange()
    {
        for (;;) {
            const std::vector<QRect> areas = editor->BlinkStep();
            if (!areas.empty()) {
                QRegion region;
                for (const QRect& area : areas)
                    region += area;
                return region;
            }
        }
    }

    QWidget window;
    velk::test::TestEditorHost view;
    std::unique_ptr<CMkpUmdEditor> editor = std::make_unique<CMkpUmdEditor>(PanelEditorContext{});
    QImage image{1920, 1080, QImage::Format_ARGB32_Premultiplied};
};

void BM_WholeFace1920x1080(benchmark::State& state)
{
    Face face(false);
    for (auto _ : state)
        face.Paint({});
}
BENCHMARK(BM_WholeFace1920x1080)->Unit(benchmark::kMicrosecond);

// The paint a change of the blink state asks for: the flashing sections' characters alone.
void BM_BlinkChangePaint1920x1080(benchmark::State& state)
{
    Face face(state.range(0) != 0);
    const QRegion exposed = face.NextChange();
    for (auto _ : state)
        face.Paint(exposed);
    // The share of the face's area that is painted.
    state.counters["area_percent"] = 100.0 * exposed.boundingRect().width() * exposed.boundingRect().height() /
                                     (1920.0 * 1080.0);
}
BENCHMARK(BM_BlinkChangePaint1920x1080)->ArgName("everything_flashes")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// 18 ticks (one blink period): each tick's step, and the paint of the two that change.
void BM_BlinkPeriod18Ticks(benchmark::State& state)
{
    Face face(false);
    int paints = 0;
    for (auto _ : state) {
        for (int tick = 0; tick < 18; ++tick) {
            const std::vector<QRect> areas = face.editor->BlinkStep();
            if (areas.empty())
                continue;
            QRegion exposed;
            for (const QRect& area : areas)
                exposed += area;
            face.Paint(exposed);
            ++paints;
        }
    }
    state.counters["paints_per_period"] = benchmark::Counter(paints, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BlinkPeriod18Ticks)->Unit(benchmark::kMicrosecond);

// The panel file of an installation with 2000 sources: rendered (as a send run does) and read.
struct FileCase {
    FileCase()
    {
        for (int i = 0; i < kSources; ++i)
            Check(editor->EditController().Sources.AddDevice(Device("CAM", i)) >= 0, "source");
        Check(editor->EditController().Destinations.AddDevice(Device("MON", 7)) >= 0, "destination");
        editor->DropOnSection(0, {DeviceDrag::Kind::Destinations, {"MON    7"}});
        editor->GetDisplayTable().Section(1)->label = "ON AIR";
        text = editor->RenderConfigFile("UMD 1");
    }
    std::unique_ptr<CMkpUmdEditor> editor = std::make_unique<CMkpUmdEditor>(PanelEditorContext{});
    std::string text;
};

// The floor: the file split into lines.
void BM_SplitFile2000SourcesLines(benchmark::State& state)
{
    FileCase file;
    for (auto _ : state) {
        const std::vector<std::string_view> lines = bench::SplitLines(file.text);
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.text.size()));
}
BENCHMARK(BM_SplitFile2000SourcesLines)->Unit(benchmark::kMicrosecond);

void BM_RenderFile2000Sources(benchmark::State& state)
{
    FileCase file;
    for (auto _ : state)
        benchmark::DoNotOptimize(file.editor->RenderConfigFile("UMD 1"));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.text.size()));
}
BENCHMARK(BM_RenderFile2000Sources)->Unit(benchmark::kMicrosecond);

void BM_ParseFile2000Sources(benchmark::State& state)
{
    FileCase file;
    for (auto _ : state)
        Check(file.editor->ParseSections(file.text) == 1, "parse");
    Check(file.editor->GetDisplayTable().Section(0)->deviceIndex == 7, "the device read back");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.text.size()));
}
BENCHMARK(BM_ParseFile2000Sources)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    bench::SetBenchName("velk_mkp_umd_bench");
    return bench::RunWithApplication(argc, argv);
}
