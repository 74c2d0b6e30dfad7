#include "support/FileCuts.h"

#include "support/FileCutsLedger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>

namespace velk::test {

namespace cuts {

std::atomic<bool> gArmed{false};
thread_local bool tInLedger = false;

namespace {

namespace fs = std::filesystem;

struct Ledger {
    std::mutex mutex;
    std::string root;
    CutKind kind = CutKind::Kill;
    int64_t at = 0;
    std::atomic<int64_t> changes{0};
    // Power: the bytes of each file the process changed since its last sync, by device and
    // inode, as they were at that sync.
    std::map<std::pair<dev_t, ino_t>, std::string> synced;
};

// Never destroyed: a thread may still write while the program ends.
Ledger& TheLedger()
{
    static Ledger* ledger = new Ledger;
    return *ledger;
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

bool FileKey(int fd, std::pair<dev_t, ino_t>& key)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    key = {status.st_dev, status.st_ino};
    return true;
}

void KeepBytesFrom(Ledger& ledger, int readable)
{
    std::pair<dev_t, ino_t> key;
    if (FileKey(readable, key) && !ledger.synced.contains(key))
        ledger.synced.emplace(key, ReadAll(readable));
}

void PutBack(const fs::path& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n <= 0 && errno != EINTR)
            break;
        done += n > 0 ? static_cast<size_t>(n) : 0;
    }
    (void)::ftruncate(fd, static_cast<off_t>(bytes.size()));
    ::close(fd);
}

// Every file under the root that still has unsynced bytes gets its synced bytes back, wherever
// it is named now.
void PutBackUnsynced(const Ledger& ledger)
{
    std::error_code error;
    for (fs::recursive_directory_iterator it(ledger.root, error), end; !error && it != end; it.increment(error)) {
        struct stat status {};
        if (::lstat(it->path().c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        const auto found = ledger.synced.find({status.st_dev, status.st_ino});
        if (found != ledger.synced.end())
            PutBack(it->path(), found->second);
    }
}

[[noreturn]] void Cut(const Ledger& ledger)
{
    if (ledger.kind == CutKind::Power)
        PutBackUnsynced(ledger);
    ::_exit(kCutExit);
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
    if (++ledger.changes == ledger.at)
        Cut(ledger);
}

void LedgerScope::KeepBytesOf(int fd)
{
    Ledger& ledger = TheLedger();
    if (ledger.kind != CutKind::Power)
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
    if (ledger.kind != CutKind::Power)
        return;
    const int readable = ::openat(dirfd, path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (readable < 0)
        return;
    KeepBytesFrom(ledger, readable);
    ::close(readable);
}

void LedgerScope::KeepNone(int fd)
{
    std::pair<dev_t, ino_t> key;
    if (TheLedger().kind == CutKind::Power && FileKey(fd, key))
        TheLedger().synced[key].clear();  // also where a removed file's inode is used again
}

void LedgerScope::Synced(int fd)
{
    std::pair<dev_t, ino_t> key;
    if (FileKey(fd, key))
        TheLedger().synced.erase(key);
}

void LedgerScope::SyncedAll()
{
    TheLedger().synced.clear();
}

}  // namespace cuts

void ArmFileCuts(const std::filesystem::path& root, CutKind kind, int64_t at)
{
    DisarmFileCuts();
    cuts::Ledger& ledger = cuts::TheLedger();
    std::lock_guard lock(ledger.mutex);
    ledger.root = std::filesystem::canonical(root).string();
    ledger.kind = kind;
    ledger.at = at;
    ledger.changes = 0;
    ledger.synced.clear();
    cuts::gArmed.store(true);
}

void DisarmFileCuts()
{
    cuts::Ledger& ledger = cuts::TheLedger();
    std::lock_guard lock(ledger.mutex);
    cuts::gArmed.store(false);
    ledger.root.clear();
    ledger.synced.clear();
}

int64_t FileChangesSoFar()
{
    return cuts::TheLedger().changes.load();
}

bool CutRun::Finished() const
{
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool CutRun::Cut() const
{
    return WIFEXITED(status) && WEXITSTATUS(status) == kCutExit;
}

CutRun RunCut(const std::filesystem::path& root, CutKind kind, int64_t at, const std::function<void()>& body)
{
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return {};
    std::fflush(nullptr);  // else the child writes out the parent's buffered output again
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        int code = 0;
        try {
            ArmFileCuts(root, kind, at);
            body();
        } catch (...) {
            code = 1;
        }
        const int64_t changes = FileChangesSoFar();
        DisarmFileCuts();
        if (::write(channel[1], &changes, sizeof changes) != sizeof changes)
            code = 1;
        ::_exit(code);
    }
    ::close(channel[1]);
    CutRun run;
    if (child > 0) {
        int64_t changes = 0;
        if (::read(channel[0], &changes, sizeof changes) == sizeof changes)
            run.changes = changes;
        while (::waitpid(child, &run.status, 0) < 0 && errno == EINTR) {
        }
        if (run.Cut())
            run.changes = at - 1;
    }
    ::close(channel[0]);
    return run;
}

}  // namespace velk::test
