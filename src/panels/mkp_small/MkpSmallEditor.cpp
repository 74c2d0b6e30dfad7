/*
 * Applies drops, pane and function double clicks, right clicks and device deletions to the panel's
 * button list, and passes its file sections to the family's reader and writer. The selection word
 * links the gestures: each assignment leaves it on the entry it filled, and the next double click
 * goes on from there. Which default destination is allowed depends on what the keys hold, so
 * destination drops and right clicks change the key first and test the default afterwards. A load
 * relies on AddDefaultButtons emptying the family's state before sections are read into it.
 */
#include "panels/mkp_small/MkpSmallEditor.h"

#include <algorithm>
#include <memory>

#include "controller/HostedEditor.h"
#include "panels/framework/PanelMessages.h"
#include "panels/mkp_small/MkpSmallFileReader.h"
#include "panels/mkp_small/MkpSmallFileWriter.h"
#include "panels/mkp_small/MkpSmallFormat.h"
#include "platform/Format.h"
#include "platform/Prompt.h"

using namespace mkpfile;

// The editor keeps a reference to the model row, not a copy, so the row must outlive it.
CMkpSmallEditor::CMkpSmallEditor(const MkpSmallModel& model, PanelEditorContext context)
    : CRlpEditor(model.model, std::move(context)), model_(model)
{
}

// Index and name are set together because ClearDeletedDevice finds the default destination by its
// name. Repainting is left to the caller.
void CMkpSmallEditor::SetDefaultDestination(int index)
{
    defaultDestination_.SetUpperDevice(index);
    defaultDestination_.SetUpperDeviceName(GetController().Destinations.GetName8(index));
}

// --- default keys ---------------------------------------------------------------------------

void CMkpSmallEditor::AddDefaultButtons()
{
    // Every load reads into a panel without a default destination, rows or marker: a file that
    // names none shows none, whatever the panel read before it held.
    defaultDestination_ = CButtonDef();
    sourceRows_.Clear();
    destinationRows_.Clear();
    markerFlag_ = 0;

    mkpsmall::AddDefaultKeys(model_, GetButtons());
    // The catalogue is loaded before the rebuild is requested, as the tree is built from it.
    functions_.LoadFunctionFile();
    RequestFunctionTreeRebuild(&functions_);
}

// --- rules of assignment ----------------------------------------------------------------------

const CSrcDestDeviceList& CMkpSmallEditor::Catalogue(Side side) const
{
    return side == kSources ? GetController().Sources : GetController().Destinations;
}

// Scans the keys once and returns early on a key that holds the device. Otherwise two flags decide
// at the end: whether a destination key was met, and whether a device key shows the device's
// group.
int CMkpSmallEditor::IsValidDefaultDestination(int index) const
{
    const CSrcDestDeviceDef* device = GetController().Destinations.GetDevice(index);
    // An index without a device passes, so a caller that needs a real device has to test for one
    // itself.
    if (device == nullptr)
        return 1;
    // The trimmed device name goes in as the starting text; what comes back is compared with the
    // lower labels of the device keys.
    std::string groupName = TrimBlanks(device->name8);
    GetController().GetGroupPrefix(device->group, groupName, 0);
    const CButtonList& buttons = GetButtons();
    bool keysPresent = false;
    bool groupShown = false;
    for (int entry = 0, count = buttons.GetButtonCount(); entry < count; ++entry) {
        const int group = buttons.GetFunctionGroup(entry);
        if (group == kDestinationPairKey) {
            keysPresent = true;
            if (buttons.GetUpperDevice(entry) == index || buttons.GetLowerDevice(entry) == index)
                return 1;
        } else if (group == kDestinationKey) {
            keysPresent = true;
            if (buttons.GetUpperDevice(entry) == index)
                return 1;
        } else if (group == kUnitKey && buttons.GetLowerLabel(entry) == groupName) {
            keysPresent = groupShown = true;
            break;
        }
    }
    // If the only destination key holds device 4 and no device key shows the group of device 7,
    // index 7 gives keysPresent without groupShown, so 0. With source keys alone keysPresent stays
    // false and the result is 1.
    return !keysPresent || groupShown ? 1 : 0;
}

