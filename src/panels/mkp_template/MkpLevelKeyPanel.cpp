#include "panels/mkp_template/MkpLevelKeyPanel.h"

#include <algorithm>
#include <climits>

#include "model/SrcDestDeviceList.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelColours.h"
#include "panels/framework/PanelKeys.h"

// --- the rows of a device section ------------------------------------------------------------

void CMkpLevelKeyRows::Clear()
{
    names.clear();
    rowOf_.clear();
    devices_.clear();
}

void CMkpLevelKeyRows::Add(const CSrcDestDeviceDef& device)
{
    rowOf_.emplace_back(device.deviceIndex, static_cast<int>(names.size()));
    names.push_back(device.name8);
}

void CMkpLevelKeyRows::EndAdding()
{
    std::sort(rowOf_.begin(), rowOf_.end());
}

int CMkpLevelKeyRows::RowOfDevice(int device) const
{
    const auto found = std::lower_bound(rowOf_.begin(), rowOf_.end(), std::make_pair(device, INT_MIN));
    return found == rowOf_.end() || found->first != device ? -1 : found->second;
}

// The device each row's name gives, resolved once for all rows: for a name of 8 characters (the
// names a writer writes) the first used slot holding it; for other names, and names no used slot
// holds (a free slot may still hold them), the first slot holding it, used or not. The first slot
// of a name, used or not, is the catalogue's look-up; only when that slot is free is a later
// used slot looked for.
int CMkpLevelKeyRows::DeviceOfRow(int row, const CSrcDestDeviceList& catalogue)
{
    if (row < 0 || row >= static_cast<int>(names.size()))
        return -1;
    if (devices_.size() == names.size())
        return devices_[row];
    devices_.assign(names.size(), -1);
    for (size_t at = 0; at < names.size(); ++at) {
        const std::string& name = names[at];
        const int first = catalogue.FindSlotByName(name);
        if (first < 0)
            continue;
        if (const CSrcDestDeviceDef* device = catalogue.GetDeviceAtSlot(first)) {
            devices_[at] = device->deviceIndex;
            continue;
        }
        devices_[at] = catalogue.LookupIndexByName(name);
        if (name.size() != 8)
            continue;
        for (int slot = first + 1; slot < catalogue.GetSize(); ++slot) {
            const CSrcDestDeviceDef* device = catalogue.GetDeviceAtSlot(slot);
            if (device != nullptr && device->name8 == name) {
                devices_[at] = device->deviceIndex;
                break;
            }
        }
    }
    return devices_[row];
}

// --- the default panel -----------------------------------------------------------------------

namespace {

using panelcolour::kGrey;
using panelcolour::kWhite;
using panelcolour::kBlack;

// The keys of the face in index order. Keys 44 and up (the "-2" rows) are numbered from 100.
constexpr int kFirstLongRowKey = 44;
constexpr int kLongRowNumberOffset = 100 - kFirstLongRowKey;

struct DefaultKey {
    const char* upper;
    const char* lower;
    int group;
    int function;
};

// The fixed keys of the first two rows, by key index; every other key is assignable.
const DefaultKey* FixedKey(int index, bool pageKey)
{
    using namespace mkplevelkey;
    static constexpr DefaultKey kLevel15{"Level 1", "Level 5", kLevelKey, 0};
    static constexpr DefaultKey kLevel37{"Level 3", "Level 7", kLevelKey, 2};
    static constexpr DefaultKey kShift{"Shift 1-4", "Shift 5-8", kPanelFunctionKey, 14};
    static constexpr DefaultKey kProtect{"Protect", "Lock", kProtectKey, 5};
    static constexpr DefaultKey kLevel26{"Level 2", "Level 6", kLevelKey, 1};
    static constexpr DefaultKey kLevel48{"Level 4", "Level 8", kLevelKey, 3};
    static constexpr DefaultKey kDestinationPair{" ", " ", kDestinationPairKey, -1};
    static constexpr DefaultKey kEmptyDestinationPair{"", "", kDestinationPairKey, -1};
    static constexpr DefaultKey kPage{"1-36", "37-72", kPanelFunctionKey, 15};
    switch (index) {
    case 0: return &kLevel15;
    case 1: return &kLevel37;
    case 2: return &kShift;
    case 3: return &kProtect;
    case 22: return &kLevel26;
    case 23: return &kLevel48;
    case 24: return &kDestinationPair;
    case 25: return pageKey ? &kPage : &kEmptyDestinationPair;
    default: return nullptr;
    }
}

}  // namespace

namespace mkplevelkey {

void AddDefaultKeys(const MkpLevelKeyModel& model, CButtonList& keys)
{
    for (int index = 0; index < model.keyCount; ++index) {
        const DefaultKey* fixed = FixedKey(index, model.pageKey);
        const CButtonDef* slot = keys.GetButton(index);
        const ButtonRect rect = slot ? slot->GetRect() : ButtonRect{};
        const int key = fixed ? keys.AddButton(rect, fixed->upper, fixed->lower, kGrey, kGrey, kWhite)
                              : keys.AddButton(rect, "", "", kWhite, kWhite, kBlack);
        const int number = index < kFirstLongRowKey ? index : index + kLongRowNumberOffset;
        keys.SetButtonNumber(key, number);
        keys.SetOrdinal(key, number);
        keys.SetUpperDevice(key, -1);
        keys.SetLowerDevice(key, -1);
        keys.SetLabel(key, 3, "");
        if (fixed) {
            keys.SetFunctionNumber(key, fixed->function);
            keys.SetFunctionGroup(key, fixed->group);
        } else {
            keys.SetFunctionNumber(key, model.sourcePairKeys ? -1 : key);
            keys.SetFunctionGroup(key, model.sourcePairKeys ? kSourcePairKey : kSourceKey);
        }
    }
}

}  // namespace mkplevelkey
