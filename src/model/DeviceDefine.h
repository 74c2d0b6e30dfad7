#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/DeviceTallyDef.h"
#include "model/MachineControlDefs.h"

// The template from which the source/destination editor builds new devices when it adds a
// group or replicates a device.
class CDeviceDefine {
public:
    static constexpr int kLevels = 16;

    CDeviceDefine();
    virtual ~CDeviceDefine() = default;
    CDeviceDefine(const CDeviceDefine&) = default;
    CDeviceDefine& operator=(const CDeviceDefine&) = default;

    CDeviceTallyDef tally;
    std::array<int32_t, 3> numbers{};
    CMachineControlDefs machineControl;
    int32_t levelCount = 0;
    std::array<int32_t, kLevels> levels{};  // physical numbers on logical levels 1 to 16, -1 none
    std::string name8;
    std::string name4;
};
