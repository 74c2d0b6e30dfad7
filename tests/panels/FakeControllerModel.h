#pragma once

#include <map>
#include <string>
#include <vector>

#include "panels/framework/PanelControllerModel.h"

class CTsxDataStore;

namespace velk::test {

// A controller model for the panel tests, kept in the store as a small text of its own:
//   S,<index>,<name8>,<name4>,<group>,<16 physical numbers>   a source
//   D,...                                                     a destination
//   G,<group>,<name>                                          an 8-character group name
//   L,<level>,<name>                                          a logical level
// It counts its loads from the store, so tests can tell a run loaded it once.
class FakeControllerModel : public CPanelControllerModel {
public:
    explicit FakeControllerModel(CTsxDataStore* store) : store_(store) {}

    const CSrcDestDeviceList& GetSources() const override { return sources_; }
    const CSrcDestDeviceList& GetDestinations() const override { return destinations_; }
    std::vector<PanelCustomStatus>& GetCustomStatus(int table) override
    {
        return table == kSourceTable ? sourceStatus_ : destStatus_;
    }
    std::string FindControllerName() const override;
    int LoadFromDataStore(int loadMode, const std::string& controllerName) override;
    void CopyConfigFrom(const CPanelControllerModel& other) override;
    int GetLogicalLevelNames(std::array<std::string, panelfile::kLevels>& names) const override;
    void GetGroupPrefix(int group, std::string& name, int table) const override;
    void GetNameExtension(int group, std::string& name, int table) const override;
    int SplitDeviceName(int deviceIndex, std::string& prefix, std::string& extension, int table,
                        int catalogue) const override;

    // Reads the text (the model is emptied first).
    void ParseText(const std::string& text);
    int LoadCount() const { return loads_; }

    // One source or destination line of the text; levels are 1-based logical levels.
    static std::string DeviceLine(char kind, int index, const std::string& name8, const std::string& name4,
                                  const std::vector<int>& levels, int group = -1);

private:
    CTsxDataStore* store_;
    CSrcDestDeviceList sources_;
    CSrcDestDeviceList destinations_;
    std::vector<PanelCustomStatus> sourceStatus_;
    std::vector<PanelCustomStatus> destStatus_;
    std::map<int, std::string> groups_;
    std::map<int, std::string> levels_;
    int loads_ = 0;
};

}  // namespace velk::test
