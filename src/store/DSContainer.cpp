#include "store/DSContainer.h"

#include "platform/Format.h"


#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <unordered_set>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace ds = velk::dsformat;

namespace {

constexpr int32_t kMaxSize = std::numeric_limits<int32_t>::max();

int32_t Capacity(bool first)
{
    return first ? ds::kFirstBlockCapacity : ds::kBlockCapacity;
}

// Where the record's bytes start in a block's area: behind the name in the first block.
size_t AreaStart(int32_t capacity)
{
    return capacity == ds::kFirstBlockCapacity ? ds::kNameSize : 0;
}

}  // namespace

// A journal left by a process that died is finished before the files are read.
bool DSContainer::OpenFiles(const std::string& folder)
{
    folder_ = folder;
    ForgetMarks();
    const std::string base = folder + "/" + name_;
    journal_.SetPlace(folder, name_);
    if (journal_.Recover() && dir_.Open(base + ".dir") && index_.Open(base + ".ndx") && data_.Open(base + ".dat")) {
        journal_.Attach(dir_.File(), index_.File(), data_.File());
        return true;
    }
    CloseFiles();
    return false;
}

bool DSContainer::OpenFilesToRead(const std::string& folder, DSDamage& problem, bool besideOpenStore)
{
    folder_ = folder;
    ForgetMarks();
    const std::string base = folder + "/" + name_;
    if (dir_.Open(base + ".dir", true, besideOpenStore) && index_.Open(base + ".ndx", true, besideOpenStore) &&
        data_.Open(base + ".dat", true, besideOpenStore))
        return true;
    CloseFiles();
    // Which file, and why: one held open elsewhere can be read but not taken.
    problem.fault = DSDamage::Fault::FilesInUse;
    for (const char* extension : {".dir", ".ndx", ".dat"}) {
        const int fd = ::open((base + extension).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            problem.fault = DSDamage::Fault::FileUnreadable;
            problem.file = name_ + extension;
            problem.error = errno;
            break;
        }
        ::close(fd);
    }
    return false;
}

void DSContainer::CloseFiles(Closing closing)
{
    if (closing == Closing::Durable)
        journal_.Detach();
    else
        journal_.Abandon();
    kept_.clear();
    ForgetMarks();
    batchDepth_ = 0;
    batchFailed_ = false;
    dir_.Close();
    index_.Close();
    data_.Close();
}

void DSContainer::BeginBatch()
{
    ++batchDepth_;
    dir_.BeginBatch();
    index_.BeginBatch();
    data_.BeginBatch();
}

void DSContainer::DropBatch()
{
    if (std::exchange(wroteAhead_, false))
        writeFailed_ = true;
    kept_.clear();
    ForgetMarks();
    dir_.DropBatch();
    index_.DropBatch();
    data_.DropChanges();
}

bool DSContainer::EndBatch(bool ok, uint64_t changesAtBegin)
{
    if (!ok && ChangeCount() != changesAtBegin)
        batchFailed_ = true;
    if (batchDepth_ > 1) {
        --batchDepth_;
        dir_.EndBatch();
        index_.EndBatch();
        data_.EndBatch();
        return true;
    }
    batchDepth_ = 0;
    dir_.EndBatchInto(changes_[DSJournal::kDir]);
    index_.EndBatchInto(changes_[DSJournal::kIndex]);
    data_.EndBatchInto(changes_[DSJournal::kData]);
    if (std::exchange(batchFailed_, false)) {
        DropBatch();
        return false;
    }
    const bool changed = ChangeCount() != changesAtBegin;
    if (!journalled_) {
        const bool written = WriteDirectly();
        commits_ += written && changed ? 1 : 0;
        return written;
    }
    switch (journal_.Commit(changes_)) {
    case DSJournal::Result::CheckpointFailed:  // the change itself is durable; the log has the rest
    case DSJournal::Result::Committed:
        commits_ += changed ? 1 : 0;
        dir_.ChangesWritten();
        index_.ChangesWritten();
        data_.ChangesWritten();
        return true;
    case DSJournal::Result::NotWritten:
        DropBatch();
        return false;
    case DSJournal::Result::NotApplied:
        break;
    }
    // The change is in the journal but not all of it in the files: opening again replays it.
    journal_.Abandon();
    dir_.Close();
    index_.Close();
    data_.Close();
    kept_.clear();
    OpenFiles(folder_);
    return false;
}

