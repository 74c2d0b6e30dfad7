#include "panels/mkp_template/MkpTemplateEditor.h"

#include <stdexcept>

#include "controller/HostedEditor.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/PanelFileReader.h"
#include "panels/mkp_template/MkpCatalogueNames.h"
#include "panels/mkp_template/TemplatePanelSelectDlg.h"
#include "platform/Format.h"
#include "platform/ProgramLog.h"
#include "platform/Prompt.h"
#include "store/TsxDataStore.h"

namespace {

constexpr ColorValue kWhite = 0xFFFFFF;
constexpr ColorValue kBlack = 0x000000;
// The default-destination record's button number.
constexpr int kDefaultDestinationButton = 22;

const MkpTemplateModel& ModelRow(std::string_view model)
{
    const MkpTemplateModel* row = MkpTemplateTable().Find(model);
    if (row == nullptr || row->sourceRows <= 0)
        throw std::invalid_argument("not a template panel model with source rows: " + std::string(model));
    return *row;
}

}  // namespace

CMkpTemplateEditor::CMkpTemplateEditor(std::string_view model, PanelEditorContext context)
    : CMkpTemplateEditor(model, std::move(context), nullptr)
{
}

CMkpTemplateEditor::CMkpTemplateEditor(std::string_view model, PanelEditorContext context,
                                       const CMkpTemplateEditor* owner)
    : CMkpPanelEditor(model, std::move(context)), model_(&ModelRow(model)), owner_(owner)
{
    hover_.SetInUse(0);
}

// The source grid is not told: the working view's grids are gone before its editors.
CMkpTemplateEditor::~CMkpTemplateEditor() = default;

void CMkpTemplateEditor::OnModelSelected()
{
    model_ = &ModelRow(GetModel());
}

// --- the default panel ---------------------------------------------------------------------

void CMkpTemplateEditor::InitDefaultButtons()
{
    // A load starts without a template: only the template this load reads is used.
    DropTemplate();
    unreadTemplate_.clear();
    CButtonList& entries = GetButtons();
    for (int index = 0, count = GetEntryCount(); index < count; ++index) {
        // Keys keep their place on the face until the next paint lays them out again.
        const CButtonDef* slot = entries.GetButton(index);
        const ButtonRect rect = index < kKeys && slot != nullptr ? slot->GetRect() : ButtonRect{};
        const int entry = entries.AddButton(rect, "", "", kWhite, kWhite, kBlack);
        entries.SetOrdinal(entry, entry);
        entries.SetTag(entry, -1);
        entries.SetButtonNumber(entry, entry);
        entries.SetUpperDevice(entry, -1);
        entries.SetLowerDevice(entry, -1);
        entries.SetAuxDevice(entry, -1);
        entries.SetLabel(entry, 3, "");
        entries.SetFunctionNumber(entry, model_->indexFunctions ? entry : -1);
        entries.SetFunctionGroup(entry, model_->defaultGroup);
    }
    defaultDestination_ = CButtonDef();
    defaultDestination_.SetFunctionNumber(-1);
    defaultDestination_.SetFunctionGroup(kDestinationKey);
    defaultDestination_.SetButtonNumber(kDefaultDestinationButton);
    // A panel whose copy cannot be read shows nothing of the device opened before it.
    ResetBeforeRead();
    hover_ = CButtonDef();
    hover_.SetInUse(0);
    hoverKey_ = -1;
    hoverRect_ = QRect();
    if (CAuxGridTable* grid = LoadGrid())
        SetUpSourceGrid(*grid);

    // The catalogue is read again for every device; a run's editor reads it only if it asks.
    catalogueLoaded_ = false;
    if (CEditorHost* view = GetParentView(); view != nullptr && view->HoldsEditor(*this))
        RequestFunctionTreeRebuild(&GetCatalogue());
}

CFunctionFileMgr& CMkpTemplateEditor::GetCatalogue()
{
    if (!catalogueLoaded_) {
        catalogueLoaded_ = true;
        catalogue_.LoadFunctionFile();
    }
    return catalogue_;
}

// After the file: the template it names (a template editor never follows its own), the
// source rows' own sources from their names, the template view's mode and the grid.
void CMkpTemplateEditor::AfterRead()
{
    if (owner_ == nullptr && !GetTemplateName().empty())
        LoadTemplatePanel();
    ResolveSourceRows(owner_ != nullptr);
    UpdateButtonMode();
    FillGridRows(LoadGrid());
}

void CMkpTemplateEditor::UpdateButtonMode()
{
    SetButtonMode(GetButtons().AnyInherited(kModeEntries) ? 2 : 0);
}

// --- the template --------------------------------------------------------------------------

const CButtonDef* CMkpTemplateEditor::EffectiveEntry(int index) const
{
    const CButtonList& entries = GetButtons();
    if (IsTemplateInUse() && entries.IsInherited(index))
        return template_->GetButtons().GetButton(index);
    return entries.GetButton(index);
}

void CMkpTemplateEditor::DropTemplate()
{
    template_.reset();
}

int CMkpTemplateEditor::LoadTemplatePanel()
{
    DropTemplate();
    unreadTemplate_.clear();
    const std::string name = GetTemplateName();
    if (name.empty() || owner_ != nullptr)
        return 0;
    if (name == GetDeviceName()) {
        velk::WriteProgramLog(velk::Format(kTemplateIsItselfLog, GetDeviceName().c_str()));
        return 0;
    }
    // The template must be a panel of the same model (a file may name any listed device).
    CTsxDataStore* store = GetDataStore();
    const std::string model = store ? store->GetDeviceModel(name) : std::string();
    if (model != GetModel()) {
        velk::WriteProgramLog(velk::Format(kTemplateOtherModelLog, GetDeviceName().c_str(), name.c_str(),
                                           model.empty() ? "(none)" : model.c_str(), GetModel().c_str()));
        return 0;
    }
    ReadTemplatePanel(name);
    return 1;
}

