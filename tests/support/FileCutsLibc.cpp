// The C library's file functions as the test program defines them. The program's definitions
// come first in the lookup of every object in the process, so libstdc++, Qt and the C library's
// other users call these too. Each passes the call on to the next definition (a sanitizer's, then
// the C library's); while cuts are armed it first reports a change under the root to the ledger.

#include "support/FileCutsLedger.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <map>
#include <mutex>

// The C library declares these only with _FORTIFY_SOURCE, which sends some open calls there.
extern "C" {
// The checked variants take no mode, so their definitions below pass 0 when they have to make the
// system call themselves.
int __open_2(const char* path, int flags);
int __open64_2(const char* path, int flags);
int __openat_2(int dirfd, const char* path, int flags);
int __openat64_2(int dirfd, const char* path, int flags);
}

namespace {

using velk::test::cuts::LedgerScope;
using velk::test::cuts::Watching;

// One flag for all names, kept per thread. A call from inside this thread's look-up gets null even
// if it asks for another name, while other threads go on with their own look-ups.
thread_local bool tLookingUp = false;

// The definition after the program's. Null for a call made while the look-up itself runs (the
// sanitizer's and the loader's own start-up); that call makes the system call itself.
template <class Fn>
class Next {
public:
    // Constexpr, so the constinit objects below are ready before dynamic initialisation: other
    // objects' start-up code may already open files. Only the pointer is kept, so the name must
    // outlive the object; a string literal does.
    constexpr explicit Next(const char* name) : name_(name) {}

