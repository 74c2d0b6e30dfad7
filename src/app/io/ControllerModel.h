#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/SrcDestDeviceList.h"

namespace velk {

// What the imports and exports use of the controller model (CQX7Editor of the controller
// layer): the stored configuration loaded by name and stored again, its two catalogues, its
// level table, its two group-name tables and its custom status. The names are the model's
// own, so an adapter over CQX7Editor passes each call straight on. The document builds one
// temporary model per operation through a ControllerModelFactory.
class ControllerModel {
public:
    static constexpr int kLevels = 16;
    // Load mode of the stored configuration (not the edit copy).
    static constexpr int kLoadStored = 0xBEEF;

    // One row of the level table.
    struct Level {
        int32_t levelNumber = -1;
        std::string name;
        int32_t discInput = -1;
    };
    // One group of device names.
    struct Group {
        int32_t index = -1;
        std::string name;
        int32_t extensionSize = -1;
    };
    // One custom status entry; rowIndex -1 marks an entry not in use.
    struct CustomStatus {
        int32_t rowIndex = -1;
        int32_t deviceIndex = -1;
        std::array<std::string, kLevels> names8;
        std::array<std::string, kLevels> names4;
        std::array<int32_t, kLevels> levelFlags{};
    };

    virtual ~ControllerModel() = default;

    // The first listed device, not an edit copy, of type 1 and family 1; empty when none.
    virtual std::string FindControllerName() const = 0;
    // 1 when the named device's configuration was found and read into the model.
    virtual int LoadFromDataStore(int loadMode, const std::string& deviceName) = 0;
    virtual int LoadByName(const std::string& deviceName) = 0;
    // 1 when the model's configuration text was stored as the device's data.
    virtual int SaveToDataStore(const std::string& deviceName) = 0;

    virtual CSrcDestDeviceList& Sources() = 0;
    virtual CSrcDestDeviceList& Destinations() = 0;
    // which 1: sources, else destinations. The lowest free index 0 to 1999; -1 when all are used.
    virtual int GetFreeDeviceIndex(int which) const = 0;
    // The router's disconnect input (4095 unless the configuration says otherwise).
    virtual int GetDiscInput() const = 0;

    virtual int GetLevelCount() const = 0;
    // 1 and the row at that position; 0 outside the table.
    virtual int GetLevelAt(int position, Level& level) const = 0;
    // The level row at that position as the model writes it into "[LEVEL_TABLE]", without its
    // line end.
    virtual std::string LevelRowText(int position) const = 0;

    // table 0: 8-character group names, 1: 4-character group names.
    virtual std::vector<Group> GetGroups(int table) const = 0;
    // 1 and the group of exactly that name; 0 when there is none.
    virtual int GetGroupByName(const std::string& name, Group& group, int table) const = 0;
    // A group of that name (index -1: the lowest free index; extension size -1: the
    // default); the index of the group, an existing one of the same name included.
    virtual int SetGroupName(const Group& group) = 0;
    virtual int SetGroupName4(const Group& group) = 0;

    // table 0 sources, 1 destinations.
    virtual std::vector<CustomStatus> GetCustomStatus(int table) const = 0;

    virtual void ClearDestTiePools() = 0;
    virtual void ClearDestAttributes() = 0;
    // The consistency step every store runs, run before it so the import can name what went:
    // the rows (salvo takes, custom status, tie pools, attributes) that name a source or
    // destination index neither catalogue holds are dropped, in a person's words ("salvo 5
    // take 0 (source 40)").
    virtual std::vector<std::string> DropRowsOfMissingDevices() = 0;
};

// Builds a fresh temporary controller model over the document's data store.
using ControllerModelFactory = std::function<std::unique_ptr<ControllerModel>()>;

}  // namespace velk
