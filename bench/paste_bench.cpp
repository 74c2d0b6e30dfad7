// Paste onto 100 panels in one go on a full-size installation (2000 sources and 2000
// destinations on 16 levels): for an MKP-48 with every source row and key assigned, an MKPMMA
// with full source and destination pages, an RLP-32 and an MKP-MX, the copied panel's whole
// configuration pasted onto 100 panels of its model, and for the MKP-48 and the MKPMMA its
// sources pasted onto 100 panels. Each target is written as the device popup writes it: the grey
// picture put over its place in a 1920 x 1080 window, the two editors of the copied model loaded,
// merged and stored, the picture taken down, and the window's events handled before the next
// target (the user-interface thread answers between two targets).
//
// Counters: panels per run, and ui_wait_ms: the longest the user-interface thread was held by one
// target (the longest it does not answer during the run).
//
// The store lives in a temporary folder (VELK_BENCH_DIR to choose one), removed at the end. The
// picture is a widget, so the benchmark runs with a QApplication, on the offscreen platform
// unless QT_QPA_PLATFORM names another.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QWidget>

#include "BenchInstallation.h"
#include "app/views/DevicePaste.h"
#include "app/views/PasteProgress.h"
#include "panels/mkp_keypad/MkpKeypadEditor.h"
#include "panels/mkp_keypad/MkpKeypadPages.h"
#include "panels/mkp_template/MkpTemplateEditor.h"

namespace {

using namespace bench;

constexpr int kDevices = 2000;
constexpr int kTargets = 100;
const char* const kModels[] = {"MKP-48", "MKPMMA", "RLP-32", "MKP-MX"};

std::string CopiedName(const std::string& model) { return "COPY " + model; }
std::string TargetName(const std::string& model, int t) { return model.substr(0, 6) + " " + std::to_string(t); }

class Configuration : public PanelStore {
public:
    Configuration() : PanelStore("paste")
    {
        OpenFullSizeInstallation(store, Folder(), kDevices);
        make_ = PanelEditorMaker(Context());
        for (const std::string model : kModels) {
            MakePanel(CopiedName(model), model, 1);
            for (int t = 0; t < kTargets; ++t)
                MakePanel(TargetName(model, t), model, t + 2);
        }
    }

    CDevicePaste::MakeEditor Maker() const { return make_; }

private:
    // A panel as full as its model gets: the MKP-48's keys and 640 source rows, the MKPMMA's keys
    // and both page lists; the others a few sources and destinations from the panes' walk.
    void MakePanel(const std::string& name, const std::string& model, int p)
    {
        auto editor = make_(*CModelNames::Find(model));
        Check(editor != nullptr, "editor");
        Check(editor->CreatePanelDevice(name, model) == 1, "panel");
        Check(editor->LoadDevice(name, CRlpEditor::kLoadStored) == 1, "panel load");
        CButtonList& entries = editor->GetButtons();
        if (auto* keys = dynamic_cast<CMkpTemplateEditor*>(editor.get())) {
            for (int key = 0; key < CMkpTemplateEditor::kKeys; ++key) {
                entries.SetFunctionGroup(key, key < 8 ? kSourceKey
                                                      : kDestinationKey);
                entries.SetFunctionNumber(key, key);
                entries.SetUpperDevice(key, (p * 97 + key * 13) % kDevices);
            }
            for (int entry = CMkpTemplateEditor::kKeys; entry < keys->GetEntryCount(); ++entry)
                entries.SetAuxDevice(entry, (p * 31 + entry * 7) % kDevices);
        } else if (auto* keypad = dynamic_cast<CMkpKeypadEditor*>(editor.get())) {
            entries.SetFunctionGroup(3, kSourceKey);
            entries.SetUpperDevice(3, p % kDevices);
            for (int row = 1; row <= kMkpPageRows; ++row) {
                const int device = (p * 31 + row * 7) % kDevices;
                SetMkpPageRow(keypad->GetPages(kSourceKey), row, DeviceName("CAM", device), "");
                SetMkpPageRow(keypad->GetPages(kDestinationKey), row, DeviceName("MON", device), "");
            }
        } else {
            CRlpEditor::SetPaneMode(CRlpEditor::PaneMode::PanelKeys);
            for (int i = 0; i < 8; ++i) {
                editor->OnSourceDblClk(DeviceName("CAM", (p + i) % kDevices));
                editor->OnDestinationDblClk(DeviceName("MON", (p + i) % kDevices));
            }
        }
        Check(editor->StoreToDataStore(name) == 1, "panel store");
    }

    CDevicePaste::MakeEditor make_;
};

Configuration& Config()
{
    static Configuration config;
    return config;
}

// The working view's stand-in: a 1920 x 1080 window under the picture.
QWidget& View()
{
    static QWidget* view = [] {
        auto* widget = new QWidget;
        widget->resize(1920, 1080);
        widget->show();
        return widget;
    }();
    return *view;
}

// One paste onto every target, as the device popup runs it.
void PasteOntoTargets(benchmark::State& state, const std::string& model, bool sourcesOnly)
{
    Configuration& config = Config();
    CDevicePaste paste(config.store, config.Maker());
    CPasteProgress progress(&View());
    const auto picture = sourcesOnly ? CPasteProgress::Picture::CopyingSources : CPasteProgress::Picture::Copying;
    std::vector<std::string> targets;
    for (int t = 0; t < kTargets; ++t)
        targets.push_back(TargetName(model, t));
    double longest = 0;
    for (auto _ : state) {
        for (size_t t = 0; t < targets.size(); ++t) {
            const auto start = std::chrono::steady_clock::now();
            progress.PutOver(QRect(20 + static_cast<int>(t % 20) * 90, 60 + static_cast<int>(t / 20) * 120, 75, 48),
                             picture);
            const auto result = sourcesOnly ? paste.PasteSources(CopiedName(model), targets[t])
                                            : paste.PasteDevice(CopiedName(model), targets[t]);
            progress.TakeDown();
            Check(result == CDevicePaste::Result::Done, "paste");
            longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    state.counters["panels"] = kTargets;
    state.counters["ui_wait_ms"] = longest;
}

void BM_PasteOnto100Panels(benchmark::State& state, const std::string& model)
{
    PasteOntoTargets(state, model, false);
}
void BM_PasteSourcesOnto100Panels(benchmark::State& state, const std::string& model)
{
    PasteOntoTargets(state, model, true);
}

BENCHMARK_CAPTURE(BM_PasteOnto100Panels, MKP_48, std::string("MKP-48"))->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_PasteOnto100Panels, MKPMMA, std::string("MKPMMA"))->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_PasteOnto100Panels, RLP_32, std::string("RLP-32"))->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_PasteOnto100Panels, MKP_MX, std::string("MKP-MX"))->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_PasteSourcesOnto100Panels, MKP_48, std::string("MKP-48"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_PasteSourcesOnto100Panels, MKPMMA, std::string("MKPMMA"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    SetBenchName("velk_paste_bench");
    return RunWithApplication(argc, argv);
}
