#pragma once

#include <cstdint>
#include <string>

#include "store/DSEntryFile.h"
#include "store/DSFormat.h"

// One entry of a ".ndx" file: entry k is block k's link in its chain and its used length.
struct DSIndexEntry {
    int32_t next = velk::dsformat::kFreeMark;
    uint16_t used = 0;

    bool IsFree() const { return next == velk::dsformat::kFreeMark; }
};

// The ".ndx" file: one 6-byte entry per block of the ".dat" file.
class DSIndexFile : public DSEntryFile {
public:
    DSIndexFile() : DSEntryFile(velk::dsformat::kIndexEntrySize, velk::dsformat::kIndexNextOffset) {}

    bool Open(const std::string& path, bool readOnly = false, bool besideHolder = false)
    {
        return OpenFile(path, readOnly, besideHolder);
    }
    void Close() { CloseFile(); }

    // False when the index is not below the count.
    bool ReadEntry(int32_t index, DSIndexEntry& entry) const;
    // Index equal to the count appends. Refuses a free entry.
    bool WriteEntry(int32_t index, const DSIndexEntry& entry);
    bool FreeEntry(int32_t index) { return FreeRawEntry(index); }
};
