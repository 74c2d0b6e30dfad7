#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "store/DSChangeLog.h"
#include "store/DSDamage.h"
#include "store/DSFile.h"
#include "store/DSJournal.h"
#include "store/WorkingNames.h"

// Keeps a copy of a container folder (the container NAME's three files and the folder's other
// files) equal to the container at a cost that follows what changed, instead of the
// container's size. The copy lies in a folder of its own under the same container name.
//
// Once the two are marked equal (a whole copy was just made, or a seal was taken), the
// container's manager tells the keeper's change log what every commit changed (DSMgr::
// DSSetChangeLog). Then:
//  - UpdateCopy brings the copy to the container's committed bytes over what changed, as one
//    commit of the copy's own journal (the copy's files stay held for the next update), and
//    the folder's other files the store owns that differ after it (what a person put in either
//    folder stays where it is);
//  - RevertContainer brings the container (closed) back to the copy's bytes the same way, as
//    one commit of the container's journal;
//  - ReadEqual tells whether the two hold the same bytes by what was read of them, and Seal
//    writes beside the copy what the six files were when they were read, for the next open.
// Nothing is vouched for by a file's identity alone. What the keeper knows of a file's bytes is
// a reading: the CRC-32 of the bytes, beside the identity (device, inode, length, modification
// and change times) the file had while they were read, taken only once the file system's clock
// had moved past the file's last change, so that any write after it changes the identity. A
// file whose identity is still its reading's is not read again; any other is read before a
// seal or a comparison counts it. A seal records six readings, and TakeSeal at the next open
// believes a file only where its identity is the one sealed or its bytes read now have the
// CRC sealed, and the two folders only as equal as their sealed CRCs are (as the close read
// them), with no journal waiting in either.
// Each step either happens whole or leaves the copy and the container as they were (a commit
// waiting in a journal is finished by the next open of that folder, or by FinishJournal).
// Every change goes through DSFile, the store's seam for killed processes and failing disks.
//
// Whatever the keeper cannot vouch for (nothing marked, another folder, a file replaced or
// written behind its back, a step that failed) makes it answer false: the caller then makes a
// whole copy, and marks it. Not locked: its owner (CTsxDataStore) calls it only under the
// data-store front end's lock, which keeps its users apart.
class DSCopyKeeper {
public:
    DSCopyKeeper() = default;
    DSCopyKeeper(const DSCopyKeeper&) = delete;
    DSCopyKeeper& operator=(const DSCopyKeeper&) = delete;
    ~DSCopyKeeper() { Release(); }

    // The log the container's manager tells its changes to.
    DSChangeLog& Log() { return log_; }
    // Where what the engineer is to read is said (a journal kept aside instead of replayed).
    using MessageSink = std::function<void(const std::string&)>;
    void SetMessageSink(MessageSink sink) { sink_ = std::move(sink); }

