#include "store/DSJournal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/Format.h"
#include "platform/ProgramLog.h"
#include "store/DSChangeLog.h"
#include "store/DSChecksum.h"
#include "store/DSFormat.h"
#include "store/WorkingNames.h"

namespace {

constexpr char kMagic[8] = {'V', 'E', 'L', 'K', 'J', 'N', 'L', '3'};
// The second make's header, which names its files by inode number and birth time alone; the
// first make's, which names no files; and what every make's begins with.
constexpr char kInodeMagic[8] = {'V', 'E', 'L', 'K', 'J', 'N', 'L', '2'};
constexpr char kEarlierMagic[8] = {'V', 'E', 'L', 'K', 'J', 'N', 'L', '1'};
constexpr size_t kMakePrefix = 7;
constexpr uint64_t kEarlierHeaderSize = 64;
constexpr size_t kFixedCrcAt = 112;
constexpr size_t kInodeHeaderCrcAt = 88;
constexpr size_t kEarlierHeaderCrcAt = 40;
constexpr size_t kRecordHeadSize = 24;
constexpr size_t kRunHeadSize = 13;
using velk::dsformat::GetBE64;
using velk::dsformat::kExtensions;
using velk::dsformat::PutBE64;

void Set32(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

uint32_t Get32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint64_t NewSalt()
{
    static std::mt19937_64 random{std::random_device{}()};
    return random();
}

size_t RunLength(const DSFileChanges::Run& run)
{
    size_t length = 0;
    for (const iovec& part : run.parts)
        length += part.iov_len;
    return length;
}

// The part of a run below a position, and the part at or past it.
void SplitRun(const DSFileChanges::Run& run, uint64_t at, DSFileChanges::Run& below, DSFileChanges::Run& above)
{
    below = {run.offset, {}};
    above = {std::max(run.offset, at), {}};
    uint64_t offset = run.offset;
    for (const iovec& part : run.parts) {
        const uint64_t end = offset + part.iov_len;
        if (end <= at) {
            below.parts.push_back(part);
        } else if (offset >= at) {
            above.parts.push_back(part);
        } else {
            const auto head = static_cast<size_t>(at - offset);
            below.parts.push_back({part.iov_base, head});
            above.parts.push_back({static_cast<uint8_t*>(part.iov_base) + head, part.iov_len - head});
        }
        offset = end;
    }
}

void PutRunHead(uint8_t* head, int file, const DSFileChanges::Run& run)
{
    head[0] = static_cast<uint8_t>(file);
    PutBE64(head + 1, run.offset);
    Set32(head + 9, static_cast<uint32_t>(RunLength(run)));
}

bool WriteRun(DSFile& file, DSFileChanges::Run run)
{
    return run.parts.empty() || file.WriteAllParts(run.offset, run.parts.data(), run.parts.size());
}

}  // namespace

bool WriteChangesDirectly(DSFileChanges& changes)
{
    DSFile& file = *changes.file;
    uint64_t size = 0;
    if (changes.setLength && (!file.GetSize(size) || (changes.newLength < size && !file.TruncateAt(changes.newLength))))
        return false;
    for (const DSFileChanges::Run& run : changes.runs) {
        if (!WriteRun(file, run))
            return false;
    }
    return true;
}

std::string DSJournal::JournalPath(const std::string& folder, const std::string& name)
{
    return folder + "/" + name + ".jnl";
}

void DSJournal::SetPlace(const std::string& folder, const std::string& name)
{
    folder_ = folder;
    key_ = DSChangeLog::FolderKey(folder);
    base_ = folder + "/" + name;
    path_ = JournalPath(folder, name);
}

void DSJournal::Attach(DSFile& dir, DSFile& index, DSFile& data)
{
    files_ = {&dir, &index, &data};
    for (size_t i = 0; i < files_.size(); ++i)
        files_[i]->GetSize(lengths_[i]);
}

namespace {

// What a file at a journal's name is, by its header.
enum class Header {
    Torn,        // of ours, cut short or failing its CRC, or no more than the start of one
    Earlier,     // of the first make, which names no files
    Inodes,      // of the second make: it names its files by inode number and birth time
    Current,     // of this make: it names its files by their bytes, and by inode and birth time
    UnknownMake,
    NoJournal,
};

// A header as read: its make, where its records begin, and what it names.
struct ReadHeader {
    Header make = Header::NoJournal;
    uint64_t start = 0;
    uint64_t salt = 0;
    std::array<uint64_t, 3> lengths{};
    std::array<uint64_t, 3> inodes{};
    std::array<int64_t, 3> born{};
    DSJournalFiles::Digests digests;
};

ReadHeader HeaderOf(const uint8_t* header, uint64_t size)
{
    ReadHeader read;
    const auto is = [&](const char (&magic)[8]) { return size >= 8 && std::memcmp(header, magic, 8) == 0; };
    const auto names = [&] {
        read.salt = GetBE64(header + 8);
        for (size_t i = 0; i < 3; ++i) {
            read.lengths[i] = GetBE64(header + 16 + 8 * i);
            read.inodes[i] = GetBE64(header + 40 + 8 * i);
            read.born[i] = static_cast<int64_t>(GetBE64(header + 64 + 8 * i));
        }
    };
    if (is(kMagic)) {
        read.make = Header::Torn;
        if (size < DSJournal::kFixedHeaderSize || Get32(header + kFixedCrcAt) != Crc32(header, kFixedCrcAt))
            return read;
        uint64_t chunks = 0;
        for (size_t i = 0; i < 3; ++i)
            chunks += Get32(header + 88 + 4 * i);
        const uint64_t whole = DSJournal::kFixedHeaderSize + 4 * chunks + 4;
        if (size < whole || Get32(header + whole - 4) != Crc32(header, static_cast<size_t>(whole - 4)))
            return read;
        names();
        const uint8_t* at = header + DSJournal::kFixedHeaderSize;
        for (size_t i = 0; i < 3; ++i) {
            read.digests.chunkBytes[i] = Get32(header + 100 + 4 * i);
            read.digests.chunks[i].resize(Get32(header + 88 + 4 * i));
            for (uint32_t& digest : read.digests.chunks[i]) {
                digest = Get32(at);
                at += 4;
            }
        }
        read.make = Header::Current;
        read.start = whole;
        return read;
    }
    if (is(kInodeMagic)) {
        const bool whole = size >= DSJournal::kInodeHeaderSize &&
                           Get32(header + kInodeHeaderCrcAt) == Crc32(header, kInodeHeaderCrcAt);
        read.make = whole ? Header::Inodes : Header::Torn;
        read.start = DSJournal::kInodeHeaderSize;
        if (whole)
            names();
        return read;
    }
    if (is(kEarlierMagic)) {
        const bool whole = size >= kEarlierHeaderSize &&
                           Get32(header + kEarlierHeaderCrcAt) == Crc32(header, kEarlierHeaderCrcAt);
        read.make = whole ? Header::Earlier : Header::Torn;
        read.start = kEarlierHeaderSize;
        return read;
    }
    if (size < kMakePrefix)
        read.make = size == 0 || std::memcmp(header, kMagic, static_cast<size_t>(size)) == 0 ? Header::Torn
                                                                                             : Header::NoJournal;
    else
        read.make = std::memcmp(header, kMagic, kMakePrefix) == 0 ? Header::UnknownMake : Header::NoJournal;
    return read;
}

// Every sound record of the journal's generation behind its header, in order up to the first
// that is not: its body (the three lengths, then the runs) handed to take. False when take is.
template <typename Take>
bool ForEachSoundRecord(const std::vector<uint8_t>& bytes, uint64_t start, uint64_t salt, Take take)
{
    const uint64_t size = bytes.size();
    uint64_t at = start;
    for (uint32_t number = 0; at + kRecordHeadSize <= size; ++number) {
        const uint8_t* head = bytes.data() + at;
        const uint64_t bodyLength = GetBE64(head + 12);
        if (GetBE64(head) != salt || Get32(head + 8) != number || bodyLength < 24 ||
            bodyLength > size - at - kRecordHeadSize)
            break;
        const uint8_t* body = head + kRecordHeadSize;
        if (Get32(head + 20) != Crc32(Crc32(head, 20), body, static_cast<size_t>(bodyLength)))
            break;
        if (!take(body, bodyLength))
            return false;
        at += kRecordHeadSize + bodyLength;
    }
    return true;
}

// Whether the files at base (.dir, .ndx, .dat) are those the header names. By inode number and
// birth time where the header's make names them so alone, or where they are the very files in
// place (a birth time kept); else by their bytes, but where the journal's records write.
bool WrittenFor(const std::string& base, const ReadHeader& header, const std::vector<uint8_t>& journal)
{
    bool inPlace = true;
    for (size_t i = 0; i < 3; ++i) {
        const std::optional<DSFile::Identity> id = DSFile::IdentityAt(base + kExtensions[i]);
        const bool same = id && id->inode == header.inodes[i] && (header.born[i] == 0 || id->born == header.born[i]);
        if (header.make == Header::Inodes && !same)
            return false;
        inPlace = inPlace && same && header.born[i] != 0;
    }
    if (header.make == Header::Inodes || inPlace)
        return true;
    // What the records write may hold anything; a length they cut to, anything from there on.
    std::array<DSJournalFiles::Ranges, 3> covered;
    std::array<uint64_t, 3> floor = header.lengths;
    const bool read = ForEachSoundRecord(journal, header.start, header.salt, [&](const uint8_t* body, uint64_t length) {
        for (size_t i = 0; i < 3; ++i)
            floor[i] = std::min(floor[i], GetBE64(body + 8 * i));
        for (uint64_t run = 24; run < length;) {
            if (length - run < kRunHeadSize || body[run] > 2)
                return false;
            const uint64_t offset = GetBE64(body + run + 1);
            const uint32_t count = Get32(body + run + 9);
            run += kRunHeadSize;
            if (count > length - run)
                return false;
            DSChangeLog::AddRange(covered[body[run - kRunHeadSize]], offset, offset + count);
            run += count;
        }
        return true;
    });
    if (!read)
        return false;
    for (size_t i = 0; i < 3; ++i) {
        if (floor[i] < header.lengths[i])
            DSChangeLog::AddRange(covered[i], floor[i], header.lengths[i]);
    }
    return DSJournalFiles::Match(base, header.digests, header.lengths, covered);
}

// The whole journal at path, read without taking it; none when it cannot be read.
std::optional<std::vector<uint8_t>> ReadJournal(const std::string& path, bool besideHolder)
{
    DSFile journal;
    uint64_t size = 0;
    if (!journal.Open(path, DSFile::Disposition::OpenExisting, besideHolder, besideHolder) || !journal.GetSize(size))
        return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!journal.ReadAll(0, bytes.data(), bytes.size()))
        return std::nullopt;
    return bytes;
}

}  // namespace

