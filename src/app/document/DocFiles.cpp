#include "app/document/DocFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/document/DocPaths.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "store/DSFile.h"
#include "store/TsxDataStore.h"
#include "store/WorkingNames.h"

namespace fs = std::filesystem;

namespace velk::docfiles {

namespace {

// A file or a folder with all in it; what cannot be removed stays. Only for what a primitive's
// permit covers, or a file.
void RemoveAll(const fs::path& path)
{
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

// RemoveWhole once the permit was looked at.
void RemoveFolderWhole(const fs::path& folder)
{
    if (!IsFolder(folder))
        return;
    const fs::path gone = RemovalName(folder);
    if (!DSFile::KeepEarlierLeftover(gone.string()))
        return;
    std::error_code error;
    fs::rename(folder, gone, error);
    if (error || !SyncFolder(folder.parent_path(), error))
        return;
    RemoveAll(gone);
    SyncFolder(folder.parent_path(), error);
}

}  // namespace

void RemoveFile(const fs::path& path)
{
    std::error_code ignored;
    if (!fs::is_directory(fs::symlink_status(path, ignored)))
        fs::remove(path, ignored);
}

bool KeepEarlierLeftover(const fs::path& path)
{
    return DSFile::KeepEarlierLeftover(path.string());
}

bool IsFolder(const fs::path& path)
{
    std::error_code ignored;
    return fs::is_directory(path, ignored);
}

// Copies a store file into a new safety copy. The system moves the bytes itself, without
// passing them through this process, and starts writing each step to the disk as it goes, so
// that the sync of the whole copy afterwards has less to wait for. What it cannot copy so (a
// file system that does not take it, a file that is no plain file) CopyFileContents copies,
// and says why that fails.
bool CopyStoreFile(const fs::path& from, const fs::path& to, std::error_code& error)
{
    constexpr size_t kStep = size_t{8} << 20;
    constexpr int kNotSo = -1;
    const int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    int out = -1;
    if (in >= 0 && ::fstat(in, &status) == 0 && S_ISREG(status.st_mode))
        out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
    int failure = out < 0 ? kNotSo : 0;
    off_t done = 0;
    while (failure == 0 && done < status.st_size) {
        const ssize_t moved = ::copy_file_range(in, nullptr, out, nullptr, kStep, 0);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved <= 0) {
            failure = moved < 0 ? errno : kNotSo;
            break;
        }
        ::sync_file_range(out, done, moved, SYNC_FILE_RANGE_WRITE);
        done += moved;
    }
    if (out >= 0 && ::close(out) != 0 && failure == 0)
        failure = errno;
    if (in >= 0)
        ::close(in);
    if (failure == 0) {
        error.clear();
        return true;
    }
    if (failure == kNotSo || failure == EXDEV || failure == ENOSYS || failure == EOPNOTSUPP || failure == EINVAL)
        return CopyFileContents(from, to, error);
    error.assign(failure, std::generic_category());
    return false;
}

// Copies everything in from into to (created as needed), overwriting files, each with
// copyFile; the excluded paths (which may lie inside from, such as the target itself) are
// left out. On failure, failed names what could not be read or written.
bool CopyContents(const fs::path& from, const fs::path& to, const std::vector<fs::path>& exclude, std::error_code& error,
                  fs::path& failed, FileCopy copyFile)
{
    failed = to;
    fs::create_directories(to, error);
    if (error)
        return false;
    failed = from;
    fs::directory_iterator it(from, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::path& source = it->path();
        if (std::any_of(exclude.begin(), exclude.end(), [&](const fs::path& e) { return IsSameOrInside(source, e); }))
            continue;
        const fs::path target = to / source.filename();
        failed = source;
        if (it->is_directory(error)) {
            if (!CopyContents(source, target, exclude, error, failed, copyFile))
                return false;
        } else if (!error) {
            copyFile(source, target, error);
            // A source that can be read puts the blame on the copy being written.
            std::error_code readable;
            if (error && CanOpenForReading(source, readable))
                failed = target;
        }
        if (error)
            return false;
    }
    if (error)
        failed = from;
    return !error;
}

bool CopyContents(const fs::path& from, const fs::path& to, const std::vector<fs::path>& exclude, std::error_code& error)
{
    fs::path failed;
    return CopyContents(from, to, exclude, error, failed, &CopyFileContents);
}

fs::path RemovalName(const fs::path& folder)
{
    return folder.parent_path() / (working::kGonePrefix + folder.filename().string());
}

// Removes a folder so that no part of it is ever left under its name, whatever cuts the removal
// short: it is renamed out of the way first, durably.
void RemoveWhole(const fs::path& folder, const SavePermit& permit)
{
    if (IsFolder(folder) && permit.Allows("Removing a folder", folder))
        RemoveFolderWhole(folder);
}

// What a removal cut short left under its working name (RemoveWhole, DSCopyKeeper::Discard).
std::vector<fs::path> RemovalLeftovers(const fs::path& root)
{
    std::vector<fs::path> leftovers;
    std::error_code error;
    for (fs::directory_iterator it(root, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        if (it->path().filename().string().starts_with(working::kGonePrefix))
            leftovers.push_back(it->path());
    }
    return leftovers;
}

std::vector<fs::path> NoPartOfTheSave(const fs::path& folder)
{
    std::vector<fs::path> left;
    std::error_code error;
    for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        // A folder a person named like one of the program's own (velkdatastore.old, kept by
        // hand) is part of what the folder holds.
        const bool working = name.starts_with(working::kPrefix) || name == working::kStagedCopy;
        std::error_code ignored;
        // A backup in the document folder copied into each backup would double it with each one.
        const bool holdsAStore = name != kStoreName && name != kSafetyCopyName && it->is_directory(ignored) &&
                                 IsFolder(it->path() / kStoreName);
        if (working || holdsAStore)
            left.push_back(it->path());
    }
    return left;
}

// Where ReplaceFolder keeps the folder it replaces until the new one has its name.
fs::path SetAside(const fs::path& target)
{
    return target.parent_path() / (working::kAsidePrefix + target.filename().string());
}

fs::path OldSetAside(const fs::path& target)
{
    fs::path aside = target;
    aside += working::kOldSuffix;
    return aside;
}

// Puts the folder staged in the place of target. The old target is renamed aside first and
// deleted only once staged is in place; on failure the old target goes back. With exchange, the
// two change places in one step where the file system can, so that target is never missing (the
// old target is then at staged's name, and goes): only for a staged name that nothing reads.
// Without an exchange (a network share, a FAT stick), a cut between the two renames leaves the
// name empty and the old folder whole aside: PutBackSetAside finds it there.
bool ReplaceFolder(const fs::path& staged, const fs::path& target, const SavePermit& permit, bool exchange)
{
    std::error_code error;
    const fs::path aside = SetAside(target);
    const bool hadTarget = fs::exists(target, error);
    if (hadTarget && !permit.Allows("Replacing a folder", target))
        return false;
    if (exchange && hadTarget && ::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        // The new name must outlast a power cut before the old folder goes.
        const bool synced = SyncFolder(target.parent_path(), error);
        RemoveAll(staged);
        return SyncFolder(target.parent_path(), error) && synced;
    }
    if (hadTarget) {
        if (!DSFile::KeepEarlierLeftover(aside.string()))
            return false;
        fs::rename(target, aside, error);
        if (error)
            return false;
    }
    fs::rename(staged, target, error);
    if (error) {
        if (hadTarget) {
            std::error_code ignored;
            fs::rename(aside, target, ignored);
        }
        return false;
    }
    // The new name must outlast a power cut as much as the bytes behind it, and before the old
    // folder goes.
    if (!SyncFolder(target.parent_path(), error))
        return false;
    RemoveFolderWhole(aside);
    return true;
}

// A folder that ReplaceFolder had set aside when it was cut short, before the new folder took
// its name, is still the folder: it gets its name back, durably. Beside a folder of that name it
// is the one replaced, and goes.
void PutBackSetAside(const fs::path& target, const std::function<SavePermit(const fs::path&)>& guard)
{
    std::error_code error;
    const fs::path aside = SetAside(target);
    if (!IsFolder(aside))
        return;
    if (fs::exists(target, error) || error) {
        RemoveWhole(aside, guard(aside));
        return;
    }
    fs::rename(aside, target, error);
    if (!error)
        SyncFolder(target.parent_path(), error);
}

// The files of a safety copy's folder that are no store files: its document and the seal.
std::vector<fs::path> CopyOnlyFiles(const fs::path& copy)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(copy, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (CTsxDataStore::IsCopyDocumentFile(name) || name == std::string(kStoreName) + working::kSealSuffix ||
            name == std::string(kStoreName) + working::kSealSuffix + working::kStagedSuffix)
            files.push_back(it->path());
    }
    return files;
}

