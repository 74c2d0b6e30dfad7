#include "support/FileCuts.h"

#include "support/FileCutsLedger.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace velk::test {

namespace cuts {

std::atomic<bool> gArmed{false};
std::atomic<bool> gLacksExchange{false};
std::atomic<bool> gLacksFolderSync{false};
std::atomic<bool> gFolderSyncFails{false};
// How many of the oldest unsynced entry changes a power loss keeps; negative: none.
std::atomic<int64_t> gPowerKeepsOldest{-1};
// When positive, the next folders keep one more each than the folder before, modulo this.
std::atomic<int64_t> gPowerKeepsCycle{0};
thread_local bool tInLedger = false;

namespace {

namespace fs = std::filesystem;

using Key = std::pair<dev_t, ino_t>;

Key KeyOf(const struct stat& status)
{
    return {status.st_dev, status.st_ino};
}

// A folder an entry change was made in. Its descriptor follows it through renames; a folder
// removed and brought back by the undo gets the new folder's.
struct Folder {
    Key key;
    int fd = -1;  // O_PATH
};

// What a removal, or a rename over an entry, took away: what the undo brings back.
struct Gone {
    enum class Type { None, File, Folder, Link };
    Type type = Type::None;
    mode_t mode = 0;
    std::string bytes;         // a file's bytes as a power loss leaves them; a link's target
    Folder* folder = nullptr;  // a removed folder that entry changes were made in
};

struct EntryChange {
    enum class Kind { Made, Removed, Renamed, Exchanged };
    Kind kind = Kind::Made;
    Folder* folder = nullptr;  // of the entry made or removed; a rename's source
    std::string name;
    Folder* toFolder = nullptr;  // a rename's target; an exchange's other entry
    std::string toName;
    Gone gone;
    std::array<Folder*, 2> unsynced{};  // its folders not synced since it was made
};

// Where a paused child tells the parent it stopped, and waits to be told to go on.
struct PauseChannel {
    int report = -1;
    int resume = -1;
};

struct Ledger {
    std::mutex mutex;
    std::string root;
    CutKind kind = CutKind::Kill;
    int64_t at = 0;
    std::atomic<int64_t> changes{0};
    // Set by RunPaused: at change `at` the process waits instead of ending.
    PauseChannel pause;
    // Power: the bytes of each file the process changed since its last sync, by device and
    // inode, as they were at that sync.
    std::map<Key, std::string> synced;
    // Power: the entry changes not yet made durable by syncs of their folders, oldest first;
    // the removal or rename under way; the folders they were made in, and those still there by
    // the key they have now.
    std::vector<EntryChange> entries;
    std::optional<EntryChange> pending;
    std::vector<std::unique_ptr<Folder>> folders;
    std::map<Key, Folder*> liveFolders;
};

// Never destroyed: a thread may still write while the program ends.
Ledger& TheLedger()
{
    static Ledger* ledger = new Ledger;
    return *ledger;
}

bool Power(const Ledger& ledger)
{
    return ledger.kind == CutKind::Power;
}

// Whether a power loss can undo entry changes: not where the file system makes each one durable
// as it is made.
bool KeepsNames(const Ledger& ledger)
{
    return Power(ledger) && !gLacksFolderSync.load(std::memory_order_relaxed);
}

std::string ReadAll(int fd)
{
    std::string bytes;
    char buffer[65536];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0)
            bytes.append(buffer, static_cast<size_t>(got));
    }
    return bytes;
}

void WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n <= 0 && errno != EINTR)
            break;
        done += n > 0 ? static_cast<size_t>(n) : 0;
    }
    (void)::ftruncate(fd, static_cast<off_t>(bytes.size()));
}

bool FileKey(int fd, Key& key)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    key = KeyOf(status);
    return true;
}

void KeepBytesFrom(Ledger& ledger, int readable)
{
    Key key;
    if (FileKey(readable, key) && !ledger.synced.contains(key))
        ledger.synced.emplace(key, ReadAll(readable));
}