    // The first call resolves the name and later ones take the kept pointer. Two threads may both
    // look it up at first; they store the same address, so that needs no lock. A name that isn't
    // found stays null, so the next call looks again and its caller takes the fallback again.
    Fn* operator()()
    {
        Fn* fn = fn_.load(std::memory_order_acquire);
        // A pointer already found is used even during a look-up; only a name not yet resolved
        // gives null there. Without that way out, a dlsym that calls one of these functions would
        // enter dlsym again without end.
        if (fn || tLookingUp)
            return fn;
        tLookingUp = true;
        // RTLD_NEXT searches only the objects after the one that holds this code. A default search
        // by name would find the program's own definition, which would then call itself.
        fn = reinterpret_cast<Fn*>(::dlsym(RTLD_NEXT, name_));
        tLookingUp = false;
        fn_.store(fn, std::memory_order_release);
        return fn;
    }

private:
    const char* name_;
    // Null means not looked up yet or not found; the two are not told apart.
    std::atomic<Fn*> fn_{nullptr};
};

// A null path counts as outside the root. EntryChange gets one as the second path of calls that
// name a single entry, and a null from the caller goes on to the real call unreported.
bool Under(const LedgerScope& ledger, int dirfd, const char* path)
{
    return path && ledger.UnderRoot(ledger.PathAt(dirfd, path));
}

// A call that alters the bytes or the length of the file open as fd.
template <class Call>
auto BytesChange(int fd, Call call)
{
    // Unarmed calls, and the ledger's own, leave here without building a LedgerScope or working
    // out a path.
    if (!Watching())
        return call();
    // The scope lives until the return, so the count, the kept bytes and the change itself form
    // one step for other threads that report to the ledger.
    LedgerScope ledger;
    if (!ledger.UnderRoot(ledger.PathOf(fd))) {
        ledger.Leave();
        return call();
    }
    // The count comes before the call and doesn't wait for its result, so a write that then fails
    // has still used up a number.
    ledger.Count();
    // This has to come before the call: once the write or the cut is made, the old bytes can't be
    // read any more.
    ledger.KeepBytesOf(fd);
    return call();
}

// The same for a file named by its path.
template <class Call>
int PathBytesChange(const char* path, Call call)
{
    if (!Watching())
        return call();
    LedgerScope ledger;
    // AT_FDCWD makes a relative path start at the working folder, as it does for the call itself.
    if (!Under(ledger, AT_FDCWD, path)) {
        ledger.Leave();
        return call();
    }
    ledger.Count();
    ledger.KeepBytesAt(AT_FDCWD, path);
    return call();
}

// EntryChange picks between these two by the type its call returns. Both must be declared above
// it: for an int or a char pointer, a template finds only the overloads already declared where it
// is defined.
bool Succeeded(int result)
{
    return result == 0;
}

// For mkdtemp, which returns its pattern when it succeeds and null when it fails.
bool Succeeded(const char* result)
{
    return result != nullptr;
}

// A call that makes, renames, links or removes an entry: a change when a path it names is under
// the root. The ledger looks before the call, and after it with whether it succeeded.
template <class Call, class Before, class After>
auto EntryChange(int dirfd, const char* path, int otherDirfd, const char* other, Call call, Before before, After after)
{
    if (!Watching())
        return call();
    LedgerScope ledger;
    // One path under the root is enough. A rename from outside to a name under the root counts,
    // and so does the way back, each as one change. With a null second path the first decides
    // alone.
    if (!Under(ledger, dirfd, path) && !Under(ledger, otherDirfd, other)) {
        ledger.Leave();
        return call();
    }
    ledger.Count();
    // This must run while the old entries still stand: after a rename or a removal nothing would
    // show what was taken away.
    before(ledger);
    const auto result = call();
    // The ledger is still held here, so no other reporting thread comes between the call and the
    // record of its outcome. A failed call is told too, as false.
    after(ledger, Succeeded(result));
    return result;
}

// Calls that only add a name take nothing away, so they have nothing to look at beforehand.
void NothingBefore(LedgerScope&) {}

// A folder or a link made. The path is read after the call: mkdtemp fills it in.
template <class Call>
auto MakeEntry(int dirfd, const char* path, Call call)
{
    // The check for the root sees mkdtemp's pattern before it is filled in. That is enough, since
    // only the last name changes and the folder stays the same. The captured references stay valid
    // because the lambda runs inside EntryChange.
    return EntryChange(dirfd, path, AT_FDCWD, nullptr, call, NothingBefore, [&](LedgerScope& ledger, bool made) {
        if (made)
            ledger.Made(dirfd, path);
    });
}

// Both ends are handed on, so a link counts when either its source or its new name lies under the
// root. Linked is told only of a link that was made.
template <class Call>
int LinkEntry(int fromDir, const char* from, int toDir, const char* to, Call call)
{
    return EntryChange(fromDir, from, toDir, to, call, NothingBefore, [&](LedgerScope& ledger, bool made) {
        if (made)
            ledger.Linked(fromDir, from, toDir, to);
    });
}

// Removing and Done work as a pair within one LedgerScope: what Removing found is kept only if
// Done gets true. A removal that fails, say of a folder that isn't empty, ends in Done(false).
template <class Call>
int RemoveEntry(int dirfd, const char* path, Call call)
{
    return EntryChange(
        dirfd, path, AT_FDCWD, nullptr, call, [&](LedgerScope& ledger) { ledger.Removing(dirfd, path); },
        [](LedgerScope& ledger, bool removed) { ledger.Done(removed); });
}

// The flags go to Renaming because they decide what is lost: a plain rename takes away the old
// name and any file at the target, while an exchange leaves both names in place with their files
// swapped.
template <class Call>
int RenameEntry(int fromDir, const char* from, int toDir, const char* to, unsigned int flags, Call call)
{
    return EntryChange(
        fromDir, from, toDir, to, call, [&](LedgerScope& ledger) { ledger.Renaming(fromDir, from, toDir, to, flags); },
        [](LedgerScope& ledger, bool renamed) { ledger.Done(renamed); });
}

// O_TMPFILE contains the bit of O_DIRECTORY, so the whole mask has to match. A test for any common
// bit would take a plain open of a folder for an unnamed file.
bool Unnamed(int flags)
{
    return (flags & O_TMPFILE) == O_TMPFILE;
}

// Serves two ends: whether open's optional mode argument is there to be read, and whether an open
// may make a file at all.
bool TakesMode(int flags)
{
    return (flags & O_CREAT) || Unnamed(flags);
}

// An open is a change when it makes the file or cuts an existing one to nothing.
template <class Call>
int OpenChange(int dirfd, const char* path, int flags, Call open)
{
    // Opens that can neither make nor cut a file skip the ledger by their flags alone. An O_WRONLY
    // open of an existing file is one of them; what is written through it is reported by the
    // writes.
    if (!Watching() || !(TakesMode(flags) || (flags & O_TRUNC)))
        return open();
    LedgerScope ledger;
    if (!Under(ledger, dirfd, path)) {
        ledger.Leave();
        return open();
    }
    struct stat before {};
    // The look has to come before the open, which would make the file exist. With O_NOFOLLOW a
    // link counts as the entry itself; otherwise it is followed, so a link to a missing file
    // counts as not existing. For O_TMPFILE the path is the folder, so there is nothing to look
    // up.
    const bool existed =
        !Unnamed(flags) && ::fstatat(dirfd, path, &before, (flags & O_NOFOLLOW) ? AT_SYMLINK_NOFOLLOW : 0) == 0;
    // With O_WRONLY | O_CREAT | O_TRUNC, a missing file gives makes, and an existing regular file
    // gives truncates. With O_WRONLY | O_CREAT on an existing file neither holds, and the open
    // isn't counted.
    const bool makes = Unnamed(flags) || (!existed && (flags & O_CREAT));
    // Devices and pipes have no length to cut, so only regular files matter. O_CREAT with O_EXCL
    // fails on an existing name and leaves its bytes alone.
    const bool truncates = existed && S_ISREG(before.st_mode) && (flags & O_TRUNC) && !(flags & O_EXCL) &&
                           (flags & O_ACCMODE) != O_RDONLY;
    if (!makes && !truncates) {
        ledger.Leave();
        return open();
    }
    ledger.Count();
    if (truncates)
        ledger.KeepBytesAt(dirfd, path);
    // The ledger is held from the look to here, so no other thread that reports to it can make or
    // remove the file in between and turn makes or truncates false.
    const int fd = open();
    // A failed open made nothing, although its number is used up.
    if (fd >= 0 && makes) {
        ledger.KeepNone(fd);
        // An unnamed file has no entry in a folder. If linkat gives it a name later, that call
        // reports the entry.
        if (!Unnamed(flags))
            ledger.MadeFile(fd);
    }
    return fd;
}

// These functions make a new file or fail, so unlike OpenChange nothing has to be looked up first.
// The unfilled pattern is good enough for the root check, since only its last name changes.
template <class Call>
int MakeTempFile(const char* pattern, Call make)
{
    if (!Watching())
        return make();
    LedgerScope ledger;
    if (!Under(ledger, AT_FDCWD, pattern)) {
        ledger.Leave();
        return make();
    }
    ledger.Count();
    const int fd = make();
    if (fd >= 0) {
        ledger.KeepNone(fd);
        // Told by descriptor, so the ledger gets the name that was really made and doesn't depend
        // on the pattern.
        ledger.MadeFile(fd);
    }
    return fd;
}

// A sync is no change: the file's bytes now survive a power loss. While armed it is only
// recorded: the power loss is the model's, and a killed process leaves the kernel what it
// wrote, so the disk's own sync would only slow every run down. A file system that lacks a
// folder's sync refuses it, armed or not.
template <class Call>
int Sync(int fd, Call sync)
{
    // A negative fd stands for a sync of everything: it is never refused as a folder and ends in
    // SyncedAll.
    struct stat status {};
    const bool lacks = velk::test::cuts::gLacksFolderSync.load(std::memory_order_relaxed);
    const bool fails = velk::test::cuts::gFolderSyncFails.load(std::memory_order_relaxed);
    // The fstat runs only when one of the two settings is on, so ordinary syncs don't pay for it.
    // A refused sync returns before anything is recorded, so the folder's entry changes stay open
    // to a power loss.
    if (fd >= 0 && (lacks || fails) && ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        // When both are set, the lack wins: EINVAL says the file system can't sync a folder, EIO
        // that it tried and failed.
        errno = lacks ? EINVAL : EIO;
        return -1;
    }
    // While watching, the sync counts as done without being made; otherwise the caller gets the
    // real result.
    const int result = Watching() ? 0 : sync();
    // Only a sync that worked is recorded. Unarmed calls stop here too, without taking the ledger.
    if (result == 0 && Watching()) {
        LedgerScope ledger;
        if (fd >= 0)
            ledger.Synced(fd);
        else
            ledger.SyncedAll();
    }
    return result;
}

// Reading an argument the caller didn't pass is undefined, so the flags decide first. Without
// O_CREAT or O_TMPFILE the mode has no meaning, and 0 stands in for it.
mode_t ModeArgument(int flags, va_list arguments)
{
    return TakesMode(flags) ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

// Opens through openat for all variants, with AT_FDCWD for those without a folder. syscall() sets
// errno and returns -1 on failure, just as open does, so callers need no translation.
long SystemOpen(int dirfd, const char* path, int flags, mode_t mode)
{
    return ::syscall(SYS_openat, dirfd, path, flags, mode);
}

// Streams that write under the root, opened while armed. The C library's own streams write past
// the program's write(); these hand their bytes to it, so each write stdio makes is seen.
struct StreamFile {
    // Owned by the stream once StreamOver has succeeded; StreamClose closes it.
    int fd = -1;
    // The key of this stream in Streams(), filled in after fopencookie, which needs the cookie
    // first.
    FILE* stream = nullptr;
};

// Guards the map from Streams(); everyone who touches the map holds it.
std::mutex gStreamsMutex;
// The number of entries in the map, readable without the lock, so that fileno() on ordinary
// streams costs one load while there are none.
std::atomic<int> gStreamCount{0};

// Made at first use and never destroyed, so streams closed late in the process's exit still find
// the map. Call it with gStreamsMutex held.
std::map<FILE*, int>& Streams()
{
    static auto* streams = new std::map<FILE*, int>;
    return *streams;
}

// Reads change nothing, so they aren't reported. read()'s results fit the stream as they are: 0 at
// the end of the file, -1 on an error.
ssize_t StreamRead(void* cookie, char* buffer, size_t size)
{
    return ::read(static_cast<StreamFile*>(cookie)->fd, buffer, size);
}

// Goes through the program's own write(), so each round of the loop is a change of its own. If
// 4096 bytes are asked for and the first write takes 1000, a second one is counted for the other
// 3096.
ssize_t StreamWrite(void* cookie, const char* buffer, size_t size)
{
    const int fd = static_cast<StreamFile*>(cookie)->fd;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, buffer + done, size - done);
        // An interrupted write took no bytes, so the same piece is tried again, and reported
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        // Stopping at 0 as well keeps a descriptor that takes nothing from holding the loop
        // forever.
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    // Bytes already written are told even when a later write failed: 4 of 10 gives 4. A request
    // for no bytes gives 0.
    return done > 0 || size == 0 ? static_cast<ssize_t>(done) : -1;
}

// The offset goes both ways: in as the distance asked for, out as the new position from the start
// of the file. A failed seek leaves it untouched.
int StreamSeek(void* cookie, off64_t* offset, int whence)
{
    const off64_t at = ::lseek64(static_cast<StreamFile*>(cookie)->fd, *offset, whence);
    if (at < 0)
        return -1;
    *offset = at;
    return 0;
}

int StreamClose(void* cookie)
{
    auto* file = static_cast<StreamFile*>(cookie);
    {
        // The entry goes before the descriptor is closed. Afterwards the kernel may hand the same
        // number to another file, and StreamFd would still give it out for this stream.
        std::lock_guard lock(gStreamsMutex);
        Streams().erase(file->stream);
        --gStreamCount;
    }
    // Outside the lock, so a slow close doesn't hold up fileno() in other threads. The result is
    // kept until the cookie is freed.
    const int result = ::close(file->fd);
    delete file;
    return result;
}

// Takes over fd only on success. On null it is still the caller's: StreamOpen closes it, and
// fdopen leaves it to whoever called.
FILE* StreamOver(int fd, const char* mode)
{
    auto* file = new StreamFile{fd};
    // The mode only tells the stream which ways it may go; making, cutting and appending were
    // settled when fd was opened.
    file->stream = ::fopencookie(file, mode, {StreamRead, StreamWrite, StreamSeek, StreamClose});
    if (!file->stream) {
        delete file;
        return nullptr;
    }
    // The stream must be in the map before it is returned, or a fileno() right after the open
    // would miss it.
    std::lock_guard lock(gStreamsMutex);
    Streams()[file->stream] = fd;
    ++gStreamCount;
    return file->stream;
}

// The descriptor under a stream made here, so fileno() works on it (std::fstream needs it).
int StreamFd(FILE* stream)
{
    // -1 means a stream not made here, and the caller then asks the next fileno().
    if (gStreamCount.load(std::memory_order_relaxed) == 0)
        return -1;
    std::lock_guard lock(gStreamsMutex);
    const auto found = Streams().find(stream);
    return found != Streams().end() ? found->second : -1;
}

// The scope ends with the return. It must not last into the open that follows, which has to report
// to the ledger for itself.
bool UnderRootNow(const char* path)
{
    LedgerScope ledger;
    return Under(ledger, AT_FDCWD, path);
}

bool UnderRootNow(int fd)
{
    LedgerScope ledger;
    return ledger.UnderRoot(ledger.PathOf(fd));
}

// True for "w", "a" and "r+", false for "r". A mode with a comma, such as "w,ccs=UTF-8", asks for
// a character conversion and stays with the C library's own streams. A null mode is false, which
// also keeps it away from StreamFlags.
bool StreamWrites(const char* mode)
{
    return mode && (mode[0] == 'w' || mode[0] == 'a' || std::strchr(mode, '+')) && !std::strchr(mode, ',');
}

// Needs a mode that is not null. "w+" gives O_RDWR | O_CREAT | O_TRUNC, "ax" gives O_WRONLY |
// O_CREAT | O_APPEND | O_EXCL, and "r+" gives O_RDWR alone, so a missing file is an error there. A
// "b" changes nothing.
int StreamFlags(const char* mode)
{
    int flags = std::strchr(mode, '+') ? O_RDWR : (mode[0] == 'r' ? O_RDONLY : O_WRONLY);
    if (mode[0] == 'w')
        flags |= O_CREAT | O_TRUNC;
    if (mode[0] == 'a')
        flags |= O_CREAT | O_APPEND;
    if (std::strchr(mode, 'x'))
        flags |= O_EXCL;
    if (std::strchr(mode, 'e'))
        flags |= O_CLOEXEC;
    return flags;
}

template <class Call>
FILE* StreamOpen(const char* path, const char* mode, Call open)
{
    // The cheap tests come first; the path is worked out only for a writing stream while cuts are
    // armed.
    if (!Watching() || !StreamWrites(mode) || !UnderRootNow(path))
        return open();
    const int fd = ::open(path, StreamFlags(mode), 0666);  // this program's open: counts a file made or cut
    if (fd < 0)
        return nullptr;
    // O_APPEND moves the position only when something is written. Without this seek, a position
    // asked for before the first write would be 0 and not the file's length.
    if (mode[0] == 'a')
        ::lseek64(fd, 0, SEEK_END);
    FILE* stream = StreamOver(fd, mode);
    if (!stream) {
        // close() may set errno itself, and the caller needs the reason the stream failed.
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return stream;
}

// The C library's attributes on its declarations (nonnull, access) are no part of these types.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"
constinit Next<decltype(::open)> gOpen("open");
// Each 64-bit name goes on to its own next definition, so a sanitizer sees the function that was
// really called.
constinit Next<decltype(::open64)> gOpen64("open64");
constinit Next<decltype(::openat)> gOpenat("openat");
constinit Next<decltype(::openat64)> gOpenat64("openat64");
constinit Next<decltype(::__open_2)> gOpen2("__open_2");
constinit Next<decltype(::__open64_2)> gOpen64_2("__open64_2");
// The checked form of openat, not the system call openat2.
constinit Next<decltype(::__openat_2)> gOpenat2("__openat_2");
constinit Next<decltype(::__openat64_2)> gOpenat64_2("__openat64_2");
constinit Next<decltype(::creat)> gCreat("creat");
constinit Next<decltype(::creat64)> gCreat64("creat64");
constinit Next<decltype(::mkstemp)> gMkstemp("mkstemp");
constinit Next<decltype(::mkstemp64)> gMkstemp64("mkstemp64");
constinit Next<decltype(::mkostemp)> gMkostemp("mkostemp");
constinit Next<decltype(::mkostemp64)> gMkostemp64("mkostemp64");
constinit Next<decltype(::mkstemps)> gMkstemps("mkstemps");
constinit Next<decltype(::mkstemps64)> gMkstemps64("mkstemps64");
constinit Next<decltype(::mkostemps)> gMkostemps("mkostemps");
constinit Next<decltype(::mkostemps64)> gMkostemps64("mkostemps64");
constinit Next<decltype(::write)> gWrite("write");
constinit Next<decltype(::pwrite)> gPwrite("pwrite");
constinit Next<decltype(::pwrite64)> gPwrite64("pwrite64");
constinit Next<decltype(::writev)> gWritev("writev");
constinit Next<decltype(::pwritev)> gPwritev("pwritev");
constinit Next<decltype(::pwritev64)> gPwritev64("pwritev64");
constinit Next<decltype(::pwritev2)> gPwritev2("pwritev2");
constinit Next<decltype(::pwritev64v2)> gPwritev64v2("pwritev64v2");
constinit Next<decltype(::ftruncate)> gFtruncate("ftruncate");
constinit Next<decltype(::ftruncate64)> gFtruncate64("ftruncate64");
constinit Next<decltype(::truncate)> gTruncate("truncate");
constinit Next<decltype(::truncate64)> gTruncate64("truncate64");
constinit Next<decltype(::fallocate)> gFallocate("fallocate");
constinit Next<decltype(::fallocate64)> gFallocate64("fallocate64");
constinit Next<decltype(::posix_fallocate)> gPosixFallocate("posix_fallocate");
constinit Next<decltype(::posix_fallocate64)> gPosixFallocate64("posix_fallocate64");
constinit Next<decltype(::sendfile)> gSendfile("sendfile");
constinit Next<decltype(::sendfile64)> gSendfile64("sendfile64");
constinit Next<decltype(::copy_file_range)> gCopyFileRange("copy_file_range");
constinit Next<decltype(::rename)> gRename("rename");
constinit Next<decltype(::renameat)> gRenameat("renameat");
constinit Next<decltype(::renameat2)> gRenameat2("renameat2");
constinit Next<decltype(::link)> gLink("link");
constinit Next<decltype(::linkat)> gLinkat("linkat");
constinit Next<decltype(::symlink)> gSymlink("symlink");
constinit Next<decltype(::symlinkat)> gSymlinkat("symlinkat");
constinit Next<decltype(::unlink)> gUnlink("unlink");
constinit Next<decltype(::unlinkat)> gUnlinkat("unlinkat");
constinit Next<decltype(::remove)> gRemove("remove");
constinit Next<decltype(::mkdir)> gMkdir("mkdir");
constinit Next<decltype(::mkdirat)> gMkdirat("mkdirat");
constinit Next<decltype(::rmdir)> gRmdir("rmdir");
constinit Next<decltype(::mkdtemp)> gMkdtemp("mkdtemp");
constinit Next<decltype(::fsync)> gFsync("fsync");
constinit Next<decltype(::fdatasync)> gFdatasync("fdatasync");
constinit Next<decltype(::syncfs)> gSyncfs("syncfs");
constinit Next<decltype(::sync)> gSyncAll("sync");
constinit Next<decltype(::fopen)> gFopen("fopen");
constinit Next<decltype(::fopen64)> gFopen64("fopen64");
constinit Next<decltype(::fdopen)> gFdopen("fdopen");
constinit Next<decltype(::fileno)> gFileno("fileno");
constinit Next<decltype(::fileno_unlocked)> gFilenoUnlocked("fileno_unlocked");
#pragma GCC diagnostic pop

// For the few functions that are no system call, a call during the look-up fails.
template <class Result>
Result Unavailable(Result failed)
{
    // Gives the caller an ordinary failure, -1 or a null pointer, with errno to explain it.
    errno = ENOSYS;
    return failed;
}

}  // namespace

extern "C" {

// Files made or cut to nothing.

int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    // Read here because the argument list ends with va_end, before the lambda runs; the lambda
    // uses the plain value.
    const mode_t mode = ModeArgument(flags, arguments);
    va_end(arguments);
    return OpenChange(AT_FDCWD, path, flags, [&] {
        if (auto* next = gOpen())
            return next(path, flags, mode);
        return static_cast<int>(SystemOpen(AT_FDCWD, path, flags, mode));
    });
}

int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeArgument(flags, arguments);
    va_end(arguments);
    return OpenChange(AT_FDCWD, path, flags, [&] {
        if (auto* next = gOpen64())
            return next(path, flags, mode);
        return static_cast<int>(SystemOpen(AT_FDCWD, path, flags, mode));
    });
}

