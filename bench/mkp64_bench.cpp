// The 64-, 128- and 192-key panels' key sections on a full-size installation (2000 sources and
// 2000 destinations): the device form of a full MKP-192 whose every other key inherits from a
// template rendered, the key-function section of it read back, and the key places of the face
// at 1920 x 1080. Nothing is drawn and nothing is stored.
#include <benchmark/benchmark.h>

#include <string>

#include "model/SrcDestDeviceList.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelFileReader.h"
#include "panels/framework/PanelFileWriter.h"
#include "panels/mkp_template/Mkp64File.h"
#include "panels/mkp_template/Mkp64Keys.h"

namespace {

constexpr int kDevices = 2000;

CSrcDestDeviceList Catalogue(char prefix)
{
    CSrcDestDeviceList list;
    for (int d = 0; d < kDevices; ++d) {
        CSrcDestDeviceDef device;
        device.Reset();
        char name[16];
        std::snprintf(name, sizeof name, "%c%07d", prefix, d);
        device.name8 = name;
        device.name4 = std::string(name).substr(4);
        device.deviceIndex = d;
        device.levels.fill(d);
        list.AddDevice(device);
    }
    return list;
}

// Keys cycle through source keys, source pair keys, destination keys and destination pair keys.
void FullPanel(CButtonList& keys, int offset, bool inheritEveryOther)
{
    static constexpr int kGroups[] = {1, 17, 2, 13};
    for (int e = 0; e < mkp64::kEntries; ++e) {
        CButtonDef& key = *keys.GetButton(keys.AddButton({}, "", "", 0xFFFFFF, 0xFFFFFF, 0));
        key.SetButtonNumber(mkp64::KeyNumber(e));
        const int group = kGroups[e % 4];
        key.SetFunctionGroup(group);
        key.SetFunctionNumber(mkp64::KeyPosition(e) - 1);
        key.SetUpperDevice((offset + 7 * e) % kDevices);
        key.SetLowerDevice(group == 17 || group == 13 ? (offset + 7 * e + 3) % kDevices : -1);
        key.SetInherited(inheritEveryOther && e % 2 == 1 ? 1 : 0);
    }
}

struct Installation {
    CSrcDestDeviceList sources = Catalogue('S');
    CSrcDestDeviceList destinations = Catalogue('D');
    CButtonList keys;
    CButtonList templateKeys;
    CButtonDef defaultDestination;

    Installation()
    {
        FullPanel(keys, 0, true);
        FullPanel(templateKeys, 1000, false);
        defaultDestination.SetUpperDevice(14);
    }

    std::string Render(mkp64::DeviceRows& rows) const
    {
        const mkp64::PanelData panel{keys, defaultDestination, &templateKeys, sources, destinations};
        CPanelFileWriter out;
        mkp64::WriteMiscSection(out);
        mkp64::WriteInheritLists(out, keys, defaultDestination);
        mkp64::WriteSourceSection(out, panel, mkp64::Form::Device, rows);
        mkp64::WritePrimaryOutputSection(out, panel, mkp64::Form::Device, rows);
        mkp64::WriteKeyFunctionSection(out, panel, mkp64::Form::Device, rows);
        return out.Release();
    }
};

void Mkp64_RenderDeviceFormKeySections(benchmark::State& state)
{
    const Installation installation;
    for (auto _ : state) {
        mkp64::DeviceRows rows;
        benchmark::DoNotOptimize(installation.Render(rows));
    }
}
BENCHMARK(Mkp64_RenderDeviceFormKeySections)->Unit(benchmark::kMicrosecond);

void Mkp64_ReadKeyFunctions(benchmark::State& state)
{
    const Installation installation;
    mkp64::DeviceRows rows;
    const std::string text = installation.Render(rows);
    const size_t at = text.find("[PANEL_KEY_FUNCTION_DEFINITIONS_START]");
    CButtonList keys;
    FullPanel(keys, 0, false);
    for (auto _ : state) {
        CPanelFileReader in{std::string_view(text).substr(at + 40)};
        mkp64::ReadKeyFunctions(in, keys, rows, installation.sources, installation.destinations);
        benchmark::DoNotOptimize(keys.GetButton(191)->GetUpperDevice());
    }
}
BENCHMARK(Mkp64_ReadKeyFunctions)->Unit(benchmark::kMicrosecond);

void Mkp64_PlaceKeys1920(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(mkp64::PlaceKeys(0, 1920, 1080 - 400, 12));
}
BENCHMARK(Mkp64_PlaceKeys1920);

}  // namespace

BENCHMARK_MAIN();
