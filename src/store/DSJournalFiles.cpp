#include "store/DSJournalFiles.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "store/DSChecksum.h"
#include "store/DSFormat.h"
#include "store/DSReadOnlyFile.h"

namespace {

using velk::dsformat::kBlockAreaOffset;
using velk::dsformat::kBlockSize;
using velk::dsformat::kDataHeaderSize;
using velk::dsformat::kExtensions;
constexpr int kData = 2;
// What a whole reading of a file reads in one call.
constexpr uint64_t kSpanBytes = 1 << 20;

// The digest of bytes [begin, end) of a file of that length, the bytes given from begin.
uint32_t ChunkDigest(int file, const uint8_t* bytes, uint64_t begin, uint64_t end, uint64_t length)
{
    if (file != kData)
        return Crc32(bytes, static_cast<size_t>(end - begin));
    uint32_t crc = 0;
    const auto take = [&](uint64_t from, uint64_t to) {
        from = std::max(from, begin);
        to = std::min(to, end);
        if (from < to)
            crc = Crc32(crc, bytes + (from - begin), static_cast<size_t>(to - from));
    };
    take(0, kDataHeaderSize);
    // A whole block by its head, whose CRC stands for its bytes; a torn last one whole. The heads
    // of a run of whole blocks are gathered and taken in one go.
    uint8_t heads[64 * kBlockAreaOffset];
    size_t gathered = 0;
    for (uint64_t block = begin < kDataHeaderSize ? 0 : (begin - kDataHeaderSize) / kBlockSize;
         kDataHeaderSize + kBlockSize * block < end; ++block) {
        const uint64_t at = kDataHeaderSize + kBlockSize * block;
        if (at >= begin && at + kBlockAreaOffset <= end && at + kBlockSize <= length) {
            std::memcpy(heads + gathered, bytes + (at - begin), kBlockAreaOffset);
            gathered += kBlockAreaOffset;
            if (gathered == sizeof heads) {
                crc = Crc32(crc, heads, gathered);
                gathered = 0;
            }
            continue;
        }
        crc = Crc32(crc, heads, gathered);
        gathered = 0;
        take(at, at + kBlockSize <= length ? at + kBlockAreaOffset : length);
    }
    return Crc32(crc, heads, gathered);
}

// The digest of chunk (of chunkBytes) of a file whose digests are taken as long as length.
bool Digest(const DSReadOnlyFile& file, std::vector<uint8_t>& buffer, int index, uint64_t chunk, uint64_t chunkBytes,
            uint64_t length, uint32_t& digest)
{
    const uint64_t begin = chunk * chunkBytes;
    const uint64_t end = std::min(begin + chunkBytes, length);
    buffer.resize(static_cast<size_t>(end - begin));
    if (!file.ReadAll(begin, buffer.data(), buffer.size()))
        return false;
    digest = ChunkDigest(index, buffer.data(), begin, end, length);
    return true;
}

bool Intersects(const DSJournalFiles::Ranges& ranges, uint64_t begin, uint64_t end)
{
    auto it = ranges.upper_bound(begin);
    if (it != ranges.begin() && std::prev(it)->second > begin)
        return true;
    return it != ranges.end() && it->first < end;
}

}  // namespace

uint64_t DSJournalFiles::ChunkBytes(int file, uint64_t length)
{
    uint64_t bytes = file == kData ? kLeastChunkBytes : kLeastEntryChunkBytes;
    while (bytes * kMostChunks < length)
        bytes *= 2;
    return bytes;
}

bool DSJournalFiles::TakeFile(const std::string& base, int file, uint64_t length)
{
    const auto f = static_cast<size_t>(file);
    touched_[f].clear();
    digests_.chunkBytes[f] = ChunkBytes(file, length);
    std::vector<uint32_t>& chunks = digests_.chunks[f];
    chunks.assign(ChunkCount(length, digests_.chunkBytes[f]), 0);
    // Read a span of chunks at a time: few calls, into one buffer.
    const uint64_t chunkBytes = digests_.chunkBytes[f];
    const uint64_t span = std::max<uint64_t>(1, kSpanBytes / chunkBytes);
    const DSReadOnlyFile reader(base + kExtensions[file]);
    std::vector<uint8_t> buffer;
    for (uint64_t first = 0; first < chunks.size(); first += span) {
        const uint64_t begin = first * chunkBytes;
        const uint64_t end = std::min(begin + span * chunkBytes, length);
        buffer.resize(static_cast<size_t>(end - begin));
        if (!reader.ReadAll(begin, buffer.data(), buffer.size()))
            return false;
        for (uint64_t chunk = first; chunk < std::min<uint64_t>(first + span, chunks.size()); ++chunk) {
            const uint64_t at = chunk * chunkBytes;
            chunks[chunk] = ChunkDigest(file, buffer.data() + (at - begin), at, std::min(at + chunkBytes, length), length);
        }
    }
    lengths_[f] = length;
    return true;
}

