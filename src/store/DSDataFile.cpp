#include "store/DSDataFile.h"

#include <cstring>
#include <limits>

#include "store/DSChecksum.h"

namespace ds = velk::dsformat;

namespace {

using RawBlock = std::array<uint8_t, ds::kBlockSize>;

void EncodeBlock(const DSBlock& block, uint8_t* raw)
{
    raw[ds::kBlockFlagsOffset] = block.flags;
    ds::PutBE16(raw + ds::kBlockUsedOffset, block.used);
    ds::PutBE32(raw + ds::kBlockNextOffset, static_cast<uint32_t>(block.next));
    std::memcpy(raw + ds::kBlockAreaOffset, block.area.data(), block.area.size());
    ds::PutBE32(raw + ds::kBlockCrcOffset, Crc32(raw + ds::kBlockFlagsOffset, ds::kBlockSize - ds::kBlockFlagsOffset));
}

void DecodeBlock(const uint8_t* raw, DSBlock& block)
{
    block.crc = ds::GetBE32(raw + ds::kBlockCrcOffset);
    block.flags = raw[ds::kBlockFlagsOffset];
    block.used = ds::GetBE16(raw + ds::kBlockUsedOffset);
    block.next = static_cast<int32_t>(ds::GetBE32(raw + ds::kBlockNextOffset));
    std::memcpy(block.area.data(), raw + ds::kBlockAreaOffset, block.area.size());
}

// All zero bytes but the free mark in the next field, behind its CRC; built once.
const RawBlock& FreeBlockPattern()
{
    static const RawBlock pattern = [] {
        RawBlock raw{};
        ds::PutBE32(&raw[ds::kBlockNextOffset], static_cast<uint32_t>(ds::kFreeMark));
        ds::PutBE32(&raw[ds::kBlockCrcOffset], Crc32(&raw[ds::kBlockFlagsOffset], ds::kBlockSize - ds::kBlockFlagsOffset));
        return raw;
    }();
    return pattern;
}

uint64_t BlockOffset(int32_t number)
{
    return ds::kDataHeaderSize + ds::kBlockSize * static_cast<uint64_t>(number);
}

}  // namespace

bool DSDataFile::Open(const std::string& path)
{
    Close();
    uint64_t size = 0;
    bool ok = file_.Open(path, DSFile::Disposition::OpenAlways, false) && file_.GetSize(size);
    if (ok && size == 0) {
        const uint8_t header[ds::kDataHeaderSize] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        ok = file_.WriteAll(0, header, sizeof header);
    }
    if (!ok || !Recount()) {
        Close();
        return false;
    }
    return true;
}

void DSDataFile::Close()
{
    file_.Close();
    blockCount_ = 0;
    diskCount_ = 0;
    batchDepth_ = 0;
    cache_.clear();
}

bool DSDataFile::Recount()
{
    uint64_t size = 0;
    if (!file_.GetSize(size))
        return false;
    const uint64_t blocks = size > ds::kDataHeaderSize ? (size - ds::kDataHeaderSize) / ds::kBlockSize : 0;
    if (blocks > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return false;
    blockCount_ = diskCount_ = static_cast<int32_t>(blocks);
    return true;
}

bool DSDataFile::EndBatch()
{
    if (batchDepth_ > 0 && --batchDepth_ > 0)
        return true;
    return Flush();
}

void DSDataFile::Encode(const Cached& cached, uint8_t* raw) const
{
    if (cached.free)
        std::memcpy(raw, FreeBlockPattern().data(), ds::kBlockSize);
    else
        EncodeBlock(cached.block, raw);
}

bool DSDataFile::Flush()
{
    bool ok = IsOpen();
    if (ok && blockCount_ < diskCount_)
        ok = file_.TruncateAt(BlockOffset(blockCount_));
    std::vector<uint8_t> run;
    run.reserve(cache_.size() * ds::kBlockSize);
    int32_t runStart = 0;
    auto writeRun = [&] {
        const bool written = run.empty() || file_.WriteAll(BlockOffset(runStart), run.data(), run.size());
        run.clear();
        return written;
    };
    for (auto it = cache_.begin(); ok && it != cache_.end(); ++it) {
        if (!it->second.dirty || it->first >= blockCount_)
            continue;
        if (!run.empty() && it->first != runStart + static_cast<int32_t>(run.size() / ds::kBlockSize))
            ok = writeRun();
        if (run.empty())
            runStart = it->first;
        run.resize(run.size() + ds::kBlockSize);
        Encode(it->second, run.data() + run.size() - ds::kBlockSize);
    }
    ok = ok && writeRun();
    cache_.clear();
    if (!ok) {
        if (!IsOpen() || !Recount())
            Close();
        return false;
    }
    diskCount_ = blockCount_;
    return true;
}

bool DSDataFile::ReadBlock(int32_t number, DSBlock& block)
{
    if (number < 0 || number >= blockCount_)
        return false;
    if (const auto found = cache_.find(number); found != cache_.end()) {
        if (found->second.free)
            DecodeBlock(FreeBlockPattern().data(), block);
        else
            block = found->second.block;
        return true;
    }
    RawBlock raw;
    if (!file_.ReadAll(BlockOffset(number), raw.data(), raw.size()))
        return false;
    DecodeBlock(raw.data(), block);
    if (batchDepth_ > 0) {
        Cached& cached = cache_[number];
        cached.block = block;
        cached.known = true;
    }
    return true;
}

bool DSDataFile::ReadRawBlocks(const std::vector<int32_t>& numbers, std::vector<uint8_t>& raw)
{
    raw.resize(numbers.size() * ds::kBlockSize);
    size_t i = 0;
    while (i < numbers.size()) {
        const int32_t number = numbers[i];
        if (number < 0 || number >= blockCount_)
            return false;
        uint8_t* out = raw.data() + i * ds::kBlockSize;
        if (const auto found = cache_.find(number); found != cache_.end()) {
            Encode(found->second, out);
            ++i;
            continue;
        }
        // A run of neighbouring blocks that are not held in memory.
        size_t end = i + 1;
        while (end < numbers.size() && numbers[end] == numbers[end - 1] + 1 && numbers[end] < blockCount_ &&
               cache_.count(numbers[end]) == 0)
            ++end;
        if (!file_.ReadAll(BlockOffset(number), out, (end - i) * ds::kBlockSize))
            return false;
        i = end;
    }
    return true;
}

bool DSDataFile::WriteBlock(int32_t number, const DSBlock& block)
{
    if (!IsOpen() || number < 0 || number > blockCount_ || block.next == ds::kFreeMark)
        return false;
    if (number == blockCount_ && blockCount_ == std::numeric_limits<int32_t>::max())
        return false;
    Cached& cached = cache_[number];
    if (cached.known && !cached.free && cached.block.SameContent(block))
        return batchDepth_ > 0 || Flush();  // nothing changes
    cached.block = block;
    cached.known = true;
    cached.dirty = true;
    cached.free = false;
    if (number == blockCount_)
        ++blockCount_;
    return batchDepth_ > 0 || Flush();
}

bool DSDataFile::FreeBlock(int32_t number)
{
    if (number < 0)
        return false;
    if (blockCount_ == 0 || number >= blockCount_)
        return true;
    if (number == blockCount_ - 1) {
        cache_.erase(number);
        blockCount_ = number;
    } else {
        Cached& cached = cache_[number];
        cached.known = false;
        cached.dirty = true;
        cached.free = true;
    }
    return batchDepth_ > 0 || Flush();
}