bool DSJournal::Waits(const std::string& folder, const std::string& name)
{
    const std::string path = JournalPath(folder, name);
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return static_cast<bool>(error);
    // Read without taking it: a holder may be at work on it.
    const std::optional<std::vector<uint8_t>> bytes = ReadJournal(path, true);
    if (!bytes)
        return true;
    const ReadHeader header = HeaderOf(bytes->data(), bytes->size());
    switch (header.make) {
    case Header::Torn:
    case Header::Earlier: return true;
    case Header::Inodes:
    case Header::Current: return WrittenFor(folder + "/" + name, header, *bytes);
    case Header::UnknownMake:
    case Header::NoJournal: break;
    }
    return false;
}

bool DSJournal::Recover()
{
    keptAside_.clear();
    std::error_code error;
    if (!std::filesystem::exists(path_, error))
        return true;
    const std::optional<std::vector<uint8_t>> read = ReadJournal(path_, false);
    if (!read)
        return false;
    const std::vector<uint8_t>& bytes = *read;
    const ReadHeader header = HeaderOf(bytes.data(), bytes.size());
    switch (header.make) {
    case Header::Torn:
        // Torn while being made or renewed: no record was written behind it.
        return RemoveDurably();
    case Header::Earlier:
        velk::WriteProgramLog(velk::Format("The data store journal %s of an earlier make names no files; it is "
                                           "replayed over the files beside it.",
                                           path_.c_str()));
        return Replay(bytes, header.start);
    case Header::Inodes:
    case Header::Current:
        if (!WrittenFor(base_, header, bytes))
            return KeepAside("it was written for other files than those beside it");
        return Replay(bytes, header.start);
    case Header::UnknownMake: return KeepAside("it is of a make this program does not know");
    case Header::NoJournal: break;
    }
    return KeepAside("it is no journal of this program");
}

