// The files of a store, byte for byte as the format lays them out, written here by hand.
#include <gtest/gtest.h>

#include "store/StoreFixture.h"

namespace velk {
namespace {

using test::BE16;
using test::BE32;
using test::NameField;
using test::ReadFileBytes;

using StoreFiles = test::StoreFixture;

std::string Padded(std::string bytes, size_t size)
{
    bytes.resize(size, '\0');
    return bytes;
}

TEST_F(StoreFiles, ANewStoreHoldsOnlyTheHeaders)
{
    const std::string entryHeader = std::string(4, '\0') + std::string(8, '\xFF');
    EXPECT_EQ(ReadFileBytes(StoreFolder() / "velkdatastore.dir"), entryHeader);
    EXPECT_EQ(ReadFileBytes(StoreFolder() / "velkdatastore.ndx"), entryHeader);
    EXPECT_EQ(ReadFileBytes(StoreFolder() / "velkdatastore.dat"), std::string(8, '\xFF'));
}

// One object "PNL1" of type "rlp32", kind 2, created checked out by "Velk", then 3 bytes
// "abc" stored through the pass-through plug-in and committed. The working copy (record 2,
// block 2) was the last entry and block of each file, so its release cut all three files.
TEST_F(StoreFiles, OneCommittedObject)
{
    std::filesystem::copy_file(shippedPlugins / "rlp32.so", PluginPath("rlp32"));
    DSObjectInfo info;
    info.kind = 2;
    info.typeName = "rlp32";
    info.objectName = "PNL1";
    ASSERT_TRUE(mgr->DSCreateObj(client, false, "Velk", info));
    EXPECT_EQ(info.id, (DSObjectId{0, 1}));
    ASSERT_TRUE(mgr->DSUpdateObj(client, 0, "Velk", info.id, "abc"));
    ASSERT_TRUE(mgr->DSReleaseObj(client, info.id, "Velk", 1));
    CloseStore();

    // ".dir": checksum, eight 0xFF, then {name, size, first block} per record. The checksum
    // columns: col 0 = 'P'^'m'^'P'^'r' = 0x1F, cols 1 and 2 cancel, col 3 = '1'^0x2A^'1'^3^1 = 0x28.
    const std::string dir = std::string("\x1F\x00\x00\x28", 4) + std::string(8, '\xFF') +
                            NameField("PNL1m") + BE32(42) + BE32(0) +  //
                            NameField("PNL1r") + BE32(3) + BE32(1);
    EXPECT_EQ(ReadFileBytes(StoreFolder() / "velkdatastore.dir"), dir);

    // ".ndx": {next, used} per block; both blocks end their chains.
    const std::string ndx = std::string("\x00\x2B\x00\x02", 4) + std::string(8, '\xFF') +
                            BE32(0xFFFFFFFE) + BE16(42) + BE32(0xFFFFFFFE) + BE16(3);
    EXPECT_EQ(ReadFileBytes(StoreFolder() / "velkdatastore.ndx"), ndx);

    // The header as rewritten at the release (38 bytes): id (0, 1), kind, "rlp32", "PNL1", not
    // owned, no owner, no working copy, three empty lists. The header written at creation
    // was 42 bytes (owner "Velk", working copy 2); the record keeps that size, and its last
    // four bytes are the old empty link list's count.
    const std::string header = BE32(0) + BE32(1) + "\x02" + std::string("rlp32\0PNL1\0", 11) +
                               std::string("\x00\x00", 2) + BE32(0xFFFFFFFF) + BE32(0) + BE32(0) + BE32(0) +
                               BE32(0);
    ASSERT_EQ(header.size(), 42u);
    // Blocks: CRC-32 of bytes 4..1023, flags 0x03 (first and last), used, next -2, the record
    // name, the data, zero bytes. The CRCs were worked out apart from the store.
    const std::string block0 = BE32(0x2D45BF4A) + Padded("\x03" + BE16(42) + BE32(0xFFFFFFFE) +
                                                         NameField("PNL1m") + header, 1020);
    const std::string block1 = BE32(0xC98199F3) + Padded("\x03" + BE16(3) + BE32(0xFFFFFFFE) +
                                                         NameField("PNL1r") + "abc", 1020);
    EXPECT_EQ(ReadFileBytes(StoreFolder() / "velkdatastore.dat"), std::string(8, '\xFF') + block0 + block1);

    // Read back through the layout: the header record's shorter header parses.
    OpenStore();
    DSObjectInfo found;
    ASSERT_TRUE(mgr->DSFindObj(client, "pnl1", found));
    EXPECT_EQ(found.id, info.id);
    EXPECT_EQ(found.typeName, "rlp32");
    EXPECT_EQ(found.kind, 2);
    EXPECT_EQ(Read(found.id), "abc");
}

}  // namespace
}  // namespace velk
