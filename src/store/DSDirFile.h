#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/DSEntryFile.h"
#include "store/DSFormat.h"

// One entry of a ".dir" file: a record's name, size and first block.
struct DSDirEntry {
    std::string name;  // at most 32 characters are stored
    int32_t size = 0;
    int32_t firstBlock = velk::dsformat::kFreeMark;

    bool IsFree() const { return firstBlock == velk::dsformat::kFreeMark; }
};

// The ".dir" file: one 40-byte entry per record. Besides the entries it keeps an index from
// name (without regard to case) to entry, so that finding a record does not read the file.
class DSDirFile : public DSEntryFile {
public:
    DSDirFile() : DSEntryFile(velk::dsformat::kDirEntrySize, velk::dsformat::kDirFirstBlockOffset) {}

    bool Open(const std::string& path, bool readOnly = false, bool besideHolder = false)
    {
        return OpenFile(path, readOnly, besideHolder);
    }
    void Close() { CloseFile(); }

    // False when the index is not below the count.
    bool ReadEntry(int32_t index, DSDirEntry& entry) const;
    // Whether the entry is below the count and not free; reads no name.
    bool IsUsedEntry(int32_t index) const
    {
        const uint8_t* raw = RawEntry(index);
        return raw != nullptr && !IsFreeRaw(raw);
    }
    // The name of a used entry, viewing the file's mirror until its next change; empty for a
    // free entry or an index not below the count.
    std::string_view EntryName(int32_t index) const;
    // Index equal to the count appends. Refuses a free entry and an empty name.
    bool WriteEntry(int32_t index, const DSDirEntry& entry);
    bool FreeEntry(int32_t index);
    // The lowest used entry whose name equals the given one without regard to case over at
    // most 32 characters; -1 for an empty name or none.
    int32_t FindEntry(std::string_view name) const;
    // FindEntry for each name, into found (one for each name). A large store's look-ups land
    // all over the index: each one's slot is fetched while those before it are compared.
    void FindEntries(const std::vector<std::string>& names, std::vector<int32_t>& found) const;

protected:
    void Reloaded() override;

private:
    // raw: the entry's bytes holding the name, which the mirror may no longer hold.
    void Unindex(int32_t index, const uint8_t* raw);
    void Index(int32_t index, const uint8_t* raw);

    // The index of names: open addressing over a table a power of two long and at most half
    // filled. A slot holds the hash of a name (folded) and the lowest used entry holding it,
    // whose name the look-up compares; a slot a name left is passed over by later look-ups
    // until the table is made again. It is small and flat, so that the look-ups of a large
    // store (one for each object a document lists) stay in the processor's caches.
    static constexpr int32_t kEmptySlot = -1;
    static constexpr int32_t kLeftSlot = -2;
    struct NameSlot {
        uint32_t hash = 0;
        int32_t lowest = kEmptySlot;
    };
    static uint32_t NameHash(std::string_view name);
    // FindEntry of a name's field text whose hash is known.
    int32_t LowestHolding(std::string_view text, uint32_t hash) const;
    // The slot holding the name, or nullptr.
    NameSlot* FindSlot(std::string_view name, uint32_t hash);
    const NameSlot* FindSlot(std::string_view name, uint32_t hash) const;
    // The table made again for at least that many names, without the slots names left.
    void MakeSlots(size_t names);

    std::vector<NameSlot> slots_;
    size_t filled_ = 0;  // slots not empty, those names left included
    size_t names_ = 0;   // slots holding a name
    // The entries that repeat a name (a sound file has none), by the lowest one: ascending.
    std::unordered_map<int32_t, std::vector<int32_t>> repeats_;
};
