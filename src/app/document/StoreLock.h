#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/document/LocalClock.h"

namespace velk {

// The lock file "velk.lock" in the folder of an opened document: it names the computer that
// holds the folder's data store (address, host name, since when), so that a second computer
// is refused while the first works on it. The holder itself may open the store again.
//
// The file is seven text lines (CR LF on disk):
//   [IP ADDRESS] / <address> / [DNS NAME] / <host name><blank> / [DATE TIME] /
//   <month name> <dd> <yyyy> @ <hh>:<mm>:<ss><two blanks> / [END]
// The holder is recognised by its address only.
//
// The lock file is whole or absent, whatever stops the program or the computer: its text is
// written and synced under a name of this computer's own in the same folder
// (".velk.lock.<address>.tmp"), then given the name "velk.lock" by a link, or by a rename that
// never replaces a file, so that taking the lock still fails when one exists; the folder is
// synced last. A lock that names no holder would shut everybody out until it is removed by
// hand, so none is ever left half written. The temporary name is never read as a lock; one
// left behind by a killed run is removed when this computer next takes a lock there.
class StoreLock {
public:
    using AddressSource = std::function<std::string()>;
    using HostNameSource = std::function<std::optional<std::string>()>;

    // The file changes of taking a lock, in their order (Link, or when the folder has no links
    // Rename).
    enum class FileStep { RemoveLeftover, CreateTemporary, Write, Sync, Link, Rename, RemoveTemporary, SyncFolder };
    // Tests only: called before each file change; 0 lets it go on, an errno value makes the step
    // fail with it, untried.
    using FileStepHook = std::function<int(FileStep)>;

    // This computer's address comes from velk::PrimaryIPv4Address, its name from gethostname,
    // the time from the local clock; tests put their own in place.
    StoreLock();
    void SetAddressSource(AddressSource source) { address_ = std::move(source); }
    void SetHostNameSource(HostNameSource source) { hostName_ = std::move(source); }
    void SetClock(LocalClock clock) { clock_ = std::move(clock); }
    void SetFileStepHook(FileStepHook hook) { fileStep_ = std::move(hook); }

    // This computer's address; its host name goes into HostName() (kept when it cannot be had).
    std::string GetHostNameAndAddress();
    // Takes the lock of the store beside the document path. 1: the open may go on (locked
    // now, or already held by this computer, or the folder cannot take a lock file); 0:
    // another computer holds the store (the refusal has been shown). The locks held before
    // are released only when the new one was taken, so a refusal costs the open document
    // nothing. The same document's lock is written anew in one step, never absent between.
    int AcquireStoreLock(const std::string& documentPath);

    // Moves the document's lock to the folder of another document (an open of another one, a
    // Save As): the new folder's lock is taken at once, and the locks held before are kept
    // until the old folder's last write is done. Whatever ends without a commit (a refusal, a
    // failure, an early return) gives the new lock back and holds the old ones again, so that
    // no exit can forget them.
    class HandOver {
    public:
        HandOver(StoreLock& lock, const std::string& documentPath);
        ~HandOver();
        HandOver(const HandOver&) = delete;
        HandOver& operator=(const HandOver&) = delete;

        // Whether the new folder's lock is held; false when another computer holds it (that
        // was shown).
        bool Taken() const { return taken_; }
        // The old folder's last write is done: its lock goes (an open of another document).
        void Commit();
        // The old folder's lock stays held beside the new one until the document is closed (a
        // Save As leaves the lock where the open took it).
        void CommitKeepingOld();

    private:
        void Finish(bool keepOld);

        StoreLock& lock_;
        std::string before_;
        std::vector<std::string> keptBefore_;
        bool taken_ = false;
        bool done_ = false;
    };

    // Deletes the lock file when this computer holds it, and those of the folders a Save As
    // left; the path is kept.
    void ReleaseStoreLock();
    // Fills the holder's address, host name and time from a lock file; a file that cannot
    // be opened empties the lock file path.
    void ReadStoreLock(const std::string& lockPath);

    // The text of the lock file's seven lines, with memory line ends.
    static std::string LockFileText(const std::string& address, const std::string& hostName, const std::tm& time);
    // The name this computer writes its lock under before it becomes the lock: in the lock's
    // folder, never "velk.lock".
    static std::string TemporaryLockName(const std::string& address);

    const std::string& LockFilePath() const { return lockFilePath_; }
    const std::string& HolderAddress() const { return holderAddress_; }
    const std::string& LockTime() const { return lockTime_; }
    const std::string& HostName() const { return hostNameText_; }

private:
    enum class Create { Created, Exists, Failed };
    // Replace puts the new text over a lock of this computer's in one rename.
    enum class Placing { New, Replace };
    // The lock file at lockPath made this computer's (written anew where it held it already):
    // false when another computer holds it (shown). The locks held stay as they are.
    bool Take(const std::string& lockPath);
    bool Holds(const std::string& lockPath) const;
    Create CreateLockFile(const std::string& lockPath, const std::string& address, const std::string& text,
                          Placing placing = Placing::New);
    // Deletes the lock file at path when this computer holds it; the lock held stays named.
    void ReleaseLockFile(const std::string& path);
    // Deletes it (read-only or not) and syncs its folder.
    void RemoveLockFile(const std::string& path);
    // The text into a new file, synced; false (the file may be left) on failure.
    bool WriteSynced(const std::filesystem::path& path, const std::string& text);
    // The written file takes the lock's name unless a lock exists.
    Create PutInPlace(const std::filesystem::path& temporary, const std::filesystem::path& lock);
    // The written file takes the place of this computer's own lock.
    Create ReplaceInPlace(const std::filesystem::path& temporary, const std::filesystem::path& lock);
    void SyncFolder(const std::filesystem::path& folder);
    // The hook's answer for a step: 0 to do it.
    int Step(FileStep step) const { return fileStep_ ? fileStep_(step) : 0; }
    // The refusal, naming the holder last read.
    void ShowLockedMessage(const std::string& lockPath) const;

    // The lock of the document's folder.
    std::string lockFilePath_;
    // The locks of the folders a Save As left, held until the document goes.
    std::vector<std::string> kept_;
    std::string holderAddress_;
    std::string lockTime_;
    std::string hostNameText_;

    AddressSource address_;
    HostNameSource hostName_;
    LocalClock clock_;
    FileStepHook fileStep_;
};

}  // namespace velk