bool DSJournalFiles::Take(const std::string& base, const std::array<uint64_t, 3>& lengths)
{
    for (int i = 0; i < 3; ++i) {
        if (!TakeFile(base, i, lengths[static_cast<size_t>(i)]))
            return false;
    }
    return true;
}

bool DSJournalFiles::Adopt(const Digests& digests, const std::array<uint64_t, 3>& lengths)
{
    for (int i = 0; i < 3; ++i) {
        const auto f = static_cast<size_t>(i);
        if (digests.chunkBytes[f] != ChunkBytes(i, lengths[f]) ||
            digests.chunks[f].size() != ChunkCount(lengths[f], digests.chunkBytes[f]))
            return false;
    }
    digests_ = digests;
    lengths_ = lengths;
    for (std::set<uint64_t>& touched : touched_)
        touched.clear();
    return true;
}

void DSJournalFiles::Touched(int file, uint64_t begin, uint64_t end)
{
    const auto f = static_cast<size_t>(file);
    const uint64_t bytes = digests_.chunkBytes[f];
    if (bytes == 0)
        return;
    for (uint64_t chunk = begin / bytes; chunk * bytes < end; ++chunk)
        touched_[f].insert(chunk);
}

bool DSJournalFiles::Renew(const std::string& base, const std::array<uint64_t, 3>& lengths)
{
    for (int i = 0; i < 3; ++i) {
        const auto f = static_cast<size_t>(i);
        const uint64_t before = lengths_[f];
        const uint64_t now = lengths[f];
        // A file grown or cut past its chunk size's reach is digested anew in chunks of its size.
        if (ChunkBytes(i, now) != digests_.chunkBytes[f]) {
            if (!TakeFile(base, i, now))
                return false;
            continue;
        }
        // A new end changes the chunks around it: a block torn or whole, a chunk cut or grown.
        if (before != now)
            Touched(i, std::min(before, now) - std::min(std::min(before, now), uint64_t{kBlockSize}),
                    std::max(before, now));
        std::vector<uint32_t>& chunks = digests_.chunks[f];
        chunks.resize(ChunkCount(now, digests_.chunkBytes[f]));
        lengths_[f] = now;
        if (touched_[f].empty())
            continue;
        const DSReadOnlyFile reader(base + kExtensions[i]);
        std::vector<uint8_t> buffer;
        for (const uint64_t chunk : touched_[f]) {
            if (chunk < chunks.size() && !Digest(reader, buffer, i, chunk, digests_.chunkBytes[f], now, chunks[chunk]))
                return false;
        }
        touched_[f].clear();
    }
    return true;
}

bool DSJournalFiles::Match(const std::string& base, const Digests& digests, const std::array<uint64_t, 3>& lengths,
                           const std::array<Ranges, 3>& covered)
{
    for (int i = 0; i < 3; ++i) {
        const auto f = static_cast<size_t>(i);
        const uint64_t bytes = digests.chunkBytes[f];
        if (bytes == 0 || digests.chunks[f].size() != ChunkCount(lengths[f], bytes))
            return false;
        const DSReadOnlyFile reader(base + kExtensions[i]);
        std::vector<uint8_t> buffer;
        uint64_t length = 0;
        if (!reader.Length(length))
            return false;
        for (uint64_t chunk = 0; chunk < digests.chunks[f].size(); ++chunk) {
            const uint64_t begin = chunk * bytes;
            const uint64_t end = std::min(begin + bytes, lengths[f]);
            if (Intersects(covered[f], begin, end))
                continue;
            uint32_t digest = 0;
            // What the digests were taken over must still be there: the journal cuts nothing
            // there that it does not write again.
            if (length < end || !Digest(reader, buffer, i, chunk, bytes, lengths[f], digest) ||
                digest != digests.chunks[f][chunk])
                return false;
        }
    }
    return true;
}
