// The 64-, 128- and 192-key panels' editor: the default panel, loading, the template, the
// file in its two forms, sending, the deletion replay and the assignment rules' wiring.
#include "panels/mkp_template/Mkp64Editor.h"

#include <stdexcept>

#include "controller/HostedEditor.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/PanelColours.h"
#include "panels/framework/PanelFileFormat.h"
#include "panels/framework/PanelFileReader.h"
#include "panels/framework/PanelFileWriter.h"
#include "panels/framework/PanelMessages.h"
#include "panels/mkp_template/Mkp64Assign.h"
#include "panels/mkp_template/MkpTemplateEditor.h"
#include "platform/Format.h"
#include "platform/ProgramLog.h"
#include "platform/Prompt.h"

namespace {

using panelcolour::kWhite;
using panelcolour::kBlack;
// The template editor holds the template panel under this model, whichever of the three it is:
// every one of them keeps all 192 entries.
constexpr std::string_view kTemplateModel = "MKP-64";
// The functions pane's items that are their own function group.
constexpr const char* kSourcesItem = "Sources";
constexpr const char* kDestinationsItem = "Destinations";

// The row of a panel of key modules.
const MkpTemplateModel* ModulesRow(std::string_view model)
{
    const MkpTemplateModel* row = MkpTemplateTable().Find(model);
    return row != nullptr && row->HasKeyModules() ? row : nullptr;
}

const MkpTemplateModel& ModulesModelRow(std::string_view model)
{
    const MkpTemplateModel* row = ModulesRow(model);
    if (row == nullptr)
        throw std::invalid_argument("not a 64-, 128- or 192-key panel model: " + std::string(model));
    return *row;
}

}  // namespace

CMkp64Editor::CMkp64Editor(PanelEditorContext context, std::string_view model)
    : CMkp64Editor(std::move(context), model, nullptr)
{
}

CMkp64Editor::CMkp64Editor(PanelEditorContext context, std::string_view model, const CMkp64Editor* owner)
    : CMkpInheritingEditor(model, std::move(context), owner), model_(&ModulesModelRow(model))
{
    hover_.SetInUse(0);
}

CMkp64Editor::~CMkp64Editor() = default;

void CMkp64Editor::OnModelSelected()
{
    model_ = &ModulesModelRow(GetModel());
}

std::string CMkp64Editor::StripDeviceType() const
{
    return model_->title;
}

// --- the default panel ---------------------------------------------------------------------

void CMkp64Editor::InitDefaultButtons()
{
    // A load starts without a template: only the template this load reads is used.
    template_.reset();
    unreadTemplate_.clear();
    CButtonList& entries = GetButtons();
    const int shown = GetShownEntries();
    for (int e = 0; e < mkp64::kEntries; ++e) {
        // Shown keys keep their place until the next paint lays them out again; the others are
        // never hit.
        const CButtonDef* slot = entries.GetButton(e);
        const ButtonRect rect = e < shown && slot != nullptr ? slot->GetRect() : ButtonRect{};
        const int entry = entries.AddButton(rect, "", "", kWhite, kWhite, kBlack);
        entries.SetOrdinal(entry, e);
        entries.SetTag(entry, -1);
        entries.SetButtonNumber(entry, mkp64::KeyNumber(e));
        entries.SetUpperDevice(entry, -1);
        entries.SetLowerDevice(entry, -1);
        entries.SetFunctionNumber(entry, -1);
        entries.SetFunctionGroup(entry, -1);
    }
    defaultDestination_ = mkptemplate::NewDefaultDestination();
    ResetBeforeRead();
    hover_ = CButtonDef();
    hover_.SetInUse(0);
    hover_.SetFunctionGroup(-1);
    hoverIndex_ = -1;
    hoverRect_ = QRect();
    outside_ = true;
    ReloadCatalogue();
}

// After the file: the template it names (a template editor never follows its own) and the
// template view's mode.
void CMkp64Editor::AfterRead()
{
    if (owner_ == nullptr && !GetTemplateName().empty())
        LoadTemplatePanel();
    UpdateButtonMode();
}

void CMkp64Editor::UpdateButtonMode()
{
    SetButtonMode(GetButtons().AnyInherited(GetShownEntries()) ? 2 : 0);
}

// --- the template --------------------------------------------------------------------------

std::unique_ptr<CMkpInheritingEditor> CMkp64Editor::MakeTemplateEditor() const
{
    return std::unique_ptr<CMkpInheritingEditor>(new CMkp64Editor(GetPanelContext(), kTemplateModel, this));
}

bool CMkp64Editor::AcceptsTemplateModel(const std::string& name, const std::string& model)
{
    if (ModulesRow(model) != nullptr)
        return true;
    AddSendNote(velk::Format(kTemplateOtherModelLog, GetDeviceName().c_str(), name.c_str(),
                             model.empty() ? "(none)" : model.c_str()));
    return false;
}

