#include <algorithm>
#include <filesystem>
#include <numeric>
#include <random>

#include <gtest/gtest.h>
#include <zlib.h>

#include "store/DSDataFile.h"
#include "store/DSDirFile.h"
#include "store/DSFile.h"
#include "store/DSIndexFile.h"
#include "store/StoreCheck.h"
#include "support/TestFolder.h"

namespace velk {
namespace {

using test::BE16;
using test::BE32;
using test::NameField;
using test::ReadFileBytes;

const std::string kEntryHeader = std::string(4, '\0') + std::string(8, '\xFF');

struct ContainerFiles : ::testing::Test {
    test::TestFolder folder;
    std::string Path(const char* name) const { return (folder / name).string(); }
    // A block of a chain, its area filled with one byte.
    static DSBlock FilledBlock(int32_t number, uint8_t fill)
    {
        DSBlock block;
        block.used = 9;
        block.next = number + 1;
        block.area.fill(fill);
        return block;
    }
};

TEST_F(ContainerFiles, NewFilesHoldOnlyTheirHeaders)
{
    DSDirFile dir;
    DSIndexFile index;
    DSDataFile data;
    ASSERT_TRUE(dir.Open(Path("s.dir")));
    ASSERT_TRUE(index.Open(Path("s.ndx")));
    ASSERT_TRUE(data.Open(Path("s.dat")));
    EXPECT_EQ(ReadFileBytes(Path("s.dir")), kEntryHeader);
    EXPECT_EQ(ReadFileBytes(Path("s.ndx")), kEntryHeader);
    EXPECT_EQ(ReadFileBytes(Path("s.dat")), std::string(8, '\xFF'));
    EXPECT_EQ(dir.Count(), 0);
    EXPECT_EQ(dir.FirstFree(), 0);
    EXPECT_EQ(data.BlockCount(), 0);
}

TEST_F(ContainerFiles, EntriesAppendOnlyAtTheCount)
{
    DSIndexFile index;
    ASSERT_TRUE(index.Open(Path("s.ndx")));
    ASSERT_TRUE(index.WriteEntry(0, {-2, 7}));
    const std::string before = ReadFileBytes(Path("s.ndx"));
    EXPECT_EQ(before, std::string("\xFF\xF8\xFF\xFE", 4) + std::string(8, '\xFF') + BE32(0xFFFFFFFE) + BE16(7));
    EXPECT_FALSE(index.WriteEntry(2, {-2, 1}));
    EXPECT_FALSE(index.WriteEntry(1, {-1, 0})) << "a free entry is never written";
    EXPECT_EQ(ReadFileBytes(Path("s.ndx")), before);
    EXPECT_EQ(index.Count(), 1);
}

// Entries near the start go out together with the header; the header's other bytes are
// written back as they were, even when they are not the usual eight 0xFF.
TEST_F(ContainerFiles, TheHeaderKeepsItsBytesWhenWrittenWithEntries)
{
    const std::string odd = "ABCDEFGH";
    const char columns[4] = {'A' ^ 'E', 'B' ^ 'F', 'C' ^ 'G', 'D' ^ 'H'};
    test::WriteFileBytes(Path("s.ndx"), std::string(columns, 4) + odd);
    DSIndexFile index;
    ASSERT_TRUE(index.Open(Path("s.ndx")));
    ASSERT_TRUE(index.WriteEntry(0, {-2, 7}));
    ASSERT_TRUE(index.WriteEntry(1, {0, 9}));
    const std::string file = ReadFileBytes(Path("s.ndx"));
    EXPECT_EQ(file.substr(4), odd + BE32(0xFFFFFFFE) + BE16(7) + BE32(0) + BE16(9));
    EXPECT_TRUE(test::XorColumnsAreZero(file));
}

TEST_F(ContainerFiles, FreeingTheLastEntryRemovesOnlyThatEntry)
{
    DSDirFile dir;
    ASSERT_TRUE(dir.Open(Path("s.dir")));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(dir.WriteEntry(i, {"rec" + std::to_string(i), i, i}));
    ASSERT_TRUE(dir.FreeEntry(1));
    EXPECT_EQ(dir.FirstFree(), 1);
    ASSERT_TRUE(dir.FreeEntry(2));
    EXPECT_EQ(dir.Count(), 2);
    EXPECT_EQ(dir.FirstFree(), 1);
    const std::string file = ReadFileBytes(Path("s.dir"));
    ASSERT_EQ(file.size(), 12u + 2 * 40);
    EXPECT_EQ(file.substr(52), std::string(36, '\0') + BE32(0xFFFFFFFF));
    EXPECT_EQ(dir.FindEntry("rec2"), -1);
    EXPECT_EQ(dir.FindEntry("REC0"), 0);
}

TEST_F(ContainerFiles, ATornTrailingBlockIsNotCounted)
{
    test::WriteFileBytes(Path("s.dat"), std::string(8, '\xFF') + std::string(3 * 1024 + 100, '\0'));
    DSDataFile data;
    ASSERT_TRUE(data.Open(Path("s.dat")));
    EXPECT_EQ(data.BlockCount(), 3);
}

TEST_F(ContainerFiles, ANameOf32CharactersFillsItsField)
{
    const std::string name(32, 'N');
    DSDirFile dir;
    ASSERT_TRUE(dir.Open(Path("s.dir")));
    ASSERT_TRUE(dir.WriteEntry(0, {name, 0, 0}));
    EXPECT_EQ(ReadFileBytes(Path("s.dir")).substr(12, 32), name);
    EXPECT_EQ(dir.FindEntry(name + "x"), 0) << "names compare over 32 characters";
    EXPECT_EQ(dir.FindEntry(std::string(32, 'n')), 0);
    EXPECT_EQ(dir.FindEntry(std::string(31, 'N')), -1);
    EXPECT_EQ(dir.FindEntry(""), -1);
    EXPECT_FALSE(dir.WriteEntry(1, {"", 0, 1})) << "an empty name is refused";
}

// Only a damaged file holds a name twice; the lowest entry holding it is the one found.
TEST_F(ContainerFiles, ANameHeldTwiceIsFoundAtItsLowestEntry)
{
    DSDirFile dir;
    ASSERT_TRUE(dir.Open(Path("s.dir")));
    ASSERT_TRUE(dir.WriteEntry(0, {"b", 0, 0}));
    ASSERT_TRUE(dir.WriteEntry(1, {"Same", 0, 1}));
    ASSERT_TRUE(dir.WriteEntry(2, {"SAME", 0, 2}));
    ASSERT_TRUE(dir.WriteEntry(0, {"same", 0, 0}));
    EXPECT_EQ(dir.FindEntry("same"), 0);
    ASSERT_TRUE(dir.FreeEntry(0));
    EXPECT_EQ(dir.FindEntry("same"), 1);
    ASSERT_TRUE(dir.WriteEntry(1, {"other", 0, 1}));
    EXPECT_EQ(dir.FindEntry("same"), 2);
    EXPECT_EQ(dir.FindEntry("OTHER"), 1);
    dir.Close();
    ASSERT_TRUE(dir.Open(Path("s.dir")));
    EXPECT_EQ(dir.FindEntry("same"), 2);
}

// The index of names follows every write and free of a busy file (names coming and going, in
// any letter case, some held twice): each name is found at the lowest used entry that holds it,
// as a walk over the entries finds it, one at a time or all together, and again after the file
// is opened afresh.
TEST_F(ContainerFiles, NamesAreFoundAsAWalkOverTheEntriesFindsThem)
{
    DSDirFile dir;
    ASSERT_TRUE(dir.Open(Path("s.dir")));
    const auto name = [](int n) { return (n % 2 ? "rec" : "REC") + std::to_string(n % 37); };
    const auto walk = [&dir](const std::string& wanted) {
        for (int32_t i = 0; i < dir.Count(); ++i) {
            DSDirEntry entry;
            if (dir.ReadEntry(i, entry) && !entry.IsFree() && dsformat::SameText(entry.name, wanted))
                return i;
        }
        return -1;
    };
    std::mt19937 random(7);
    for (int step = 0; step < 3000; ++step) {
        const auto index = static_cast<int32_t>(random() % 120);
        if (random() % 3 == 0) {
            ASSERT_TRUE(dir.FreeEntry(index));
        } else if (index <= dir.Count()) {
            ASSERT_TRUE(dir.WriteEntry(index, {name(static_cast<int>(random() % 60)), 0, index}));
        }
        if (step % 100 == 0) {
            // Together: more names than the look-ups fetched ahead, an empty one among them.
            std::vector<std::string> names{""};
            for (int n = 0; n < 37; ++n)
                names.push_back(name(n));
            std::vector<int32_t> found;
            dir.FindEntries(names, found);
            ASSERT_EQ(found.size(), names.size());
            EXPECT_EQ(found[0], -1);
            for (size_t n = 1; n < names.size(); ++n) {
                ASSERT_EQ(dir.FindEntry(names[n]), walk(names[n])) << names[n] << " at step " << step;
                ASSERT_EQ(found[n], walk(names[n])) << names[n] << " found together at step " << step;
            }
        }
    }
    dir.Close();
    ASSERT_TRUE(dir.Open(Path("s.dir")));
    for (int n = 0; n < 37; ++n)
        EXPECT_EQ(dir.FindEntry(name(n)), walk(name(n))) << name(n) << " opened afresh";
}

TEST_F(ContainerFiles, BlocksCarryTheirCrcAndFreeBlocksThePattern)
{
    DSDataFile data;
    ASSERT_TRUE(data.Open(Path("s.dat")));
    DSBlock block;
    block.flags = 3;
    block.used = 2;
    block.area[32] = 'h';
    block.area[33] = 'i';
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(data.WriteBlock(i, block));
    block.next = -1;
    EXPECT_FALSE(data.WriteBlock(3, block)) << "a block written as free is refused";
    EXPECT_FALSE(data.WriteBlock(4, block));
    ASSERT_TRUE(data.FreeBlock(1));
    ASSERT_TRUE(data.FreeBlock(2));
    EXPECT_EQ(data.BlockCount(), 2);
    EXPECT_TRUE(data.FreeBlock(7)) << "past the end is nothing to do";

    std::string used = std::string("\x03", 1) + BE16(2) + BE32(0xFFFFFFFE) + std::string(32, '\0') + "hi";
    used.resize(1020, '\0');
    std::string freed = std::string(3, '\0') + BE32(0xFFFFFFFF);
    freed.resize(1020, '\0');
    // CRC-32 of bytes 4..1023 of each block, worked out apart from the store.
    const std::string expected =
        std::string(8, '\xFF') + BE32(0xC6CF6D0D) + used + BE32(0xD6CF418F) + freed;
    EXPECT_EQ(ReadFileBytes(Path("s.dat")), expected);
    DSBlock read;
    ASSERT_TRUE(data.ReadBlock(0, read));
    EXPECT_EQ(read.crc, 0xC6CF6D0Du);
    EXPECT_EQ(read.used, 2);
    EXPECT_EQ(read.next, -2);
    EXPECT_FALSE(data.ReadBlock(2, read));
}

// Any mix of writes and frees keeps every byte column of the file XORing to zero, and a
// reopened file agrees with what was written.
TEST_F(ContainerFiles, ChecksumsHoldThroughAnySequenceOfWritesAndFrees)
{
    std::mt19937 random(20240611);
    DSDirFile dir;
    DSIndexFile index;
    ASSERT_TRUE(dir.Open(Path("s.dir")));
    ASSERT_TRUE(index.Open(Path("s.ndx")));
    for (int step = 0; step < 600; ++step) {
        const int pick = static_cast<int>(random() % 8);
        const auto at = static_cast<int32_t>(random() % static_cast<uint32_t>(dir.Count() + 1));
        if (pick < 5) {
            ASSERT_TRUE(dir.WriteEntry(at, {"n" + std::to_string(random() % 1000), int32_t(random()), at}));
            ASSERT_TRUE(index.WriteEntry(at, {int32_t(random() % 50), uint16_t(random())}));
        } else {
            ASSERT_TRUE(dir.FreeEntry(at));
            ASSERT_TRUE(index.FreeEntry(at));
        }
        if (step % 50 == 0) {
            ASSERT_TRUE(test::XorColumnsAreZero(ReadFileBytes(Path("s.dir")))) << step;
            ASSERT_TRUE(test::XorColumnsAreZero(ReadFileBytes(Path("s.ndx")))) << step;
        }
    }
    EXPECT_TRUE(test::XorColumnsAreZero(ReadFileBytes(Path("s.dir"))));
    EXPECT_TRUE(test::XorColumnsAreZero(ReadFileBytes(Path("s.ndx"))));

    std::vector<DSDirEntry> entries(static_cast<size_t>(dir.Count()));
    for (int32_t i = 0; i < dir.Count(); ++i)
        ASSERT_TRUE(dir.ReadEntry(i, entries[size_t(i)]));
    const int32_t firstFree = dir.FirstFree();
    dir.Close();
    ASSERT_TRUE(dir.Open(Path("s.dir")));
    ASSERT_EQ(dir.Count(), static_cast<int32_t>(entries.size()));
    EXPECT_EQ(dir.FirstFree(), firstFree);
    for (int32_t i = 0; i < dir.Count(); ++i) {
        DSDirEntry entry;
        ASSERT_TRUE(dir.ReadEntry(i, entry));
        EXPECT_EQ(entry.name, entries[size_t(i)].name);
        EXPECT_EQ(entry.size, entries[size_t(i)].size);
        EXPECT_EQ(entry.firstBlock, entries[size_t(i)].firstBlock);
    }
}

// Inside a batch a freed block reads as free and can be written again, whole or by its area
// alone, before anything reaches the file; the file then holds the last state of each block.
TEST_F(ContainerFiles, BlocksFreedInABatchReadAsFreeAndCanBeWrittenAgain)
{
    DSDataFile data;
    ASSERT_TRUE(data.Open(Path("s.dat")));
    DSBlock block;
    block.flags = 3;
    block.used = 1;
    block.area[32] = 'a';
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(data.WriteBlock(i, block));

    data.BeginBatch();
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(data.FreeBlock(i));
    DSBlock read;
    ASSERT_TRUE(data.ReadBlock(1, read));
    EXPECT_EQ(read.crc, 0xD6CF418Fu);
    EXPECT_EQ(read.flags, 0);
    EXPECT_EQ(read.used, 0);
    EXPECT_EQ(read.next, -1);
    EXPECT_EQ(read.area, DSBlock().area);
    block.area[32] = 'b';
    ASSERT_TRUE(data.WriteBlock(0, block));
    const std::string bytes(981, 'c');
    ASSERT_TRUE(data.WriteFilled(2, 3, 981, -2, "r", reinterpret_cast<const uint8_t*>(bytes.data())));
    ASSERT_TRUE(data.EndBatch());

    // Each block behind the CRC-32 of its bytes 4..1023, worked out apart from the store.
    auto image = [](std::string raw) {
        raw.resize(1020, '\0');
        return BE32(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(raw.data()), 1020))) + raw;
    };
    const std::string head = std::string("\x03", 1) + BE16(1) + BE32(0xFFFFFFFE) + std::string(32, '\0');
    const std::string freed = image(std::string(3, '\0') + BE32(0xFFFFFFFF));
    const std::string expected =
        std::string(8, '\xFF') + image(head + "b") + freed +
        image(std::string("\x03", 1) + BE16(981) + BE32(0xFFFFFFFE) + "r" + std::string(31, '\0') + bytes) + freed +
        image(head + "a");
    EXPECT_TRUE(ReadFileBytes(Path("s.dat")) == expected);
}

