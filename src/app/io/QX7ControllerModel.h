#pragma once

#include <functional>

#include "app/io/ControllerModel.h"
#include "controller/QX7Editor.h"

class CTsxDataStore;

namespace velk {

// The imports' and exports' view of the controller model: a temporary CQX7Editor over the
// document's data store, each call passed on to it.
class QX7ControllerModel : public ControllerModel {
public:
    explicit QX7ControllerModel(EditorContext context) : editor_(std::move(context)) {}

    std::string FindControllerName() const override { return editor_.FindControllerName(); }
    int LoadFromDataStore(int loadMode, const std::string& name) override { return editor_.LoadFromDataStore(loadMode, name); }
    int LoadByName(const std::string& name) override { return editor_.LoadByName(name); }
    // Only the imports store through it: what they change is noted as an import's.
    int SaveToDataStore(const std::string& name) override { return editor_.SaveToDataStore(name, "an import"); }
    CSrcDestDeviceList& Sources() override { return editor_.Sources; }
    CSrcDestDeviceList& Destinations() override { return editor_.Destinations; }
    int GetFreeDeviceIndex(int which) const override { return editor_.GetFreeDeviceIndex(which); }
    int GetDiscInput() const override { return editor_.GetDiscInput(); }
    int GetLevelCount() const override { return editor_.GetLevelCount(); }
    int GetLevelAt(int position, Level& level) const override;
    std::string LevelRowText(int position) const override;
    std::vector<Group> GetGroups(int table) const override;
    int GetGroupByName(const std::string& name, Group& group, int table) const override;
    int SetGroupName(const Group& group) override { return editor_.SetGroupName({group.index, group.name, group.extensionSize}); }
    int SetGroupName4(const Group& group) override
    {
        return editor_.SetGroupName4({group.index, group.name, group.extensionSize});
    }
    std::vector<CustomStatus> GetCustomStatus(int table) const override;
    void ClearDestTiePools() override { editor_.ClearDestTiePools(); }
    void ClearDestAttributes() override { editor_.ClearDestAttributes(); }
    std::vector<std::string> DropRowsOfMissingDevices() override { return editor_.DropRowsOfMissingDevices(); }

    CQX7Editor& Editor() { return editor_; }

private:
    CQX7Editor editor_;
};

// Temporary models over the store; a model that stores a changed catalogue calls
// requestExport (the automatic export's flag).
ControllerModelFactory MakeQX7ModelFactory(CTsxDataStore& store, std::function<void()> requestExport);

}  // namespace velk
