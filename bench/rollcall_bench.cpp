// The System tab of a live installation: the document's devices answering the roll call, as a
// simulated device on loopback answers for all of them, at 500, 2000 and 8000 devices.
//
// SystemTab_click/<devices>/<answering>: from the Program tab to the System tab, until the
// window's thread is idle: the tab bar's change, the refresh timer's next tick with the flags
// the change raised (the active-devices pane, the diagram's repaint with every device looked up
// in the roll call's list), the posted events and the window drawn. <answering> 0 is the same
// click with no device answering: the reference.
//
// FirstRollCall/<devices>: the refresh timer's tick that meets the first roll call of all the
// devices (the list went from none to all of them), until the window's thread is idle: one
// stretch of that thread, so its longest (max) is how long the window stood still. The counter
// comparisons_per_device is what the pane's name maps compared for each device: a few tens
// (log n) where a map is used, thousands where a list is walked.
//
// ListTab_click/2000/<list>: from the System tab to the Sources (0) or Destinations (1) tab with
// the 2000 devices answering, the controller's catalogue of 2000 sources and 2000 destinations
// on 16 levels listed and drawn; Floor_readStoredText, one read of the controller's stored text
// (the store's bytes read and the text read into a model), is its reference.
// ListTab_firstClick/2000/<list>: the same click when the list opens a stored text for the first
// time: the controller's text was stored anew just before (as another writer stores it), so
// nothing read earlier is kept for it.
//
// ListOk/<devices>/<list>: the list's OK after one row was deleted, at 2000 and 8000 devices,
// from the click on OK until the window's thread is idle (the list validated and stored, the
// deletion replayed to the panels, the System tab shown and drawn). The panels are listed and
// never stored, as the roll call finds them. Its time is the longest stretch of the window's
// thread in that span (how long the window stood still); whole_ms is the span, and
// lookups_per_row what the list's name and index look-ups visited for each row: a few where a
// map is used, hundreds where rows are walked in pairs.
//
// ListTab_windowClick/2000/<list>/<first>: the Sources (0) or Destinations (1) click as a person
// makes it on a real X server (QT_QPA_PLATFORM=xcb, DISPLAY naming a server with a window
// manager; registered only then): xdotool clicks the tab, the frame's refresh timer runs as it
// runs, and the click lasts from the window's thread taking the press until the thread has been
// idle 300 ms (a stretch under a millisecond counts as idle). <first> 1: the controller's text
// stored anew before the click. ratio is the click over the program's own read of the same text
// (Floor_readStoredText's work) right after it, the median of the repetitions' ratios its figure.
//
// One timed click or tick a repetition (VELK_ROLLCALL_BENCH_RUNS repetitions, 9 unless told),
// with their minimum, median and maximum; the machine's load is printed before and after. The
// program is the real one as the start-up makes it (main frame, panes, tab strip) at
// 1920 x 1080 on the offscreen platform unless QT_QPA_PLATFORM names another, with the roll
// call's thread and no other worker. The benchmark enters a network namespace of its own first
// (as root), so the roll call's broadcast stays on its loopback.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDockWidget>
#include <QTabBar>
#include <QSettings>

#include "BenchInstallation.h"
#include "BenchPrompt.h"
#include "BenchNamespace.h"
#include "BenchWindow.h"
#include "app/VelkApp.h"
#include "app/VelkStartup.h"
#include "app/document/VelkDoc.h"
#include "app/frame/ActiveDevDockingWnd.h"
#include "app/frame/MainFrame.h"
#include "app/frame/MainWinTab.h"
#include "app/views/EditorRegistry.h"
#include "app/views/VelkView.h"
#include "controller/QX7Editor.h"
#include "controller/VButton.h"
#include "model/DeviceDiscovery.h"
#include "platform/Format.h"
#include "srcdest/SrcDestEditor.h"
#include "store/TsxDataStore.h"
#include "support/SimulatedDevice.h"
#include "transfer/TSConnectorThread.h"

