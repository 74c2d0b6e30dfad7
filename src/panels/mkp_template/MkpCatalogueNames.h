#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "model/SrcDestDeviceList.h"

// The device indexes of a catalogue's names, for the many look-ups of one reading of a panel
// file (a full template panel names hundreds of sources): the used devices' names are gathered
// once, the 8-character ones packed into one number each, in a table of their own (no
// allocation a name). The catalogue must not change while it is used.
class CCatalogueNames {
public:
    explicit CCatalogueNames(const CSrcDestDeviceList& catalogue) : catalogue_(catalogue)
    {
        size_t size = 16;
        while (size < 2 * static_cast<size_t>(catalogue.GetSize()))
            size *= 2;
        table_.assign(size, Entry{});
        for (int slot = 0; slot < catalogue.GetSize(); ++slot) {
            const CSrcDestDeviceDef* device = catalogue.GetDeviceAtSlot(slot);
            if (device == nullptr || device->deviceIndex == -1)
                continue;
            uint64_t key = 0;
            if (!Pack(device->name8, key)) {
                others_.push_back(device);
                continue;
            }
            // The first slot of a name wins, as in the catalogue's own look-ups.
            Entry& entry = table_[Probe(key)];
            if (entry.key == kFree)
                entry = {key, device->deviceIndex};
        }
    }

    // As CSrcDestDeviceList::GetIndexByName: the used device with exactly the name, or -1. A
    // name of blanks only is no device's.
    int Used(std::string_view name) const
    {
        if (name.find_first_not_of(' ') == std::string_view::npos)
            return -1;
        uint64_t key = 0;
        if (Pack(name, key)) {
            const Entry& entry = table_[Probe(key)];
            return entry.key == key ? entry.index : -1;
        }
        for (const CSrcDestDeviceDef* device : others_)
            if (device->name8 == name)
                return device->deviceIndex;
        return -1;
    }
    // As CSrcDestDeviceList::LookupIndexByName: also the name a free slot still holds (a removed
    // device's).
    int Any(const std::string& name) const
    {
        const int used = Used(name);
        if (used != -1 || name.find_first_not_of(' ') == std::string::npos)
            return used;
        return catalogue_.LookupIndexByName(name);
    }

private:
    // No packed name is 0: its characters are never all NUL.
    static constexpr uint64_t kFree = 0;
    struct Entry {
        uint64_t key = kFree;
        int index = -1;
    };

    static bool Pack(std::string_view name, uint64_t& key)
    {
        if (name.size() != sizeof key)
            return false;
        std::memcpy(&key, name.data(), sizeof key);
        return key != kFree;
    }
    // The entry of the key, or the free entry where it would go (the table is never full).
    // Names differ mostly in their last characters, the key's high bytes: every bit is mixed.
    size_t Probe(uint64_t key) const
    {
        uint64_t mixed = key;
        mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ull;
        mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBull;
        mixed ^= mixed >> 31;
        const size_t mask = table_.size() - 1;
        for (size_t at = static_cast<size_t>(mixed) & mask;; at = (at + 1) & mask)
            if (table_[at].key == key || table_[at].key == kFree)
                return at;
    }

    const CSrcDestDeviceList& catalogue_;
    std::vector<Entry> table_;
    std::vector<const CSrcDestDeviceDef*> others_;
};