// The outermost batch's changes written in place. A failure leaves the files half written:
// the mirrors are read from them again, and SyncFiles fails from then on, so that they never
// become a store.
bool DSContainer::WriteDirectly()
{
    bool written = true;
    for (DSFileChanges& changes : changes_)
        written = written && WriteChangesDirectly(changes);
    if (!written) {
        writeFailed_ = true;
        DropBatch();
        return false;
    }
    dir_.ChangesWritten();
    index_.ChangesWritten();
    data_.ChangesWritten();
    wroteAhead_ = false;
    data_.StartWriting();  // the sync before the folder becomes a store then waits less
    return true;
}

bool DSContainer::SyncFiles()
{
    return !writeFailed_ && dir_.File().Sync() && index_.File().Sync() && data_.File().Sync() && DSFile::SyncFolder(folder_);
}

bool DSContainer::IsBlock(int32_t number) const
{
    return number >= 0 && number < index_.Count() && number < data_.BlockCount();
}

bool DSContainer::ReadUsedEntry(int32_t index, DSDirEntry& entry) const
{
    return dir_.ReadEntry(index, entry) && !entry.IsFree() && IsBlock(entry.firstBlock);
}

// The ".ndx" link of a block that belongs to a chain, checked against the files.
bool DSContainer::ReadLink(int32_t block, int32_t capacity, DSIndexEntry& link) const
{
    return index_.ReadEntry(block, link) && !link.IsFree() && link.used <= capacity &&
           (link.next == ds::kEndOfChain || IsBlock(link.next));
}

// Whether the chain from a record's first block reaches its end marker through sound links;
// a valid chain has fewer links than the file has blocks, so more steps mean a cycle. Reads,
// writes and truncations check this first, so that a damaged chain fails the operation
// before it copies or changes anything. Collects the chain's blocks when asked.
bool DSContainer::ReadChain(int32_t block, std::vector<int32_t>* blocks, std::vector<DSIndexEntry>* links) const
{
    if (blocks)
        blocks->clear();
    if (links)
        links->clear();
    int32_t capacity = Capacity(true);
    for (int32_t steps = 0; steps <= data_.BlockCount(); ++steps) {
        DSIndexEntry link;
        if (!ReadLink(block, capacity, link))
            return false;
        if (blocks)
            blocks->push_back(block);
        if (links)
            links->push_back(link);
        if (link.next == ds::kEndOfChain)
            return true;
        block = link.next;
        capacity = Capacity(false);
    }
    return false;
}

// Whether a chain read from the ".ndx" mirror is the record's own and whole: see the class
// comment. Blocks read from the file are checked against their CRC on the way.
bool DSContainer::CheckChain(const DSDirEntry& entry, const std::vector<int32_t>& chain,
                             const std::vector<DSIndexEntry>& links, bool keepInBatch)
{
    std::vector<const uint8_t*>& images = readImages_;
    return data_.ReadImages(chain.data(), chain.size(), images, keepInBatch) &&
           CheckImages(entry, links.data(), images.data(), chain.size());
}

// Whether the images of a chain's blocks (each holding its CRC) are the record's own and whole.
bool DSContainer::CheckImages(const DSDirEntry& entry, const DSIndexEntry* links, const uint8_t* const* images,
                              size_t count)
{
    int64_t total = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* block = images[i];
        const bool first = i == 0;
        const bool last = i + 1 == count;
        const uint8_t flags = block[ds::kBlockFlagsOffset];
        if (((flags & ds::kFirstBlockFlag) != 0) != first || ((flags & ds::kLastBlockFlag) != 0) != last ||
            ds::GetBE16(block + ds::kBlockUsedOffset) != links[i].used ||
            static_cast<int32_t>(ds::GetBE32(block + ds::kBlockNextOffset)) != links[i].next ||
            (!last && links[i].used != Capacity(first)))
            return false;
        if (first && ds::NameView(block + ds::kBlockAreaOffset) != entry.name)
            return false;
        total += links[i].used;
    }
    return total == entry.size;
}