void CMkpSmallEditor::KeepDefaultDestinationValid()
{
    if (!IsValidDefaultDestination(GetDefaultDestination())) {
        // -1 stands for nothing remembered, and is also used for models that do not remember a
        // destination.
        const int remembered = model_.remembersDestination ? defaultDestination_.GetLowerDevice() : -1;
        // The device test is needed besides the rule, because the rule accepts an index that names
        // no device.
        const bool takeRemembered = GetController().Destinations.GetDevice(remembered) != nullptr &&
                                    IsValidDefaultDestination(remembered);
        SetDefaultDestination(takeRemembered ? remembered : -1);
    }
    RepaintInView(defaultDestinationSpot_);
}

// Runs after the key has its new device, so the rule already sees the panel as the drop leaves it.
void CMkpSmallEditor::TakeDroppedDestination(int index, bool upperHalf)
{
    if (model_.remembersDestination) {
        // The rule first: a default destination the new key leaves refused gives way to it.
        if (!IsValidDefaultDestination(GetDefaultDestination()))
            SetDefaultDestination(-1);
        // Suppose the default is 3 and the only key holding it now takes 5: 3 was refused and
        // cleared just above, so 5 becomes the default. With the two steps swapped the panel would
        // end without one.
        if (GetDefaultDestination() == -1)
            SetDefaultDestination(index);
        RepaintInView(defaultDestinationSpot_);
        return;
    }
    // In these models a drop fills only an empty default, and only from an upper half. In the same
    // case 3 still stands here, so 5 is not taken, and the check below then clears 3.
    if (upperHalf && GetDefaultDestination() == -1)
        SetDefaultDestination(index);
    KeepDefaultDestinationValid();
}

// Pair keys and device keys are not converted, only single keys and keys without a function.
bool CMkpSmallEditor::TakesEitherKind(int entry, int group) const
{
    return !IsCaption(entry) && (group == kSourceKey || group == kDestinationKey || group == -1);
}

int CMkpSmallEditor::DropOnDefaultDestination(const MkpDrag& drag)
{
    const std::string name = drag.names.empty() ? drag.dragName : drag.names.front();
    const CSrcDestDeviceDef* device = GetController().Destinations.GetDeviceByName(name);
    if (device == nullptr)
        return -1;
    // The rule is asked before anything changes, so a refusal has nothing to undo.
    if (!IsValidDefaultDestination(device->deviceIndex)) {
        velk::ShowMessage(RefusedDefaultDestinationText(name), velk::MB_OK);
        return 0;
    }
    SetDefaultDestination(device->deviceIndex);
    SetPaneMode(PaneMode::PanelKeys);
    RepaintInView(defaultDestinationSpot_);
    return 1;
}

