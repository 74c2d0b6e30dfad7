#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controller/ControllerCatalogue.h"
#include "panels/PanelTestData.h"

namespace velk::test {

// A catalogue device in use in a group (the same 8- and 4-character group; -1 none).
inline void AddMkpDevice(CSrcDestDeviceList& list, int index, const std::string& name8, const std::string& name4,
                         const std::vector<int>& levels, int group)
{
    CSrcDestDeviceDef device = MakeDevice(index, name8, name4, levels);
    device.group = group;
    device.group4 = group;
    ASSERT_GE(list.AddDevice(device), 0);
}

// The catalogue of the small MKP panels' tests, with no editor and no store:
//   sources       1 "CAM    1" (group CAM), 2 "CAM    2" (CAM), 5 "VTR     ", 9 "SERVER 4"
//   destinations  3 "MON    1" (group MON), 4 "MON    2" (MON), 7 "REC     "
// The 8-character groups are CAM (0) and MON (1), the 4-character ones C (0) and M (1).
inline void FillMkpCatalogue(CControllerCatalogue& controller)
{
    for (const GroupName& group : {GroupName{0, "CAM", 1}, GroupName{1, "MON", 1}})
        controller.SetGroupName(group);
    for (const GroupName& group : {GroupName{0, "C", 1}, GroupName{1, "M", 1}})
        controller.SetGroupName4(group);
    AddMkpDevice(controller.Sources, 1, "CAM    1", "C  1", {1, 2}, 0);
    AddMkpDevice(controller.Sources, 2, "CAM    2", "C  2", {1}, 0);
    AddMkpDevice(controller.Sources, 5, "VTR     ", "VTR ", {1, 3}, -1);
    AddMkpDevice(controller.Sources, 9, "SERVER 4", "SV 4", {2}, -1);
    AddMkpDevice(controller.Destinations, 3, "MON    1", "M  1", {1}, 1);
    AddMkpDevice(controller.Destinations, 4, "MON    2", "M  2", {1, 2}, 1);
    AddMkpDevice(controller.Destinations, 7, "REC     ", "REC ", {16}, -1);
}

}  // namespace velk::test
