#include "store/DSCopyKeeper.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <filesystem>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "store/DSChecksum.h"
#include "store/DSContainer.h"
#include "store/DSCopyDocument.h"
#include "store/DSFileDigest.h"
#include "store/DSReadOnlyFile.h"
#include "store/DSFormat.h"

namespace fs = std::filesystem;

namespace {

using velk::dsformat::GetBE32;
using velk::dsformat::GetBE64;
using velk::dsformat::kExtensions;
using velk::dsformat::PutBE32;
using velk::dsformat::PutBE64;
constexpr char kSealMagic[8] = {'V', 'E', 'L', 'K', 'S', 'E', 'A', 'L'};
constexpr size_t kIdSize = 40;
// A seal holds six readings: each file's identity as its bytes were read, and their CRC-32.
constexpr size_t kReadingSize = kIdSize + 4;
constexpr size_t kSealSize = sizeof kSealMagic + 6 * kReadingSize + 4;
// Seals of earlier makes: the six identities alone, or those and one CRC-32 a pair of files, which
// paired a close's identities with CRCs read at another moment; neither is believed by identity.
constexpr size_t kIdsOnlySealSize = sizeof kSealMagic + 6 * kIdSize + 4;
constexpr size_t kPairedCrcSealSize = kIdsOnlySealSize + 3 * 4;
// A seal may carry more behind the readings: its length (4), then what it carries. This make's
// seals carry kNotesMark, whether the copy was the last save, and what is known against the two
// (DSDamage::Encode); a seal of the earlier make, what two that fail their checks alike fail, in
// the engineer's words (so a seal of two that passed was the plain one).
constexpr size_t kDamageLengthSize = 4;
constexpr char kNotesMark = '\x02';
// How many times (a millisecond apart) a seal waits for the file system's clock to move on.
constexpr int kSealTries = 200;

std::string FilePath(const std::string& folder, const std::string& name, int file)
{
    return folder + "/" + name + kExtensions[file];
}

std::optional<std::string> ReadUnheld(const std::string& path)
{
    DSReadOnlyFile file(path);
    uint64_t length = 0;
    if (!file.IsOpen() || !file.Length(length))
        return std::nullopt;
    std::string bytes(static_cast<size_t>(length), '\0');
    if (length > 0 && !file.ReadAll(0, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()))
        return std::nullopt;
    return bytes;
}

void PutId(uint8_t* p, const DSCopyKeeper::FileId& id)
{
    PutBE64(p, id.device);
    PutBE64(p + 8, id.inode);
    PutBE64(p + 16, id.length);
    PutBE64(p + 24, static_cast<uint64_t>(id.modified));
    PutBE64(p + 32, static_cast<uint64_t>(id.changed));
}

DSCopyKeeper::FileId GetId(const uint8_t* p)
{
    return {GetBE64(p), GetBE64(p + 8), GetBE64(p + 16), static_cast<int64_t>(GetBE64(p + 24)),
            static_cast<int64_t>(GetBE64(p + 32))};
}

bool SameFile(const DSCopyKeeper::FileId& a, const DSCopyKeeper::FileId& b)
{
    return a.device == b.device && a.inode == b.inode;
}

// One written for other files waits for nothing here: the next open keeps it aside.
bool JournalWaits(const std::string& folder, const std::string& name)
{
    return DSJournal::Waits(folder, name);
}

// Opens the three files of the container to write them through the journal, finishing a
// journal left there first.
bool OpenForCommits(const std::string& folder, const std::string& name, std::array<DSFile, 3>& files, DSJournal& journal)
{
    journal.SetPlace(folder, name);
    if (!journal.Recover())
        return false;
    for (int i = 0; i < 3; ++i) {
        if (!files[static_cast<size_t>(i)].Open(FilePath(folder, name, i), DSFile::Disposition::OpenExisting, false)) {
            for (DSFile& file : files)
                file.Close();
            return false;
        }
    }
    journal.Attach(files[0], files[1], files[2]);
    return true;
}

}  // namespace

