/*
 * Runs a temporary panel editor for each call, either to load, render and store a device's
 * configuration again or to build its device-form file. Both paths get the editor from Make, give
 * it the stored bytes before it loads, and copy its findings out before it is destroyed. Only
 * Refresh goes on to call StoreDeviceData.
 */
#include "panels/framework/PanelRefresher.h"

#include "controller/QX7Refresher.h"
#include "panels/framework/RlpEditor.h"
#include "store/TsxDataStore.h"

namespace {

// The run's controller model, when the run loaded one.
CQX7Editor* RunModel(CRunControllerModel* runController)
{
    return runController ? &runController->Model : nullptr;
}

void Report(const CRlpEditor& editor, CDeviceRefresher::Findings* findings)
{
    if (findings == nullptr)
        return;
    findings->refusal = editor.GetRefusal();
    findings->notes = editor.GetSendNotes();
}

constexpr const char* kNotStoredRefusal = "its refreshed configuration could not be stored";

}  // namespace

CPanelRefresher::CPanelRefresher(PanelFamily::Factory make, PanelEditorContext context)
    : make_(std::move(make)), context_(std::move(context))
{
}

std::unique_ptr<CRlpEditor> CPanelRefresher::Make(const std::string& model) const
{
    const CModelNames::Row* row = CModelNames::Find(model);
    // The row is tested first because it is dereferenced below. An empty factory is turned away
    // here too, since calling it would throw std::bad_function_call.
    if (row == nullptr || !CModelNames::IsPanelModel(model) || !make_)
        return nullptr;
    return make_(*row, context_);
}

std::optional<std::string> CPanelRefresher::Refresh(const Call& call)
{
    const std::unique_ptr<CRlpEditor> editor = Make(call.model);
    CTsxDataStore* store = context_.store;
    if (!editor || store == nullptr)
        return std::nullopt;
    CQX7Editor* controller = RunModel(call.runController);
    // The stored copy the run has just read, not read from the store a second time.
    if (call.stored != nullptr)
        editor->UseStoredCopy(*call.stored);
    const int loaded = controller ? editor->LoadDeviceWithController(call.deviceName, call.loadMode, *controller)
                                  : editor->LoadDevice(call.deviceName, call.loadMode);
    // Reported before the result is tested, so the reason for a failed load reaches the caller as
    // well.
    Report(*editor, call.findings);
    // A copy that did not load is never stored over with the editor's default face.
    if (!loaded)
        return std::nullopt;
    std::string stored = editor->RenderConfigFile(call.deviceName);
    if (store->StoreDeviceData(call.deviceName, stored) != 1) {
        // Replaces the refusal Report copied from the editor; the notes it copied stay.
        if (call.findings)
            call.findings->refusal = kNotStoredRefusal;
        return std::nullopt;
    }
    return stored;
}

std::optional<std::string> CPanelRefresher::BuildConfigFile(const std::string& model, const std::string& deviceName,
                                                            const std::string& stored,
                                                            CRunControllerModel* runController, Findings* findings)
{
    const std::unique_ptr<CRlpEditor> editor = Make(model);
    if (!editor)
        return std::nullopt;
    editor->UseStoredCopy(stored);
    std::optional<std::string> file = editor->BuildConfigFile(deviceName, RunModel(runController));
    // Runs whether or not a file was made, so the findings also explain an empty result.
    Report(*editor, findings);
    return file;
}
