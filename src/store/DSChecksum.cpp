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

void XorChecksumUpdate(DSChecksum& checksum, uint64_t fileOffset, const void* bytes, size_t count)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < count; ++i)
        checksum[(fileOffset + i) % 4] ^= p[i];
}
