/*
 * Holds a file of fixed-size entries as a mirror in memory, answers reads from it, and writes
 * changed entries back in runs. A change updates the mirror, the running checksum and the list of
 * changed entries; outside a batch it is flushed at once, inside one it waits for the outermost
 * end. A second copy records what the file holds, so that entries back at their old bytes are not
 * written. Collect builds the list of writes, and ChangesWritten must follow once they are done,
 * to bring that copy up to date. When writing fails, the mirror is loaded from the file again.
 */
#include "store/DSEntryFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "store/DSFormat.h"

namespace ds = velk::dsformat;

bool DSEntryFile::OpenFile(const std::string& path, bool readOnly, bool besideHolder)
{
    CloseFile();
    uint64_t size = 0;
    bool ok = file_.Open(path, readOnly ? DSFile::Disposition::OpenExisting : DSFile::Disposition::OpenAlways,
                         readOnly, besideHolder) &&
              file_.GetSize(size);
    // Only an empty file opened for writing gets a header. Load then reads it back like any other,
    // so header_ and the copy of the disk's state are set in one place.
    if (ok && size == 0 && !readOnly) {
        const uint8_t header[ds::kEntryHeaderSize] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        ok = file_.WriteAll(0, header, sizeof header);
    }
    if (!ok || !Load()) {
        CloseFile();
        return false;
    }
    return true;
}

// Also ends any open batch and throws its changes away. Reloaded comes last, when the count is
// already 0, so that a derived class rebuilds its own state for an empty file.
void DSEntryFile::CloseFile()
{
    file_.Close();
    checksum_ = {};
    checksumHeld_ = true;
    headerKnown_ = false;
    count_ = diskCount_ = 0;
    dirty_.clear();
    marked_.clear();
    checksumDirty_ = false;
    batchDepth_ = 0;
    entries_.clear();
    diskEntries_.clear();
    diskChecksum_ = {};
    freeEntries_.clear();
    Reloaded();
}

