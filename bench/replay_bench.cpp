// The Sources and Destinations lists' OK after one row was deleted, in the program's window, on a
// document whose panels hold stored files as a configured installation's do: RLP, VDP, keypad,
// small MKP, level-key and 64-key panels of several models, each naming sources, destinations
// and their groups on keys, rows, pages and default destinations, with exclude rows (one naming
// a device the catalogue no longer has), over a controller of 2000 sources and 2000
// destinations in 20 groups each. The device each list's OK deletes is in a group of its own,
// which only the panels naming it carry: a keypad's group brings the rows of all its devices into
// the panel's file, and a panel whose file lists the deleted device is changed by its deletion.
//
// ListOk/<panels>/<list>/<named>: the OK (posted as the button gets it) until the window's thread
// is idle: the list validated and stored, the deletion replayed to the panels, the System tab
// shown. <list> 0 deletes a source, 1 a destination; the deleted device is named by <named>
// panels (20: the same ones at every size from 500 panels), or by one panel in <named> when it
// is below 20 (7, as an often-used device is).
// Its time is the processor time of the window's thread over that span. Counters: whole_ms the
// span on the clock; unanswered_ms the longest time the window did not answer in it, the
// longest gap between two ticks of a 10 ms timer of the window's thread (its events are handled
// wherever the thread lets them through); stored the panels the replay stored. Every panel the
// OK changed is put back before the next one, so that each OK meets the same document.
//
// Replay/<panels>/20: the replay alone, as the OK runs it once the list is stored.
// Floor_readPanels/<panels>: one read of the store's panel objects (every panel's bytes), the
// floor the OK's replay is measured beside.
// FaceOpen/<stale>: an RLP-SD16 face opened over a catalogue of 8000 sources and 8000
// destinations, its file with 8 exclude rows of each side naming no device of it, or none.
//
// One OK a repetition (VELK_REPLAY_BENCH_RUNS repetitions, 9 unless told), with their minimum,
// median and maximum. The program is the real one as the start-up makes it on the offscreen
// platform (unless QT_QPA_PLATFORM names another), 1920 x 1080, without its worker threads:
// nothing is sent on the network. On a real X server (QT_QPA_PLATFORM=xcb, DISPLAY naming a
// server with a window manager, the benchmark in a network namespace of its own as the program
// is run) xdotool clicks OK where it is on the screen, and the OK lasts until the window's thread
// has been idle 300 ms. The document lives in a temporary folder removed at the end
// (VELK_BENCH_DIR to choose where). VELK_REPLAY_BENCH_PANELS names the sizes (default
// "2000,8000"); the bench smoke runs smaller ones.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QSettings>
#include <QTimer>

#include "BenchInstallation.h"
#include "BenchPrompt.h"
#include "BenchPanels.h"
#include "BenchWindow.h"
#include "app/PanelFamilies.h"
#include "app/VelkApp.h"
#include "app/VelkStartup.h"
#include "app/document/VelkDoc.h"
#include "app/frame/MainFrame.h"
#include "app/frame/MainWinTab.h"
#include "app/views/EditorRegistry.h"
#include "app/views/VelkView.h"
#include "controller/VButton.h"
#include "model/EditMessage.h"
#include "panels/framework/PanelNameIndex.h"
#include "panels/mkp_keypad/MkpKeypadEditor.h"
#include "panels/mkp_small/MkpSmallEditor.h"
#include "panels/mkp_template/MkpLevelKeyEditor.h"
#include "panels/rlp_vdp/CVdpEditor.h"
#include "panels/rlp_vdp/RlpFamilyEditor.h"
#include "platform/Format.h"
#include "srcdest/SrcDestEditor.h"
#include "store/TsxDataStore.h"

