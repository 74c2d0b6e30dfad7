// The template panels' shared part: the template's load and read, the template choice, the
// default-destination box, a send's device form and the catalogue.
#include "panels/mkp_template/MkpInheritingEditor.h"

#include "controller/HostedEditor.h"
#include "model/ConfNameFormatter.h"
#include "model/EditMessage.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/PanelFileWriter.h"
#include "panels/framework/PanelKeys.h"
#include "panels/framework/StandardButtons.h"
#include "panels/mkp_common/MkpKeyPaint.h"
#include "panels/mkp_template/TemplatePanelSelectDlg.h"
#include "platform/Format.h"
#include "platform/ProgramLog.h"
#include "platform/Prompt.h"
#include "store/TsxDataStore.h"

// A null owner makes a panel's own editor. With an owner set, names resolve through the owner's
// catalogues and LoadTemplatePanel refuses. The pointer is not owning, so the owner must outlive
// this editor; it does when it holds this one in template_.
CMkpInheritingEditor::CMkpInheritingEditor(std::string_view model, PanelEditorContext context,
                                           const CMkpInheritingEditor* owner)
    : CMkpPanelEditor(model, std::move(context)), owner_(owner)
{
}

CMkpInheritingEditor::~CMkpInheritingEditor() = default;

CFunctionFileMgr& CMkpInheritingEditor::GetCatalogue()
{
    // The flag goes up before the read, so the file is read once per ReloadCatalogue whatever the
    // read gives, and later calls return what is held.
    if (!catalogueLoaded_) {
        catalogueLoaded_ = true;
        catalogue_.LoadFunctionFile();
    }
    return catalogue_;
}

// The catalogue is read again for every device; a run's editor reads it only if it asks.
void CMkpInheritingEditor::ReloadCatalogue()
{
    // Lowering the flag only marks the catalogue as stale. The function tree shows its contents,
    // so when the view holds this editor GetCatalogue reads it here and not at the next look-up.
    catalogueLoaded_ = false;
    if (CEditorHost* view = GetParentView(); view != nullptr && view->HoldsEditor(*this))
        RequestFunctionTreeRebuild(&GetCatalogue());
}

// --- the keys ------------------------------------------------------------------------------

int CMkpInheritingEditor::HitFirstKeys(QPoint point, int count, bool* upper) const
{
    const CButtonList& keys = GetButtons();
    // Keys are tried in index order, so where rectangles overlap the lowest index wins. On a miss,
    // upper is left as the caller set it.
    for (int key = 0; key < count; ++key) {
        const QRect rect = ToQRect(keys.GetButtonRect(key));
        if (!rect.contains(point))
            continue;
        // The half is rounded down: a key at y 100 with height 41 has its top half at 100 to 119,
        // and 120 already counts as the lower half.
        if (upper)
            *upper = point.y() < rect.y() + rect.height() / 2;
        return key;
    }
    return -1;
}

std::string CMkpInheritingEditor::RuleGroupName(const CSrcDestDeviceDef& device) const
{
    // Works on a copy, since both the trim and the prefix step take the string to change and the
    // catalogue's record must keep its name.
    std::string groupName = device.name8;
    CConfNameFormatter::Trim(groupName, 2);
    Catalogues().GetGroupPrefix(device.group, groupName, 0);
    return groupName;
}

void CMkpInheritingEditor::RepaintKey(int entry) const
{
    RepaintArea(ToQRect(GetButtons().GetButtonRect(entry)));
}

// --- the template --------------------------------------------------------------------------

const CButtonDef* CMkpInheritingEditor::EffectiveEntry(int index) const
{
    // The inherit flag is read from this panel's entry, and the template's entry is taken at the
    // same index. GetButton is used on the template, not EffectiveEntry, so inheritance stays one
    // level deep.
    const CButtonList& entries = GetButtons();
    if (IsTemplateInUse() && entries.IsInherited(index))
        return template_->GetButtons().GetButton(index);
    return entries.GetButton(index);
}

