#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The CRC-32 (DSChecksum's) of the whole file at path, read once; none when it cannot be read.
// Counted as DSFileDigests::ReadsOf counts.
std::optional<uint32_t> FileCrc32(const std::string& path);

// What the checks that compare store folders (is this save whole elsewhere?) compare files by:
// each file's length and the CRC-64 of its bytes, the file read once for it.
//
// A digest is kept for the next step of the same operation only while nothing can have written
// the file since it was read: the file stays open, read-only, under a read lease. The system
// grants that lease only while nobody has the file open to write (a writable mapping included),
// and breaks it at the first open to write or cut of the file, from whatever process, before
// that writer gets in; a lease found whole therefore proves the bytes unchanged. The file's
// size, times and inode prove nothing of the kind: a write in the same tick of the file
// system's clock, or through a mapping dirtied before, leaves them as they were. A lease is
// taken only on a local disk's file system (ext4, XFS, Btrfs, F2FS, tmpfs), where every write
// passes this system; a network share's other clients write past it. Where no lease is taken
// or granted (a share, a file someone holds open to write, a file of another owner) the digest
// is not kept, and the next step reads the file again.
//
// A writer that breaks a lease waits until the lease is let go (this object destroyed, or
// Forget) or the system's lease break time has passed (45 s by default), this process's own
// writers too: keep an object only across steps of one operation that open none of its files to
// write. The break is signalled with SIGURG, which the program leaves at its default (ignored),
// so that it reaches nothing.
class DSFileDigests {
public:
    struct Digest {
        uint64_t length = 0;
        uint64_t crc = 0;
        bool operator==(const Digest&) const = default;
    };

    DSFileDigests() = default;
    ~DSFileDigests();
    DSFileDigests(const DSFileDigests&) = delete;
    DSFileDigests& operator=(const DSFileDigests&) = delete;

    // The digest of the file at path: the one kept for that very file while its lease holds
    // (wherever it was renamed to), else the file read now. None when it cannot be read.
    std::optional<Digest> Of(const std::filesystem::path& path);

    // Lets go of every file held: the digests kept go with them.
    void Forget();

    // Tests only: how many times the file now at path was read for its digest, by any object,
    // since ResetReadCounts (nothing is counted before the first). Counted by the file's
    // identity, so a file renamed between two steps is still the one file.
    static int ReadsOf(const std::filesystem::path& path);
    static void ResetReadCounts();

private:
    struct Held {
        uint64_t device = 0;
        uint64_t inode = 0;
        int fd = -1;
        Digest digest;
    };

    std::vector<Held> held_;
};
