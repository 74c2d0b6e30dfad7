#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/DSFile.h"
#include "store/DSFormat.h"
#include "store/DSJournal.h"

// One 1024-byte block of a ".dat" file with its integers in host order.
struct DSBlock {
    uint32_t crc = 0;  // as stored; 0 while a change to the block waits in an open batch
    uint8_t flags = 0;
    uint16_t used = 0;
    int32_t next = velk::dsformat::kEndOfChain;
    // In a record's first block the record name fills the first 32 bytes.
    std::array<uint8_t, velk::dsformat::kBlockAreaSize> area{};
};

// The ".dat" file: an 8-byte header and blocks of 1024 bytes, each behind its CRC-32 (written
// with every block, checked when a block is first read from the file while it is open). The
// block count is (file size - 8) / 1024: a
// torn trailing block is not counted.
//
// The file is held exclusively while open, so the blocks written, and those read inside a
// batch, are kept in memory as their images on disk and read from there again; when more
// than kKeptBlocks are kept at the end of a batch, the kept blocks are dropped. Outside a
// batch every write and free reaches the file before the call returns. Inside one
// (BeginBatch .. EndBatch) EndBatch writes the changed blocks, each run of neighbouring blocks
// in one call, and cuts the file where blocks were freed at its end: the file then holds
// exactly what the same calls would have left without the batch. A changed block gets its
// CRC once, when it is written out; a block written again with the bytes it holds is not
// written at all. EndBatch reports whether the writing succeeded; on a failure the batch's
// changes not yet written are dropped and the count is taken from the file again.
//
// A block's CRC is worked out in two parts, its head (flags, used length, next and, in a
// record's first block, the name) and its body (the rest of the area), and joined. The body's
// CRC is remembered, so a block whose body stays as it was, or is copied from a kept block
// whose body CRC is known, only needs the CRC of its head.
class DSDataFile {
public:
    static constexpr size_t kKeptBlocks = 4096;

    // Opens or creates the file; a new file gets its header. Closes again on any failure.
    // Read-only: an existing file, opened without write access and left as it is.
    bool Open(const std::string& path, bool readOnly = false, bool besideHolder = false);
    void Close();
    bool IsOpen() const { return file_.IsOpen(); }
    int32_t BlockCount() const { return blockCount_; }

    void BeginBatch() { ++batchDepth_; }
    bool EndBatch();
    // For a container that writes through its journal: the outermost batch ends without
    // writing and its changes are handed over (pointing at kept images, valid until the next
    // change); then exactly one of ChangesWritten or DropChanges follows.
    void EndBatchInto(DSFileChanges& changes);
    void ChangesWritten();
    // Forgets every change not written and takes the count from the file again.
    void DropChanges();
    uint64_t ChangeCount() const { return changeCount_; }
    DSFile& File() { return file_; }

    // Whether the file's bytes in [begin, end) are as this file wrote them: its header there
    // (eight bytes 0xFF), and every block they reach read from the file (never from memory) and
    // holding its CRC; past the block count is a cut, with no bytes to check. False as well
    // when they cannot be read.
    bool SoundInFile(uint64_t begin, uint64_t end);
    // False when the number is not below the block count, the block is short on disk, or a
    // block read from the file fails its CRC (every block read from the file is checked; the
    // blocks kept in memory were checked or written here).
    bool ReadBlock(int32_t number, DSBlock& block);
    // The images of several blocks as on disk (integers big-endian; the CRC field as
    // DSBlock::crc), in the order asked. Blocks not kept in memory are read, neighbours in one
    // call: inside a batch they are kept from then on, outside one they go to a buffer of this
    // object. The pointers hold until the next call on this object. False when any number is
    // out of range, a block is short on disk or fails its CRC. With keepInBatch false a batch's
    // reads go to the buffer too: for a reader that takes the bytes before its next call (a
    // record's read), which a long batch (a send run's, a deletion's replay) would otherwise
    // keep in memory whole, every record it read.
    bool ReadImages(const int32_t* numbers, size_t count, std::vector<const uint8_t*>& images, bool keepInBatch = true);
    // Many blocks spread over the file, read in few calls: each block's image, as ReadImages
    // gives it, is passed to take with its position in numbers (ascending), or nullptr when
    // it is not below the block count, cannot be read or fails its CRC. Blocks not kept in
    // memory are read in file order, those up to kNearBlocks apart in one call with the
    // blocks between them (a call costs more than reading a few kilobytes more); nothing read
    // is kept. The images hold only during the call of take.
    static constexpr int32_t kNearBlocks = 24;
    static constexpr size_t kSpreadReadBytes = 512 * 1024;
    // A spread read of more than this many bytes is shared among up to kSpreadThreads threads.
    static constexpr size_t kSpreadBytesPerThread = 8 * 1024 * 1024;
    static constexpr size_t kSpreadThreads = 8;
    // Outside a batch, ReadImages reads ahead: a run that starts up to kNearBlocks behind the
    // last one read from the file is read with the blocks after it, as many in all as were
    // read one after the other before it, up to kReadAheadBlocks; the next runs inside them
    // come from memory until the file changes. Reads here and there read no more.
    static constexpr int32_t kReadAheadBlocks = 256;
    // For a reader of every record in file order (a check of every record, a whole copy): a
    // run that follows the last read reads kReadAheadBlocks at once, so that the whole file
    // goes in few calls.
    void ReadInFileOrder(bool on) { inFileOrder_ = on; }
    using TakeImage = std::function<void(size_t position, const uint8_t* image)>;
    void ReadSpread(const int32_t* numbers, size_t count, const TakeImage& take);
    // Number equal to the block count appends. Refuses a block whose next is the free mark.
    // sameBodyAs may name a block that is likely to hold the same body (the copy's source);
    // its body CRC is then taken over when the bodies prove equal.
    bool WriteBlock(int32_t number, const DSBlock& block, int32_t sameBodyAs = -1);
    // Writes a block whose area is wholly given: the name field and then 981 bytes in a
    // record's first block (flags with the first-block flag), 1013 bytes in any other. As
    // WriteBlock of that block, without building it first.
    bool WriteFilled(int32_t number, uint8_t flags, uint16_t used, int32_t next, std::string_view name,
                     const uint8_t* bytes, int32_t sameBodyAs = -1);
    // Changes a block's used length and next and drops flags from it, keeping its area: as
    // ReadBlock, then WriteBlock of the changed block, without copying the area about.
    bool Relink(int32_t number, uint8_t dropFlags, uint16_t used, int32_t next);
    // For a container written without its journal: the blocks that follow a record's first
    // block, appended behind the last block and written straight to the file, in a few large
    // writes, inside a batch as well. The bytes fill blocks of kBlockCapacity in order, each
    // linked to the next, the last marked last and padded with zero bytes: the blocks
    // WriteBlock and Relink would leave for them, with their CRCs. Nothing of them is kept in
    // memory, and nothing undoes them: a batch dropped after them leaves the file half written.
    // The changed blocks just before them (a new record's first block) go out in the same write.
    bool AppendDirectly(const uint8_t* bytes, int32_t size);
    // Starts writing the file's bytes written since the last call to the disk, once a few
    // megabytes wait (DSFile::StartWriting): the sync at the end of a bulk write then has
    // little left to wait for. Call it when no change waits in a batch.
    void StartWriting();
    // Frees a block: the last one is cut off the file, any other gets the free-block pattern
    // (zero bytes, next = free mark, behind its CRC). A number at or past the count is nothing
    // to do.
    bool FreeBlock(int32_t number);

private:
    using Image = std::array<uint8_t, velk::dsformat::kBlockSize>;
    struct Kept {
        // The image is not cleared: every way a block comes to be kept fills it whole (read
        // from the file, or written) or marks the block free, whose image is not read.
        Kept() {}
        Image image;
        uint32_t bodyCrc = 0;
        bool bodyCrcKnown = false;
        bool dirty = false;   // not yet written to the file
        bool crcDue = false;  // the CRC field is still to be worked out
        // The block is free: its bytes are the free-block pattern, which the image does not
        // hold until a read asks for them (freeing copies nothing; writing sends the pattern).
        bool free = false;
        // The file holds the free-block pattern for it (it was written so): freeing it again
        // writes nothing.
        bool diskFree = false;
    };