bool DSContainer::SoundChain(const DSDirEntry& entry)
{
    return IsBlock(entry.firstBlock) && ReadChain(entry.firstBlock, &checkChain_, &checkLinks_) &&
           CheckChain(entry, checkChain_, checkLinks_);
}

DSDamage DSContainer::SurveyFolder(const std::string& folder, const std::string& name, bool besideOpenStore)
{
    DSDamage survey;
    const std::string base = folder + "/" + name;
    struct Expected {
        const char* extension;
        uint64_t header;
    };
    for (const Expected& file : {Expected{".dir", ds::kEntryHeaderSize}, Expected{".ndx", ds::kEntryHeaderSize},
                                 Expected{".dat", ds::kDataHeaderSize}}) {
        std::error_code error;
        const uint64_t size = std::filesystem::file_size(base + file.extension, error);
        if (error) {
            survey.fault = DSDamage::Fault::FileMissing;
            survey.file = name + file.extension;
            survey.error = error.value();
            return survey;
        }
        // Opening a file shorter than its header would write one.
        if (size < file.header) {
            survey.fault = DSDamage::Fault::CutShort;
            survey.file = name + file.extension;
            return survey;
        }
    }
    if (!besideOpenStore && DSJournal::Waits(folder, name)) {
        survey.fault = DSDamage::Fault::JournalWaits;
        return survey;
    }
    DSContainer container(name, name);
    if (!container.OpenFilesToRead(folder, survey, besideOpenStore))
        return survey;
    container.ReadInFileOrder();
    if (!container.dir_.ChecksumHeld() || !container.index_.ChecksumHeld())
        survey.fault = DSDamage::Fault::Checksum;
    std::vector<int32_t> records;
    container.ListRecords(records);
    for (const int32_t record : records) {
        if (!container.IsRecordSound(record))
            survey.records.push_back({std::string(container.dir_.EntryName(record)), DSDamage::Kind::Unsound});
    }
    container.CloseFiles();
    return survey;
}

bool DSContainer::CheckFolder(const std::string& folder, const std::string& name, std::string& problem,
                              const std::function<std::string(const std::string&)>& recordText, bool besideOpenStore)
{
    const DSDamage survey = SurveyFolder(folder, name, besideOpenStore);
    problem = survey.Text(name, [&recordText](const std::string& record) {
        return recordText ? recordText(record) : "the record \"" + record + "\"";
    });
    return survey.Sound();
}

bool DSContainer::ReadFolder(const std::string& folder, const std::string& name,
                             const std::function<void(DSContainer&)>& read, std::string& problem)
{
    DSContainer container(name, name);
    DSDamage found;
    if (!container.OpenFilesToRead(folder, found)) {
        problem = found.FaultText(name);
        return false;
    }
    read(container);
    container.CloseFiles();
    return true;
}

std::vector<std::string> DSContainer::MissingRecords(const std::string& folder, const std::string& name,
                                                     const std::vector<std::string>& records)
{
    DSContainer container(name, name);
    DSDamage problem;
    if (!container.OpenFilesToRead(folder, problem))
        return records;
    std::vector<std::string> missing;
    for (const std::string& record : records) {
        if (container.dir_.FindEntry(record) < 0)
            missing.push_back(record);
    }
    container.CloseFiles();
    return missing;
}

bool DSContainer::IsRecordSound(int32_t index)
{
    DSDirEntry entry;
    return ReadUsedEntry(index, entry) && SoundChain(entry);
}

