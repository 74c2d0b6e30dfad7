#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "store/DSChecksum.h"
#include "store/DSFile.h"
#include "store/DSJournal.h"

// What the ".dir" and ".ndx" files share: a 12-byte header (XOR checksum, eight bytes 0xFF)
// and fixed-size entries, an entry being free when its link field holds the free mark.
//
// The file is held exclusively while open, so its entries are mirrored in memory: reads and
// look-ups come from the mirror. Outside a batch every change reaches the file (entry, then
// checksum) before the call returns. Inside one (BeginBatch .. EndBatch) changes collect in
// the mirror and EndBatch writes the changed range and the checksum once (in one call when the
// range lies near the start) and cuts the file where entries were freed at its end, leaving
// the bytes the same calls would have left one by one. When writing fails the mirror is
// reloaded from the file, so it never claims what the file does not hold; EndBatch then
// reports false.
class DSEntryFile {
public:
    virtual ~DSEntryFile() = default;

    bool IsOpen() const { return file_.IsOpen(); }
    void BeginBatch() { ++batchDepth_; }
    bool EndBatch();
    // Ends the outermost batch without writing: the mirror is read afresh from the file.
    void DropBatch();
    // For a container that writes through its journal: the outermost batch ends without
    // writing and its changes are handed over (pointing into the mirror, valid until the next
    // change); then exactly one of ChangesWritten or DropBatch follows.
    void EndBatchInto(DSFileChanges& changes);
    void ChangesWritten();
    // Counts every change to the mirror, so a caller can tell whether an operation changed
    // anything.
    uint64_t ChangeCount() const { return changeCount_; }
    DSFile& File() { return file_; }
    int32_t Count() const { return count_; }
    // The lowest free entry, or the count when none is free; new entries go there.
    int32_t FirstFree() const { return freeEntries_.empty() ? count_ : *freeEntries_.begin(); }
    const DSChecksum& Checksum() const { return checksum_; }
    // Whether the stored checksum matched the file's bytes when they were last read (at
    // open): false when some byte is not as written. The checksum is kept as stored and
    // updated as ever, so the mismatch stays for the next open to find.
    bool ChecksumHeld() const { return checksumHeld_; }
    // Whether the file's bytes in [begin, end) are, as read from it now, those this file holds
    // in memory (header, checksum and entries); a part past the end this file holds is a cut,
    // with no bytes to compare. False as well when they cannot be read.
    bool SameInFile(uint64_t begin, uint64_t end);

protected:
    DSEntryFile(size_t entrySize, size_t linkOffset) : entrySize_(entrySize), linkOffset_(linkOffset) {}

    // Opens or creates the file (a new file gets its header); closes again on any failure.
    // Read-only: an existing file, opened without write access and left as it is.
    bool OpenFile(const std::string& path, bool readOnly = false, bool besideHolder = false);
    void CloseFile();
    // The stored bytes of an entry, or nullptr when the index is not below the count.
    const uint8_t* RawEntry(int32_t index) const;
    // Index equal to the count appends; refuses an index past it and an entry whose link field
    // holds the free mark.
    bool WriteRawEntry(int32_t index, const uint8_t* raw);
    // The last entry is cut off the file; any other becomes a free entry. An index at or past
    // the count, or the first free one, is nothing to do.
    bool FreeRawEntry(int32_t index);
    bool IsFreeRaw(const uint8_t* raw) const;
    // Called whenever the mirror was loaded afresh or emptied by a close.
    virtual void Reloaded() {}

private:
    bool Load();
    bool CheckChecksum(uint64_t size, const std::vector<uint8_t>& entries);
    bool Flush();
    void Collect(DSFileChanges& changes);
    uint64_t EntryOffset(int32_t index) const;
    void MarkDirty(int32_t index);
    bool AsOnDisk(int32_t index) const;

    const size_t entrySize_;
    const size_t linkOffset_;
    DSFile file_;
    DSChecksum checksum_{};
    bool checksumHeld_ = true;
    std::array<uint8_t, 12> header_{};  // the first 12 bytes as read; the checksum is put in before writing
    bool headerKnown_ = false;
    int32_t count_ = 0;
    int32_t diskCount_ = 0;  // entries the file holds
    // Changed entries not yet written, each once, in any order; after Collect, sorted and only
    // those it sent, until ChangesWritten or a reload.
    std::vector<int32_t> dirty_;
    std::vector<bool> marked_;    // by entry: listed in dirty_
    bool checksumDirty_ = false;
    int batchDepth_ = 0;
    uint64_t changeCount_ = 0;
    std::vector<uint8_t> entries_;
    // The entries and checksum as the file holds them: a batch that puts an entry back as it
    // was (a working copy made and dropped again) writes nothing for it.
    std::vector<uint8_t> diskEntries_;
    DSChecksum diskChecksum_{};
    std::set<int32_t> freeEntries_;  // free entries below the count
};
