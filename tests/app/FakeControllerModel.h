// A controller model for the import and export tests: configurations kept by device name in
// a shared map instead of the data store, so a test sees what an operation loaded and stored.
#pragma once

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/io/ControllerModel.h"
#include "model/ConfNameFormatter.h"
#include "platform/Format.h"

namespace velk::test {

// Loading copies a stored configuration into the model, the accessors read and change that working
// copy, and saving writes it back to the store under a name. Each model owns its working copy but
// refers to a common store, so what one model saves another can load, while unsaved edits stay
// private. A model starts with an empty configuration until a load succeeds. The factory at the
// end hands out such models over one store, and the small helpers after it build devices, level
// arrays and fixture paths.
struct FakeLevel {
    ControllerModel::Level level;
    std::string typeCode;
    int signalType = 0;
    int router = 0;
    std::string follow;
};

struct FakeConfiguration {
    CSrcDestDeviceList sources;
    CSrcDestDeviceList destinations;
    std::vector<FakeLevel> levels;
    // Index 0 is the table that SetGroupName fills, index 1 the one for SetGroupName4; status is
    // split by the same table number.
    std::vector<ControllerModel::Group> groups[2];
    std::vector<ControllerModel::CustomStatus> status[2];
    int discInput = 4095;
    // Counted inside the configuration, so a save stores the count and a load replaces it with the
    // stored one.
    int tiePoolClears = 0;
};

// What the models share: the controller's name and the stored configurations.
struct FakeControllerStore {
    std::string controller;
    std::map<std::string, FakeConfiguration> stored;
    // Only loads that found their name count; likewise only saves that went through.
    int loads = 0;
    int saves = 0;
    bool failSave = false;
};

class FakeControllerModel : public ControllerModel {
public:
    explicit FakeControllerModel(FakeControllerStore& store) : store_(store) {}

    std::string FindControllerName() const override { return store_.controller; }
    int LoadFromDataStore(int, const std::string& name) override { return LoadByName(name); }
    int LoadByName(const std::string& name) override
    {
        // A lookup with find leaves the map as it was on a miss, where operator[] would add an
        // empty configuration. The working copy also stays unchanged then.
        auto found = store_.stored.find(name);
        if (found == store_.stored.end())
            return 0;
        ++store_.loads;
        config_ = found->second;
        return 1;
    }
    int SaveToDataStore(const std::string& name) override
    {
        // The refusal comes before the counter and the map are touched, so a failed save leaves no
        // trace in the store.
        if (store_.failSave)
            return 0;
        ++store_.saves;
        store_.stored[name] = config_;
        return 1;
    }
    CSrcDestDeviceList& Sources() override { return config_.sources; }
    CSrcDestDeviceList& Destinations() override { return config_.destinations; }
    int GetFreeDeviceIndex(int which) const override
    {
        // 1 selects the sources, any other value the destinations.
        const CSrcDestDeviceList& list = which == 1 ? config_.sources : config_.destinations;
        // Takes the lowest gap: with 0, 1 and 3 occupied the result is 2. If 0 to 1999 are all
        // occupied it is -1.
        for (int index = 0; index < 2000; ++index) {
            if (!list.GetDevice(index))
                return index;
        }
        return -1;
    }
    int GetDiscInput() const override { return config_.discInput; }
    int GetLevelCount() const override { return static_cast<int>(config_.levels.size()); }
    int GetLevelAt(int position, Level& level) const override
    {
        if (position < 0 || position >= GetLevelCount())
            return 0;
        level = config_.levels[position].level;
        return 1;
    }
    std::string LevelRowText(int position) const override
    {
        // The position must be below GetLevelCount(), since the row is indexed directly.
        const FakeLevel& row = config_.levels[position];
        std::string name = row.level.name;
        CConfNameFormatter::Quote(name);
        return Format("%5d,%20s,%5d, %5s,%5d,%5d,%10s", row.level.levelNumber, name.c_str(), row.level.discInput,
                      row.typeCode.c_str(), row.signalType, row.router, row.follow.c_str());
    }
    std::vector<Group> GetGroups(int table) const override { return config_.groups[table]; }
    int GetGroupByName(const std::string& name, Group& group, int table) const override
    {
        for (const Group& existing : config_.groups[table]) {
            if (existing.name == name) {
                group = existing;
                return 1;
            }
        }
        return 0;
    }
    int SetGroupName(const Group& group) override { return SetGroup(0, group); }
    int SetGroupName4(const Group& group) override { return SetGroup(1, group); }
    std::vector<CustomStatus> GetCustomStatus(int table) const override { return config_.status[table]; }
    void ClearDestTiePools() override { ++config_.tiePoolClears; }
    void ClearDestAttributes() override {}
    // The fake keeps no rows that name a device.
    std::vector<std::string> DropRowsOfMissingDevices() override { return {}; }

    FakeConfiguration& Config() { return config_; }

private:
    // Adds a group or finds the one with its name. For a name already in the table the existing
    // index is returned and the other fields passed in are ignored.
    int SetGroup(int table, Group group)
    {
        Group existing;
        if (GetGroupByName(group.name, existing, table))
            return existing.index;
        const auto taken = [&](int index) {
            for (const Group& g : config_.groups[table]) {
                if (g.index == index)
                    return true;
            }
            return false;
        };
        int index = 0;
        // Fills gaps first: indexes 0, 1 and 3 in use give 2.
        while (taken(index))
            ++index;
        group.index = index;
        // A negative size asks for the characters the name leaves free: "CAM" gets 8 - 3 = 5 in
        // table 0 and 4 - 3 = 1 in table 1. The cast keeps the subtraction signed.
        if (group.extensionSize < 0)
            group.extensionSize = (table == 0 ? 8 : 4) - static_cast<int>(group.name.size());
        config_.groups[table].push_back(group);
        return index;
    }

    FakeControllerStore& store_;
    FakeConfiguration config_;
};

inline ControllerModelFactory FakeModels(FakeControllerStore& store)
{
    // The store is captured by reference, so it must outlive both the factory and the models made
    // from it.
    return [&store] { return std::make_unique<FakeControllerModel>(store); };
}

// A catalogue device.
inline CSrcDestDeviceDef Device(int index, const std::string& name8, const std::string& name4,
                                std::vector<int> levels = {})
{
    CSrcDestDeviceDef device;
    device.inUse = 1;
    device.deviceIndex = index;
    device.name8 = name8;
    device.name4 = name4;
    for (size_t level = 0; level < levels.size(); ++level)
        device.levels[level] = levels[level];
    return device;
}

// A fixture file under tests/data/io.
inline std::string Data(const std::string& name)
{
    return (std::filesystem::path(VELK_TEST_DATA_DIR) / "io" / name).string();
}

// 16 physical numbers: the first ones given, -1 for the rest.
inline std::array<int32_t, 16> LevelsOf(std::vector<int> first)
{
    std::array<int32_t, 16> levels;
    // The array starts uninitialised, so it is filled before the copy: {7, 9} gives 7, 9 and
    // fourteen times -1. More than 16 values would run past its end.
    levels.fill(-1);
    std::copy(first.begin(), first.end(), levels.begin());
    return levels;
}

}  // namespace velk::test