std::string LinkTarget(const std::string& link)
{
    char buffer[4096];
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

std::string RealPath(const std::string& path)
{
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string resolved = real;
    std::free(real);
    return resolved;
}

// A path as PathAt gives it: its folder and its last name.
std::pair<std::string, std::string> Split(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The folder at path, held by a descriptor from its first entry change on.
Folder* FolderAt(Ledger& ledger, const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return nullptr;
    if (const auto found = ledger.liveFolders.find(KeyOf(status)); found != ledger.liveFolders.end())
        return found->second;
    const int fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    Folder* folder = ledger.folders.emplace_back(std::make_unique<Folder>(Folder{KeyOf(status), fd})).get();
    ledger.liveFolders[folder->key] = folder;
    return folder;
}

std::array<Folder*, 2> Unsynced(Folder* one, Folder* other)
{
    return {one, other == one ? nullptr : other};
}

// What the entry at path is, kept for the undo of its removal. A file's bytes are those a power
// loss leaves: as at its last sync if it changed since, else as now.
Gone GoneAt(const Ledger& ledger, const std::string& path)
{
    Gone gone;
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return gone;
    gone.mode = status.st_mode & 07777;
    if (S_ISREG(status.st_mode)) {
        gone.type = Gone::Type::File;
        if (const auto kept = ledger.synced.find(KeyOf(status)); kept != ledger.synced.end()) {
            gone.bytes = kept->second;
        } else if (const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); fd >= 0) {
            gone.bytes = ReadAll(fd);
            ::close(fd);
        }
    } else if (S_ISDIR(status.st_mode)) {
        gone.type = Gone::Type::Folder;
        const auto found = ledger.liveFolders.find(KeyOf(status));
        gone.folder = found != ledger.liveFolders.end() ? found->second : nullptr;
    } else if (S_ISLNK(status.st_mode)) {
        gone.type = Gone::Type::Link;
        gone.bytes = LinkTarget(path);
    }
    return gone;
}

void RecordMade(Ledger& ledger, const std::string& path, const std::string& source)
{
    EntryChange change;
    std::string folderPath;
    std::tie(folderPath, change.name) = Split(path);
    change.folder = FolderAt(ledger, folderPath);
    if (!change.folder)
        return;
    change.unsynced = Unsynced(change.folder, source.empty() ? nullptr : FolderAt(ledger, Split(source).first));
    ledger.entries.push_back(std::move(change));
}

// A synced folder makes the entry changes in it durable; one across two folders needs both.
void FolderSynced(Ledger& ledger, const Key& key)
{
    const auto found = ledger.liveFolders.find(key);
    if (found == ledger.liveFolders.end())
        return;
    for (EntryChange& change : ledger.entries) {
        for (Folder*& folder : change.unsynced) {
            if (folder == found->second)
                folder = nullptr;
        }
    }
    std::erase_if(ledger.entries, [](const EntryChange& change) { return !change.unsynced[0] && !change.unsynced[1]; });
}

// Where an entry of the folder is now, below the root.
std::string PathBelowRoot(const Ledger& ledger, const Folder* folder, const std::string& name)
{
    std::string path = LinkTarget("/proc/self/fd/" + std::to_string(folder->fd)) + "/" + name;
    if (path.starts_with(ledger.root + "/"))
        path.erase(0, ledger.root.size() + 1);
    return path;
}

// A folder removed since: a power loss's undo can change nothing in it (and the removal itself,
// when not yet durable, is a change of its own).
bool Removed(const Folder* folder)
{
    struct stat status {};
    return folder && ::fstat(folder->fd, &status) == 0 && status.st_nlink == 0;
}

std::string Describe(const Ledger& ledger, const EntryChange& change)
{
    const std::string path = PathBelowRoot(ledger, change.folder, change.name);
    switch (change.kind) {
    case EntryChange::Kind::Made: return "made " + path;
    case EntryChange::Kind::Removed: return "removed " + path;
    case EntryChange::Kind::Renamed:
        return "renamed " + path + " to " + PathBelowRoot(ledger, change.toFolder, change.toName);
    case EntryChange::Kind::Exchanged:
        return "exchanged " + path + " with " + PathBelowRoot(ledger, change.toFolder, change.toName);
    }
    return path;
}

void ForgetEntries(Ledger& ledger)
{
    ledger.entries.clear();
    ledger.pending.reset();
    for (const auto& folder : ledger.folders)
        ::close(folder->fd);
    ledger.folders.clear();
    ledger.liveFolders.clear();
}

// The undo of a power loss. Each step acts in the folders by their descriptors, so a folder
// renamed since is found; a step whose entry is no longer as the change left it (moved by a
// durable change since) is passed over.

void RemoveTree(int dirfd, const std::string& name)
{
    const int fd = ::openat(dirfd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr) {
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name);
        }
        for (const std::string& inside : names) {
            struct stat status {};
            if (::fstatat(fd, inside.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode))
                RemoveTree(fd, inside);
            else
                ::unlinkat(fd, inside.c_str(), 0);
        }
        ::closedir(dir);
    } else if (fd >= 0) {
        ::close(fd);
    }
    ::unlinkat(dirfd, name.c_str(), AT_REMOVEDIR);
}

