// The controller configuration text of a full-size installation: 2000 sources, 2000
// destinations, 16 levels, 16 routers, 128 salvos of 128 takes, 32 pools, 500 tie lines and
// custom status on every device. Every panel editor and every send run loads this model, so
// rendering, parsing and copying it are measured against a floor: the same text split into
// lines. Arguments: the number of sources (and of destinations), and whether the tables other
// than the catalogues are filled (1) or left empty (0), which shows the cost per device. The
// catalogue's read is measured without group ids and with them, and how it grows with the
// number of devices (BM_ReadGrowth).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

#include "IdlessControllerText.h"
#include "controller/QX7Editor.h"
#include "model/BufferMgr.h"

namespace {

void BuildModel(CQX7Editor& model, int devices, bool full)
{
    for (int router = 1; router <= 16; ++router)
        model.AddRouter({router, "ROUTER " + std::to_string(router), "HD Video", "Quorra 2", router, 1, 0, -1, -1});
    for (int level = 1; level <= 16; ++level)
        model.AddLevel({level, "LEVEL " + std::to_string(level), "HD Video", level, std::to_string(level), "", 4095});
    for (const char* group : {"CAM", "VTR", "MON", "DESK"})
        model.SetGroupName({-1, group, -1});
    for (int index = 0; index < devices; ++index) {
        CSrcDestDeviceDef device;
        device.deviceIndex = index;
        device.name8 = "CAM " + std::to_string(index);
        device.name4 = "C" + std::to_string(index % 1000);
        device.group = 0;
        device.group4 = -1;
        device.levelCount = 16;
        device.alias = "Camera " + std::to_string(index);
        for (int level = 0; level < 16; ++level)
            device.levels[level] = index + level;
        model.Sources.AddDevice(device);
        device.name8 = "MON " + std::to_string(index);
        device.group = 2;
        device.alias.clear();
        model.Destinations.AddDevice(device);

        CustomStatus status;
        status.deviceIndex = index;
        status.levelMask = 0xffff;
        for (int level = 0; level < 16; ++level) {
            status.levelFlags[level] = 1;
            status.names8[level] = "STAT" + std::to_string(level);
            status.names4[level] = "S" + std::to_string(level);
        }
        model.SetCustomStatus(status, CQX7Editor::kSourceTable);
        model.SetCustomStatus(status, CQX7Editor::kDestTable);
        DestTiePool pools;
        pools.destIndex = index;
        pools.values[0] = 1 + index % 32;
        model.SetDestTiePool(pools);
    }
    if (!full)
        return;
    for (int buffer = 0; buffer < CSalvoBuffer::kBuffers; ++buffer) {
        for (int take = 0; take < CSalvoBuffer::kTakes; ++take)
            model.Salvos.SetTake(buffer, take, {take, buffer * 10 + take, 0x00ff, "XPT"});
    }
    for (int pool = 0; pool < 32; ++pool)
        *model.TiePools.GetPool(pool) = {pool + 1, 0x00f0, 0x000f, 2, 16, "POOL" + std::to_string(pool + 1), -1};
    model.TieLines.SetSize(500);
    for (int row = 0; row < 500; ++row) {
        tieline& tie = *model.TieLines.GetRow(row);
        CTieLineDef::ResetRow(tie);
        tie.index = row + 1;
        tie.pool = 1 + row % 32;
        tie.name = "TIE" + std::to_string(row + 1);
        for (int level = 0; level < 16; ++level) {
            tie.sources[level] = 1000 + row;
            tie.destinations[level] = 2000 + row;
        }
    }
    model.SetMaxTieLines(500);
}

std::string RenderText(CQX7Editor& model)
{
    CBufferMgr buffer;
    buffer.Open(CBufferMgr::kModeWrite);
    model.RenderConfigText(buffer);
    buffer.Close(false);
    buffer.Open(CBufferMgr::kModeRead);
    const size_t length = buffer.GetLength();
    std::string text(buffer.GetContiguousData(), length);
    buffer.Close(true);
    return text;
}

void BM_Render(benchmark::State& state)
{
    CQX7Editor model;
    BuildModel(model, static_cast<int>(state.range(0)), state.range(1) != 0);
    size_t bytes = 0;
    for (auto _ : state) {
        CBufferMgr buffer;
        buffer.Open(CBufferMgr::kModeWrite);
        model.RenderConfigText(buffer);
        bytes = buffer.GetLength();
        buffer.Close(true);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_Parse(benchmark::State& state)
{
    CQX7Editor source;
    BuildModel(source, static_cast<int>(state.range(0)), state.range(1) != 0);
    CBufferMgr buffer;
    buffer.Open(CBufferMgr::kModeWrite);
    source.RenderConfigText(buffer);
    buffer.Close(false);
    CQX7Editor model;
    for (auto _ : state)
        benchmark::DoNotOptimize(model.ParseConfigText(buffer));
    state.counters["bytes"] = static_cast<double>(buffer.GetLength());
}

void BM_CopyConfigFrom(benchmark::State& state)
{
    CQX7Editor source;
    BuildModel(source, static_cast<int>(state.range(0)), state.range(1) != 0);
    CQX7Editor model;
    for (auto _ : state)
        model.CopyConfigFrom(source);
}

// The floor: the same text split into lines.
void BM_SplitLines(benchmark::State& state)
{
    CQX7Editor source;
    BuildModel(source, static_cast<int>(state.range(0)), state.range(1) != 0);
    const std::string text = RenderText(source);
    for (auto _ : state) {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.emplace_back(text, start, end - start);
        benchmark::DoNotOptimize(lines.data());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}

// Catalogue rows without group ids (the sources and as many destinations, each its own group)
// against the same catalogue with them: the text the first read gives when rendered again.
std::string TextWithIds(int devices)
{
    CQX7Editor source;
    source.ParseConfigText(bench::ControllerTextWithoutGroupIds(devices), "QX7");
    return source.RenderConfigText();
}

// The same catalogue with every row's group ids naming the first group, which begins no other
// device's name: each device's group is then found by its name, the look-up of a text whose
// names were changed apart from their groups.
std::string TextWithOtherGroupIds(int devices)
{
    CQX7Editor source;
    source.ParseConfigText(TextWithIds(devices), "QX7");
    for (CSrcDestDeviceList* catalogue : {&source.Sources, &source.Destinations}) {
        for (int slot = 0; slot < catalogue->GetSize(); ++slot) {
            if (CSrcDestDeviceDef* device = catalogue->GetDeviceAtSlot(slot)) {
                device->group = 0;
                device->group4 = 0;
            }
        }
    }
    return source.RenderConfigText();
}

void BM_ParseWithoutGroupIds(benchmark::State& state)
{
    const std::string text = bench::ControllerTextWithoutGroupIds(static_cast<int>(state.range(0)));
    CQX7Editor model;
    for (auto _ : state)
        model.ParseConfigText(text, "QX7");
    state.counters["groups"] = static_cast<double>(model.GetGroups(0).size());
}

void BM_ParseWithGroupIds(benchmark::State& state)
{
    const std::string text = TextWithIds(static_cast<int>(state.range(0)));
    CQX7Editor model;
    for (auto _ : state)
        model.ParseConfigText(text, "QX7");
    state.counters["groups"] = static_cast<double>(model.GetGroups(0).size());
}

BENCHMARK(BM_ParseWithoutGroupIds)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseWithGroupIds)->Arg(2000)->Unit(benchmark::kMillisecond);

double ProcessSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// How the read grows from 500 devices to 2000, in processor time: each iteration reads the text
// of 500 devices and then the text of 2000, each into a model of its own, and the growth is the
// median of the iterations' ratios of the two. What else runs on the machine lengthens a read's
// processor time too (the caches and the cores are shared), but the two reads of an iteration
// take turns within milliseconds, so it falls on both alike; the median leaves out the iterations
// in which it fell on one of them. About 4 while groups are found through their index, 8 and more
// where a look-up scans the groups. Argument: without group ids (0), with them (1), with ids that
// name another group (2).
void BM_ReadGrowth(benchmark::State& state)
{
    const auto text = state.range(0) == 0   ? bench::ControllerTextWithoutGroupIds
                      : state.range(0) == 1 ? TextWithIds
                                            : TextWithOtherGroupIds;
    const std::string texts[] = {text(500), text(2000)};
    CQX7Editor models[2];
    std::vector<double> ratios;
    for (auto _ : state) {
        double took[2];
        for (size_t size = 0; size < 2; ++size) {
            const double start = ProcessSeconds();
            models[size].ParseConfigText(texts[size], "QX7");
            took[size] = ProcessSeconds() - start;
        }
        ratios.push_back(took[1] / took[0]);
    }
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
    state.counters["growth"] = ratios[ratios.size() / 2];
}

BENCHMARK(BM_ReadGrowth)->Arg(0)->Arg(1)->Arg(2)->Iterations(31)->Unit(benchmark::kMillisecond);

void Sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Args({2000, 1})->Args({200, 1})->Args({2000, 0})->Args({200, 0})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_SplitLines)->Apply(Sizes);
BENCHMARK(BM_Render)->Apply(Sizes);
BENCHMARK(BM_Parse)->Apply(Sizes);
BENCHMARK(BM_CopyConfigFrom)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