// Blocks read and written are kept in memory up to a budget and dropped beyond it. Work on
// both sides of that line, in a batch and call by call, leaves the blocks as written, each
// behind the CRC of its bytes.
TEST_F(ContainerFiles, BlocksStayRightWhenMoreAreWrittenThanAreKept)
{
    const auto count = static_cast<int32_t>(DSDataFile::kKeptBlocks + 40);
    auto blockOf = [](int32_t number, int round) {
        DSBlock block;
        block.flags = number % 3 == 0 ? 3 : 0;
        block.used = static_cast<uint16_t>(number % 1000);
        block.next = number % 3 == 0 ? -2 : number + 1;
        for (size_t i = 0; i < block.area.size(); i += 97)
            block.area[i] = static_cast<uint8_t>(number * 7 + round + int(i));
        return block;
    };
    auto imageOf = [](const DSBlock& block) {
        std::string raw = std::string(4, '\0') + char(block.flags) + BE16(block.used) + BE32(uint32_t(block.next)) +
                          std::string(reinterpret_cast<const char*>(block.area.data()), block.area.size());
        return BE32(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(raw.data()) + 4, 1020))) + raw.substr(4);
    };
    std::vector<std::string> expected(static_cast<size_t>(count));
    DSDataFile data;
    ASSERT_TRUE(data.Open(Path("s.dat")));
    data.BeginBatch();
    for (int32_t n = 0; n < count; ++n) {
        ASSERT_TRUE(data.WriteBlock(n, blockOf(n, 0)));
        expected[size_t(n)] = imageOf(blockOf(n, 0));
    }
    ASSERT_TRUE(data.EndBatch());
    // Call by call: rewrite some, move others' links, free a few (the last one is cut off).
    for (int32_t n = 0; n < count; n += 311) {
        ASSERT_TRUE(data.WriteBlock(n, blockOf(n, 1)));
        expected[size_t(n)] = imageOf(blockOf(n, 1));
        DSBlock relinked = blockOf(n + 1, 0);
        relinked.flags &= ~2;
        relinked.used = 12;
        relinked.next = 5;
        ASSERT_TRUE(data.Relink(n + 1, 2, 12, 5));
        expected[size_t(n + 1)] = imageOf(relinked);
        ASSERT_TRUE(data.FreeBlock(n + 2));
        DSBlock freed;
        freed.next = -1;
        expected[size_t(n + 2)] = imageOf(freed);
        DSBlock read;
        ASSERT_TRUE(data.ReadBlock(n + 1, read));
        EXPECT_EQ(read.used, 12);
    }
    ASSERT_TRUE(data.FreeBlock(count - 1));
    expected.pop_back();
    std::string file(8, '\xFF');
    for (const std::string& image : expected)
        file += image;
    EXPECT_TRUE(ReadFileBytes(Path("s.dat")) == file);
}

