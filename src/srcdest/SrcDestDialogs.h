#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "srcdest/Replication.h"

class CDeviceListModel;
class CQX7Editor;

// What the definition dialog is opened with and what it gives back: the names, index, level
// numbers (-1 none; -3 and -4 "Remove" when several rows are edited), groups, alias,
// description and, for a destination, its tie pools and attributes per level.
struct DeviceDefinition {
    std::string prompt;
    std::string label4;
    std::string label8;
    std::string name8;
    std::string name4;
    std::string indexText;
    std::array<int32_t, 16> levels = Unset();
    int group8 = -1;
    int group4 = -1;
    std::string alias;
    std::string description;
    std::array<int32_t, 16> tiePools = Unset();
    std::array<int32_t, 16> attributes = Unset();
    // The first selected row on entry (-1 for a new device); the row it shows last on exit.
    int row = -1;

    static std::array<int32_t, 16> Unset()
    {
        std::array<int32_t, 16> values;
        values.fill(-1);
        return values;
    }
};

// The replication dialog's exchange record.
struct ReplicationValues {
    std::string name8;
    std::string name4;
    int count = 1;
    bool incrementLevels = true;
    // Per level: an increment, or a level code (4095, 8224, 4096 to 4351) that replaces it.
    std::array<int32_t, 16> increments{};
    std::array<int32_t, 16> tiePools = DeviceDefinition::Unset();
    std::array<int32_t, 16> attributes = DeviceDefinition::Unset();
    std::string description;
    // Base, number text and digits of both names, as the dialog splits them.
    ReplicaSplit split;
    int group8 = -1;
    int group4 = -1;
    int row = -1;
};

// The source/destination editor's four dialogs. They are modal, receive the model and the list
// without owning them and edit them as the editor asks; each returns true on OK. The program's
// dialogs implement it; until one is installed the commands that need a dialog do nothing.
class CSrcDestDialogs {
public:
    virtual ~CSrcDestDialogs() = default;
    virtual bool DefineDevice(CQX7Editor& model, CDeviceListModel& list, int listType, DeviceDefinition& definition) = 0;
    virtual bool ReplicateDevice(CQX7Editor& model, CDeviceListModel& list, int listType, ReplicationValues& values) = 0;
    // changed: set when the dialog changed the model, also when it then ended with Cancel.
    virtual bool EditGroupNames(CQX7Editor& model, CDeviceListModel& list, int listType, bool& changed) = 0;
    virtual bool EditCustomStatus(CQX7Editor& model, CDeviceListModel& list, int listType, bool& changed) = 0;
};
