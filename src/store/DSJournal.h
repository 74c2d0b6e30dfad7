#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>
#include <sys/uio.h>

#include "store/DSFile.h"
#include "store/DSJournalFiles.h"

class DSChangeLog;

// What one commit changes in one of a container's files: its new length (when it changes) and
// the byte runs to write, each a list of parts in memory that stay valid until the commit
// returns. Runs never overlap, and when the file grows the runs cover the whole new tail.
struct DSFileChanges {
    struct Run {
        uint64_t offset = 0;
        std::vector<iovec> parts;
    };

    DSFile* file = nullptr;
    bool setLength = false;
    uint64_t newLength = 0;
    std::vector<Run> runs;

    bool Empty() const { return !setLength && runs.empty(); }
    void Clear()
    {
        setLength = false;
        newLength = 0;
        runs.clear();
    }
};

// Writes the changes straight to the file, without a journal: the cut, then the runs.
bool WriteChangesDirectly(DSFileChanges& changes);

// The redo journal of a container: the file NAME.jnl beside NAME.dir, NAME.ndx and NAME.dat.
// It makes every commit (the changes of one or more record operations to the three files)
// atomic and durable against a killed process and a power cut, and leaves the three files'
// layouts as they are.
//
// Contract of a commit:
//  1. Growth first: the bytes a commit adds past a file's committed length are written there
//     before anything else, so a full disk or a refused growth fails the commit while every
//     committed byte is still as it was (the tail is cut off again).
//  2. The record: the new lengths of the three files and the bytes of every run (the grown
//     tails included, unless they are large, see 5) are appended to the journal behind a
//     header naming the journal's generation (salt), the record's number and the CRC-32 of the
//     whole record, and the journal is made durable (fdatasync). This is the commit point.
//  3. The runs are written in place in the three files and cuts are made; nothing is synced.
//  4. Checkpoint, once the journal holds kCheckpointBytes and when the container closes: the
//     three files are made durable, then the journal gets a new header (new salt, the files'
//     lengths and identities) and is made durable, which empties it. On close the journal is
//     removed instead, unless another file was put in its place (that one is left for the next
//     open). A journal starts (at the first commit after an open) where the open left none: a
//     file found at its name then was put there since, and is kept aside as below.
//     Records go under the new salt only once its header is durable. A checkpoint that fails
//     is written to the program log; when its header could not be written the journal is
//     dropped (its records are all in the durable files) and the next commit starts a new one,
//     or fails when it cannot.
//  5. A commit that grows the files by kDirectBytes or more (a bulk copy) checkpoints first,
//     writes the growth, makes the grown files durable and logs only the in-place runs and the
//     lengths, so bulk work writes its bytes once.
// On open (Recover), a journal left behind is replayed only over the files it was written for.
// Its header names them by what survives a copy: their bytes as they stood when the journal began
// or was last emptied, digested a chunk at a time (DSJournalFiles); and, as a first look, by
// each file's inode number and birth time as the header was written (files in place, whose
// birth time the file system keeps, need no reading). Files copied, moved, synced or unpacked
// elsewhere (cp -a, rsync -a, an archive) are the files it was written for as much as in place:
// every chunk that none of its sound records writes must hold the bytes digested. Over those
// files, every record of its generation with a sound CRC, in order up to the first that is not,
// is written into the files, then each file is cut to the lengths of the last such record (or of
// the header), which also drops a tail grown by a commit that never reached its record; the
// files are made durable and the journal is removed. Replaying is idempotent, so a journal
// replayed twice changes nothing; its removal is made durable all the same, since a journal found
// says the files were written since a seal (DSCopyKeeper) vouched for them. A journal whose
// header names other files (another store's journal put there, the files replaced by others
// since) changes no byte: it is moved, durably, beside the folder under a name of its own
// (velk::working::kUnreplayedJournalPrefix, the folder's name, ".jnl" and a number), which
// nothing removes, and TakeKeptAside says so; so is a file at the journal's name that is no
// journal of a make this program knows. The journals of earlier makes are read as before: one
// of the first make ("VELKJNL1", which names no files) is replayed over the files beside it, and
// one of the second ("VELKJNL2", which names its files by inode number and birth time alone)
// only over the files of those. A journal whose header is torn never got a record past it: the
// files are already as committed and it is removed.
//
// Journal layout (integers big-endian):
//   header (HeaderSize() bytes): "VELKJNL3", salt (8), lengths of .dir, .ndx, .dat (8 each),
//     inode numbers of .dir, .ndx, .dat (8 each), their birth times (8 each, nanoseconds since
//     1970; 0: none kept), the number of chunk digests of each file (4 each), each file's chunk
//     size (4 each), CRC-32 of the 112 bytes before it (4); then the chunk digests of .dir, .ndx
//     and .dat (4 each, DSJournalFiles), then CRC-32 of the whole header before it (4).
//   header of the second make (128 bytes): "VELKJNL2", salt, lengths, inode numbers, birth
//     times as above, CRC-32 of the 88 bytes before it (4), zeros.
//   header of the first make (64 bytes, records follow at 64): "VELKJNL1", salt (8), the three
//     lengths (8 each), CRC-32 of the 40 bytes before it (4), zeros.
//   record: salt (8), number (4, from 0 in each generation), body length (8), CRC-32 of these
//     20 bytes and the body (4); body: the three new lengths (8 each), then runs: file (1:
//     0 .dir, 1 .ndx, 2 .dat), offset (8), length (4), the bytes.
class DSJournal {
public:
    // The fixed part of a header of this make, and the whole header of the second make.
    static constexpr uint64_t kFixedHeaderSize = 116;
    static constexpr uint64_t kInodeHeaderSize = 128;
    static constexpr uint64_t kCheckpointBytes = 4u << 20;
    static constexpr uint64_t kDirectBytes = 256u << 10;
    enum FileIndex { kDir = 0, kIndex = 1, kData = 2 };