namespace {

using namespace std::chrono_literals;
using bench::Check;
using velk::test::RollCallAnswer;

constexpr int kCatalogueDevices = 2000;
const char* const kController = "QX MAIN";
// The application, whose window thread the stretches and clicks are timed on.
bench::StretchTimedApplication* application = nullptr;

const char* const kPanelModels[] = {"RLP-32", "MKP-128", "MKP-48", "VDP-1600", "MKP-XY", "RLP-SD16", "JD-4", "MKP-192"};

// The controller with its catalogue, as the Sources and Destinations tabs list it.
void StoreController(CTsxDataStore& store)
{
    Check(store.CreateDeviceWithModel(kController, 1, 1, "QX7-REV-02") == 1, "controller");
    CQX7Editor model(EditorContext{&store, {}});
    for (int level = 1; level <= 16; ++level)
        model.AddLevel({level, velk::Format("LEVEL%d", level), "Analog Video", 1, std::to_string(level % 4), "", 4095});
    for (int i = 0; i < kCatalogueDevices; ++i) {
        Check(model.Sources.AddDevice(bench::Device("SRC", i)) >= 0, "source");
        Check(model.Destinations.AddDevice(bench::Device("DST", i)) >= 0, "destination");
    }
    Check(model.SaveToDataStore(kController) == 1, "controller text");
}

int Runs()
{
    const char* runs = std::getenv("VELK_ROLLCALL_BENCH_RUNS");
    return runs && std::atoi(runs) > 0 ? std::atoi(runs) : 9;
}

// The program's main window with a document whose devices a simulated device answers for.
class Installation {
public:
    Installation() : folder_("rollcall")
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString((folder_.Path() / "settings").string()));
        CVelkApp::InstallInstance(&app_);
        startup_ = std::make_unique<CVelkStartup>(app_);
        startup_->CreateMainWindow();
        Check(startup_->ProcessCommandLine({}), "new document");
        StoreController(Store());
        startup_->MainFrame()->setGeometry(0, 0, 1920, 1080);
        startup_->MainFrame()->show();
        pane_ = dynamic_cast<CActiveDevDockingWnd*>(startup_->MainFrame()->DockPane(CMainFrame::kActiveDevicesPane)->widget());
        Check(pane_ != nullptr, "active-devices pane");

