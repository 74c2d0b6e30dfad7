#include <gtest/gtest.h>

#include "store/DSChecksum.h"

namespace {

TEST(Checksum, Crc32IsTheIsoHdlcCrc)
{
    EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(Crc32("", 0), 0u);
}

TEST(Checksum, XorUpdateFoldsBytesIntoTheirColumnAndOutAgain)
{
    DSChecksum checksum{};
    const uint8_t bytes[] = {0x11, 0x22, 0x33, 0x44, 0x55};
    // At file offset 14 the first byte lies in column 2.
    XorChecksumUpdate(checksum, 14, bytes, sizeof bytes);
    EXPECT_EQ(checksum, (DSChecksum{0x33, 0x44, 0x11 ^ 0x55, 0x22}));
    XorChecksumUpdate(checksum, 14, bytes, sizeof bytes);
    EXPECT_EQ(checksum, (DSChecksum{0, 0, 0, 0}));
}

}  // namespace