// Blocks read in file order come from reads ahead of them; a block changed since, or damaged
// on the disk, still reads as the file holds it, and fails its CRC when damaged.
TEST_F(ContainerFiles, ReadsAheadSeeEveryChangeAndEveryDamage)
{
    const int32_t count = 2 * DSDataFile::kReadAheadBlocks;
    const int32_t damaged = DSDataFile::kReadAheadBlocks - 10;
    {
        DSDataFile data;
        ASSERT_TRUE(data.Open(Path("s.dat")));
        data.BeginBatch();
        for (int32_t n = 0; n < count; ++n)
            ASSERT_TRUE(data.WriteBlock(n, FilledBlock(n, static_cast<uint8_t>(n))));
        ASSERT_TRUE(data.EndBatch());
    }
    std::string file = ReadFileBytes(Path("s.dat"));
    file[8 + 1024 * size_t(damaged) + 500] ^= 0x40;
    test::WriteFileBytes(Path("s.dat"), file);

    DSDataFile data;
    ASSERT_TRUE(data.Open(Path("s.dat")));
    std::vector<const uint8_t*> images;
    auto area = [&](int32_t number) -> int {
        return data.ReadImages(&number, 1, images) ? images[0][11 + 300] : -1;
    };
    const int32_t run[] = {1, 2, 3};
    ASSERT_TRUE(data.ReadImages(run, 1, images));
    ASSERT_TRUE(data.ReadImages(run + 1, 2, images)) << "goes on behind the last read: read ahead";
    EXPECT_EQ(images[1][11 + 300], 3);
    for (int32_t n = 4; n < damaged; ++n)
        ASSERT_EQ(area(n), n % 256) << n;
    EXPECT_EQ(area(damaged), -1) << "the damaged block fails its CRC";
    EXPECT_EQ(area(damaged + 1), (damaged + 1) % 256);
    for (int32_t n = damaged + 2; n < count; ++n)
        ASSERT_EQ(area(n), n % 256) << n;
    // More blocks written than are kept: they are on the disk only, and read so.
    data.BeginBatch();
    for (int32_t n = 0; n <= int32_t(DSDataFile::kKeptBlocks); ++n)
        ASSERT_TRUE(data.WriteBlock(n, FilledBlock(n, 0xAB)));
    ASSERT_TRUE(data.EndBatch());
    EXPECT_EQ(area(count - 2), 0xAB) << "written since it was read ahead";
    EXPECT_EQ(area(damaged), 0xAB);
}