// Files it makes get their bytes here: the byte model leaves them alone (madeNew).
void BringBack(const Folder& folder, const std::string& name, const Gone& gone, std::set<Key>& madeNew)
{
    switch (gone.type) {
    case Gone::Type::File: {
        const int fd = ::openat(folder.fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, gone.mode);
        if (fd < 0)
            return;
        WriteAll(fd, gone.bytes);
        (void)::fchmod(fd, gone.mode);
        struct stat status {};
        if (::fstat(fd, &status) == 0)
            madeNew.insert(KeyOf(status));
        ::close(fd);
        return;
    }
    case Gone::Type::Folder:
        if (::mkdirat(folder.fd, name.c_str(), gone.mode) != 0)
            return;
        (void)::fchmodat(folder.fd, name.c_str(), gone.mode, 0);
        if (gone.folder) {
            const int fd = ::openat(folder.fd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd >= 0) {
                ::close(gone.folder->fd);
                gone.folder->fd = fd;
            }
        }
        return;
    case Gone::Type::Link:
        (void)::symlinkat(gone.bytes.c_str(), folder.fd, name.c_str());
        return;
    case Gone::Type::None:
        return;
    }
}

void Undo(const EntryChange& change, std::set<Key>& madeNew)
{
    const int folder = change.folder->fd;
    const char* name = change.name.c_str();
    switch (change.kind) {
    case EntryChange::Kind::Made: {
        struct stat status {};
        if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            return;
        if (S_ISDIR(status.st_mode))
            RemoveTree(folder, change.name);
        else
            ::unlinkat(folder, name, 0);
        return;
    }
    case EntryChange::Kind::Removed:
        BringBack(*change.folder, change.name, change.gone, madeNew);
        return;
    case EntryChange::Kind::Renamed:
        if (::renameat(change.toFolder->fd, change.toName.c_str(), folder, name) == 0)
            BringBack(*change.toFolder, change.toName, change.gone, madeNew);
        return;
    case EntryChange::Kind::Exchanged:
        (void)::renameat2(change.toFolder->fd, change.toName.c_str(), folder, name, RENAME_EXCHANGE);
        return;
    }
}

void PutBack(const fs::path& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    WriteAll(fd, bytes);
    ::close(fd);
}

// Every file under the root that still has unsynced bytes gets its synced bytes back, wherever
// it is named now; but for the files the undo made.
void PutBackUnsynced(const Ledger& ledger, const std::set<Key>& madeNew)
{
    std::error_code error;
    for (fs::recursive_directory_iterator it(ledger.root, error), end; !error && it != end; it.increment(error)) {
        struct stat status {};
        if (::lstat(it->path().c_str(), &status) != 0 || !S_ISREG(status.st_mode) || madeNew.contains(KeyOf(status)))
            continue;
        const auto found = ledger.synced.find(KeyOf(status));
        if (found != ledger.synced.end())
            PutBack(it->path(), found->second);
    }
}

