/*
 * Stores devices in slots and answers look-ups by device index and by name from three hash tables.
 * A change only notes its slot or drops the tables; the next look-up brings them up to date in
 * SyncIndex, slot by slot through Rekey or at once through BuildIndex. keys_ remembers the key
 * each slot was entered under, so an old key can still be taken out after the device itself has
 * changed. Look-ups share a lock for that work, but changes take none and must not run beside
 * other calls.
 */
#include "model/SrcDestDeviceList.h"

#include <functional>
#include <string_view>

namespace {

uint64_t NameCode(std::string_view name)
{
    // A name of up to eight characters is its own code (Home mixes it); longer ones are hashed.
    if (name.size() > 8)
        return std::hash<std::string_view>()(name);
    // Starting from the length keeps names apart that differ only in leading zero bytes. "AB"
    // gives 0x024142; with eight characters the length is shifted out and the code is just the
    // characters.
    uint64_t code = name.size();
    for (const char c : name)
        code = (code << 8) | static_cast<unsigned char>(c);
    return code;
}

uint64_t IndexCode(int32_t index)
{
    // Widened without the sign, so -2 becomes 0xFFFFFFFE. Different indexes have different codes,
    // which is why look-ups by index need no further comparison.
    return static_cast<uint32_t>(index);
}

// The entry a code's probe starts at: the code's bits mixed, as device indexes are small
// numbers in a row.
size_t Home(uint64_t code, size_t mask)
{
    // The products wrap at 64 bits, as unsigned arithmetic does. The mask must be a power of two
    // less one, so that it keeps the low bits as a position in the table.
    code = (code ^ (code >> 30)) * 0xBF58476D1CE4E5B9ull;
    code = (code ^ (code >> 27)) * 0x94D049BB133111EBull;
    return static_cast<size_t>(code ^ (code >> 31)) & mask;
}

// The entry of the key (same: whether a slot holds it), or nullptr.
template <class Table, class Same>
typename Table::Entry* FindEntry(Table& table, uint64_t code, const Same& same)
{
    // A table not built yet has no entries, and the mask below would wrap round to the largest
    // number.
    if (table.entries.empty())
        return nullptr;
    const size_t mask = table.entries.size() - 1;
    // The loop has no count to stop it: it ends because at least half of the entries are free.
    for (size_t at = Home(code, mask);; at = (at + 1) & mask) {
        auto& entry = table.entries[at];
        if (entry.slot == -1)
            return nullptr;
        if (entry.code == code && same(entry.slot))
            return &entry;
    }
}

// The slot becomes the key's first slot unless an earlier one holds it already.
template <class Table, class Same>
void PutFirst(Table& table, uint64_t code, int slot, const Same& same)
{
    if (auto* entry = FindEntry(table, code, same)) {
        // Keeps the first slot whatever the order of the calls: a key held by slot 7 goes to slot
        // 3 when that enters it, while slot 9 changes nothing.
        entry->slot = std::min(entry->slot, slot);
        return;
    }
    // Grown before the entry goes in, to keep the table at most half full: with 16 entries the
    // ninth key makes it 32.
    if (2 * (table.used + 1) > table.entries.size()) {
        auto old = std::move(table.entries);
        table.entries.assign(std::max<size_t>(16, 2 * old.size()), {});
        table.used = 0;
        const size_t mask = table.entries.size() - 1;
        for (const auto& moved : old) {
            if (moved.slot == -1)
                continue;
            size_t at = Home(moved.code, mask);
            // The old entries all have different keys, so the first free place will do and no key
            // is compared.
            while (table.entries[at].slot != -1)
                at = (at + 1) & mask;
            table.entries[at] = moved;
            ++table.used;
        }
    }
    // Worked out here, after the table may have grown.
    const size_t mask = table.entries.size() - 1;
    size_t at = Home(code, mask);
    while (table.entries[at].slot != -1)
        at = (at + 1) & mask;
    table.entries[at] = {code, slot};
    ++table.used;
}

// The entry taken out; the entries after it that probed past it move back, so that every
// probe still reaches its key.
template <class Table>
void EraseEntry(Table& table, typename Table::Entry* entry)
{
    const size_t mask = table.entries.size() - 1;
    size_t gap = static_cast<size_t>(entry - table.entries.data());
    // Example: with the gap at 5, an entry at 6 whose home is 5 moves back, while one whose home
    // is 6 stays. Masking the distances keeps them right where a probe runs over the table's end.
    for (size_t at = (gap + 1) & mask; table.entries[at].slot != -1; at = (at + 1) & mask) {
        // The entry may fill the gap when the gap lies between its home and where it is.
        if (((at - Home(table.entries[at].code, mask)) & mask) >= ((at - gap) & mask)) {
            table.entries[gap] = table.entries[at];
            gap = at;
        }
    }
    // Freed only now, at the last gap, after the entries behind it have moved up.
    table.entries[gap].slot = -1;
    --table.used;
}

template <class Table>
void ClearTable(Table& table, size_t keys)
{
    // The smallest power of two, from 16 up, that is at least twice the keys: 10 keys give 32
    // entries. A build that enters that many keys never has to grow the table.
    size_t size = 16;
    while (size < 2 * keys)
        size *= 2;
    table.entries.assign(size, {});
    table.used = 0;
}

// The stamps of all lists come from one count, so that no two lists share one.
uint64_t NewStamp()
{
    static std::atomic<uint64_t> next{1};
    // Relaxed order is enough, as the numbers need only differ, also between lists made on several
    // threads.
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

CSrcDestDeviceList::CSrcDestDeviceList() : slots_(kSlotBlock), stamp_(NewStamp()) {}

// The mutex and the atomics can't be copied, so the members are named here. The look-up tables
// start empty and not built.
CSrcDestDeviceList::CSrcDestDeviceList(const CSrcDestDeviceList& other)
    : slots_(other.slots_), indexes_(other.indexes_), stamp_(NewStamp())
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
    stamp_.store(NewStamp(), std::memory_order_relaxed);
    synced_.store(false, std::memory_order_relaxed);
    // Nothing needs noting, since the coming build reads every slot.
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
    stamp_.store(NewStamp(), std::memory_order_relaxed);
    synced_.store(false, std::memory_order_relaxed);
    // The old tables stay in memory but are not read: synced_ is false, and BuildIndex clears them
    // first.
    built_ = false;
    recheck_.clear();
}

void CSrcDestDeviceList::SyncIndex() const
{
    // Pairs with the release store below: a thread that reads true here also sees the finished
    // tables and goes on without the lock.
    if (synced_.load(std::memory_order_acquire))
        return;
    const std::lock_guard<std::mutex> lock(syncMutex_);
    // Another thread may have done the work while this one waited for the lock.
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
    ClearTable(slotOfIndex_, slots_.size());
    ClearTable(slotOfName_, slots_.size());
    ClearTable(anySlotOfName_, slots_.size());
    keys_.assign(slots_.size(), SlotKey{});
    // The key must be in keys_ before Enter, which reads it from there. Going up in slot order,
    // the first slot of a key is entered first and stays.
    for (int slot = 0; slot < GetSize(); ++slot) {
        const CSrcDestDeviceDef& device = slots_[slot];
        keys_[static_cast<size_t>(slot)] = {true, device.inUse != 0 && device.deviceIndex != -1, device.deviceIndex,
                                            device.name8};
        Enter(slot);
    }
    built_ = true;
}

void CSrcDestDeviceList::Enter(int slot) const
{
    const SlotKey& key = keys_[static_cast<size_t>(slot)];
    const auto sameName = [this, &key](int other) { return keys_[static_cast<size_t>(other)].name8 == key.name8; };
    const uint64_t name = NameCode(key.name8);
    // A free slot, or a used one without a device index, is entered by name only in
    // anySlotOfName_.
    if (key.found) {
        PutFirst(slotOfIndex_, IndexCode(key.deviceIndex), slot, [](int) { return true; });
        PutFirst(slotOfName_, name, slot, sameName);
    }
    PutFirst(anySlotOfName_, name, slot, sameName);
}

void CSrcDestDeviceList::Rekey(int slot) const
{
    if (slot >= GetSize())
        return;
    // The list has grown since the last build. The added keys are not indexed, so the search for a
    // next slot passes them until they are entered.
    if (keys_.size() < slots_.size())
        keys_.resize(slots_.size());
    const CSrcDestDeviceDef& device = slots_[static_cast<size_t>(slot)];
    const SlotKey old = keys_[static_cast<size_t>(slot)];
    const SlotKey now{true, device.inUse != 0 && device.deviceIndex != -1, device.deviceIndex, device.name8};
    // A slot leaving a key matters only when it was the key's first slot: the next slot of
    // the key, as the index last saw the slots, takes its place.
    const auto leave = [&](SlotTable& table, uint64_t code, auto holds) {
        SlotTable::Entry* entry =
            FindEntry(table, code, [&](int other) { return holds(keys_[static_cast<size_t>(other)]); });
        if (entry == nullptr || entry->slot != slot)
            return;
        // Example: slots 2 and 6 hold one name and slot 2 is renamed, so the entry goes to 6; with
        // no later holder it is erased. If slot 6 has changed too and is still waiting, its own
        // Rekey puts that right.
        for (size_t next = static_cast<size_t>(slot) + 1; next < keys_.size(); ++next) {
            if (keys_[next].indexed && holds(keys_[next])) {
                entry->slot = static_cast<int>(next);
                return;
            }
        }
        EraseEntry(table, entry);
    };
    const bool wasFound = old.indexed && old.found;
    if (wasFound && (!now.found || old.deviceIndex != now.deviceIndex))
        leave(slotOfIndex_, IndexCode(old.deviceIndex),
              [&old](const SlotKey& key) { return key.found && key.deviceIndex == old.deviceIndex; });
    if (wasFound && (!now.found || old.name8 != now.name8))
        leave(slotOfName_, NameCode(old.name8),
              [&old](const SlotKey& key) { return key.found && key.name8 == old.name8; });
    // Does not depend on the slot being used: a device that is freed but keeps its name stays in
    // this table.
    if (old.indexed && old.name8 != now.name8)
        leave(anySlotOfName_, NameCode(old.name8), [&old](const SlotKey& key) { return key.name8 == old.name8; });
    // Replaced only after the removals above, because they find the table's entry by comparing
    // this slot's old key.
    keys_[static_cast<size_t>(slot)] = now;
    Enter(slot);
}

int CSrcDestDeviceList::FindUsedSlot(int deviceIndex) const
{
    if (deviceIndex == -1) {  // -1 is no index
        return -1;
    }
    SyncIndex();
    const SlotTable::Entry* found = FindEntry(slotOfIndex_, IndexCode(deviceIndex), [](int) { return true; });
    return found == nullptr ? -1 : found->slot;
}

int CSrcDestDeviceList::FindUsedSlotByName(std::string_view name8) const
{
    // A used slot without a device index counts as no device for the look-ups by name.
    SyncIndex();
    const SlotTable::Entry* found = FindEntry(slotOfName_, NameCode(name8), [this, &name8](int slot) {
        return keys_[static_cast<size_t>(slot)].name8 == name8;
    });
    return found == nullptr ? -1 : found->slot;
}

int CSrcDestDeviceList::AddDevice(const CSrcDestDeviceDef& definition)
{
    // The empty name counts like any other here, so a second used and indexed device without a
    // name is refused.
    if (GetIndexByName(definition.name8) != -1) {
        return -1;
    }
    int slot = 0;
    while (slot < GetSize() && slots_[slot].inUse) {
        ++slot;
    }
    // The new slots go at the end, so slot is then the first of them: with 10 slots all used it is
    // 10 and the list grows to 20.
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
    // The slot's own further numbers survive this copy. Neither name nor index is checked for
    // repeats; look-ups then give the first slot holding them.
    slots_[slot].CopyFrom(definition);
    // Set after the copy, which brings the definition's own flag along.
    slots_[slot].inUse = 1;
    indexes_.MarkUsed(definition.deviceIndex);
    Recheck(slot);
    return 1;
}

int CSrcDestDeviceList::UpdateDevice(int deviceIndex, const CSrcDestDeviceDef& definition)
{
    const int slot = FindUsedSlot(deviceIndex);
    // The definition may carry another device index; the slot is then found under that one.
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
    // Counts as a change even when the caller only reads: the stamp moves and the slot is looked
    // at again. The const form does neither.
    return Handed(FindUsedSlot(deviceIndex));
}

const CSrcDestDeviceDef* CSrcDestDeviceList::GetDevice(int deviceIndex) const
{
    const int slot = FindUsedSlot(deviceIndex);
    return slot < 0 ? nullptr : &slots_[slot];
}

CSrcDestDeviceDef* CSrcDestDeviceList::GetDeviceByName(std::string_view name8)
{
    return Handed(FindUsedSlotByName(name8));
}

const CSrcDestDeviceDef* CSrcDestDeviceList::GetDeviceByName(std::string_view name8) const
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
    // A std::string must not be made from a null pointer, so that case is answered first.
    return name8 == nullptr ? -1 : GetIndexByName(name8);
}

