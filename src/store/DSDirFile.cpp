/*
 * Finds, reads and changes the entries of a directory file, and keeps a hash table from folded
 * name to lowest used entry in step with the mirror the base class holds. A change goes to the
 * base class first and to the table only once that has succeeded; when the base class loads the
 * file again or closes it, Reloaded builds the table anew. The table stores hashes and entry
 * numbers but no names: a comparison reads the name of the slot's lowest entry from the mirror, so
 * the two must change together.
 */
#include "store/DSDirFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace ds = velk::dsformat;

// A free entry is read like any other and gives true; its first block is then the free mark, which
// DSDirEntry::IsFree tests.
bool DSDirFile::ReadEntry(int32_t index, DSDirEntry& entry) const
{
    const uint8_t* raw = RawEntry(index);
    if (!raw)
        return false;
    entry.name = ds::GetName(raw);
    entry.size = static_cast<int32_t>(ds::GetBE32(raw + ds::kDirSizeOffset));
    entry.firstBlock = static_cast<int32_t>(ds::GetBE32(raw + ds::kDirFirstBlockOffset));
    return true;
}

std::string_view DSDirFile::EntryName(int32_t index) const
{
    const uint8_t* raw = RawEntry(index);
    return raw == nullptr || IsFreeRaw(raw) ? std::string_view() : ds::NameView(raw);
}

bool DSDirFile::WriteEntry(int32_t index, const DSDirEntry& entry)
{
    if (ds::NameFieldText(entry.name).empty())
        return false;
    std::array<uint8_t, ds::kDirEntrySize> raw{};
    ds::PutName(raw.data(), entry.name);
    ds::PutBE32(raw.data() + ds::kDirSizeOffset, static_cast<uint32_t>(entry.size));
    ds::PutBE32(raw.data() + ds::kDirFirstBlockOffset, static_cast<uint32_t>(entry.firstBlock));

    // The old bytes are copied out first: WriteRawEntry overwrites the mirror that stored points
    // into, and an append may move it.
    std::array<uint8_t, ds::kDirEntrySize> old{};
    const uint8_t* stored = RawEntry(index);
    const bool hadName = stored && !IsFreeRaw(stored);
    if (stored)
        std::memcpy(old.data(), stored, old.size());
    if (!WriteRawEntry(index, raw.data()))
        return false;  // a failed write reloads the mirror, and with it the names
    // Compared byte for byte, so a change of case alone goes through both steps below, while a new
    // size or first block touches no slot.
    const bool sameName = hadName && std::memcmp(old.data(), raw.data(), ds::kNameSize) == 0;
    if (!sameName) {
        if (hadName)
            Unindex(index, old.data());
        Index(index, raw.data());
    }
    return true;
}

bool DSDirFile::FreeEntry(int32_t index)
{
    const uint8_t* stored = RawEntry(index);
    if (!stored || IsFreeRaw(stored))
        return FreeRawEntry(index);
    // The name must outlive the freeing, which clears the entry or cuts it off the mirror: Unindex
    // needs it to find the slot.
    std::array<uint8_t, ds::kDirEntrySize> old;
    std::memcpy(old.data(), stored, old.size());
    if (!FreeRawEntry(index))
        return false;
    Unindex(index, old.data());
    return true;
}

int32_t DSDirFile::FindEntry(std::string_view name) const
{
    const std::string_view text = ds::NameFieldText(name);
    return LowestHolding(text, NameHash(text));
}

int32_t DSDirFile::LowestHolding(std::string_view text, uint32_t hash) const
{
    if (text.empty())
        return -1;
    const NameSlot* slot = FindSlot(text, hash);
    return slot ? slot->lowest : -1;
}

void DSDirFile::FindEntries(const std::vector<std::string>& names, std::vector<int32_t>& found) const
{
    found.assign(names.size(), -1);
    if (slots_.empty())
        return;
    // A name's slot is fetched some look-ups before it is compared.
    constexpr size_t kAhead = 16;
    const size_t mask = slots_.size() - 1;
    std::vector<uint32_t> hashes(names.size());
    // With 20 names, 0 to 15 are fetched up front and comparing name 3 fetches name 19, the last.
    // The hash is kept for the comparison, so each name is hashed once.
    auto fetch = [&](size_t i) {
        hashes[i] = NameHash(ds::NameFieldText(names[i]));
        __builtin_prefetch(&slots_[hashes[i] & mask]);
    };
    for (size_t i = 0; i < std::min(kAhead, names.size()); ++i)
        fetch(i);
    for (size_t i = 0; i < names.size(); ++i) {
        if (i + kAhead < names.size())
            fetch(i + kAhead);
        found[i] = LowestHolding(ds::NameFieldText(names[i]), hashes[i]);
    }
}

// Names equal without regard to case must get equal hashes, or a look-up would start at another
// slot; hence the folding before the hashing.
uint32_t DSDirFile::NameHash(std::string_view name)
{
    // FNV-1a over the folded characters.
    uint32_t hash = 2166136261u;
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(ds::FoldedChar(c))) * 16777619u;
    return hash;
}