void CMkp64Editor::ChooseTemplate(const std::string& name)
{
    SetTemplateName(name);
    CheckDefaultDestination();
    RepaintArea(keyArea_);
    // "None" (an empty name) loads nothing and holds no template: the writers never see the
    // template that was dropped.
    LoadTemplatePanel();
    ShowDefaultDestination();
    RepaintArea(keyArea_);
}

// The keys' flags are set already; the default destination's follows. The template name and
// the template editor stay.
void CMkp64Editor::ApplyTemplateViewFace(int value)
{
    defaultDestination_.SetInherited(value);
    ShowDefaultDestination();
    RepaintArea(keyArea_);
}

// --- the file ------------------------------------------------------------------------------

mkp64::PanelData CMkp64Editor::Data() const
{
    return {GetButtons(), defaultDestination_, TemplateKeys(), Catalogues().Sources, Catalogues().Destinations};
}

void CMkp64Editor::WriteForm(CPanelFileWriter& out, const std::string& deviceName, MkpFileForm form)
{
    const panelfile::FlashVersionFields flash = MkpFlashFields(deviceName);
    mkp64::WriteFile(out, FileData(), Data(), flash, form, rows_);
}

void CMkp64Editor::ResetBeforeRead()
{
    defaultDestination_.SetUpperDevice(-1);
    rows_ = {};
}

bool CMkp64Editor::IsMkpSection(std::string_view header) const
{
    return mkp64::IsFileSection(header);
}

bool CMkp64Editor::ReadFreeStandingSection(std::string_view header, CPanelFileReader& in)
{
    return ReadTemplateSection(in, header) == 1;
}

void CMkp64Editor::ReadMkpSection(std::string_view header, CPanelFileReader& in)
{
    // The marker flag stays set for the editor's life once a file had the marker.
    mkp64::ReadSection(header, in,
                       {GetButtons(), defaultDestination_, rows_, Catalogues().Sources, Catalogues().Destinations,
                        FileRules(), newLayout_});
}

// --- sending -------------------------------------------------------------------------------

std::optional<std::string> CMkp64Editor::BuildConfigFile(const std::string& deviceName, CQX7Editor* runController)
{
    return BuildSendForm(deviceName, runController, kLoadStored);
}

// --- deletion replay -----------------------------------------------------------------------

// The entries hold devices by index: the deleted name is resolved to the index it had (the
// catalogue may still hold its slot) and the panel's own keys holding it are cleared, also
// where they inherit; a deleted default destination is no longer the default destination
// (its row would otherwise name whatever device takes the index next). A copy whose device rows
// still name it is stored again without them (once the catalogue has lost the name, its keys
// were read as empty already).
int CMkp64Editor::ClearDeletedDevice(const edit_message& message)
{
    const DeletedDevice deleted = FindDeletedDevice(message, rows_.sourceNames, rows_.destinationNames);
    if (deleted.name.empty())
        return 0;
    int cleared = deleted.namingRows;
    if (deleted.device != -1 &&
        mkp64::ClearDeletedDevice(GetButtons(), defaultDestination_,
                                  deleted.source ? mkp64::Side::Sources : mkp64::Side::Destinations, deleted.device))
        ++cleared;
    return cleared;
}

// --- assignment ----------------------------------------------------------------------------

std::string CMkp64Editor::GroupNameOf(const CSrcDestDeviceDef& device) const
{
    std::string groupName = device.name8;
    Catalogues().GetGroupPrefix(device.group, groupName, 0);
    return groupName;
}

int CMkp64Editor::HitKey(QPoint point, bool* upper) const
{
    return HitFirstKeys(point, GetShownEntries(), upper);
}

void CMkp64Editor::DropOnKey(int entry, bool upper, const DeviceDrag& drag, const std::vector<std::string>& functionGroups)
{
    if (entry < 0 || entry >= GetShownEntries())
        return;
    SetCurrentButton(entry | (upper ? kUpperHalf : 0));
    SetLastAssignedName(drag.names.empty() ? std::string() : drag.names.front());
    SetPaneMode(PaneMode::PanelKeys);
    const auto unitLabel = [this](int function) { return GetCatalogue().FunctionList.GetLabel(function, kUnitKey); };
    if (drag.Side() != 0) {
        const bool sources = drag.kind == DeviceDrag::Kind::Sources;
        const CSrcDestDeviceList& catalogue = sources ? Catalogues().Sources : Catalogues().Destinations;
        std::vector<mkp64::DroppedDevice> devices;
        devices.reserve(drag.names.size());
        for (const std::string& name : drag.names) {
            const CSrcDestDeviceDef* device = catalogue.GetDeviceByName(name);
            devices.push_back({device ? device->deviceIndex : -1, device ? GroupNameOf(*device) : std::string()});
        }
        SetCurrentButton(mkp64::DropDevicesOnKey(GetButtons(), defaultDestination_, entry, upper,
                                                 sources ? mkp64::Side::Sources : mkp64::Side::Destinations, devices,
                                                 unitLabel, GetShownEntries()));
    } else if (drag.kind == DeviceDrag::Kind::Functions) {
        CFunctionFileMgr& catalogue = GetCatalogue();
        std::vector<mkp64::DroppedFunction> functions;
        size_t nextGroup = 0;
        for (const std::string& name : drag.names) {
            // Only the functions under a group have an entry in the groups.
            std::string groupName;
            if (name == kSourcesItem || name == kDestinationsItem)
                groupName = name;
            else if (nextGroup < functionGroups.size())
                groupName = functionGroups[nextGroup++];
            functions.push_back({catalogue.GroupList.GetGroupNumber(groupName), catalogue.FunctionList.GetOpcodeByName(name)});
        }
        SetCurrentButton(mkp64::DropFunctionsOnKey(GetButtons(), entry, functions, unitLabel, GetShownEntries()));
    }
    RepaintArea(keyArea_);
    CheckDefaultDestination();
    RefreshHover();
}