[[noreturn]] void Cut(const Ledger& ledger)
{
    if (Power(ledger)) {
        std::set<Key> madeNew;
        // In each folder the later changes go: those kept are its oldest.
        const int64_t keep = gPowerKeepsOldest.load();
        const int64_t cycle = gPowerKeepsCycle.load();
        std::vector<bool> undone(ledger.entries.size(), true);
        if (keep >= 0) {
            // Each folder's share, by the order of its oldest change: how many it keeps, and
            // how many it has met so far.
            std::map<const Folder*, std::pair<int64_t, int64_t>> folders;
            for (size_t i = 0; i < ledger.entries.size(); ++i) {
                const auto next = static_cast<int64_t>(folders.size());
                auto& [kept, seen] =
                    folders.try_emplace(ledger.entries[i].folder, cycle > 0 ? (keep + next) % cycle : keep, 0)
                        .first->second;
                undone[i] = seen++ >= kept;
            }
        }
        for (size_t i = ledger.entries.size(); i-- > 0;) {
            if (undone[i])
                Undo(ledger.entries[i], madeNew);
        }
        PutBackUnsynced(ledger, madeNew);
    }
    ::_exit(kCutExit);
}

constexpr char kPaused = 'P';
constexpr char kEnded = 'E';

// Tells the parent the process stopped before this change and waits until it says go on. The
// ledger stays held: the process's other threads' changes wait too.
void Pause(const Ledger& ledger)
{
    if (::write(ledger.pause.report, &kPaused, 1) != 1)
        return;
    char go;
    while (::read(ledger.pause.resume, &go, 1) < 0 && errno == EINTR) {
    }
}

void Arm(const fs::path& root, CutKind kind, int64_t at, PauseChannel pause)
{
    DisarmFileCuts();
    Ledger& ledger = TheLedger();
    std::lock_guard lock(ledger.mutex);
    ledger.root = fs::canonical(root).string();
    ledger.kind = kind;
    ledger.at = at;
    ledger.pause = pause;
    ledger.changes = 0;
    ledger.synced.clear();
    ForgetEntries(ledger);
    gArmed.store(true);
}

}  // namespace

LedgerScope::LedgerScope()
{
    tInLedger = true;
    TheLedger().mutex.lock();
}

void LedgerScope::Leave()
{
    if (!held_)
        return;
    held_ = false;
    TheLedger().pending.reset();
    TheLedger().mutex.unlock();
    tInLedger = false;
}