const DSDirFile::NameSlot* DSDirFile::FindSlot(std::string_view name, uint32_t hash) const
{
    if (slots_.empty())
        return nullptr;
    const size_t mask = slots_.size() - 1;
    // Probing ends at the first empty slot. There is one because Index makes the table again
    // before more than half of it is filled.
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const NameSlot& slot = slots_[at];
        if (slot.lowest == kEmptySlot)
            return nullptr;
        if (slot.lowest >= 0 && slot.hash == hash && ds::SameText(EntryName(slot.lowest), name))
            return &slot;
    }
}

DSDirFile::NameSlot* DSDirFile::FindSlot(std::string_view name, uint32_t hash)
{
    return const_cast<NameSlot*>(std::as_const(*this).FindSlot(name, hash));
}

void DSDirFile::MakeSlots(size_t names)
{
    // A quarter filled at most once made: as many names again may come before the next time.
    size_t size = 16;
    // Five names give 32 slots, as 16 is below 20. The size stays a power of two so that hash &
    // mask gives a valid position.
    while (size < 4 * names)
        size *= 2;
    std::vector<NameSlot> old = std::exchange(slots_, std::vector<NameSlot>(size));
    filled_ = 0;
    const size_t mask = size - 1;
    for (const NameSlot& moved : old) {
        if (moved.lowest < 0)
            continue;
        // The names moved all differ, so the first empty slot from the hash on will do, with no
        // name compared.
        size_t at = moved.hash & mask;
        while (slots_[at].lowest != kEmptySlot)
            at = (at + 1) & mask;
        slots_[at] = moved;
        ++filled_;
    }
}

// Entries are indexed in ascending order, so a name's first used entry becomes its lowest and
// later ones join the end of its repeats.
void DSDirFile::Reloaded()
{
    slots_.clear();
    filled_ = 0;
    names_ = 0;
    repeats_.clear();
    MakeSlots(static_cast<size_t>(Count()));
    for (int32_t i = 0; i < Count(); ++i) {
        const uint8_t* raw = RawEntry(i);
        if (!IsFreeRaw(raw))
            Index(i, raw);
    }
}

void DSDirFile::Index(int32_t index, const uint8_t* raw)
{
    const std::string_view name = ds::NameView(raw);
    const uint32_t hash = NameHash(name);
    if (NameSlot* slot = FindSlot(name, hash)) {
        // A name held already: the lowest entry stays in the slot, the others are repeats.
        if (index < slot->lowest) {
            // Example: entry 2 takes a name held by 5 with repeats 7 and 9. The slot then holds 2
            // and repeats_[2] is 5, 7, 9; the list moves because its key must be the slot's lowest
            // entry.
            std::vector<int32_t> others;
            if (const auto held = repeats_.find(slot->lowest); held != repeats_.end()) {
                others = std::move(held->second);
                repeats_.erase(held);
            }
            others.insert(others.begin(), slot->lowest);
            repeats_[index] = std::move(others);
            slot->lowest = index;
        } else {
            std::vector<int32_t>& others = repeats_[slot->lowest];
            others.insert(std::lower_bound(others.begin(), others.end(), index), index);
        }
        return;
    }
    // With 16 slots and 8 filled, 18 > 16 makes the table again. If only 3 of the 8 hold names,
    // the size for 4 names is 16 once more, and the 5 left slots are gone.
    if (2 * (filled_ + 1) > slots_.size())
        MakeSlots(names_ + 1);
    const size_t mask = slots_.size() - 1;
    size_t at = hash & mask;
    // A left slot may be taken, since FindSlot has already searched past it without finding the
    // name. It is still counted in filled_, so only an empty slot adds to that.
    while (slots_[at].lowest >= 0)
        at = (at + 1) & mask;
    if (slots_[at].lowest == kEmptySlot)
        ++filled_;
    slots_[at] = {hash, index};
    ++names_;
}

void DSDirFile::Unindex(int32_t index, const uint8_t* raw)
{
    const std::string_view name = ds::NameView(raw);
    const uint32_t hash = NameHash(name);
    if (slots_.empty())
        return;
    const size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask; slots_[at].lowest != kEmptySlot; at = (at + 1) & mask) {
        NameSlot& slot = slots_[at];
        if (slot.lowest < 0 || slot.hash != hash)
            continue;
        if (slot.lowest == index) {
            // The entry's mirror may hold another name by now: it is known by its number.
            const auto held = repeats_.find(index);
            if (held == repeats_.end()) {
                // Marked as left, not empty: an empty slot here would hide the names placed
                // further along the same probing.
                slot.lowest = kLeftSlot;
                --names_;
                return;
            }
            std::vector<int32_t> others = std::move(held->second);
            repeats_.erase(held);
            // When entry 2 leaves a name with repeats 5, 7, 9, the slot takes 5 and repeats_[5]
            // becomes 7, 9. front() exists because no empty list is kept in repeats_.
            slot.lowest = others.front();
            others.erase(others.begin());
            if (!others.empty())
                repeats_[slot.lowest] = std::move(others);
            return;
        }
        // Equal hashes do not prove equal names. The lowest entry is not the one being changed
        // here, so its name can be read from the mirror.
        if (!ds::SameText(EntryName(slot.lowest), name))
            continue;
        const auto held = repeats_.find(slot.lowest);
        if (held == repeats_.end())
            return;
        std::vector<int32_t>& others = held->second;
        others.erase(std::remove(others.begin(), others.end(), index), others.end());
        if (others.empty())
            repeats_.erase(held);
        return;
    }
}
