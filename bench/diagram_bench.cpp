// The system diagram and the device list of a large installation, at 2000 and then 8000
// devices: gathering the list for the diagram, laying it out, painting it, what the engineer
// feels of it in the window (a wheel step, a return to the System tab, the first drawing after
// the list changed), the name look-ups of the device list and the document's save (Ctrl+S).
//
// The window is a real working view on the offscreen platform, 1280 x 800; the store lives in
// a temporary folder (VELK_BENCH_DIR to choose one), removed at the end. No worker thread runs,
// so nothing is sent on the network.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "app/VelkApp.h"
#include "app/document/VelkDoc.h"
#include "app/frame/MainWinTab.h"
#include "app/Navigation.h"
#include "app/views/SystemDiagram.h"
#include "app/views/SystemDiagramPainter.h"
#include "app/views/WorkingView.h"
#include "model/ConfNameFormatter.h"
#include "platform/Archive.h"
#include "platform/Format.h"
#include "store/TsxDataStore.h"

namespace fs = std::filesystem;

namespace {

constexpr int kViewWidth = 1280;
constexpr int kViewHeight = 800;

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "velk_diagram_bench: %s failed\n", what);
        std::exit(1);
    }
}

// Panels of many models, a few controllers, some generic panels and signal processors.
const char* const kPanelModels[] = {"RLP-32", "MKP-128", "MKP-48", "VDP-1600", "MKP-XY", "RLP-SD16", "JD-4", "MKP-192"};

std::string DeviceName(int i)
{
    return velk::Format("DEV %05d", i);
}

// One document with its window; the device list only grows, so the benchmarks of 2000 devices
// run before those of 8000.
class Installation {
public:
    Installation()
    {
        const char* chosen = std::getenv("VELK_BENCH_DIR");
        const fs::path parent = (chosen && *chosen) ? fs::path(chosen) : fs::temp_directory_path();
        std::string pattern = parent / "velk-diagram-XXXXXX";
        Check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
        folder_ = pattern;
        setenv("VELK_HOME", (folder_ / "home").c_str(), 1);
        setenv("VELK_DRIVE_ROOT", (folder_ / "drives").c_str(), 1);
        CConfNameFormatter::SetSmallIcons(0);

        app.Navigation.CurrentViewName = "mainview";
        strip.AttachToNavigation();
        app.Navigation.InitTabList();
        app.FillMainTabs();
        Check(doc.OnNewDocument() == 1, "new document");
        fs::create_directories(folder_ / "studio");
        path_ = (folder_ / "studio" / "studio.vlk").string();
        Check(doc.OnSaveDocument(path_) == 1, "first save");
        app.SetDocument(&doc);
        view().OnInitialUpdate();
        strip.show();
        FitViewport();
    }

