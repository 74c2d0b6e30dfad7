#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// CRC-32/ISO-HDLC (the CRC of zlib and V.42), as kept in front of every block of a ".dat" file.
uint32_t Crc32(const void* bytes, size_t count);

// The 4-byte XOR checksum at the start of a ".dir" or ".ndx" file: byte i of a range that lies
// at file offset o is XORed into checksum byte (o + i) mod 4. Folding the same bytes in again
// takes them out.
using DSChecksum = std::array<uint8_t, 4>;
void XorChecksumUpdate(DSChecksum& checksum, uint64_t fileOffset, const void* bytes, size_t count);
