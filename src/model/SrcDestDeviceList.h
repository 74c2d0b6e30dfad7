#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "model/IndexAllocator.h"
#include "model/SrcDestDeviceDef.h"

// The catalogue of all sources or of all destinations of a controller, in reusable slots,
// with the table of taken device indexes. "The used device with an index" is the first used
// slot, in slot order, holding that device index; names compare exactly.
//
// The look-ups by index and by name go through an index of the slots (a panel file names
// thousands of devices), found exactly as a walk over the slots in order would find them. The
// list keeps it right across its own changes; a device changed through a pointer that a
// non-const accessor handed out is looked at again at the next look-up, so such a change
// must be made before the list is asked anything else. Look-ups on a list that is not being
// changed may run on several threads at once.
class CSrcDestDeviceList {
public:
    static constexpr int kSlotBlock = 10;

    CSrcDestDeviceList();
    virtual ~CSrcDestDeviceList() = default;
    // The slots and the index table; the copy builds its own look-up index when first asked.
    CSrcDestDeviceList(const CSrcDestDeviceList& other);
    CSrcDestDeviceList& operator=(const CSrcDestDeviceList& other);

    // -1 when a used device already has the 8-character name; else the slot taken (the
    // first free one, the list growing by 10 when none is free).
    int AddDevice(const CSrcDestDeviceDef& definition);
    // -1 for a slot outside the array; else the definition copied in, the slot used and its
    // device index taken; 1.
    int SetDeviceAt(int slot, const CSrcDestDeviceDef& definition);
    // 1 after SetDeviceAt on the used device with that index; 0 when there is none.
    int UpdateDevice(int deviceIndex, const CSrcDestDeviceDef& definition);
    // 1 and a full copy of the used device with that index; 0 when there is none.
    int CopyDevice(int deviceIndex, CSrcDestDeviceDef& definition) const;
    CSrcDestDeviceDef* GetDevice(int deviceIndex);
    const CSrcDestDeviceDef* GetDevice(int deviceIndex) const;
    CSrcDestDeviceDef* GetDeviceByName(std::string_view name8);
    const CSrcDestDeviceDef* GetDeviceByName(std::string_view name8) const;
    // The device index of the first used slot holding the name, or -1.
    int GetIndexByName(const std::string& name8) const;
    int GetIndexByNameChars(const char* name8) const;
    // The device index of the next used slot after the slot of the given index (-1 to
    // begin); -1 at the end and when the given index has no used slot. Slots that no look-up
    // by index reaches (a used slot without an index, a later slot repeating an index) are
    // passed over, so a walk from -1 to -1 ends and visits each device found by index once. A
    // step looks at the slots from the given index's slot to the next device's: a walk is one
    // pass over the slots.
    int GetNextDeviceIndex(int deviceIndex) const;
    // The slots the steps of GetNextDeviceIndex have looked at so far, for a caller that checks
    // what its walks cost.
    uint64_t SlotsWalked() const { return slotsWalked_.load(std::memory_order_relaxed); }
    // which 1: the 4-character name, 2: the 8-character name; empty otherwise or when the
    // index has no used device.
    std::string GetDeviceName(int deviceIndex, int which) const;
    std::string GetName8(int deviceIndex) const;
    int GetDeviceCount() const;
    int GetSize() const { return static_cast<int>(slots_.size()); }
    // The device in a used slot; nullptr for a free slot or one outside the array. Walks by
    // slot visit each used slot once, also the later slots of a repeated device index (an
    // imported or hand-edited text), which GetNextDeviceIndex passes over.
    CSrcDestDeviceDef* GetDeviceAtSlot(int slot);
    const CSrcDestDeviceDef* GetDeviceAtSlot(int slot) const;
    // Grows the array (by whole blocks of kSlotBlock) to at least count slots, so that a
    // reader that has made its own checks can fill slots in order with SetDeviceAt.
    void ReserveSlots(int count);
    // Memory for count slots, so that the array grows to them without moving its devices; the
    // slots themselves stay as they are.
    void ReserveRoom(int count) { slots_.reserve(static_cast<size_t>(std::max(count, 0))); }
    // Every slot free with its levels -1, every index free; the slots keep their other fields.
    void ClearAll();
    // No slots at all, every index free.
    void RemoveAll();
    // The destination's slots become as many as the source's; each takes the source's index,
    // machine-control settings, names, level count, tally, numbers, in-use flag and levels.
    // Groups, alias, description, further numbers and the index table stay as they were.
    static void CopyFrom(CSrcDestDeviceList& destination, const CSrcDestDeviceList& source);
    // Whether any slot, used or free, holds the name; false for the empty name.
    bool NameExists(const std::string& name8) const;
    // The first slot, used or free, holding the name, or -1.
    int FindSlotByName(const std::string& name8) const;
    // The device index kept in that slot (also when it is free), or -1.
    int LookupIndexByName(const std::string& name8) const;

    const CIndexAllocator& GetIndexTable() const { return indexes_; }

    // A number that changes with every change of the list, a pointer handed out counting as
    // one, and that no other list shares: what a caller worked out from a walk over the list
    // is still right while the stamp is the same (a change through a handed-out pointer made,
    // as above, before the list is asked anything else).
    uint64_t Stamp() const { return stamp_.load(std::memory_order_relaxed); }

private:
    int FindUsedSlot(int deviceIndex) const;
    int FindUsedSlotByName(std::string_view name8) const;

    // What the look-up index holds of one slot, as it was when last looked at.
    struct SlotKey {
        bool indexed = false;  // false: the slot is in none of the maps (a slot just made)
        bool found = false;    // used and with a device index: found by index and by used name
        int32_t deviceIndex = -1;
        std::string name8;
    };
    // The device in the slot (not -1), handed out to be changed perhaps.
    CSrcDestDeviceDef* Handed(int slot);
    // New free slots at the end.
    void GrowBy(int count);
    // The slot's fields changed, or may change through a pointer handed out: looked at again
    // at the next look-up.
    void Recheck(int slot);
    // Everything changed: the index is built anew at the next look-up.
    void RebuildIndex();
    // Brings the index up to date; called by every look-up.
    void SyncIndex() const;
    void BuildIndex() const;
    // Applies one slot's change to the tables.
    void Rekey(int slot) const;
    // The slot's key as kept in keys_ into the tables, where no earlier slot holds it.
    void Enter(int slot) const;

    std::vector<CSrcDestDeviceDef> slots_;
    CIndexAllocator indexes_;

    // The first slot of each key of one kind, by a 64-bit code of the key (the device index
    // itself, or a hash of the name: a name found is checked against the slot's key, as two
    // names may share a code). Open addressing in a power of two of entries, at most half
    // full; the entries of all keys lie in one array, so a look-up reads one or two of them.
    struct SlotTable {
        struct Entry {
            uint64_t code = 0;
            int32_t slot = -1;  // -1: a free entry
        };
        std::vector<Entry> entries;
        size_t used = 0;
    };

    // The look-up index: the first slot, in slot order, of each key.
    mutable SlotTable slotOfIndex_;    // used slots by device index
    mutable SlotTable slotOfName_;     // used slots with an index by name
    mutable SlotTable anySlotOfName_;  // every slot by name
    mutable std::vector<SlotKey> keys_;                         // per slot
    mutable std::vector<int> recheck_;  // slots to look at again
    mutable bool built_ = false;
    mutable std::atomic<bool> synced_{false};
    mutable std::mutex syncMutex_;
    std::atomic<uint64_t> stamp_;
    mutable std::atomic<uint64_t> slotsWalked_{0};
};
