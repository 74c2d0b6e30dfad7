#include "model/SrcDestDeviceList.h"

#include <bitset>

CSrcDestDeviceList::CSrcDestDeviceList() : slots_(kSlotBlock) {}

CSrcDestDeviceList::CSrcDestDeviceList(const CSrcDestDeviceList& other)
    : slots_(other.slots_), indexes_(other.indexes_)
{
}

CSrcDestDeviceList& CSrcDestDeviceList::operator=(const CSrcDestDeviceList& other)
{
    if (this != &other) {
        slots_ = other.slots_;
        indexes_ = other.indexes_;
        RebuildIndex();
    }
    return *this;
}

void CSrcDestDeviceList::Recheck(int slot)
{
    synced_.store(false, std::memory_order_relaxed);
    if (!built_)
        return;
    // Past a quarter of the slots a new build costs less than looking at each again.
    if (recheck_.size() >= slots_.size() / 4 + kSlotBlock) {
        RebuildIndex();
        return;
    }
    recheck_.push_back(slot);
}

void CSrcDestDeviceList::RebuildIndex()
{
    synced_.store(false, std::memory_order_relaxed);
    built_ = false;
    recheck_.clear();
}

void CSrcDestDeviceList::SyncIndex() const
{
    if (synced_.load(std::memory_order_acquire))
        return;
    const std::lock_guard<std::mutex> lock(syncMutex_);
    if (synced_.load(std::memory_order_relaxed))
        return;
    if (built_) {
        for (int slot : recheck_)
            Rekey(slot);
    } else {
        BuildIndex();
    }
    recheck_.clear();
    synced_.store(true, std::memory_order_release);
}

void CSrcDestDeviceList::BuildIndex() const
{
    slotOfIndex_.clear();
    slotOfName_.clear();
    anySlotOfName_.clear();
    keys_.assign(slots_.size(), SlotKey{});
    for (int slot = 0; slot < GetSize(); ++slot) {
        const CSrcDestDeviceDef& device = slots_[slot];
        SlotKey& key = keys_[static_cast<size_t>(slot)];
        key = {true, device.inUse != 0 && device.deviceIndex != -1, device.deviceIndex, device.name8};
        // emplace keeps the first slot of a key.
        if (key.found) {
            slotOfIndex_.emplace(key.deviceIndex, slot);
            slotOfName_.emplace(key.name8, slot);
        }
        anySlotOfName_.emplace(key.name8, slot);
    }
    built_ = true;
}

void CSrcDestDeviceList::Rekey(int slot) const
{
    if (slot >= GetSize())
        return;
    if (keys_.size() < slots_.size())
        keys_.resize(slots_.size());
    const CSrcDestDeviceDef& device = slots_[static_cast<size_t>(slot)];
    const SlotKey old = keys_[static_cast<size_t>(slot)];
    const SlotKey now{true, device.inUse != 0 && device.deviceIndex != -1, device.deviceIndex, device.name8};
    // A slot leaving a key matters only when it was the key's first slot: the next slot of
    // the key, as the index last saw the slots, takes its place.
    const auto leave = [&](auto& map, const auto& mapKey, auto holds) {
        const auto at = map.find(mapKey);
        if (at == map.end() || at->second != slot)
            return;
        for (size_t next = static_cast<size_t>(slot) + 1; next < keys_.size(); ++next) {
            if (keys_[next].indexed && holds(keys_[next])) {
                at->second = static_cast<int>(next);
                return;
            }
        }
        map.erase(at);
    };
    const auto enter = [slot](auto& map, const auto& mapKey) {
        const auto [at, added] = map.emplace(mapKey, slot);
        if (!added && at->second > slot)
            at->second = slot;
    };
    const bool wasFound = old.indexed && old.found;
    if (wasFound && (!now.found || old.deviceIndex != now.deviceIndex))
        leave(slotOfIndex_, old.deviceIndex,
              [&old](const SlotKey& key) { return key.found && key.deviceIndex == old.deviceIndex; });
    if (wasFound && (!now.found || old.name8 != now.name8))
        leave(slotOfName_, old.name8, [&old](const SlotKey& key) { return key.found && key.name8 == old.name8; });
    if (old.indexed && old.name8 != now.name8)
        leave(anySlotOfName_, old.name8, [&old](const SlotKey& key) { return key.name8 == old.name8; });
    keys_[static_cast<size_t>(slot)] = now;
    if (now.found) {
        enter(slotOfIndex_, now.deviceIndex);
        enter(slotOfName_, now.name8);
    }
    enter(anySlotOfName_, now.name8);
}

int CSrcDestDeviceList::FindUsedSlot(int deviceIndex) const
{
    if (deviceIndex == -1) {  // -1 is no index
        return -1;
    }
    SyncIndex();
    const auto found = slotOfIndex_.find(deviceIndex);
    return found == slotOfIndex_.end() ? -1 : found->second;
}

int CSrcDestDeviceList::FindUsedSlotByName(const std::string& name8) const
{
    // A used slot without a device index counts as no device for the look-ups by name.
    SyncIndex();
    const auto found = slotOfName_.find(name8);
    return found == slotOfName_.end() ? -1 : found->second;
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
        GrowBy(kSlotBlock);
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
    Recheck(slot);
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
    return Handed(FindUsedSlot(deviceIndex));
}

const CSrcDestDeviceDef* CSrcDestDeviceList::GetDevice(int deviceIndex) const
{
    const int slot = FindUsedSlot(deviceIndex);
    return slot < 0 ? nullptr : &slots_[slot];
}

CSrcDestDeviceDef* CSrcDestDeviceList::GetDeviceByName(const std::string& name8)
{
    return Handed(FindUsedSlotByName(name8));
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
    return slot >= 0 && slot < GetSize() && slots_[slot].inUse ? Handed(slot) : nullptr;
}

const CSrcDestDeviceDef* CSrcDestDeviceList::GetDeviceAtSlot(int slot) const
{
    return slot >= 0 && slot < GetSize() && slots_[slot].inUse ? &slots_[slot] : nullptr;
}

void CSrcDestDeviceList::ReserveSlots(int count)
{
    if (GetSize() < count)
        GrowBy((count - GetSize() + kSlotBlock - 1) / kSlotBlock * kSlotBlock);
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
    RebuildIndex();
}

void CSrcDestDeviceList::RemoveAll()
{
    slots_.clear();
    indexes_.FreeAll();
    RebuildIndex();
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
    destination.RebuildIndex();
}

bool CSrcDestDeviceList::NameExists(const std::string& name8) const
{
    return !name8.empty() && FindSlotByName(name8) >= 0;
}

int CSrcDestDeviceList::FindSlotByName(const std::string& name8) const
{
    SyncIndex();
    const auto found = anySlotOfName_.find(name8);
    return found == anySlotOfName_.end() ? -1 : found->second;
}

CSrcDestDeviceDef* CSrcDestDeviceList::Handed(int slot)
{
    if (slot < 0)
        return nullptr;
    Recheck(slot);
    return &slots_[static_cast<size_t>(slot)];
}

void CSrcDestDeviceList::GrowBy(int count)
{
    const int first = GetSize();
    slots_.resize(slots_.size() + static_cast<size_t>(count));
    for (int slot = first; slot < GetSize(); ++slot)
        Recheck(slot);
}

int CSrcDestDeviceList::LookupIndexByName(const std::string& name8) const
{
    const int slot = FindSlotByName(name8);
    return slot < 0 ? -1 : slots_[slot].deviceIndex;
}