namespace {

using namespace std::chrono_literals;
using bench::Check;
using DragKind = DeviceDrag::Kind;

constexpr int kDevices = 2000;
constexpr int kGroups = 20;
const char* const kController = "QX7";
// The panels in turn: several models of each family, the small ones more often.
const char* const kModels[] = {"RLP-SD16", "MKP-XY", "RLP-32", "VDP-1610", "MKP-72", "RLP-MX/16", "MKP-MX", "MKPMMA",
                               "RLP-SD16", "MKP-XY", "RLP-32", "VDP-16160", "MKP-72", "RLP-SX/16", "MKP-XY", "RLP-2"};
// Variants of each model's stored file, filled from different places of the catalogue.
constexpr int kVariants = 6;
// The device each list's OK deletes: the last of each side, moved to a group of its own (after
// the 20 of each side) that no variant names but the naming ones.
constexpr int kDeleted = kDevices - 1;
constexpr int kDeletedGroup = 2 * kGroups;

std::string DeletedName(bool source)
{
    return source ? "SRCU   0" : "DSTU   0";
}

std::string DeletedGroup(bool source)
{
    return source ? "SRCU" : "DSTU";
}

// The grouped catalogue, the deleted devices in their groups.
void FillCatalogue(CQX7Editor& controller)
{
    bench::FillGroupedCatalogue(controller, kDevices, kGroups);
    for (const bool source : {true, false}) {
        const int group = kDeletedGroup + (source ? 0 : 1);
        Check(controller.SetGroupName({group, DeletedGroup(source), -1}) == group, "the deleted device's group");
        CSrcDestDeviceDef* device = (source ? controller.Sources : controller.Destinations).GetDevice(kDeleted);
        Check(device != nullptr, "the deleted device");
        device->name8 = DeletedName(source);
        device->name4 = source ? "SU0" : "DU0";
        device->group = group;
    }
}

bench::StretchTimedApplication* application = nullptr;

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

int Runs()
{
    const char* runs = std::getenv("VELK_REPLAY_BENCH_RUNS");
    return runs && std::atoi(runs) > 0 ? std::atoi(runs) : 9;
}

std::vector<int> PanelCounts()
{
    const char* given = std::getenv("VELK_REPLAY_BENCH_PANELS");
    std::stringstream in(given && *given ? given : "2000,8000");
    std::vector<int> counts;
    for (std::string count; std::getline(in, count, ',');)
        counts.push_back(std::atoi(count.c_str()));
    return counts;
}

// The longest gap between ticks of a 10 ms timer of the window's thread since Restart.
class AnswerProbe {
public:
    AnswerProbe()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    }
    void Restart()
    {
        longest_ = {};
        last_ = Clock::now();
        timer_.start();
    }
    double StopMs()
    {
        Tick();
        timer_.stop();
        return std::chrono::duration<double, std::milli>(longest_).count();
    }

private:
    using Clock = std::chrono::steady_clock;
    void Tick()
    {
        const auto now = Clock::now();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    QTimer timer_;
    Clock::time_point last_{};
    Clock::duration longest_{};
};

std::unique_ptr<CRlpEditor> MakeFaceEditor(const PanelEditorContext& context)
{
    const CModelNames::Row& row = *CModelNames::Find("RLP-SD16");
    for (const PanelFamily& family : PanelFamilies())
        if (family.kind == row.editor)
            return family.make(row, context);
    Check(false, "the RLP family");
    return nullptr;
}

class Installation {
public:
    Installation() : folder_("replay")
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString((folder_.Path() / "settings").string()));
        CVelkApp::InstallInstance(&app_);
        startup_ = std::make_unique<CVelkStartup>(app_);
        startup_->CreateMainWindow();
        Check(startup_->ProcessCommandLine({}), "new document");
        Check(Store().CreateDeviceWithModel(kController, 1, 1, "QX7-REV-02") == 1, "controller");
        CQX7Editor controller(EditorContext{&Store(), {}});
        FillCatalogue(controller);
        Check(controller.SaveToDataStore(kController) == 1, "controller text");
        controllerText_ = StoredText(kController);
        MakeVariants();
        startup_->MainFrame()->setGeometry(0, 0, 1920, 1080);
        startup_->MainFrame()->show();
        bench::SettleWindow();
        system_ = TabOf("System");
        sources_ = TabOf("Sources");
        destinations_ = TabOf("Destinations");
        Select(destinations_);
        Select(system_);
    }

    ~Installation()
    {
        startup_->Document()->OnCloseDocument();
        startup_.reset();
        CVelkApp::InstallInstance(nullptr);
    }

    // The document grown to the panels given, each holding a variant of its model's file; of
    // every `named` panels one holds a variant naming the deleted devices, or, when named is 20
    // or more, every 25th of the first 25 x named panels: the same panels at every size from 500.
    void Grow(int panels, int named)
    {
        if (panels_.size() == static_cast<size_t>(panels) && named_ == named)
            return;
        CTsxDataStore::DurableStep step(Store());
        for (int p = static_cast<int>(panels_.size()); p < panels; ++p) {
            const std::string model = kModels[p % std::size(kModels)];
            const std::string name = velk::Format("PANEL %05d", p);
            Check(Store().CreateDeviceWithModel(name, 4, 1, model) == 1, "panel");
            panels_.push_back(name);
        }
        named_ = named;
        namedPanels_.clear();
        for (int p = 0; p < panels; ++p) {
            const std::string& name = panels_[static_cast<size_t>(p)];
            const std::string model = kModels[p % std::size(kModels)];
            const bool naming = named >= 20 ? p % 25 == 0 && p / 25 < named : p % named == 0;
            const std::string& text = naming ? naming_.at(model) : variants_.at(model)[static_cast<size_t>(p) % kVariants];
            if (naming)
                namedPanels_.push_back(name);
            Check(Store().WriteDeviceData(name, text) == 1, "panel text");
        }
        Check(step.End(), "panels stored");
        stored_ = ReadPanels();
        startup_->PanelNames()->WaitUntilIdle();
    }

    std::map<std::string, std::string> ReadPanels()
    {
        std::map<std::string, std::string> texts;
        for (const std::string& name : panels_)
            Check(Store().ReadDeviceData(name, texts[name]) == 1, "panel read");
        return texts;
    }

    // The panels and the controller as Grow left them; the panels the last OK stored.
    int PutBack()
    {
        std::vector<std::string> changed;
        std::string text;
        for (const std::string& name : panels_) {
            Check(Store().ReadDeviceData(name, text) == 1, "panel read");
            if (text != stored_.at(name))
                changed.push_back(name);
        }
        CTsxDataStore::DurableStep step(Store());
        Check(Store().WriteDeviceData(kController, controllerText_) == 1, "controller put back");
        for (const std::string& name : changed)
            Check(Store().WriteDeviceData(name, stored_.at(name)) == 1, "panel put back");
        Check(step.End(), "put back");
        // What the panels name is taken in before the next OK, as a person's next OK finds it.
        startup_->PanelNames()->WaitUntilIdle();
        return static_cast<int>(changed.size());
    }
    // The controller stored without that source, as the list's OK stores it.
    void StoreCatalogueWithout(int source)
    {
        CQX7Editor controller(EditorContext{&Store(), {}});
        FillCatalogue(controller);
        controller.Sources.GetDevice(source)->inUse = 0;
        Check(controller.SaveToDataStore(kController) == 1, "controller without the source");
    }
    // The list shown, the deleted device's row deleted, Yes answered.
    void DeleteRow(int list)
    {
        Select(system_);
        Select(list == 0 ? sources_ : destinations_);
        CSrcDestEditor& editor = ListEditor();
        const std::string deleted = DeletedName(list == 0);
        int row = 0;
        while (row < editor.List().RowCount() && editor.List().Cell(row, CDeviceListModel::kName8Column) != deleted)
            ++row;
        Check(row < editor.List().RowCount(), "the deleted device's row");
        editor.List().SelectOnly(row);
        const bench::YesToEverything yes;
        editor.OnDeleteDevice(editor.ListType());
    }

    // A click on the list's OK, and the window's thread run until it is idle. On a real X server
    // xdotool clicks the button at its place on the screen, and the thread runs until it has been
    // idle 300 ms; elsewhere the click is posted as the button gets it.
    void PressListOk()
    {
        CVButton* ok = bench::ShownOkButton(*startup_->MainFrame());
        Check(ok != nullptr, "the list's OK");
        const bench::YesToEverything yes;
        if (QGuiApplication::platformName() != "xcb") {
            bench::PostClick(*ok, *startup_->MainFrame());
            return;
        }
        const pid_t hand = bench::ClickOnScreen(ok->mapToGlobal(ok->rect().center()));
        Check(hand > 0, "xdotool");
        const double click = application->ClickUntilIdle(300ms, 120s);
        waitpid(hand, nullptr, 0);
        Check(click >= 0, "the click reached the window");
    }

    CTsxDataStore& Store() { return startup_->Document()->Store; }
    AnswerProbe& Probe() { return probe_; }

