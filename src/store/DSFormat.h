#pragma once

// Layout of a container's three files. A container NAME in folder D is D/NAME.dir,
// D/NAME.ndx and D/NAME.dat. Every integer is big-endian, two's complement.
//
// NAME.dat   8 bytes 0xFF, then blocks of 1024 bytes:
//              0  4  CRC-32 of bytes 4..1023 of the block as stored
//              4  1  flags: kFirstBlockFlag, kLastBlockFlag (a free block has 0)
//              5  2  used length (unsigned)
//              7  4  next block, kEndOfChain at the end, kFreeMark when free
//             11     data area; in a record's first block the 32-byte record name comes first
// NAME.dir   4-byte XOR checksum, 8 bytes 0xFF, then 40-byte entries:
//              0 32  record name   32  4  record size   36  4  first block (kFreeMark: free)
// NAME.ndx   4-byte XOR checksum, 8 bytes 0xFF, then 6-byte entries, entry k for block k:
//              0  4  next block (kFreeMark: free)   4  2  used length of block k
//
// Names are 32-byte fields filled like strncpy: the bytes, then zeros; a name of 32 bytes has
// no terminator. Byte j of the XOR checksum is the XOR of every file byte at an offset o >= 4
// with o mod 4 == j, so each byte column of the whole file XORs to zero.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velk::dsformat {

constexpr int32_t kFreeMark = -1;
constexpr int32_t kEndOfChain = -2;

constexpr size_t kNameSize = 32;

// The three files' extensions, in the order .dir, .ndx, .dat.
constexpr const char* kExtensions[3] = {".dir", ".ndx", ".dat"};

constexpr size_t kDataHeaderSize = 8;
constexpr size_t kBlockSize = 1024;
constexpr size_t kBlockCrcOffset = 0;
constexpr size_t kBlockFlagsOffset = 4;
constexpr size_t kBlockUsedOffset = 5;
constexpr size_t kBlockNextOffset = 7;
constexpr size_t kBlockAreaOffset = 11;
constexpr size_t kBlockAreaSize = kBlockSize - kBlockAreaOffset;  // 1013
constexpr uint8_t kFirstBlockFlag = 0x01;
constexpr uint8_t kLastBlockFlag = 0x02;
// A record's first block keeps its name at the start of the area.
constexpr int32_t kFirstBlockCapacity = static_cast<int32_t>(kBlockAreaSize - kNameSize);  // 981
constexpr int32_t kBlockCapacity = static_cast<int32_t>(kBlockAreaSize);                   // 1013

constexpr size_t kEntryHeaderSize = 12;
constexpr size_t kChecksumSize = 4;
constexpr size_t kDirEntrySize = 40;
constexpr size_t kDirSizeOffset = 32;
constexpr size_t kDirFirstBlockOffset = 36;
constexpr size_t kIndexEntrySize = 6;
constexpr size_t kIndexNextOffset = 0;
constexpr size_t kIndexUsedOffset = 4;

inline uint32_t GetBE32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

inline uint16_t GetBE16(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

inline uint64_t GetBE64(const uint8_t* p)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | p[i];
    return value;
}

inline void PutBE64(uint8_t* p, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<uint8_t>(value >> (56 - 8 * i));
}

inline void PutBE32(uint8_t* p, uint32_t value)
{
    p[0] = static_cast<uint8_t>(value >> 24);
    p[1] = static_cast<uint8_t>(value >> 16);
    p[2] = static_cast<uint8_t>(value >> 8);
    p[3] = static_cast<uint8_t>(value);
}

inline void PutBE16(uint8_t* p, uint16_t value)
{
    p[0] = static_cast<uint8_t>(value >> 8);
    p[1] = static_cast<uint8_t>(value);
}

// The name as strncpy leaves it in a 32-byte field: cut at its first zero byte and at 32.
inline std::string_view NameFieldText(std::string_view name)
{
    name = name.substr(0, name.find('\0'));
    return name.substr(0, kNameSize);
}

inline void PutName(uint8_t* field, std::string_view name)
{
    const std::string_view text = NameFieldText(name);
    size_t i = 0;
    for (; i < text.size(); ++i)
        field[i] = static_cast<uint8_t>(text[i]);
    for (; i < kNameSize; ++i)
        field[i] = 0;
}

inline std::string_view NameView(const uint8_t* field);

inline std::string GetName(const uint8_t* field)
{
    return std::string(NameView(field));
}

// Names in the store compare without regard to letter case (ASCII letters only, as the C
// library does in the "C" locale).
inline char FoldedChar(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string FoldCase(std::string_view text)
{
    std::string folded(text.size(), '\0');
    std::transform(text.begin(), text.end(), folded.begin(), FoldedChar);
    return folded;
}

inline bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldedChar(a[i]) != FoldedChar(b[i]))
            return false;
    }
    return true;
}

// The name of a 32-byte field as GetName reads it, viewing the field.
inline std::string_view NameView(const uint8_t* field)
{
    size_t length = 0;
    while (length < kNameSize && field[length] != 0)
        ++length;
    return std::string_view(reinterpret_cast<const char*>(field), length);
}

}  // namespace velk::dsformat