// A read inside a batch that reads ahead of blocks the batch changed takes the file's old
// bytes into its window: once the batch is written and its kept blocks dropped, the blocks
// read as written, not as the window saw them.
TEST_F(ContainerFiles, AReadAheadInsideABatchDoesNotOutliveTheBatchsWrites)
{
    const int32_t changed = 300;
    {
        DSDataFile data;
        ASSERT_TRUE(data.Open(Path("s.dat")));
        data.BeginBatch();
        for (int32_t n = 0; n < 2 * changed; ++n)
            ASSERT_TRUE(data.WriteBlock(n, FilledBlock(n, 0x11)));
        ASSERT_TRUE(data.EndBatch());
    }
    DSDataFile data;
    ASSERT_TRUE(data.Open(Path("s.dat")));
    std::vector<const uint8_t*> images;
    data.BeginBatch();
    // More blocks changed than are kept after the batch.
    for (int32_t n = changed; n <= changed + int32_t(DSDataFile::kKeptBlocks); ++n)
        ASSERT_TRUE(data.WriteBlock(n, FilledBlock(n, 0xAB)));
    std::vector<int32_t> run(changed - 100);
    std::iota(run.begin(), run.end(), 0);
    ASSERT_TRUE(data.ReadImages(run.data(), run.size(), images, false));
    const int32_t next = changed - 100;
    ASSERT_TRUE(data.ReadImages(&next, 1, images, false)) << "goes on behind the last read: read ahead";
    ASSERT_TRUE(data.EndBatch());
    const int32_t number = changed + 10;
    ASSERT_TRUE(data.ReadImages(&number, 1, images));
    EXPECT_EQ(images[0][11 + 300], 0xAB) << "as the batch wrote it";
}

