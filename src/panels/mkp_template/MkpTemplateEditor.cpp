#include "panels/mkp_template/MkpTemplateEditor.h"

#include <stdexcept>

#include "controller/HostedEditor.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/PanelFileReader.h"
#include "platform/Format.h"
#include "platform/ProgramLog.h"

namespace {

const MkpTemplateModel& ModelRow(std::string_view model)
{
    const MkpTemplateModel* row = MkpTemplateTable().Find(model);
    if (row == nullptr || row->HasKeyModules())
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
    : CMkpInheritingEditor(model, std::move(context), owner), model_(&ModelRow(model))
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
    mkptemplate::AddDefaultEntries(*model_, GetButtons());
    defaultDestination_ = mkptemplate::NewDefaultDestination();
    // A panel whose copy cannot be read shows nothing of the device opened before it.
    ResetBeforeRead();
    hover_ = CButtonDef();
    hover_.SetInUse(0);
    hoverKey_ = -1;
    hoverRect_ = QRect();
    if (CAuxGridTable* grid = LoadGrid())
        SetUpSourceGrid(*grid);
    ReloadCatalogue();
}

// After the file: the template it names (a template editor never follows its own), the
// source rows' own sources from their names, the template view's mode and the grid.
void CMkpTemplateEditor::AfterRead()
{
    if (owner_ == nullptr && !GetTemplateName().empty())
        LoadTemplatePanel();
    ResolveSourceRows();
    UpdateButtonMode();
    FillGridRows(LoadGrid());
}

void CMkpTemplateEditor::UpdateButtonMode()
{
    SetButtonMode(GetButtons().AnyInherited(kModeEntries) ? 2 : 0);
}

// --- the template --------------------------------------------------------------------------

void CMkpTemplateEditor::DropTemplate()
{
    template_.reset();
}

std::unique_ptr<CMkpInheritingEditor> CMkpTemplateEditor::MakeTemplateEditor() const
{
    return std::unique_ptr<CMkpInheritingEditor>(new CMkpTemplateEditor(GetModel(), GetPanelContext(), this));
}

bool CMkpTemplateEditor::AcceptsTemplateModel(const std::string& name, const std::string& model)
{
    if (model == GetModel())
        return true;
    AddSendNote(velk::Format(kTemplateOtherModelLog, GetDeviceName().c_str(), name.c_str(),
                             model.empty() ? "(none)" : model.c_str(), GetModel().c_str()));
    return false;
}

void CMkpTemplateEditor::ReadTemplatePanel(const std::string& name)
{
    CMkpInheritingEditor::ReadTemplatePanel(name);
    template_->SetTemplateName({});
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
    return BuildSendForm(deviceName, runController, kLoadForSend);
}

// --- deletion replay -----------------------------------------------------------------------

// The entries hold devices by index: the deleted name is resolved to the index it had (the
// catalogue may still hold its slot) and every own assignment of it is cleared, also where the
// entry inherits (the stored copy keeps the panel's own).
int CMkpTemplateEditor::ClearDeletedDevice(const edit_message& message)
{
    // The copy's rows name it: it goes from the copy with the next store. A source row whose
    // row names it loses its source, whatever index the catalogue may give it later.
    const DeletedDevice deleted = FindDeletedDevice(message, rows_.sourceRowsRead, rows_.destinationNames);
    if (deleted.name.empty())
        return 0;
    const bool source = deleted.source;
    const std::string& name = deleted.name;
    int cleared = deleted.namingRows;
    CButtonList& entries = GetButtons();
    if (source) {
        for (int row = 0; row < model_->sourceRows; ++row) {
            const long position = static_cast<long>(rows_.sourceRowOffset) + row;
            if (position < static_cast<long>(rows_.sourceRowsRead.size()) &&
                TrimBlanks(rows_.sourceRowsRead[static_cast<size_t>(position)]) == name)
                entries.SetAuxDevice(kKeys + row, -1);
        }
    }
    const int device = deleted.device;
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