namespace {

// The names of the folder's entries that its store does not own.
std::vector<fs::path> EntriesNotOwned(const fs::path& folder, std::error_code& error)
{
    std::vector<fs::path> names;
    for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        if (!CTsxDataStore::OwnsFolderFile(it->path().filename().string()))
            names.push_back(it->path().filename());
    }
    return names;
}

}  // namespace

std::vector<fs::path> EntriesNotOwnedIn(const fs::path& folder)
{
    std::error_code error;
    std::vector<fs::path> entries;
    for (const fs::path& name : EntriesNotOwned(folder, error))
        entries.push_back(folder / name);
    return entries;
}

bool CarryEntriesNotOwned(const fs::path& store, const fs::path& copy, std::error_code& error, bool keepOthers)
{
    // No store folder (gone, or something else under its name): nothing in it to carry.
    if (!IsFolder(store))
        return true;
    const std::vector<fs::path> kept = EntriesNotOwned(store, error);
    const std::vector<fs::path> carried = error ? std::vector<fs::path>() : EntriesNotOwned(copy, error);
    if (error)
        return false;
    bool removed = false;
    for (const fs::path& name : carried) {
        if (!keepOthers && std::find(kept.begin(), kept.end(), name) == kept.end()) {
            RemoveAll(copy / name);
            removed = true;
        }
    }
    for (const fs::path& name : kept) {
        const fs::path from = store / name;
        const fs::path to = copy / name;
        if (fs::is_regular_file(fs::symlink_status(from, error))) {
            // Whole or not at all, durable: written aside, then renamed.
            const std::optional<std::string> bytes = ReadBinaryFile(from, error);
            if (bytes)
                WriteBinaryFileIfChanged(to, *bytes, error);
        } else if (!error) {
            RemoveAll(to);
            fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
            if (!error && IsFolder(to))
                SyncFolderTree(to, error);
            removed = true;
        }
        if (error)
            return false;
    }
    return !removed || SyncFolder(copy, error);
}