int openat(int dirfd, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeArgument(flags, arguments);
    va_end(arguments);
    return OpenChange(dirfd, path, flags, [&] {
        if (auto* next = gOpenat())
            return next(dirfd, path, flags, mode);
        return static_cast<int>(SystemOpen(dirfd, path, flags, mode));
    });
}

int openat64(int dirfd, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeArgument(flags, arguments);
    va_end(arguments);
    return OpenChange(dirfd, path, flags, [&] {
        if (auto* next = gOpenat64())
            return next(dirfd, path, flags, mode);
        return static_cast<int>(SystemOpen(dirfd, path, flags, mode));
    });
}

int __open_2(const char* path, int flags)
{
    return OpenChange(AT_FDCWD, path, flags, [&] {
        // The next definition does its own check of the flags, so it is called under the same name
        // and not as open().
        if (auto* next = gOpen2())
            return next(path, flags);
        return static_cast<int>(SystemOpen(AT_FDCWD, path, flags, 0));
    });
}

int __open64_2(const char* path, int flags)
{
    return OpenChange(AT_FDCWD, path, flags, [&] {
        if (auto* next = gOpen64_2())
            return next(path, flags);
        return static_cast<int>(SystemOpen(AT_FDCWD, path, flags, 0));
    });
}

int __openat_2(int dirfd, const char* path, int flags)
{
    return OpenChange(dirfd, path, flags, [&] {
        if (auto* next = gOpenat2())
            return next(dirfd, path, flags);
        return static_cast<int>(SystemOpen(dirfd, path, flags, 0));
    });
}

