/*
 * Applies assignment rules to keys, letting a key's function group decide which of its devices or
 * labels count. Source and destination keys use their upper device alone, pair keys use both, and
 * unit keys go by their labels. No state is kept between calls: the key list passed in is read or
 * changed directly, and a drop reports each finished key through its callback.
 */
#include "panels/mkp_common/MkpKeyRules.h"

#include "panels/framework/ButtonDef.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/FunctionFileMgr.h"
#include "panels/framework/PanelKeys.h"

namespace {
// The pane's items that are their own function group.
constexpr const char* kSourcesItem = "Sources";
constexpr const char* kDestinationsItem = "Destinations";
}  // namespace

int IsMkpDefaultDestinationOnKeys(int count, const std::function<const CButtonDef*(int)>& entry, int destination,
                                  const std::string& groupName)
{
    bool destinationKeys = false;
    for (int index = 0; index < count; ++index) {
        const CButtonDef* key = entry(index);
        if (key == nullptr || !key->GetInUse())
            continue;
        switch (key->GetFunctionGroup()) {
        case kDestinationPairKey:
            destinationKeys = true;
            if (key->GetUpperDevice() == destination || key->GetLowerDevice() == destination)
                return 1;
            break;
        case kDestinationKey:
            destinationKeys = true;
            if (key->GetUpperDevice() == destination)
                return 1;
            break;
        case kUnitKey:
            // A match returns at once, but a unit key does not set destinationKeys: a panel whose
            // unit keys all name other groups, with no destination keys, still accepts every
            // destination.
            if (key->GetLowerLabel() == groupName)
                return 1;
            break;
        default:
            break;
        }
    }
    return destinationKeys ? 0 : 1;
}

bool ClearMkpKeyHalf(CButtonList& keys, int key, bool upper)
{
    const int group = keys.GetFunctionGroup(key);
    // A unit key with both labels empty goes on to the device branch below, where it loses the
    // device of the clicked half and the result is false.
    if (group == kUnitKey && (!keys.GetUpperLabel(key).empty() || !keys.GetLowerLabel(key).empty())) {
        keys.SetLabel(key, upper ? 1 : 2, "");
        return true;
    }
    if (group == kSourceKey || group == kDestinationKey || upper)
        keys.SetUpperDevice(key, -1);
    else
        keys.SetLowerDevice(key, -1);
    return false;
}

void DropMkpFunctions(CButtonList& keys, CFunctionFileMgr& catalogue, int key, const std::vector<std::string>& names,
                      const std::vector<std::string>& groups, int count,
                      const std::function<void(int key, const std::string& name)>& assigned)
{
    // Counts apart from item, because the two fixed items have no entry in groups. For the names
    // "Sources", A, B, item 1 takes groups[0] and item 2 takes groups[1]. Once groups runs out,
    // the group name stays empty.
    size_t nextGroup = 0;
    for (int item = 0; item < count; ++item) {
        const std::string& name = names[static_cast<size_t>(item)];
        std::string groupName;
        if (name == kSourcesItem || name == kDestinationsItem)
            groupName = name;
        else if (nextGroup < groups.size())
            groupName = groups[nextGroup++];
        const int group = catalogue.GroupList.GetGroupNumber(groupName);
        const int target = key + item;
        const bool deviceKind = group == kSourceKey || group == kDestinationKey || group == kDestinationPairKey ||
                                group == kSourcePairKey;
        // A drop on key 10 gives its third item key 12, and for a device group function number 12
        // as well.
        const int function = deviceKind ? target : catalogue.FunctionList.GetOpcodeByName(name);
        keys.SetUpperDevice(target, -1);
        keys.SetLowerDevice(target, -1);
        keys.SetFunctionGroup(target, group);
        keys.SetFunctionNumber(target, function);
        if (group == kUnitKey) {
            keys.SetLabel(target, 3, catalogue.FunctionList.GetLabel(function, kUnitKey));
            keys.SetLabel(target, 1, "");
            keys.SetLabel(target, 2, "");
        }
        // Called last, so the callback finds the key with its new group, number and labels.
        assigned(target, name);
    }
}