// Fills keys from the hit entry on, one per name that is taken. For devices, a name missing from
// the catalogue is skipped without using a key, while a key that cannot take the kind ends the
// drop.
void CMkpSmallEditor::DropOnEntry(const MkpDrag& drag, int entry, bool upperHalf)
{
    CButtonList& buttons = GetButtons();
    const int count = buttons.GetButtonCount();
    if (drag.kind == DeviceDrag::Kind::None || entry < 0 || entry >= count)
        return;
    const int hit = entry;
    // Read once before the loop, so later keys are compared with the group the hit key had at the
    // drop, even after that key has been converted.
    const int hitGroup = buttons.GetFunctionGroup(hit);
    // The hit entry becomes the selection even if no name can be placed; each key filled below
    // then moves it on.
    SetCurrentButton(entry | (upperHalf ? kUpperHalf : 0));
    SetPaneMode(PaneMode::PanelKeys);

    // The range check above keeps count - entry positive. With 41 entries and a drop on entry 39,
    // at most two names are looked at. As t advances no faster than n, it stays below count.
    const size_t taken = std::min(drag.names.size(), static_cast<size_t>(count - entry));
    size_t nextGroupName = 0;
    int t = entry;
    for (size_t n = 0; n < taken; ++n) {
        const std::string& name = drag.names[n];
        const int group = buttons.GetFunctionGroup(t);
        if (drag.kind == DeviceDrag::Kind::Functions) {
            // Sources and Destinations are top-level items of the function pane; so is any other
            // group without functions, which has no parent and so no entry among the group
            // names: it assigns nothing and the pairing of the names after it stays.
            std::string groupName;
            // For the names Sources, A and B, where A and B are functions with parent groups G and
            // H, Sources takes no group name, A pairs with G and B with H.
            if (name == "Sources" || name == "Destinations")
                groupName = name;
            else if (functions_.GroupList.GetGroupNumber(name) != -1 || nextGroupName >= drag.groupNames.size())
                continue;
            else
                groupName = drag.groupNames[nextGroupName++];
            const int newGroup = functions_.GroupList.GetGroupNumber(groupName);
            const bool devices = newGroup == kSourcePairKey || newGroup == kSourceKey || newGroup == kDestinationPairKey ||
                                 newGroup == kDestinationKey;
            // A source or destination key is numbered by its own entry; any other key takes the
            // opcode of its function.
            const int function = devices ? t : functions_.FunctionList.GetOpcodeByName(name);
            // Both halves are emptied, so a key does not carry its old devices into the new
            // function.
            SetHalf(t, true, -1, {});
            SetHalf(t, false, -1, {});
            buttons.SetFunctionGroup(t, newGroup);
            buttons.SetFunctionNumber(t, function);
            if (newGroup == kUnitKey) {
                buttons.GetButton(t)->SetThirdLabel(functions_.FunctionList.GetLabel(function, kUnitKey));
                buttons.SetUpperLabel(t, {});
                buttons.SetLowerLabel(t, {});
            }
            SetCurrentButton(t);
        } else {
            const Side side = drag.kind == DeviceDrag::Kind::Sources ? kSources : kDestinations;
            const CSrcDestDeviceDef* device = Catalogue(side).GetDeviceByName(name);
            if (device == nullptr)
                continue;  // uses no key
            const int single = side == kSources ? kSourceKey : kDestinationKey;
            const int pair = side == kSources ? kSourcePairKey : kDestinationPairKey;
            if (IsCaption(t)) {
                // A caption cell gets no key-function row: a device on it would be lost at the
                // next load, whatever function a drop gave it.
                break;
            } else if (group == kUnitKey && hitGroup == kUnitKey) {
                // A device key shows groups, not single devices: a dropped source sets the upper
                // label and a destination the lower, and the other label stays.
                const std::string label = GroupName(*device);
                if (side == kSources)
                    buttons.SetUpperLabel(t, label);
                else
                    buttons.SetLowerLabel(t, label);
                buttons.GetButton(t)->SetThirdLabel(
                    functions_.FunctionList.GetLabel(buttons.GetFunctionNumber(t), kUnitKey));
                SetCurrentButton(t);
            } else if (group == pair && hitGroup == pair) {
                SetCurrentButton(t | (upperHalf ? kUpperHalf : 0));
                // Every name of the drop goes to the half that was hit: three sources dropped on
                // the lower half of pair key 5 fill the lower halves of 5, 6 and 7 if those are
                // source pair keys too.
                SetHalf(t, upperHalf, device->deviceIndex, device->name8);
                buttons.SetFunctionNumber(t, t);
                buttons.SetFunctionGroup(t, pair);
                if (side == kDestinations) {
                    // Recorded as the fallback that KeepDefaultDestinationValid tries when the
                    // current default is refused.
                    if (model_.remembersDestination && !upperHalf)
                        defaultDestination_.SetLowerDevice(device->deviceIndex);
                    TakeDroppedDestination(device->deviceIndex, upperHalf);
                }
            } else if (model_.convertsKeyKinds ? TakesEitherKind(t, group) && TakesEitherKind(hit, hitGroup)
                                               : group == single) {
                // A single key keeps its device in the upper half, so the half that was hit does
                // not matter here.
                SetCurrentButton(t | kUpperHalf);
                SetHalf(t, true, device->deviceIndex, device->name8);
                buttons.SetFunctionNumber(t, t);
                buttons.SetFunctionGroup(t, single);
                if (side == kDestinations)
                    TakeDroppedDestination(device->deviceIndex, true);
            } else {
                break;  // this key takes no device of the kind: the drop ends here
            }
        }
        Repaint(t);
        ++t;
    }
}

