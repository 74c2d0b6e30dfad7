#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "store/DSJournalFiles.h"

// The bytes of one container's three files (".dir", ".ndx", ".dat", in the journal's order)
// that changed since a mark: every run a commit wrote and every cut, as byte ranges, and the
// files' lengths. A copy of the container made at the mark becomes the container again by
// taking the container's bytes over these ranges and its lengths; the container goes back to
// the copy by taking the copy's bytes over them and its lengths. Every change a container
// makes reaches its files through its journal, which reports here (DSJournal::SetChangeLog).
//
// One log follows one container folder at a time; reports of other folders are passed over.
// Not locked: the owner keeps its users apart (the data-store front end's lock).
class DSChangeLog {
public:
    // Byte ranges by their start, each to its end (exclusive); they neither touch nor overlap.
    using Ranges = std::map<uint64_t, uint64_t>;

    // From now on the container in folder is followed: nothing changed yet, the files as long
    // as given.
    void Mark(const std::string& folder, const std::array<uint64_t, 3>& lengths);
    // Nothing is followed any more: what changes is not known.
    void Forget();
    // Whether the container in folder is followed.
    bool Follows(const std::string& folder) const;
    // Whether nothing changed since the mark.
    bool Unchanged() const;
    const std::array<Ranges, 3>& Changed() const { return changed_; }
    // The files' lengths as the last change left them.
    const std::array<uint64_t, 3>& Lengths() const { return lengths_; }

    // From the journal of the container in folder: bytes written into a file, and a file's new
    // length (a cut counts as a change of the bytes cut off).
    void Wrote(const std::string& folder, int file, uint64_t offset, uint64_t length);
    void Resized(const std::string& folder, int file, uint64_t length);

    // What the followed container's files hold, digested a chunk at a time (DSJournalFiles), as
    // the journal that writes them took it: kept as they were at the mark where nothing had
    // changed since, and as they stand now until the log hears of the next change. None where not
    // known. A journal that begins on files whose digests are known takes them instead of reading
    // the files (DSJournal::SetSeed).
    void KeepDigests(const std::string& folder, const DSJournalFiles::Digests& digests);
    const DSJournalFiles::Digests* MarkedDigests() const { return marked_ ? &*marked_ : nullptr; }
    const DSJournalFiles::Digests* DigestsNow() const { return now_ ? &*now_ : nullptr; }

    // The folder as the log compares it: normal form, without a separator at its end.
    static std::string FolderKey(const std::string& folder);
    // Adds [begin, end) to the ranges, joining those it touches.
    static void AddRange(Ranges& ranges, uint64_t begin, uint64_t end);

private:
    std::string folder_;  // its key; empty when nothing is followed
    std::array<Ranges, 3> changed_;
    std::array<uint64_t, 3> lengths_{};
    std::optional<DSJournalFiles::Digests> marked_;
    std::optional<DSJournalFiles::Digests> now_;
};
