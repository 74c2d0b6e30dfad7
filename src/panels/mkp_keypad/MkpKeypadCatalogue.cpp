#include "panels/mkp_keypad/MkpKeypadCatalogue.h"

#include "controller/ControllerCatalogue.h"
#include "model/ConfNameFormatter.h"
#include "platform/NameBytes.h"

namespace {

constexpr int kIndexedDevices = 4096;

// Every bit of the packed name mixed into the low bits the table uses: names differ mostly in
// a few characters (group digits, device digits), and a single multiply left long runs of
// neighbouring entries.
size_t Hash(uint64_t key)
{
    key = (key ^ (key >> 30)) * 0xBF58476D1CE4E5B9ULL;
    key = (key ^ (key >> 27)) * 0x94D049BB133111EBULL;
    key ^= key >> 31;
    return static_cast<size_t>(key);
}

// The group prefix of a device for the prefix sections: the name of its group in the table
// (0: 8-character groups, its 8-character name; 1: 4-character groups, its 4-character name),
// the first four bytes of a longer group name without an extension size (no letter cut in
// halves); the name itself when the group does not exist; without a device index, the name
// without its number. (The prefix part of CQX7Editor::SplitDeviceName, for a device in hand.)
class CGroupPrefixes {
public:
    CGroupPrefixes(const CControllerCatalogue& controller, int table)
        : table_(table)
    {
        for (const GroupName& group : controller.GetGroups(table))
            groups_.emplace(group.index, &group);  // the first of an index counts
    }

    // grouped (when given) tells whether the prefix is the device's group's, the same for every
    // device of the group.
    std::string Of(const CSrcDestDeviceDef& device, bool* grouped = nullptr) const
    {
        if (grouped)
            *grouped = false;
        std::string prefix = table_ == 0 ? device.name8 : device.name4;
        if (device.deviceIndex == -1) {
            CConfNameFormatter::GetNameBase(prefix);
            return prefix;
        }
        const auto found = groups_.find(table_ == 0 ? device.group : device.group4);
        if (found == groups_.end())
            return prefix;
        if (grouped)
            *grouped = true;
        const GroupName& group = *found->second;
        if (group.extensionSize >= 0 || group.name.size() <= 4)
            return group.name;
        return velk::NameCut(group.name, 4);
    }

private:
    int table_;
    std::unordered_map<int, const GroupName*> groups_;
};

// Group indexes met so far (a flag an index; indexes are small).
class CGroupsMet {
public:
    bool Contains(int group) const { return group >= 0 && group < static_cast<int>(met_.size()) && met_[group]; }
    void Insert(int group)
    {
        if (group < 0)
            return;
        if (group >= static_cast<int>(met_.size()))
            met_.resize(group + 1, 0);
        met_[group] = 1;
    }

private:
    std::vector<char> met_;
};

}  // namespace

CMkpKeypadCatalogue::CMkpKeypadCatalogue(const CSrcDestDeviceList& catalogue)
    : catalogue_(catalogue), places_(kIndexedDevices, -1)
{
    const int slotCount = catalogue.GetSize();
    size_t size = 16;
    while (size < 2 * static_cast<size_t>(slotCount))
        size *= 2;
    named_.resize(size);
    mask_ = size - 1;
    ordered_.reserve(slotCount);
    for (int slot = 0; slot < slotCount; ++slot) {
        const CSrcDestDeviceDef* device = catalogue.GetDeviceAtSlot(slot);
        // A device in use without an index is no device for the look-ups.
        if (device == nullptr || device->deviceIndex == -1)
            continue;
        if (uint64_t key = 0; Pack(device->name8, key)) {
            size_t at = Hash(key) & mask_;
            while (named_[at].device != nullptr && named_[at].key != key)
                at = (at + 1) & mask_;
            if (named_[at].device == nullptr)
                named_[at] = {key, device};
        } else {
            otherNames_.emplace(device->name8, device);
        }
        const int index = device->deviceIndex;
        int& place = index >= 0 && index < kIndexedDevices ? places_[index] : otherPlaces_.try_emplace(index, -1).first->second;
        if (place == -1) {
            place = static_cast<int>(ordered_.size());
            ordered_.push_back(device);
        }
    }
}

const CSrcDestDeviceDef* CMkpKeypadCatalogue::DeviceNamed(const std::string& name8) const
{
    if (uint64_t key = 0; Pack(name8, key)) {
        for (size_t at = Hash(key) & mask_; named_[at].device != nullptr; at = (at + 1) & mask_)
            if (named_[at].key == key)
                return named_[at].device;
        return nullptr;
    }
    const auto found = otherNames_.find(name8);
    return found == otherNames_.end() ? nullptr : found->second;
}

int CMkpKeypadCatalogue::PlaceOf(int index) const
{
    if (index >= 0 && index < kIndexedDevices)
        return places_[index];
    const auto found = otherPlaces_.find(index);
    return found == otherPlaces_.end() ? -1 : found->second;
}

const CSrcDestDeviceDef* CMkpKeypadCatalogue::Device(int index) const
{
    const int place = PlaceOf(index);
    return place == -1 ? nullptr : ordered_[place];
}

int CMkpKeypadCatalogue::LookupIndex(const std::string& name8) const
{
    if (const CSrcDestDeviceDef* device = DeviceNamed(name8))
        return device->deviceIndex;
    const auto known = looked_.find(name8);
    if (known != looked_.end())
        return known->second;
    // A free slot may still hold the name: only the catalogue sees free slots.
    const int index = catalogue_.LookupIndexByName(name8);
    looked_.emplace(name8, index);
    return index;
}

std::string CMkpKeypadCatalogue::Name4(int index) const
{
    const CSrcDestDeviceDef* device = Device(index);
    return device ? device->name4 : std::string();
}

const std::vector<MkpPrefixPair>& CMkpKeypadCatalogue::PrefixPairs(const CControllerCatalogue& controller) const
{
    if (pairsMade_)
        return pairs_;
    pairsMade_ = true;
    const CGroupPrefixes prefixes8(controller, 0);
    const CGroupPrefixes prefixes4(controller, 1);
    std::unordered_set<std::string> collected;
    // Every device of a group gives the group's prefix: one device a group is enough.
    CGroupsMet groups;
    for (int slot = 0; slot < catalogue_.GetSize(); ++slot) {
        const CSrcDestDeviceDef* device = catalogue_.GetDeviceAtSlot(slot);
        if (device == nullptr || (device->deviceIndex != -1 && groups.Contains(device->group)))
            continue;
        bool grouped = false;
        std::string prefix = prefixes8.Of(*device, &grouped);
        if (grouped)
            groups.Insert(device->group);
        if (collected.insert(prefix).second)
            pairs_.push_back({std::move(prefix), prefixes4.Of(*device)});
    }
    return pairs_;
}

bool CMkpKeypadCatalogue::HasGroupPrefix(const CControllerCatalogue& controller, const std::string& prefix) const
{
    if (!groupPrefixesMade_) {
        groupPrefixesMade_ = true;
        CGroupsMet groups;
        GroupName group;
        for (int slot = 0; slot < catalogue_.GetSize(); ++slot) {
            const CSrcDestDeviceDef* device = catalogue_.GetDeviceAtSlot(slot);
            if (device == nullptr || groups.Contains(device->group))
                continue;
            if (device->group != -1 && controller.GetGroupByIndex(device->group, group, 0))
                groups.Insert(device->group);
            std::string name = device->name8;
            controller.GetGroupPrefix(device->group, name, 0);
            groupPrefixes_.insert(std::move(name));
        }
    }
    return groupPrefixes_.contains(prefix);
}
