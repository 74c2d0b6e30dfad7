/*
 * Loads a controller into a temporary editor, offers to move router disc inputs to its levels,
 * then either stores it and returns the stored text or hands the loaded model to a run.
 */
#include "controller/QX7Refresher.h"

#include "store/TsxDataStore.h"

std::optional<std::string> CQX7Refresher::Refresh(const Call& call)
{
    CQX7Editor editor(context_);
    if (editor.LoadFromDataStore(call.loadMode, call.deviceName) != 1)
        return std::nullopt;
    if (call.programming)
        editor.MoveRouterDiscInputToLevels();
    std::string stored;
    // The save has to come first, so that the read returns what the store now holds.
    if (editor.SaveToDataStore(call.deviceName) != 1 || context_.store->ReadDeviceData(call.deviceName, stored) != 1)
        return std::nullopt;
    return stored;
}

std::shared_ptr<CRunControllerModel> CQX7Refresher::LoadRunController(const std::string& controllerName)
{
    auto run = std::make_shared<CRunControllerModel>(context_);
    if (run->Model.LoadFromDataStore(CVelkEditor::kLoadStored, controllerName) != 1)
        return nullptr;
    run->Model.MoveRouterDiscInputToLevels();
    return run;
}
