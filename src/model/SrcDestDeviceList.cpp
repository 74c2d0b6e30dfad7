#include "model/SrcDestDeviceList.h"

#include <bitset>

CSrcDestDeviceList::CSrcDestDeviceList() : slots_(kSlotBlock) {}

int CSrcDestDeviceList::FindUsedSlot(int deviceIndex) const
{
    if (deviceIndex == -1) {  // -1 is no index
        return -1;
    }
    for (int slot = 0; slot < GetSize(); ++slot) {
        if (slots_[slot].inUse && slots_[slot].deviceIndex == deviceIndex) {
            return slot;
        }
    }
    return -1;
}

int CSrcDestDeviceList::FindUsedSlotByName(const std::string& name8) const
{
    for (int slot = 0; slot < GetSize(); ++slot) {
        // A used slot without a device index counts as no device for the look-ups by name.
        if (slots_[slot].inUse && slots_[slot].deviceIndex != -1 && slots_[slot].name8 == name8) {
            return slot;
        }
    }
    return -1;
}

int CSrcDestDeviceList::AddDevice(const CSrcDestDeviceDef& definition)
{
    if (GetIndexByName(definition.name8) != -1) {
        return -1;
    }
    int slot = 0;
    while (slot < GetSize() && slots_[slot].inUse) {
        ++slot;
    }
    if (slot == GetSize()) {
        slots_.resize(slots_.size() + kSlotBlock);
    }
    SetDeviceAt(slot, definition);
    return slot;
}

int CSrcDestDeviceList::SetDeviceAt(int slot, const CSrcDestDeviceDef& definition)
{
    if (slot < 0 || slot >= GetSize()) {
        return -1;
    }
    slots_[slot].CopyFrom(definition);
    slots_[slot].inUse = 1;
    indexes_.MarkUsed(definition.deviceIndex);
    return 1;
}

int CSrcDestDeviceList::UpdateDevice(int deviceIndex, const CSrcDestDeviceDef& definition)
{
    const int slot = FindUsedSlot(deviceIndex);
    return slot < 0 ? 0 : SetDeviceAt(slot, definition);
}

int CSrcDestDeviceList::CopyDevice(int deviceIndex, CSrcDestDeviceDef& definition) const
{
    const int slot = FindUsedSlot(deviceIndex);
    if (slot < 0) {
        return 0;
    }
    slots_[slot].CopyTo(definition);
    return 1;
}

CSrcDestDeviceDef* CSrcDestDeviceList::GetDevice(int deviceIndex)
{
    const int slot = FindUsedSlot(deviceIndex);
    return slot < 0 ? nullptr : &slots_[slot];
}

const CSrcDestDeviceDef* CSrcDestDeviceList::GetDevice(int deviceIndex) const
{
    const int slot = FindUsedSlot(deviceIndex);
    return slot < 0 ? nullptr : &slots_[slot];
}

CSrcDestDeviceDef* CSrcDestDeviceList::GetDeviceByName(const std::string& name8)
{
    const int slot = FindUsedSlotByName(name8);
    return slot < 0 ? nullptr : &slots_[slot];
}

const CSrcDestDeviceDef* CSrcDestDeviceList::GetDeviceByName(const std::string& name8) const
{
    const int slot = FindUsedSlotByName(name8);
    return slot < 0 ? nullptr : &slots_[slot];
}

int CSrcDestDeviceList::GetIndexByName(const std::string& name8) const
{
    const int slot = FindUsedSlotByName(name8);
    return slot < 0 ? -1 : slots_[slot].deviceIndex;
}

int CSrcDestDeviceList::GetIndexByNameChars(const char* name8) const
{
    return name8 == nullptr ? -1 : GetIndexByName(name8);
}