bool DSJournal::KeepAside(const char* why)
{
    namespace fs = std::filesystem;
    fs::path folder = fs::path(folder_).lexically_normal();
    if (folder.filename().empty())
        folder = folder.parent_path();
    const fs::path beside = folder.has_parent_path() ? folder.parent_path() : fs::path(".");
    const std::string name = velk::working::kUnreplayedJournalPrefix + folder.filename().string() + ".jnl.";
    for (int number = 1; number < 1000; ++number) {
        const fs::path kept = beside / (name + std::to_string(number));
        std::error_code ignored;
        if (fs::exists(fs::symlink_status(kept, ignored)))
            continue;
        // Durable in both folders: a power cut must not bring it back beside the files.
        if (!DSFile::RenamePath(path_, kept.string()) || !DSFile::SyncFolder(beside.string()) ||
            !DSFile::SyncFolder(folder_))
            return false;
        keptAside_ = velk::Format("The journal %s was not replayed over the datastore files beside it: %s. It "
                                  "changed nothing, and it is kept as %s.",
                                  path_.c_str(), why, kept.string().c_str());
        velk::WriteProgramLog(keptAside_);
        return true;
    }
    return false;
}

std::string DSJournal::TakeKeptAside()
{
    return std::exchange(keptAside_, {});
}

