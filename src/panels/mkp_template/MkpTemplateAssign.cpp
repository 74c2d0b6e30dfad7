// The template panels' assignment rules: drops on keys, the source grid and the
// default-destination box, right clicks, the pane double-click walks, the function double
// click, the inheritance toggles and the default-destination rule, over the panel's data.
#include <algorithm>

#include <QWidget>

#include "controller/HostedEditor.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/PanelMessages.h"
#include "panels/mkp_common/MkpKeyFunction.h"
#include "panels/mkp_common/MkpKeyPaint.h"
#include "panels/mkp_common/MkpKeyRules.h"
#include "panels/mkp_template/MkpTemplateEditor.h"
#include "platform/Format.h"
#include "platform/Prompt.h"

namespace {

constexpr int kSourceDrag = 1;
constexpr int kDestinationDrag = 2;
// A pane double click examines at most this many entries after the selected key.
constexpr int kTemplateWalkVisits = 17;

bool OneOf(int group, int a, int b, int c)
{
    return group == a || group == b || group == c;
}

}  // namespace

// --- hits ----------------------------------------------------------------------------------

int CMkpTemplateEditor::HitKey(QPoint point, bool* upper) const
{
    return HitFirstKeys(point, std::min(GetButtons().GetSlotCount(), kKeys), upper);
}

// --- drops ---------------------------------------------------------------------------------

void CMkpTemplateEditor::DropOnKey(int key, bool upper, const DeviceDrag& drag,
                                   const std::vector<std::string>& functionGroups)
{
    if (key < 0 || key >= kKeys)
        return;
    SetCurrentButton(key | (upper ? kUpperHalf : 0));
    SetLastAssignedName(drag.names.empty() ? std::string() : drag.names.front());
    SetPaneMode(PaneMode::PanelKeys);
    if (drag.kind == DeviceDrag::Kind::None || (model_->keyDrags & (1u << static_cast<int>(drag.kind))) == 0)
        return;  // only selected
    // The run never passes key 15.
    const int count = std::min(static_cast<int>(drag.names.size()), kKeys - key);
    switch (drag.kind) {
    case DeviceDrag::Kind::Sources:
        DropSources(key, upper, drag.names, count);
        break;
    case DeviceDrag::Kind::Destinations:
        DropDestinations(key, upper, drag.names, count);
        break;
    case DeviceDrag::Kind::Functions:
        DropFunctions(key, drag.names, functionGroups, count);
        break;
    case DeviceDrag::Kind::None:
        break;
    }
}

// A source drop takes the run of keys from the one hit: unit keys take the source's group name
// while the hit key is one, pair keys the source in the half hit while the hit key is one,
// single and unassigned keys become source keys while the hit key is a source, unassigned or
// destination key. Any other key ends the run; a name no source has uses up no key.
void CMkpTemplateEditor::DropSources(int key, bool upper, const std::vector<std::string>& names, int count)
{
    CButtonList& keys = GetButtons();
    const CSrcDestDeviceList& sources = Catalogues().Sources;
    const int hitGroup = KeyGroup(key);
    int k = key;
    for (int item = 0; item < count && k < kKeys; ++item) {
        const CSrcDestDeviceDef* source = sources.GetDeviceByName(names[static_cast<size_t>(item)]);
        if (source == nullptr)
            continue;
        const int group = KeyGroup(k);
        if (group == kUnitKey && hitGroup == kUnitKey) {
            std::string groupName = source->name8;
            Catalogues().GetGroupPrefix(source->group, groupName, 0);
            keys.SetLabel(k, 1, groupName);
            keys.SetLabel(k, 3, GetCatalogue().FunctionList.GetLabel(keys.GetFunctionNumber(k), kUnitKey));
            SetCurrentButton(k);
        } else if (group == kSourcePairKey && hitGroup == kSourcePairKey) {
            SetCurrentButton(k | (upper ? kUpperHalf : 0));
            keys.SetFunctionNumber(k, k);
            keys.SetFunctionGroup(k, kSourcePairKey);
            if (upper)
                keys.SetUpperDevice(k, source->deviceIndex);
            else
                keys.SetLowerDevice(k, source->deviceIndex);
            keys.SetInherited(k, 0);
        } else if ((OneOf(group, kSourceKey, -1, kDestinationKey) && (hitGroup == kSourceKey || hitGroup == -1)) ||
                   hitGroup == kDestinationKey) {
            SetCurrentButton(k | kUpperHalf);
            keys.SetFunctionNumber(k, k);
            keys.SetFunctionGroup(k, kSourceKey);
            keys.SetUpperDevice(k, source->deviceIndex);
            keys.SetInherited(k, 0);
        } else {
            RepaintKey(k);
            return;
        }
        SetLastAssignedName(names[static_cast<size_t>(item)]);
        RepaintKey(k);
        ++k;
    }
}