private:
    std::string StoredText(const std::string& name)
    {
        std::string text;
        Check(Store().ReadDeviceData(name, text) == 1, "stored text");
        return text;
    }

    std::unique_ptr<CRlpEditor> MakeEditor(const std::string& model)
    {
        const CModelNames::Row& row = *CModelNames::Find(model);
        for (const PanelFamily& family : PanelFamilies())
            if (family.kind == row.editor)
                return family.make(row, MakePanelEditorContext(app_, *startup_->Document()));
        Check(false, "family");
        return nullptr;
    }

    // Each model's variants, filled by the benchmarks' fillers from places of the catalogue
    // that leave out the deleted devices, with four exclude rows of each side (one naming a
    // device the catalogue lacks); and of each model a variant that also names the deleted
    // devices on a key, a row or a page, or else in its exclude rows.
    void MakeVariants()
    {
        const bench::Catalogue catalogue = bench::GroupedCatalogue(kDevices - 1, kGroups);
        for (const char* model : kModels) {
            if (variants_.count(model))
                continue;
            for (int v = 0; v <= kVariants; ++v) {
                const bool naming = v == kVariants;
                const std::string name = velk::Format("VARIANT %d", v);
                std::unique_ptr<CRlpEditor> editor = MakeEditor(model);
                if (Store().FindDeviceIndex(name) < 0)
                    Check(editor->CreatePanelDevice(name, model) == 1, "variant");
                Check(editor->LoadDevice(name, CRlpEditor::kLoadStored) == 1, "variant load");
                const bool onKeys = Fill(*editor, v, naming, catalogue);
                for (int row = 1; row <= 4; ++row) {
                    editor->GetSourceExcludeList().SetValue(row, 1, row == 4 ? "GONE   9" : catalogue.device(true, v * 31 + row));
                    editor->GetDestExcludeList().SetValue(row, 1, row == 4 ? "GONE   9" : catalogue.device(false, v * 31 + row));
                }
                // A model with no key for it names the deleted devices in its exclude rows.
                if (naming && !onKeys) {
                    editor->GetSourceExcludeList().SetValue(1, 1, DeletedName(true));
                    editor->GetDestExcludeList().SetValue(1, 1, DeletedName(false));
                }
                Check(editor->StoreToDataStore(name) == 1, "variant store");
                (naming ? naming_[model] : variants_[model].emplace_back()) = StoredText(name);
            }
        }
    }

    // The variant filled; a naming one also names the deleted source and destination where the
    // model has a key, row or page for them (false where it has none for the source).
    static bool Fill(CRlpEditor& editor, int v, bool naming, const bench::Catalogue& catalogue)
    {
        const std::string source = DeletedName(true);
        const std::string destination = DeletedName(false);
        CButtonList& keys = editor.GetButtons();
        // The first key of the group given, for the keys that hold devices by index.
        const auto keyOf = [&keys](std::initializer_list<int> groups) {
            for (int key = 0; key < keys.GetButtonCount(); ++key)
                if (std::find(groups.begin(), groups.end(), keys.GetFunctionGroup(key)) != groups.end())
                    return key;
            return -1;
        };
        if (auto* rlp = dynamic_cast<CRlpFamilyEditor*>(&editor)) {
            bench::FillRlpPanel(*rlp, catalogue);
            if (!naming)
                return true;
            if (rlp->GetRlpModel().defaultDestination)
                rlp->DropOnDefaultDestination({DragKind::Destinations, {destination}});
            for (int key = 0; key < keys.GetButtonCount(); ++key) {
                const RlpKeyRole role = rlp->GetKeyRole(key);
                if (role == RlpKeyRole::SourceDirect || role == RlpKeyRole::SourceHalves)
                    return rlp->DropOnKey({DragKind::Sources, {source}}, key).assigned == 1;
            }
            return false;
        }
        if (auto* vdp = dynamic_cast<CVdpEditor*>(&editor)) {
            bench::FillVdpPanel(*vdp, v * 53, catalogue);
            if (!naming)
                return true;
            vdp->DropOnGrid(VdpGrid::Destinations, 1, {DragKind::Destinations, {destination}});
            return vdp->DropOnGrid(VdpGrid::Sources, 7, {DragKind::Sources, {source}}) == 1;
        }
        if (auto* keypad = dynamic_cast<CMkpKeypadEditor*>(&editor)) {
            bench::FillKeypadPanel(*keypad, v * 11, catalogue);
            if (naming) {
                keypad->DropOnPages(kSourceKey, 5, {source});
                keypad->DropOnPages(kDestinationKey, 5, {destination});
            }
            return true;
        }
        if (auto* level = dynamic_cast<CMkpLevelKeyEditor*>(&editor)) {
            bench::FillLevelKeyPanel(*level, v * 17, catalogue);
            if (!naming)
                return true;
            if (const int key = keyOf({kDestinationPairKey}); key >= 0)
                keys.SetUpperDevice(key, kDeleted);
            const int key = keyOf({kSourceKey, kSourcePairKey});
            if (key >= 0)
                keys.SetUpperDevice(key, kDeleted);
            return key >= 0;
        }
        if (auto* small = dynamic_cast<CMkpSmallEditor*>(&editor)) {
            bench::FillSmallPanel(*small, catalogue);
            if (!naming)
                return true;
            if (const int key = keyOf({kDestinationKey}); key >= 0)
                keys.SetUpperDevice(key, kDeleted);
            const int key = keyOf({kSourceKey});
            if (key >= 0)
                keys.SetUpperDevice(key, kDeleted);
            return key >= 0;
        }
        Check(false, "a filler of the model");
        return false;
    }

    void Select(int tab)
    {
        bench::ClickTab(Strip(), *startup_->MainFrame(), tab, *startup_->MainFrame());
    }
    CMainWinTab& Strip() { return *static_cast<CMainWinTab*>(startup_->View()->TabStrip()); }
    CSrcDestEditor& ListEditor()
    {
        auto* editor = dynamic_cast<CSrcDestEditor*>(Strip().Editors().Find(kSourceDestEditor));
        Check(editor != nullptr, "list editor");
        return *editor;
    }
    int TabOf(const std::string& name)
    {
        const int tab = bench::TabIndex(Strip(), name);
        Check(tab >= 0, "tab");
        return tab;
    }

    bench::TempStoreFolder folder_;
    CVelkApp app_;
    std::unique_ptr<CVelkStartup> startup_;
    std::string controllerText_;
    std::map<std::string, std::vector<std::string>> variants_;
    std::map<std::string, std::string> naming_;
    std::vector<std::string> panels_;
    std::vector<std::string> namedPanels_;
    std::map<std::string, std::string> stored_;
    int named_ = 0;
    AnswerProbe probe_;
    int system_ = 0;
    int sources_ = 0;
    int destinations_ = 0;
};