bool DSJournal::Replay(const std::vector<uint8_t>& bytes, uint64_t start)
{
    // Every make's header begins with the salt and the lengths.
    const uint64_t salt = GetBE64(bytes.data() + 8);
    std::array<uint64_t, 3> lengths = {GetBE64(bytes.data() + 16), GetBE64(bytes.data() + 24),
                                       GetBE64(bytes.data() + 32)};
    std::array<DSFile, 3> files;
    for (int i = 0; i < 3; ++i) {
        if (!files[i].Open(base_ + kExtensions[i], DSFile::Disposition::OpenAlways, false))
            return false;
    }
    // A sound record: its runs go in, its lengths become the ones to cut to.
    const bool replayed = ForEachSoundRecord(bytes, start, salt, [&](const uint8_t* body, uint64_t bodyLength) {
        for (int i = 0; i < 3; ++i)
            lengths[i] = GetBE64(body + 8 * i);
        for (uint64_t run = 24; run < bodyLength;) {
            if (bodyLength - run < kRunHeadSize)
                return false;
            const uint8_t file = body[run];
            const uint64_t offset = GetBE64(body + run + 1);
            const uint32_t length = Get32(body + run + 9);
            run += kRunHeadSize;
            if (file > 2 || length > bodyLength - run || !files[file].WriteAll(offset, body + run, length))
                return false;
            if (log_)
                log_->Wrote(key_, file, offset, length);
            run += length;
        }
        return true;
    });
    if (!replayed)
        return false;
    for (int i = 0; i < 3; ++i) {
        uint64_t fileSize = 0;
        if (!files[i].GetSize(fileSize) || (fileSize != lengths[i] && !files[i].TruncateAt(lengths[i])) ||
            !files[i].Sync())
            return false;
        if (log_)
            log_->Resized(key_, i, lengths[i]);
    }
    return RemoveDurably();
}