void CMkpSmallEditor::RightClickEntry(int entry, bool upperHalf)
{
    CButtonList& buttons = GetButtons();
    if (!buttons.IsButtonInUse(entry))
        return;
    const int group = buttons.GetFunctionGroup(entry);
    if (group == kUnitKey) {
        // With both labels already empty there is nothing to clear or repaint.
        if (!buttons.GetUpperLabel(entry).empty() || !buttons.GetLowerLabel(entry).empty()) {
            if (upperHalf)
                buttons.SetUpperLabel(entry, {});
            else
                buttons.SetLowerLabel(entry, {});
            Repaint(entry);
        }
        return;
    }
    // A single key holds its device in its upper half, whichever half was clicked.
    SetHalf(entry, upperHalf || group == kSourceKey || group == kDestinationKey, -1, {});
    Repaint(entry);
    // The cleared half may have been the last to hold the default destination, so the rule has to
    // run after the clearing.
    KeepDefaultDestinationValid();
}

void CMkpSmallEditor::AssignFromPane(int kind, const std::string& deviceName)
{
    WalkToNextKey(kind, deviceName);
}

// Looks for the next key of the selected key's own group, which must also fit the pane's kind.
// Nothing changes if no such key comes up within kWalkSteps entries.
void CMkpSmallEditor::WalkToNextKey(int kind, const std::string& deviceName)
{
    if (!HasFace() || (kind != kSources && kind != kDestinations))
        return;
    const Side side = kind == kSources ? kSources : kDestinations;
    const CSrcDestDeviceList& catalogue = Catalogue(side);
    const int index = catalogue.GetIndexByName(deviceName);
    const CSrcDestDeviceDef* device = catalogue.GetDevice(index);
    const std::string name = device ? device->name8 : std::string();
    // An unknown device name does not stop the walk: the key found is still taken, with an empty
    // device name. A device key then gets the given text or an empty label, as the model says.
    const std::string groupName =
        device ? GroupName(*device) : (model_.walkKeepsUnknownName ? deviceName : std::string());
    const int single = side == kSources ? kSourceKey : kDestinationKey;
    const int pair = side == kSources ? kSourcePairKey : kDestinationPairKey;

    CButtonList& buttons = GetButtons();
    const int selected = GetCurrentButton() & kEntryMask;
    bool upper = (GetCurrentButton() & kUpperHalf) != 0;
    const int selectedGroup = buttons.GetFunctionGroup(selected);
    int entry = selected + 1;
    // The step count bounds the walk even when it turns back. From the upper half of entry 40,
    // steps 0 and 1 look at 41 and 42, step 2 turns 43 into entry 1, and the last step, 43, looks
    // at entry 42.
    for (int step = 0; step < kWalkSteps; ++step, ++entry) {
        // After the upper halves of the pair keys come their lower halves, from the start.
        if (entry == kWalkWrapEntry && upper && selectedGroup == pair) {
            entry = 1;
            upper = false;
        }
        const int group = buttons.GetFunctionGroup(entry);  // -1 past the last entry
        bool taken = true;
        if (IsCaption(entry)) {
            taken = false;  // a caption cell takes no device (see DropOnEntry)
        } else if (group == single && selectedGroup == single) {
            SetHalf(entry, true, index, name);
        } else if (group == pair && selectedGroup == pair) {
            SetHalf(entry, upper, index, name);
        } else if (group == kUnitKey && selectedGroup == kUnitKey) {
            if (side == kSources)
                buttons.SetUpperLabel(entry, groupName);
            else
                buttons.SetLowerLabel(entry, groupName);
            buttons.GetButton(entry)->SetThirdLabel(
                functions_.FunctionList.GetLabel(buttons.GetFunctionNumber(entry), kUnitKey));
        } else {
            taken = false;
        }
        // The walk may pass the last key; Repaint ignores entries that are not in use.
        Repaint(entry);
        if (taken) {
            // The half is kept in the selection, so the next double click goes on through the same
            // halves.
            SetCurrentButton(entry | (upper ? kUpperHalf : 0));
            return;
        }
    }
}

