#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "model/SrcDestDeviceList.h"

// The look-ups a keypad panel file makes over one side of the controller's catalogue (its
// sources or its destinations), answered as the catalogue answers them but from tables made
// in one walk over its slots: a full page list asks about a thousand names, and the catalogue
// walks all its slots for each. Made for one reading or one writing; the catalogue must not
// change while it is used.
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

private:
    const CSrcDestDeviceList& catalogue_;
    std::vector<const CSrcDestDeviceDef*> ordered_;
    std::unordered_map<std::string, const CSrcDestDeviceDef*> byName_;
    std::unordered_map<int, const CSrcDestDeviceDef*> byIndex_;
    // Names no device in use holds, as the catalogue's own look-up answered them.
    mutable std::unordered_map<std::string, int> otherNames_;
};