std::unique_ptr<Installation> installation;

void ListOk(benchmark::State& state)
{
    Installation& at = *installation;
    at.Grow(static_cast<int>(state.range(0)), static_cast<int>(state.range(2)));
    double whole = 0;
    double unanswered = 0;
    int stored = 0;
    for (auto _ : state) {
        at.DeleteRow(static_cast<int>(state.range(1)));
        application->Restart();
        at.Probe().Restart();
        const auto start = std::chrono::steady_clock::now();
        const double cpu = ThreadCpuMs();
        at.PressListOk();
        state.SetIterationTime((ThreadCpuMs() - cpu) / 1000);
        whole = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        unanswered = std::max(unanswered, at.Probe().StopMs());
        stored = at.PutBack();
    }
    state.counters["whole_ms"] = whole;
    state.counters["unanswered_ms"] = unanswered;
    state.counters["stored"] = stored;
}

// The replay alone, as the OK runs it once the list is stored: the deleted source queued, every
// panel replayed.
void Replay(benchmark::State& state)
{
    Installation& at = *installation;
    at.Grow(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        at.StoreCatalogueWithout(kDeleted);
        edit_message deletion;
        deletion.kind = CEditMessageQueues::kSourceDeleted;
        deletion.name = DeletedName(true);
        deletion.text = DeletedGroup(true);
        at.Store().QueueEditMessage(1, deletion);
        const double cpu = ThreadCpuMs();
        at.Store().ApplyEditMessagesToPanels();
        state.SetIterationTime((ThreadCpuMs() - cpu) / 1000);
        at.Store().ClearEditMessages(1);
        at.PutBack();
    }
}

