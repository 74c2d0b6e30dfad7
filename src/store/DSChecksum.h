#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// CRC-32/ISO-HDLC (the CRC of zlib and V.42), as kept in front of every block of a ".dat" file.
uint32_t Crc32(const void* bytes, size_t count);
// Goes on from the CRC-32 of the bytes before: Crc32(Crc32(a), b) is the CRC-32 of a then b.
uint32_t Crc32(uint32_t running, const void* bytes, size_t count);

// Joins the CRC-32s of two neighbouring byte ranges into the CRC-32 of both, the second range
// having the length given at construction. Lets a block whose later bytes were copied from
// another block take over their CRC instead of working it out again.
class Crc32Joiner {
public:
    explicit Crc32Joiner(size_t secondCount);
    uint32_t operator()(uint32_t first, uint32_t second) const
    {
        return shift_[0][first & 0xFF] ^ shift_[1][(first >> 8) & 0xFF] ^ shift_[2][(first >> 16) & 0xFF] ^
               shift_[3][first >> 24] ^ second;
    }

private:
    // zlib's crc32_combine_op moves the first CRC over the second range, a map that is linear
    // in the first CRC: it is tabled here once, byte by byte.
    std::array<std::array<uint32_t, 256>, 4> shift_;
};

// The 4-byte XOR checksum at the start of a ".dir" or ".ndx" file: byte i of a range that lies
// at file offset o is XORed into checksum byte (o + i) mod 4. Folding the same bytes in again
// takes them out.
using DSChecksum = std::array<uint8_t, 4>;
void XorChecksumUpdate(DSChecksum& checksum, uint64_t fileOffset, const void* bytes, size_t count);