int CSrcDestDeviceList::GetNextDeviceIndex(int deviceIndex) const
{
    // The walk goes on from the slot of the given index, so that a walk from -1 to -1 is one
    // pass over the slots. It visits the slots the look-ups by index reach: the first used slot
    // of each index. A later slot repeating an index would send the walk back to the first one
    // and round again; a used slot without an index would read as the end.
    int slot = 0;
    if (deviceIndex != -1) {
        slot = FindUsedSlot(deviceIndex);
        if (slot < 0)
            return -1;
        ++slot;
    }
    const int from = slot;
    int next = -1;
    for (; slot < GetSize(); ++slot) {
        const CSrcDestDeviceDef& device = slots_[slot];
        // Example: slots holding the indexes 5, 9, 5 are walked as 5, 9, -1, since index 5 is
        // found in slot 0 and not in slot 2.
        if (device.inUse && device.deviceIndex != -1 && FindUsedSlot(device.deviceIndex) == slot) {
            next = device.deviceIndex;
            // Stepped past the slot found, so that it is counted among those walked.
            ++slot;
            break;
        }
    }
    slotsWalked_.fetch_add(static_cast<uint64_t>(slot - from), std::memory_order_relaxed);
    return next;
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
        // Counts used slots, also those without an index or repeating one, so it can exceed the
        // number of devices GetNextDeviceIndex visits.
        count += slot.inUse ? 1 : 0;
    }
    return count;
}

