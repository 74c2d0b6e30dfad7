// The 64-, 128- and 192-key panels' assignment rules over the entries.
#include "panels/mkp_template/Mkp64Assign.h"

#include <algorithm>

#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelKeys.h"
#include "panels/mkp_template/Mkp64Keys.h"

namespace mkp64 {

namespace {

// The entry's flag counts only while a template is in use; with templateKeys null its own values
// hold.
bool InheritsUnderTemplate(const CButtonDef& entry, const CButtonList* templateKeys)
{
    return templateKeys != nullptr && entry.GetInherited() == 1;
}

// The template is read at the same index, and only for an entry that exists and inherits. The
// result can be null, which IsValidDefaultDestination passes over.
const CButtonDef* InEffect(const CButtonList& keys, const CButtonList* templateKeys, int entry)
{
    const CButtonDef* own = keys.GetButton(entry);
    if (own && InheritsUnderTemplate(*own, templateKeys))
        return templateKeys->GetButton(entry);
    return own;
}

}  // namespace

int DropDevicesOnKey(CButtonList& keys, CButtonDef& defaultDestination, int entry, bool upper, Side side,
                     const std::vector<DroppedDevice>& devices, const UnitLabel& unitLabel, int shown)
{
    const int last = std::min(shown, kEntries);
    const CButtonDef* hit = entry >= 0 && entry < last ? keys.GetButton(entry) : nullptr;
    if (hit == nullptr)
        return -1;
    const bool sources = side == Side::Sources;
    const int pairGroup = sources ? kSourcePairKey : kDestinationPairKey;
    const int singleGroup = sources ? kSourceKey : kDestinationKey;
    // Single keys of either side and unassigned keys count as one kind, so a source drag can run
    // over destination keys and turn them into source keys.
    const auto single = [](int group) { return group == kSourceKey || group == kDestinationKey || group == -1; };
    const int g0 = hit->GetFunctionGroup();
    const int halfBit = upper ? kUpperHalf : 0;
    // This is the answer when no device is placed, for example when the catalogue knows none of
    // them: the key that was hit stays selected.
    int selected = entry | halfBit;
    // entry is below last here, so the difference is positive and the cast cannot wrap.
    const size_t count = std::min(devices.size(), static_cast<size_t>(last - entry));
    int k = entry;
    for (size_t i = 0; i < count && k < last; ++i) {
        const DroppedDevice& dropped = devices[i];
        // An unknown device uses up no key, as k stays: with A, unknown, B and room for three, B
        // lands on the key right after A in fill order.
        if (dropped.device < 0)
            continue;
        CButtonDef& key = *keys.GetButton(k);
        const int gk = key.GetFunctionGroup();
        if (gk == kUnitKey && g0 == kUnitKey) {
            sources ? key.SetUpperLabel(dropped.groupName) : key.SetLowerLabel(dropped.groupName);
            key.SetThirdLabel(unitLabel ? unitLabel(key.GetFunctionNumber()) : std::string());
            selected = k;
        } else if (gk == pairGroup && g0 == pairGroup) {
            upper ? key.SetUpperDevice(dropped.device) : key.SetLowerDevice(dropped.device);
            // Only an unset default is filled, so of several destinations in one drag the first
            // one placed wins.
            if (!sources && upper && defaultDestination.GetUpperDevice() < 0)
                defaultDestination.SetUpperDevice(dropped.device);
            key.SetFunctionNumber(k);
            key.SetFunctionGroup(pairGroup);
            selected = k | halfBit;
        } else if (single(gk) && single(g0)) {
            // A single key keeps its device in the upper slot whichever half was hit, so the lower
            // slot is emptied and the upper half becomes the selected one.
            key.SetLowerDevice(-1);
            key.SetUpperDevice(dropped.device);
            key.SetFunctionNumber(KeyPosition(k) - 1);
            key.SetFunctionGroup(singleGroup);
            if (!sources && defaultDestination.GetUpperDevice() < 0)
                defaultDestination.SetUpperDevice(dropped.device);
            selected = k | kUpperHalf;
        } else {
            break;
        }
        k = NextFillEntry(k);
    }
    return selected;
}

// Unlike a device drag, this does not ask what kind of key it meets: each key reached is
// overwritten, and the returned word carries no half bit.
int DropFunctionsOnKey(CButtonList& keys, int entry, const std::vector<DroppedFunction>& functions,
                       const UnitLabel& unitLabel, int shown)
{
    const int last = std::min(shown, kEntries);
    if (entry < 0 || entry >= last)
        return -1;
    int selected = entry;
    int k = entry;
    const size_t count = std::min(functions.size(), static_cast<size_t>(last - entry));
    for (size_t i = 0; i < count && k < last; ++i, k = NextFillEntry(k)) {
        const DroppedFunction& function = functions[i];
        const bool deviceGroup = function.group == kSourceKey || function.group == kDestinationKey ||
                                 function.group == kDestinationPairKey || function.group == kSourcePairKey;
        CButtonDef& key = *keys.GetButton(k);
        key.SetUpperDevice(-1);
        key.SetLowerDevice(-1);
        key.SetFunctionGroup(function.group);
        // A function of a source or destination group dropped on entry 5 gets number 5, whatever
        // its opcode. The unit label below is looked up with the number stored here, so this has
        // to come first.
        key.SetFunctionNumber(deviceGroup ? k : function.opcode);
        if (function.group == kUnitKey) {
            key.SetThirdLabel(unitLabel ? unitLabel(key.GetFunctionNumber()) : std::string());
            key.SetUpperLabel("");
            key.SetLowerLabel("");
        }
        selected = k;
    }
    return selected;
}

int FunctionFromPane(CButtonList& keys, int selectedWord, DroppedFunction function, int shown)
{
    const int k = NextFillEntry(selectedWord & ~kUpperHalf);
    CButtonDef* key = k < std::min(shown, kEntries) ? keys.GetButton(k) : nullptr;
    if (key == nullptr)
        return -1;
    // Both comparisons need the key's old group and number, so they come before the setters at the
    // end. Giving a unit key its own function again leaves its labels alone.
    const bool otherGroup = key->GetFunctionGroup() != function.group;
    const bool otherUnit = function.group == kUnitKey && !otherGroup && key->GetFunctionNumber() != function.opcode;
    if (otherGroup || otherUnit) {
        key->SetUpperDevice(-1);
        key->SetLowerDevice(-1);
        if (function.group == kUnitKey) {
            key->SetUpperLabel("");
            key->SetLowerLabel("");
        }
    }
    // An opcode of -1 is stored as it is; the -2 of an unknown function falls back to the entry
    // index.
    key->SetFunctionNumber(function.opcode >= -1 ? function.opcode : k);
    key->SetFunctionGroup(function.group);
    return k | kUpperHalf;
}

bool ClearKeyHalf(CButtonList& keys, const CButtonList* templateKeys, int entry, bool upper)
{
    CButtonDef* key = entry >= 0 && entry < kEntries ? keys.GetButton(entry) : nullptr;
    if (key == nullptr || InheritsUnderTemplate(*key, templateKeys))
        return false;
    const int group = key->GetFunctionGroup();
    if (group == kUnitKey) {
        if (key->GetUpperLabel().empty() && key->GetLowerLabel().empty())
            return false;
        upper ? key->SetUpperLabel("") : key->SetLowerLabel("");
    } else if (group == kSourceKey || group == kDestinationKey || upper) {
        key->SetUpperDevice(-1);
    } else {
        key->SetLowerDevice(-1);
    }
    return true;
}

int WalkFromPane(CButtonList& keys, int selectedWord, Side side, int device, const std::string& groupName, int shown)
{
    const int last = std::min(shown, kEntries);
    const int selected = selectedWord & ~kUpperHalf;
    bool upper = (selectedWord & kUpperHalf) != 0;
    const CButtonDef* first = keys.GetButton(selected);
    // Without a selected key the group is -1, which matches no branch below, so the walk returns
    // -1.
    const int g0 = first ? first->GetFunctionGroup() : -1;
    const int pairGroup = side == Side::Sources ? kSourcePairKey : kDestinationPairKey;
    const int singleGroup = side == Side::Sources ? kSourceKey : kDestinationKey;
    int k = NextFillEntry(selected);
    // last + 1 steps lead from the start to the end and round to the start again: with last 64 and
    // k 5, entries 5 to 63 take 59 steps and 0 to 5 the other 6. A pair key from the start on
    // would already have been taken in the upper pass, so the second pass need go no further.
    for (int visited = 0; visited < last + 1; ++visited, ++k) {
        if (k >= last) {
            // Only a walk on the upper halves of pair keys goes round. It then continues with
            // upper false, so reaching the end a second time gives -1.
            if (!(upper && g0 == pairGroup))
                return -1;
            // Once round again for the lower halves of the pair keys.
            k = 0;
            upper = false;
        }
        CButtonDef& key = *keys.GetButton(k);
        const int group = key.GetFunctionGroup();
        if (group == pairGroup && g0 == pairGroup) {
            upper ? key.SetUpperDevice(device) : key.SetLowerDevice(device);
        } else if (group == singleGroup && g0 == singleGroup) {
            key.SetUpperDevice(device);
        } else if (group == kUnitKey && g0 == kUnitKey) {
            side == Side::Sources ? key.SetUpperLabel(groupName) : key.SetLowerLabel(groupName);
        } else {
            continue;
        }
        return k | (upper ? kUpperHalf : 0);
    }
    return -1;
}

bool IsValidDefaultDestination(const CButtonList& keys, const CButtonList* templateKeys, int destination,
                               const std::string& groupName)
{
    if (destination < 0)
        return true;
    // Set by every destination, pair or unit key in effect, even an empty one: one destination key
    // without a device is enough to rule out a destination that no key holds.
    bool destinationOnKey = false;
    for (int e = 0; e < kEntries; ++e) {
        const CButtonDef* entry = InEffect(keys, templateKeys, e);
        if (entry == nullptr)
            continue;
        switch (entry->GetFunctionGroup()) {
        case kDestinationPairKey:
            if (entry->GetUpperDevice() == destination || entry->GetLowerDevice() == destination)
                return true;
            destinationOnKey = true;
            break;
        case kDestinationKey:
            if (entry->GetUpperDevice() == destination)
                return true;
            destinationOnKey = true;
            break;
        case kUnitKey:
            if (entry->GetLowerLabel() == groupName)
                return true;
            destinationOnKey = true;
            break;
        default:
            break;
        }
    }
    return !destinationOnKey;
}

bool ClearDeletedDevice(CButtonList& keys, CButtonDef& defaultDestination, Side side, int device)
{
    // Empty halves hold -1, so a negative index would match them and report a change.
    if (device < 0)
        return false;
    const int pairGroup = side == Side::Sources ? kSourcePairKey : kDestinationPairKey;
    const int singleGroup = side == Side::Sources ? kSourceKey : kDestinationKey;
    bool changed = false;
    for (int e = 0; e < kEntries; ++e) {
        CButtonDef* key = keys.GetButton(e);
        if (key == nullptr)
            continue;
        const int group = key->GetFunctionGroup();
        // An index means a device of one side only, so the same number on a key of the other side
        // is left alone.
        if (group != pairGroup && group != singleGroup)
            continue;
        if (key->GetUpperDevice() == device) {
            key->SetUpperDevice(-1);
            changed = true;
        }
        // Both halves of a pair key can hold the same device, so each is tested on its own.
        if (group == pairGroup && key->GetLowerDevice() == device) {
            key->SetLowerDevice(-1);
            changed = true;
        }
    }
    if (side == Side::Destinations && defaultDestination.GetUpperDevice() == device) {
        defaultDestination.SetUpperDevice(-1);
        changed = true;
    }
    return changed;
}

}  // namespace mkp64