int CMkp64Editor::DropOnDefaultDestination(const std::string& name)
{
    const CSrcDestDeviceDef* found = Catalogues().Destinations.GetDeviceByName(name);
    int result = -1;
    if (found != nullptr && IsValidDefaultDestination(found->deviceIndex)) {
        defaultDestination_.SetUpperDevice(found->deviceIndex);
        result = 1;
    } else if (found != nullptr) {
        velk::ShowMessage(RefusedDefaultDestinationText(found->name8));
        result = 0;
    }
    ShowDefaultDestination();
    RepaintArea(defaultBox_);
    return result;
}

void CMkp64Editor::ClearKey(int entry, bool upper)
{
    if (entry < 0 || entry >= GetShownEntries())
        return;
    const bool unitKey = GetButtons().GetFunctionGroup(entry) == kUnitKey;
    if (!mkp64::ClearKeyHalf(GetButtons(), TemplateKeys(), entry, upper))
        return;
    RepaintKey(entry);
    if (unitKey)
        return;
    CheckDefaultDestination();
    RefreshHover();
}

void CMkp64Editor::ToggleKeyInherit(int entry)
{
    CButtonList& keys = GetButtons();
    if (!GetTemplateName().empty() && entry >= 0 && entry < GetShownEntries()) {
        keys.SetInherited(entry, keys.IsInherited(entry) ? 0 : 1);
        RepaintKey(entry);
        RefreshHover();
        CheckDefaultDestination();
    }
    UpdateButtonMode();
}

int CMkp64Editor::IsValidDefaultDestination(int destination) const
{
    const CSrcDestDeviceDef* device = Catalogues().Destinations.GetDevice(destination);
    if (device == nullptr)
        return 1;
    const std::string groupName = RuleGroupName(*device);
    return mkp64::IsValidDefaultDestination(GetButtons(), TemplateKeys(), destination, groupName) ? 1 : 0;
}

void CMkp64Editor::CheckDefaultDestination()
{
    const int destination = defaultDestination_.GetUpperDevice();
    if (destination != -1 && !IsValidDefaultDestination(destination)) {
        defaultDestination_.SetUpperDevice(-1);
        RepaintArea(defaultBox_);
    }
    ShowDefaultDestination();
}

void CMkp64Editor::AssignFromPane(int kind, const std::string& deviceName)
{
    const bool sources = kind == kSourceKey;
    const CSrcDestDeviceList& catalogue = sources ? Catalogues().Sources : Catalogues().Destinations;
    const CSrcDestDeviceDef* device = catalogue.GetDeviceByName(deviceName);
    // A unit key takes the name itself when no catalogue device has it.
    const std::string groupName = device ? GroupNameOf(*device) : deviceName;
    const int word = mkp64::WalkFromPane(GetButtons(), GetCurrentButton(), sources ? mkp64::Side::Sources
                                                                                  : mkp64::Side::Destinations,
                                         device ? device->deviceIndex : -1, groupName, GetShownEntries());
    if (word == -1)
        return;
    const int entry = word & ~kUpperHalf;
    CButtonList& keys = GetButtons();
    if (keys.GetFunctionGroup(entry) == kUnitKey)
        keys.SetLabel(entry, 3, GetCatalogue().FunctionList.GetLabel(keys.GetFunctionNumber(entry), kUnitKey));
    SetCurrentButton(word);
    RepaintArea(keyArea_);
}

void CMkp64Editor::OnFunctionDblClk(const std::string& function, const std::string& groupName)
{
    CFunctionFileMgr& catalogue = GetCatalogue();
    const mkp64::DroppedFunction dropped{catalogue.GroupList.GetGroupNumber(groupName),
                                         catalogue.FunctionList.GetOpcodeByName(function)};
    const int word = mkp64::FunctionFromPane(GetButtons(), GetCurrentButton(), dropped, GetShownEntries());
    if (word == -1)
        return;
    SetCurrentButton(word);
    RepaintKey(word & ~kUpperHalf);
    CheckDefaultDestination();
}