int CMkpInheritingEditor::LoadTemplatePanel()
{
    // Both are cleared before any check, so each refusal below leaves no template held, and a
    // failed read of an earlier template no longer stops a send.
    template_.reset();
    unreadTemplate_.clear();
    const std::string name = GetTemplateName();
    // A template editor has an owner and stops here even when its own copy names a template, which
    // keeps two panels that name each other from loading one another without end.
    if (name.empty() || owner_ != nullptr)
        return 0;
    if (name == GetDeviceName()) {
        AddSendNote(velk::Format(kTemplateIsItselfLog, GetDeviceName().c_str()));
        return 0;
    }
    // A file may name any listed device.
    CTsxDataStore* store = GetDataStore();
    // Without a store the model is empty, and the family's check decides on that as on any other
    // model.
    const std::string model = store ? store->GetDeviceModel(name) : std::string();
    if (!AcceptsTemplateModel(name, model))
        return 0;
    // The result is 1 even when the copy could not be read; that failure shows only in
    // unreadTemplate_.
    ReadTemplatePanel(name);
    return 1;
}

// The template panel as stored, read through this editor's controller model; one that cannot
// be read stays with the default entries (and a send of this panel does not go on).
void CMkpInheritingEditor::ReadTemplatePanel(const std::string& name)
{
    std::unique_ptr<CMkpInheritingEditor> editor = MakeTemplateEditor();
    // Counted before the read, so a template that turns out unreadable counts as a load too.
    ++templateLoads_;
    editor->SetDeviceName(name);
    // The default entries go in before the read, so inheriting keys still find an entry at their
    // index when there is no copy to read.
    editor->AddDefaultButtons();
    CTsxDataStore* store = GetDataStore();
    std::string bytes;
    bool unreadable = false;
    // The tests run in order: the bytes are parsed only when the store returned 1 and did not mark
    // them unreadable.
    const bool read = store != nullptr && store->ReadDeviceData(name, bytes, &unreadable) == 1 && !unreadable &&
                      editor->ReadStoredCopy(bytes);
    if (!read) {
        unreadTemplate_ = name;
        velk::WriteProgramLog(velk::Format(kTemplateUnreadLog, GetDeviceName().c_str(), name.c_str()));
    } else if (editor->GetTemplateName() == GetDeviceName()) {
        // One level only: what the template inherits from this panel is not followed.
        AddSendNote(velk::Format(kTemplateEachOtherLog, GetDeviceName().c_str(), name.c_str(),
                                 GetDeviceName().c_str()));
    }
    // Held after a failed read as well, so IsTemplateInUse is then true and the inheriting keys
    // show default entries; unreadTemplate_ is what tells the two cases apart.
    template_ = std::move(editor);
}

void CMkpInheritingEditor::OnSelectTemplate()
{
    CTemplatePanelSelectDlg dialog;
    dialog.DeviceName = GetDeviceName();
    dialog.TemplateName = GetTemplateName();
    if (CTsxDataStore* store = GetDataStore())
        dialog.Candidates = CTemplatePanelSelectDlg::ListCandidates(*store, GetModel(), GetDeviceName());
    // The dialog starts from the present template name, and its name is taken back only on OK.
    if (velk::RunDialog(dialog) == velk::IDOK)
        ChooseTemplate(dialog.TemplateName);
    else
        CheckDefaultDestination();
}

// --- sending -------------------------------------------------------------------------------

std::optional<std::string> CMkpInheritingEditor::BuildSendForm(const std::string& deviceName,
                                                               CQX7Editor* runController, int loadMode)
{
    const int loaded = runController ? LoadDeviceWithController(deviceName, loadMode, *runController)
                                     : LoadDevice(deviceName, loadMode);
    if (!loaded)
        return std::nullopt;
    // Tested after the load. Going on would send default entries as if they were the template's,
    // so the send ends with a refusal text; a load that fails above ends it without setting one
    // here.
    if (!unreadTemplate_.empty()) {
        SetRefusal(velk::Format(kTemplateUnreadRefusal, unreadTemplate_.c_str()));
        velk::WriteProgramLog(velk::Format(kTemplateNotSentLog, deviceName.c_str(), GetRefusal().c_str()));
        return std::nullopt;
    }
    return RenderDeviceForm(deviceName);
}

