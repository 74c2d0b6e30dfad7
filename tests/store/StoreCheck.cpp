/*
 * Decodes a container's big-endian files from strings and can also patch them to build damaged
 * ones. A ".dir" entry gives a record's size and first block, the block's ".ndx" entry gives the
 * next block, and the ".dat" block holds the data with a second copy of that link. CheckContainer
 * walks these chains, notes which blocks they own and then holds the rest to the free pattern;
 * RecordChain follows the links of one record. Nothing is kept between calls.
 */
#include "store/StoreCheck.h"

#include <fstream>
#include <iterator>
#include <set>

#include <zlib.h>

namespace velk::test {

namespace {

uint32_t Get32(const std::string& bytes, size_t at)
{
    // The uint8_t casts keep a byte of 0x80 or more from being sign-extended into the higher
    // bytes. 00 00 04 00 gives 1024.
    return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
           (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
}

uint16_t Get16(const std::string& bytes, size_t at)
{
    return static_cast<uint16_t>((uint8_t(bytes[at]) << 8) | uint8_t(bytes[at + 1]));
}

std::string Name(const std::string& bytes, size_t at)
{
    std::string name = bytes.substr(at, 32);
    // A name that fills all 32 bytes has no terminator; find then gives npos and the whole field
    // is kept.
    return name.substr(0, name.find('\0'));
}

}  // namespace

std::string ReadFileBytes(const std::filesystem::path& path)
{
    // A file that cannot be opened reads as empty, which CheckContainer reports as a bad size.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string BE32(uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

std::string BE16(uint16_t value)
{
    return {char(value >> 8), char(value)};
}

std::string NameField(const std::string& name)
{
    std::string field = name.substr(0, 32);
    field.resize(32, '\0');
    return field;
}

bool XorColumnsAreZero(const std::string& file)
{
    // Offsets 0, 4, 8 and so on share column 0, so the checksum in the first four bytes cancels
    // the rest of each column.
    uint8_t columns[4] = {};
    for (size_t i = 0; i < file.size(); ++i)
        columns[i % 4] ^= uint8_t(file[i]);
    return columns[0] == 0 && columns[1] == 0 && columns[2] == 0 && columns[3] == 0;
}

std::vector<std::string> CheckContainer(const std::filesystem::path& folder, const std::string& name,
                                        std::vector<StoreRecord>* records)
{
    std::vector<std::string> problems;
    auto fail = [&](const std::string& text) { problems.push_back(text); };
    const std::string dir = ReadFileBytes(folder / (name + ".dir"));
    const std::string ndx = ReadFileBytes(folder / (name + ".ndx"));
    const std::string dat = ReadFileBytes(folder / (name + ".dat"));
    const std::string ff8(8, '\xFF');
    if (dir.size() < 12 || dir.substr(4, 8) != ff8 || (dir.size() - 12) % 40 != 0)
        fail("bad .dir size or header");
    if (ndx.size() < 12 || ndx.substr(4, 8) != ff8 || (ndx.size() - 12) % 6 != 0)
        fail("bad .ndx size or header");
    if (dat.size() < 8 || dat.substr(0, 8) != ff8 || (dat.size() - 8) % 1024 != 0)
        fail("bad .dat size or header");
    // The offsets below rely on these sizes, so a bad header ends the check here, with no records
    // filled in.
    if (!problems.empty())
        return problems;
    if (!XorColumnsAreZero(dir))
        fail(".dir checksum");
    if (!XorColumnsAreZero(ndx))
        fail(".ndx checksum");

    const size_t blocks = (dat.size() - 8) / 1024;
    const size_t links = (ndx.size() - 12) / 6;
    if (blocks != links)
        fail("block count " + std::to_string(blocks) + " differs from index count " + std::to_string(links));
    // A free block is zero but for its CRC and the link at bytes 7 to 10, which is -1. The CRC
    // covers everything after its own four bytes.
    std::string freeBlock(1024, '\0');
    for (int i = 7; i < 11; ++i)
        freeBlock[i] = '\xFF';
    const uint32_t freeCrc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(freeBlock.data()) + 4, 1020));
    freeBlock.replace(0, 4, BE32(freeCrc));

