#include "store/DSDataFile.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>

#include "store/DSChecksum.h"

namespace ds = velk::dsformat;

namespace {

using RawBlock = std::array<uint8_t, ds::kBlockSize>;

void PutWholeCrc(uint8_t* raw)
{
    ds::PutBE32(raw + ds::kBlockCrcOffset, Crc32(raw + ds::kBlockFlagsOffset, ds::kBlockSize - ds::kBlockFlagsOffset));
}

// Whether a block as read from the file holds the CRC of its bytes.
bool CrcHolds(const uint8_t* raw)
{
    return ds::GetBE32(raw + ds::kBlockCrcOffset) ==
           Crc32(raw + ds::kBlockFlagsOffset, ds::kBlockSize - ds::kBlockFlagsOffset);
}

void DecodeBlock(const uint8_t* raw, DSBlock& block)
{
    block.crc = ds::GetBE32(raw + ds::kBlockCrcOffset);
    block.flags = raw[ds::kBlockFlagsOffset];
    block.used = ds::GetBE16(raw + ds::kBlockUsedOffset);
    block.next = static_cast<int32_t>(ds::GetBE32(raw + ds::kBlockNextOffset));
    std::memcpy(block.area.data(), raw + ds::kBlockAreaOffset, block.area.size());
}

// Whether the image already holds the block's flags, used length, next and area.
bool Holds(const uint8_t* raw, const DSBlock& block)
{
    return raw[ds::kBlockFlagsOffset] == block.flags && ds::GetBE16(raw + ds::kBlockUsedOffset) == block.used &&
           static_cast<int32_t>(ds::GetBE32(raw + ds::kBlockNextOffset)) == block.next &&
           std::memcmp(raw + ds::kBlockAreaOffset, block.area.data(), block.area.size()) == 0;
}

// Where a block's body starts: behind the name in a record's first block, else behind the
// next field.
size_t BodyOffset(uint8_t flags)
{
    return ds::kBlockAreaOffset + ((flags & ds::kFirstBlockFlag) != 0 ? ds::kNameSize : 0);
}

bool SameBody(const uint8_t* raw, const uint8_t* other)
{
    const size_t body = BodyOffset(raw[ds::kBlockFlagsOffset]);
    return body == BodyOffset(other[ds::kBlockFlagsOffset]) &&
           std::memcmp(raw + body, other + body, ds::kBlockSize - body) == 0;
}

// All zero bytes but the free mark in the next field, behind its CRC; built once.
const RawBlock& FreeBlockPattern()
{
    static const RawBlock pattern = [] {
        RawBlock raw{};
        ds::PutBE32(&raw[ds::kBlockNextOffset], static_cast<uint32_t>(ds::kFreeMark));
        PutWholeCrc(raw.data());
        return raw;
    }();
    return pattern;
}

uint64_t BlockOffset(int32_t number)
{
    return ds::kDataHeaderSize + ds::kBlockSize * static_cast<uint64_t>(number);
}

}  // namespace

bool DSDataFile::Open(const std::string& path, bool readOnly, bool besideHolder)
{
    Close();
    uint64_t size = 0;
    bool ok = file_.Open(path, readOnly ? DSFile::Disposition::OpenExisting : DSFile::Disposition::OpenAlways,
                         readOnly, besideHolder) &&
              file_.GetSize(size);
    if (ok && size == 0 && !readOnly) {
        const uint8_t header[ds::kDataHeaderSize] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        ok = file_.WriteAll(0, header, sizeof header);
    }
    if (!ok || !Recount()) {
        Close();
        return false;
    }
    return true;
}

void DSDataFile::Close()
{
    file_.Close();
    startedUpTo_ = 0;
    window_ = {};
    windowCount_ = 0;
    readEnd_ = -1;
    streak_ = 0;
    blockCount_ = 0;
    diskCount_ = 0;
    batchDepth_ = 0;
    Forget();
    readBuffer_ = {};
    spreadBuffer_ = {};
    checked_ = {};
    written_.clear();
}