bool DSContainer::TakenAsWritten(const std::array<std::map<uint64_t, uint64_t>, 3>& ranges)
{
    for (const auto& [begin, end] : ranges[DSJournal::kDir]) {
        if (!dir_.SameInFile(begin, end))
            return false;
    }
    for (const auto& [begin, end] : ranges[DSJournal::kIndex]) {
        if (!index_.SameInFile(begin, end))
            return false;
    }
    for (const auto& [begin, end] : ranges[DSJournal::kData]) {
        if (!data_.SoundInFile(begin, end))
            return false;
    }
    return true;
}

// A new empty first block for a record of that name; its number, or -1.
int32_t DSContainer::NewFirstBlock(std::string_view name)
{
    const int32_t b = index_.FirstFree();
    DSBlock block;
    block.flags = ds::kFirstBlockFlag | ds::kLastBlockFlag;
    ds::PutName(block.area.data(), name);
    if (b > data_.BlockCount() || !index_.WriteEntry(b, {ds::kEndOfChain, 0}) || !data_.WriteBlock(b, block))
        return -1;
    return b;
}

// The used entry of a record about to be written, inside the writer's batch. A record that
// is not sound gets a new empty chain; its old blocks stay as they are.
bool DSContainer::PrepareWrite(int32_t index, DSDirEntry& entry)
{
    if (!dir_.ReadEntry(index, entry) || entry.IsFree())
        return false;
    if (SoundChain(entry))
        return true;
    Forget(index);
    const int32_t b = NewFirstBlock(entry.name);
    if (b < 0)
        return false;
    entry.firstBlock = b;
    entry.size = 0;
    return dir_.WriteEntry(index, entry);
}

// One step along a chain, appending a block at its end.
bool DSContainer::NextBlock(int32_t& block, int32_t capacity, int32_t& steps)
{
    DSIndexEntry link;
    if (!ReadLink(block, capacity, link) || ++steps > data_.BlockCount())
        return false;
    if (link.next == ds::kEndOfChain) {
        const int32_t appended = AppendBlock(block, capacity);
        if (appended < 0)
            return false;
        block = appended;
    } else {
        block = link.next;
    }
    return true;
}

// Finds the block that holds position target by block capacity, appending blocks at the end
// of the chain: past full blocks while start + capacity <= target (or < target when not
// inclusive, so that a size that fills a block ends in that block).
bool DSContainer::SeekByCapacity(int32_t first, int32_t target, bool inclusive, int32_t& block, int32_t& start,
                                 int32_t& capacity, int32_t& steps)
{
    block = first;
    start = 0;
    capacity = Capacity(true);
    while (inclusive ? int64_t(start) + capacity <= target : int64_t(start) + capacity < target) {
        if (!NextBlock(block, capacity, steps))
            return false;
        start += capacity;
        capacity = Capacity(false);
    }
    return true;
}

int32_t DSContainer::CreateRecord(std::string_view name)
{
    if (ds::NameFieldText(name).empty() || dir_.FindEntry(name) >= 0)
        return -1;
    Batch batch(*this);
    const int32_t d = dir_.FirstFree();
    Forget(d);
    const int32_t b = NewFirstBlock(name);
    if (b >= 0 && dir_.WriteEntry(d, {std::string(ds::NameFieldText(name)), 0, b}))
        return batch.Finish(true) ? d : -1;
    batch.Finish(false);  // writes nothing of it
    return -1;
}

bool DSContainer::DeleteRecord(int32_t index)
{
    DSDirEntry entry;
    if (!dir_.ReadEntry(index, entry))
        return false;
    if (entry.IsFree())
        return true;
    Forget(index);
    Batch batch(*this);
    // The blocks of a chain that is not sound may belong to another record: they stay.
    const bool chainFreed = !SoundChain(entry) || FreeChain(entry.firstBlock, 0);
    const bool entryFreed = dir_.FreeEntry(index);
    return batch.Finish(chainFreed && entryFreed);
}