    ~Installation()
    {
        doc.OnCloseDocument();
        app.SetDocument(nullptr);
        app.Navigation.AttachStrip({});
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // Lists devices up to the count in one durable step. A fifth of them (the generic panels
    // and the signal processors) have no model, as the device-type palette makes them, and so
    // no store object.
    void Grow(int count)
    {
        CTsxDataStore& store = doc.Store;
        CTsxDataStore::DurableStep step(store);
        for (int i = store.GetDeviceCount(); i < count; ++i) {
            const std::string name = DeviceName(i);
            if (i % 2000 < 4) {
                Check(store.CreateDeviceWithModel(name, 1, 1, "QX7-REV-02") == 1, "controller");
            } else if (i % 10 == 1 || i % 10 == 2) {
                // Listed without a model, so without a store object: every save looks for one.
                store.CreateDeviceOfType(name, i % 10 == 1 ? 2 : 3, 2);
                Check(store.FindDeviceIndex(name) >= 0, "generic device");
            } else {
                Check(store.CreateDeviceWithModel(name, 4, 1, kPanelModels[i % std::size(kPanelModels)]) == 1, "panel");
            }
        }
        Check(step.End(), "durable step");
        names.clear();
        std::string name;
        for (int slot = store.GetNextDevice(-1, name); slot != -1; slot = store.GetNextDevice(slot, name))
            names.push_back(name);
        view().RefreshView();
        Settle();
        FitViewport();
        // Somewhere in the middle of the diagram.
        view().verticalScrollBar()->setValue(view().verticalScrollBar()->maximum() / 2);
        Settle();
    }

    static void Settle() { QCoreApplication::processEvents(); }

    // The strip sized so that the diagram's client area is 1280 x 800, scroll bars and all.
    void FitViewport()
    {
        for (int i = 0; i < 3; ++i) {
            strip.resize(strip.size() + QSize(kViewWidth, kViewHeight) - view().viewport()->size());
            Settle();
        }
        Check(view().viewport()->size() == QSize(kViewWidth, kViewHeight), "window size");
    }

    CWorkingView& view() { return strip.WorkingView(); }
    const std::string& Path() const { return path_; }

    CVelkApp app;
    CVelkDoc doc{app.DocumentParts()};
    CMainWinTab strip{app};
    std::vector<std::string> names;

private:
    fs::path folder_;
    std::string path_;
};

std::unique_ptr<Installation> installation;

Installation& At(const benchmark::State& state)
{
    installation->Grow(static_cast<int>(state.range(0)));
    return *installation;
}

// --- the diagram's parts ---

void Diagram_gather(benchmark::State& state)
{
    Installation& at = At(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(CSystemDiagram::Gather(at.doc.Store));
}

void Diagram_layout(benchmark::State& state)
{
    Installation& at = At(state);
    const std::vector<DiagramDevice> devices = CSystemDiagram::Gather(at.doc.Store);
    for (auto _ : state)
        benchmark::DoNotOptimize(CSystemDiagram::Layout(devices, kViewWidth, false));
}

// Every device of the layout painted into one viewport's picture, scrolled to the middle.
void Diagram_paintWholeLayout(benchmark::State& state)
{
    Installation& at = At(state);
    const DiagramLayout layout = CSystemDiagram::Layout(CSystemDiagram::Gather(at.doc.Store), kViewWidth, false);
    QImage image(kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.translate(0, -at.view().verticalScrollBar()->maximum() / 2);
        PaintSystemDiagram(painter, layout, false);
    }
}

// The part of the layout one viewport shows, scrolled to the middle.
void Diagram_paintViewport(benchmark::State& state)
{
    Installation& at = At(state);
    const DiagramLayout layout = CSystemDiagram::Layout(CSystemDiagram::Gather(at.doc.Store), kViewWidth, false);
    QImage image(kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
    const int top = at.view().verticalScrollBar()->maximum() / 2;
    for (auto _ : state) {
        QPainter painter(&image);
        painter.translate(0, -top);
        PaintSystemDiagram(painter, layout, false, QRect(0, top, kViewWidth, kViewHeight));
    }
}

// --- in the window ---

// One step of the mouse wheel (three lines) down or up, and the paint that follows it.
void Window_wheelStep(benchmark::State& state)
{
    Installation& at = At(state);
    QWidget* viewport = at.view().viewport();
    const QScrollBar& bar = *at.view().verticalScrollBar();
    int direction = -1;
    for (auto _ : state) {
        const int before = bar.value();
        const QPointF inside(100, 100);
        QWheelEvent wheel(inside, viewport->mapToGlobal(inside), QPoint(), QPoint(0, 120 * direction), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
        Installation::Settle();
        Check(bar.value() != before, "wheel step");
        direction = -direction;
    }
}

// From the Program tab back to the System tab, drawn.
void Window_returnToSystemTab(benchmark::State& state)
{
    Installation& at = At(state);
    for (auto _ : state) {
        state.PauseTiming();
        at.strip.SetCurSel(1);
        at.strip.OnSelChange();
        Installation::Settle();
        state.ResumeTiming();
        at.strip.SetCurSel(0);
        at.strip.OnSelChange();
        Installation::Settle();
    }
}

// A device added and taken away again, and the whole view drawn afresh: what opening a
// document or changing its device list costs the diagram.
void Window_drawAfterListChange(benchmark::State& state)
{
    Installation& at = At(state);
    for (auto _ : state) {
        state.PauseTiming();
        at.doc.Store.CreateDeviceWithModel("EXTRA", 4, 1, "RLP-32");
        at.doc.Store.RemoveDevice("EXTRA");
        state.ResumeTiming();
        at.view().viewport()->repaint();
    }
}

// --- the device list ---

// Each listed device looked up by name through the data-store front end, as its callers do:
// its slot, its type and its model.
void DeviceList_storeLookups(benchmark::State& state)
{
    Installation& at = At(state);
    const CTsxDataStore& store = at.doc.Store;
    for (auto _ : state) {
        for (const std::string& name : at.names) {
            benchmark::DoNotOptimize(store.FindDeviceIndex(name));
            benchmark::DoNotOptimize(store.GetDeviceType(name));
            benchmark::DoNotOptimize(store.GetDeviceModel(name));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(at.names.size()) * 3);
}

// Each listed device found by name in a copy of the list, and one name that is not listed.
void DeviceList_findByName(benchmark::State& state)
{
    Installation& at = At(state);
    const CDeviceList list = at.doc.Store.CopyDeviceList();
    for (auto _ : state) {
        for (const std::string& name : at.names)
            benchmark::DoNotOptimize(list.FindByName(name));
        benchmark::DoNotOptimize(list.FindByName("NOT LISTED"));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(at.names.size() + 1));
}

// A copy of the whole list, as a send run takes one.
void DeviceList_copy(benchmark::State& state)
{
    Installation& at = At(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(at.doc.Store.CopyDeviceList());
}

// The store's section of the document (the device list, then the pass over every device that
// creates missing objects).
void Save_storeSection(benchmark::State& state)
{
    Installation& at = At(state);
    for (auto _ : state) {
        velk::ArchiveWriter archive;
        at.doc.Store.Store(archive);
        benchmark::DoNotOptimize(archive.Bytes().size());
    }
}

// Ctrl+S: the document written and the store committed.
void Save_document(benchmark::State& state)
{
    Installation& at = At(state);
    for (auto _ : state)
        Check(at.doc.OnSaveDocument(at.Path()) == 1, "save");
}

void RegisterAll(int devices)
{
    const std::pair<const char*, void (*)(benchmark::State&)> benchmarks[] = {
        {"Diagram_gather", Diagram_gather},
        {"Diagram_layout", Diagram_layout},
        {"Diagram_paintWholeLayout", Diagram_paintWholeLayout},
        {"Diagram_paintViewport", Diagram_paintViewport},
        {"Window_wheelStep", Window_wheelStep},
        {"Window_returnToSystemTab", Window_returnToSystemTab},
        {"Window_drawAfterListChange", Window_drawAfterListChange},
        {"DeviceList_storeLookups", DeviceList_storeLookups},
        {"DeviceList_findByName", DeviceList_findByName},
        {"DeviceList_copy", DeviceList_copy},
        {"Save_storeSection", Save_storeSection},
        {"Save_document", Save_document},
    };
    for (const auto& [name, function] : benchmarks)
        benchmark::RegisterBenchmark(name, function)->Arg(devices)->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    installation = std::make_unique<Installation>();
    RegisterAll(2000);
    RegisterAll(8000);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    installation.reset();
    return 0;
}