// The template panel as stored, read through this editor's controller model; one that cannot
// be read stays with the default entries (and a send of this panel does not go on).
void CMkpTemplateEditor::ReadTemplatePanel(const std::string& name)
{
    std::unique_ptr<CMkpTemplateEditor> editor(new CMkpTemplateEditor(GetModel(), GetPanelContext(), this));
    ++templateLoads_;
    editor->SetDeviceName(name);
    editor->AddDefaultButtons();
    CTsxDataStore* store = GetDataStore();
    std::string bytes;
    bool unreadable = false;
    const bool read = store != nullptr && store->ReadDeviceData(name, bytes, &unreadable) == 1 && !unreadable &&
                      editor->ParseStoredText(bytes);
    if (!read) {
        unreadTemplate_ = name;
        velk::WriteProgramLog(velk::Format(kTemplateUnreadLog, GetDeviceName().c_str(), name.c_str()));
    }
    // One level only: the template's own template is never followed.
    editor->SetTemplateName({});
    template_ = std::move(editor);
}

void CMkpTemplateEditor::ChooseTemplate(const std::string& name)
{
    SetTemplateName(name);
    CheckDefaultDestination();
    RepaintArea(faceRect_);
    // "None" (an empty name) loads nothing and holds no template.
    LoadTemplatePanel();
    FillSourceGrid();
    ShowDefaultDestination();
    RepaintArea(faceRect_);
}

void CMkpTemplateEditor::OnSelectTemplate()
{
    CTemplatePanelSelectDlg dialog;
    dialog.DeviceName = GetDeviceName();
    dialog.TemplateName = GetTemplateName();
    if (CTsxDataStore* store = GetDataStore())
        dialog.Candidates = CTemplatePanelSelectDlg::ListCandidates(*store, GetModel(), GetDeviceName());
    if (velk::RunDialog(dialog) == velk::IDOK)
        ChooseTemplate(dialog.TemplateName);
    else
        CheckDefaultDestination();
}

// The template view's own part: the default destination's flag takes the value; switched off
// without a template name, no template is held.
void CMkpTemplateEditor::ApplyTemplateViewFace(int value)
{
    defaultDestination_.SetInherited(value);
    if (value == 0 && GetTemplateName().empty())
        DropTemplate();
    FillSourceGrid();
    ShowDefaultDestination();
}

// --- sending -------------------------------------------------------------------------------

std::optional<std::string> CMkpTemplateEditor::BuildConfigFile(const std::string& deviceName,
                                                               CQX7Editor* runController)
{
    const int loaded = runController ? LoadDeviceWithController(deviceName, kLoadForSend, *runController)
                                     : LoadDevice(deviceName, kLoadForSend);
    if (!loaded)
        return std::nullopt;
    if (!unreadTemplate_.empty()) {
        velk::WriteProgramLog(velk::Format(kTemplateNotSentLog, deviceName.c_str(), unreadTemplate_.c_str()));
        return std::nullopt;
    }
    return RenderDeviceForm(deviceName);
}

// --- deletion replay -----------------------------------------------------------------------

// The entries hold devices by index: the deleted name is resolved to the index it had (the
// catalogue may still hold its slot) and every own assignment of it is cleared, also where the
// entry inherits (the stored copy keeps the panel's own).
int CMkpTemplateEditor::ClearDeletedDevice(const edit_message& message)
{
    const bool source = message.kind == CEditMessageQueues::kSourceDeleted;
    const std::string name = TrimBlanks(message.name);
    if (name.empty())
        return 0;
    int cleared = 0;
    // The copy's rows name it: it goes from the copy with the next store. A source row whose
    // row names it loses its source, whatever index the catalogue may give it later.
    const std::vector<std::string>& rows = source ? sourceRowsRead_ : destinationNames_;
    for (const std::string& row : rows)
        cleared += TrimBlanks(row) == name ? 1 : 0;
    CButtonList& entries = GetButtons();
    if (source) {
        for (int row = 0; row < model_->sourceRows; ++row) {
            const long position = static_cast<long>(sourceRowOffset_) + row;
            if (position < static_cast<long>(sourceRowsRead_.size()) &&
                TrimBlanks(sourceRowsRead_[static_cast<size_t>(position)]) == name)
                entries.SetAuxDevice(kKeys + row, -1);
        }
    }
    const CSrcDestDeviceList& catalogue = source ? Catalogues().Sources : Catalogues().Destinations;
    const int device = catalogue.LookupIndexByName(message.name);
    if (device == -1)
        return cleared;
    for (int index = 0, count = GetEntryCount(); index < count; ++index) {
        const int group = entries.GetFunctionGroup(index);
        const bool sameSide = source ? (group == kSourceKey || group == kSourcePairKey)
                                     : (group == kDestinationKey || group == kDestinationPairKey);
        if (sameSide && entries.GetUpperDevice(index) == device) {
            entries.SetUpperDevice(index, -1);
            ++cleared;
        }
        if (sameSide && entries.GetLowerDevice(index) == device) {
            entries.SetLowerDevice(index, -1);
            ++cleared;
        }
        if (source && index >= kKeys && entries.GetAuxDevice(index) == device) {
            entries.SetAuxDevice(index, -1);
            ++cleared;
        }
    }
    if (!source) {
        if (defaultDestination_.GetUpperDevice() == device) {
            defaultDestination_.SetUpperDevice(-1);
            ++cleared;
        }
        if (defaultDestination_.GetLowerDevice() == device) {
            defaultDestination_.SetLowerDevice(-1);
            ++cleared;
        }
    }
    return cleared;
}
