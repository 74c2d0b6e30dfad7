#pragma once

// Between the armed cut (FileCuts.cpp) and the C library functions that report to it
// (FileCutsLibc.cpp).

#include <atomic>
#include <string>

namespace velk::test::cuts {

extern std::atomic<bool> gArmed;
// What the file system lacks (FileSystemLacks), armed or not.
extern std::atomic<bool> gLacksExchange;
extern std::atomic<bool> gLacksFolderSync;
extern std::atomic<bool> gFolderSyncFails;
// Set while this thread is inside the ledger: the ledger's own file calls pass straight through.
extern thread_local bool tInLedger;

// Whether a call has to report to the ledger: one relaxed load while unarmed.
inline bool Watching()
{
    return gArmed.load(std::memory_order_relaxed) && !tInLedger;
}

// Holds the ledger for one call that may change files, so another thread's change waits until
// this one is done or the process has ended at the cut.
class LedgerScope {
public:
    LedgerScope();
    ~LedgerScope() { Leave(); }
    LedgerScope(const LedgerScope&) = delete;
    LedgerScope& operator=(const LedgerScope&) = delete;

    // Lets go before a call that changes nothing under the root: a write to a pipe or a socket
    // may wait, and other threads' changes need not wait for it.
    void Leave();

    // The path a call names: its folder's real path and its last name as given (the call acts on
    // that entry, not on where a link there points). An empty path names dirfd itself.
    std::string PathAt(int dirfd, const char* path) const;
    // The path of an open file, as /proc/self/fd tells it.
    std::string PathOf(int fd) const;
    // False once disarmed.
    bool UnderRoot(const std::string& path) const;

    // One change: at the armed number the process ends here, before the change.
    void Count();
    // The power model's view of the file the change is about to alter: its bytes are kept,
    // unless kept already since its last sync.
    void KeepBytesOf(int fd);
    void KeepBytesAt(int dirfd, const char* path);
    // A file the process has just made: a power loss leaves it empty until it is synced.
    void KeepNone(int fd);
    // A file or a folder synced: its bytes, or the entry changes in it, survive a power loss.
    void Synced(int fd);
    void SyncedAll();

    // The power model's view of entry changes, which a power loss undoes unless their folders
    // are synced after them. A name made is told after the call made it (the file open as fd;
    // a link's source names its second folder). A removal or a rename is looked at before the
    // call, for what it takes away, and kept by Done when the call succeeded.
    void Made(int dirfd, const char* path);
    void MadeFile(int fd);
    void Linked(int fromDir, const char* from, int toDir, const char* to);
    void Removing(int dirfd, const char* path);
    void Renaming(int fromDir, const char* from, int toDir, const char* to, unsigned flags);
    void Done(bool succeeded);

private:
    bool held_ = true;
};

}  // namespace velk::test::cuts
