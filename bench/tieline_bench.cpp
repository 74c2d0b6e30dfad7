// The tie-line searches on a full-size installation: 2000 sources and 2000 destinations using
// a number on each of 16 levels (four routers of four levels), 500 tie lines. Find fills a
// tie line whose 16 cells are all empty; replication makes 100 copies in Find mode.

#include <benchmark/benchmark.h>

#include "controller/QX7Editor.h"
#include "controller/TieLineDialogChecks.h"
#include "controller/TieLineSheet.h"

namespace {

// Devices take the numbers 0 to 1999 on each level, so this is also the first number free for the
// tie lines built below.
constexpr int kDevices = 2000;
constexpr int kLevels = 16;
// Must stay above the highest number used: with 499 stored tie lines that is 2000 + 498 = 2498.
constexpr int kRouterSize = 4096;

// Fills an empty model. The pool's capacity is 500, so storedTielines decides how much room a
// benchmark has left for new ones.
void BuildInstallation(CQX7Editor& model, int storedTielines)
{
    model.SetMaxInputs(kRouterSize);
    model.SetMaxOutputs(kRouterSize);
    for (int router = 1; router <= 4; ++router) {
        RouterConfigData row;
        row.routerIndex = router;
        row.name = "R" + std::to_string(router);
        model.AddRouter(row);
    }
    for (int level = 1; level <= kLevels; ++level) {
        LevelConfigData row;
        row.levelNumber = level;
        row.name = "L" + std::to_string(level);
        // Integer division puts four levels on each router: levels 1 to 4 give 1, level 5 gives 4
        // / 4 + 1 = 2 and level 16 gives 15 / 4 + 1 = 4.
        row.routerIndex = std::to_string((level - 1) / 4 + 1);
        model.AddLevel(row);
    }
    for (CSrcDestDeviceList* list : {&model.Sources, &model.Destinations}) {
        for (int index = 0; index < kDevices; ++index) {
            CSrcDestDeviceDef device;
            device.deviceIndex = index;
            device.name8 = "D" + std::to_string(index);
            device.inUse = 1;
            device.levelCount = kLevels;
            device.levels.fill(index);
            list->AddDevice(device);
        }
    }
    poolentry& pool = *model.TiePools.GetPool(0);
    pool.index = 1;
    pool.name = "P1";
    pool.capacity = 500;
    pool.alarmThreshold = 1;
    // The two masks split the sixteen levels into a low and a high half, and must agree with the
    // split at p = 8 in the rows below.
    pool.fromDstLevels = 0x00FF;
    pool.toSrcLevels = 0xFF00;
    model.TieLines.SetSize(storedTielines);
    for (int row = 0; row < storedTielines; ++row) {
        tieline& tie = *model.TieLines.GetRow(row);
        CTieLineDef::ResetRow(tie);
        tie.index = row + 1;
        tie.pool = 1;
        tie.name = "T" + std::to_string(row + 1);
        for (int p = 0; p < kLevels; ++p) {
            // Row 0 takes number 2000, row 1 takes 2001, so no tie line shares a number with a
            // device or another row. Each position has a number on one side only and -1 on the
            // other.
            tie.sources[p] = p >= 8 ? kDevices + row : -1;
            tie.destinations[p] = p < 8 ? kDevices + row : -1;
        }
    }
}

// 499 stored tie lines leave room in the pool for just the one that is appended and searched for.
void BM_FindOnAFullTieline(benchmark::State& state)
{
    CQX7Editor model;
    BuildInstallation(model, 499);
    CTieLineSheet sheet(model, CTieLineSheet::LevelRowsFromModel(model), kRouterSize, kRouterSize);
    sheet.Open();
    const std::vector<std::string> empty(8);
    for (auto _ : state) {
        // The list is shown again and the empty row appended with the clock stopped, so the time
        // covers Find alone.
        state.PauseTiming();
        sheet.ShowPoolTielines(0);
        sheet.AppendTieline("500", "NEW", empty, empty);
        state.ResumeTiming();
        benchmark::DoNotOptimize(sheet.Find());
    }
    state.counters["list_rows"] = static_cast<double>(sheet.Rows.size());
}
BENCHMARK(BM_FindOnAFullTieline)->Unit(benchmark::kMillisecond);

// 400 stored tie lines and 100 copies come to exactly the pool's capacity of 500.
void BM_Replicate100InFindMode(benchmark::State& state)
{
    CQX7Editor model;
    BuildInstallation(model, 400);
    CTieLineSheet sheet(model, CTieLineSheet::LevelRowsFromModel(model), kRouterSize, kRouterSize);
    sheet.Open();
    for (auto _ : state) {
        state.PauseTiming();
        sheet.ShowPoolTielines(0);
        std::vector<std::pair<std::string, std::string>> to;
        std::vector<std::pair<std::string, std::string>> from;
        // Levels 9 to 16 go into to and levels 1 to 8 into from, the same halves as the pool's
        // masks.
        for (int level = 1; level <= kLevels; ++level)
            (level > 8 ? to : from).emplace_back("L" + std::to_string(level), "1");
        state.ResumeTiming();
        // The search and the copying are timed together, as the copies are made from the numbers
        // found.
        const ReplicaNumbers found = FindReplicaNumbers(sheet, 100, to, from);
        sheet.MakeCopies(0, 100, 1, found.toValues, found.fromValues);
        benchmark::DoNotOptimize(sheet.Rows.size());
    }
}
BENCHMARK(BM_Replicate100InFindMode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