int __openat64_2(int dirfd, const char* path, int flags)
{
    return OpenChange(dirfd, path, flags, [&] {
        if (auto* next = gOpenat64_2())
            return next(dirfd, path, flags);
        return static_cast<int>(SystemOpen(dirfd, path, flags, 0));
    });
}

int creat(const char* path, mode_t mode)
{
    // creat has no flags of its own. These are the ones it stands for, and OpenChange needs them
    // to tell a new file from one cut to nothing.
    constexpr int kFlags = O_WRONLY | O_CREAT | O_TRUNC;
    return OpenChange(AT_FDCWD, path, kFlags, [&] {
        if (auto* next = gCreat())
            return next(path, mode);
        return static_cast<int>(SystemOpen(AT_FDCWD, path, kFlags, mode));
    });
}

int creat64(const char* path, mode_t mode)
{
    constexpr int kFlags = O_WRONLY | O_CREAT | O_TRUNC;
    return OpenChange(AT_FDCWD, path, kFlags, [&] {
        if (auto* next = gCreat64())
            return next(path, mode);
        return static_cast<int>(SystemOpen(AT_FDCWD, path, kFlags, mode));
    });
}

int mkstemp(char* pattern)
{
    return MakeTempFile(pattern, [&] {
        // Choosing a free name is the library's work, with no single system call behind it, so
        // there is no fallback here.
        auto* next = gMkstemp();
        return next ? next(pattern) : Unavailable(-1);
    });
}