    // The container in folder (closed, or its journal empty) and the copy in copyFolder hold
    // the same bytes now. False when their files cannot be looked at (nothing is marked then).
    // damage: what the two fail of their checks (a whole copy made of a container that fails
    // them), or what a revert record by record could not give the container; none when
    // nothing; kept while they stay marked, and sealed with them.
    bool MarkEqual(const std::string& folder, const std::string& copyFolder, const std::string& name,
                   DSDamage damage = {});
    // What the two marked equal fail of their checks, as last told (MarkEqual, SetDamage, or the
    // seal an open took); empty when they pass, or when the two are not the ones marked.
    DSDamage Damage(const std::string& folder, const std::string& copyFolder) const;
    // The two marked equal found to fail their checks so, or (none) to pass them now.
    void SetDamage(const std::string& folder, const std::string& copyFolder, DSDamage damage);
    // Whether the container is still the one marked, whatever became of the copy since: its files
    // the very ones, as long as the log says, so that it holds the bytes marked but for the
    // changes the log holds.
    bool FollowsContainer(const std::string& folder, const std::string& name) const;
    // Whether the two are known to hold the same bytes now: marked equal, and nothing changed since
    // that the log does not hold (the copy's files the very files marked, the container's those
    // marked with the lengths the log says), the log holding no change.
    bool IsEqual(const std::string& folder, const std::string& copyFolder, const std::string& name) const;
    // Whether the container holds the copy's bytes but for the changes the log holds: the two
    // marked equal and still the files marked. What RevertContainer needs to bring it back.
    bool Vouches(const std::string& folder, const std::string& copyFolder, const std::string& name) const
    {
        return StillAsMarked(folder, copyFolder, name);
    }
    // Whether the container (closed) and the copy hold the same bytes, as read: each file read
    // where its identity is not that of its last reading. A difference found makes the keeper
    // forget the two were marked equal. False too when a file could not be read.
    bool ReadEqual(const std::string& folder, const std::string& copyFolder, const std::string& name);
    // The copy brought up to date; the container may be open (its committed bytes are read).
    // With a document, that document becomes the copy's (DSCopyDocument) in the same step.
    bool UpdateCopy(const std::string& folder, const std::string& copyFolder, const std::string& name,
                    const std::string* document = nullptr);
    // The container (closed) brought back to the copy: its files, and of the folder's other files
    // those the store owns (OwnsFile); a file a person put in the folder stays as it is.
    bool RevertContainer(const std::string& folder, const std::string& copyFolder, const std::string& name);
    // Lets go of the copy's files: made durable, their journal removed. Whatever may move,
    // replace or read the copy whole comes after this.
    void Release();
    // Both closed: the seal written beside the copy, durable, with the readings of the six files
    // (ReadEqual's), what is known against the two where they are marked equal and hold the
    // same bytes (Damage), and whether the copy is the one this keeper made or found whole and
    // nothing wrote since (the last save). Equal: the two hold the same bytes (still marked
    // equal where they were).
    // Apart: they differ, and the seal says so, so that the next open asks about the two instead
    // of taking the copy for a leftover. None when a file could not be read or a step failed
    // (nothing written).
    // damage (when given) is what the seal carries in place of Damage's: the folders may be ones
    // this keeper no longer follows (the one a Save As left). A copy missing one of its files gets
    // a seal too, with no readings: it says a close left the copy so, and the next open finds it
    // Stale, not a leftover of a run that died.
    enum class Sealed { Equal, Apart };
    std::optional<Sealed> Seal(const std::string& folder, const std::string& copyFolder, const std::string& name,
                               const DSDamage* damage = nullptr);
    enum class SealFound { None, Matches, Apart, Stale, StoreChanged };
    // The seal left beside the copy, taken away (durably) whatever it says. Matches: both as
    // sealed and sealed equal: the two are marked equal, with the damage sealed with them
    // (Damage). Apart: both as sealed, but a close sealed
    // them differing (its revert was not made). StoreChanged: the copy is as sealed, but the
    // container was written, replaced or removed since (or its journal waits): the copy still holds
    // what was sealed. Stale: a file of the copy changed since the seal was written, or the seal
    // could not be taken away: the copy is to be made anew. None: no seal, or one that cannot be
    // read.
    // With leaveOnDisk the seal stays where it is, for its owner to remove once what it knows
    // is no longer true (a question about the copy answered and carried out).
    SealFound TakeSeal(const std::string& folder, const std::string& copyFolder, const std::string& name,
                       bool leaveOnDisk = false);
    // Whether the seal TakeSeal last found said its copy was the last save the close knew.
    bool SealedCopyWasLastSave() const { return sealedCopyWasLastSave_; }

    // Removes the copy's folder: set aside under another name first, so that a removal cut
    // short never leaves part of a copy where the copy was. Follows the copy no more.
    bool Discard(const std::string& copyFolder);