// --- the default destination ---------------------------------------------------------------

void CMkpInheritingEditor::OnDefaultDestinationDblClk()
{
    if (GetTemplateName().empty())
        return;
    // Only this panel's flag flips; its own destination stays in the record and shows again when
    // the flag is flipped back.
    defaultDestination_.SetInherited(defaultDestination_.GetInherited() ? 0 : 1);
    ShowDefaultDestination();
}

void CMkpInheritingEditor::OnClearDefaultDestination()
{
    // -1 stands for no destination. The record is cleared even when there is no strip to show it.
    defaultDestination_.SetUpperDevice(-1);
    if (CStandardButtons* strip = GetStrip())
        strip->SetDefaultDestination({}, 0);
}

void CMkpInheritingEditor::ShowDefaultDestination()
{
    CStandardButtons* strip = GetStrip();
    if (strip == nullptr)
        return;
    // IsTemplateInUse also proves template_ is not null for the line below. With own destination
    // 5, template destination 9 and the flag set, 9 is shown; without a template held, 5.
    const bool inherits = IsTemplateInUse() && defaultDestination_.GetInherited();
    const int destination = inherits ? template_->defaultDestination_.GetUpperDevice()
                                     : defaultDestination_.GetUpperDevice();
    // The template's index can be looked up in this editor's catalogue because a template editor
    // resolves names through its owner's.
    strip->SetDefaultDestination(Catalogues().Destinations.GetName8(destination), inherits ? 1 : 0);
}

CMkpInheritingEditor::DeletedDevice CMkpInheritingEditor::FindDeletedDevice(
    const edit_message& message, const std::vector<std::string>& sourceRows,
    const std::vector<std::string>& destinationRows) const
{
    DeletedDevice deleted;
    deleted.source = message.kind == CEditMessageQueues::kSourceDeleted;
    deleted.name = TrimBlanks(message.name);
    // Returns with device -1 and no naming rows; without this, blank device rows would match the
    // empty name and be counted.
    if (deleted.name.empty())
        return deleted;
    // Both sides are compared without outer blanks: for the name "CAM1", the rows "CAM1 ", "CAM1"
    // and "CAM2" give 2.
    for (const std::string& row : deleted.source ? sourceRows : destinationRows)
        deleted.namingRows += TrimBlanks(row) == deleted.name ? 1 : 0;
    const CSrcDestDeviceList& catalogue = deleted.source ? Catalogues().Sources : Catalogues().Destinations;
    // LookupIndexByName also finds a name that only a free slot still holds, as a deleted device's
    // may be.
    deleted.device = catalogue.LookupIndexByName(message.name);
    return deleted;
}

void CMkpInheritingEditor::WriteConfigFile(CPanelFileWriter& out, const std::string& deviceName)
{
    WriteForm(out, deviceName, MkpFileForm::Stored);
}

std::string CMkpInheritingEditor::RenderDeviceForm(const std::string& deviceName)
{
    // Renders the editor's present state, template included, so the device must be loaded before
    // the call.
    CPanelFileWriter out;
    WriteForm(out, deviceName, MkpFileForm::Device);
    return out.Release();
}

std::optional<DeviceDrag> CMkpInheritingEditor::ReleasedDrag()
{
    CEditorHost* view = GetParentView();
    if (view == nullptr)
        return std::nullopt;
    DeviceDrag drag = view->GetDeviceDrag();
    // A release without a drag ends here with the destination test; with a drag, that test is left
    // to the caller.
    if (drag.kind == DeviceDrag::Kind::None) {
        CheckDefaultDestination();
        return std::nullopt;
    }
    return drag;
}
