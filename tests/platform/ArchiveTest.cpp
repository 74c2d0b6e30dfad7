/*
 * Checks the archive writer and reader against bytes spelled out by hand: fixed-width integers,
 * string length prefixes, and input that is cut short or too long. Written bytes are compared
 * before they are read back, so a mistake shared by writer and reader cannot pass as a good round
 * trip. A failed read is expected to leave its output variable alone and to make later reads on
 * that reader fail too.
 */
#include <gtest/gtest.h>

#include "platform/Archive.h"

namespace velk {
namespace {

// Takes ints so that values such as 0xFF can be listed without a cast; appending one at a time
// keeps zero bytes.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int v : values)
        bytes += static_cast<char>(v);
    return bytes;
}

TEST(Archive, IntegersAreLittleEndian)
{
    ArchiveWriter writer;
    writer.WriteLong(6);
    writer.WriteWord(0x1234);
    writer.WriteShort(-1);
    writer.WriteByte(0xAB);
    writer.WriteDWord(0xDEADBEEF);
    EXPECT_EQ(writer.Bytes(), Bytes({6, 0, 0, 0, 0x34, 0x12, 0xFF, 0xFF, 0xAB, 0xEF, 0xBE, 0xAD, 0xDE}));

    ArchiveReader reader(writer.Bytes());
    int32_t l;
    uint16_t w;
    int16_t s;
    uint8_t b;
    uint32_t d;
    // The && chain reads in the order written and stops at the first failure; ASSERT then leaves
    // the test before the uninitialised locals are compared.
    ASSERT_TRUE(reader.ReadLong(l) && reader.ReadWord(w) && reader.ReadShort(s) && reader.ReadByte(b) && reader.ReadDWord(d));
    EXPECT_EQ(l, 6);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(s, -1);
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(d, 0xDEADBEEFu);
    EXPECT_EQ(reader.Remaining(), 0u);
}

TEST(Archive, StringLengthPrefixes)
{
    struct Case {
        size_t length;
        std::string prefix;
    };
    // The cases sit on both sides of each change of prefix width. 0xFFFE already takes the 32-bit
    // form, since as a 16-bit length it would give FF FE FF, the opening of a wide-character
    // string. 70000 is 0x11170, hence 70 11 01 00.
    const Case cases[] = {
        {0, Bytes({0})},
        {6, Bytes({6})},
        {254, Bytes({0xFE})},
        {255, Bytes({0xFF, 0xFF, 0x00})},
        {0xFFFD, Bytes({0xFF, 0xFD, 0xFF})},
        {0xFFFE, Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
        {70000, Bytes({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
    };
    for (const auto& c : cases) {
        const std::string text(c.length, 'x');
        ArchiveWriter writer;
        writer.WriteString(text);
        EXPECT_EQ(writer.Bytes(), c.prefix + text) << c.length;
        ArchiveReader reader(writer.Bytes());
        std::string back;
        EXPECT_TRUE(reader.ReadString(back)) << c.length;
        EXPECT_EQ(back, text);
        EXPECT_EQ(reader.Remaining(), 0u);
    }
}

TEST(Archive, DamagedInputIsRefused)
{
    const std::string cases[] = {
        Bytes({}),                                  // nothing at all
        Bytes({5, 'a', 'b'}),                       // text shorter than its length
        Bytes({0xFF, 0x10}),                        // 16-bit length cut short
        Bytes({0xFF, 0xFF, 0xFF, 0x01}),            // 32-bit length cut short
        Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),  // claims 2 GB: refused without allocating it
        Bytes({0xFF, 0xFE, 0xFF, 2, 'a', 0}),       // wide-character string
    };
    for (const auto& input : cases) {
        ArchiveReader reader(input);
        std::string text = "unchanged";
        EXPECT_FALSE(reader.ReadString(text));
        EXPECT_EQ(text, "unchanged");
        EXPECT_TRUE(reader.Failed());
        int32_t value = 7;
        EXPECT_FALSE(reader.ReadLong(value)) << "a failed reader stays failed";
        EXPECT_EQ(value, 7);
    }
}

TEST(Archive, ReadsStopAtTheEnd)
{
    const std::string bytes = Bytes({1, 2, 3});  // the reader keeps a view: the bytes must outlive it
    ArchiveReader reader(bytes);
    uint16_t word;
    uint32_t dword;
    EXPECT_TRUE(reader.ReadWord(word));
    // The word took two of the three bytes, so one is left where four are needed.
    EXPECT_FALSE(reader.ReadDWord(dword));
    const std::string prefixed = Bytes({3, 'a', 'b', 'c'});
    ArchiveReader limited(prefixed);
    std::string text;
    EXPECT_FALSE(limited.ReadString(text, 2)) << "longer than the caller allows";
    EXPECT_FALSE(limited.ReadString(text)) << "a failed reader refuses a string that is there";
    EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace velk
