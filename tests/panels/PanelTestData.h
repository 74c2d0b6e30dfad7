#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/SrcDestDeviceDef.h"
#include "model/SrcDestDeviceList.h"

namespace velk::test {

// The bytes of a golden file under tests/data/panels, written by hand from the file format.
inline std::string PanelGolden(const std::string& name)
{
    std::ifstream file(std::string(VELK_TEST_DATA_DIR) + "/panels/" + name, std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// A catalogue device in use with a physical number on each of the given levels (1 to 16).
inline CSrcDestDeviceDef MakeDevice(int index, const std::string& name8, const std::string& name4,
                                    const std::vector<int>& levels)
{
    CSrcDestDeviceDef device;
    device.deviceIndex = index;
    device.name8 = name8;
    device.name4 = name4;
    device.inUse = 1;
    device.levels.fill(-1);
    for (int level : levels)
        device.levels[level - 1] = 100 + level;  // physical numbers never reach a panel file
    return device;
}

// A catalogue device in use in a group (the same 8- and 4-character group), added to the list.
inline void AddGroupedDevice(CSrcDestDeviceList& list, int index, const std::string& name8, const std::string& name4,
                             int group, const std::vector<int>& levels)
{
    CSrcDestDeviceDef device = MakeDevice(index, name8, name4, levels);
    device.group = group;
    device.group4 = group;
    ASSERT_GE(list.AddDevice(device), 0);
}

}  // namespace velk::test