// Replaying a journal again would change no byte, but a journal that a power cut brings back
// tells the next open that the files were written since a seal vouched for them.
bool DSJournal::RemoveDurably()
{
    return DSFile::RemoveFile(path_) && DSFile::SyncFolder(folder_);
}

bool DSJournal::WriteHeader(uint64_t salt)
{
    const DSJournalFiles::Digests& digests = digests_.Chunks();
    std::vector<uint8_t> header(static_cast<size_t>(kFixedHeaderSize), 0);
    std::memcpy(header.data(), kMagic, sizeof kMagic);
    PutBE64(header.data() + 8, salt);
    for (size_t i = 0; i < lengths_.size(); ++i) {
        PutBE64(header.data() + 16 + 8 * i, lengths_[i]);
        PutBE64(header.data() + 40 + 8 * i, ids_.inodes[i]);
        PutBE64(header.data() + 64 + 8 * i, static_cast<uint64_t>(ids_.born[i]));
        Set32(header.data() + 88 + 4 * i, static_cast<uint32_t>(digests.chunks[i].size()));
        Set32(header.data() + 100 + 4 * i, static_cast<uint32_t>(digests.chunkBytes[i]));
    }
    Set32(header.data() + kFixedCrcAt, Crc32(header.data(), kFixedCrcAt));
    for (const std::vector<uint32_t>& file : digests.chunks) {
        for (const uint32_t digest : file) {
            header.resize(header.size() + 4);
            Set32(header.data() + header.size() - 4, digest);
        }
    }
    header.resize(header.size() + 4);
    Set32(header.data() + header.size() - 4, Crc32(header.data(), header.size() - 4));
    return journal_.WriteAll(0, header.data(), header.size()) && journal_.Sync();
}

uint64_t DSJournal::HeaderSize() const
{
    uint64_t chunks = 0;
    for (const std::vector<uint32_t>& file : digests_.Chunks().chunks)
        chunks += file.size();
    return kFixedHeaderSize + 4 * chunks + 4;
}

// Makes the journal: its header, durable, and its name in the folder, durable.
bool DSJournal::Start()
{
    // The open left no journal here: one found now was put there since, and is kept as it is.
    std::error_code error;
    if ((std::filesystem::exists(path_, error) || error) && !KeepAside("it was put there while the files were open"))
        return false;
    if (!journal_.Open(path_, DSFile::Disposition::OpenAlways, false) || !journal_.TruncateAt(0))
        return false;
    for (size_t i = 0; i < files_.size(); ++i) {
        const std::optional<DSFile::Identity> id = files_[i]->IdentityOf();
        if (!files_[i]->GetSize(lengths_[i]) || !id)
            return false;
        ids_.inodes[i] = id->inode;
        ids_.born[i] = id->born;
    }
    salt_ = NewSalt();
    number_ = 0;
    // The files as they stand now are what the header names, copied or not: known from the journal
    // that wrote them last, or read.
    const bool adopted = seed_ && digests_.Adopt(*seed_, lengths_);
    seed_ = nullptr;
    if (!adopted && !digests_.Take(base_, lengths_)) {
        journal_.Close();
        DSFile::RemoveFile(path_);
        return false;
    }
    if (log_)
        log_->KeepDigests(key_, digests_.Chunks());
    end_ = HeaderSize();
    if (!WriteHeader(salt_) || !DSFile::SyncFolder(folder_)) {
        journal_.Close();
        DSFile::RemoveFile(path_);
        return false;
    }
    started_ = true;
    return true;
}

bool DSJournal::SyncFiles()
{
    bool synced = true;
    for (DSFile* file : files_)
        synced = file->Sync() && synced;
    return synced;
}