// The document file at target made to hold the bytes of from (the safety copy's document). A
// hard link put in place by a rename needs no room on the disk, so a full disk does not stop
// it; where links cannot be made, the bytes are written.
bool RestoreDocumentFile(const fs::path& from, const std::string& bytes, const fs::path& target,
                         const SavePermit& permit)
{
    const std::optional<std::string> there = ReadBinaryFile(target);
    if (there == bytes)
        return true;
    if (there && !permit.Allows("Putting a document back", target))
        return false;
    std::string staged = target.string() + ".XXXXXX";
    const int fd = ::mkstemp(staged.data());
    if (fd >= 0) {
        ::close(fd);
        ::unlink(staged.c_str());
        if (::link(from.c_str(), staged.c_str()) == 0) {
            std::error_code error;
            fs::rename(staged, target, error);
            // The link's new name needs both folders synced.
            if (!error)
                return SyncFolder(target.parent_path(), error) && SyncFolder(from.parent_path(), error);
            ::unlink(staged.c_str());
        }
    }
    return WriteBinaryFile(target, bytes);
}


namespace {

// name_<counter>, its end giving way where the whole would be longer than a file system's name.
std::string WithCounter(const std::string& name, int counter)
{
    constexpr size_t kLongestName = 255;
    const std::string tail = "_" + std::to_string(counter);
    return name.substr(0, kLongestName - std::min(kLongestName, tail.size())) + tail;
}

}  // namespace

bool PutStoreFilesBack(const fs::path& copy, const fs::path& store, const SavePermit& permit, std::error_code& error)
{
    if (!permit.Allows("Putting a store's files back", store))
        return false;
    const fs::path journal = store / (std::string(kStoreName) + ".jnl");
    if (fs::exists(journal, error) && (!fs::remove(journal, error) || !SyncFolder(store, error)))
        return false;
    // The copy's store files alone: what a person put in the copy's folder stays there.
    std::vector<fs::path> leftOut = CopyOnlyFiles(copy);
    for (const fs::path& entry : EntriesNotOwnedIn(copy))
        leftOut.push_back(entry);
    return !error && CopyContents(copy, store, leftOut, error) && SyncFolderTree(store, error);
}

// The first of name, name_2, name_3... that names nothing in folder.
std::string FreeBackupName(const fs::path& folder, const std::string& name)
{
    std::string free = name;
    std::error_code error;
    for (int counter = 2; fs::exists(folder / free, error) && counter < 10000; ++counter)
        free = WithCounter(name, counter);
    return free;
}

// The whole backup built at working takes the name in folder, or that name with a counter when
// it was taken meanwhile: a backup never goes over another. The name is durable when this
// returns true; name is then the one taken.
bool PublishBackup(const fs::path& working, const fs::path& folder, std::string& name, std::error_code& error)
{
    const std::string proposed = name;
    for (int counter = 2; counter < 10000; ++counter) {
        const fs::path target = folder / name;
        if (::renameat2(AT_FDCWD, working.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return SyncFolder(folder, error);
        const int refused = errno;
        // A file system without the flag: the name is looked at first.
        const bool noFlag = refused == EINVAL || refused == ENOSYS;
        if (noFlag && !fs::exists(target, error) && !error) {
            fs::rename(working, target, error);
            return !error && SyncFolder(folder, error);
        }
        if (!noFlag && refused != EEXIST && refused != ENOTEMPTY) {
            error.assign(refused, std::generic_category());
            return false;
        }
        name = FreeBackupName(folder, WithCounter(proposed, counter));
    }
    error = std::make_error_code(std::errc::file_exists);
    return false;
}

// Moves each entry of from into to that to does not hold; false when one could not be moved.
bool MoveEntries(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    std::vector<fs::path> names;
    for (fs::directory_iterator it(from, error); !error && it != fs::directory_iterator(); it.increment(error))
        names.push_back(it->path().filename());
    bool moved = !error;
    for (const fs::path& name : names) {
        std::error_code failed;
        if (!fs::exists(to / name, failed))
            fs::rename(from / name, to / name, failed);
        moved = moved && !failed;
    }
    return moved;
}

}  // namespace velk::docfiles