    Kept& Keep(int32_t number);
    static Kept& Filled(Kept& kept);
    static void PutHead(uint8_t* raw, uint8_t flags, uint16_t used, int32_t next);
    bool FinishChange(Kept& target, int32_t number, int32_t sameBodyAs);
    void TakeBodyCrc(Kept& target, int32_t number, int32_t sameBodyAs);
    Kept* KeepFromFile(int32_t number);
    int32_t ChangedBlocksBefore(int32_t number) const;
    void MarkDirty(int32_t number, Kept& kept);
    void PutCrc(Kept& kept);
    const uint8_t* ReadAhead(int32_t first, int32_t count, bool& used);
    bool FollowsLastRead(int32_t first) const;
    void NoteRead(int32_t first, int32_t count);
    bool Finish();
    bool Flush();
    void Collect(DSFileChanges& changes);
    bool Recount();
    void Forget();
    bool Checked(int32_t number, const uint8_t* raw);
    bool AlreadyChecked(int32_t number) const;
    void NoteChecked(int32_t number);

    DSFile file_;
    int32_t blockCount_ = 0;
    int32_t diskCount_ = 0;  // blocks the file holds
    int batchDepth_ = 0;
    uint64_t changeCount_ = 0;
    // The kept blocks' room comes from a pool of their own: a batch keeps and lets go of
    // thousands of them (a send run's), each too big to come cheaply from the heap one by one.
    // The pool is given back whenever the kept blocks are all forgotten.
    std::pmr::unsynchronized_pool_resource keptRoom_{std::pmr::pool_options{0, 2 * sizeof(Kept)}};
    std::pmr::unordered_map<int32_t, Kept> kept_{&keptRoom_};
    std::vector<int32_t> dirty_;  // changed blocks not yet written, in any order
    std::vector<uint8_t> readBuffer_;
    std::vector<uint8_t> spreadBuffer_;
    struct SpreadRun;
    void ReadRuns(const int32_t* numbers, const std::vector<SpreadRun>& runs, size_t bytes, uint8_t* images,
                  uint8_t* good);
    // Per block: its bytes in the file were checked against their CRC, or written here, while
    // the file is open. The file is held exclusively, so they stay as checked.
    std::vector<uint8_t> checked_;
    std::vector<int32_t> written_;  // blocks of the changes handed over, checked once written
    std::vector<iovec> parts_;  // reused by every gathered read and write
    std::vector<uint8_t> appendBuffer_;  // the images AppendDirectly writes, a run at a time
    uint64_t startedUpTo_ = 0;  // the file's bytes before it are on their way to the disk
    // The read-ahead window: blocks from windowFirst_ on as the file held them when
    // changeCount_ was windowChanges_; readEnd_ is the block after the last read from the file
    // outside a batch (-1: none yet), streak_ how many were read one after the other up to it.
    std::vector<uint8_t> window_;
    int32_t windowFirst_ = 0;
    int32_t windowCount_ = 0;
    uint64_t windowChanges_ = 0;
    int32_t readEnd_ = -1;
    int32_t streak_ = 0;  // blocks read one after the other up to readEnd_, at most kReadAheadBlocks
    bool inFileOrder_ = false;
};