// The files durable first; only then may the journal forget their records. The new
// generation begins once its header is durable: records appended under it before that would
// follow a header that may still name the old one, and be lost to a replay. When the files
// could not be made durable the journal goes on as it was. When the header could not be
// written the journal is in doubt (old header, new or torn), but every record in it is in the
// durable files: it is dropped, and the next commit starts a new one.
bool DSJournal::Checkpoint()
{
    if (!started_ || number_ == 0)
        return true;
    if (!SyncFiles()) {
        ReportCheckpointFailure(errno, "its files could not be made durable");
        return false;
    }
    const uint64_t salt = salt_ + 1 == 0 ? 1 : salt_ + 1;
    // The new header names the files as they stand now: the chunks changed since are read again.
    if (!digests_.Renew(base_, lengths_) || !WriteHeader(salt)) {
        ReportCheckpointFailure(errno, "its header could not be written");
        journal_.Close();
        started_ = false;
        DSFile::RemoveFile(path_);  // when this fails too, the next open replays it to the same bytes
        return false;
    }
    salt_ = salt;
    number_ = 0;
    end_ = HeaderSize();
    if (log_)
        log_->KeepDigests(key_, digests_.Chunks());
    return true;
}

void DSJournal::ReportCheckpointFailure(int error, const char* what) const
{
    velk::WriteProgramLog(velk::Format("The data store journal %s could not be emptied: %s (%s).", path_.c_str(), what,
                                       std::strerror(error)));
}

bool DSJournal::Detach()
{
    bool ok = true;
    if (started_) {
        ok = SyncFiles();
        // What the files hold now, for the next journal over them (a revert's) to begin with.
        if (ok && log_ && digests_.Renew(base_, lengths_))
            log_->KeepDigests(key_, digests_.Chunks());
        // Another file put in its place is not this journal's to remove: the next open keeps
        // it aside.
        if (ok && journal_.StillAtItsPath())
            ok = RemoveDurably();
        journal_.Close();
        started_ = false;
    }
    files_ = {};
    return ok;
}

void DSJournal::Abandon()
{
    journal_.Close();
    started_ = false;
    files_ = {};
}

void DSJournal::CutBack(const std::array<uint64_t, 3>& lengths)
{
    for (size_t i = 0; i < files_.size(); ++i) {
        uint64_t size = 0;
        if (files_[i]->GetSize(size) && size > lengths[i])
            files_[i]->TruncateAt(lengths[i]);
    }
}

void DSJournal::TellCommitted(const std::array<uint64_t, 3>& lengths,
                              const std::array<std::vector<DSFileChanges::Run>, 3>& inPlace,
                              const std::array<std::vector<DSFileChanges::Run>, 3>& growth) const
{
    if (!log_)
        return;
    for (int i = 0; i < 3; ++i) {
        log_->Resized(key_, i, lengths[static_cast<size_t>(i)]);
        for (const auto* runs : {&inPlace[static_cast<size_t>(i)], &growth[static_cast<size_t>(i)]}) {
            for (const DSFileChanges::Run& run : *runs)
                log_->Wrote(key_, i, run.offset, RunLength(run));
        }
    }
}