    std::set<size_t> owned;
    for (size_t e = 0; 12 + 40 * (e + 1) <= dir.size(); ++e) {
        const size_t at = 12 + 40 * e;
        const auto first = int32_t(Get32(dir, at + 36));
        const std::string entryName = Name(dir, at);
        // A first block of -1 marks a free entry, whose name and size must be zero.
        if (first == -1) {
            if (dir.substr(at, 36) != std::string(36, '\0'))
                fail("free .dir entry " + std::to_string(e) + " not zero");
            continue;
        }
        const auto size = int32_t(Get32(dir, at + 32));
        std::string data;
        int32_t block = first;
        bool isFirst = true;
        for (size_t steps = 0;; ++steps) {
            const std::string where = entryName + " block " + std::to_string(block);
            // A chain without a loop has at most as many steps as there are blocks, so the step
            // count ends a looping one. Both counts are tested because they may differ.
            if (block < 0 || size_t(block) >= blocks || size_t(block) >= links || steps > blocks) {
                fail(where + ": chain leaves the file or loops");
                break;
            }
            if (!owned.insert(size_t(block)).second)
                fail(where + ": block in two chains");
            const std::string raw = dat.substr(8 + 1024 * size_t(block), 1024);
            const auto next = int32_t(Get32(ndx, 12 + 6 * size_t(block)));
            const uint16_t used = Get16(ndx, 12 + 6 * size_t(block) + 4);
            const uint8_t flags = uint8_t(raw[4]);
            // The first block also carries the 32-byte record name after its 11-byte header,
            // leaving 981 bytes for data. A record of 2000 bytes takes 981, then 1013, then 6.
            const size_t capacity = isFirst ? 981 : 1013;
            const size_t start = isFirst ? 43 : 11;
            if (Get32(raw, 0) != uint32_t(crc32(0, reinterpret_cast<const Bytef*>(raw.data()) + 4, 1020)))
                fail(where + ": CRC");
            if (Get16(raw, 5) != used || int32_t(Get32(raw, 7)) != next)
                fail(where + ": block and index entry differ");
            if (isFirst && Name(raw, 11) != entryName)
                fail(where + ": name in first block");
            // Bit 1 marks the first block and bit 2 the last, whose link is -2; a record of one
            // block has both.
            if (((flags & 1) != 0) != isFirst || ((flags & 2) != 0) != (next == -2))
                fail(where + ": flags");
            if (used > capacity || (next != -2 && used != capacity))
                fail(where + ": used length");
            if (raw.substr(start + used, capacity - std::min<size_t>(used, capacity)).find_first_not_of('\0') !=
                std::string::npos)
                fail(where + ": bytes past the used length");
            data += raw.substr(start, std::min<size_t>(used, capacity));
            if (next == -2)
                break;
            block = next;
            isFirst = false;
        }
        if (data.size() != size_t(size))
            fail(entryName + ": size " + std::to_string(size) + " but chain holds " + std::to_string(data.size()));
        // A broken chain still yields a record, with the data gathered up to the break.
        if (records)
            records->push_back({entryName, data});
    }
    for (size_t b = 0; b < std::min(blocks, links); ++b) {
        if (owned.count(b))
            continue;
        // The explicit length keeps the two zero bytes, at which a plain literal would end.
        if (ndx.substr(12 + 6 * b, 6) != std::string("\xFF\xFF\xFF\xFF\0\0", 6))
            fail("unowned index entry " + std::to_string(b) + " not free");
        if (dat.substr(8 + 1024 * b, 1024) != freeBlock)
            fail("unowned block " + std::to_string(b) + " not the free pattern");
    }
    return problems;
}

std::vector<int32_t> RecordChain(const std::filesystem::path& folder, const std::string& name,
                                 const std::string& recordName)
{
    const std::string dir = ReadFileBytes(folder / (name + ".dir"));
    const std::string ndx = ReadFileBytes(folder / (name + ".ndx"));
    // The test for 12 keeps the unsigned subtraction from wrapping on a missing or short file.
    const size_t links = ndx.size() < 12 ? 0 : (ndx.size() - 12) / 6;
    std::vector<int32_t> chain;
    for (size_t at = 12; at + 40 <= dir.size(); at += 40) {
        if (Name(dir, at) != recordName || int32_t(Get32(dir, at + 36)) == -1)
            continue;
        auto block = int32_t(Get32(dir, at + 36));
        // The end mark -2 stops the walk as a negative number, and the chain's length stops a
        // loop.
        while (block >= 0 && size_t(block) < links && chain.size() <= links) {
            chain.push_back(block);
            block = int32_t(Get32(ndx, 12 + 6 * size_t(block)));
        }
        break;
    }
    return chain;
}

void PatchFile(const std::filesystem::path& path, size_t offset, const std::string& bytes)
{
    // Opening with in and out keeps the other bytes; out alone would truncate the file.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void PatchKeepingChecksum(const std::filesystem::path& path, size_t offset, const std::string& bytes)
{
    std::string file = ReadFileBytes(path);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The first four bytes hold the checksum, so the patch must start at offset 4 or later and
        // stay inside the file. Changing byte 13 from 05 to 07 flips bit 02 in byte 1, and column
        // 1 keeps its XOR.
        file[(offset + i) % 4] = char(file[(offset + i) % 4] ^ file[offset + i] ^ bytes[i]);
        file[offset + i] = bytes[i];
    }
    WriteFileBytes(path, file);
}

}  // namespace velk::test
