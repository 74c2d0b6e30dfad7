#pragma once

#include <array>
#include <cstdint>

#include "platform/Archive.h"

// The archive form of the catalogue's tables: the count, then that many slots from slot 0,
// each in its own form. A count outside 0..N or a short archive fails the read and leaves
// the table as it was.
template <typename Slot, size_t N>
void WriteSlots(velk::ArchiveWriter& archive, const std::array<Slot, N>& table, int count)
{
    archive.WriteLong(count);
    for (int i = 0; i < count; ++i)
        table[i].Serialize(archive);
}

template <typename Slot, size_t N>
bool ReadSlots(velk::ArchiveReader& archive, std::array<Slot, N>& table, int& count)
{
    int32_t read = 0;
    if (!archive.ReadLong(read) || read < 0 || read > static_cast<int32_t>(N))
        return false;
    std::array<Slot, N> fresh;
    for (int i = 0; i < read; ++i)
        if (!fresh[i].Serialize(archive))
            return false;
    for (int i = 0; i < read; ++i)
        table[i] = std::move(fresh[i]);
    count = read;
    return true;
}
