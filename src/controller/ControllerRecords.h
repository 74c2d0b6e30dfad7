#pragma once

#include <array>
#include <cstdint>
#include <string>

// The row records of the controller model's tables. Level n (1 to 16) is held at position
// n-1 of every per-level array and by bit n-1 of every level mask.

constexpr int kControllerLevels = 16;

// One router of the router table.
struct RouterConfigData {
    int32_t routerIndex = -1;  // the number the level table's router column refers to
    std::string name;
    std::string signalType;  // the name shown to the user, e.g. "Analog Video"
    std::string model;       // "Quorra 1", "Quorra 2", or a code the reader did not know
    int32_t routerLevel = -1;
    int32_t simulate = 0;  // 1 on, 0 off
    int32_t refresh = 0;   // 1 on, 0 off
    // Old texts kept the disconnect input per router (an eighth column); -1 when absent.
    int32_t discInput = -1;
    int32_t mmDiscOutput = -1;  // kept; nothing reads it
};

// One logical level of the level table.
struct LevelConfigData {
    int32_t levelNumber = -1;  // 1 to 16
    std::string name;
    std::string levelType;    // the name shown to the user, e.g. "AES Audio"
    int32_t signalType = -1;  // the number of the signal type column
    std::string routerIndex;  // the router index as read (leading blanks kept), or empty
    std::string followLevels; // the rest of the text row after the router column, verbatim
    int32_t discInput = -1;
};

// One group of device names: a name prefix and how many trailing characters of a device
// name are its extension.
struct GroupName {
    int32_t index = -1;
    std::string name;
    int32_t extensionSize = -1;
};

// The custom status of one source or destination device; a destination uses position 0 only.
struct CustomStatus {
    int32_t rowIndex = -1;     // -1 in a reset or blanked row
    int32_t deviceIndex = -1;  // -1 in a reset or blanked row
    std::array<std::string, kControllerLevels> names4;
    std::array<std::string, kControllerLevels> names8;
    std::array<int32_t, kControllerLevels> levelFlags = Unset();  // 1 where the level has status
    int32_t levelMask = 0;

    void Reset() { *this = CustomStatus(); }

    static std::array<int32_t, kControllerLevels> Unset()
    {
        std::array<int32_t, kControllerLevels> values;
        values.fill(-1);
        return values;
    }
};

// One row of the destination tie-pool table (pool indexes) or of the destination attribute
// table (attribute codes): a destination index and 16 values, -1 for none.
struct DestTiePool {
    int32_t destIndex = -1;
    std::array<int32_t, kControllerLevels> values = CustomStatus::Unset();
};