std::optional<DSCopyKeeper::FileId> DSCopyKeeper::IdentityOf(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    FileId id;
    id.device = static_cast<uint64_t>(status.st_dev);
    id.inode = static_cast<uint64_t>(status.st_ino);
    id.length = static_cast<uint64_t>(status.st_size);
    id.modified = int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    id.changed = int64_t(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    return id;
}

bool DSCopyKeeper::Identify(const std::string& folder, const std::string& name, Ids& ids)
{
    for (int i = 0; i < 3; ++i) {
        const std::optional<FileId> id = IdentityOf(FilePath(folder, name, i));
        if (!id)
            return false;
        ids[static_cast<size_t>(i)] = *id;
    }
    return true;
}

bool DSCopyKeeper::MarkEqual(const std::string& folder, const std::string& copyFolder, const std::string& name,
                             DSDamage damage)
{
    Release();
    marked_ = false;
    log_.Forget();
    damage_ = {};
    Ids ids;
    Ids copyIds;
    if (!Identify(folder, name, ids) || !Identify(copyFolder, name, copyIds))
        return false;
    std::array<uint64_t, 3> lengths{};
    for (size_t i = 0; i < 3; ++i) {
        if (ids[i].length != copyIds[i].length)
            return false;
        lengths[i] = ids[i].length;
    }
    folder_ = DSChangeLog::FolderKey(folder);
    copyFolder_ = DSChangeLog::FolderKey(copyFolder);
    name_ = name;
    ids_ = ids;
    copyIds_ = copyIds;
    copyLengths_ = lengths;
    log_.Mark(folder_, lengths);
    marked_ = true;
    copyAsMarked_ = true;
    damage_ = std::move(damage);
    return true;
}

DSDamage DSCopyKeeper::Damage(const std::string& folder, const std::string& copyFolder) const
{
    const bool ours = marked_ && DSChangeLog::FolderKey(folder) == folder_ && DSChangeLog::FolderKey(copyFolder) == copyFolder_;
    return ours ? damage_ : DSDamage();
}

void DSCopyKeeper::SetDamage(const std::string& folder, const std::string& copyFolder, DSDamage damage)
{
    if (marked_ && DSChangeLog::FolderKey(folder) == folder_ && DSChangeLog::FolderKey(copyFolder) == copyFolder_)
        damage_ = std::move(damage);
}

bool DSCopyKeeper::FollowsContainer(const std::string& folder, const std::string& name) const
{
    if (!marked_ || name != name_ || DSChangeLog::FolderKey(folder) != folder_ || !log_.Follows(folder_))
        return false;
    Ids ids;
    if (!Identify(folder_, name_, ids))
        return false;
    for (size_t i = 0; i < 3; ++i) {
        if (!SameFile(ids[i], ids_[i]) || ids[i].length != log_.Lengths()[i])
            return false;
    }
    return true;
}

bool DSCopyKeeper::StillAsMarked(const std::string& folder, const std::string& copyFolder, const std::string& name) const
{
    if (!marked_ || name != name_ || DSChangeLog::FolderKey(folder) != folder_ ||
        DSChangeLog::FolderKey(copyFolder) != copyFolder_ || !log_.Follows(folder_))
        return false;
    Ids ids;
    Ids copyIds;
    if (!Identify(folder_, name_, ids) || !Identify(copyFolder_, name_, copyIds))
        return false;
    // The container changes with every commit the log is told of; the copy only with this keeper's
    // own writes, after which its identity is taken again: any other write to it shows.
    for (size_t i = 0; i < 3; ++i) {
        if (!SameFile(ids[i], ids_[i]) || ids[i].length != log_.Lengths()[i] || copyIds[i] != copyIds_[i] ||
            copyIds[i].length != copyLengths_[i])
            return false;
    }
    return true;
}

bool DSCopyKeeper::IsEqual(const std::string& folder, const std::string& copyFolder, const std::string& name) const
{
    return log_.Unchanged() && StillAsMarked(folder, copyFolder, name);
}

bool DSCopyKeeper::OpenCopy()
{
    if (copyOpen_)
        return true;
    copyOpen_ = OpenForCommits(copyFolder_, name_, copyFiles_, copyJournal_);
    SayKeptAside(copyJournal_);
    // The copy untouched since the mark holds the bytes the container held then.
    copyJournal_.SetSeed(copyAsMarked_ ? log_.MarkedDigests() : nullptr);
    return copyOpen_;
}

void DSCopyKeeper::CloseCopy(bool finish)
{
    if (!copyOpen_)
        return;
    if (finish) {
        // The journal's checkpoint writes the copy's files once more: their identity is taken
        // again after it, as this keeper's own writes leave them.
        if (!copyJournal_.Detach() || (marked_ && !Identify(copyFolder_, name_, copyIds_))) {
            // Not known durable: the next update makes a whole copy.
            marked_ = false;
            log_.Forget();
        }
    } else {
        copyJournal_.Abandon();
    }
    for (DSFile& file : copyFiles_)
        file.Close();
    copyOpen_ = false;
}

void DSCopyKeeper::Release()
{
    CloseCopy(true);
}

bool DSCopyKeeper::TakeRanges(const std::string& source, const std::array<uint64_t, 3>& sourceLengths,
                              const std::array<DSChangeLog::Ranges, 3>& ranges, const std::string& name,
                              std::array<DSFile, 3>& targetFiles, DSJournal& targetJournal,
                              const BeforeCommit& beforeCommit)
{
    std::array<DSFileChanges, 3> changes;
    std::array<std::vector<uint8_t>, 3> bytes;
    for (size_t i = 0; i < 3; ++i) {
        const uint64_t length = sourceLengths[i];
        uint64_t targetLength = 0;
        DSReadOnlyFile file(FilePath(source, name, static_cast<int>(i)));
        uint64_t actual = 0;
        if (!file.Length(actual) || actual != length || !targetFiles[i].GetSize(targetLength))
            return false;
        // What the target lacks at its end comes over too.
        DSChangeLog::Ranges taken = ranges[i];
        DSChangeLog::AddRange(taken, targetLength, length);
        size_t total = 0;
        for (const auto& [begin, end] : taken)
            total += begin < length ? static_cast<size_t>(std::min(end, length) - begin) : 0;
        bytes[i].resize(total);
        uint8_t* at = bytes[i].data();
        DSFileChanges& change = changes[i];
        change.file = &targetFiles[i];
        change.setLength = targetLength != length;
        change.newLength = length;
        for (const auto& [begin, end] : taken) {
            if (begin >= length)
                break;
            const auto count = static_cast<size_t>(std::min(end, length) - begin);
            if (!file.ReadAll(begin, at, count))
                return false;
            change.runs.push_back({begin, {{at, count}}});
            at += count;
        }
    }
    if (beforeCommit && !beforeCommit(changes))
        return false;
    const DSJournal::Result result = targetJournal.Commit(changes);
    return result == DSJournal::Result::Committed || result == DSJournal::Result::CheckpointFailed;
}

bool DSCopyKeeper::OwnsFile(const std::string& file, const std::string& name)
{
    const std::string staged = velk::working::kStagedSuffix;
    const std::string unstaged = file.ends_with(staged) ? file.substr(0, file.size() - staged.size()) : file;
    for (const char* extension : kExtensions) {
        if (unstaged == name + extension)
            return true;
    }
    return unstaged == name + ".jnl" || unstaged == SealName(name) || DSCopyDocument::IsOurs(file, name) ||
           unstaged == velk::working::kVersionFile;
}

void DSCopyKeeper::SayKeptAside(DSJournal& journal) const
{
    const std::string kept = journal.TakeKeptAside();
    if (!kept.empty() && sink_)
        sink_(kept);
}

bool DSCopyKeeper::TakeOtherFiles(const std::string& source, const std::string& target, const std::string& name)
{
    const auto ours = [&name](const std::string& file) {
        for (const char* extension : kExtensions) {
            if (file == name + extension)
                return true;
        }
        return file == name + ".jnl" || file == SealName(name) || file == SealName(name) + velk::working::kStagedSuffix ||
               DSCopyDocument::IsOurs(file, name);
    };
    // What this step leaves alone: taken elsewhere, or a person's.
    const auto leftAlone = [&](const std::string& file) { return ours(file) || !OwnsFile(file, name); };
    std::error_code error;
    std::vector<std::string> names;
    for (fs::directory_iterator it(source, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string file = it->path().filename().string();
        if (leftAlone(file))
            continue;
        if (!it->is_regular_file(error) || error)
            return false;
        names.push_back(file);
        const std::optional<std::string> bytes = ReadUnheld(source + "/" + file);
        if (!bytes)
            return false;
        if (ReadUnheld(target + "/" + file) == bytes)
            continue;
        // Whole or not at all, as a whole copy would leave it: written aside, then renamed.
        const std::string staged = target + "/" + file + velk::working::kStagedSuffix;
        DSFile out;
        const bool written = out.Open(staged, DSFile::Disposition::OpenAlways, false) && out.TruncateAt(0) &&
                             out.WriteAll(0, bytes->data(), bytes->size());
        out.Close();
        if (!written || !DSFile::RenamePath(staged, target + "/" + file))
            return false;
    }
    if (error)
        return false;
    for (fs::directory_iterator it(target, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string file = it->path().filename().string();
        if (leftAlone(file) || std::find(names.begin(), names.end(), file) != names.end())
            continue;
        if (!it->is_regular_file(error) || error || !DSFile::RemoveFile(target + "/" + file))
            return false;
    }
    return !error;
}

bool DSCopyKeeper::UpdateCopy(const std::string& folder, const std::string& copyFolder, const std::string& name,
                              const std::string* document)
{
    if (!OpenCopyIfMarked(folder, copyFolder, name))
        return false;
    if (!log_.Unchanged()) {
        // The document of the new state is staged against what the commit writes, so that the
        // copy's container and its document move as one step.
        const std::array<uint64_t, 3> lengths = log_.Lengths();
        BeforeCommit stage;
        if (document) {
            stage = [&](const std::array<DSFileChanges, 3>& changes) {
                return DSCopyDocument::Stage(copyFolder_, name_, *document, DSCopyDocument::TagOf(changes, lengths));
            };
        }
        if (!TakeRanges(folder_, lengths, log_.Changed(), name_, copyFiles_, copyJournal_, stage)) {
            // Whatever the copy holds now, a whole copy takes its place.
            CloseCopy(false);
            marked_ = false;
            log_.Forget();
            return false;
        }
        copyLengths_ = lengths;
        copyAsMarked_ = false;
        log_.Mark(folder_, copyLengths_);
        // The copy's files as this commit left them, to tell any later write by another from ours.
        if (!Identify(copyFolder_, name_, copyIds_)) {
            CloseCopy(false);
            marked_ = false;
            log_.Forget();
            return false;
        }
        // The commit is durable in the copy's journal: its document is the copy's now.
        if (document && !DSCopyDocument::Promote(copyFolder_, name_))
            return false;
    } else if (document && !DSCopyDocument::BindingNames(copyFolder_, name_, *document) &&
               !DSCopyDocument::Replace(copyFolder_, name_, *document)) {
        // Where its binding names the document, the copy keeps that document already (a document
        // another put there without its binding is no save's, and is found so when read).
        return false;
    }
    // Only what the store owns: what a person put in either folder stays there.
    return TakeOtherFiles(folder_, copyFolder_, name_);
}

bool DSCopyKeeper::OpenCopyIfMarked(const std::string& folder, const std::string& copyFolder, const std::string& name)
{
    if (!StillAsMarked(folder, copyFolder, name))
        return false;
    if (log_.Unchanged())
        return true;
    if (!OpenCopy()) {
        marked_ = false;
        log_.Forget();
        return false;
    }
    return true;
}

bool DSCopyKeeper::RevertContainer(const std::string& folder, const std::string& copyFolder, const std::string& name)
{
    Release();
    if (!StillAsMarked(folder, copyFolder, name))
        return false;
    if (!log_.Unchanged()) {
        std::array<DSFile, 3> files;
        DSJournal journal;
        const bool opened = OpenForCommits(folder_, name_, files, journal);
        // The container's files as its own journal left them at its close.
        journal.SetSeed(log_.DigestsNow());
        SayKeptAside(journal);
        const bool reverted =
            opened && TakeRanges(copyFolder_, copyLengths_, log_.Changed(), name_, files, journal, {});
        // The container's files durable and its journal gone, or the journal left for the
        // container's next open.
        const bool finished = reverted ? journal.Detach() : (journal.Abandon(), false);
        if (!finished) {
            marked_ = false;
            log_.Forget();
            return false;
        }
        log_.Mark(folder_, copyLengths_);
    }
    return TakeOtherFiles(copyFolder_, folder_, name_);
}

namespace {

int64_t Nanoseconds(const timespec& time)
{
    return int64_t(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// A file written until the file system's clock, as its change time shows it, has moved past a
// moment: a write after that moment then moves any file's change time past it. The seal is
// written in it afterwards, so that nothing more is made in the copy's folder.
class ClockProbe {
public:
    explicit ClockProbe(std::string path) : path_(std::move(path)) {}
    ~ClockProbe()
    {
        file_.Close();
        if (!kept_)
            DSFile::RemoveFile(path_);
    }
    ClockProbe(const ClockProbe&) = delete;
    ClockProbe& operator=(const ClockProbe&) = delete;

    bool MovedPast(int64_t moment)
    {
        if (!file_.IsOpen() && !file_.Open(path_, DSFile::Disposition::OpenAlways, false))
            return false;
        for (int tries = 0; tries <= kSealTries; ++tries) {
            const uint8_t tick = 0;
            struct stat status {};
            if (!file_.TruncateAt(0) || !file_.WriteAll(0, &tick, 1) || ::stat(path_.c_str(), &status) != 0)
                return false;
            if (Nanoseconds(status.st_ctim) > moment)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // The seal's bytes in its place, durable.
    bool Publish(const uint8_t* bytes, size_t size, const std::string& path, const std::string& folder)
    {
        if (!file_.IsOpen() && !file_.Open(path_, DSFile::Disposition::OpenAlways, false))
            return false;
        const bool written = file_.TruncateAt(0) && file_.WriteAll(0, bytes, size) && file_.Sync();
        file_.Close();
        kept_ = written && DSFile::RenamePath(path_, path);
        return kept_ && DSFile::SyncFolder(folder);
    }

private:
    std::string path_;
    DSFile file_;
    bool kept_ = false;
};

}  // namespace

bool DSCopyKeeper::ReadNow(const std::string& folder, const std::string& copyFolder, const std::string& name,
                           const Ids& ids, const Ids& copyIds, const std::string& probePath,
                           std::array<Reading, 6>& now)
{
    const std::string key = DSChangeLog::FolderKey(folder);
    const std::string copyKey = DSChangeLog::FolderKey(copyFolder);
    if (key != readFolder_ || copyKey != readCopyFolder_) {
        readFolder_ = key;
        readCopyFolder_ = copyKey;
        readings_ = {};
    }
    std::vector<size_t> unread;
    int64_t latest = 0;
    for (size_t i = 0; i < 6; ++i) {
        const FileId& id = i < 3 ? ids[i] : copyIds[i - 3];
        if (readings_[i] && readings_[i]->id == id) {
            now[i] = *readings_[i];
            continue;
        }
        readings_[i].reset();
        unread.push_back(i);
        latest = std::max(latest, id.changed);
    }
    if (unread.empty())
        return true;
    // A write through a mapping to a page already dirty changes no time of the file: each file is
    // synced first, so that any write after it dirties a clean page and moves its times.
    for (const size_t i : unread) {
        DSFile file;
        const std::string& place = i < 3 ? folder : copyFolder;
        if (!file.Open(FilePath(place, name, static_cast<int>(i % 3)), DSFile::Disposition::OpenExisting, true, true) ||
            !file.Sync())
            return false;
    }
    // A write in the same tick of the file system's clock as a file's last change would leave its
    // identity as read: its bytes are read only once that clock has moved on.
    ClockProbe probe(probePath);
    if (!probe.MovedPast(latest))
        return false;
    for (const size_t i : unread) {
        const std::string& place = i < 3 ? folder : copyFolder;
        const std::optional<uint32_t> crc = FileCrc32(FilePath(place, name, static_cast<int>(i % 3)));
        Ids after;
        // Written while it was read: its bytes are none that a reading can stand for.
        if (!crc || !Identify(place, name, after) || after[i % 3] != (i < 3 ? ids[i] : copyIds[i - 3]))
            return false;
        now[i] = {after[i % 3], *crc};
        readings_[i] = now[i];
    }
    return true;
}

bool DSCopyKeeper::SameBytes(const std::array<Reading, 6>& now)
{
    for (size_t i = 0; i < 3; ++i) {
        if (now[i].crc != now[3 + i].crc || now[i].id.length != now[3 + i].id.length)
            return false;
    }
    return true;
}

bool DSCopyKeeper::ReadEqual(const std::string& folder, const std::string& copyFolder, const std::string& name)
{
    Release();
    Ids ids;
    Ids copyIds;
    std::array<Reading, 6> now;
    const std::string probe = copyFolder + "/" + SealName(name) + velk::working::kStagedSuffix;
    const bool equal = Identify(folder, name, ids) && Identify(copyFolder, name, copyIds) &&
                       ReadNow(folder, copyFolder, name, ids, copyIds, probe, now) && SameBytes(now);
    if (!equal && marked_ && DSChangeLog::FolderKey(folder) == folder_) {
        // What the log says of the two no longer holds.
        marked_ = false;
        log_.Forget();
    }
    return equal;
}

std::optional<DSCopyKeeper::Sealed> DSCopyKeeper::Seal(const std::string& folder, const std::string& copyFolder,
                                                       const std::string& name, const DSDamage* damage)
{
    Release();
    const std::string path = copyFolder + "/" + SealName(name);
    const std::string staged = path + velk::working::kStagedSuffix;
    Ids ids;
    Ids copyIds;
    std::array<Reading, 6> now{};
    // A copy that lacks a file is none a close vouches for, but a close left it: sealed with no
    // readings, it is found changed since (Stale) rather than taken for a run's that died.
    std::error_code error;
    if (!Identify(copyFolder, name, copyIds) && fs::is_directory(copyFolder, error)) {
        const std::string notes = std::string(1, kNotesMark) + '\x00' + DSDamage().Encode();
        std::vector<uint8_t> seal(kSealSize + kDamageLengthSize + notes.size());
        std::memcpy(seal.data(), kSealMagic, sizeof kSealMagic);
        PutBE32(seal.data() + kSealSize - 4, static_cast<uint32_t>(notes.size()));
        std::memcpy(seal.data() + kSealSize - 4 + kDamageLengthSize, notes.data(), notes.size());
        PutBE32(seal.data() + seal.size() - 4, Crc32(seal.data(), seal.size() - 4));
        ClockProbe out(staged);
        if (!out.Publish(seal.data(), seal.size(), path, copyFolder))
            return std::nullopt;
        return Sealed::Apart;
    }
    // The bytes sealed must be on disk before the seal says so (a whole copy is not synced).
    for (const std::string* place : {&folder, &copyFolder}) {
        for (int i = 0; i < 3; ++i) {
            DSFile file;
            if (!file.Open(FilePath(*place, name, i), DSFile::Disposition::OpenExisting, true) || !file.Sync())
                return std::nullopt;
        }
    }
    if (!Identify(folder, name, ids) || !Identify(copyFolder, name, copyIds))
        return std::nullopt;
    if (!ReadNow(folder, copyFolder, name, ids, copyIds, staged, now))
        return std::nullopt;
    const bool equal = SameBytes(now);
    // Whether the copy is the last save this keeper knew (its own, as it left it), which the next
    // open's words may call it, whether the store beside it holds the same or not.
    const bool lastSave = marked_ && DSChangeLog::FolderKey(copyFolder) == copyFolder_ && copyIds == copyIds_;
    if (!equal && marked_ && DSChangeLog::FolderKey(folder) == folder_) {
        marked_ = false;
        log_.Forget();
    }
    // Two that hold the same bytes and fail their checks alike say so to the next open, which
    // would otherwise take them for whole unread.
    const std::string notes =
        std::string(1, kNotesMark) + (lastSave ? '\x01' : '\x00') +
        (equal ? (damage ? *damage : Damage(folder, copyFolder)) : DSDamage()).Encode();
    std::vector<uint8_t> seal(kSealSize + kDamageLengthSize + notes.size());
    std::memcpy(seal.data(), kSealMagic, sizeof kSealMagic);
    for (size_t i = 0; i < 6; ++i) {
        uint8_t* at = seal.data() + sizeof kSealMagic + kReadingSize * i;
        PutId(at, now[i].id);
        PutBE32(at + kIdSize, now[i].crc);
    }
    uint8_t* at = seal.data() + kSealSize - 4;
    PutBE32(at, static_cast<uint32_t>(notes.size()));
    std::memcpy(at + kDamageLengthSize, notes.data(), notes.size());
    PutBE32(seal.data() + seal.size() - 4, Crc32(seal.data(), seal.size() - 4));
    ClockProbe out(staged);
    if (!out.Publish(seal.data(), seal.size(), path, copyFolder))
        return std::nullopt;
    return equal ? Sealed::Equal : Sealed::Apart;
}

namespace {

// What a seal says of one file: the reading sealed, and (seals of earlier makes) whether the
// identity sealed may stand for the bytes at all.
struct SealedFile {
    DSCopyKeeper::Reading reading;
    bool identityVouches = false;
    bool hasCrc = false;
};

}  // namespace

DSCopyKeeper::SealFound DSCopyKeeper::TakeSeal(const std::string& folder, const std::string& copyFolder,
                                               const std::string& name, bool leaveOnDisk)
{
    const std::string path = copyFolder + "/" + SealName(name);
    const std::optional<std::string> bytes = ReadUnheld(path);
    if (!bytes)
        return SealFound::None;
    // Whatever is found of it goes, durably, before anything may write the two: a seal
    // outliving this open would vouch for a copy that the open's changes no longer match.
    if (!leaveOnDisk && (!DSFile::RemoveFile(path) || !DSFile::SyncFolder(copyFolder)))
        return SealFound::Stale;
    const size_t size = bytes->size();
    const auto* seal = reinterpret_cast<const uint8_t*>(bytes->data());
    const bool withDamage = size > kSealSize + kDamageLengthSize &&
                            GetBE32(seal + kSealSize - 4) == size - kSealSize - kDamageLengthSize;
    if (size != kSealSize && size != kIdsOnlySealSize && size != kPairedCrcSealSize && !withDamage)
        return SealFound::None;
    if (std::memcmp(seal, kSealMagic, sizeof kSealMagic) != 0 || GetBE32(seal + size - 4) != Crc32(seal, size - 4))
        return SealFound::None;
    const std::string notes =
        withDamage ? std::string(bytes->data() + kSealSize - 4 + kDamageLengthSize, size - kSealSize - kDamageLengthSize)
                   : std::string();
    // This make's notes; or an earlier make's words of the damage alone (read below, once the
    // copy is found as sealed: it holds what the two failed).
    std::optional<DSDamage> damage = DSDamage();
    sealedCopyWasLastSave_ = false;
    if (notes.size() >= 2 && notes[0] == kNotesMark) {
        sealedCopyWasLastSave_ = notes[1] != 0;
        damage = DSDamage::Decode(std::string_view(notes).substr(2));
        if (!damage)
            return SealFound::None;
    } else if (!notes.empty()) {
        damage.reset();
    }
    std::array<SealedFile, 6> sealed;
    for (size_t i = 0; i < 6; ++i) {
        if (size == kSealSize || withDamage) {
            const uint8_t* at = seal + sizeof kSealMagic + kReadingSize * i;
            sealed[i] = {{GetId(at), GetBE32(at + kIdSize)}, true, true};
        } else {
            const uint8_t* crc = seal + kIdsOnlySealSize - 4 + 4 * (i % 3);
            sealed[i] = {{GetId(seal + sizeof kSealMagic + kIdSize * i), size == kPairedCrcSealSize ? GetBE32(crc) : 0},
                         false, size == kPairedCrcSealSize};
        }
    }
    // A folder's three files are as sealed where each is the very file sealed (its identity the
    // one it had when the close read it), or else holds the bytes sealed, read now (the folder
    // copied or restored whole, its permissions or times changed). A seal of an earlier make
    // paired identities with bytes read at another moment: its files are read.
    const auto asSealed = [&](const std::string& place, size_t first, std::array<std::optional<Reading>, 3>& kept) {
        Ids now;
        if (JournalWaits(place, name) || !Identify(place, name, now))
            return false;
        for (size_t i = 0; i < 3; ++i) {
            const SealedFile& file = sealed[first + i];
            if (file.identityVouches && file.reading.id == now[i]) {
                kept[i] = file.reading;
                continue;
            }
            if (file.reading.id.length != now[i].length)
                return false;
            // A seal without CRCs tells only which side changed, by its identities; it vouches
            // for no bytes: those the two sides hold are compared below.
            if (!file.hasCrc && file.reading.id != now[i])
                return false;
            const std::optional<uint32_t> crc = FileCrc32(FilePath(place, name, static_cast<int>(i)));
            if (!crc || (file.hasCrc && *crc != file.reading.crc))
                return false;
            sealed[first + i].reading = {now[i], *crc};
        }
        return true;
    };
    std::array<std::optional<Reading>, 3> storeKept;
    std::array<std::optional<Reading>, 3> copyKept;
    if (!asSealed(copyFolder, 3, copyKept))
        return SealFound::Stale;
    // The copy is as sealed: whatever happened to the store since, the copy still holds what the
    // close read of it.
    if (!asSealed(folder, 0, storeKept))
        return SealFound::StoreChanged;
    std::array<Reading, 6> found;
    for (size_t i = 0; i < 6; ++i)
        found[i] = sealed[i].reading;
    if (!SameBytes(found))
        return SealFound::Apart;
    // Sealed in words by an earlier make: what the two fail is read of the copy, as sealed.
    if (!damage)
        damage = DSContainer::SurveyFolder(copyFolder, name).Checked();
    if (!MarkEqual(folder, copyFolder, name, *damage))
        return SealFound::Stale;
    // What the close read stays known while the files are those it read.
    readFolder_ = DSChangeLog::FolderKey(folder);
    readCopyFolder_ = DSChangeLog::FolderKey(copyFolder);
    readings_ = {};
    for (size_t i = 0; i < 3; ++i) {
        readings_[i] = storeKept[i];
        readings_[3 + i] = copyKept[i];
    }
    return SealFound::Matches;
}

bool DSCopyKeeper::Discard(const std::string& copyFolder)
{
    if (marked_ && DSChangeLog::FolderKey(copyFolder) == copyFolder_) {
        Release();
        marked_ = false;
        log_.Forget();
    }
    // A working name of the program's own, which no person gives a folder: the document's open
    // removes what a removal cut short left under it, and nothing else.
    const fs::path key(DSChangeLog::FolderKey(copyFolder));
    const std::string aside = (key.parent_path() / (velk::working::kGonePrefix + key.filename().string())).string();
    if (!DSFile::KeepEarlierLeftover(aside))
        return false;
    std::error_code error;
    // The copy's name goes durably before its files do: a power cut then leaves no part of it.
    const std::string parent = fs::path(aside).parent_path().string();
    if (!DSFile::RenamePath(copyFolder, aside) || !DSFile::SyncFolder(parent))
        return false;
    // What the copy holds is files; anything else goes as the file system removes it.
    for (fs::directory_iterator it(aside, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        if (it->is_regular_file(error))
            DSFile::RemoveFile(it->path().string());
        else
            fs::remove_all(it->path(), error);
    }
    return DSFile::RemoveFolder(aside) && DSFile::SyncFolder(parent);
}

bool DSCopyKeeper::FinishJournal(const std::string& folder, const std::string& name, std::string* keptAside)
{
    DSJournal journal;
    journal.SetPlace(folder, name);
    const bool finished = journal.Recover();
    if (keptAside)
        *keptAside = journal.TakeKeptAside();
    return finished;
}