// An RLP-SD16 panel's face opened, its stored file read into a new editor with the controller's
// catalogue of 8000 sources and 8000 destinations, the file's exclude rows naming devices of it
// and, with <stale> 8, eight rows of each side naming none of it (deleted, or never there).
void FaceOpen(benchmark::State& state)
{
    static bench::PanelStore panels("replay-face");
    static const bool made = [] {
        bench::OpenGroupedInstallation(panels.store, panels.Folder(), 8000, kGroups);
        const bench::Catalogue catalogue = bench::GroupedCatalogue(8000, kGroups);
        for (const int stale : {0, 8}) {
            const std::string name = velk::Format("FACE %d", stale);
            std::unique_ptr<CRlpEditor> editor = MakeFaceEditor(panels.Context());
            Check(editor->CreatePanelDevice(name, "RLP-SD16") == 1, "face panel");
            Check(editor->LoadDevice(name, CRlpEditor::kLoadStored) == 1, "face load");
            bench::FillRlpPanel(*dynamic_cast<CRlpFamilyEditor*>(editor.get()), catalogue);
            for (CAuxGridTable* list : {&editor->GetSourceExcludeList(), &editor->GetDestExcludeList()}) {
                const bool sources = list == &editor->GetSourceExcludeList();
                for (int row = 1; row <= 4; ++row)
                    list->SetValue(row, 1, catalogue.device(sources, 7000 + row));
                for (int row = 5; row < 5 + stale; ++row)
                    list->SetValue(row, 1, velk::Format("GONE %d", row));
            }
            Check(editor->StoreToDataStore(name) == 1, "face store");
        }
        return true;
    }();
    benchmark::DoNotOptimize(made);
    const std::string name = velk::Format("FACE %d", static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<CRlpEditor> editor = MakeFaceEditor(panels.Context());
        const double cpu = ThreadCpuMs();
        Check(editor->LoadDevice(name, CRlpEditor::kLoadStored) == 1, "face opened");
        state.SetIterationTime((ThreadCpuMs() - cpu) / 1000);
    }
}