int mkstemp64(char* pattern)
{
    return MakeTempFile(pattern, [&] {
        auto* next = gMkstemp64();
        return next ? next(pattern) : Unavailable(-1);
    });
}

int mkostemp(char* pattern, int flags)
{
    return MakeTempFile(pattern, [&] {
        // The extra flags, such as O_CLOEXEC, don't alter that a file is made, so MakeTempFile
        // need not know them.
        auto* next = gMkostemp();
        return next ? next(pattern, flags) : Unavailable(-1);
    });
}

int mkostemp64(char* pattern, int flags)
{
    return MakeTempFile(pattern, [&] {
        auto* next = gMkostemp64();
        return next ? next(pattern, flags) : Unavailable(-1);
    });
}

int mkstemps(char* pattern, int suffixLength)
{
    return MakeTempFile(pattern, [&] {
        auto* next = gMkstemps();
        return next ? next(pattern, suffixLength) : Unavailable(-1);
    });
}

int mkstemps64(char* pattern, int suffixLength)
{
    return MakeTempFile(pattern, [&] {
        auto* next = gMkstemps64();
        return next ? next(pattern, suffixLength) : Unavailable(-1);
    });
}

int mkostemps(char* pattern, int suffixLength, int flags)
{
    return MakeTempFile(pattern, [&] {
        auto* next = gMkostemps();
        return next ? next(pattern, suffixLength, flags) : Unavailable(-1);
    });
}

