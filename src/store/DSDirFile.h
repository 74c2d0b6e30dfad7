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

// The ".dir" file: one 40-byte entry per record. Besides the entries it keeps a map from
// name (without regard to case) to entry, so that finding a record does not read the file.
class DSDirFile : public DSEntryFile {
public:
    DSDirFile() : DSEntryFile(velk::dsformat::kDirEntrySize, velk::dsformat::kDirFirstBlockOffset) {}

    bool Open(const std::string& path) { return OpenFile(path); }
    void Close() { CloseFile(); }

    // False when the index is not below the count.
    bool ReadEntry(int32_t index, DSDirEntry& entry) const;
    // Index equal to the count appends. Refuses a free entry and an empty name.
    bool WriteEntry(int32_t index, const DSDirEntry& entry);
    bool FreeEntry(int32_t index);
    // The lowest used entry whose name equals the given one without regard to case over at
    // most 32 characters; -1 for an empty name or none.
    int32_t FindEntry(std::string_view name) const;

protected:
    void Reloaded() override;

private:
    void Unindex(int32_t index, const uint8_t* raw);
    void Index(int32_t index, const uint8_t* raw);

    // The entries holding one name: in a sound file only one, so more cost an allocation.
    struct Holders {
        int32_t lowest = -1;
        std::vector<int32_t> others;  // ascending, all above lowest
    };
    std::unordered_map<std::string, Holders> names_;
};