    DSJournal() = default;
    DSJournal(const DSJournal&) = delete;
    DSJournal& operator=(const DSJournal&) = delete;
    ~DSJournal() { Detach(); }

    // folder/NAME.jnl; the files are folder/NAME.dir, .ndx and .dat.
    void SetPlace(const std::string& folder, const std::string& name);
    // Where every change that reaches the files (a commit, a journal replayed) is told, once
    // it is committed; none: nowhere. Not owned; it must outlive the journal's use.
    void SetChangeLog(DSChangeLog* log) { log_ = log; }
    static std::string JournalPath(const std::string& folder, const std::string& name);
    // The digests of the files as they stand when it begins, known from the journal that wrote
    // them last (its change log's): taken instead of reading the files, where they fit. Not owned;
    // until the journal begins.
    void SetSeed(const DSJournalFiles::Digests* digests) { seed_ = digests; }
    // Finishes what a journal left behind, before the files are opened for use. True when
    // there was none, it was replayed, or it was kept aside (written for other files); false
    // when it could not be read, replayed or kept aside (the container must not be used then).
    bool Recover();
    // Whether a journal waits at folder/NAME.jnl for the files beside it: one Recover would
    // replay, or remove as torn; not one it would keep aside (written for other files).
    static bool Waits(const std::string& folder, const std::string& name);
    // What the last Recover kept aside, said for the engineer ("The journal ... was not
    // replayed ..."), and forgotten; empty when it kept none.
    std::string TakeKeptAside();
    // The three files, open, for the commits that follow.
    void Attach(DSFile& dir, DSFile& index, DSFile& data);
    // Checkpoints and removes the journal; the files stay open with their owners.
    bool Detach();
    // Lets go of the journal as it is, for Recover to finish it.
    void Abandon();

    enum class Result {
        Committed,
        NotWritten,       // nothing changed on disk or in the files' committed state
        NotApplied,       // committed in the journal, but writing the files failed: the next
                          // open finishes it
        CheckpointFailed, // committed, but the checkpoint it was due failed (see 4): the
                          // journal goes on growing, or starts afresh with the next commit
    };
    Result Commit(std::array<DSFileChanges, 3>& changes);

private:
    // The files the journal lies beside, as its header names them.
    struct FileIds {
        std::array<uint64_t, 3> inodes{};
        std::array<int64_t, 3> born{};
    };
    // The journal moved beside its folder, durably, under a name of its own; said in keptAside_.
    bool KeepAside(const char* why);
    // Replays the records behind the header (at start) over the files, then cuts them to the
    // last sound record's lengths (or the header's).
    bool Replay(const std::vector<uint8_t>& bytes, uint64_t start);
    bool Start();
    // Removes the journal, and its name from the folder durably.
    bool RemoveDurably();
    bool Checkpoint();
    void ReportCheckpointFailure(int error, const char* what) const;
    bool WriteHeader(uint64_t salt);
    // Where the records begin behind the header as it was last written.
    uint64_t HeaderSize() const;
    bool SyncFiles();
    void CutBack(const std::array<uint64_t, 3>& lengths);
    void TellCommitted(const std::array<uint64_t, 3>& lengths, const std::array<std::vector<DSFileChanges::Run>, 3>& inPlace,
                       const std::array<std::vector<DSFileChanges::Run>, 3>& growth) const;

    std::string folder_;
    std::string path_;
    std::string base_;
    std::string key_;  // the folder as the change log knows it
    DSChangeLog* log_ = nullptr;
    DSFile journal_;
    std::array<DSFile*, 3> files_{};
    std::array<uint64_t, 3> lengths_{};  // the files' committed lengths
    FileIds ids_;                        // the attached files', as the header names them
    DSJournalFiles digests_;             // their bytes, likewise
    const DSJournalFiles::Digests* seed_ = nullptr;
    std::string keptAside_;
    uint64_t salt_ = 0;
    uint32_t number_ = 0;  // of the next record
    uint64_t end_ = 0;     // where the next record goes
    bool started_ = false;
    // The record's head and run heads, and the parts of its gathered write; kept for the next.
    std::vector<uint8_t> heads_;
    std::vector<iovec> parts_;
};