// Whether a block as read from the file is sound: its CRC is checked the first time.
bool DSDataFile::Checked(int32_t number, const uint8_t* raw)
{
    if (AlreadyChecked(number))
        return true;
    if (!CrcHolds(raw))
        return false;
    NoteChecked(number);
    return true;
}

bool DSDataFile::AlreadyChecked(int32_t number) const
{
    const auto at = static_cast<size_t>(number);
    return at < checked_.size() && checked_[at] != 0;
}

void DSDataFile::NoteChecked(int32_t number)
{
    const auto at = static_cast<size_t>(number);
    if (at >= checked_.size())
        checked_.resize(std::max(at + 1, size_t(blockCount_)), 0);
    checked_[at] = 1;
}

void DSDataFile::Forget()
{
    // The map's own room goes back to the pool before the pool gives its room back.
    kept_ = std::pmr::unordered_map<int32_t, Kept>(&keptRoom_);
    keptRoom_.release();
    dirty_.clear();
}

bool DSDataFile::Recount()
{
    uint64_t size = 0;
    if (!file_.GetSize(size))
        return false;
    const uint64_t blocks = size > ds::kDataHeaderSize ? (size - ds::kDataHeaderSize) / ds::kBlockSize : 0;
    if (blocks > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return false;
    blockCount_ = diskCount_ = static_cast<int32_t>(blocks);
    return true;
}

bool DSDataFile::EndBatch()
{
    if (batchDepth_ > 0 && --batchDepth_ > 0)
        return true;
    return Flush();
}

// The end of a change: outside a batch it goes to the file at once.
bool DSDataFile::Finish()
{
    return batchDepth_ > 0 || Flush();
}

DSDataFile::Kept& DSDataFile::Keep(int32_t number)
{
    return kept_[number];
}

// The kept block with its image holding its bytes.
DSDataFile::Kept& DSDataFile::Filled(Kept& kept)
{
    if (kept.free) {
        kept.image = FreeBlockPattern();
        kept.free = false;
    }
    return kept;
}

// The kept block, read from the file first when it is not kept; nullptr when it cannot be read.
DSDataFile::Kept* DSDataFile::KeepFromFile(int32_t number)
{
    const auto [found, added] = kept_.try_emplace(number);
    if (added && (!file_.ReadAll(BlockOffset(number), found->second.image.data(), ds::kBlockSize) ||
                  !Checked(number, found->second.image.data()))) {
        kept_.erase(found);
        return nullptr;
    }
    return &Filled(found->second);
}

void DSDataFile::PutCrc(Kept& kept)
{
    static const Crc32Joiner joinFirst(ds::kBlockSize - BodyOffset(ds::kFirstBlockFlag));
    static const Crc32Joiner joinOther(ds::kBlockSize - BodyOffset(0));
    uint8_t* raw = kept.image.data();
    const uint8_t flags = raw[ds::kBlockFlagsOffset];
    const size_t body = BodyOffset(flags);
    if (!kept.bodyCrcKnown)
        kept.bodyCrc = Crc32(raw + body, ds::kBlockSize - body);
    kept.bodyCrcKnown = true;
    const uint32_t head = Crc32(raw + ds::kBlockFlagsOffset, body - ds::kBlockFlagsOffset);
    const Crc32Joiner& join = (flags & ds::kFirstBlockFlag) != 0 ? joinFirst : joinOther;
    ds::PutBE32(raw + ds::kBlockCrcOffset, join(head, kept.bodyCrc));
    kept.crcDue = false;
}

void DSDataFile::MarkDirty(int32_t number, Kept& kept)
{
    ++changeCount_;
    if (!kept.dirty)
        dirty_.push_back(number);
    kept.dirty = true;
}

bool DSDataFile::Flush()
{
    if (!IsOpen())
        return false;
    DSFileChanges changes;
    Collect(changes);
    if (!WriteChangesDirectly(changes)) {
        DropChanges();
        return false;
    }
    ChangesWritten();
    return true;
}

void DSDataFile::EndBatchInto(DSFileChanges& changes)
{
    if (batchDepth_ > 0)
        --batchDepth_;
    Collect(changes);
}

void DSDataFile::ChangesWritten()
{
    // A read ahead inside the batch saw the blocks as they were before it: they are not kept
    // from here on, or not for long.
    if (!written_.empty())
        windowCount_ = 0;
    for (const int32_t number : written_) {
        if (size_t(number) >= checked_.size())
            checked_.resize(size_t(number) + 1, 0);
        checked_[size_t(number)] = 1;
    }
    written_.clear();
    diskCount_ = blockCount_;
    if (kept_.size() > kKeptBlocks)
        Forget();
}

void DSDataFile::DropChanges()
{
    written_.clear();
    Forget();
    if (!IsOpen() || !Recount())
        Close();
}

// Each run of neighbouring changed blocks in one run, straight from memory; a changed block
// gets its CRC here.
void DSDataFile::Collect(DSFileChanges& changes)
{
    changes.Clear();
    written_.clear();
    changes.file = &file_;
    if (blockCount_ != diskCount_) {
        changes.setLength = true;
        changes.newLength = BlockOffset(blockCount_);
    }
    std::sort(dirty_.begin(), dirty_.end());
    for (const int32_t number : dirty_) {
        const auto found = kept_.find(number);
        if (number >= blockCount_ || found == kept_.end() || !found->second.dirty)
            continue;  // cut off the file again
        Kept& kept = found->second;
        kept.dirty = false;
        if (kept.free && kept.diskFree)
            continue;  // written so before
        if (kept.crcDue)
            PutCrc(kept);
        kept.diskFree = kept.free;
        written_.push_back(number);
        std::vector<DSFileChanges::Run>& runs = changes.runs;
        if (runs.empty() || BlockOffset(number) != runs.back().offset + ds::kBlockSize * runs.back().parts.size())
            runs.push_back({BlockOffset(number), {}});
        const uint8_t* image = kept.free ? FreeBlockPattern().data() : kept.image.data();
        runs.back().parts.push_back({const_cast<uint8_t*>(image), ds::kBlockSize});
    }
    dirty_.clear();
}

bool DSDataFile::SoundInFile(uint64_t begin, uint64_t end)
{
    if (begin < ds::kDataHeaderSize) {
        uint8_t header[ds::kDataHeaderSize];
        const size_t upTo = static_cast<size_t>(std::min<uint64_t>(end, ds::kDataHeaderSize));
        if (!file_.ReadAll(0, header, upTo) || std::any_of(header + begin, header + upTo, [](uint8_t b) { return b != 0xFF; }))
            return false;
        begin = ds::kDataHeaderSize;
    }
    // Blocks past the count were cut off: the copy takes the file's length, not bytes, there.
    end = std::min<uint64_t>(end, ds::kDataHeaderSize + uint64_t(blockCount_) * ds::kBlockSize);
    RawBlock raw;
    for (uint64_t block = (begin - ds::kDataHeaderSize) / ds::kBlockSize; begin < end;
         ++block, begin = ds::kDataHeaderSize + block * ds::kBlockSize) {
        if (block >= static_cast<uint64_t>(blockCount_) ||
            !file_.ReadAll(ds::kDataHeaderSize + block * ds::kBlockSize, raw.data(), raw.size()) || !CrcHolds(raw.data()))
            return false;
    }
    return true;
}

bool DSDataFile::ReadBlock(int32_t number, DSBlock& block)
{
    if (number < 0 || number >= blockCount_)
        return false;
    if (const auto found = kept_.find(number); found != kept_.end()) {
        DecodeBlock(Filled(found->second).image.data(), block);
        return true;
    }
    RawBlock raw;
    if (!file_.ReadAll(BlockOffset(number), raw.data(), raw.size()) || !Checked(number, raw.data()))
        return false;
    DecodeBlock(raw.data(), block);
    // Inside a batch the block is likely to be written next; outside one nothing would
    // bound what reading keeps.
    if (batchDepth_ > 0)
        Keep(number).image = raw;
    return true;
}

bool DSDataFile::ReadImages(const int32_t* numbers, size_t count, std::vector<const uint8_t*>& images, bool keepInBatch)
{
    const bool keep = keepInBatch && batchDepth_ > 0;
    images.assign(count, nullptr);
    size_t missing = 0;
    for (size_t i = 0; i < count; ++i) {
        const int32_t number = numbers[i];
        if (number < 0 || number >= blockCount_)
            return false;
        if (const auto found = kept_.find(number); found != kept_.end())
            images[i] = Filled(found->second).image.data();
        else
            ++missing;
    }
    if (missing == 0)
        return true;
    if (!keep && readBuffer_.size() < missing * ds::kBlockSize)
        readBuffer_.resize(missing * ds::kBlockSize);
    uint8_t* out = readBuffer_.data();
    std::vector<iovec>& parts = parts_;
    bool windowUsed = false;
    size_t i = 0;
    while (i < count) {
        if (images[i]) {
            ++i;
            continue;
        }
        // A run of neighbouring blocks that are not kept, read in one call: inside a batch
        // straight into kept images, since the operation is likely to write them next. A block
        // not kept is as the file holds it, inside a batch as well.
        size_t end = i + 1;
        while (end < count && !images[end] && numbers[end] == numbers[end - 1] + 1)
            ++end;
        if (!keep) {
            const uint8_t* from = ReadAhead(numbers[i], static_cast<int32_t>(end - i), windowUsed);
            if (!from) {
                if (!file_.ReadAll(BlockOffset(numbers[i]), out, (end - i) * ds::kBlockSize))
                    return false;
                from = out;
                out += (end - i) * ds::kBlockSize;
                NoteRead(numbers[i], static_cast<int32_t>(end - i));
            }
            for (; i < end; ++i, from += ds::kBlockSize) {
                if (!Checked(numbers[i], from))
                    return false;
                images[i] = from;
            }
            continue;
        }
        parts.clear();
        for (size_t j = i; j < end; ++j) {
            images[j] = Keep(numbers[j]).image.data();
            parts.push_back({const_cast<uint8_t*>(images[j]), ds::kBlockSize});
        }
        bool read = file_.ReadAllParts(BlockOffset(numbers[i]), parts.data(), parts.size());
        for (size_t j = i; read && j < end; ++j)
            read = Checked(numbers[j], images[j]);
        if (!read) {
            for (size_t j = i; j < end; ++j)
                kept_.erase(numbers[j]);
            return false;
        }
        i = end;
    }
    return true;
}

// The images of a run of blocks from the read-ahead window, read anew when the run goes on
// close behind the last read from the file (not once the call took images from it, which
// stay valid); nullptr when the run is to be read as it is.
const uint8_t* DSDataFile::ReadAhead(int32_t first, int32_t count, bool& used)
{
    if (windowChanges_ != changeCount_)
        windowCount_ = 0;  // the file changed since it was read
    if (first >= windowFirst_ && int64_t(first) + count <= int64_t(windowFirst_) + windowCount_) {
        used = true;
        return window_.data() + ds::kBlockSize * static_cast<size_t>(first - windowFirst_);
    }
    if (used || !FollowsLastRead(first))
        return nullptr;
    const int32_t length = std::min(std::max(count, inFileOrder_ ? kReadAheadBlocks : streak_), blockCount_ - first);
    // Grown only as far as a read needs: a small store's reads zero-fill no window they never use.
    if (const size_t bytes = ds::kBlockSize * static_cast<size_t>(std::max(length, 0)); window_.size() < bytes)
        window_.resize(bytes);
    windowCount_ = 0;
    if (length < count || !file_.ReadAll(BlockOffset(first), window_.data(), ds::kBlockSize * static_cast<size_t>(length)))
        return nullptr;
    used = true;
    windowFirst_ = first;
    windowCount_ = length;
    windowChanges_ = changeCount_;
    NoteRead(first, length);
    return window_.data();
}

bool DSDataFile::FollowsLastRead(int32_t first) const
{
    return readEnd_ >= 0 && first >= readEnd_ && first - readEnd_ <= kNearBlocks;
}

// A read from the file outside a batch: the blocks read one after the other so far, which is
// how far the next read that follows them reads ahead.
void DSDataFile::NoteRead(int32_t first, int32_t count)
{
    streak_ = std::min(FollowsLastRead(first) ? streak_ + count : count, kReadAheadBlocks);
    readEnd_ = first + count;
}

// One call's worth of blocks of a spread read: the positions [begin, end) of numbers, read
// together from block first on.
struct DSDataFile::SpreadRun {
    size_t begin;
    size_t end;
    int32_t first;
    size_t bytes;
};

void DSDataFile::ReadSpread(const int32_t* numbers, size_t count, const TakeImage& take)
{
    std::vector<SpreadRun> runs;
    size_t bytes = 0;
    for (size_t i = 0; i < count;) {
        if (numbers[i] < 0 || numbers[i] >= blockCount_ || kept_.count(numbers[i]) != 0) {
            ++i;
            continue;
        }
        // A run of blocks not kept, near enough to each other to be read in one call.
        const int32_t first = numbers[i];
        size_t end = i + 1;
        while (end < count && numbers[end] < blockCount_ && numbers[end] - numbers[end - 1] <= kNearBlocks &&
               ds::kBlockSize * static_cast<size_t>(numbers[end] - first + 1) <= kSpreadReadBytes &&
               kept_.count(numbers[end]) == 0)
            ++end;
        runs.push_back({i, end, first, ds::kBlockSize * static_cast<size_t>(numbers[end - 1] - first + 1)});
        bytes += runs.back().bytes;
        i = end;
    }
    // The runs' blocks, each image checked, in the order of numbers; nullptr where a run could
    // not be read or a block fails its CRC.
    const auto images = std::make_unique_for_overwrite<uint8_t[]>(ds::kBlockSize * count);
    std::vector<uint8_t> good(count, 0);
    ReadRuns(numbers, runs, bytes, images.get(), good.data());
    size_t run = 0;
    for (size_t i = 0; i < count; ++i) {
        if (run < runs.size() && i >= runs[run].end)
            ++run;
        if (run < runs.size() && i >= runs[run].begin) {
            const uint8_t* image = images.get() + ds::kBlockSize * i;
            if (good[i])
                NoteChecked(numbers[i]);
            take(i, good[i] ? image : nullptr);
        } else if (numbers[i] < 0 || numbers[i] >= blockCount_) {
            take(i, nullptr);
        } else {
            take(i, Filled(kept_.find(numbers[i])->second).image.data());
        }
    }
}

// Reads the runs into the images of their blocks and checks each. A large read (the header
// records of a whole installation: tens of megabytes from the page cache) is shared among a
// few threads, each with runs of its own and a buffer of its own; the file is only read.
void DSDataFile::ReadRuns(const int32_t* numbers, const std::vector<SpreadRun>& runs, size_t bytes, uint8_t* images,
                          uint8_t* good)
{
    const auto readRuns = [&](size_t from, size_t to, std::vector<uint8_t>& buffer) {
        for (size_t r = from; r < to; ++r) {
            const SpreadRun& run = runs[r];
            if (buffer.size() < run.bytes)
                buffer.resize(run.bytes);
            if (!file_.ReadAll(BlockOffset(run.first), buffer.data(), run.bytes))
                continue;
            for (size_t i = run.begin; i < run.end; ++i) {
                const uint8_t* image = buffer.data() + ds::kBlockSize * static_cast<size_t>(numbers[i] - run.first);
                std::memcpy(images + ds::kBlockSize * i, image, ds::kBlockSize);
                good[i] = AlreadyChecked(numbers[i]) || CrcHolds(image);
            }
        }
    };
    const size_t threads = std::min<size_t>({kSpreadThreads, std::max(1u, std::thread::hardware_concurrency()),
                                             bytes / kSpreadBytesPerThread + 1, runs.size()});
    if (threads <= 1) {
        readRuns(0, runs.size(), spreadBuffer_);
        return;
    }
    // Runs split by bytes, so each thread reads about as much.
    std::vector<size_t> bounds = {0};
    size_t share = 0;
    for (size_t r = 0; r < runs.size() && bounds.size() < threads; ++r) {
        share += runs[r].bytes;
        if (share * threads >= bytes * bounds.size())
            bounds.push_back(r + 1);
    }
    bounds.push_back(runs.size());
    std::vector<std::thread> helpers;
    std::vector<std::vector<uint8_t>> buffers(bounds.size() - 1);
    for (size_t part = 1; part + 1 < bounds.size(); ++part)
        helpers.emplace_back(readRuns, bounds[part], bounds[part + 1], std::ref(buffers[part]));
    readRuns(bounds[0], bounds[1], spreadBuffer_);
    for (std::thread& helper : helpers)
        helper.join();
}

bool DSDataFile::WriteBlock(int32_t number, const DSBlock& block, int32_t sameBodyAs)
{
    if (!IsOpen() || number < 0 || number > blockCount_ || block.next == ds::kFreeMark)
        return false;
    if (number == blockCount_ && blockCount_ == std::numeric_limits<int32_t>::max())
        return false;
    const auto [found, inserted] = kept_.try_emplace(number);
    Kept& target = found->second;
    // A block freed before is written whole, as a new one is.
    const bool kept = !inserted && !target.free;
    target.free = false;
    uint8_t* raw = target.image.data();
    if (kept && number < blockCount_ && Holds(raw, block))
        return Finish();  // nothing changes

    // The body CRC holds on when the body stays, or comes over with a copied body.
    const size_t body = BodyOffset(block.flags);
    const size_t areaBody = body - ds::kBlockAreaOffset;
    target.bodyCrcKnown = kept && target.bodyCrcKnown && body == BodyOffset(raw[ds::kBlockFlagsOffset]) &&
                          std::memcmp(raw + body, block.area.data() + areaBody, block.area.size() - areaBody) == 0;
    PutHead(raw, block.flags, block.used, block.next);
    std::memcpy(raw + ds::kBlockAreaOffset, block.area.data(), block.area.size());
    return FinishChange(target, number, sameBodyAs);
}

bool DSDataFile::WriteFilled(int32_t number, uint8_t flags, uint16_t used, int32_t next, std::string_view name,
                             const uint8_t* bytes, int32_t sameBodyAs)
{
    if (!IsOpen() || number < 0 || number > blockCount_ || next == ds::kFreeMark)
        return false;
    if (number == blockCount_ && blockCount_ == std::numeric_limits<int32_t>::max())
        return false;
    const auto [found, inserted] = kept_.try_emplace(number);
    Kept& target = found->second;
    const bool added = inserted || target.free;
    target.free = false;
    uint8_t* raw = target.image.data();
    const size_t body = BodyOffset(flags);
    uint8_t nameField[ds::kNameSize];
    const bool first = body != ds::kBlockAreaOffset;
    if (first)
        ds::PutName(nameField, name);
    const bool sameHead = !added && number < blockCount_ && raw[ds::kBlockFlagsOffset] == flags &&
                          ds::GetBE16(raw + ds::kBlockUsedOffset) == used &&
                          static_cast<int32_t>(ds::GetBE32(raw + ds::kBlockNextOffset)) == next &&
                          (!first || std::memcmp(raw + ds::kBlockAreaOffset, nameField, ds::kNameSize) == 0);
    const bool sameBody = !added && body == BodyOffset(raw[ds::kBlockFlagsOffset]) &&
                          std::memcmp(raw + body, bytes, ds::kBlockSize - body) == 0;
    if (sameHead && sameBody)
        return Finish();  // nothing changes
    target.bodyCrcKnown = target.bodyCrcKnown && sameBody;
    PutHead(raw, flags, used, next);
    if (first)
        std::memcpy(raw + ds::kBlockAreaOffset, nameField, ds::kNameSize);
    if (!sameBody)
        std::memcpy(raw + body, bytes, ds::kBlockSize - body);
    return FinishChange(target, number, sameBodyAs);
}

// The head of a changed block; its CRC is filled in when the block goes out.
void DSDataFile::PutHead(uint8_t* raw, uint8_t flags, uint16_t used, int32_t next)
{
    ds::PutBE32(raw + ds::kBlockCrcOffset, 0);
    raw[ds::kBlockFlagsOffset] = flags;
    ds::PutBE16(raw + ds::kBlockUsedOffset, used);
    ds::PutBE32(raw + ds::kBlockNextOffset, static_cast<uint32_t>(next));
}

// Marks a changed block for writing, growing the file when it is the block after the last.
bool DSDataFile::FinishChange(Kept& target, int32_t number, int32_t sameBodyAs)
{
    target.crcDue = true;
    TakeBodyCrc(target, number, sameBodyAs);
    MarkDirty(number, target);
    if (number == blockCount_)
        ++blockCount_;
    return Finish();
}

// A block written as a copy takes over its source's body CRC when the bodies prove equal.
void DSDataFile::TakeBodyCrc(Kept& target, int32_t number, int32_t sameBodyAs)
{
    if (target.bodyCrcKnown || sameBodyAs < 0 || sameBodyAs == number)
        return;
    const auto source = kept_.find(sameBodyAs);
    if (source != kept_.end() && source->second.bodyCrcKnown && SameBody(target.image.data(), source->second.image.data())) {
        target.bodyCrc = source->second.bodyCrc;
        target.bodyCrcKnown = true;
    }
}

bool DSDataFile::Relink(int32_t number, uint8_t dropFlags, uint16_t used, int32_t next)
{
    if (!IsOpen() || number < 0 || number >= blockCount_ || next == ds::kFreeMark)
        return false;
    Kept* target = KeepFromFile(number);
    if (!target)
        return false;
    uint8_t* raw = target->image.data();
    const auto flags = static_cast<uint8_t>(raw[ds::kBlockFlagsOffset] & ~dropFlags);
    if (flags == raw[ds::kBlockFlagsOffset] && ds::GetBE16(raw + ds::kBlockUsedOffset) == used &&
        static_cast<int32_t>(ds::GetBE32(raw + ds::kBlockNextOffset)) == next)
        return Finish();  // nothing changes
    // The body stays; its CRC does too unless the body now starts elsewhere.
    target->bodyCrcKnown = target->bodyCrcKnown && BodyOffset(flags) == BodyOffset(raw[ds::kBlockFlagsOffset]);
    PutHead(raw, flags, used, next);
    target->crcDue = true;
    MarkDirty(number, *target);
    return Finish();
}

bool DSDataFile::AppendDirectly(const uint8_t* bytes, int32_t size)
{
    constexpr int32_t kRunBlocks = 256;  // 256 kB a write: few calls, a small buffer
    const int64_t blocks = size <= 0 ? 0 : (int64_t(size) + ds::kBlockCapacity - 1) / ds::kBlockCapacity;
    if (!IsOpen() || blocks == 0 || blocks > std::numeric_limits<int32_t>::max() - int64_t(blockCount_))
        return false;
    const int32_t end = blockCount_ + static_cast<int32_t>(blocks);
    // The changed blocks just before, a new record's first block and its header's, go out with
    // the first run rather than in writes of their own when the batch ends.
    const int32_t lead = ChangedBlocksBefore(blockCount_);
    appendBuffer_.resize(ds::kBlockSize * static_cast<size_t>(lead + std::min<int64_t>(blocks, kRunBlocks)));
    for (int32_t k = 0; k < lead; ++k) {
        Kept& kept = kept_.find(blockCount_ - lead + k)->second;
        if (kept.crcDue)
            PutCrc(kept);
        std::memcpy(appendBuffer_.data() + ds::kBlockSize * static_cast<size_t>(k), kept.image.data(), ds::kBlockSize);
    }
    int32_t at = 0;  // bytes placed so far
    int32_t placed = lead;  // blocks already in the buffer ahead of the run
    for (int32_t first = blockCount_; first < end;) {
        const int32_t run = std::min(end - first, kRunBlocks);
        for (int32_t k = 0; k < run; ++k) {
            uint8_t* raw = appendBuffer_.data() + ds::kBlockSize * static_cast<size_t>(placed + k);
            const int32_t number = first + k;
            const int32_t used = std::min(ds::kBlockCapacity, size - at);
            const bool last = number + 1 == end;
            PutHead(raw, last ? ds::kLastBlockFlag : 0, static_cast<uint16_t>(used), last ? ds::kEndOfChain : number + 1);
            std::memcpy(raw + ds::kBlockAreaOffset, bytes + at, static_cast<size_t>(used));
            std::memset(raw + ds::kBlockAreaOffset + used, 0, ds::kBlockAreaSize - static_cast<size_t>(used));
            PutWholeCrc(raw);
            at += used;
        }
        const size_t bytesOut = ds::kBlockSize * static_cast<size_t>(placed + run);
        if (!file_.WriteAll(BlockOffset(first - placed), appendBuffer_.data(), bytesOut))
            return false;
        first += run;
        placed = 0;
    }
    // Written here: no read needs to check them again, and the batch's end writes the leading
    // blocks only if they change again.
    const int32_t from = blockCount_ - lead;
    for (int32_t number = from; number < blockCount_; ++number) {
        Kept& kept = kept_.find(number)->second;
        kept.dirty = false;
        kept.diskFree = false;
    }
    checked_.resize(std::max(checked_.size(), static_cast<size_t>(end)), 0);
    std::fill(checked_.begin() + from, checked_.begin() + end, 1);
    changeCount_ += static_cast<uint64_t>(blocks);
    blockCount_ = end;
    return true;
}

// How many blocks right before number wait in memory to be written, changed and not freed: at
// most a few, the blocks a new record was given just before its chain is appended.
int32_t DSDataFile::ChangedBlocksBefore(int32_t number) const
{
    constexpr int32_t kMostLeading = 4;
    int32_t lead = 0;
    while (lead < kMostLeading && number - lead - 1 >= 0) {
        const auto found = kept_.find(number - lead - 1);
        if (found == kept_.end() || !found->second.dirty || found->second.free)
            break;
        ++lead;
    }
    return lead;
}

void DSDataFile::StartWriting()
{
    constexpr uint64_t kStartBytes = uint64_t{4} << 20;
    uint64_t size = 0;
    if (!file_.GetSize(size) || size < startedUpTo_ + kStartBytes)
        return;
    file_.StartWriting(startedUpTo_, size - startedUpTo_);
    startedUpTo_ = size;
}

bool DSDataFile::FreeBlock(int32_t number)
{
    if (number < 0)
        return false;
    if (blockCount_ == 0 || number >= blockCount_)
        return true;
    if (number == blockCount_ - 1) {
        kept_.erase(number);
        blockCount_ = number;
        ++changeCount_;
        return Finish();
    }
    const auto [found, added] = kept_.try_emplace(number);
    Kept& target = found->second;
    if (!added && (target.free || (!target.crcDue && target.image == FreeBlockPattern())))
        return Finish();  // free already
    target.free = true;
    target.crcDue = false;
    target.bodyCrcKnown = false;
    MarkDirty(number, target);
    return Finish();
}
