#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controller/ControllerCatalogue.h"
#include "panels/PanelTestData.h"

namespace velk::test {

// The MKP test catalogue (MkpTestCatalogue.h; with keypadSources also the keypad panels' SRC5
// and CAM 5) as the controller's text gives it back, made directly in a catalogue of its own,
// with no controller model and no store: names filled with blanks to 8 and 4 characters, each
// device in a group of its own name's base, the groups in the order of the devices.
inline void FillMkpFileCatalogue(CControllerCatalogue& catalogue, bool keypadSources)
{
    struct Device {
        CSrcDestDeviceList* list;
        int index;
        const char* name8;
        const char* name4;
        std::vector<int> levels;
        const char* group8;
        const char* group4;
    };
    std::vector<Device> devices = {
        {&catalogue.Sources, 3, "VTR    3", "V  3", {1}, "VTR", "V"},
        {&catalogue.Sources, 12, "CAM1    ", "C1  ", {1, 2}, "CAM1", "C1"},
        {&catalogue.Sources, 7, "SRV    7", "S  7", {2, 16}, "SRV", "S"},
    };
    if (keypadSources) {
        devices.push_back({&catalogue.Sources, 5, "SRC5    ", "S5  ", {1, 2}, "SRC5", "S5"});
        devices.push_back({&catalogue.Sources, 20, "CAM    5", "CM 5", {1}, "CAM", "CM"});
    }
    devices.push_back({&catalogue.Destinations, 5, "MON    1", "M  1", {1}, "MON", "M"});
    devices.push_back({&catalogue.Destinations, 8, "REC    2", "R  2", {1, 3}, "REC", "R"});
    for (const Device& device : devices) {
        CSrcDestDeviceDef made = MakeDevice(device.index, device.name8, device.name4, device.levels);
        made.group = catalogue.SetGroupName({-1, device.group8, -1});
        made.group4 = catalogue.SetGroupName4({-1, device.group4, -1});
        ASSERT_GE(device.list->AddDevice(made), 0);
    }
}

// The run's source custom status of the template panels' tests: "LIVE" on level 1 for VTR 3.
inline CustomStatus LiveStatus()
{
    CustomStatus live;
    live.rowIndex = 0;
    live.deviceIndex = 3;
    live.names8[0] = "LIVE";
    live.names4[0] = "LV";
    return live;
}

}  // namespace velk::test