// Frees the blocks and index entries of a chain from its block up to the end marker. Blocks
// are freed as the walk goes, so a cycle ends at the first block met again.
bool DSContainer::FreeChain(int32_t block, int32_t steps)
{
    for (;;) {
        DSIndexEntry link;
        if (!IsBlock(block) || !index_.ReadEntry(block, link) || link.IsFree())
            return false;
        if (!index_.FreeEntry(block) || !data_.FreeBlock(block))
            return false;
        if (link.next == ds::kEndOfChain)
            return true;
        if (++steps > data_.BlockCount())
            return false;
        block = link.next;
    }
}

bool DSContainer::GetRecordName(int32_t index, std::string& name) const
{
    name.clear();
    DSDirEntry entry;
    if (!dir_.ReadEntry(index, entry) || entry.IsFree())
        return false;
    name = entry.name;
    return true;
}

bool DSContainer::GetRecordSize(int32_t index, int32_t& size) const
{
    size = 0;
    DSDirEntry entry;
    if (!ReadUsedEntry(index, entry))
        return false;
    const int64_t room = ds::kFirstBlockCapacity + int64_t(ds::kBlockCapacity) * (data_.BlockCount() - 1);
    if (entry.size < 0 || entry.size > room)
        return false;
    size = entry.size;
    return true;
}

const std::string* DSContainer::KeptRecord(int32_t index) const
{
    const auto found = kept_.find(index);
    return found == kept_.end() ? nullptr : &found->second;
}

bool DSContainer::ReadKept(int32_t index, void* buffer, int32_t count, int32_t offset, int32_t& read) const
{
    const std::string& bytes = kept_.at(index);
    if (count < 0 || offset < 0 || size_t(offset) >= bytes.size())
        return false;
    read = static_cast<int32_t>(std::min<size_t>(size_t(count), bytes.size() - size_t(offset)));
    std::memcpy(buffer, bytes.data() + offset, size_t(read));
    return true;
}

bool DSContainer::ReadRecord(int32_t index, void* buffer, int32_t count, int32_t offset, int32_t& read)
{
    read = 0;
    if (kept_.count(index) != 0)
        return ReadKept(index, buffer, count, offset, read);
    DSDirEntry entry;
    std::vector<int32_t>& chain = readChain_;
    std::vector<DSIndexEntry>& links = readLinks_;
    // The whole record is checked, whatever part of it is wanted. Its bytes are copied out before
    // anything else is read: a batch around the read need not keep its blocks.
    if (count < 0 || offset < 0 || !ReadUsedEntry(index, entry) || !ReadChain(entry.firstBlock, &chain, &links) ||
        !CheckChain(entry, chain, links, false) || offset >= entry.size)
        return false;
    const std::vector<const uint8_t*>& images = readImages_;
    auto* out = static_cast<uint8_t*>(buffer);
    int64_t start = 0;
    for (size_t i = 0; i < chain.size() && read < count; ++i) {
        const int32_t used = links[i].used;
        if (start + used > offset) {
            const auto skip = static_cast<int32_t>(std::max<int64_t>(0, offset - start));
            const int32_t take = std::min<int32_t>(used - skip, count - read);
            std::memcpy(out + read, images[i] + ds::kBlockAreaOffset + AreaStart(Capacity(i == 0)) + skip, size_t(take));
            read += take;
        }
        start += used;
    }
    if (offset == 0 && read == entry.size && chain.size() == 1)
        kept_[index].assign(static_cast<const char*>(buffer), size_t(read));
    return true;
}

