// The source/destination editor at full size: 2000 sources on 16 levels. Opening the Sources
// tab (loading the controller and building the rows, and filling the list widget), sorting by a
// column, storing, and validating the indexes. The store lives in a temporary folder, removed
// at the end.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include <QApplication>

#include "IdlessControllerText.h"
#include "controller/QX7Editor.h"
#include "platform/Format.h"
#include "srcdest/DeviceListCtrl.h"
#include "srcdest/SrcDestEditor.h"
#include "store/TsxDataStore.h"

namespace {

constexpr int kDevices = 2000;
constexpr int kLevels = 16;

struct Installation {
    std::filesystem::path folder;
    CTsxDataStore store;
    EditorContext context{&store, {}};
    std::unique_ptr<CSrcDestEditor> editor;

    Installation()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velk_srcdest_bench.XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        setenv("VELK_HOME", (pattern + "/home").c_str(), 1);
        setenv("VELK_DRIVE_ROOT", (pattern + "/drives").c_str(), 1);
        if (store.OnNewDocument() != 1 || store.OpenStore("c:\\cfg\\", "velkdatastore") < 0 ||
            store.CreateDeviceWithModel("QX7", 1, 1, "QX7-REV-02") != 1)
            std::abort();
        CQX7Editor model(context);
        for (int level = 1; level <= kLevels; ++level)
            model.AddLevel({level, velk::Format("LEVEL%d", level), "Analog Video", 1, std::to_string(level % 4), "", 4095});
        for (int i = 0; i < kDevices; ++i) {
            CSrcDestDeviceDef device;
            device.deviceIndex = i;
            device.name8 = velk::Format("SRC%5d", i);
            device.name4 = velk::Format("S%3d", i % 1000);
            device.inUse = 1;
            device.levelCount = kLevels;
            for (int level = 0; level < kLevels; ++level)
                device.levels[static_cast<size_t>(level)] = (i * 7 + level * 13) % 4000;
            model.Sources.AddDevice(device);
        }
        if (model.SaveToDataStore("QX7") != 1)
            std::abort();
        editor = std::make_unique<CSrcDestEditor>(context);
    }
    ~Installation()
    {
        editor.reset();
        store.CloseClient();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

Installation& Shared()
{
    static Installation installation;
    return installation;
}

void BM_OpenSources(benchmark::State& state)
{
    CSrcDestEditor& editor = *Shared().editor;
    for (auto _ : state) {
        editor.OpenList(CDeviceListModel::kSourceList, CVelkEditor::kLoadStored);
        benchmark::DoNotOptimize(editor.List().RowCount());
    }
    state.counters["rows"] = editor.List().RowCount();
    state.counters["columns"] = editor.List().ColumnCount();
}
BENCHMARK(BM_OpenSources)->Unit(benchmark::kMillisecond);

// What the tab shows on top of the rows: the list widget filled with 2000 x 20 cells.
void BM_FillListWidget(benchmark::State& state)
{
    CSrcDestEditor& editor = *Shared().editor;
    editor.OpenList(CDeviceListModel::kSourceList, CVelkEditor::kLoadStored);
    CDeviceListCtrl list(editor.List(), nullptr);
    for (auto _ : state)
        list.Rebuild(editor.AttributeLevelsOfRows());
}
BENCHMARK(BM_FillListWidget)->Unit(benchmark::kMillisecond);

void BM_SortByLevelColumn(benchmark::State& state)
{
    CSrcDestEditor& editor = *Shared().editor;
    editor.OpenList(CDeviceListModel::kSourceList, CVelkEditor::kLoadStored);
    for (auto _ : state)
        editor.List().SortByColumn(CDeviceListModel::kFirstLevelColumn + 3);
}
BENCHMARK(BM_SortByLevelColumn)->Unit(benchmark::kMillisecond);

void BM_StoreList(benchmark::State& state)
{
    CSrcDestEditor& editor = *Shared().editor;
    editor.OpenList(CDeviceListModel::kSourceList, CVelkEditor::kLoadStored);
    for (auto _ : state) {
        editor.SetChanged(true, true, true);
        editor.StoreList(CDeviceListModel::kSourceList);
    }
}
BENCHMARK(BM_StoreList)->Unit(benchmark::kMillisecond);

void BM_ValidateIndexes(benchmark::State& state)
{
    CSrcDestEditor& editor = *Shared().editor;
    editor.OpenList(CDeviceListModel::kSourceList, CVelkEditor::kLoadStored);
    for (auto _ : state) {
        editor.SetChanged(true, true, false);
        benchmark::DoNotOptimize(editor.ValidateIndexes());
    }
}
BENCHMARK(BM_ValidateIndexes)->Unit(benchmark::kMillisecond);

// One click on the Sources tab after the controller's text was stored as an import stores it,
// without group ids (2000 sources and 2000 destinations, each its own group): the list opened,
// then what the device pane reads of the controller on its next tick. The stored text changes
// before every click (a comment after its end), as a new import would change it.
void BM_ClickSourcesWithoutGroupIds(benchmark::State& state)
{
    Installation& at = Shared();
    const std::string text = bench::ControllerTextWithoutGroupIds(kDevices);
    static int version = 0;  // across repetitions too: every click finds a text not read yet
    for (auto _ : state) {
        state.PauseTiming();
        if (at.store.WriteDeviceData("QX7", text + velk::Format("# %d\n", ++version)) != 1)
            std::abort();
        state.ResumeTiming();
        at.editor->OpenList(CDeviceListModel::kSourceList, CVelkEditor::kLoadStored);
        // The device pane's read (CQX7ControllerServices::LoadCatalogue): the stored bytes,
        // and the sources listed from the model read from them.
        const std::shared_ptr<const CQX7Editor> stored = CQX7Editor(at.context).SharedStoredModel("QX7");
        if (!stored)
            std::abort();
        benchmark::DoNotOptimize(stored->Sources.GetDeviceCount());
    }
    state.counters["rows"] = at.editor->List().RowCount();
}
BENCHMARK(BM_ClickSourcesWithoutGroupIds)->Unit(benchmark::kMillisecond);

// The reference of the click: one read of the same catalogue's text with its group ids.
void BM_ReadTextWithGroupIds(benchmark::State& state)
{
    CQX7Editor source;
    source.ParseConfigText(bench::ControllerTextWithoutGroupIds(kDevices), "QX7");
    const std::string text = source.RenderConfigText();
    CQX7Editor model;
    for (auto _ : state)
        model.ParseConfigText(text, "QX7");
}
BENCHMARK(BM_ReadTextWithGroupIds)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
