// The keypad panels' assignment rules: drops on keys, page lists and the default-destination
// area, right clicks, the pane double clicks and the function double click, over the panel's data.
#include <algorithm>

#include "model/SrcDestDeviceList.h"
#include "panels/framework/PanelMessages.h"
#include "panels/mkp_common/MkpKeyFunction.h"
#include "panels/mkp_common/MkpKeyPaint.h"
#include "panels/mkp_common/MkpKeyRules.h"
#include "panels/mkp_keypad/MkpKeypadEditor.h"
#include "platform/Format.h"
#include "platform/Prompt.h"

namespace {

// A pane double click visits at most this many keys; a walk over the upper halves of pair keys
// goes on with the lower halves when it reaches this key.
constexpr int kWalkSteps = 17;
constexpr int kWalkWrapKey = 16;
// What the default-destination record holds once a destination was assigned; never written.
constexpr int kAssignedFunction = 65535;

bool IsDeviceKeyOrNone(int group)
{
    return group == kSourceKey || group == kDestinationKey || group == -1;
}

}  // namespace

// --- hits ----------------------------------------------------------------------------------

int CMkpKeypadEditor::HitKey(QPoint point, bool* upper) const
{
    return HitMkpKey(GetButtons(), point, upper);
}

void CMkpKeypadEditor::RepaintKey(int key) const
{
    RepaintArea(ToQRect(GetButtons().GetButtonRect(key)));
}

std::string CMkpKeypadEditor::GroupPrefix(int kind, int device, const std::string& name) const
{
    const CSrcDestDeviceDef* definition = Catalogue(kind).GetDevice(device);
    if (definition == nullptr)
        return name;
    std::string prefix = definition->name8;
    GetController().GetGroupPrefix(definition->group, prefix, 0);
    return prefix;
}

// --- drops ---------------------------------------------------------------------------------

void CMkpKeypadEditor::DropOnKey(int key, bool upper, const DeviceDrag& drag,
                                 const std::vector<std::string>& functionGroups)
{
    CButtonList& keys = GetButtons();
    if (!keys.IsButtonInUse(key))
        return;
    SetCurrentButton(key | (upper ? kUpperHalf : 0));
    SetPaneMode(PaneMode::PanelKeys);
    const int count = std::min(static_cast<int>(drag.names.size()), keys.GetButtonCount() - key);
    if (count <= 0)
        return;
    if (drag.kind == DeviceDrag::Kind::Functions)
        DropFunctions(key, drag.names, functionGroups, count);
    else if (drag.Side() != 0)
        DropDevices(drag.Side(), key, upper, drag.names, count);
}

void CMkpKeypadEditor::DropFunctions(int key, const std::vector<std::string>& names,
                                     const std::vector<std::string>& groups, int count)
{
    DropMkpFunctions(GetButtons(), GetCatalogue(), key, names, groups, count, [this](int target, const std::string&) {
        SetCurrentButton(target);
        RepaintKey(target);
    });
}

// Devices of one side to consecutive keys: unit keys (dropped on a unit key) take the device's
// group prefix, pair keys (dropped on a pair key of the side) the device in the dropped half,
// device keys and unassigned keys become single keys of the side; a key of another kind ends
// the drop. The drop key's group is read again for every device, as it may have become a key of
// the side itself.
void CMkpKeypadEditor::DropDevices(int kind, int key, bool upper, const std::vector<std::string>& names, int count)
{
    CButtonList& keys = GetButtons();
    const bool sources = kind == kSourceKey;
    const CSrcDestDeviceList& catalogue = Catalogue(kind);
    const int pair = sources ? kSourcePairKey : kDestinationPairKey;
    const int otherSide = sources ? kDestinationKey : kSourceKey;
    int target = key;
    for (int item = 0; item < count; ++item) {
        const int device = catalogue.GetIndexByName(names[item]);
        if (device == -1)
            continue;  // uses up no key
        const int group = KeyGroup(target);
        const int dropGroup = KeyGroup(key);
        if (group == kUnitKey && dropGroup == kUnitKey) {
            keys.SetLabel(target, sources ? 1 : 2, GroupPrefix(kind, device, names[item]));
            keys.SetLabel(target, 3, GetCatalogue().FunctionList.GetLabel(keys.GetFunctionNumber(target), kUnitKey));
            SetCurrentButton(target);
        } else if (group == pair && dropGroup == pair) {
            keys.SetFunctionNumber(target, target);
            keys.SetFunctionGroup(target, pair);
            if (upper)
                keys.SetUpperDevice(target, device);
            else
                keys.SetLowerDevice(target, device);
            SetCurrentButton(target | (upper ? kUpperHalf : 0));
            if (!sources)
                TakeDefaultDestination(device, !upper);
        } else if ((IsDeviceKeyOrNone(group) && IsDeviceKeyOrNone(dropGroup)) || dropGroup == otherSide) {
            keys.SetFunctionNumber(target, target);
            keys.SetFunctionGroup(target, kind);
            keys.SetUpperDevice(target, device);
            SetCurrentButton(target | kUpperHalf);
            if (!sources)
                TakeDefaultDestination(device, false);
        } else {
            return;  // a key of another kind ends the drop
        }
        RepaintKey(target);
        ++target;
    }
}

void CMkpKeypadEditor::TakeDefaultDestination(int destination, bool lowerHalf)
{
    defaultDestination_.SetFunctionGroup(kDestinationPairKey);
    defaultDestination_.SetFunctionNumber(kAssignedFunction);
    if (lowerHalf) {
        if (defaultDestination_.GetLowerDevice() == -1)
            defaultDestination_.SetLowerDevice(destination);
    } else if (defaultDestination_.GetUpperDevice() == -1) {
        defaultDestination_.SetUpperDevice(destination);
    }
    CheckDefaultDestination();
}