// A spread read over tens of megabytes is shared among threads: every block still comes back
// once, in the order asked, as written; a damaged block, one past the end and one changed in
// memory since come back as they are.
TEST_F(ContainerFiles, ASpreadReadOfALargeFileGivesEveryBlockInOrder)
{
    const auto count = static_cast<int32_t>(3 * DSDataFile::kSpreadBytesPerThread / 1024);
    {
        DSDataFile data;
        ASSERT_TRUE(data.Open(Path("s.dat")));
        data.BeginBatch();
        for (int32_t n = 0; n < count; ++n)
            ASSERT_TRUE(data.WriteBlock(n, FilledBlock(n, static_cast<uint8_t>(n % 251))));
        ASSERT_TRUE(data.EndBatch());
    }
    const std::vector<int32_t> damaged = {count / 8, count / 2 + 1, count - 3};
    std::string file = ReadFileBytes(Path("s.dat"));
    for (const int32_t n : damaged)
        file[8 + 1024 * size_t(n) + 500] ^= 0x40;
    test::WriteFileBytes(Path("s.dat"), file);

    // Near blocks (read in one call with those between) and far ones, then one past the end.
    std::vector<int32_t> numbers;
    for (int32_t n = 0; n < count / 2; n += 3)
        numbers.push_back(n);
    for (int32_t n = count / 2; n < count; n += 30)
        numbers.push_back(n);
    for (const int32_t n : damaged)
        numbers.push_back(n);
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    numbers.push_back(count + 5);
    const int32_t changed = numbers[numbers.size() / 3];

    DSDataFile data;
    ASSERT_TRUE(data.Open(Path("s.dat")));
    data.BeginBatch();
    ASSERT_TRUE(data.WriteBlock(changed, FilledBlock(changed, 0xAB)));
    std::vector<size_t> positions;
    data.ReadSpread(numbers.data(), numbers.size(), [&](size_t i, const uint8_t* image) {
        positions.push_back(i);
        const int32_t n = numbers[i];
        const bool none = n >= count || std::find(damaged.begin(), damaged.end(), n) != damaged.end();
        if (none) {
            EXPECT_EQ(image, nullptr) << n;
            return;
        }
        ASSERT_NE(image, nullptr) << n;
        EXPECT_EQ(image[dsformat::kBlockAreaOffset + 300], n == changed ? 0xAB : n % 251) << n;
        EXPECT_EQ(int32_t(dsformat::GetBE32(image + dsformat::kBlockNextOffset)), n + 1) << n;
    });
    ASSERT_TRUE(data.EndBatch());
    std::vector<size_t> expected(numbers.size());
    std::iota(expected.begin(), expected.end(), size_t(0));
    EXPECT_EQ(positions, expected);
}