void CMkpSmallEditor::AssignFunction(const std::string& function, const std::string& group)
{
    if (!HasFace())
        return;
    CButtonList& buttons = GetButtons();
    // The half bit is masked off before adding: a selection of 0x8005, the upper half of entry 5,
    // gives entry 6.
    const int target = (GetCurrentButton() & kEntryMask) + 1;
    if (!buttons.IsButtonInUse(target))
        return;  // past the last key: nothing takes it
    const int newGroup = functions_.GroupList.GetGroupNumber(group);
    const int opcode = functions_.FunctionList.GetOpcodeByName(function);
    const int oldGroup = buttons.GetFunctionGroup(target);
    // Two device keys with different function numbers select different units, so that counts as a
    // change although the group is the same.
    const bool otherUnit = newGroup == kUnitKey && oldGroup == kUnitKey && buttons.GetFunctionNumber(target) != opcode;
    // Assigning the function a key already has leaves its devices and labels in place.
    if (oldGroup != newGroup || otherUnit) {
        SetHalf(target, true, -1, {});
        SetHalf(target, false, -1, {});
        if (newGroup == kUnitKey) {
            buttons.SetUpperLabel(target, {});
            buttons.SetLowerLabel(target, {});
        }
    }
    // A function the catalogue does not name (-2) numbers the key by its place.
    buttons.SetFunctionNumber(target, opcode == -2 ? target : opcode);
    buttons.SetFunctionGroup(target, newGroup);
    Repaint(target);
    // Moving the selection here lets repeated double clicks fill one entry after another, and a
    // following device walk starts with upper halves.
    SetCurrentButton(target | kUpperHalf);
}

// Where rectangles overlap, the lowest entry number wins. On a miss upperHalf is left untouched.
int CMkpSmallEditor::HitEntry(QPoint point, int from, bool* upperHalf) const
{
    const CButtonList& buttons = GetButtons();
    for (int entry = std::max(from, 0), count = buttons.GetButtonCount(); entry < count; ++entry) {
        const ButtonRect rect = buttons.GetButtonRect(entry);
        if (!rect.Contains(point.x(), point.y()))
            continue;
        // The middle line belongs to the lower half: from top 100 to bottom 145 the middle is 122,
        // so y = 121 is upper and 122 is lower.
        if (upperHalf != nullptr)
            *upperHalf = point.y() < rect.top + (rect.bottom - rect.top) / 2;
        return entry;
    }
    return -1;
}

void CMkpSmallEditor::OnClearDefaultDestination()
{
    SetDefaultDestination(-1);
    RepaintInView(defaultDestinationSpot_);
}

// --- deletions ---------------------------------------------------------------------------------

int CMkpSmallEditor::ClearDeletedDevice(const edit_message& message)
{
    // An empty name must stop here, as it would match every half that holds no device.
    const std::string name = TrimBlanks(message.name);
    if (name.empty())
        return 0;
    const bool sources = message.kind == CEditMessageQueues::kSourceDeleted;
    const int single = sources ? kSourceKey : kDestinationKey;
    const int pair = sources ? kSourcePairKey : kDestinationPairKey;
    // Keys hold devices by index, which a new device may take over: the device is found by the
    // name the file's rows gave it, as every key half keeps it.
    CButtonList& buttons = GetButtons();
    int cleared = 0;
    for (int entry = 0, count = buttons.GetButtonCount(); entry < count; ++entry) {
        const int group = buttons.GetFunctionGroup(entry);
        if (group != single && group != pair)
            continue;
        for (const bool upper : {true, false}) {
            const std::string held = upper ? buttons.GetButton(entry)->GetUpperDeviceName()
                                           : buttons.GetButton(entry)->GetLowerDeviceName();
            // The lower half counts only on pair keys, since a single key has its device in the
            // upper one.
            if ((upper || group == pair) && TrimBlanks(held) == name) {
                SetHalf(entry, upper, -1, {});
                ++cleared;
            }
        }
    }
    if (!sources && TrimBlanks(defaultDestination_.GetUpperDeviceName()) == name) {
        SetDefaultDestination(-1);
        ++cleared;
    }
    // A device-key group's row is not held by a key: the stored rows still name the device.
    const std::vector<std::string>& rows = sources ? sourceRows_.names : destinationRows_.names;
    // The stored rows are only looked at, not changed, and add one however many of them match.
    if (std::any_of(rows.begin(), rows.end(), [&](const std::string& row) { return TrimBlanks(row) == name; }))
        ++cleared;
    // A destination on both halves of one pair key, set as the default and named in the rows,
    // gives 2 + 1 + 1 = 4.
    return cleared;
}

