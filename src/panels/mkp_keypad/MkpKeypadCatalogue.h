#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/SrcDestDeviceList.h"

class CControllerCatalogue;

// A group prefix a device gives the keypad prefix rows: the 8-character and the 4-character one.
struct MkpPrefixPair {
    std::string prefix8;
    std::string prefix4;
};

// The look-ups a keypad panel file makes over one side of the controller's catalogue (its
// sources or its destinations), answered as the catalogue answers them but from tables made
// in one walk over its slots: a full page list asks about a thousand names, and the catalogue
// walks all its slots for each. The catalogue must not change while the tables are used: an
// editor keeps them from one load of its controller model to the next.
class CMkpKeypadCatalogue {
public:
    explicit CMkpKeypadCatalogue(const CSrcDestDeviceList& catalogue);

    // The device in use with that exact 8-character name (GetDeviceByName); nullptr when none.
    const CSrcDestDeviceDef* DeviceNamed(const std::string& name8) const;
    // The device in use with that index (GetDevice); nullptr when none.
    const CSrcDestDeviceDef* Device(int index) const;
    // The index a slot holding the name keeps, in use or not (LookupIndexByName); -1 when no
    // slot holds it. A name that a device in use holds gives that device's index.
    int LookupIndex(const std::string& name8) const;
    // Its 4-character name (GetDeviceName with 1); empty for an index no device in use has.
    std::string Name4(int index) const;
    // The devices in catalogue order (the walk by GetNextDeviceIndex): the first slot in use of
    // each index.
    const std::vector<const CSrcDestDeviceDef*>& InOrder() const { return ordered_; }
    // The place of the device with that index in that order; -1 for an index no device has.
    int PlaceOf(int index) const;
    // True when these are the tables of that catalogue.
    bool Indexes(const CSrcDestDeviceList& catalogue) const { return &catalogue == &catalogue_; }

    // The distinct 8-character group prefixes of the devices in use, in slot order, each with the
    // 4-character prefix of the first device that has it: the prefix part of
    // CQX7Editor::SplitDeviceName with the 8-character and the 4-character group table. The
    // controller model holds the catalogue and its groups; made when first asked for.
    const std::vector<MkpPrefixPair>& PrefixPairs(const CControllerCatalogue& controller) const;
    // True when a device in use has the prefix as its group prefix (CControllerCatalogue::GetGroupPrefix
    // of its 8-character group and name); the prefixes are made when first asked for.
    bool HasGroupPrefix(const CControllerCatalogue& controller, const std::string& prefix) const;

private:
    static bool Pack(const std::string& name, uint64_t& key)
    {
        if (name.size() != sizeof key)
            return false;
        __builtin_memcpy(&key, name.data(), sizeof key);
        return true;
    }

    const CSrcDestDeviceList& catalogue_;
    std::vector<const CSrcDestDeviceDef*> ordered_;
    // The catalogue's own names, of 8 characters, as one number each in an open table (a power
    // of two long, at least twice the devices); the first slot of a name holds it.
    struct Named {
        uint64_t key = 0;
        const CSrcDestDeviceDef* device = nullptr;
    };
    std::vector<Named> named_;
    size_t mask_ = 0;
    std::unordered_map<std::string, const CSrcDestDeviceDef*> otherNames_;
    // Places in the order of device indexes 0 to 4095 (the catalogue gives 0 to 1999); others
    // in a table.
    std::vector<int> places_;
    std::unordered_map<int, int> otherPlaces_;
    // Names no device in use holds, as the catalogue's own look-up answered them.
    mutable std::unordered_map<std::string, int> looked_;
    mutable bool pairsMade_ = false;
    mutable std::vector<MkpPrefixPair> pairs_;
    mutable bool groupPrefixesMade_ = false;
    mutable std::unordered_set<std::string> groupPrefixes_;
};