TEST_F(ContainerFiles, AnOpenFileIsHeldAgainstEveryOtherOpener)
{
    DSDirFile first;
    DSDirFile second;
    ASSERT_TRUE(first.Open(Path("s.dir")));
    EXPECT_FALSE(second.Open(Path("s.dir")));
    EXPECT_FALSE(second.IsOpen());
    first.Close();
    EXPECT_TRUE(second.Open(Path("s.dir")));
}

// A check-out makes a working copy and its release drops it again, so most entries a write
// touches end the batch as the file holds them: those go out no more (nor the checksum when it
// comes back too), while a real change still does, and so does a change back to the file's
// bytes after a changed value was written.
TEST_F(ContainerFiles, ABatchWritesOnlyEntriesThatDifferFromTheFile)
{
    DSIndexFile index;
    ASSERT_TRUE(index.Open(Path("s.ndx")));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(index.WriteEntry(i, {-2, uint16_t(10 + i)}));
    const std::string before = ReadFileBytes(Path("s.ndx"));

    DSFileChanges changes;
    index.BeginBatch();
    ASSERT_TRUE(index.WriteEntry(1, {-2, 99}));
    ASSERT_TRUE(index.WriteEntry(4, {-2, 1}));  // a block taken at the end ...
    ASSERT_TRUE(index.FreeEntry(4));            // ... and given back
    ASSERT_TRUE(index.WriteEntry(1, {-2, 11}));
    index.EndBatchInto(changes);
    EXPECT_TRUE(changes.Empty());
    index.ChangesWritten();

    index.BeginBatch();
    ASSERT_TRUE(index.WriteEntry(2, {-2, 77}));
    index.EndBatchInto(changes);
    ASSERT_TRUE(WriteChangesDirectly(changes));
    index.ChangesWritten();
    index.BeginBatch();
    ASSERT_TRUE(index.WriteEntry(2, {-2, 12}));
    index.EndBatchInto(changes);
    EXPECT_FALSE(changes.Empty()) << "the file holds 77 now";
    ASSERT_TRUE(WriteChangesDirectly(changes));
    index.ChangesWritten();
    EXPECT_TRUE(ReadFileBytes(Path("s.ndx")) == before);
}

