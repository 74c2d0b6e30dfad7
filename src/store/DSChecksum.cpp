#include "store/DSChecksum.h"

#include <zlib.h>

uint32_t Crc32(const void* bytes, size_t count)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto* p = static_cast<const Bytef*>(bytes);
    // zlib takes an unsigned int count; feed it in slices so any size works.
    while (count > 0) {
        const uInt slice = count > 0x40000000u ? 0x40000000u : static_cast<uInt>(count);
        crc = crc32(crc, p, slice);
        p += slice;
        count -= slice;
    }
    return static_cast<uint32_t>(crc);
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
    uint8_t columns[4] = {0, 0, 0, 0};
    for (; i + 4 <= count; i += 4) {
        columns[0] ^= p[i];
        columns[1] ^= p[i + 1];
        columns[2] ^= p[i + 2];
        columns[3] ^= p[i + 3];
    }
    for (size_t j = 0; j < 4; ++j)
        checksum[j] ^= columns[j];
    for (; i < count; ++i)
        checksum[(fileOffset + i) % 4] ^= p[i];
}