int mkostemps64(char* pattern, int suffixLength, int flags)
{
    return MakeTempFile(pattern, [&] {
        auto* next = gMkostemps64();
        return next ? next(pattern, suffixLength, flags) : Unavailable(-1);
    });
}

// Bytes and lengths.

ssize_t write(int fd, const void* buffer, size_t size)
{
    // StreamWrite's bytes arrive here as well, so buffered output is counted when the stream
    // passes it on, not at each fprintf.
    return BytesChange(fd, [&] {
        if (auto* next = gWrite())
            return next(fd, buffer, size);
        return static_cast<ssize_t>(::syscall(SYS_write, fd, buffer, size));
    });
}

ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset)
{
    return BytesChange(fd, [&] {
        if (auto* next = gPwrite())
            return next(fd, buffer, size, offset);
        return static_cast<ssize_t>(::syscall(SYS_pwrite64, fd, buffer, size, offset));
    });
}

ssize_t pwrite64(int fd, const void* buffer, size_t size, off64_t offset)
{
    return BytesChange(fd, [&] {
        if (auto* next = gPwrite64())
            return next(fd, buffer, size, offset);
        return static_cast<ssize_t>(::syscall(SYS_pwrite64, fd, buffer, size, offset));
    });
}

ssize_t writev(int fd, const struct iovec* parts, int count)
{
    return BytesChange(fd, [&] {
        if (auto* next = gWritev())
            return next(fd, parts, count);
        return static_cast<ssize_t>(::syscall(SYS_writev, fd, parts, count));
    });
}

ssize_t pwritev(int fd, const struct iovec* parts, int count, off_t offset)
{
    return BytesChange(fd, [&] {
        if (auto* next = gPwritev())
            return next(fd, parts, count, offset);
        // The system call takes the offset in two halves. Where long has 64 bits the first holds
        // all of it, and the second is 0.
        return static_cast<ssize_t>(::syscall(SYS_pwritev, fd, parts, count, offset, 0));
    });
}

ssize_t pwritev64(int fd, const struct iovec* parts, int count, off64_t offset)
{
    return BytesChange(fd, [&] {
        if (auto* next = gPwritev64())
            return next(fd, parts, count, offset);
        return static_cast<ssize_t>(::syscall(SYS_pwritev, fd, parts, count, offset, 0));
    });
}

ssize_t pwritev2(int fd, const struct iovec* parts, int count, off_t offset, int flags)
{
    return BytesChange(fd, [&] {
        if (auto* next = gPwritev2())
            return next(fd, parts, count, offset, flags);
        // The flags follow both halves of the offset, so the 0 keeps them in their place.
        return static_cast<ssize_t>(::syscall(SYS_pwritev2, fd, parts, count, offset, 0, flags));
    });
}

ssize_t pwritev64v2(int fd, const struct iovec* parts, int count, off64_t offset, int flags)
{
    return BytesChange(fd, [&] {
        if (auto* next = gPwritev64v2())
            return next(fd, parts, count, offset, flags);
        return static_cast<ssize_t>(::syscall(SYS_pwritev2, fd, parts, count, offset, 0, flags));
    });
}

int ftruncate(int fd, off_t length) noexcept
{
    // Lengthening a file counts just as cutting it does.
    return BytesChange(fd, [&] {
        if (auto* next = gFtruncate())
            return next(fd, length);
        return static_cast<int>(::syscall(SYS_ftruncate, fd, length));
    });
}