void DSContainer::KeepRecords(const std::vector<int32_t>& indexes)
{
    struct Wanted {
        int32_t block;
        int32_t index;
        DSIndexEntry link;
    };
    std::vector<Wanted> wanted;
    wanted.reserve(indexes.size());
    DSDirEntry entry;
    for (const int32_t index : indexes) {
        DSIndexEntry link;
        if (kept_.count(index) == 0 && ReadUsedEntry(index, entry) && entry.size > 0 &&
            ReadLink(entry.firstBlock, Capacity(true), link) && link.next == ds::kEndOfChain)
            wanted.push_back({entry.firstBlock, index, link});
    }
    std::sort(wanted.begin(), wanted.end(), [](const Wanted& a, const Wanted& b) { return a.block < b.block; });
    std::vector<int32_t> blocks(wanted.size());
    std::transform(wanted.begin(), wanted.end(), blocks.begin(), [](const Wanted& w) { return w.block; });
    kept_.reserve(kept_.size() + wanted.size());
    data_.ReadSpread(blocks.data(), blocks.size(), [&](size_t i, const uint8_t* image) {
        const Wanted& record = wanted[i];
        if (!image || !ReadUsedEntry(record.index, entry) || !CheckImages(entry, &record.link, &image, 1))
            return;
        kept_[record.index].assign(reinterpret_cast<const char*>(image) + ds::kBlockAreaOffset + ds::kNameSize,
                                   size_t(entry.size));
    });
}

// Appends a block behind the full block at the end of a chain: both links are written and
// the old last block loses its last-block flag. The new block's number, or -1.
int32_t DSContainer::AppendBlock(int32_t full, int32_t capacity)
{
    const int32_t added = index_.FirstFree();
    if (added > data_.BlockCount())
        return -1;
    const uint16_t used = static_cast<uint16_t>(capacity);
    static const DSBlock emptyLast = [] {
        DSBlock block;
        block.flags = ds::kLastBlockFlag;
        return block;
    }();
    if (!index_.WriteEntry(full, {added, used}) || !data_.Relink(full, ds::kLastBlockFlag, used, added) ||
        !index_.WriteEntry(added, {ds::kEndOfChain, 0}))
        return -1;
    return data_.WriteBlock(added, emptyLast) ? added : -1;
}

bool DSContainer::WriteRecord(int32_t index, const void* bytes, int32_t count, int32_t offset, int32_t& written)
{
    return WriteRecord(index, bytes, count, offset, written, nullptr);
}

bool DSContainer::WriteRecord(int32_t index, const void* bytes, int32_t count, int32_t offset, int32_t& written,
                              const std::vector<int32_t>* sameBodies)
{
    written = 0;
    DSDirEntry entry;
    if (count < 0 || offset < 0 || int64_t(offset) + count > kMaxSize)
        return false;
    Batch batch(*this);
    if (!PrepareWrite(index, entry))
        return batch.Finish(false);
    Forget(index);

    int32_t block = 0;
    int32_t start = 0;
    int32_t capacity = 0;
    int32_t steps = 0;
    if (!SeekByCapacity(entry.firstBlock, offset, true, block, start, capacity, steps))
        return batch.Finish(false);

    const auto* in = static_cast<const uint8_t*>(bytes);
    int32_t at = offset - start;
    DSBlock data;
    size_t k = 0;  // block of the record, counted from its first
    for (;; ++k) {
        DSIndexEntry link;
        if (!ReadLink(block, capacity, link))
            return batch.Finish(false);
        const int32_t put = std::min(capacity - at, count - written);
        const int32_t source = sameBodies && offset == 0 && k < sameBodies->size() ? (*sameBodies)[k] : -1;
        if (at == 0 && put == capacity) {
            // The whole area is new (the name, then the bytes, fill it): the rest of the block
            // follows from its place in the chain.
            const bool first = capacity == ds::kFirstBlockCapacity;
            const auto flags = static_cast<uint8_t>((first ? ds::kFirstBlockFlag : 0) |
                                                    (link.next == ds::kEndOfChain ? ds::kLastBlockFlag : 0));
            if (!data_.WriteFilled(block, flags, static_cast<uint16_t>(capacity), link.next, entry.name, in + written,
                                   source))
                return batch.Finish(false);
            data.used = static_cast<uint16_t>(capacity);
        } else {
            if (!data_.ReadBlock(block, data))
                return batch.Finish(false);
            std::memcpy(data.area.data() + AreaStart(capacity) + at, in + written, static_cast<size_t>(put));
            data.used = static_cast<uint16_t>(std::max<int32_t>(data.used, at + put));
            if (data.used > capacity || !data_.WriteBlock(block, data, source))
                return batch.Finish(false);
        }
        link.used = data.used;
        if (!index_.WriteEntry(block, link))
            return batch.Finish(false);
        written += put;
        if (written == count)
            break;
        if (!NextBlock(block, capacity, steps))
            return batch.Finish(false);
        capacity = Capacity(false);
        at = 0;
    }

    if (offset + count > entry.size) {
        entry.size = offset + count;
        if (!dir_.WriteEntry(index, entry))
            return batch.Finish(false);
    }
    return batch.Finish(true);
}

