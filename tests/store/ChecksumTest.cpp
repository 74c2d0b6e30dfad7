#include <random>
#include <string>

#include <gtest/gtest.h>
#include <zlib.h>

#include "store/DSChecksum.h"

namespace {

TEST(Checksum, Crc32IsTheIsoHdlcCrc)
{
    EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(Crc32("", 0), 0u);
    EXPECT_EQ(Crc32(0x12345678u, "", 0), 0x12345678u);
}

// The CRC of any range, at any alignment and split anywhere, is zlib's: blocks written by
// earlier builds of the store were checked with zlib.
TEST(Checksum, Crc32AgreesWithZlibAtEveryLengthAndSplit)
{
    std::mt19937 random(5);
    std::string bytes(5000, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    const auto* p = reinterpret_cast<const Bytef*>(bytes.data());
    for (size_t start : {size_t(0), size_t(1), size_t(7)}) {
        for (size_t length : {size_t(1), size_t(3), size_t(15), size_t(16), size_t(63), size_t(64), size_t(65),
                              size_t(255), size_t(1000), size_t(1020), size_t(4096), size_t(4990)}) {
            const uint32_t zlib = static_cast<uint32_t>(crc32(0, p + start, static_cast<uInt>(length)));
            EXPECT_EQ(Crc32(bytes.data() + start, length), zlib) << start << " " << length;
            const size_t split = length / 3;
            EXPECT_EQ(Crc32(Crc32(bytes.data() + start, split), bytes.data() + start + split, length - split), zlib)
                << start << " " << length;
        }
    }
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

// Folding several bytes at once must give what folding them one at a time gives, whatever
// column the range starts in and however long it is.
TEST(Checksum, XorUpdateMatchesByteByByteFoldingAtEveryOffset)
{
    uint8_t bytes[23];
    for (size_t i = 0; i < sizeof bytes; ++i)
        bytes[i] = static_cast<uint8_t>(0x9D * (i + 1));
    for (uint64_t offset = 0; offset < 8; ++offset) {
        for (size_t count = 0; count <= sizeof bytes; ++count) {
            DSChecksum expected{1, 2, 3, 4};
            for (size_t i = 0; i < count; ++i)
                expected[(offset + i) % 4] ^= bytes[i];
            DSChecksum checksum{1, 2, 3, 4};
            XorChecksumUpdate(checksum, offset, bytes, count);
            EXPECT_EQ(checksum, expected) << "offset " << offset << ", count " << count;
        }
    }
}

// The joined CRC of two ranges is the CRC of both, for the body lengths of the blocks.
TEST(Checksum, JoinedCrcsAreTheCrcOfBothRanges)
{
    std::mt19937 random(5);
    for (const size_t second : {size_t(981), size_t(1013), size_t(1), size_t(0)}) {
        const Crc32Joiner join(second);
        for (const size_t first : {size_t(0), size_t(7), size_t(39), size_t(1020)}) {
            std::string bytes(first + second, '\0');
            for (char& c : bytes)
                c = static_cast<char>(random());
            EXPECT_EQ(join(Crc32(bytes.data(), first), Crc32(bytes.data() + first, second)),
                      Crc32(bytes.data(), bytes.size()))
                << first << " + " << second;
        }
    }
}

}  // namespace