        // The default broadcast to port 5580 reaches the simulated device in the namespace. It
        // answers for the whole run: a device that fell silent would change the list under a click.
        device_.SetLifetime(std::chrono::hours(2));
        Check(device_.StartRollCall("0.0.0.0", 5580), "simulated device");
        // Runs of answers a few milliseconds apart, as an installation's devices answer: the
        // roll call takes them off its socket between its polls.
        device_.SetAnswerRuns(250, 4ms);
        TSConnectorThread& rollCall = RollCall();
        TSConnectorThread::Timing timing;
        timing.tick = 1ms;
        timing.replyWindowTicks = 500;
        timing.pauseBetweenPolls = 10ms;
        timing.pauseBetweenRollCalls = 50ms;
        rollCall.SetTiming(timing);
        rollCall.SetRefreshFlags(&app_.Flags.DevicesChangedFlag, &app_.Flags.DeviceTypesChangedFlag);
        velk::InstallDeviceDiscovery(&rollCall);
        Check(rollCall.Start(), "roll call");
        Settle();
        system_ = TabOf("System");
        program_ = TabOf("Program");
        sources_ = TabOf("Sources");
        destinations_ = TabOf("Destinations");
        // Once there and back, so that every widget of the list exists.
        Select(destinations_);
        Select(system_);
    }

    ~Installation()
    {
        RollCall().Stop(true);
        velk::InstallDeviceDiscovery(nullptr);
        startup_->Document()->OnCloseDocument();
        startup_.reset();
        CVelkApp::InstallInstance(nullptr);
    }

    // Lists devices up to the count (the controller with the catalogue among them), each
    // answering with its listed model and type: panels of several models, and four controllers
    // in every 2000.
    void Grow(int count)
    {
        CTsxDataStore& store = Store();
        CTsxDataStore::DurableStep step(store);
        for (int i = store.GetDeviceCount(); i < count; ++i) {
            RollCallAnswer answer;
            answer.name = velk::Format("DEV %05d", i);
            answer.nodeId = i % 250;
            answer.port = 5000 + i % 7;
            if (i % 2000 < 4) {
                answer.model = "QX7-REV-02";
                answer.type = 1;
                answer.family = 1;
                Check(store.CreateDeviceWithModel(answer.name, 1, 1, answer.model) == 1, "controller");
            } else {
                answer.model = kPanelModels[i % std::size(kPanelModels)];
                answer.type = 4;
                answer.family = 1 + i % 4;
                Check(store.CreateDeviceWithModel(answer.name, 4, 1, answer.model) == 1, "panel");
            }
            answers_.push_back(answer);
        }
        Check(step.End(), "durable step");
        Select(program_);
        Select(system_);
    }

    // The simulated device answers for every listed device, or for none; returns once the roll
    // call's list says so and a refresh tick has taken it in.
    void Answer(bool all)
    {
        if (answering_ == all)
            return;
        answering_ = all;
        device_.SetDevices(all ? answers_ : std::vector<RollCallAnswer>{});
        const size_t expected = all ? answers_.size() : 0;
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        while (RollCallCount() != expected) {
            if (std::chrono::steady_clock::now() >= deadline)
                std::fprintf(stderr, "velk_rollcall_bench: %zu of %zu devices listed\n", RollCallCount(), expected);
            Check(std::chrono::steady_clock::now() < deadline, "roll call of every device");
            std::this_thread::sleep_for(20ms);
        }
    }

    // A click on the tab: the tab bar's change reaches the strip, the refresh timer's next
    // tick takes the flags it raised, the posted events run and the window is drawn.
    void Select(int tab)
    {
        bench::ClickTab(Strip(), *startup_->MainFrame(), tab, *startup_->MainFrame());
    }

    // The refresh timer's tick and what follows it, until the window's thread is idle.
    void Tick() { bench::TickWindow(*startup_->MainFrame(), *startup_->MainFrame()); }

    // The controller's text stored again as another writer would store it, the configuration
    // unchanged but a comment after its end: the next read of it finds nothing kept.
    void StoreControllerAnew()
    {
        std::string text;
        Check(Store().ReadDeviceData(kController, text) == 1, "stored text");
        const size_t end = text.rfind("[QX7_END]");
        Check(end != std::string::npos, "end of the stored text");
        text.resize(end);
        text += velk::Format("[QX7_END]\n# stored again %d\n", ++restored_);
        Check(Store().WriteDeviceData(kController, text) == 1, "text stored again");
    }

    std::string StoredController()
    {
        std::string text;
        Check(Store().ReadDeviceData(kController, text) == 1, "stored text");
        return text;
    }
    void RestoreController(const std::string& text)
    {
        Check(Store().WriteDeviceData(kController, text) == 1, "text put back");
    }

    CSrcDestEditor& ListEditor()
    {
        auto* editor = dynamic_cast<CSrcDestEditor*>(Strip().Editors().Find(kSourceDestEditor));
        Check(editor != nullptr, "list editor");
        return *editor;
    }

    // The shown list's first row deleted, Yes answered to the question.
    void DeleteFirstRow()
    {
        CSrcDestEditor& list = ListEditor();
        list.List().SelectOnly(0);
        const bench::YesToEverything yes;
        list.OnDeleteDevice(list.ListType());
    }

    // A click on the shown list's OK, posted as the button would get it, and the window's thread
    // run until it is idle: the refresh tick that follows included.
    void PressListOk()
    {
        CVButton* ok = bench::ShownOkButton(*startup_->MainFrame());
        Check(ok != nullptr, "the list's OK");
        const bench::YesToEverything yes;
        bench::PostClick(*ok, *startup_->MainFrame());
    }
    static void Settle() { bench::SettleWindow(); }

    // The tab clicked by xdotool at its place on the screen; the click until the window is idle
    // (bench::StretchTimedApplication::ClickUntilIdle), in milliseconds.
    double ClickInWindow(int tab)
    {
        QTabBar& bar = *Strip().TabBar();
        const QPoint at = bar.mapToGlobal(bar.tabRect(tab).center());
        application->Restart();
        const pid_t hand = bench::ClickOnScreen(at);
        Check(hand > 0, "xdotool");
        const double click = application->ClickUntilIdle(300ms, 20s);
        waitpid(hand, nullptr, 0);
        Check(click >= 0, "the click reached the window");
        Check(Strip().GetCurSel() == tab, "the tab clicked is shown");
        return click;
    }

    // The window's thread run until it has been idle 300 ms.
    void WaitIdle()
    {
        const auto deadline = std::chrono::steady_clock::now() + 300ms;
        while (std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }

    int System() const { return system_; }
    int Program() const { return program_; }
    int Sources() const { return sources_; }
    int Destinations() const { return destinations_; }
    CTsxDataStore& Store() { return startup_->Document()->Store; }
    int Devices() const { return static_cast<int>(answers_.size()); }
    CActiveDevDockingWnd& Pane() { return *pane_; }

private:
    TSConnectorThread& RollCall() { return *app_.GetConnectorThread(); }
    CMainWinTab& Strip() { return *static_cast<CMainWinTab*>(startup_->View()->TabStrip()); }

    size_t RollCallCount()
    {
        CDiscoveredDeviceList list;
        RollCall().CopyDiscoveredList(list);
        return static_cast<size_t>(list.GetCount());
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
    CActiveDevDockingWnd* pane_ = nullptr;
    velk::test::SimulatedDevice device_;
    std::vector<RollCallAnswer> answers_;
    bool answering_ = false;
    int restored_ = 0;
    int system_ = 0;
    int program_ = 0;
    int sources_ = 0;
    int destinations_ = 0;
};

std::unique_ptr<Installation> installation;

Installation& At(const benchmark::State& state)
{
    installation->Grow(static_cast<int>(state.range(0)));
    return *installation;
}

void SystemTab_click(benchmark::State& state)
{
    Installation& at = At(state);
    at.Answer(state.range(1) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        at.Select(at.Program());
        state.ResumeTiming();
        at.Select(at.System());
    }
}

void FirstRollCall(benchmark::State& state)
{
    Installation& at = At(state);
    double compared = 0;
    for (auto _ : state) {
        state.PauseTiming();
        at.Answer(false);
        at.Tick();
        at.Answer(true);
        const uint64_t before = at.Pane().NameComparisons();
        state.ResumeTiming();
        at.Tick();
        state.PauseTiming();
        compared = static_cast<double>(at.Pane().NameComparisons() - before);
        Check(at.Pane().CountDeviceNodes() == at.Devices(), "every device in the pane");
        state.ResumeTiming();
    }
    state.counters["comparisons_per_device"] = compared / at.Devices();
}

// From the System tab to the list's tab; storedAnew: the controller's text stored again before
// each click, so the list opens a text for the first time.
void ListTabClicks(benchmark::State& state, bool storedAnew)
{
    Installation& at = At(state);
    at.Answer(true);
    const int tab = state.range(1) == 0 ? at.Sources() : at.Destinations();
    for (auto _ : state) {
        state.PauseTiming();
        at.Select(at.System());
        if (storedAnew)
            at.StoreControllerAnew();
        state.ResumeTiming();
        at.Select(tab);
    }
}

void ListTab_click(benchmark::State& state) { ListTabClicks(state, false); }
void ListTab_firstClick(benchmark::State& state) { ListTabClicks(state, true); }

void ListOk(benchmark::State& state)
{
    Installation& at = At(state);
    at.Answer(true);
    const int tab = state.range(1) == 0 ? at.Sources() : at.Destinations();
    // Every OK deletes the same row of the same list: the stored text is put back before each.
    const std::string stored = at.StoredController();
    double whole = 0;
    for (auto _ : state) {
        at.RestoreController(stored);
        at.Select(at.System());
        at.Select(tab);
        Check(at.ListEditor().List().RowCount() == kCatalogueDevices, "every row listed");
        at.DeleteFirstRow();
        application->Restart();
        const auto start = std::chrono::steady_clock::now();
        at.PressListOk();
        whole = std::max(whole, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.SetIterationTime(application->LongestMs() / 1000);
        Check(at.ListEditor().List().RowCount() == kCatalogueDevices - 1, "the row deleted and stored");
    }
    at.RestoreController(stored);
    state.counters["whole_ms"] = whole;
}

void ListTab_windowClick(benchmark::State& state)
{
    Installation& at = At(state);
    at.Answer(true);
    const int tab = state.range(1) == 0 ? at.Sources() : at.Destinations();
    const bool storedAnew = state.range(2) != 0;
    double ratio = 0;
    double read = 0;
    for (auto _ : state) {
        at.ClickInWindow(at.System());
        if (storedAnew) {
            at.StoreControllerAnew();
            at.WaitIdle();
        }
        const double click = at.ClickInWindow(tab);
        const auto start = std::chrono::steady_clock::now();
        bench::ReadControllerText(at.Store(), kController);
        read = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ratio = click / read;
        state.SetIterationTime(click / 1000);
    }
    state.counters["ratio"] = ratio;
    state.counters["read_ms"] = read;
}

void Floor_readStoredText(benchmark::State& state)
{
    Installation& at = *installation;
    for (auto _ : state)
        bench::ReadControllerText(at.Store(), kController);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!bench::BeginInOwnNetworkNamespace("velk_rollcall_bench"))
        return 1;
    bench::StretchTimedApplication app(argc, argv);
    application = &app;
    bench::PrintLoad("before");
    const int runs = Runs();
    const auto repeated = [runs](benchmark::internal::Benchmark* bench) {
        return bench->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(runs)
            ->ComputeStatistics("min", bench::Least)
            ->ComputeStatistics("max", bench::Most)
            ->DisplayAggregatesOnly(true);
    };
    const auto timed = [&repeated](benchmark::internal::Benchmark* bench) { return repeated(bench)->UseRealTime(); };
    // Timed by the longest stretch of the window's thread.
    const auto stretched = [&repeated](benchmark::internal::Benchmark* bench) { return repeated(bench)->UseManualTime(); };
    // The document only grows: the smaller installations first.
    for (const int devices : {500, 2000, 8000}) {
        for (const int answering : {0, 1})
            timed(benchmark::RegisterBenchmark("SystemTab_click", SystemTab_click))->Args({devices, answering});
        timed(benchmark::RegisterBenchmark("FirstRollCall", FirstRollCall))->Arg(devices);
        // The OK's replay reaches every panel: at 2000 and 8000 devices, so that its growth
        // with the panels can be told.
        if (devices == 8000)
            for (const int list : {0, 1})
                stretched(benchmark::RegisterBenchmark("ListOk", ListOk))->Args({devices, list});
        if (devices != kCatalogueDevices)
            continue;
        for (const int list : {0, 1})
            timed(benchmark::RegisterBenchmark("ListTab_click", ListTab_click))->Args({devices, list});
        for (const int list : {0, 1})
            timed(benchmark::RegisterBenchmark("ListTab_firstClick", ListTab_firstClick))->Args({devices, list});
        for (const int list : {0, 1})
            stretched(benchmark::RegisterBenchmark("ListOk", ListOk))->Args({devices, list});
        if (std::string(std::getenv("QT_QPA_PLATFORM")) == "xcb")
            for (const int storedAnew : {1, 0})
                for (const int list : {0, 1})
                    stretched(benchmark::RegisterBenchmark("ListTab_windowClick", ListTab_windowClick))
                        ->Args({devices, list, storedAnew});
        timed(benchmark::RegisterBenchmark("Floor_readStoredText", Floor_readStoredText));
    }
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