// As sources, with destinations: pair keys of kind 13, destination keys; the first destination
// on a key becomes the default destination when there is none (the lower half of a pair key the
// record's second destination). Destinations leave the keys' inherit flags as they are.
void CMkpTemplateEditor::DropDestinations(int key, bool upper, const std::vector<std::string>& names, int count)
{
    CButtonList& keys = GetButtons();
    const CSrcDestDeviceList& destinations = Catalogues().Destinations;
    const int hitGroup = KeyGroup(key);
    int k = key;
    for (int item = 0; item < count && k < kKeys; ++item) {
        const CSrcDestDeviceDef* found = destinations.GetDeviceByName(names[static_cast<size_t>(item)]);
        if (found == nullptr)
            continue;
        const int destination = found->deviceIndex;
        const int group = KeyGroup(k);
        bool destinationKey = true;
        if (group == kUnitKey && hitGroup == kUnitKey) {
            std::string groupName = found->name8;
            Catalogues().GetGroupPrefix(found->group, groupName, 0);
            keys.SetLabel(k, 2, groupName);
            keys.SetLabel(k, 3, GetCatalogue().FunctionList.GetLabel(keys.GetFunctionNumber(k), kUnitKey));
            SetCurrentButton(k);
            destinationKey = false;
        } else if (group == kDestinationPairKey && hitGroup == kDestinationPairKey) {
            SetCurrentButton(k | (upper ? kUpperHalf : 0));
            defaultDestination_.SetFunctionGroup(kDestinationPairKey);
            defaultDestination_.SetFunctionNumber(kAssignedFunction);
            if (upper) {
                keys.SetUpperDevice(k, destination);
                if (defaultDestination_.GetUpperDevice() < 0)
                    defaultDestination_.SetUpperDevice(destination);
            } else {
                keys.SetLowerDevice(k, destination);
                if (defaultDestination_.GetLowerDevice() < 0)
                    defaultDestination_.SetLowerDevice(destination);
            }
            keys.SetFunctionNumber(k, k);
            keys.SetFunctionGroup(k, kDestinationPairKey);
        } else if ((OneOf(group, kDestinationKey, -1, kSourceKey) &&
                    (hitGroup == kDestinationKey || hitGroup == -1)) ||
                   hitGroup == kSourceKey) {
            SetCurrentButton(k | kUpperHalf);
            defaultDestination_.SetFunctionGroup(kDestinationPairKey);
            defaultDestination_.SetFunctionNumber(kAssignedFunction);
            keys.SetUpperDevice(k, destination);
            if (defaultDestination_.GetUpperDevice() < 0)
                defaultDestination_.SetUpperDevice(destination);
            keys.SetFunctionNumber(k, k);
            keys.SetFunctionGroup(k, kDestinationKey);
        } else {
            RepaintKey(k);
            return;
        }
        if (destinationKey)
            CheckDefaultDestination();
        SetLastAssignedName(names[static_cast<size_t>(item)]);
        RepaintKey(k);
        ++k;
    }
}

// Each function goes to the next key, whatever the key was.
void CMkpTemplateEditor::DropFunctions(int key, const std::vector<std::string>& names,
                                       const std::vector<std::string>& groups, int count)
{
    DropMkpFunctions(GetButtons(), GetCatalogue(), key, names, groups, count, [this](int k, const std::string& name) {
        SetCurrentButton(k);
        SetLastAssignedName(name);
        RepaintKey(k);
    });
}

void CMkpTemplateEditor::DropOnGrid(int row, const std::vector<std::string>& names)
{
    const int rows = model_->sourceRows;
    if (row < 1 || row > rows)
        return;
    const CSrcDestDeviceList& sources = Catalogues().Sources;
    CButtonList& entries = GetButtons();
    const int count = std::min(static_cast<int>(names.size()), rows - row + 1);
    for (int item = 0; item < count; ++item, ++row) {
        const std::string& name = names[static_cast<size_t>(item)];
        const int source = sources.LookupIndexByName(name);
        CAuxGridTable::SetCellText(sourceGrid_, row, 1, name);
        CAuxGridTable::SetCellText(sourceGrid_, row, 2, sources.GetDeviceName(source, 1));
        const int entry = kKeys + row - 1;
        entries.SetButtonInUse(entry, 1);
        entries.SetAuxDevice(entry, source);
        entries.SetInherited(entry, 0);
        CAuxGridTable::SetCellText(sourceGrid_, row, 3, " ");
    }
    SetNextExcludeRow(row);
    SetPaneMode(PaneMode::SourceList);
}

