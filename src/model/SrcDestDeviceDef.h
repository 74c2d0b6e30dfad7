#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/DeviceTallyDef.h"
#include "model/MachineControlDefs.h"

// One source or destination device of the controller's catalogue, keyed by its device
// index and by its 8-character name.
class CSrcDestDeviceDef {
public:
    static constexpr int kLevels = 16;

    CSrcDestDeviceDef() { Reset(); }
    virtual ~CSrcDestDeviceDef() = default;
    CSrcDestDeviceDef(const CSrcDestDeviceDef&) = default;
    CSrcDestDeviceDef& operator=(const CSrcDestDeviceDef&) = default;
    // Moved, not copied, when a catalogue grows.
    CSrcDestDeviceDef(CSrcDestDeviceDef&&) noexcept = default;
    CSrcDestDeviceDef& operator=(CSrcDestDeviceDef&&) noexcept = default;

    // Not in use, levels -1, names, alias and description empty, groups -1, index -1, the
    // numbers 0. Tally and machine-control settings are left as they are.
    void Reset();
    void ClearLevels() { levels.fill(-1); }
    // Every field but the two further numbers.
    void CopyFrom(const CSrcDestDeviceDef& other);
    // Every field, the further numbers included.
    void CopyTo(CSrcDestDeviceDef& other) const { other = *this; }

    CDeviceTallyDef tally;
    int32_t inUse = 0;
    std::array<int32_t, 2> numbers{};  // carried along; nothing interprets them
    CMachineControlDefs machineControl;
    int32_t levelCount = 0;
    // Physical number on logical levels 1 to 16; -1 for none.
    std::array<int32_t, kLevels> levels{};
    std::string name4;
    std::string name8;
    int32_t group = -1;   // index among the 8-character group names
    int32_t group4 = -1;  // index among the 4-character group names
    std::string alias;
    std::string description;
    std::array<int32_t, 2> furtherNumbers{};  // copied by CopyTo only
    int32_t deviceIndex = -1;
};