// After false the members may be partly replaced (checksum_ is read first), so every caller here
// closes the file then.
bool DSEntryFile::Load()
{
    uint64_t size = 0;
    if (!file_.GetSize(size))
        return false;
    // The whole header is kept as read, to go out again with the checksum.
    headerKnown_ = size >= ds::kEntryHeaderSize && file_.ReadAll(0, header_.data(), header_.size());
    if (headerKnown_)
        std::copy_n(header_.begin(), checksum_.size(), checksum_.begin());
    else if (!file_.ReadAll(0, checksum_.data(), checksum_.size()))
        return false;
    // With 40-byte entries and 95 bytes behind the header this gives 2; the 15 bytes left over are
    // no entry and count only in CheckChecksum. The test before it keeps the unsigned subtraction
    // from wrapping on a short file.
    const uint64_t count = size > ds::kEntryHeaderSize ? (size - ds::kEntryHeaderSize) / entrySize_ : 0;
    if (count > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return false;
    std::vector<uint8_t> entries(count * entrySize_);
    if (!file_.ReadAll(ds::kEntryHeaderSize, entries.data(), entries.size()))
        return false;
    if (!CheckChecksum(size, entries))
        return false;
    entries_ = std::move(entries);
    diskEntries_ = entries_;
    diskChecksum_ = checksum_;
    count_ = diskCount_ = static_cast<int32_t>(count);
    dirty_.clear();
    marked_.clear();
    checksumDirty_ = false;
    freeEntries_.clear();
    // One pass over the link fields: an index file holds an entry for every block.
    const uint8_t* link = entries_.data() + linkOffset_;
    for (int32_t i = 0; i < count_; ++i, link += entrySize_) {
        // The indexes come in ascending order, so the end is the right hint for each insertion.
        if (static_cast<int32_t>(ds::GetBE32(link)) == ds::kFreeMark)
            freeEntries_.insert(freeEntries_.end(), i);
    }
    Reloaded();
    return true;
}

// Folds every byte from offset 4 on (header, entries and a part entry at the end) into a
// checksum and compares it with the stored one. False only when the file cannot be read.
bool DSEntryFile::CheckChecksum(uint64_t size, const std::vector<uint8_t>& entries)
{
    // Returning here also keeps size - end below from wrapping. A checksum that does not hold is
    // only noted in checksumHeld_; the file still loads.
    if (!headerKnown_) {
        checksumHeld_ = false;  // shorter than its header: the store never writes such a file
        return true;
    }
    DSChecksum computed{};
    XorChecksumUpdate(computed, ds::kChecksumSize, header_.data() + ds::kChecksumSize,
                      header_.size() - ds::kChecksumSize);
    XorChecksumUpdate(computed, ds::kEntryHeaderSize, entries.data(), entries.size());
    const uint64_t end = ds::kEntryHeaderSize + entries.size();
    std::vector<uint8_t> part(static_cast<size_t>(size - end));
    if (!file_.ReadAll(end, part.data(), part.size()))
        return false;
    XorChecksumUpdate(computed, end, part.data(), part.size());
    checksumHeld_ = computed == checksum_;
    return true;
}

bool DSEntryFile::EndBatch()
{
    // At depth 2 this only steps down to 1. At depth 1, or when no batch is open, the flush
    // follows.
    if (batchDepth_ > 0 && --batchDepth_ > 0)
        return true;
    return Flush();
}

void DSEntryFile::DropBatch()
{
    // An inner batch is not undone by itself: only the outermost drop loads the file again, which
    // discards the changes of all levels.
    if (batchDepth_ > 0 && --batchDepth_ > 0)
        return;
    if (IsOpen() && !Load())
        CloseFile();
}

bool DSEntryFile::Flush()
{
    if (!IsOpen())
        return false;
    DSFileChanges changes;
    Collect(changes);
    // Some runs may have reached the file before the failure, so the mirror is taken from the file
    // and not from the copy of its earlier state.
    if (!WriteChangesDirectly(changes)) {
        if (!Load())
            CloseFile();
        return false;
    }
    ChangesWritten();
    return true;
}

// The runs point into entries_, header_ and checksum_, so they must be written before the next
// change. The collecting happens at whatever depth is left.
void DSEntryFile::EndBatchInto(DSFileChanges& changes)
{
    if (batchDepth_ > 0)
        --batchDepth_;
    Collect(changes);
}

// No entry may change between Collect and this call: its mark would stay set while dirty_ is
// emptied, and later changes to it would not be listed.
void DSEntryFile::ChangesWritten()
{
    diskCount_ = count_;
    diskEntries_.resize(entries_.size());
    for (const int32_t index : dirty_) {
        const size_t at = entrySize_ * static_cast<size_t>(index);
        std::memcpy(diskEntries_.data() + at, entries_.data() + at, entrySize_);
    }
    diskChecksum_ = checksum_;
    dirty_.clear();
    checksumDirty_ = false;
}

// The index must be below count_, as the mirror is read without a check. An entry past the file's
// own count is never as on disk.
bool DSEntryFile::AsOnDisk(int32_t index) const
{
    const size_t at = entrySize_ * static_cast<size_t>(index);
    return index < diskCount_ && at + entrySize_ <= diskEntries_.size() &&
           std::memcmp(entries_.data() + at, diskEntries_.data() + at, entrySize_) == 0;
}

// The changed entries in runs; runs close together become one, unchanged entries between them
// included, since a call costs more than copying a few kilobytes. A run near the start takes
// the header along (the checksum and the eight bytes behind it as read).
void DSEntryFile::Collect(DSFileChanges& changes)
{
    changes.Clear();
    changes.file = &file_;
    if (count_ != diskCount_) {
        changes.setLength = true;
        changes.newLength = EntryOffset(count_);
    }
    // With 40-byte entries this is 204. Changed entries 10 and 200 become one run, as 200 <= 11 +
    // 204; a further one at 500 starts a new run, as 500 > 201 + 204.
    const auto kJoinGap = static_cast<int32_t>(8192 / entrySize_);
    // The list is taken as it stands: entries changed from here on are listed afresh.
    for (const int32_t index : dirty_)
        marked_[size_t(index)] = false;
    std::sort(dirty_.begin(), dirty_.end());
    // Entries cut off since they were listed go first, which also keeps AsOnDisk within the
    // mirror. One cut off and appended again with the same bytes needs no write, since the file
    // was not cut in between.
    dirty_.erase(std::remove_if(dirty_.begin(), dirty_.end(),
                                [&](int32_t index) { return index >= count_ || AsOnDisk(index); }),
                 dirty_.end());
    size_t i = 0;
    bool checksumDue = checksumDirty_ && checksum_ != diskChecksum_;
    while (i < dirty_.size() && dirty_[i] < count_) {
        const int32_t begin = dirty_[i];
        int32_t end = begin + 1;
        // An index can stand in the list twice when changes were collected but not written and the
        // entry then changed again; max keeps the end from moving back.
        while (++i < dirty_.size() && dirty_[i] < count_ && dirty_[i] <= end + kJoinGap)
            end = std::max(end, dirty_[i] + 1);
        const size_t length = entrySize_ * static_cast<size_t>(end - begin);
        // The run then starts at offset 0 and takes every entry before begin along: for entry 10
        // alone, the header and entries 0 to 10. It needs the header as read, or the bytes behind
        // the checksum would be unknown.
        if (checksumDue && headerKnown_ && begin <= kJoinGap) {
            std::copy(checksum_.begin(), checksum_.end(), header_.begin());
            changes.runs.push_back({0, {{header_.data(), header_.size()}, {entries_.data(), entrySize_ * size_t(begin) + length}}});
            checksumDue = false;
        } else {
            changes.runs.push_back({EntryOffset(begin), {{const_cast<uint8_t*>(RawEntry(begin)), length}}});
        }
    }
    // Reached when no run began near the start, or when entries were only cut off and there is no
    // run at all.
    if (checksumDue)
        changes.runs.push_back({0, {{checksum_.data(), checksum_.size()}}});
}

uint64_t DSEntryFile::EntryOffset(int32_t index) const
{
    return ds::kEntryHeaderSize + entrySize_ * static_cast<uint64_t>(index);
}

bool DSEntryFile::SameInFile(uint64_t begin, uint64_t end)
{
    // What the file holds by this file's account: the checksum, the header's other bytes, the
    // entries.
    // Bytes past the end were cut off: the copy takes the file's length, not bytes, there.
    const uint64_t length = ds::kEntryHeaderSize + entries_.size();
    end = std::min(end, length);
    if (begin >= end)
        return true;
    std::vector<uint8_t> read(static_cast<size_t>(end - begin));
    if (!file_.ReadAll(begin, read.data(), read.size()))
        return false;
    for (uint64_t at = begin; at < end; ++at) {
        // The checksum comes from checksum_, because header_ gets the current one only when
        // Collect sends the header with a run.
        const uint8_t held = at < ds::kChecksumSize          ? checksum_[at]
                             : at < ds::kEntryHeaderSize     ? header_[at]
                                                             : entries_[at - ds::kEntryHeaderSize];
        if (read[at - begin] != held)
            return false;
    }
    return true;
}

// The pointer leads into entries_, so an append, a cut or a reload can end it or change what it
// shows.
const uint8_t* DSEntryFile::RawEntry(int32_t index) const
{
    if (index < 0 || index >= count_)
        return nullptr;
    return entries_.data() + entrySize_ * static_cast<size_t>(index);
}

bool DSEntryFile::IsFreeRaw(const uint8_t* raw) const
{
    return static_cast<int32_t>(ds::GetBE32(raw + linkOffset_)) == ds::kFreeMark;
}

// The mark keeps an entry changed many times in a batch from being listed more than once. An entry
// cut off later stays listed until Collect drops it.
void DSEntryFile::MarkDirty(int32_t index)
{
    ++changeCount_;
    if (size_t(index) >= marked_.size())
        marked_.resize(std::max(size_t(index) + 1, entries_.size() / entrySize_));
    if (!marked_[size_t(index)]) {
        marked_[size_t(index)] = true;
        dirty_.push_back(index);
    }
    checksumDirty_ = true;
}

bool DSEntryFile::WriteRawEntry(int32_t index, const uint8_t* raw)
{
    // An index equal to the count appends; a larger one would leave a gap. Bytes whose link field
    // is the free mark are refused, as freeing goes through FreeRawEntry.
    if (!IsOpen() || index < 0 || index > count_ || IsFreeRaw(raw))
        return false;
    if (count_ == std::numeric_limits<int32_t>::max() && index == count_)
        return false;
    const uint64_t offset = EntryOffset(index);
    if (index < count_) {
        if (std::memcmp(RawEntry(index), raw, entrySize_) == 0)
            return batchDepth_ > 0 || Flush();  // nothing changes
        // The same call takes old bytes out of the checksum and puts new ones in, so the old ones
        // must go while the mirror still holds them. The other entries need not be read.
        XorChecksumUpdate(checksum_, offset, RawEntry(index), entrySize_);
    } else {
        // Growing may move the mirror, so raw must not point into it.
        entries_.resize(entries_.size() + entrySize_);
        ++count_;
    }
    XorChecksumUpdate(checksum_, offset, raw, entrySize_);
    std::memcpy(entries_.data() + entrySize_ * static_cast<size_t>(index), raw, entrySize_);
    freeEntries_.erase(index);
    MarkDirty(index);
    return batchDepth_ > 0 || Flush();
}

bool DSEntryFile::FreeRawEntry(int32_t index)
{
    if (!IsOpen() || index < 0)
        return false;
    // Freeing an entry past the end succeeds with nothing done, and so does freeing the one
    // FirstFree gives, even if it is the last: it is not cut off.
    if (count_ == 0 || index >= count_ || index == FirstFree())
        return true;
    const uint64_t offset = EntryOffset(index);
    XorChecksumUpdate(checksum_, offset, RawEntry(index), entrySize_);
    // With 5 entries of which 3 is free, freeing 4 leaves a count of 4 that ends in the free entry
    // 3.
    if (index == count_ - 1) {
        // Only this one entry goes, even when free entries stand before it.
        count_ = index;
        entries_.resize(entrySize_ * static_cast<size_t>(count_));
        freeEntries_.erase(index);
        // There is no entry left to list: Collect sees the cut from the count and only has the
        // checksum to write.
        checksumDirty_ = true;
        ++changeCount_;
    } else {
        uint8_t* entry = entries_.data() + entrySize_ * static_cast<size_t>(index);
        // Zero bytes with the free mark in the link field wipe the old content, so a caller that
        // still needs it must copy it beforehand. The checksum then takes in this pattern.
        std::memset(entry, 0, entrySize_);
        ds::PutBE32(entry + linkOffset_, static_cast<uint32_t>(ds::kFreeMark));
        XorChecksumUpdate(checksum_, offset, entry, entrySize_);
        freeEntries_.insert(index);
        MarkDirty(index);
    }
    return batchDepth_ > 0 || Flush();
}
