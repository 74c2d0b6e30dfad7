// The document kept with a store's copy: a document staged for the copy's next state is promoted
// only when the container holds the state its tag describes, and a tag that cannot describe the
// container (a run past its file's end) counts as no tag, whatever its own checksum says.
#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>
#include <string>

#include "platform/TextFile.h"
#include "store/DSCopyDocument.h"
#include "support/TestFolder.h"

namespace {

namespace fs = std::filesystem;

void PutBigEndian(std::string& out, uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

uint32_t CrcOf(std::string_view bytes)
{
    return static_cast<uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// A tag as the format lays it out: "VELKTAG1", the three files' lengths (8 bytes each, big
// endian), the run count (4), each run's file (1), offset (8) and length (8), the CRC-32 of the
// runs' bytes (4), then the CRC-32 of all before it (4).
std::string TagBytes(uint64_t datLength, uint64_t offset, uint64_t length, uint32_t runsCrc)
{
    std::string tag = "VELKTAG1";
    PutBigEndian(tag, 4, 8);  // .dir
    PutBigEndian(tag, 4, 8);  // .ndx
    PutBigEndian(tag, datLength, 8);
    PutBigEndian(tag, 1, 4);
    PutBigEndian(tag, 2, 1);  // the .dat file
    PutBigEndian(tag, offset, 8);
    PutBigEndian(tag, length, 8);
    PutBigEndian(tag, runsCrc, 4);
    PutBigEndian(tag, CrcOf(tag), 4);
    return tag;
}

TEST(CopyDocument, AStagedDocumentIsKeptOnlyWhenItsTagHoldsWithinTheFiles)
{
    const std::string dat = "0123456789abcdef";
    struct Case {
        const char* what;
        std::string tag;
        const char* document;  // what the copy's document is after settling
    };
    const Case cases[] = {
        {"the container holds the tagged run", TagBytes(dat.size(), 4, 8, CrcOf(dat.substr(4, 8))), "next"},
        {"the tagged bytes differ", TagBytes(dat.size(), 4, 8, CrcOf("otherbyt")), "present"},
        {"a run longer than its file", TagBytes(dat.size(), 4, uint64_t{1} << 62, CrcOf(dat.substr(4))), "present"},
        {"a run that starts past its file", TagBytes(dat.size(), uint64_t{1} << 40, 8, 0), "present"},
        {"a run whose end wraps around", TagBytes(dat.size(), 8, ~uint64_t{0} - 4, 0), "present"},
        {"a tag cut short", TagBytes(dat.size(), 4, 8, CrcOf(dat.substr(4, 8))).substr(0, 30), "present"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        velk::test::TestFolder folder;
        const fs::path copy = folder.Path();
        ASSERT_TRUE(velk::WriteBinaryFile(copy / "velkdatastore.dir", "dir."));
        ASSERT_TRUE(velk::WriteBinaryFile(copy / "velkdatastore.ndx", "ndx."));
        ASSERT_TRUE(velk::WriteBinaryFile(copy / "velkdatastore.dat", dat));
        ASSERT_TRUE(velk::WriteBinaryFile(copy / "velkdatastore.vlk", "present"));
        ASSERT_TRUE(velk::WriteBinaryFile(copy / "velkdatastore.vlk.next", "next"));
        ASSERT_TRUE(velk::WriteBinaryFile(copy / "velkdatastore.vlk.tag", c.tag));

        EXPECT_EQ(DSCopyDocument::Settle(copy.string(), "velkdatastore").value_or("<none>"), c.document);
        EXPECT_FALSE(fs::exists(copy / "velkdatastore.vlk.next"));
        EXPECT_FALSE(fs::exists(copy / "velkdatastore.vlk.tag"));
    }
}

}  // namespace