int ftruncate64(int fd, off64_t length) noexcept
{
    return BytesChange(fd, [&] {
        if (auto* next = gFtruncate64())
            return next(fd, length);
        return static_cast<int>(::syscall(SYS_ftruncate, fd, length));
    });
}

int truncate(const char* path, off_t length) noexcept
{
    return PathBytesChange(path, [&] {
        if (auto* next = gTruncate())
            return next(path, length);
        return static_cast<int>(::syscall(SYS_truncate, path, length));
    });
}

int truncate64(const char* path, off64_t length) noexcept
{
    return PathBytesChange(path, [&] {
        if (auto* next = gTruncate64())
            return next(path, length);
        return static_cast<int>(::syscall(SYS_truncate, path, length));
    });
}

int fallocate(int fd, int mode, off_t offset, off_t length)
{
    return BytesChange(fd, [&] {
        if (auto* next = gFallocate())
            return next(fd, mode, offset, length);
        return static_cast<int>(::syscall(SYS_fallocate, fd, mode, offset, length));
    });
}

int fallocate64(int fd, int mode, off64_t offset, off64_t length)
{
    return BytesChange(fd, [&] {
        if (auto* next = gFallocate64())
            return next(fd, mode, offset, length);
        return static_cast<int>(::syscall(SYS_fallocate, fd, mode, offset, length));
    });
}

int posix_fallocate(int fd, off_t offset, off_t length)
{
    return BytesChange(fd, [&] {
        if (auto* next = gPosixFallocate())
            return next(fd, offset, length);
        // posix_fallocate returns the error number itself and not -1. A full disk makes the system
        // call return -1 with ENOSPC in errno, and this returns ENOSPC.
        return ::syscall(SYS_fallocate, fd, 0, offset, length) == 0 ? 0 : errno;
    });
}

int posix_fallocate64(int fd, off64_t offset, off64_t length)
{
    return BytesChange(fd, [&] {
        if (auto* next = gPosixFallocate64())
            return next(fd, offset, length);
        return ::syscall(SYS_fallocate, fd, 0, offset, length) == 0 ? 0 : errno;
    });
}

ssize_t sendfile(int out, int in, off_t* offset, size_t count) noexcept
{
    // Only out is altered, so only its path decides. Sending a file from under the root to a
    // socket is no change.
    return BytesChange(out, [&] {
        if (auto* next = gSendfile())
            return next(out, in, offset, count);
        return static_cast<ssize_t>(::syscall(SYS_sendfile, out, in, offset, count));
    });
}

ssize_t sendfile64(int out, int in, off64_t* offset, size_t count) noexcept
{
    return BytesChange(out, [&] {
        if (auto* next = gSendfile64())
            return next(out, in, offset, count);
        return static_cast<ssize_t>(::syscall(SYS_sendfile, out, in, offset, count));
    });
}

ssize_t copy_file_range(int in, off64_t* inOffset, int out, off64_t* outOffset, size_t length, unsigned int flags)
{
    // As with sendfile, the source is only read; the check and the kept bytes concern out, which
    // here is the third argument.
    return BytesChange(out, [&] {
        if (auto* next = gCopyFileRange())
            return next(in, inOffset, out, outOffset, length, flags);
        return static_cast<ssize_t>(::syscall(SYS_copy_file_range, in, inOffset, out, outOffset, length, flags));
    });
}

// Directory entries.

int rename(const char* from, const char* to) noexcept
{
    return RenameEntry(AT_FDCWD, from, AT_FDCWD, to, 0, [&] {
        if (auto* next = gRename())
            return next(from, to);
        return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 0));
    });
}

int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept
{
    return RenameEntry(fromDir, from, toDir, to, 0, [&] {
        if (auto* next = gRenameat())
            return next(fromDir, from, toDir, to);
        return static_cast<int>(::syscall(SYS_renameat2, fromDir, from, toDir, to, 0));
    });
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) noexcept
{
    // Refused before the ledger is asked, so the attempt uses up no number. EINVAL is what the
    // kernel gives when a file system can't exchange, so callers take the same way round as on a
    // real one.
    if ((flags & RENAME_EXCHANGE) && velk::test::cuts::gLacksExchange.load(std::memory_order_relaxed)) {
        errno = EINVAL;
        return -1;
    }
    return RenameEntry(fromDir, from, toDir, to, flags, [&] {
        if (auto* next = gRenameat2())
            return next(fromDir, from, toDir, to, flags);
        return static_cast<int>(::syscall(SYS_renameat2, fromDir, from, toDir, to, flags));
    });
}

int link(const char* from, const char* to) noexcept
{
    return LinkEntry(AT_FDCWD, from, AT_FDCWD, to, [&] {
        if (auto* next = gLink())
            return next(from, to);
        // With flags 0 a link at the source is itself linked, not the file it points to.
        return static_cast<int>(::syscall(SYS_linkat, AT_FDCWD, from, AT_FDCWD, to, 0));
    });
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) noexcept
{
    return LinkEntry(fromDir, from, toDir, to, [&] {
        if (auto* next = gLinkat())
            return next(fromDir, from, toDir, to, flags);
        return static_cast<int>(::syscall(SYS_linkat, fromDir, from, toDir, to, flags));
    });
}

int symlink(const char* target, const char* path) noexcept
{
    // The target is only text stored in the link and need not exist, so the link's own path alone
    // decides whether this is a change.
    return MakeEntry(AT_FDCWD, path, [&] {
        if (auto* next = gSymlink())
            return next(target, path);
        return static_cast<int>(::syscall(SYS_symlinkat, target, AT_FDCWD, path));
    });
}