void Floor_readPanels(benchmark::State& state)
{
    Installation& at = *installation;
    at.Grow(static_cast<int>(state.range(0)), 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(at.ReadPanels());
}

double Min(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

double Max(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

}  // namespace

int main(int argc, char** argv)
{
    bench::SetBenchName("velk_replay_bench");
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    bench::StretchTimedApplication app(argc, argv);
    application = &app;
    bench::PrintLoad("before");
    const int runs = Runs();
    const auto repeated = [runs](benchmark::internal::Benchmark* bench) {
        return bench->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(runs)
            ->ComputeStatistics("min", Min)
            ->ComputeStatistics("max", Max)
            ->DisplayAggregatesOnly(true);
    };
    // The document only grows: the smaller sizes first; each size's named panels as asked.
    for (const int panels : PanelCounts()) {
        for (const int named : {20, 7})
            for (const int list : {0, 1})
                repeated(benchmark::RegisterBenchmark("ListOk", ListOk))->Args({panels, list, named})->UseManualTime();
        repeated(benchmark::RegisterBenchmark("Replay", Replay))->Args({panels, 20})->UseManualTime();
        repeated(benchmark::RegisterBenchmark("Floor_readPanels", Floor_readPanels))->Arg(panels)->UseRealTime();
    }
    for (const int stale : {0, 8})
        repeated(benchmark::RegisterBenchmark("FaceOpen", FaceOpen))->Arg(stale)->UseManualTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    installation = std::make_unique<Installation>();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    installation.reset();
    bench::PrintLoad("after");
    return 0;
}
