// A click on the Sources or Destinations tab of the program's window, at 2000 sources and 2000
// destinations and at 8000 and 8000, each on 16 levels, against one read of the same stored
// controller text by the program's reader, taken in the same round.
//
// ListClick/<rows>/<list>/<first>: from the System tab to the Sources (list 0) or Destinations
// (list 1) tab. The click lasts from the window's thread taking the mouse press until the thread
// has been idle 300 ms (a stretch under a millisecond counts as idle): the tab's change, the list
// opened (the controller loaded, the rows built, the list widget shown), the device panes
// refreshed for the list, the events that posted and the window drawn. Its time is the clock's
// (manual_time); the counter cpu_ms is the window thread's processor time over the same span,
// from the press taken to the end of the last stretch of work (the cpu_time column holds the wait
// for the press and the idle end as well). <first> 1: the first opening, a window made anew with
// its document before each click (nothing of the list read, listed or made before); 0: a later
// click, the list opened before and nothing stored since. Counters, each round's: read_ms and
// read_cpu_ms, one read of the stored controller text (the store's bytes read and the text read
// into a model) right after the click; ratio and cpu_ratio, the click over that read.
//
// The click is made as a person makes it: on a real X server (QT_QPA_PLATFORM=xcb, DISPLAY naming
// a server with a window manager) xdotool clicks the tab where it is on the screen; on the
// offscreen platform (the default) the press and release are posted to the tab bar. The program
// is the real one as the start-up makes it (main frame, panes, tab strip) at 1920 x 1080, without
// its worker threads; the benchmark enters a network namespace of its own first all the same (as
// root). The store lives in a temporary folder (VELK_BENCH_DIR to choose where), removed at the
// end. One click a repetition (VELK_LISTCLICK_BENCH_RUNS repetitions, 9 unless told), with their
// minimum, median and maximum; the machine's load is printed before and after.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSettings>
#include <QTabBar>

#include "BenchInstallation.h"
#include "BenchNamespace.h"
#include "BenchWindow.h"
#include "app/VelkApp.h"
#include "app/VelkStartup.h"
#include "app/document/VelkDoc.h"
#include "app/frame/MainFrame.h"
#include "app/frame/MainWinTab.h"
#include "app/views/EditorRegistry.h"
#include "app/views/VelkView.h"
#include "controller/QX7Editor.h"
#include "srcdest/DeviceListCtrl.h"
#include "srcdest/SrcDestEditor.h"
#include "store/TsxDataStore.h"

namespace {

using namespace std::chrono_literals;
using bench::Check;

const char* const kController = "QX MAIN";
bench::StretchTimedApplication* application = nullptr;

int Runs()
{
    const char* runs = std::getenv("VELK_LISTCLICK_BENCH_RUNS");
    return runs && std::atoi(runs) > 0 ? std::atoi(runs) : 9;
}

bool RealWindow()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return platform && std::string(platform) == "xcb";
}

// The controller's stored text as an installation of that size has it (bench::FillListController).
std::string ControllerText(int rows)
{
    CQX7Editor model;
    bench::FillListController(model, rows);
    return model.RenderConfigText();
}