int CSrcDestDeviceList::GetNextDeviceIndex(int deviceIndex) const
{
    // One pass in slot order over the slots the look-ups by index reach: the first used slot
    // of each index. A later slot repeating an index would send the walk back to the first
    // one and round again; a used slot without an index would read as the end.
    std::bitset<CIndexAllocator::kIndexes> seen;
    auto firstOfIndex = [&](int slot) {
        const int index = slots_[slot].deviceIndex;
        if (index < 0 || index >= CIndexAllocator::kIndexes)
            return index != -1 && FindUsedSlot(index) == slot;
        const bool first = !seen.test(static_cast<size_t>(index));
        seen.set(static_cast<size_t>(index));
        return first;
    };
    bool passed = deviceIndex == -1;
    for (int slot = 0; slot < GetSize(); ++slot) {
        if (!slots_[slot].inUse || !firstOfIndex(slot)) {
            continue;
        }
        if (passed) {
            return slots_[slot].deviceIndex;
        }
        passed = slots_[slot].deviceIndex == deviceIndex;
    }
    return -1;
}

CSrcDestDeviceDef* CSrcDestDeviceList::GetDeviceAtSlot(int slot)
{
    return slot >= 0 && slot < GetSize() && slots_[slot].inUse ? &slots_[slot] : nullptr;
}

const CSrcDestDeviceDef* CSrcDestDeviceList::GetDeviceAtSlot(int slot) const
{
    return slot >= 0 && slot < GetSize() && slots_[slot].inUse ? &slots_[slot] : nullptr;
}

void CSrcDestDeviceList::ReserveSlots(int count)
{
    while (GetSize() < count)
        slots_.resize(slots_.size() + kSlotBlock);
}

std::string CSrcDestDeviceList::GetDeviceName(int deviceIndex, int which) const
{
    const CSrcDestDeviceDef* device = GetDevice(deviceIndex);
    if (device == nullptr) {
        return {};
    }
    return which == 1 ? device->name4 : which == 2 ? device->name8 : std::string();
}

std::string CSrcDestDeviceList::GetName8(int deviceIndex) const
{
    return GetDeviceName(deviceIndex, 2);
}

int CSrcDestDeviceList::GetDeviceCount() const
{
    int count = 0;
    for (const CSrcDestDeviceDef& slot : slots_) {
        count += slot.inUse ? 1 : 0;
    }
    return count;
}

void CSrcDestDeviceList::ClearAll()
{
    for (CSrcDestDeviceDef& slot : slots_) {
        slot.inUse = 0;
        slot.ClearLevels();
    }
    indexes_.FreeAll();
}

void CSrcDestDeviceList::RemoveAll()
{
    slots_.clear();
    indexes_.FreeAll();
}

void CSrcDestDeviceList::CopyFrom(CSrcDestDeviceList& destination, const CSrcDestDeviceList& source)
{
    destination.slots_.resize(source.slots_.size());
    for (size_t slot = 0; slot < source.slots_.size(); ++slot) {
        const CSrcDestDeviceDef& from = source.slots_[slot];
        CSrcDestDeviceDef& to = destination.slots_[slot];
        to.deviceIndex = from.deviceIndex;
        to.machineControl = from.machineControl;
        to.name4 = from.name4;
        to.name8 = from.name8;
        to.levelCount = from.levelCount;
        to.tally = from.tally;
        to.numbers = from.numbers;
        to.inUse = from.inUse;
        to.levels = from.levels;
    }
}

bool CSrcDestDeviceList::NameExists(const std::string& name8) const
{
    return !name8.empty() && FindSlotByName(name8) >= 0;
}

int CSrcDestDeviceList::FindSlotByName(const std::string& name8) const
{
    for (int slot = 0; slot < GetSize(); ++slot) {
        if (slots_[slot].name8 == name8) {
            return slot;
        }
    }
    return -1;
}

int CSrcDestDeviceList::LookupIndexByName(const std::string& name8) const
{
    const int slot = FindSlotByName(name8);
    return slot < 0 ? -1 : slots_[slot].deviceIndex;
}