bool DSContainer::TruncateRecord(int32_t index, int32_t newSize)
{
    DSDirEntry entry;
    if (newSize < 0)
        return false;
    Batch batch(*this);
    if (!PrepareWrite(index, entry))
        return batch.Finish(false);
    Forget(index);

    int32_t block = 0;
    int32_t start = 0;
    int32_t capacity = 0;
    int32_t steps = 0;
    if (!SeekByCapacity(entry.firstBlock, newSize, false, block, start, capacity, steps))
        return batch.Finish(false);

    const int32_t keep = newSize - start;
    DSBlock data;
    DSIndexEntry link;
    if (!ReadLink(block, capacity, link) || !data_.ReadBlock(block, data))
        return batch.Finish(false);
    const int32_t rest = link.next;
    data.flags |= ds::kLastBlockFlag;
    std::fill(data.area.begin() + std::ptrdiff_t(AreaStart(capacity) + size_t(keep)), data.area.end(), 0);
    data.used = static_cast<uint16_t>(keep);
    data.next = ds::kEndOfChain;
    if (!data_.WriteBlock(block, data) || !index_.WriteEntry(block, {ds::kEndOfChain, data.used}))
        return batch.Finish(false);
    if (rest != ds::kEndOfChain && !FreeChain(rest, steps))
        return batch.Finish(false);

    entry.size = newSize;
    return batch.Finish(dir_.WriteEntry(index, entry));
}

bool DSContainer::WriteWholeRecord(int32_t index, const void* bytes, int32_t count)
{
    DSDirEntry entry;
    DSIndexEntry link;
    // The blocks AppendBlock would add go to the end of the file, one after the other, when no
    // entry of the ".ndx" file is free.
    const bool appending = !journalled_ && count > ds::kFirstBlockCapacity && index_.FirstFree() == index_.Count() &&
                           index_.Count() == data_.BlockCount() && dir_.ReadEntry(index, entry) && !entry.IsFree() &&
                           entry.size == 0 && ReadLink(entry.firstBlock, Capacity(true), link) &&
                           link.next == ds::kEndOfChain;
    if (appending)
        return WriteNewChain(index, static_cast<const uint8_t*>(bytes), count);
    int32_t written = 0;
    return (count == 0 || (WriteRecord(index, bytes, count, 0, written) && written == count)) &&
           TruncateRecord(index, count);
}

// The bytes of an empty record, more than its first block holds: the first block filled and
// linked to the blocks appended behind the file's last one, which hold the rest.
bool DSContainer::WriteNewChain(int32_t index, const uint8_t* bytes, int32_t count)
{
    Batch batch(*this);
    DSDirEntry entry;
    if (!PrepareWrite(index, entry) || entry.size != 0)
        return batch.Finish(false);
    Forget(index);
    const int32_t first = entry.firstBlock;
    const int32_t appended = data_.BlockCount();
    const int32_t rest = count - ds::kFirstBlockCapacity;
    const int32_t blocks = (rest + ds::kBlockCapacity - 1) / ds::kBlockCapacity;
    if (!data_.WriteFilled(first, ds::kFirstBlockFlag, static_cast<uint16_t>(ds::kFirstBlockCapacity), appended,
                           entry.name, bytes) ||
        !index_.WriteEntry(first, {appended, static_cast<uint16_t>(ds::kFirstBlockCapacity)}))
        return batch.Finish(false);
    for (int32_t k = 0; k < blocks; ++k) {
        const bool last = k + 1 == blocks;
        const int32_t used = last ? rest - ds::kBlockCapacity * k : ds::kBlockCapacity;
        if (!index_.WriteEntry(appended + k, {last ? ds::kEndOfChain : appended + k + 1, static_cast<uint16_t>(used)}))
            return batch.Finish(false);
    }
    wroteAhead_ = true;
    if (!data_.AppendDirectly(bytes + ds::kFirstBlockCapacity, rest))
        return batch.Finish(false);
    entry.size = count;
    return batch.Finish(dir_.WriteEntry(index, entry));
}

