#include "panels/mkp_keypad/MkpKeypadCatalogue.h"

CMkpKeypadCatalogue::CMkpKeypadCatalogue(const CSrcDestDeviceList& catalogue) : catalogue_(catalogue)
{
    const int slots = catalogue.GetSize();
    ordered_.reserve(slots);
    byName_.reserve(slots);
    byIndex_.reserve(slots);
    for (int slot = 0; slot < slots; ++slot) {
        const CSrcDestDeviceDef* device = catalogue.GetDeviceAtSlot(slot);
        // A device in use without an index is no device for the look-ups.
        if (device == nullptr || device->deviceIndex == -1)
            continue;
        byName_.emplace(device->name8, device);
        if (byIndex_.emplace(device->deviceIndex, device).second)
            ordered_.push_back(device);
    }
}

const CSrcDestDeviceDef* CMkpKeypadCatalogue::DeviceNamed(const std::string& name8) const
{
    const auto found = byName_.find(name8);
    return found == byName_.end() ? nullptr : found->second;
}

const CSrcDestDeviceDef* CMkpKeypadCatalogue::Device(int index) const
{
    const auto found = byIndex_.find(index);
    return found == byIndex_.end() ? nullptr : found->second;
}

int CMkpKeypadCatalogue::LookupIndex(const std::string& name8) const
{
    if (const CSrcDestDeviceDef* device = DeviceNamed(name8))
        return device->deviceIndex;
    const auto known = otherNames_.find(name8);
    if (known != otherNames_.end())
        return known->second;
    // A free slot may still hold the name: only the catalogue sees free slots.
    const int index = catalogue_.LookupIndexByName(name8);
    otherNames_.emplace(name8, index);
    return index;
}

std::string CMkpKeypadCatalogue::Name4(int index) const
{
    const CSrcDestDeviceDef* device = Device(index);
    return device ? device->name4 : std::string();
}