// The program's main window with a new document whose controller holds the text.
class Window {
public:
    explicit Window(const std::string& controllerText)
    {
        CVelkApp::InstallInstance(&app_);
        startup_ = std::make_unique<CVelkStartup>(app_);
        startup_->CreateMainWindow();
        Check(startup_->ProcessCommandLine({}), "new document");
        Check(Store().CreateDeviceWithModel(kController, 1, 1, "QX7-REV-02") == 1, "controller");
        Check(Store().WriteDeviceData(kController, controllerText) == 1, "controller text");
        startup_->MainFrame()->setGeometry(0, 0, 1920, 1080);
        startup_->MainFrame()->show();
        WaitIdle();
        system_ = TabOf("System");
        sources_ = TabOf("Sources");
        destinations_ = TabOf("Destinations");
    }
    ~Window()
    {
        startup_->Document()->OnCloseDocument();
        startup_.reset();
        CVelkApp::InstallInstance(nullptr);
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The tab clicked as a person clicks it; the click until the window is idle, in
    // milliseconds of the clock (bench::StretchTimedApplication::ClickUntilIdle).
    double Click(int tab)
    {
        QTabBar& bar = *Strip().TabBar();
        const QPoint local = bar.tabRect(tab).center();
        const QPoint at = bar.mapToGlobal(local);
        application->Restart();
        pid_t hand = -1;
        if (RealWindow()) {
            hand = bench::ClickOnScreen(at);
            Check(hand > 0, "xdotool");
        } else {
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(&bar, new QMouseEvent(type, QPointF(local), QPointF(at), Qt::LeftButton,
                                                                  type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                                   : Qt::NoButton,
                                                                  Qt::NoModifier));
        }
        const double click = application->ClickUntilIdle(300ms, 60s);
        if (hand > 0)
            waitpid(hand, nullptr, 0);
        Check(click >= 0, "the click reached the window");
        Check(Strip().GetCurSel() == tab, "the tab clicked is shown");
        return click;
    }

    // The window's thread run until it has been idle 300 ms.
    static void WaitIdle()
    {
        const auto deadline = std::chrono::steady_clock::now() + 300ms;
        while (std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }

    int System() const { return system_; }
    int ListTab(int list) const { return list == 0 ? sources_ : destinations_; }
    CTsxDataStore& Store() { return startup_->Document()->Store; }
    CSrcDestEditor& Editor()
    {
        auto* editor = dynamic_cast<CSrcDestEditor*>(Strip().Editors().Find(kSourceDestEditor));
        Check(editor != nullptr, "list editor");
        return *editor;
    }

private:
    CMainWinTab& Strip() { return *static_cast<CMainWinTab*>(startup_->View()->TabStrip()); }
    int TabOf(const std::string& name)
    {
        const int tab = bench::TabIndex(Strip(), name);
        Check(tab >= 0, "tab");
        return tab;
    }

    CVelkApp app_;
    std::unique_ptr<CVelkStartup> startup_;
    int system_ = 0;
    int sources_ = 0;
    int destinations_ = 0;
};

// The folder of the settings and the store, and each size's controller text, made once.
class Installation {
public:
    Installation() : folder_("listclick")
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString((folder_.Path() / "settings").string()));
    }

    const std::string& Text(int rows)
    {
        std::string& text = texts_[rows];
        if (text.empty())
            text = ControllerText(rows);
        return text;
    }

    // The window at that size: made anew when asked (the first opening), else kept from the
    // last click at the same size.
    Window& At(int rows, bool anew)
    {
        if (anew || !window_ || rows_ != rows) {
            window_.reset();
            window_ = std::make_unique<Window>(Text(rows));
            rows_ = rows;
        }
        return *window_;
    }

private:
    bench::TempStoreFolder folder_;
    std::map<int, std::string> texts_;
    std::unique_ptr<Window> window_;
    int rows_ = 0;
};

std::unique_ptr<Installation> installation;

void ListClick(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const int list = static_cast<int>(state.range(1));
    const bool first = state.range(2) != 0;
    double read = 0;
    double readCpu = 0;
    double click = 0;
    double clickCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Window& window = installation->At(rows, first);
        if (!first) {
            // Opened once before, then back on the System tab.
            window.Click(window.ListTab(list));
            window.Click(window.System());
        }
        Window::WaitIdle();
        state.ResumeTiming();
        click = window.Click(window.ListTab(list));
        clickCpu = application->ClickCpuMs();
        state.PauseTiming();
        const double startCpu = bench::StretchTimedApplication::ThreadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        bench::ReadControllerText(window.Store(), kController);
        read = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        readCpu = bench::StretchTimedApplication::ThreadCpuMs() - startCpu;
        Check(window.Editor().List().RowCount() == rows, "every row listed");
        Check(window.Editor().ListControl() && window.Editor().ListControl()->isVisible(), "list widget shown");
        state.SetIterationTime(click / 1000);
        state.ResumeTiming();
    }
    state.counters["cpu_ms"] = clickCpu;
    state.counters["read_ms"] = read;
    state.counters["read_cpu_ms"] = readCpu;
    state.counters["ratio"] = click / read;
    state.counters["cpu_ratio"] = clickCpu / readCpu;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!bench::BeginInOwnNetworkNamespace("velk_listclick_bench"))
        return 1;
    bench::StretchTimedApplication app(argc, argv);
    application = &app;
    bench::PrintLoad("before");
    const int runs = Runs();
    for (const int rows : {2000, 8000})
        for (const int first : {1, 0})
            for (const int list : {0, 1})
                benchmark::RegisterBenchmark("ListClick", ListClick)
                    ->Args({rows, list, first})
                    ->ArgNames({"rows", "list", "first"})
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(1)
                    ->Repetitions(runs)
                    ->UseManualTime()
                    ->ComputeStatistics("min", bench::Least)
                    ->ComputeStatistics("max", bench::Most)
                    ->DisplayAggregatesOnly(true);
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
