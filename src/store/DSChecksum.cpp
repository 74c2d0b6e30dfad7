#include "store/DSChecksum.h"

#include <cstring>

#include <isa-l/crc.h>
#include <zlib.h>

uint32_t Crc32(const void* bytes, size_t count)
{
    return Crc32(0, bytes, count);
}

// ISA-L's CRC of gzip is this CRC (same polynomial, reflection and inversions, so it goes on
// from a running value as zlib's does) and folds with carry-less multiplication: about four
// times zlib's speed here, and every block read, written or copied passes through it.
uint32_t Crc32(uint32_t running, const void* bytes, size_t count)
{
    return count == 0 ? running : crc32_gzip_refl(running, static_cast<const unsigned char*>(bytes), count);
}

Crc32Joiner::Crc32Joiner(size_t secondCount)
{
    const uLong op = crc32_combine_gen(static_cast<z_off_t>(secondCount));
    for (unsigned byte = 0; byte < 4; ++byte) {
        for (uLong value = 0; value < 256; ++value)
            shift_[byte][value] = static_cast<uint32_t>(crc32_combine_op(value << (8 * byte), 0, op));
    }
}

void XorChecksumUpdate(DSChecksum& checksum, uint64_t fileOffset, const void* bytes, size_t count)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    // Bytes up to the next column 0 one by one, then four columns at a time.
    size_t i = 0;
    for (; i < count && (fileOffset + i) % 4 != 0; ++i)
        checksum[(fileOffset + i) % 4] ^= p[i];
    // Eight bytes (two rows of four columns) per step; byte k of the word stays in column k % 4
    // whatever the byte order, since the word goes back to bytes the way it came.
    uint64_t rows = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        rows ^= word;
    }
    uint8_t columns[8];
    std::memcpy(columns, &rows, sizeof columns);
    for (; i + 4 <= count; i += 4) {
        for (size_t j = 0; j < 4; ++j)
            columns[j] ^= p[i + j];
    }
    for (size_t j = 0; j < 4; ++j)
        checksum[j] ^= static_cast<uint8_t>(columns[j] ^ columns[j + 4]);
    for (; i < count; ++i)
        checksum[(fileOffset + i) % 4] ^= p[i];
}