void CMkpKeypadEditor::DropOnPages(int kind, int row, const std::vector<std::string>& names)
{
    CAuxGridTable& pages = GetPages(kind);
    const int rows = pages.GetRowCount();
    // A drop on the header row writes nothing.
    if (row < 1 || row > rows)
        return;
    const CSrcDestDeviceList& catalogue = Catalogue(kind);
    const int count = std::min(static_cast<int>(names.size()), rows - row + 1);
    for (int i = 0; i < count; ++i) {
        const int device = catalogue.LookupIndexByName(names[i]);
        SetMkpPageRow(pages, row + i, names[i], device == -1 ? std::string() : catalogue.GetDeviceName(device, 1));
    }
    SetNextExcludeRow(row + count);
    SetPaneMode(kind == kSourceKey ? PaneMode::SourceList : PaneMode::DestinationList);
}

int CMkpKeypadEditor::DropOnDefaultDestination(const std::string& name)
{
    const int destination = GetController().Destinations.GetIndexByName(name);
    if (destination == -1)
        return -1;
    if (!IsValidDefaultDestination(destination)) {
        velk::ShowMessage(RefusedDefaultDestinationText(name));
        return 0;
    }
    defaultDestination_.SetUpperDevice(destination);
    defaultDestination_.SetFunctionGroup(kSourcePairKey);
    defaultDestination_.SetFunctionNumber(kAssignedFunction);
    SetPaneMode(PaneMode::PanelKeys);
    return 1;
}

// --- right click ---------------------------------------------------------------------------

void CMkpKeypadEditor::ClearKey(int key, bool upper)
{
    CButtonList& keys = GetButtons();
    if (!keys.IsButtonInUse(key))
        return;
    // Here a unit key without group labels keeps what it has.
    if (KeyGroup(key) == kUnitKey && keys.GetUpperLabel(key).empty() && keys.GetLowerLabel(key).empty())
        return;
    const bool label = ClearMkpKeyHalf(keys, key, upper);
    RepaintKey(key);
    if (label)
        return;
    CheckDefaultDestination();
}

// --- the default-destination rule ----------------------------------------------------------

int CMkpKeypadEditor::IsValidDefaultDestination(int destination) const
{
    const CSrcDestDeviceDef* device = GetController().Destinations.GetDevice(destination);
    if (device == nullptr)
        return 1;
    std::string prefix = device->name8;
    GetController().GetGroupPrefix(device->group, prefix, 0);
    const CButtonList& keys = GetButtons();
    return IsMkpDefaultDestinationOnKeys(
        keys.GetButtonCount(), [&keys](int key) { return keys.GetButton(key); }, destination, prefix);
}

void CMkpKeypadEditor::CheckDefaultDestination()
{
    if (!IsValidDefaultDestination(defaultDestination_.GetUpperDevice()))
        defaultDestination_.SetUpperDevice(-1);
}

// --- pane double clicks --------------------------------------------------------------------

void CMkpKeypadEditor::OnSourceDblClk(const std::string& deviceName)
{
    if (GetPaneMode() != PaneMode::SourceList) {
        WalkFromSelectedKey(kSourceKey, deviceName);
        return;
    }
    const int row = GetNextExcludeRow();
    if (row < 1 || row > GetPages(kSourceKey).GetRowCount())
        return;
    DropOnPages(kSourceKey, row, {deviceName});
}

void CMkpKeypadEditor::OnDestinationDblClk(const std::string& deviceName)
{
    if (GetPaneMode() != PaneMode::DestinationList) {
        WalkFromSelectedKey(kDestinationKey, deviceName);
        return;
    }
    const int row = GetNextExcludeRow();
    if (row < 1 || row > GetPages(kDestinationKey).GetRowCount())
        return;
    DropOnPages(kDestinationKey, row, {deviceName});
}

// From the key after the selected one, the first key of the selected key's kind takes the
// device: a pair key in the selected half (a walk over upper halves goes on with the lower
// halves once it reaches key 16: sources from key 1, destinations from key 0), a single key, or
// a unit key its group prefix. A name the catalogue does not hold clears the key it reaches.
void CMkpKeypadEditor::WalkFromSelectedKey(int kind, const std::string& deviceName)
{
    const bool sources = kind == kSourceKey;
    const MkpKeyWalk walk{kWalkSteps, kWalkWrapKey, sources ? 1 : 0, sources ? kSourcePairKey : kDestinationPairKey,
                          kind, sources ? 1 : 2};
    const int device = Catalogue(kind).GetIndexByName(deviceName);
    const int reached = WalkMkpKeys(
        GetButtons(), GetCurrentButton(), kUpperHalf, walk, device,
        [&] { return GroupPrefix(kind, device, deviceName); },
        [&](int function) { return GetCatalogue().FunctionList.GetLabel(function, kUnitKey); },
        [&](int key) { RepaintKey(key); });
    if (reached != -1)
        SetCurrentButton(reached);
}

void CMkpKeypadEditor::OnFunctionDblClk(const std::string& function, const std::string& groupName)
{
    CFunctionFileMgr& catalogue = GetCatalogue();
    const int group = catalogue.GroupList.GetGroupNumber(groupName);
    const int opcode = catalogue.FunctionList.GetOpcodeByName(function);
    const int key = (GetCurrentButton() & ~kUpperHalf) + 1;
    SetMkpKeyFunction(GetButtons(), key, group, opcode, opcode < -1 ? key : opcode);
    RepaintKey(key);
    SetCurrentButton(key | kUpperHalf);
}
