#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// What a journal names the three files it is written for by: their bytes as they stood when it
// began or was last emptied, digested a chunk at a time, so that the files copied, moved, synced
// or unpacked elsewhere are still the ones it was written for, and any others are not.
//
// A chunk is ChunkBytes of a file: a power of two, so that a file has at most kMostChunks of
// them, and no less than kLeastChunkBytes (a block of the ".dat" file, kLeastEntryChunkBytes of
// the others), so that a record's writes leave the chunks of the other records to compare, in a
// small store as in a large one. Its digest is the CRC-32 of its bytes; in the ".dat" file,
// of its header bytes and each whole block's head (CRC, flags, used length, next), the block's
// CRC standing for the rest of its bytes, and of a torn last block's bytes whole. Files a journal
// was written for hold those bytes but where the journal's own records write (a run a commit
// wrote in place, a length a commit cut), so a chunk no record reaches must have its digest.
// Copying keeps bytes: a copy matches where the files it was made of match, and a copy of other
// files fails where they fail. A chunk a record reaches is not compared (its bytes are whatever
// the replay writes there), nor is anything past the lengths the journal began with.
class DSJournalFiles {
public:
    static constexpr uint64_t kMostChunks = 4096;
    static constexpr uint64_t kLeastChunkBytes = 1024;
    static constexpr uint64_t kLeastEntryChunkBytes = 64;
    using Ranges = std::map<uint64_t, uint64_t>;
    // Each file's chunk size and its chunks' digests.
    struct Digests {
        std::array<uint64_t, 3> chunkBytes{};
        std::array<std::vector<uint32_t>, 3> chunks;
    };

    // Every chunk of the files at base (base + ".dir", ".ndx", ".dat") as long as lengths,
    // digested anew. False when a file cannot be read.
    bool Take(const std::string& base, const std::array<uint64_t, 3>& lengths);
    // The digests taken of the files as long as lengths by another who read them (a journal that
    // wrote them before), where they fit those lengths; false (nothing taken) where they do not.
    bool Adopt(const Digests& digests, const std::array<uint64_t, 3>& lengths);
    // Bytes [begin, end) of a file (0 .dir, 1 .ndx, 2 .dat) changed: read again at the next Renew.
    void Touched(int file, uint64_t begin, uint64_t end);
    // The digests brought to the files as they are now, reading only the chunks touched since,
    // and those a file's new length adds or cuts. False when a file cannot be read.
    bool Renew(const std::string& base, const std::array<uint64_t, 3>& lengths);
    const Digests& Chunks() const { return digests_; }
    // The chunk size of a file (0 .dir, 1 .ndx, 2 .dat) of that length.
    static uint64_t ChunkBytes(int file, uint64_t length);

    // Whether the files at base hold the bytes digested (for files of lengths), but in covered,
    // what the journal's records write (and, from floor on, what they may cut and write again).
    static bool Match(const std::string& base, const Digests& digests, const std::array<uint64_t, 3>& lengths,
                      const std::array<Ranges, 3>& covered);
    // The number of chunks of that size in a file of that length.
    static uint64_t ChunkCount(uint64_t length, uint64_t chunkBytes) { return (length + chunkBytes - 1) / chunkBytes; }

private:
    // One file's chunks digested anew, its chunk size that of its length.
    bool TakeFile(const std::string& base, int file, uint64_t length);

    Digests digests_;
    std::array<uint64_t, 3> lengths_{};
    std::array<std::set<uint64_t>, 3> touched_;
};