// --- repaint -----------------------------------------------------------------------------------

void CMkpSmallEditor::Repaint(int entry) const
{
    // The use test comes first, because callers may pass an entry beyond the last key.
    if (GetButtons().IsButtonInUse(entry))
        RepaintInView(ToQRect(GetButtons().GetButtonRect(entry)));
}

// --- the panel file --------------------------------------------------------------------------

std::string CMkpSmallEditor::GetUnitCode(int functionNumber)
{
    return mkpsmall::UnitCode(functionNumber);
}

std::optional<int> CMkpSmallEditor::ReadUnit(std::string_view text)
{
    return mkpsmall::ReadUnit(text);
}

int CMkpSmallEditor::FindDeviceKeyByUnit(int unit)
{
    return mkpsmall::FindDeviceKeyByUnit(GetButtons(), functions_, unit);
}

int CMkpSmallEditor::IsGroupOnDeviceKey(const std::string& deviceName, int groupId, int selector) const
{
    // The device name is the starting text for the group lookup, as in IsValidDefaultDestination,
    // and the result must equal a label exactly.
    std::string group = deviceName;
    GetController().GetGroupPrefix(groupId, group, 0);
    const std::vector<std::string> labels = DeviceKeyLabels(selector);
    return std::find(labels.begin(), labels.end(), group) != labels.end() ? 1 : 0;
}

// The values must stand in the order MkpSmallFileData expects them.
MkpSmallFileData CMkpSmallEditor::FamilyData()
{
    return {model_, defaultDestination_, functions_, sourceRows_, destinationRows_, markerFlag_};
}

void CMkpSmallEditor::WriteConfigFile(CPanelFileWriter& out, const std::string& deviceName)
{
    SetDeviceName(deviceName);
    // The store's node id, unless the roll call has the panel (the flash fields).
    SetNodeIdFromStore();
    // A panel's file changes little from one writing to the next: room for the last one.
    out.Reserve(out.Bytes().size() + lastFileBytes_);
    // The buffer may already hold other bytes, so the length is measured from here: a start of
    // 3000 and an end of 5100 make lastFileBytes_ 2100. Before the first writing it is 0 and
    // reserves nothing extra.
    const size_t start = out.Bytes().size();
    const panelfile::FlashVersionFields flash = FlashFields(deviceName);
    MkpSmallFileData family = FamilyData();
    CMkpSmallFileWriter(FileData(), family, renderSources_, renderDestinations_).Write(out, flash);
    lastFileBytes_ = out.Bytes().size() - start;
}

bool CMkpSmallEditor::IsKnownSection(std::string_view header) const
{
    return CMkpSmallFileReader::IsKnownSection(header);
}

// Called once per section, with the reader built anew each time; what one section leaves for the
// next has to be in the editor's own state.
void CMkpSmallEditor::ReadKnownSection(std::string_view header, CPanelFileReader& in)
{
    PanelData data = FileData();
    MkpSmallFileData family = FamilyData();
    CMkpSmallFileReader(data, family).ReadSection(header, in);
    // The face shows what was read.
    if (header == panelfile::kMisc || header == panelfile::kLogicalToPhysical)
        UpdateLevelMapButton();
}
