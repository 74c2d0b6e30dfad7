#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/SrcDestDeviceList.h"
#include "panels/framework/PanelFileFormat.h"

// The custom status of one source or destination of the controller model, as the panel
// files carry it (a destination uses its first named level only).
struct PanelCustomStatus {
    int32_t rowIndex = -1;  // -1: the record is not in use
    int32_t deviceIndex = -1;
    std::array<std::string, panelfile::kLevels> names4;
    std::array<std::string, panelfile::kLevels> names8;
    std::array<int32_t, panelfile::kLevels> levelFlags{};
    int32_t levelMask = 0;
};

// What a panel editor asks of the controller model it embeds: the installation's source and
// destination catalogues, their custom status, the logical level names and the group rules
// of device names, and loading it from the controller's stored configuration. Panel files
// name sources, destinations and levels through it.
//
// The controller model itself belongs to the controller layer; this is the part of it the
// panel framework reads, so that the framework does not depend on the rest.
class CPanelControllerModel {
public:
    static constexpr int kSourceTable = 0;
    static constexpr int kDestTable = 1;

    virtual ~CPanelControllerModel() = default;

    virtual const CSrcDestDeviceList& GetSources() const = 0;
    virtual const CSrcDestDeviceList& GetDestinations() const = 0;
    // table kSourceTable or kDestTable; the records in table order.
    virtual std::vector<PanelCustomStatus>& GetCustomStatus(int table) = 0;

    // The first listed device of family 1 and type 1 that is not an edit copy; empty when none.
    virtual std::string FindControllerName() const = 0;
    // 1 when the controller's configuration was found and read (0xBEEF: the stored copy).
    virtual int LoadFromDataStore(int loadMode, const std::string& controllerName) = 0;
    // This model made a copy of the other (a send run loads one model for all its panels).
    virtual void CopyConfigFrom(const CPanelControllerModel& other) = 0;

    // Entry n-1 the name of logical level n (empty where undefined); the number of levels.
    virtual int GetLogicalLevelNames(std::array<std::string, panelfile::kLevels>& names) const = 0;
    // The name replaced by the name of the group in the table (0: 8-character names, 1:
    // 4-character names); group -1 gives the name's text part; an unknown group leaves it.
    virtual void GetGroupPrefix(int group, std::string& name, int table) const = 0;
    // The name reduced to its extension after the group part (group -1: its trailing number).
    virtual void GetNameExtension(int group, std::string& name, int table) const = 0;
    // catalogue 1 sources, 0 destinations. Nonzero split by the device's group; 0 no group
    // (texts unchanged); -1 no such device (text part and trailing number).
    virtual int SplitDeviceName(int deviceIndex, std::string& prefix, std::string& extension, int table,
                                int catalogue) const = 0;
};