// The store takes a file's length from the file object, not from the system, at every commit:
// after each kind of change, a torn or dropped write of a "dying" process included, the length
// it gives is the file's.
TEST_F(ContainerFiles, AFileKnowsItsLengthThroughEveryChange)
{
    const std::string path = Path("s.dat");
    DSFile file;
    ASSERT_TRUE(file.Open(path, DSFile::Disposition::OpenAlways, false));
    const std::string bytes(5000, 'x');
    iovec parts[2] = {{const_cast<char*>(bytes.data()), 1000}, {const_cast<char*>(bytes.data()), 3000}};
    const auto same = [&](const char* step) {
        uint64_t size = 0;
        ASSERT_TRUE(file.GetSize(size)) << step;
        EXPECT_EQ(size, std::filesystem::file_size(path)) << step;
    };
    ASSERT_TRUE(file.WriteAll(100, bytes.data(), 50));
    same("a write past the end");
    ASSERT_TRUE(file.WriteAll(0, bytes.data(), 20));
    same("a write inside");
    ASSERT_TRUE(file.WriteAllParts(2000, parts, 2));
    same("parts past the end");
    ASSERT_TRUE(file.TruncateAt(1500));
    same("a cut");
    ASSERT_TRUE(file.TruncateAt(8000));
    same("a longer length");
    DSFile::CrashAfterWrites(1, true);
    ASSERT_TRUE(file.WriteAll(9000, bytes.data(), 4000));
    same("a torn write");
    ASSERT_TRUE(file.WriteAll(20000, bytes.data(), 10));
    ASSERT_TRUE(file.TruncateAt(0));
    same("changes after the death");
    DSFile::CrashAfterWrites(-1);
    ASSERT_TRUE(file.Open(path, DSFile::Disposition::OpenExisting, false));
    same("a new opening");
}

}  // namespace
}  // namespace velk