    // Finishes a journal left in the folder by a process that died, so that the container's
    // files hold every commit on their own. True when there was none or it was finished, or
    // kept aside as written for other files (keptAside, when given, then says so).
    static bool FinishJournal(const std::string& folder, const std::string& name, std::string* keptAside = nullptr);
    // Whether a file of a container's folder (or its copy's) is the store's own: the container's
    // files and journal, the copy's document and seal, the version file a save writes there, and
    // each of those staged under its name and the staged suffix. Any other is a person's.
    static bool OwnsFile(const std::string& file, const std::string& name);
    // The name of the seal file in the copy's folder.
    static std::string SealName(const std::string& name) { return name + velk::working::kSealSuffix; }

    // What the system says of a file: where it lies, and its length and times.
    struct FileId {
        uint64_t device = 0;
        uint64_t inode = 0;
        uint64_t length = 0;
        int64_t modified = 0;  // nanoseconds
        int64_t changed = 0;
        bool operator==(const FileId&) const = default;
    };
    // The identity of a regular file; none where there is no such file.
    static std::optional<FileId> IdentityOf(const std::string& path);
    // A file's bytes as read: their CRC-32, and the file's identity while they were read.
    struct Reading {
        FileId id;
        uint32_t crc = 0;
    };

private:
    using Ids = std::array<FileId, 3>;
    static bool Identify(const std::string& folder, const std::string& name, Ids& ids);
    // The readings of the six files as they are now (ids, copyIds): kept where the identity is
    // the reading's, else read, once the file system's clock has moved past the files' last
    // changes (probePath is written to see that clock, and left for the seal to be written in).
    bool ReadNow(const std::string& folder, const std::string& copyFolder, const std::string& name, const Ids& ids,
                 const Ids& copyIds, const std::string& probePath, std::array<Reading, 6>& now);
    static bool SameBytes(const std::array<Reading, 6>& now);
    // The container and the copy are the files marked, as long as the log says.
    bool StillAsMarked(const std::string& folder, const std::string& copyFolder, const std::string& name) const;
    // StillAsMarked, with the copy's files held when there is something to take into them.
    bool OpenCopyIfMarked(const std::string& folder, const std::string& copyFolder, const std::string& name);
    bool OpenCopy();
    void CloseCopy(bool finish);
    // Takes source's bytes over the ranges, and its lengths, into the target's files as one
    // commit of its journal.
    // beforeCommit (when set) sees the changes once they are read and may stop the commit.
    using BeforeCommit = std::function<bool(const std::array<DSFileChanges, 3>&)>;
    static bool TakeRanges(const std::string& source, const std::array<uint64_t, 3>& sourceLengths,
                           const std::array<DSChangeLog::Ranges, 3>& ranges, const std::string& name,
                           std::array<DSFile, 3>& targetFiles, DSJournal& targetJournal,
                           const BeforeCommit& beforeCommit);
    // The folder's files the store owns other than the container's, its journal and the seal (the
    // version file), made the same in the target folder; every other file and folder left as it is.
    static bool TakeOtherFiles(const std::string& source, const std::string& target, const std::string& name);
    // Says the journal's kept-aside notice, if any.
    void SayKeptAside(DSJournal& journal) const;

    DSChangeLog log_;
    MessageSink sink_;
    bool marked_ = false;
    std::string folder_;      // the container's, as the log knows it
    std::string copyFolder_;  // the copy's, likewise
    std::string name_;
    Ids ids_{};                          // the container's files as marked
    Ids copyIds_{};                      // the copy's files
    std::array<uint64_t, 3> copyLengths_{};
    DSDamage damage_;  // what is known against the two marked
    bool sealedCopyWasLastSave_ = false;
    // The last reading of each of the six files of readFolder_ and readCopyFolder_ (the
    // container's three, then the copy's): from the seal an open found (where the file is still
    // the one sealed), or read since. One whose file has another identity now counts for
    // nothing.
    std::string readFolder_;
    std::string readCopyFolder_;
    std::array<std::optional<Reading>, 6> readings_;
    // The copy's files, held from the first update on.
    std::array<DSFile, 3> copyFiles_;
    DSJournal copyJournal_;
    bool copyOpen_ = false;
    // The copy's files hold the bytes they held when marked: no update took anything into them since.
    bool copyAsMarked_ = false;
};