std::string LedgerScope::PathAt(int dirfd, const char* path) const
{
    std::string full = path;
    if (full.empty() || full.front() != '/') {
        std::error_code ignored;
        const std::string base = dirfd == AT_FDCWD ? fs::current_path(ignored).string() : PathOf(dirfd);
        full = full.empty() ? base : base + "/" + full;
    }
    while (full.size() > 1 && full.back() == '/')
        full.pop_back();
    const size_t slash = full.rfind('/');
    const std::string name = full.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return RealPath(full);
    const std::string folder = RealPath(slash == 0 ? "/" : full.substr(0, slash));
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string LedgerScope::PathOf(int fd) const
{
    std::string path = LinkTarget("/proc/self/fd/" + std::to_string(fd));
    constexpr std::string_view kDeleted = " (deleted)";
    if (path.ends_with(kDeleted))
        path.resize(path.size() - kDeleted.size());
    return path;
}

bool LedgerScope::UnderRoot(const std::string& path) const
{
    const std::string& root = TheLedger().root;
    return !root.empty() && path.starts_with(root) && (path.size() == root.size() || path[root.size()] == '/');
}

void LedgerScope::Count()
{
    Ledger& ledger = TheLedger();
    if (++ledger.changes != ledger.at)
        return;
    if (ledger.pause.report >= 0)
        Pause(ledger);
    else
        Cut(ledger);
}

void LedgerScope::KeepBytesOf(int fd)
{
    Ledger& ledger = TheLedger();
    if (!Power(ledger))
        return;
    // Through /proc, so a file open for writing only can be read too.
    const int readable = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
    if (readable < 0)
        return;
    KeepBytesFrom(ledger, readable);
    ::close(readable);
}

void LedgerScope::KeepBytesAt(int dirfd, const char* path)
{
    Ledger& ledger = TheLedger();
    if (!Power(ledger))
        return;
    const int readable = ::openat(dirfd, path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (readable < 0)
        return;
    KeepBytesFrom(ledger, readable);
    ::close(readable);
}

void LedgerScope::KeepNone(int fd)
{
    Key key;
    if (Power(TheLedger()) && FileKey(fd, key))
        TheLedger().synced[key].clear();  // also where a removed file's inode is used again
}

void LedgerScope::Synced(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return;
    if (S_ISREG(status.st_mode))
        TheLedger().synced.erase(KeyOf(status));
    else if (S_ISDIR(status.st_mode))
        FolderSynced(TheLedger(), KeyOf(status));
}

void LedgerScope::SyncedAll()
{
    TheLedger().synced.clear();
    TheLedger().entries.clear();
}

void LedgerScope::Made(int dirfd, const char* path)
{
    if (KeepsNames(TheLedger()))
        RecordMade(TheLedger(), PathAt(dirfd, path), {});
}

void LedgerScope::MadeFile(int fd)
{
    if (!KeepsNames(TheLedger()))
        return;
    // Where the file is, also when the name opened was a link to it.
    const std::string path = PathOf(fd);
    if (UnderRoot(path))
        RecordMade(TheLedger(), path, {});
}

void LedgerScope::Linked(int fromDir, const char* from, int toDir, const char* to)
{
    if (!KeepsNames(TheLedger()))
        return;
    // A folder outside the root counts as synced.
    const std::string path = PathAt(toDir, to);
    const std::string source = PathAt(fromDir, from);
    if (UnderRoot(path))
        RecordMade(TheLedger(), path, UnderRoot(source) ? source : std::string());
}

void LedgerScope::Removing(int dirfd, const char* path)
{
    Ledger& ledger = TheLedger();
    if (!KeepsNames(ledger))
        return;
    const std::string full = PathAt(dirfd, path);
    EntryChange change;
    change.kind = EntryChange::Kind::Removed;
    std::string folderPath;
    std::tie(folderPath, change.name) = Split(full);
    change.folder = FolderAt(ledger, folderPath);
    if (!change.folder)
        return;
    change.gone = GoneAt(ledger, full);
    change.unsynced = Unsynced(change.folder, nullptr);
    ledger.pending = std::move(change);
}

void LedgerScope::Renaming(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    Ledger& ledger = TheLedger();
    if (!KeepsNames(ledger))
        return;
    const std::string source = PathAt(fromDir, from);
    const std::string target = PathAt(toDir, to);
    struct stat sourceStatus {};
    struct stat targetStatus {};
    if (::lstat(source.c_str(), &sourceStatus) != 0)
        return;
    const bool replaces = ::lstat(target.c_str(), &targetStatus) == 0;
    if (replaces && KeyOf(sourceStatus) == KeyOf(targetStatus))
        return;  // two names of one file: the rename does nothing
    EntryChange change;
    change.kind = (flags & RENAME_EXCHANGE) ? EntryChange::Kind::Exchanged : EntryChange::Kind::Renamed;
    std::string folderPath;
    std::tie(folderPath, change.name) = Split(source);
    change.folder = FolderAt(ledger, folderPath);
    std::tie(folderPath, change.toName) = Split(target);
    change.toFolder = FolderAt(ledger, folderPath);
    if (!change.folder || !change.toFolder)
        return;
    if (replaces && change.kind == EntryChange::Kind::Renamed)
        change.gone = GoneAt(ledger, target);
    change.unsynced =
        Unsynced(UnderRoot(source) ? change.folder : nullptr, UnderRoot(target) ? change.toFolder : nullptr);
    ledger.pending = std::move(change);
}

void LedgerScope::Done(bool succeeded)
{
    Ledger& ledger = TheLedger();
    if (!ledger.pending)
        return;
    if (succeeded) {
        if (const Folder* removed = ledger.pending->gone.folder)
            ledger.liveFolders.erase(removed->key);  // its inode may be used again
        ledger.entries.push_back(std::move(*ledger.pending));
    }
    ledger.pending.reset();
}

}  // namespace cuts

void ArmFileCuts(const std::filesystem::path& root, CutKind kind, int64_t at)
{
    cuts::Arm(root, kind, at, {});
}

void DisarmFileCuts()
{
    cuts::Ledger& ledger = cuts::TheLedger();
    std::lock_guard lock(ledger.mutex);
    cuts::gArmed.store(false);
    ledger.root.clear();
    ledger.pause = {};
    ledger.synced.clear();
    cuts::ForgetEntries(ledger);
}

int64_t FileChangesSoFar()
{
    return cuts::TheLedger().changes.load();
}

std::vector<std::string> UnsyncedNameChanges()
{
    cuts::Ledger& ledger = cuts::TheLedger();
    std::lock_guard lock(ledger.mutex);
    std::vector<std::string> changes;
    for (const cuts::EntryChange& change : ledger.entries) {
        if (!cuts::Removed(change.folder) && !cuts::Removed(change.toFolder))
            changes.push_back(cuts::Describe(ledger, change));
    }
    return changes;
}

void CutNow()
{
    // Held as by a change: the undo's own file calls pass straight through.
    cuts::LedgerScope held;
    cuts::Cut(cuts::TheLedger());
}

void SetFileSystemLacks(FileSystemLacks lacks)
{
    cuts::gLacksExchange.store(lacks.exchange);
    cuts::gLacksFolderSync.store(lacks.folderSync);
    cuts::gFolderSyncFails.store(lacks.folderSyncFails);
}

void SetPowerLossKeepsOldest(int64_t count, int64_t cycle)
{
    cuts::gPowerKeepsOldest.store(count);
    cuts::gPowerKeepsCycle.store(cycle);
}

namespace {

bool ReadFull(int fd, void* buffer, size_t size)
{
    auto* bytes = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t got = ::read(fd, bytes, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

// In a child: each check that fails is written to fd at once, since a cut may end the child at
// any change after it.
class ChecksToFd : public ::testing::EmptyTestEventListener {
public:
    explicit ChecksToFd(int fd) : fd_(fd) {}
    void OnTestPartResult(const ::testing::TestPartResult& result) override
    {
        if (!result.failed())
            return;
        const std::string text = std::string(result.file_name() ? result.file_name() : "") + ":" +
                                 std::to_string(result.line_number()) + ": " + result.message() + "\n";
        (void)!::write(fd_, text.data(), text.size());
    }

private:
    int fd_;
};

// Forks a child that closes the parent's ends of the channels, runs body armed and ends with
// _exit, after telling report how many changes it made. The checks that fail in it go to checks.
pid_t StartArmed(const std::filesystem::path& root, CutKind kind, int64_t at, const std::function<void()>& body,
                 cuts::PauseChannel pause, int report, int checks, std::initializer_list<int> parentEnds)
{
    std::fflush(nullptr);  // else the child writes out the parent's buffered output again
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    for (const int fd : parentEnds)
        ::close(fd);
    ForwardFailedChecks(checks);
    int code = 0;
    try {
        cuts::Arm(root, kind, at, pause);
        body();
    } catch (...) {
        code = 1;
    }
    const int64_t changes = FileChangesSoFar();
    DisarmFileCuts();
    char message[1 + sizeof changes] = {cuts::kEnded};
    std::memcpy(message + 1, &changes, sizeof changes);
    if (::write(report, message, sizeof message) != sizeof message)
        code = 1;
    ::_exit(code);
}

// The checks a child run failed, read once it has ended, failed again in the calling process so
// that the row that ran the child fails with them.
class ChildChecks {
public:
    ChildChecks() { open_ = ::pipe2(fds_, O_CLOEXEC) == 0; }
    ~ChildChecks()
    {
        for (const int fd : fds_) {
            if (open_ && fd >= 0)
                ::close(fd);
        }
    }
    ChildChecks(const ChildChecks&) = delete;
    ChildChecks& operator=(const ChildChecks&) = delete;

    bool Open() const { return open_; }
    int ChildEnd() const { return fds_[1]; }
    int ParentEnd() const { return fds_[0]; }
    // After the fork: the calling process keeps only its end.
    void Forked()
    {
        ::close(fds_[1]);
        fds_[1] = -1;
    }
    // After the child ended.
    void Judge()
    {
        std::string failed;
        char buffer[4096];
        for (ssize_t got; (got = ::read(fds_[0], buffer, sizeof buffer)) > 0;)
            failed.append(buffer, static_cast<size_t>(got));
        EXPECT_EQ(failed, "") << "checks failed in the child run";
    }

private:
    int fds_[2] = {-1, -1};
    bool open_ = false;
};

// The changes the child told after its tag, if it told them.
int64_t EndedChanges(int report, char tag)
{
    int64_t changes = -1;
    if (tag != cuts::kEnded || !ReadFull(report, &changes, sizeof changes))
        return -1;
    return changes;
}

int WaitFor(pid_t child)
{
    int status = -1;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

bool ExitedWith(int status, int code)
{
    return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

}  // namespace

bool CutRun::Finished() const
{
    return ExitedWith(status, 0);
}

bool CutRun::Cut() const
{
    return ExitedWith(status, kCutExit);
}

bool PauseRun::Finished() const
{
    return ExitedWith(status, 0);
}

CutRun RunCut(const std::filesystem::path& root, CutKind kind, int64_t at, const std::function<void()>& body)
{
    int report[2];
    ChildChecks checks;
    if (!checks.Open() || ::pipe2(report, O_CLOEXEC) != 0)
        return {};
    const pid_t child =
        StartArmed(root, kind, at, body, {}, report[1], checks.ChildEnd(), {report[0], checks.ParentEnd()});
    ::close(report[1]);
    checks.Forked();
    CutRun run;
    if (child > 0) {
        char tag = 0;
        if (ReadFull(report[0], &tag, 1))
            run.changes = EndedChanges(report[0], tag);
        run.status = WaitFor(child);
        if (run.Cut())
            run.changes = at - 1;
        checks.Judge();
    }
    ::close(report[0]);
    return run;
}

std::optional<std::string> UnsyncedNamesAfter(const std::filesystem::path& root, const std::function<void()>& body)
{
    int told[2];
    if (::pipe2(told, O_CLOEXEC) != 0)
        return std::nullopt;
    const CutRun run = RunCut(root, CutKind::Power, 0, [&] {
        body();
        std::string names;
        for (const std::string& change : UnsyncedNameChanges())
            names += change + ";";
        (void)!::write(told[1], names.data(), names.size());
        ::close(told[1]);
        CutNow();
    });
    ::close(told[1]);
    std::string names;
    char buffer[512];
    for (ssize_t got; (got = ::read(told[0], buffer, sizeof buffer)) > 0;)
        names.append(buffer, static_cast<size_t>(got));
    ::close(told[0]);
    if (!run.Cut())
        return std::nullopt;
    return names;
}

PauseRun RunPaused(const std::filesystem::path& root, int64_t at, const std::function<void()>& body,
                   const std::function<void()>& whilePaused)
{
    int report[2];
    int resume[2];
    ChildChecks checks;
    if (!checks.Open() || ::pipe2(report, O_CLOEXEC) != 0)
        return {};
    if (::pipe2(resume, O_CLOEXEC) != 0) {
        ::close(report[0]);
        ::close(report[1]);
        return {};
    }
    const pid_t child = StartArmed(root, CutKind::Kill, at, body, {report[1], resume[0]}, report[1], checks.ChildEnd(),
                                   {report[0], resume[1], checks.ParentEnd()});
    ::close(report[1]);
    ::close(resume[0]);
    checks.Forked();
    PauseRun run;
    std::exception_ptr failure;
    if (child > 0) {
        char tag = 0;
        bool told = ReadFull(report[0], &tag, 1);
        if (told && tag == cuts::kPaused) {
            run.paused = true;
            try {
                whilePaused();
            } catch (...) {
                failure = std::current_exception();
            }
            const char go = 'G';
            told = ::write(resume[1], &go, 1) == 1 && ReadFull(report[0], &tag, 1);
        }
        if (told)
            run.changes = EndedChanges(report[0], tag);
    }
    ::close(resume[1]);
    if (child > 0) {
        run.status = WaitFor(child);
        checks.Judge();
    }
    ::close(report[0]);
    if (failure)
        std::rethrow_exception(failure);
    return run;
}

void ForwardFailedChecks(int fd)
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new ChecksToFd(fd));
}

}  // namespace velk::test
