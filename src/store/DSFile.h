#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <sys/uio.h>

// One open file of a container. While open, the file is held exclusively: a second open of
// the same file fails, also from this process (flock on the open file, which a second open()
// of the same path does not share). Every read and write is positioned; nothing is buffered.
//
// The file's length is read once at Open and then kept here as writes and cuts change it (the
// file is held, so nothing else changes it). Asking the system instead costs a commit dearly:
// a file whose times were looked at gets a fine-grained time at its next write, so every
// write dirties its inode and every sync of the journal writes the inode table block too.
//
// Every change the store makes to its folders goes through here (writes, cuts, creating,
// renaming and removing files and folders), which makes this the one seam where a test can
// stop the store's writing as if the process died: see CrashAfterWrites.
class DSFile {
public:
    enum class Disposition {
        OpenExisting,  // fail when the file does not exist
        OpenAlways,    // open it, creating it empty when missing
    };

    DSFile() = default;
    ~DSFile();
    DSFile(const DSFile&) = delete;
    DSFile& operator=(const DSFile&) = delete;

    // Closes a file still open first. False when the file cannot be opened or is held.
    // besideHolder (read only): the file is read while the open store of this process holds it,
    // which keeps every other holder out; nothing is taken.
    bool Open(const std::string& path, Disposition disposition, bool readOnly, bool besideHolder = false);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    // Whether the file open here is still the one at its path (not replaced or removed since).
    bool StillAtItsPath() const;
    const std::string& Path() const { return path_; }

    // Which file (or folder) a path names: the device and inode, and where the file system keeps
    // one, the moment it was made (its birth time, nanoseconds; 0 where it keeps none). A copy is
    // another file, though its bytes and times are the same; a file written in place stays the one.
    struct Identity {
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t born = 0;
        bool operator==(const Identity&) const = default;
    };
    // The open file's; none when closed or the system cannot say.
    std::optional<Identity> IdentityOf() const;
    // What the path names, not following a link at its end; none when nothing is there.
    static std::optional<Identity> IdentityAt(const std::string& path);

    // True when the calls succeeded; a short transfer is still true and callers compare the
    // count they get back.
    bool ReadAt(uint64_t offset, void* buffer, size_t count, size_t& read);
    bool WriteAt(uint64_t offset, const void* buffer, size_t count, size_t& written);
    // Sets the end of the file at the offset.
    bool TruncateAt(uint64_t offset);
    // The file's length as this object last left it.
    bool GetSize(uint64_t& size) const;
    // Makes the file's bytes (and its length) durable: fdatasync.
    bool Sync();
    // Starts writing the range to the disk without waiting for it, so that a Sync after
    // more work has less to wait for. Makes nothing durable; nothing to report.
    void StartWriting(uint64_t offset, uint64_t count);

    // Whole transfers: true only when every byte moved.
    bool ReadAll(uint64_t offset, void* buffer, size_t count);
    bool WriteAll(uint64_t offset, const void* buffer, size_t count);
    // Reads or writes the parts one after the other from the offset, in as few calls as the
    // system allows; true only when every byte moved. The parts may be changed on the way.
    bool ReadAllParts(uint64_t offset, iovec* parts, size_t count);
    bool WriteAllParts(uint64_t offset, iovec* parts, size_t count);

    // Folder changes, through the same seam. Creating a folder makes the missing parents too.
    static bool RemoveFile(const std::string& path);
    static bool RenamePath(const std::string& from, const std::string& to);
    static bool MakeFolder(const std::string& path);
    static bool RemoveFolder(const std::string& path);
    // Makes the folder's entries (files made, renamed or removed in it) durable, as
    // velk::SyncFolder does: a file system that does not sync folders counts as done.
    static bool SyncFolder(const std::string& path);
    // A folder or file already under a working name where a step is about to use that name is
    // what an earlier run left there, and may hold a save kept nowhere else: it moves, durably, to
    // a free name of the removals' own (the removal prefix, its name and a number), which only the
    // document's open removes, and only where the save guard allows. True when the name is free.
    static bool KeepEarlierLeftover(const std::string& path);

    // The system's error of the first change on this thread that failed since the last
    // ResetFirstFailure; none when none failed (or the failure carried no error). The store
    // reports failures by its results only: a caller that has to say why (a copy onto a full
    // disk) asks here.
    static void ResetFirstFailure();
    static std::error_code FirstFailure();

    // Tests only: after `writes` more changes the process "dies": every later change is
    // dropped while reporting success, as nothing a dead process would have done reaches the
    // files. With torn, the last change that passes moves only the first half of its bytes.
    // A negative count lets everything through again.
    static void CrashAfterWrites(int64_t writes, bool torn = false);
    // Tests only: the same, but the process ends as a killed one does (_exit with
    // kExitedByTest) at the change after the last that passes, or right after the torn one:
    // nothing it would do after reaches anything, the folders' changes other than the
    // store's included.
    static constexpr int kExitedByTest = 86;
    static void ExitAfterWrites(int64_t writes, bool torn = false);
    // Tests only: after `writes` more changes the next one fails with the error (errno set to
    // it, nothing of it done), as on a disk that reports EIO or ENOSPC; the changes after it go
    // through again. A negative count fails none.
    static void FailAfterWrites(int64_t writes, int error);
    // Tests only: how many changes went through (or were tried) since a count was last set.
    static int64_t WritesSoFar();
    // Tests only: Sync and SyncFolder do nothing when off. A test of killed processes has no
    // use for them (the system keeps what a dead process wrote) and runs far faster without.
    static void SetSyncing(bool on);

private:
    bool TransferParts(bool write, uint64_t offset, iovec* parts, size_t count);
    void Wrote(uint64_t offset, size_t count) { size_ = std::max(size_, offset + count); }

    int fd_ = -1;
    uint64_t size_ = 0;
    std::string path_;
};