int symlinkat(const char* target, int dirfd, const char* path) noexcept
{
    return MakeEntry(dirfd, path, [&] {
        if (auto* next = gSymlinkat())
            return next(target, dirfd, path);
        return static_cast<int>(::syscall(SYS_symlinkat, target, dirfd, path));
    });
}

int unlink(const char* path) noexcept
{
    return RemoveEntry(AT_FDCWD, path, [&] {
        if (auto* next = gUnlink())
            return next(path);
        return static_cast<int>(::syscall(SYS_unlinkat, AT_FDCWD, path, 0));
    });
}

int unlinkat(int dirfd, const char* path, int flags) noexcept
{
    // The flags need no look here: with AT_REMOVEDIR a folder goes, without it a file, and both
    // take away one entry.
    return RemoveEntry(dirfd, path, [&] {
        if (auto* next = gUnlinkat())
            return next(dirfd, path, flags);
        return static_cast<int>(::syscall(SYS_unlinkat, dirfd, path, flags));
    });
}

int remove(const char* path) noexcept
{
    return RemoveEntry(AT_FDCWD, path, [&] {
        if (auto* next = gRemove())
            return next(path);
        // Tries a file first; Linux answers EISDIR for a folder, which is then removed as one.
        // Both attempts are direct system calls within one RemoveEntry, so they count as a single
        // change.
        if (::syscall(SYS_unlinkat, AT_FDCWD, path, 0) == 0)
            return 0;
        return errno == EISDIR ? static_cast<int>(::syscall(SYS_unlinkat, AT_FDCWD, path, AT_REMOVEDIR)) : -1;
    });
}

int mkdir(const char* path, mode_t mode) noexcept
{
    return MakeEntry(AT_FDCWD, path, [&] {
        if (auto* next = gMkdir())
            return next(path, mode);
        return static_cast<int>(::syscall(SYS_mkdirat, AT_FDCWD, path, mode));
    });
}

int mkdirat(int dirfd, const char* path, mode_t mode) noexcept
{
    return MakeEntry(dirfd, path, [&] {
        if (auto* next = gMkdirat())
            return next(dirfd, path, mode);
        return static_cast<int>(::syscall(SYS_mkdirat, dirfd, path, mode));
    });
}

int rmdir(const char* path) noexcept
{
    return RemoveEntry(AT_FDCWD, path, [&] {
        if (auto* next = gRmdir())
            return next(path);
        return static_cast<int>(::syscall(SYS_unlinkat, AT_FDCWD, path, AT_REMOVEDIR));
    });
}

char* mkdtemp(char* pattern) noexcept
{
    // Returns a pointer, so EntryChange judges it by the char pointer form of Succeeded.
    return MakeEntry(AT_FDCWD, pattern, [&] {
        auto* next = gMkdtemp();
        return next ? next(pattern) : Unavailable<char*>(nullptr);
    });
}

// Syncs.

int fsync(int fd)
{
    return Sync(fd, [&] {
        if (auto* next = gFsync())
            return next(fd);
        return static_cast<int>(::syscall(SYS_fsync, fd));
    });
}

int fdatasync(int fd)
{
    // Recorded just as fsync is; the model makes no difference between the two.
    return Sync(fd, [&] {
        if (auto* next = gFdatasync())
            return next(fd);
        return static_cast<int>(::syscall(SYS_fdatasync, fd));
    });
}

int syncfs(int fd) noexcept
{
    // Passes -1 and not fd, since the sync covers far more than that one file: the ledger records
    // everything as synced, and a folder's descriptor isn't refused.
    return Sync(-1, [&] {
        if (auto* next = gSyncfs())
            return next(fd);
        return static_cast<int>(::syscall(SYS_syncfs, fd));
    });
}

void sync() noexcept
{
    // sync() reports no result, so the lambda returns 0 and Sync records it as a success.
    Sync(-1, [&] {
        if (auto* next = gSyncAll())
            next();
        else
            ::syscall(SYS_sync);
        return 0;
    });
}

// Streams.

FILE* fopen(const char* path, const char* mode)
{
    return StreamOpen(path, mode, [&] {
        auto* next = gFopen();
        return next ? next(path, mode) : Unavailable<FILE*>(nullptr);
    });
}

FILE* fopen64(const char* path, const char* mode)
{
    return StreamOpen(path, mode, [&] {
        auto* next = gFopen64();
        return next ? next(path, mode) : Unavailable<FILE*>(nullptr);
    });
}

FILE* fdopen(int fd, const char* mode) noexcept
{
    // The file is open already, so nothing is made or cut and nothing is counted here; only later
    // writes through the stream are.
    if (Watching() && StreamWrites(mode) && UnderRootNow(fd))
        return StreamOver(fd, mode);
    auto* next = gFdopen();
    return next ? next(fd, mode) : Unavailable<FILE*>(nullptr);
}

int fileno(FILE* stream) noexcept
{
    // Streams made here come first, because the C library finds no descriptor behind a cookie
    // stream and would fail.
    if (const int fd = StreamFd(stream); fd >= 0)
        return fd;
    auto* next = gFileno();
    return next ? next(stream) : Unavailable(-1);
}

int fileno_unlocked(FILE* stream) noexcept
{
    // Unlocked concerns the stream's own lock; the map is still read under gStreamsMutex.
    if (const int fd = StreamFd(stream); fd >= 0)
        return fd;
    auto* next = gFilenoUnlocked();
    return next ? next(stream) : Unavailable(-1);
}

}  // extern "C"