DSJournal::Result DSJournal::Commit(std::array<DSFileChanges, 3>& changes)
{
    if (std::all_of(changes.begin(), changes.end(), [](const DSFileChanges& c) { return c.Empty(); }))
        return Result::Committed;
    if (!started_ && !Start())
        return Result::NotWritten;

    // Each file's runs split at its committed length: in place below it, growth past it.
    std::array<uint64_t, 3> newLengths = lengths_;
    std::array<std::vector<DSFileChanges::Run>, 3> inPlace;
    std::array<std::vector<DSFileChanges::Run>, 3> growth;
    uint64_t grown = 0;
    for (size_t i = 0; i < 3; ++i) {
        if (changes[i].setLength)
            newLengths[i] = changes[i].newLength;
        for (const DSFileChanges::Run& run : changes[i].runs) {
            DSFileChanges::Run below;
            DSFileChanges::Run above;
            SplitRun(run, lengths_[i], below, above);
            if (!below.parts.empty())
                inPlace[i].push_back(std::move(below));
            if (!above.parts.empty()) {
                grown += RunLength(above);
                growth[i].push_back(std::move(above));
            }
        }
    }
    const bool direct = grown >= kDirectBytes;
    // Earlier records could overwrite a tail that is not logged when replayed after it.
    if (direct && !Checkpoint())
        return Result::NotWritten;
    // What the commit changes is digested again when the header is next written (after the
    // checkpoint a bulk commit makes first, which names the files as they are before it).
    for (size_t i = 0; i < 3; ++i) {
        for (const auto* runs : {&inPlace[i], &growth[i]}) {
            for (const DSFileChanges::Run& run : *runs)
                digests_.Touched(static_cast<int>(i), run.offset, run.offset + RunLength(run));
        }
        if (newLengths[i] < lengths_[i])
            digests_.Touched(static_cast<int>(i), newLengths[i], lengths_[i]);
    }

    const std::array<uint64_t, 3> committed = lengths_;
    for (size_t i = 0; i < 3; ++i) {
        for (const DSFileChanges::Run& run : growth[i]) {
            if (!WriteRun(*files_[i], run)) {
                CutBack(committed);
                return Result::NotWritten;
            }
        }
        if (direct && !growth[i].empty() && !files_[i]->Sync()) {
            CutBack(committed);
            return Result::NotWritten;
        }
    }

    // The record goes out as it stands in memory: its head and the run heads from one buffer,
    // sized first, the bytes of the runs from where the caller keeps them, in one gathered write.
    size_t runCount = 0;
    for (size_t i = 0; i < 3; ++i)
        runCount += inPlace[i].size() + (direct ? 0 : growth[i].size());
    heads_.assign(kRecordHeadSize + 24 + kRunHeadSize * runCount, 0);
    uint8_t* head = heads_.data();
    for (size_t i = 0; i < 3; ++i)
        PutBE64(head + kRecordHeadSize + 8 * i, newLengths[i]);
    parts_.assign(1, {head, kRecordHeadSize + 24});
    uint64_t bodyLength = 24;
    uint8_t* runHead = head + kRecordHeadSize + 24;
    const auto log = [&](int file, const DSFileChanges::Run& run) {
        PutRunHead(runHead, file, run);
        parts_.push_back({runHead, kRunHeadSize});
        parts_.insert(parts_.end(), run.parts.begin(), run.parts.end());
        bodyLength += kRunHeadSize + RunLength(run);
        runHead += kRunHeadSize;
    };
    for (int i = 0; i < 3; ++i) {
        for (const DSFileChanges::Run& run : inPlace[i])
            log(i, run);
        for (const DSFileChanges::Run& run : growth[i]) {
            if (!direct)
                log(i, run);
        }
    }
    PutBE64(head, salt_);
    Set32(head + 8, number_);
    PutBE64(head + 12, bodyLength);
    uint32_t crc = Crc32(Crc32(head, 20), head + kRecordHeadSize, 24);
    for (size_t part = 1; part < parts_.size(); ++part)
        crc = Crc32(crc, parts_[part].iov_base, parts_[part].iov_len);
    Set32(head + 20, crc);
    if (!journal_.WriteAllParts(end_, parts_.data(), parts_.size()) || !journal_.Sync()) {
        CutBack(committed);
        return Result::NotWritten;
    }
    end_ += kRecordHeadSize + bodyLength;
    ++number_;
    lengths_ = newLengths;
    TellCommitted(newLengths, inPlace, growth);

    bool applied = true;
    for (size_t i = 0; i < 3; ++i) {
        uint64_t size = 0;
        if (files_[i]->GetSize(size) && size > newLengths[i])
            applied = files_[i]->TruncateAt(newLengths[i]) && applied;
        for (const DSFileChanges::Run& run : inPlace[i])
            applied = applied && WriteRun(*files_[i], run);
    }
    if (!applied)
        return Result::NotApplied;
    if (end_ >= kCheckpointBytes && !Checkpoint())
        return Result::CheckpointFailed;
    return Result::Committed;
}
