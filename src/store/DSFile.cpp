/*
 * Reads and writes a locked file at given offsets and changes folders, putting one gate,
 * PassWrite, before each write, cut, creation, rename and removal. The gate's verdict decides
 * whether the system call is made whole, made in part, skipped with success reported, or refused
 * with a chosen error. Its counters are shared by the whole process, while the first recorded
 * error belongs to the calling thread. A successful Open supplies the descriptor and the length;
 * afterwards Wrote can only raise that length and TruncateAt sets it outright. Syncs pass no gate
 * and use up no count, but do nothing once the simulated death has come.
 */
#include "store/DSFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <system_error>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/TextFile.h"
#include "store/WorkingNames.h"

namespace {

// The crash seam: changes left before the "death" (negative: no limit) and whether the last
// one is torn. Tests set it from one thread while no store is busy.
std::atomic<int64_t> writesLeft{-1};
std::atomic<bool> tearLast{false};
std::atomic<bool> exitAtDeath{false};
std::atomic<int64_t> writesDone{0};
std::atomic<bool> syncing{true};
// The failure seam: changes that pass before the one that fails (negative: none fails), and
// its error.
std::atomic<int64_t> failIn{-1};
std::atomic<int> failError{0};

// The first failed change of this thread since it was reset.
thread_local std::error_code firstFailure;

// A change the system refused: its error is kept when it is the first. false.
bool Failed(int error = errno)
{
    // The default argument reads errno at the call, so Failed has to come straight after the
    // system call that set it. An error of 0 is not recorded. Returning false lets callers end a
    // chain with "|| Failed()".
    if (!firstFailure && error != 0)
        firstFailure.assign(error, std::generic_category());
    return false;
}

// The end of a process whose death a test asked for as an exit.
void ExitIfAsked()
{
    if (exitAtDeath.load())
        ::_exit(DSFile::kExitedByTest);
}

// What happens to one change: done in full, done by half where it has bytes to split, skipped
// while success is reported, or refused with errno set.
enum class Pass { Whole, Torn, Dropped, Failed };

// A change that cannot be torn is done whole; a test that asked for an exit ends there.
void DiedIfTorn(Pass pass)
{
    if (pass == Pass::Torn)
        ExitIfAsked();
}

// Decides the fate of one change and uses up one count. With writesLeft at 2 and tearLast set, the
// first change leaves 1 and is Whole, the second leaves 0 and is Torn, and later ones are Dropped.
Pass PassWrite()
{
    // Counted before the verdict, so dropped and failed changes are in the total too.
    ++writesDone;
    int64_t left = writesLeft.load();
    if (left == 0) {
        ExitIfAsked();
        return Pass::Dropped;
    }
    // With failIn at 1, this change passes and leaves 0, the next one fails and leaves -1, and
    // from then on nothing fails. A failing change returns before writesLeft is lowered, so it
    // does not bring the death nearer.
    if (const int64_t fail = failIn.load(); fail >= 0) {
        failIn.store(fail - 1);
        if (fail == 0) {
            errno = failError.load();
            return Pass::Failed;
        }
    }
    if (left < 0)
        return Pass::Whole;
    writesLeft.store(--left);
    return left == 0 && tearLast.load() ? Pass::Torn : Pass::Whole;
}

// Asks about the death without using up a count, for steps that are not changes themselves. A
// negative writesLeft means no limit, so only exactly 0 is dead.
bool Dead()
{
    if (writesLeft.load() != 0)
        return false;
    ExitIfAsked();
    return true;
}

// Dead is asked first, so a requested exit still happens here when syncing is switched off.
bool NoSync()
{
    return Dead() || !syncing.load();
}

}  // namespace

void DSFile::CrashAfterWrites(int64_t writes, bool torn)
{
    writesLeft.store(writes);
    tearLast.store(torn);
    exitAtDeath.store(false);
    writesDone.store(0);
}

void DSFile::ExitAfterWrites(int64_t writes, bool torn)
{
    // Must come before the flag is set, because CrashAfterWrites clears exitAtDeath.
    CrashAfterWrites(writes, torn);
    exitAtDeath.store(true);
}

void DSFile::FailAfterWrites(int64_t writes, int error)
{
    failIn.store(writes);
    failError.store(error);
    writesDone.store(0);
}

void DSFile::ResetFirstFailure()
{
    firstFailure.clear();
}

std::error_code DSFile::FirstFailure()
{
    return firstFailure;
}

int64_t DSFile::WritesSoFar()
{
    return writesDone.load();
}