int CMkpTemplateEditor::DropOnDefaultDestination(const std::string& name)
{
    const CSrcDestDeviceDef* found = Catalogues().Destinations.GetDeviceByName(name);
    int result = -1;
    if (found != nullptr && IsValidDefaultDestination(found->deviceIndex)) {
        defaultDestination_.SetUpperDevice(found->deviceIndex);
        defaultDestination_.SetFunctionGroup(kSourcePairKey);
        defaultDestination_.SetFunctionNumber(kAssignedFunction);
        SetPaneMode(PaneMode::PanelKeys);
        result = 1;
    } else if (found != nullptr) {
        velk::ShowMessage(RefusedDefaultDestinationText(name));
        result = 0;
    }
    ShowDefaultDestination();
    return result;
}

// --- right click ---------------------------------------------------------------------------

void CMkpTemplateEditor::ClearKey(int key, bool upper)
{
    CButtonList& keys = GetButtons();
    if (key < 0 || key >= kKeys || !keys.IsButtonInUse(key))
        return;
    // A key that inherits shows the template's assignment, which is not the panel's to clear.
    if (IsTemplateInUse() && keys.IsInherited(key))
        return;
    const bool label = ClearMkpKeyHalf(keys, key, upper);
    RepaintKey(key);
    if (label)
        return;
    CheckDefaultDestination();
}

// --- inheritance ---------------------------------------------------------------------------

void CMkpTemplateEditor::ToggleKeyInherit(int key)
{
    CButtonList& keys = GetButtons();
    if (!GetTemplateName().empty() && key >= 0 && key < std::min(keys.GetSlotCount(), kKeys)) {
        keys.SetInherited(key, keys.IsInherited(key) ? 0 : 1);
        RepaintKey(key);
        const ButtonRect rect = keys.GetButtonRect(key);
        hoverRect_ = ToQRect(rect);
        CheckDefaultDestination();
    }
    UpdateButtonMode();
}

bool CMkpTemplateEditor::SetInheritCell(int row, int mode)
{
    CAuxGridTable* grid = sourceGrid_;
    bool inheriting = false;
    if (!GetTemplateName().empty()) {
        if (mode == 1)
            inheriting = true;
        else if (mode == 2)
            inheriting = grid == nullptr || !grid->IsInheritingRow(row);
    }
    CAuxGridTable::SetCellText(grid, row, 3, inheriting ? kInheriting : " ");
    return inheriting;
}

void CMkpTemplateEditor::OnSourceGridInheritToggle(int row, int, int mode)
{
    if (row < 1 || row > model_->sourceRows)
        return;
    const int entry = kKeys + row - 1;
    CButtonList& entries = GetButtons();
    if (mode == -1)
        mode = entries.IsInherited(entry) ? 0 : 1;
    entries.SetInherited(entry, mode);
    const bool inheriting = SetInheritCell(row, mode);
    const int device = inheriting && IsTemplateInUse() ? template_->GetButtons().GetAuxDevice(entry)
                                                       : entries.GetAuxDevice(entry);
    const CSrcDestDeviceList& sources = Catalogues().Sources;
    CAuxGridTable::SetCellText(sourceGrid_, row, 1, device == -1 ? " " : sources.GetName8(device));
    CAuxGridTable::SetCellText(sourceGrid_, row, 2, device == -1 ? " " : sources.GetDeviceName(device, 1));
}

void CMkpTemplateEditor::OnSourceGridDeleteRow(int row)
{
    if (row < 1 || row > model_->sourceRows)
        return;
    const int entry = kKeys + row - 1;
    CButtonList& entries = GetButtons();
    if (IsTemplateInUse() && entries.IsInherited(entry))
        return;
    entries.SetAuxDevice(entry, -1);
    entries.SetInherited(entry, 0);
}

// --- the default-destination rule ----------------------------------------------------------

int CMkpTemplateEditor::IsValidDefaultDestination(int destination) const
{
    if (!model_->defaultDestinationRule)
        return 1;
    const CSrcDestDeviceDef* device = Catalogues().Destinations.GetDevice(destination);
    if (device == nullptr)
        return 1;
    const std::string groupName = RuleGroupName(*device);
    return IsMkpDefaultDestinationOnKeys(
        GetEntryCount(), [this](int index) { return EffectiveEntry(index); }, destination, groupName);
}

void CMkpTemplateEditor::CheckDefaultDestination()
{
    const int destination = defaultDestination_.GetUpperDevice();
    if (destination != -1 && !IsValidDefaultDestination(destination))
        defaultDestination_.SetUpperDevice(-1);
    ShowDefaultDestination();
}