void CSrcDestDeviceList::ClearAll()
{
    for (CSrcDestDeviceDef& slot : slots_) {
        // The names stay, so FindSlotByName still finds these slots afterwards.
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
    // The fields were written straight into the slots, so no change was noted and the whole index
    // must be built anew.
    destination.RebuildIndex();
}

bool CSrcDestDeviceList::NameExists(const std::string& name8) const
{
    // Blank slots hold the empty name, so without this test it would nearly always seem taken.
    return !name8.empty() && FindSlotByName(name8) >= 0;
}

int CSrcDestDeviceList::FindSlotByName(const std::string& name8) const
{
    SyncIndex();
    const SlotTable::Entry* found = FindEntry(anySlotOfName_, NameCode(name8), [this, &name8](int slot) {
        return keys_[static_cast<size_t>(slot)].name8 == name8;
    });
    return found == nullptr ? -1 : found->slot;
}

CSrcDestDeviceDef* CSrcDestDeviceList::Handed(int slot)
{
    if (slot < 0)
        return nullptr;
    // Noted before the caller writes, which works because the slot is not read until the next
    // look-up.
    Recheck(slot);
    return &slots_[static_cast<size_t>(slot)];
}

void CSrcDestDeviceList::GrowBy(int count)
{
    const int first = GetSize();
    // May move the devices in memory, after which pointers handed out earlier no longer hold.
    slots_.resize(slots_.size() + static_cast<size_t>(count));
    // Blank slots are noted too, as they are found by their empty name.
    for (int slot = first; slot < GetSize(); ++slot)
        Recheck(slot);
}

int CSrcDestDeviceList::LookupIndexByName(const std::string& name8) const
{
    const int slot = FindSlotByName(name8);
    return slot < 0 ? -1 : slots_[slot].deviceIndex;
}
