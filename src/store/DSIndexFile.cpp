/*
 * Converts between DSIndexEntry and the 6 big-endian bytes stored for it, over the raw entries of
 * DSEntryFile.
 */
#include "store/DSIndexFile.h"

#include <array>

namespace ds = velk::dsformat;

bool DSIndexFile::ReadEntry(int32_t index, DSIndexEntry& entry) const
{
    const uint8_t* raw = RawEntry(index);
    if (!raw)
        return false;
    // The cast brings the negative marks back: FF FF FF FE reads as -2, kEndOfChain.
    entry.next = static_cast<int32_t>(ds::GetBE32(raw + ds::kIndexNextOffset));
    entry.used = ds::GetBE16(raw + ds::kIndexUsedOffset);
    return true;
}

bool DSIndexFile::WriteEntry(int32_t index, const DSIndexEntry& entry)
{
    std::array<uint8_t, ds::kIndexEntrySize> raw{};
    ds::PutBE32(raw.data() + ds::kIndexNextOffset, static_cast<uint32_t>(entry.next));
    ds::PutBE16(raw.data() + ds::kIndexUsedOffset, entry.used);
    return WriteRawEntry(index, raw.data());
}