// --- pane double clicks --------------------------------------------------------------------

void CMkpTemplateEditor::OnSourceDblClk(const std::string& deviceName)
{
    const CSrcDestDeviceList& sources = Catalogues().Sources;
    const int source = sources.GetIndexByName(deviceName);
    if (GetPaneMode() != PaneMode::SourceList) {
        WalkFromSelectedKey(kSourceDrag, source, deviceName);
        return;
    }
    // The source grid at the drop row; a row outside the grid (the shared row may have been
    // left by another panel's list) takes nothing.
    const int row = GetNextExcludeRow();
    if (row < 1 || row > model_->sourceRows)
        return;
    CAuxGridTable::SetCellText(sourceGrid_, row, 1, deviceName);
    CAuxGridTable::SetCellText(sourceGrid_, row, 2, sources.GetDeviceName(source, 1));
    const int entry = kKeys + row - 1;
    GetButtons().SetButtonInUse(entry, 1);
    GetButtons().SetAuxDevice(entry, source);
    GetButtons().SetInherited(entry, 0);
    CAuxGridTable::SetCellText(sourceGrid_, row, 3, " ");
    SetNextExcludeRow(row + 1);
}

void CMkpTemplateEditor::AssignFromPane(int kind, const std::string& deviceName)
{
    const CSrcDestDeviceList& catalogue = kind == kSourceDrag ? Catalogues().Sources : Catalogues().Destinations;
    WalkFromSelectedKey(kind, catalogue.GetIndexByName(deviceName), deviceName);
}

// From the entry after the selected key, the first of the selected key's kind takes the
// device: a pair key in the selected half (a walk over upper halves goes on with the lower
// halves from key 1 for sources, key 0 for destinations, once it reaches entry 16), a source
// key up to key 15, a destination key anywhere, or a unit key its group name.
void CMkpTemplateEditor::WalkFromSelectedKey(int kind, int device, const std::string& deviceName)
{
    const bool sources = kind == kSourceDrag;
    const int pairGroup = sources ? kSourcePairKey : kDestinationPairKey;
    const int singleGroup = sources ? kSourceKey : kDestinationKey;
    const int wrapTo = sources ? 1 : 0;
    const int selected = GetCurrentButton() & ~kUpperHalf;
    bool upper = (GetCurrentButton() & kUpperHalf) != 0;
    const int selectedGroup = KeyGroup(selected);
    CButtonList& keys = GetButtons();
    int k = selected + 1;
    for (int visit = 0; visit < kTemplateWalkVisits; ++visit, ++k) {
        if (k == kKeys && upper && selectedGroup == pairGroup) {
            k = wrapTo;
            upper = false;
        }
        const int group = KeyGroup(k);
        bool done = true;
        if (group == pairGroup && selectedGroup == pairGroup) {
            if (upper)
                keys.SetUpperDevice(k, device);
            else
                keys.SetLowerDevice(k, device);
            SetCurrentButton(k | (upper ? kUpperHalf : 0));
        } else if (group == singleGroup && selectedGroup == singleGroup) {
            // Source keys stop the walk beyond the keys without taking the source.
            if (!sources || k < kKeys) {
                keys.SetUpperDevice(k, device);
                SetCurrentButton(k | (upper ? kUpperHalf : 0));
            }
        } else if (group == kUnitKey && selectedGroup == kUnitKey) {
            std::string prefix = deviceName;
            std::string extension = deviceName;
            Catalogues().SplitDeviceName(device, prefix, extension, 0, sources ? 1 : 2);
            keys.SetLabel(k, sources ? 1 : 2, prefix);
            keys.SetLabel(k, 3, GetCatalogue().FunctionList.GetLabel(keys.GetFunctionNumber(k), kUnitKey));
            SetCurrentButton(k | (upper ? kUpperHalf : 0));
        } else {
            done = false;
        }
        RepaintKey(k);
        if (done)
            return;
    }
}

void CMkpTemplateEditor::OnFunctionDblClk(const std::string& function, const std::string& groupName)
{
    CFunctionFileMgr& catalogue = GetCatalogue();
    const int group = catalogue.GroupList.GetGroupNumber(groupName);
    const int opcode = catalogue.FunctionList.GetOpcodeByName(function);
    // After key 15 the next entry is source row 1: any entry of the list.
    const int k = (GetCurrentButton() & ~kUpperHalf) + 1;
    CButtonList& entries = GetButtons();
    if (!entries.IsButtonInUse(k))
        return;
    SetMkpKeyFunction(entries, k, group, opcode, opcode < -1 ? k : opcode);
    RepaintKey(k);
    SetCurrentButton(k | kUpperHalf);
}
