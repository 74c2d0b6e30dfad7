#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Cuts a process at its k-th file change, from outside the code under test: the test program
// links velk_file_cuts, whose definitions of the C library's file functions take the place of the
// C library's for every caller in the process (the program's own code, libstdc++, Qt...). Unarmed
// they only pass the call on.
//
// One change, for a path under the root (its folder's real path; a descriptor's path through
// /proc/self/fd): an open, creat or mkstemp that makes or truncates a file (also O_TMPFILE); each
// write, pwrite, writev, pwritev, ftruncate, truncate, fallocate, posix_fallocate, sendfile or
// copy_file_range call; rename, link, symlink, unlink, remove, mkdir, mkdtemp, rmdir (and their
// *at forms). A stdio stream (fopen, fdopen, so also std::fstream) that writes under the root and
// is opened while armed hands its bytes to write() whenever stdio empties its buffer, so each of
// those writes is a change. fsync, fdatasync, syncfs and sync are no changes; they make a file's
// bytes, or a folder's entry changes, safe for the power model.
//
// Not seen: writes through a writable mmap, io_uring, aio or splice, or made with syscall()
// itself; a stdio stream opened before arming, freopen and dprintf (the C library writes those
// past write()); whatever another program the process starts does. Changes of metadata only
// (chmod, utimensat, chown) are no changes.
namespace velk::test {

enum class CutKind {
    // At the cut the process ends at once, as SIGKILL would: nothing of that change or anything
    // after it happens.
    Kill,
    // At the cut the process ends as a power loss leaves the disk, in two steps.
    // Names: every entry change under the root that succeeded (a file, folder or link made by
    // open, creat, mkstemp, a stream, mkdir, mkdtemp, link or symlink; a rename, an exchange; an
    // unlink, remove or rmdir) is undone, the last first, unless its folder was synced since
    // (fsync or fdatasync of a descriptor of the folder; syncfs and sync sync every folder). A
    // change across two folders (rename, link) needs both synced; a folder outside the root counts
    // as synced. A name made goes, a folder made with all in it; a rename goes back and brings
    // back the name it replaced; an exchange is made again; a file removed comes back with its
    // bytes as at its last sync (else as at the removal), a folder removed comes back empty.
    // Folders are followed by descriptor, so a change in a folder renamed since is found.
    // Bytes: then each file under the root whose bytes or length changed since its last
    // fsync/fdatasync gets back its bytes and length as they were at that sync (or before the
    // process first changed them, or none for a file the process made and never synced). Files
    // are followed by inode, so a file renamed after its writes (the rename synced) is put back
    // under its new name.
    // Folders and files count as synced at the arming. Not modelled: a real file system may also
    // keep some unsynced changes (here every one is lost); a file removed and brought back is a
    // copy (its other hard links, owner and times are not kept); a FIFO, socket or device removed
    // is not brought back; an undo whose name a later, synced change took over across two
    // folders is passed over.
    Power,
};

// What the file system lacks, as a network share or a FAT stick may. It holds for every path,
// armed or not, in the process that sets it and in the children it forks afterwards, so that the
// next session a test opens meets the same file system as the run it judges.
struct FileSystemLacks {
    // renameat2 with RENAME_EXCHANGE fails with EINVAL and changes nothing.
    bool exchange = false;
    // fsync and fdatasync of a folder fail with EINVAL, as fsync(2) does for a file that does not
    // support synchronization. Such a share's server makes each entry change durable before it
    // answers, so the power model undoes none of them; a file's bytes still need its own sync.
    bool folderSync = false;
    // fsync and fdatasync of a folder fail with EIO: a disk that could not make the folder's
    // entry changes durable. A power loss may still undo them.
    bool folderSyncFails = false;
};
void SetFileSystemLacks(FileSystemLacks lacks);

// Gives the file system those lacks while it lives, and back its abilities after.
class LackingFileSystem {
public:
    explicit LackingFileSystem(FileSystemLacks lacks) { SetFileSystemLacks(lacks); }
    ~LackingFileSystem() { SetFileSystemLacks({}); }
    LackingFileSystem(const LackingFileSystem&) = delete;
    LackingFileSystem& operator=(const LackingFileSystem&) = delete;
};

// From now on (in this process and the children it forks) a power loss keeps, in each folder,
// the oldest `count` of its entry changes not yet durable and undoes only the later ones, as a
// file system that reorders its writes may leave them (each folder on its own); a negative count
// (the default) undoes them all. With a positive cycle the folders keep different shares, as a
// disk that writes one folder's changes before another's may leave them: the n-th folder (from
// 0, in the order of its oldest change not yet durable) keeps (count + n) % cycle, so that one
// folder may lose every change while the next keeps some of its own.
void SetPowerLossKeepsOldest(int64_t count, int64_t cycle = 0);

// The exit status of a process ended at a cut.
constexpr int kCutExit = 87;

// Counts the file changes under root from now on and ends the process at change number `at`
// (1-based); at <= 0 only counts. root must exist. Files count as synced at the arming. The cut
// ends the calling process: arm in a child (RunCut).
void ArmFileCuts(const std::filesystem::path& root, CutKind kind, int64_t at);
void DisarmFileCuts();
// The changes under the root since the last ArmFileCuts.
int64_t FileChangesSoFar();
// The entry changes since the arming that a power loss now would undo, the oldest first, each as
// its kind and its path below the root ("renamed a/b.new to a/b"); empty when every name is
// durable. Changes in a folder removed since are left out: nothing can be undone there. Only a
// process armed as CutKind::Power keeps them.
std::vector<std::string> UnsyncedNameChanges();
// Ends the process here as the armed cut would at its next change: a power loss after the last
// change, say.
[[noreturn]] void CutNow();

// Runs body in a forked child armed for a power loss that does not cut by itself, then tells
// the entry changes a power loss right after body would undo (UnsyncedNameChanges, each
// followed by ";"), and ends the child there as that power loss leaves the disk. Nothing when
// the child did not end at that cut.
std::optional<std::string> UnsyncedNamesAfter(const std::filesystem::path& root, const std::function<void()>& body);

// How a child run by RunCut ended.
struct CutRun {
    int status = -1;       // the child's wait status
    int64_t changes = -1;  // its changes under the root: all of them, or at - 1 when cut
    bool Finished() const;  // body returned
    bool Cut() const;       // ended at the cut
};

// Runs body in a forked child with the cut armed and waits for it. The child has only the
// calling thread; it ends with _exit, so nothing of the test program's clean-up runs twice. A
// check that fails in the child fails the calling test too, once the child has ended, however
// it ended.
CutRun RunCut(const std::filesystem::path& root, CutKind kind, int64_t at, const std::function<void()>& body);

// How a child run by RunPaused ended, and whether it paused.
struct PauseRun {
    int status = -1;       // the child's wait status
    int64_t changes = -1;  // all its changes under the root, when it told them
    bool paused = false;   // it reached change `at` and waited there
    bool Finished() const;  // body returned
};

// In a forked child: each check that fails from now on is written to fd (its file and line, and
// its message) as it fails, for the parent to read whatever ends the child.
void ForwardFailedChecks(int fd);

// Runs body in a forked child that stops before its file change number `at` (1-based) under
// root, and runs whilePaused in the calling process while the child waits there; then the child
// goes on to its end, and RunPaused waits for it. A child that ends before change `at` does not
// pause, and whilePaused does not run. The calling process's own file calls are not watched, and
// the paused child holds nothing of theirs: another computer on the same folder, say. The
// child's other threads wait at their next change.
PauseRun RunPaused(const std::filesystem::path& root, int64_t at, const std::function<void()>& body,
                   const std::function<void()>& whilePaused);

}  // namespace velk::test
