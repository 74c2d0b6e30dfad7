#include "store/DSDirFile.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace ds = velk::dsformat;

namespace {

std::string NameKey(std::string_view name)
{
    return ds::FoldCase(ds::NameFieldText(name));
}

std::string RawNameKey(const uint8_t* raw)
{
    std::string key = ds::GetName(raw);
    ds::FoldCaseInPlace(key);
    return key;
}

}  // namespace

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

bool DSDirFile::WriteEntry(int32_t index, const DSDirEntry& entry)
{
    if (ds::NameFieldText(entry.name).empty())
        return false;
    std::array<uint8_t, ds::kDirEntrySize> raw{};
    ds::PutName(raw.data(), entry.name);
    ds::PutBE32(raw.data() + ds::kDirSizeOffset, static_cast<uint32_t>(entry.size));
    ds::PutBE32(raw.data() + ds::kDirFirstBlockOffset, static_cast<uint32_t>(entry.firstBlock));

    std::array<uint8_t, ds::kDirEntrySize> old{};
    const uint8_t* stored = RawEntry(index);
    const bool hadName = stored && !IsFreeRaw(stored);
    if (stored)
        std::memcpy(old.data(), stored, old.size());
    if (!WriteRawEntry(index, raw.data()))
        return false;  // a failed write reloads the mirror, and with it the names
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
    std::array<uint8_t, ds::kDirEntrySize> old;
    std::memcpy(old.data(), stored, old.size());
    if (!FreeRawEntry(index))
        return false;
    Unindex(index, old.data());
    return true;
}

int32_t DSDirFile::FindEntry(std::string_view name) const
{
    const std::string key = NameKey(name);
    if (key.empty())
        return -1;
    const auto found = names_.find(key);
    return found == names_.end() ? -1 : found->second.lowest;
}

void DSDirFile::Reloaded()
{
    names_.clear();
    names_.reserve(static_cast<size_t>(Count()));
    for (int32_t i = 0; i < Count(); ++i) {
        const uint8_t* raw = RawEntry(i);
        if (!IsFreeRaw(raw))
            Index(i, raw);
    }
}

void DSDirFile::Index(int32_t index, const uint8_t* raw)
{
    Holders& holders = names_[RawNameKey(raw)];
    if (holders.lowest < 0) {
        holders.lowest = index;
        return;
    }
    std::vector<int32_t>& others = holders.others;
    if (index < holders.lowest)
        std::swap(index, holders.lowest);
    others.insert(std::lower_bound(others.begin(), others.end(), index), index);
}

void DSDirFile::Unindex(int32_t index, const uint8_t* raw)
{
    const auto found = names_.find(RawNameKey(raw));
    if (found == names_.end())
        return;
    Holders& holders = found->second;
    std::vector<int32_t>& others = holders.others;
    if (holders.lowest == index) {
        if (others.empty()) {
            names_.erase(found);
            return;
        }
        holders.lowest = others.front();
        others.erase(others.begin());
        return;
    }
    others.erase(std::remove(others.begin(), others.end(), index), others.end());
}