bool DSContainer::CopyRecord(int32_t from, int32_t to, bool cut)
{
    int32_t size = 0;
    if (!GetRecordSize(from, size) || (size == 0 && !IsRecordSound(from)))
        return false;
    if (size > 0) {
        DSDirEntry entry;
        std::vector<int32_t>& chain = copyChain_;
        copyBuffer_.resize(static_cast<size_t>(size));
        int32_t read = 0;
        int32_t written = 0;
        if (!ReadUsedEntry(from, entry) || !ReadChain(entry.firstBlock, &chain) ||
            !ReadRecord(from, copyBuffer_.data(), size, 0, read) || read != size ||
            !WriteRecord(to, copyBuffer_.data(), size, 0, written, &chain) || written != size)
            return false;
    }
    return !cut || TruncateRecord(to, size);
}

namespace {

// Marks are given from one count for the whole process: a reader holding marks of a store that
// was closed, or of another store, never meets them again.
uint64_t NextMark()
{
    static std::atomic<uint64_t> count{0};
    return count.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

void DSContainer::Forget(int32_t index)
{
    kept_.erase(index);
    marks_[index] = NextMark();
}

void DSContainer::ForgetMarks()
{
    marks_.clear();
    marksFrom_ = NextMark();
}

uint64_t DSContainer::RecordMark(int32_t index) const
{
    const auto changed = marks_.find(index);
    return changed == marks_.end() ? marksFrom_ : changed->second;
}

std::vector<std::string> DSContainer::RecordsReaching(const std::array<std::map<uint64_t, uint64_t>, 3>& ranges) const
{
    const auto reaches = [&ranges](int file, uint64_t begin, uint64_t length) {
        const std::map<uint64_t, uint64_t>& changed = ranges[static_cast<size_t>(file)];
        auto it = changed.upper_bound(begin);
        if (it != changed.begin() && std::prev(it)->second > begin)
            return true;
        return it != changed.end() && it->first < begin + length;
    };
    std::vector<std::string> reached;
    std::vector<int32_t> blocks;
    for (int32_t i = 0; i < dir_.Count(); ++i) {
        DSDirEntry entry;
        if (!dir_.IsUsedEntry(i) || !dir_.ReadEntry(i, entry))
            continue;
        bool touched = reaches(0, ds::kEntryHeaderSize + ds::kDirEntrySize * static_cast<uint64_t>(i), ds::kDirEntrySize) ||
                       !IsBlock(entry.firstBlock) || !ReadChain(entry.firstBlock, &blocks);
        for (size_t b = 0; !touched && b < blocks.size(); ++b) {
            const auto block = static_cast<uint64_t>(blocks[b]);
            touched = reaches(1, ds::kEntryHeaderSize + ds::kIndexEntrySize * block, ds::kIndexEntrySize) ||
                      reaches(2, ds::kDataHeaderSize + ds::kBlockSize * block, ds::kBlockSize);
        }
        if (touched)
            reached.emplace_back(dir_.EntryName(i));
    }
    return reached;
}

bool DSContainer::ListRecords(std::vector<int32_t>& indexes) const
{
    indexes.clear();
    for (int32_t i = 0; i < dir_.Count(); ++i) {
        if (dir_.IsUsedEntry(i))
            indexes.push_back(i);
    }
    return true;
}
