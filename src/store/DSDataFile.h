#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "store/DSFile.h"
#include "store/DSFormat.h"

// One 1024-byte block of a ".dat" file with its integers in host order.
struct DSBlock {
    uint32_t crc = 0;  // as read; a written block gets its CRC when it reaches the file
    uint8_t flags = 0;
    uint16_t used = 0;
    int32_t next = velk::dsformat::kEndOfChain;
    // In a record's first block the record name fills the first 32 bytes.
    std::array<uint8_t, velk::dsformat::kBlockAreaSize> area{};

    void Clear() { *this = DSBlock(); }
    bool SameContent(const DSBlock& other) const
    {
        return flags == other.flags && used == other.used && next == other.next && area == other.area;
    }
};

// The ".dat" file: an 8-byte header and blocks of 1024 bytes, each behind its CRC-32 (written
// with every block, never checked on reading). The block count is (file size - 8) / 1024: a
// torn trailing block is not counted.
//
// Outside a batch every write and free goes to the file before the call returns. Inside one
// (BeginBatch .. EndBatch) blocks read and written are kept in memory and EndBatch writes the
// changed ones, runs of neighbouring blocks in one call, and cuts the file where blocks were
// freed at its end: the file then holds exactly what the same calls would have left without
// the batch. EndBatch reports whether that succeeded; on a failure the batch's changes not yet
// written are dropped and the count is taken from the file again.
class DSDataFile {
public:
    // Opens or creates the file; a new file gets its header. Closes again on any failure.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return file_.IsOpen(); }
    int32_t BlockCount() const { return blockCount_; }

    void BeginBatch() { ++batchDepth_; }
    bool EndBatch();

    // False when the number is not below the block count or the block is short on disk.
    bool ReadBlock(int32_t number, DSBlock& block);
    // The 1024-byte images of several blocks (integers big-endian, as on disk) one after the
    // other; neighbouring blocks are read in one call. False when any is out of range or short.
    bool ReadRawBlocks(const std::vector<int32_t>& numbers, std::vector<uint8_t>& raw);
    // Number equal to the block count appends. Refuses a block whose next is the free mark.
    bool WriteBlock(int32_t number, const DSBlock& block);
    // Frees a block: the last one is cut off the file, any other gets the free-block pattern
    // (zero bytes, next = free mark, behind its CRC). A number at or past the count is nothing
    // to do.
    bool FreeBlock(int32_t number);

private:
    struct Cached {
        DSBlock block;
        bool known = false;  // block holds what the file (or the batch) has
        bool dirty = false;
        bool free = false;  // written as the free-block pattern
    };

    bool Flush();
    bool Recount();
    void Encode(const Cached& cached, uint8_t* raw) const;

    DSFile file_;
    int32_t blockCount_ = 0;
    int32_t diskCount_ = 0;  // blocks the file holds
    int batchDepth_ = 0;
    std::map<int32_t, Cached> cache_;  // only while a batch is open
};
