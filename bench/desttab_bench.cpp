// The Sources and Destinations tabs of the main window at full size: a controller with 2000
// sources and 2000 destinations on 16 levels. Timed is what one click on a tab costs, until the
// window's thread is idle: the tab bar's change, the list editor opening the list (the
// controller loaded from the store, the rows built, the list widget filled), the refresh
// timer's next tick with the flags the change raised (device panes, toolbar), the events the
// change posted and the tab area drawn. The way back to the System tab (which stores the list)
// is not timed. The floor, in the same run: one read of the same stored controller text (the
// store's bytes read and the text read into a model).
//
// The program is the real one as the start-up makes it (main frame, panes, tab strip) on the
// offscreen platform, 1920 x 1080, without its worker threads: nothing is sent on the network.
// The settings, the program folder and the store live in a temporary folder (VELK_BENCH_DIR to
// choose where), removed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QSettings>

#include "BenchInstallation.h"
#include "BenchWindow.h"
#include "app/VelkApp.h"
#include "app/VelkStartup.h"
#include "app/views/VelkView.h"
#include "app/document/VelkDoc.h"
#include "app/frame/MainFrame.h"
#include "app/frame/MainWinTab.h"
#include "controller/QX7Editor.h"
#include "srcdest/DeviceListCtrl.h"
#include "srcdest/SrcDestEditor.h"
#include "store/TsxDataStore.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDevices = 2000;
const char* const kController = "QX MAIN";

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "velk_desttab_bench: %s failed\n", what);
        std::exit(1);
    }
}

// The controller's configuration as an installation of that size has it (bench::FillListController).
void StoreController(CTsxDataStore& store)
{
    Check(store.CreateDeviceWithModel(kController, 1, 1, "QX7-REV-02") == 1, "controller");
    CQX7Editor model(EditorContext{&store, {}});
    bench::FillListController(model, kDevices);
    Check(model.SaveToDataStore(kController) == 1, "controller store");
}

// The program's main window with a new document holding the controller.
class Installation {
public:
    Installation()
    {
        const char* chosen = std::getenv("VELK_BENCH_DIR");
        const fs::path parent = (chosen && *chosen) ? fs::path(chosen) : fs::temp_directory_path();
        std::string pattern = parent / "velk-desttab-XXXXXX";
        Check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
        folder_ = pattern;
        setenv("VELK_HOME", (folder_ / "home").c_str(), 1);
        setenv("VELK_DRIVE_ROOT", (folder_ / "drives").c_str(), 1);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString((folder_ / "settings").string()));

        // The application object as the program installs it: the editors find the document
        // through it.
        CVelkApp::InstallInstance(&app_);
        startup_ = std::make_unique<CVelkStartup>(app_);
        startup_->CreateMainWindow();
        Check(startup_->ProcessCommandLine({}), "new document");
        StoreController(startup_->Document()->Store);
        startup_->MainFrame()->setGeometry(0, 0, 1920, 1080);
        startup_->MainFrame()->show();
        Settle();
        system_ = TabOf("System");
        sources_ = TabOf("Sources");
        destinations_ = TabOf("Destinations");
        // Once there and back, so that every widget of the editor exists.
        Select(destinations_);
        Select(system_);
        Check(Editor().List().RowCount() == kDevices, "destination rows");
    }

    ~Installation()
    {
        startup_->Document()->OnCloseDocument();
        startup_.reset();
        CVelkApp::InstallInstance(nullptr);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // A click on the tab: the tab bar's change reaches the strip, the refresh timer's next
    // tick takes the flags it raised, the posted events run and the tab area is drawn.
    void Select(int tab) { bench::ClickTab(Strip(), *startup_->MainFrame(), tab, Strip()); }
    static void Settle() { bench::SettleWindow(); }

    int System() const { return system_; }
    int Sources() const { return sources_; }
    int Destinations() const { return destinations_; }
    CTsxDataStore& Store() { return startup_->Document()->Store; }
    CMainWinTab& Strip() { return *static_cast<CMainWinTab*>(startup_->View()->TabStrip()); }
    CSrcDestEditor& Editor()
    {
        return *dynamic_cast<CSrcDestEditor*>(Strip().Editors().Find(kSourceDestEditor));
    }

private:
    int TabOf(const std::string& name)
    {
        const int tab = bench::TabIndex(Strip(), name);
        Check(tab >= 0, "tab");
        return tab;
    }

    CVelkApp app_;
    std::unique_ptr<CVelkStartup> startup_;
    fs::path folder_;
    int system_ = 0;
    int sources_ = 0;
    int destinations_ = 0;
};

std::unique_ptr<Installation> installation;

// One timed click a repetition, so that the fastest and the median click can be told.
void Clicks(benchmark::internal::Benchmark* bench)
{
    bench->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(15)->ReportAggregatesOnly(true);
    bench->ComputeStatistics("min", bench::Least);
}

// From the System tab to the Destinations tab, filled and drawn.
void DestinationsTab_select(benchmark::State& state)
{
    Installation& at = *installation;
    for (auto _ : state) {
        state.PauseTiming();
        at.Select(at.System());
        state.ResumeTiming();
        at.Select(at.Destinations());
    }
    Check(at.Editor().ListType() == CDeviceListModel::kDestinationList, "destination list shown");
    Check(at.Editor().ListControl() && at.Editor().ListControl()->rowCount() == kDevices, "list widget filled");
    Check(at.Editor().ListControl()->isVisible(), "list widget shown");
}
BENCHMARK(DestinationsTab_select)->Apply(Clicks);

// From the System tab to the Sources tab, filled and drawn.
void SourcesTab_select(benchmark::State& state)
{
    Installation& at = *installation;
    for (auto _ : state) {
        state.PauseTiming();
        at.Select(at.System());
        state.ResumeTiming();
        at.Select(at.Sources());
    }
    Check(at.Editor().ListType() == CDeviceListModel::kSourceList, "source list shown");
    Check(at.Editor().ListControl() && at.Editor().ListControl()->rowCount() == kDevices, "list widget filled");
    Check(at.Editor().ListControl()->isVisible(), "list widget shown");
}
BENCHMARK(SourcesTab_select)->Apply(Clicks);

// The floor: the controller's stored text read once, from the store's bytes into a model.
void Floor_readStoredText(benchmark::State& state)
{
    Installation& at = *installation;
    at.Select(at.System());
    for (auto _ : state)
        bench::ReadControllerText(at.Store(), kController);
}
BENCHMARK(Floor_readStoredText)->Apply(Clicks);

// The editor's part of it without a widget: the controller loaded and the rows built.
void DestinationsTab_loadList(benchmark::State& state)
{
    CSrcDestEditor& editor = installation->Editor();
    for (auto _ : state)
        editor.LoadList(CDeviceListModel::kDestinationList);
}
BENCHMARK(DestinationsTab_loadList)->Unit(benchmark::kMillisecond);

// The list widget filled with the destination rows (2000 x 20 cells).
void DestinationsTab_fillListWidget(benchmark::State& state)
{
    CSrcDestEditor& editor = installation->Editor();
    editor.LoadList(CDeviceListModel::kDestinationList);
    CDeviceListCtrl list(editor.List(), nullptr);
    for (auto _ : state)
        list.Rebuild(editor.AttributeLevelsOfRows());
}
BENCHMARK(DestinationsTab_fillListWidget)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    bench::SetBenchName("velk_desttab_bench");
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    installation = std::make_unique<Installation>();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    installation.reset();
    return 0;
}