void DSFile::SetSyncing(bool on)
{
    syncing.store(on);
}

DSFile::~DSFile()
{
    Close();
}

bool DSFile::Open(const std::string& path, Disposition disposition, bool readOnly, bool besideHolder)
{
    Close();
    int flags = (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    // Once dead, O_CREAT is left out: a missing file then fails to open, as there is no descriptor
    // to pretend with, while an existing one still opens.
    if (disposition == Disposition::OpenAlways && !Dead()) {
        // Making the file is a change of its folder.
        if (::access(path.c_str(), F_OK) != 0) {
            // Only a missing file uses up a count; opening one that exists does not.
            const Pass pass = PassWrite();
            if (pass == Pass::Failed)
                return Failed();
            if (pass == Pass::Whole)
                flags |= O_CREAT;
            else
                DiedIfTorn(pass);  // a file made halfway is a file not made
        }
    }
    const int fd = ::open(path.c_str(), flags, 0666);
    // Making a file, or opening one to change it, is a change; looking for one is not.
    if (fd < 0)
        return (flags & O_CREAT) || (!readOnly && errno != ENOENT) ? Failed() : false;
    // flock belongs to this open file description, so it also keeps out a second open of the
    // same file by another container object of this process.
    struct stat status {};
    // LOCK_NB makes a held file fail at once instead of waiting. A plain read-only open takes the
    // exclusive lock as well; only read-only together with besideHolder goes without.
    const bool held = !(readOnly && besideHolder) && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (held || ::fstat(fd, &status) != 0) {
        ::close(fd);
        return false;
    }
    // The members are set only after the lock and the length are both in hand, so a failed Open
    // leaves the object closed.
    fd_ = fd;
    size_ = static_cast<uint64_t>(status.st_size);
    path_ = path;
    return true;
}

bool DSFile::StillAtItsPath() const
{
    struct stat open {};
    struct stat named {};
    // An inode number is unique only within its device, so both must match. A removed path makes
    // stat fail, which gives false.
    return fd_ >= 0 && ::fstat(fd_, &open) == 0 && ::stat(path_.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

void DSFile::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    size_ = 0;
    path_.clear();
}

bool DSFile::ReadAt(uint64_t offset, void* buffer, size_t count, size_t& read)
{
    read = 0;
    if (fd_ < 0)
        return false;
    auto* p = static_cast<char*>(buffer);
    while (read < count) {
        const ssize_t n = ::pread(fd_, p + read, count - read, static_cast<off_t>(offset + read));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // The end of the file ends the loop but is no error: asking for 100 bytes where 60 remain
        // gives true with read at 60.
        if (n == 0)
            break;
        read += static_cast<size_t>(n);
    }
    return true;
}

bool DSFile::WriteAt(uint64_t offset, const void* buffer, size_t count, size_t& written)
{
    written = 0;
    if (fd_ < 0)
        return false;
    switch (PassWrite()) {
    case Pass::Failed:
        return Failed();
    case Pass::Dropped:
        // Claims the full count so that WriteAll's comparison succeeds too; size_ stays as it was,
        // since no byte reached the file.
        written = count;
        return true;
    case Pass::Torn:
        // Half is rounded down: 7 bytes write 3, and a single byte writes none and skips the call.
        // Only bytes really moved go into size_.
        if (const ssize_t n = count / 2 > 0 ? ::pwrite(fd_, buffer, count / 2, static_cast<off_t>(offset)) : 0; n > 0)
            Wrote(offset, static_cast<size_t>(n));
        ExitIfAsked();
        written = count;
        return true;
    case Pass::Whole:
        break;
    }
    const auto* p = static_cast<const char*>(buffer);
    while (written < count) {
        const ssize_t n = ::pwrite(fd_, p + written, count - written, static_cast<off_t>(offset + written));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that moves nothing sets no errno, so ENOSPC stands in and the failure still has
        // an error to record.
        if (n <= 0)
            return Failed(n < 0 ? errno : ENOSPC);
        written += static_cast<size_t>(n);
        // Takes the start offset with the running total. In a file of 100 bytes, 10 written at 20
        // leave the length at 100, and 10 written at 95 make it 105.
        Wrote(offset, written);
    }
    return true;
}

bool DSFile::TruncateAt(uint64_t offset)
{
    if (fd_ < 0)
        return false;
    const Pass pass = PassWrite();
    // A dropped change returns true before Failed is evaluated; only a refused one records its
    // error. The folder changes below use the same test.
    if (pass == Pass::Dropped || pass == Pass::Failed)
        return pass == Pass::Dropped || Failed();
    if (::ftruncate(fd_, static_cast<off_t>(offset)) != 0)
        return Failed();
    // Assigned directly because Wrote never lowers the length.
    size_ = offset;
    DiedIfTorn(pass);
    return true;
}

bool DSFile::Sync()
{
    if (fd_ < 0)
        return false;
    return NoSync() || ::fdatasync(fd_) == 0 || Failed();
}

void DSFile::StartWriting(uint64_t offset, uint64_t count)
{
    // A count of 0 means up to the end of the file for this call. The result is ignored, as this
    // is only a head start for Sync.
    if (fd_ >= 0 && !NoSync())
        ::sync_file_range(fd_, static_cast<off_t>(offset), static_cast<off_t>(count), SYNC_FILE_RANGE_WRITE);
}

namespace {

// Serves both an open descriptor (empty path with AT_EMPTY_PATH) and a path relative to the
// working directory.
std::optional<DSFile::Identity> IdentityFrom(int fd, const char* path, int flags)
{
    struct statx status {};
    if (::statx(fd, path, flags, STATX_INO | STATX_BTIME, &status) != 0) {
        // A system without statx: no birth time.
        struct stat plain {};
        // Only ENOSYS leads to the older call; another error, such as a missing path, means no
        // identity.
        if (errno != ENOSYS || ::fstatat(fd, path, &plain, flags) != 0)
            return std::nullopt;
        return DSFile::Identity{static_cast<uint64_t>(plain.st_dev), static_cast<uint64_t>(plain.st_ino), 0};
    }
    // stx_mask tells which fields were really filled in. Without an inode there is no identity,
    // while a missing birth time just leaves born at 0.
    if (!(status.stx_mask & STATX_INO))
        return std::nullopt;
    DSFile::Identity id;
    // Joins the two halves into the same form as st_dev, which the fallback above stores.
    id.device = makedev(status.stx_dev_major, status.stx_dev_minor);
    id.inode = status.stx_ino;
    if (status.stx_mask & STATX_BTIME)
        id.born = int64_t(status.stx_btime.tv_sec) * 1000000000 + status.stx_btime.tv_nsec;
    return id;
}

}  // namespace

std::optional<DSFile::Identity> DSFile::IdentityOf() const
{
    if (fd_ < 0)
        return std::nullopt;
    return IdentityFrom(fd_, "", AT_EMPTY_PATH);
}

std::optional<DSFile::Identity> DSFile::IdentityAt(const std::string& path)
{
    return IdentityFrom(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW);
}

bool DSFile::RemoveFile(const std::string& path)
{
    const Pass pass = PassWrite();
    if (pass == Pass::Dropped || pass == Pass::Failed)
        return pass == Pass::Dropped || Failed();
    // A file already gone counts as removed. errno is tested right after unlink, before anything
    // can change it.
    const bool removed = ::unlink(path.c_str()) == 0 || errno == ENOENT || Failed();
    DiedIfTorn(pass);
    return removed;
}

bool DSFile::RenamePath(const std::string& from, const std::string& to)
{
    const Pass pass = PassWrite();
    if (pass == Pass::Dropped || pass == Pass::Failed)
        return pass == Pass::Dropped || Failed();
    // An existing file at the target is replaced in one step. The new name is durable only after a
    // SyncFolder.
    const bool renamed = ::rename(from.c_str(), to.c_str()) == 0 || Failed();
    DiedIfTorn(pass);
    return renamed;
}

bool DSFile::KeepEarlierLeftover(const std::string& path)
{
    namespace fs = std::filesystem;
    // symlink_status does not follow links, so a link whose target is missing still counts as
    // occupying the name.
    const auto present = [](const fs::path& name) {
        std::error_code ignored;
        return fs::exists(fs::symlink_status(name, ignored));
    };
    const fs::path from(path);
    if (!present(from))
        return true;
    std::string name = from.filename().string();
    // The prefix is put on once only: "a" becomes the prefix, "a" and ".1", and a name already
    // carrying the prefix just gains the number.
    if (!name.starts_with(velk::working::kGonePrefix))
        name = velk::working::kGonePrefix + name;
    // Tries 1 to 999 and takes the first free number; when all are taken the leftover stays where
    // it is and the result is false.
    for (int number = 1; number < 1000; ++number) {
        const fs::path to = from.parent_path() / (name + "." + std::to_string(number));
        if (!present(to))
            return RenamePath(path, to.string()) && SyncFolder(from.parent_path().string());
    }
    return false;
}

bool DSFile::MakeFolder(const std::string& path)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return true;
    const Pass pass = PassWrite();
    if (pass == Pass::Dropped || pass == Pass::Failed)
        return pass == Pass::Dropped || Failed();
    std::error_code made;
    std::filesystem::create_directories(path, made);
    // Success is judged by whether the folder is there now, not by what create_directories
    // reported. ENOTDIR is recorded when that call gave no error of its own.
    const bool exists = std::filesystem::is_directory(path, error) || Failed(made ? made.value() : ENOTDIR);
    DiedIfTorn(pass);
    return exists;
}

bool DSFile::RemoveFolder(const std::string& path)
{
    const Pass pass = PassWrite();
    if (pass == Pass::Dropped || pass == Pass::Failed)
        return pass == Pass::Dropped || Failed();
    // rmdir takes only an empty folder, and unlike in RemoveFile a missing one is a failure.
    const bool removed = ::rmdir(path.c_str()) == 0 || Failed();
    DiedIfTorn(pass);
    return removed;
}

bool DSFile::SyncFolder(const std::string& path)
{
    if (NoSync())
        return true;
    std::error_code error;
    // An empty path, as parent_path gives for a bare file name, stands for the working directory.
    return velk::SyncFolder(path.empty() ? "." : path, error) || Failed(error.value());
}

bool DSFile::GetSize(uint64_t& size) const
{
    if (fd_ < 0)
        return false;
    size = size_;
    return true;
}

bool DSFile::ReadAll(uint64_t offset, void* buffer, size_t count)
{
    size_t read = 0;
    return ReadAt(offset, buffer, count, read) && read == count;
}

bool DSFile::WriteAll(uint64_t offset, const void* buffer, size_t count)
{
    size_t written = 0;
    return WriteAt(offset, buffer, count, written) && written == count;
}

bool DSFile::ReadAllParts(uint64_t offset, iovec* parts, size_t count)
{
    return TransferParts(false, offset, parts, count);
}

bool DSFile::WriteAllParts(uint64_t offset, iovec* parts, size_t count)
{
    return TransferParts(true, offset, parts, count);
}

// However many parts and system calls it takes, a write here is one change to the gate. The
// caller's iovec array is used as the progress record, so it cannot be reused afterwards without
// being refilled.
bool DSFile::TransferParts(bool write, uint64_t offset, iovec* parts, size_t count)
{
    if (fd_ < 0)
        return false;
    if (write) {
        switch (PassWrite()) {
        case Pass::Failed:
            return Failed();
        case Pass::Dropped:
            return true;
        case Pass::Torn: {
            // The first half of the bytes, part by part.
            size_t total = 0;
            for (size_t i = 0; i < count; ++i)
                total += parts[i].iov_len;
            // With parts of 6 and 10 bytes, half is 8: the first part goes whole and the second
            // gives 2.
            size_t left = total / 2;
            for (size_t i = 0; i < count && left > 0; ++i) {
                const size_t take = std::min(left, parts[i].iov_len);
                if (const ssize_t n = ::pwrite(fd_, parts[i].iov_base, take, static_cast<off_t>(offset)); n > 0)
                    Wrote(offset, static_cast<size_t>(n));
                offset += take;
                left -= take;
            }
            ExitIfAsked();
            return true;
        }
        case Pass::Whole:
            break;
        }
    }
    while (count > 0) {
        // The system refuses more than IOV_MAX parts in one call, so longer lists go in several
        // rounds.
        const int batch = static_cast<int>(std::min<size_t>(count, IOV_MAX));
        const ssize_t n = write ? ::pwritev(fd_, parts, batch, static_cast<off_t>(offset))
                                : ::preadv(fd_, parts, batch, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)  // an error, or the end of the file before every part was read
            return write ? Failed(n < 0 ? errno : ENOSPC) : false;
        if (write)
            Wrote(offset, static_cast<size_t>(n));
        offset += static_cast<uint64_t>(n);
        // Skip what was moved; a part moved halfway goes on from where it stopped.
        auto left = static_cast<size_t>(n);
        // With parts of 12 and 20 bytes and 15 moved, the first is passed over and 3 remain, so
        // the second starts 3 bytes in with 17 to go.
        while (count > 0 && left >= parts->iov_len) {
            left -= parts->iov_len;
            ++parts;
            --count;
        }
        // After the last part, parts points past the array and must not be touched.
        if (count > 0) {
            parts->iov_base = static_cast<char*>(parts->iov_base) + left;
            parts->iov_len -= left;
        }
    }
    return true;
}
