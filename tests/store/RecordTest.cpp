/*
 * Tests of a block-based record store through its public calls and through the bytes it leaves on
 * disk. A container set makes and opens containers by name, and a container holds numbered records
 * whose bytes lie in chains of 1024-byte blocks. The fixtures give each test a fresh folder; a
 * test then creates, writes, cuts or deletes records, reads them back and has a separate checker
 * walk the files. Several tests close the container, change or compare its files and open it
 * again, so the pointer must be taken afresh after each close. Batches, records kept in memory and
 * writes without the journal are held against the plain calls.
 */
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <random>

#include <gtest/gtest.h>

#include "store/DSChecksum.h"
#include "store/DSContainerSet.h"
#include "store/DSFile.h"
#include "store/StoreCheck.h"
#include "support/TestFolder.h"

namespace velk {
namespace {

// GoogleTest builds a new fixture for every test, so each starts with an empty container "box"
// whose first record gets index 0 and block 0. The folder is declared before the set and so is
// destroyed after it, while the set can still reach its files.
struct Records : ::testing::Test {
    test::TestFolder folder;
    DSContainerSet set;
    // Obtained from the set and handed back with CloseContainer. A test that closes it must assign
    // the reopened pointer here, because Read, Write and Blocks go through this field.
    DSContainer* store = nullptr;

    void SetUp() override
    {
        set.SetBaseDirectory(folder.Path().string());
        ASSERT_TRUE(set.CreateContainer("box"));
        store = set.OpenContainer("box");
        ASSERT_NE(store, nullptr);
    }

    // Checks the files by their path and not through the open container; an empty list means no
    // fault was found.
    std::vector<std::string> Problems() { return test::CheckContainer(folder / "box", "box"); }
    // Counts the blocks of the whole data file, not those of one record, so tests compare it
    // before and after a write or add up all records.
    int32_t Blocks() { return store->DataFile().BlockCount(); }

    // Sizes the buffer from the record's stored size and reads it in one call. A record of size 0
    // is not read at all, since a read at the end fails. EXPECT is used because ASSERT cannot
    // return from a function that has a result.
    std::string Read(int32_t record)
    {
        int32_t size = 0;
        EXPECT_TRUE(store->GetRecordSize(record, size));
        std::string bytes(static_cast<size_t>(size), '?');
        int32_t read = 0;
        if (size > 0) {
            EXPECT_TRUE(store->ReadRecord(record, bytes.data(), size, 0, read));
        }
        EXPECT_EQ(read, size);
        return bytes;
    }

    // A failed ASSERT leaves this helper but not the calling test, which carries on with its next
    // statement.
    void Write(int32_t record, const std::string& bytes, int32_t offset = 0)
    {
        int32_t written = 0;
        ASSERT_TRUE(store->WriteRecord(record, bytes.data(), int32_t(bytes.size()), offset, written));
        ASSERT_EQ(written, int32_t(bytes.size()));
    }
};

TEST_F(Records, AnEmptyRecordOwnsOneBlockAndCannotBeRead)
{
    const int32_t r = store->CreateRecord("empty");
    ASSERT_EQ(r, 0);
    // Starts at a value no record can have, so the 0 expected below must have been set by the
    // call.
    int32_t size = -1;
    EXPECT_TRUE(store->GetRecordSize(r, size));
    EXPECT_EQ(size, 0);
    // Creating a record already takes its first block, which also holds its name, even with no
    // data written.
    EXPECT_EQ(Blocks(), 1);
    char byte;
    int32_t read = 0;
    EXPECT_FALSE(store->ReadRecord(r, &byte, 1, 0, read));
    std::string name;
    EXPECT_TRUE(store->GetRecordName(r, name));
    EXPECT_EQ(name, "empty");
    EXPECT_TRUE(Problems().empty());
}

TEST_F(Records, WritesFillBlocksToTheirCapacity)
{
    struct Case {
        int32_t size;
        int32_t blocks;
    };
    // A block has 11 bytes of header, leaving 1024 - 11 = 1013 for data, and a record's first
    // block gives 32 more to the name, leaving 981. So 982 bytes need a second block for one byte,
    // 1994 fill two blocks exactly and 1995 need a third.
    const Case cases[] = {{981, 1}, {982, 2}, {981 + 1013, 2}, {981 + 1013 + 1, 3}};
    for (const Case& c : cases) {
        const int32_t r = store->CreateRecord("r" + std::to_string(c.size));
        const int32_t before = Blocks();
        std::string bytes(static_cast<size_t>(c.size), 'x');
        // The last byte differs from the rest, so an end that is lost or put in the wrong place
        // shows in the comparison.
        bytes.back() = 'e';
        Write(r, bytes);
        // The count was taken after CreateRecord had added the first block, so the write adds one
        // block fewer than the record owns.
        EXPECT_EQ(Blocks() - before, c.blocks - 1) << c.size;
        EXPECT_EQ(Read(r), bytes) << c.size;
    }
    DSIndexEntry link;
    // The 981-byte record took block 0, so the 982-byte one has blocks 1 and 2. Block 2 holds 982
    // - 981 = 1 byte, and a next of -2 ends the chain.
    ASSERT_TRUE(store->IndexFile().ReadEntry(2, link));  // second block of the 982-byte record
    EXPECT_EQ(link.next, -2);
    EXPECT_EQ(link.used, 1);
    EXPECT_TRUE(Problems().empty()) << ::testing::PrintToString(Problems());
}

TEST_F(Records, AWriteBehindTheEndLeavesZeroBytesBefore)
{
    const int32_t r = store->CreateRecord("gap");
    // The record is still empty, so this sets its size to 2005 and bytes 0 to 1999 must read as
    // zero, across the block edges at 981 and 1994.
    Write(r, "tail!", 2000);
    EXPECT_EQ(Read(r), std::string(2000, '\0') + "tail!");
    int32_t read = 0;
    char buffer[10];
    // Ten bytes are asked for at 1998 but the record ends at 2005. The read succeeds with seven:
    // two zeros of the gap and the five written.
    ASSERT_TRUE(store->ReadRecord(r, buffer, 10, 1998, read));
    EXPECT_EQ(std::string(buffer, size_t(read)), std::string(2, '\0') + "tail!");
    EXPECT_FALSE(store->ReadRecord(r, buffer, 1, 2005, read)) << "a read at the end fails";
    EXPECT_TRUE(Problems().empty()) << ::testing::PrintToString(Problems());
}

TEST_F(Records, TruncationFreesTheBlocksBehindTheNewEnd)
{
    const int32_t keep = store->CreateRecord("keep");
    const int32_t r = store->CreateRecord("cut");
    Write(r, std::string(2500, 'c'));
    Write(keep, "k");
    // Block 0 belongs to "keep" and block 1 to "cut". Its 2500 bytes fill 981 + 1013 and leave
    // 506, so it also takes blocks 2 and 3.
    ASSERT_EQ(Blocks(), 4);
    // 981 bytes fit the first block exactly, so blocks 2 and 3 both become free.
    ASSERT_TRUE(store->TruncateRecord(r, 981));
    EXPECT_EQ(Read(r), std::string(981, 'c'));
    EXPECT_EQ(store->IndexFile().FirstFree(), 2) << "the freed blocks are reused lowest first";
    EXPECT_TRUE(Problems().empty()) << ::testing::PrintToString(Problems());
    ASSERT_TRUE(store->TruncateRecord(r, 0));
    EXPECT_EQ(Read(r), "");
    EXPECT_EQ(Read(keep), "k");
    DSBlock first;
    // Cutting to size 0 keeps block 1, as a record always owns its first block. It must look like
    // the block of a new empty record, with no bytes used and its first-block flag still set.
    ASSERT_TRUE(store->DataFile().ReadBlock(1, first));
    EXPECT_EQ(first.used, 0);
    EXPECT_EQ(first.flags, 0x03);
    EXPECT_TRUE(Problems().empty()) << ::testing::PrintToString(Problems());
}

TEST_F(Records, NamesAreUniqueWithoutRegardToCaseOver32Characters)
{
    ASSERT_EQ(store->CreateRecord("MixedCase"), 0);
    // The refused creation must not touch the directory, so its bytes are compared from before and
    // after.
    const std::string before = test::ReadFileBytes(folder / "box" / "box.dir");
    EXPECT_EQ(store->CreateRecord("mixedcase"), -1);
    EXPECT_EQ(test::ReadFileBytes(folder / "box" / "box.dir"), before);
    const std::string long32(32, 'L');
    // Names count up to 32 characters, so "one" and "two" fall outside the comparison and the
    // second name is a duplicate. Index 1 also shows that the refused "mixedcase" used up no
    // index.
    ASSERT_EQ(store->CreateRecord(long32 + "one"), 1);
    EXPECT_EQ(store->CreateRecord(long32 + "two"), -1);
    EXPECT_EQ(store->CreateRecord(""), -1);
    std::vector<int32_t> records;
    ASSERT_TRUE(store->ListRecords(records));
    EXPECT_EQ(records, (std::vector<int32_t>{0, 1}));
}

TEST_F(Records, DeletedIndexesAreGivenToTheNextRecord)
{
    const int32_t a = store->CreateRecord("a");
    const int32_t b = store->CreateRecord("b");
    store->CreateRecord("c");
    Write(b, std::string(3000, 'b'));
    ASSERT_TRUE(store->DeleteRecord(b));
    EXPECT_TRUE(store->DeleteRecord(b)) << "a free entry is nothing to do";
    std::vector<int32_t> records;
    ASSERT_TRUE(store->ListRecords(records));
    EXPECT_EQ(records, (std::vector<int32_t>{0, 2}));
    // Index 1 was freed by the deletion, so "d" gets it and not 3, the next unused one.
    EXPECT_EQ(store->CreateRecord("d"), b);
    EXPECT_EQ(Read(a), "");
    EXPECT_TRUE(Problems().empty()) << ::testing::PrintToString(Problems());
}

// Random writes, truncations, creations and deletions against a plain model of the records:
// the bytes read back and the files on disk must agree with the model throughout.
TEST_F(Records, RandomWorkMatchesAModelAndKeepsTheFilesSound)
{
    // The fixed seed gives the same sequence of numbers on every run, so a failure can be
    // repeated.
    std::mt19937 random(7);
    std::map<int32_t, std::string> model;
    int serial = 0;
    for (int step = 0; step < 400; ++step) {
        const int pick = static_cast<int>(random() % 10);
        if (model.empty() || pick == 0) {
            const int32_t r = store->CreateRecord("rec" + std::to_string(serial++));
            ASSERT_GE(r, 0);
            model[r] = "";
            continue;
        }
        auto it = model.begin();
        std::advance(it, random() % model.size());
        // The index is copied because erasing the model entry below ends both the iterator and the
        // reference to its bytes.
        const int32_t r = it->first;
        std::string& bytes = it->second;
        if (pick == 1) {
            ASSERT_TRUE(store->DeleteRecord(r));
            model.erase(it);
        } else if (pick <= 3) {
            // The size may also lie above the current one: TruncateRecord then has to lengthen the
            // record with zeros, as resize does in the model.
            const auto size = int32_t(random() % 4000);
            ASSERT_TRUE(store->TruncateRecord(r, size));
            bytes.resize(size_t(size), '\0');
        } else {
            const auto offset = int32_t(random() % (bytes.size() + 1500));
            std::string chunk(random() % 3000, char('a' + random() % 26));
            Write(r, chunk, offset);
            // The model grows first because replace throws when the offset lies behind the end.
            // This also covers an empty chunk: a record of 100 bytes with an empty write at 600 is
            // expected to become 600 bytes of which the last 500 are zero.
            if (bytes.size() < offset + chunk.size())
                bytes.resize(offset + chunk.size(), '\0');
            bytes.replace(size_t(offset), chunk.size(), chunk);
        }
        // Steps that create a record have already left through continue, so a step divisible by 40
        // is checked here when it changed an existing record. The files are checked once more
        // after the loop.
        if (step % 40 == 0) {
            ASSERT_TRUE(Problems().empty()) << step << ::testing::PrintToString(Problems());
        }
    }
    for (const auto& [r, bytes] : model)
        EXPECT_EQ(Read(r), bytes) << r;
    std::vector<test::StoreRecord> onDisk;
    EXPECT_TRUE(test::CheckContainer(folder / "box", "box", &onDisk).empty());
    EXPECT_EQ(onDisk.size(), model.size());
}

// Work grouped in batches leaves the files byte for byte as the same work done call by call.
// Records of one block read together (KeepRecords) read back as written from memory: their
// blocks lie next to each other, near each other and far apart, over more than one read of
// the file. The file is garbled behind the container's back once they are read: a record of
// more blocks, which is not kept, then fails its checks.
TEST_F(Records, RecordsKeptTogetherReadAsWrittenWithoutTheFile)
{
    std::vector<int32_t> kept;
    std::vector<std::string> bytes;
    std::vector<int32_t> others;
    {
        DSContainer::Batch batch(*store);
        for (int i = 0; i < 300; ++i) {
            const int32_t r = store->CreateRecord("one" + std::to_string(i));
            // The length runs from 1 to 981, so the record fits one block and text[0] exists. For
            // i = 27 it is 1 + 999 % 981 = 19.
            std::string text(size_t(1 + (i * 37) % 981), char('a' + i % 26));
            text[0] = char(i);
            Write(r, text);
            kept.push_back(r);
            bytes.push_back(text);
            // Behind it a record of 0 to 30 full blocks: the gaps between the kept blocks.
            if (const int full = i % 31; full > 0) {
                const int32_t other = store->CreateRecord("many" + std::to_string(i));
                // Fills exactly the given number of blocks: 4 blocks hold 981 + 3 * 1013 = 4020
                // bytes. The size of the gap thus equals i % 31.
                Write(other, std::string(size_t(981 + 1013 * (full - 1)), 'm'));
                others.push_back(other);
            }
        }
        ASSERT_TRUE(batch.Finish(true));
    }
    // There are 300 blocks of kept records and 4395 of the others, 4695 in all.
    ASSERT_GT(Blocks(), 4000) << "more than one read of the file";
    // Read afresh from the files: nothing is kept from the writing.
    set.CloseContainer(store);
    store = set.OpenContainer("box");
    ASSERT_NE(store, nullptr);

    std::vector<int32_t> asked = kept;
    // KeepRecords must pass over entries it cannot keep or find: others[3] comes from i = 4 and
    // has four blocks, -1 and 999999 name no record, and the last is empty. The list is then
    // reversed so that it does not follow the order in the file.
    asked.insert(asked.end(), {others[3], -1, 999999, store->CreateRecord("empty")});
    std::reverse(asked.begin(), asked.end());
    store->KeepRecords(asked);

    const std::string dat = test::ReadFileBytes(folder / "box" / "box.dat");
    // The first 8 bytes, which come before block 0, stay as they are; every block behind them is
    // overwritten.
    test::PatchFile(folder / "box" / "box.dat", 8, std::string(dat.size() - 8, '\x55'));
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(Read(kept[i]), bytes[i]) << i;
    int32_t read = 0;
    char byte = 0;
    EXPECT_FALSE(store->ReadRecord(others[3], &byte, 1, 0, read)) << "a record of more blocks is read from the file";
}

// A record whose block does not hold what its entries say, or whose entry names another
// record's block, is not kept: its read fails as it did before, and the records beside it are
// kept and read.
TEST_F(Records, DamagedRecordsAreNotKept)
{
    struct Damage {
        const char* what;
        size_t offset;  // in the block
        std::string bytes;
        bool keepCrc;   // the block's CRC made right again
    };
    // Offsets in a block: 0 is the CRC, 4 the flags, 5 the used length, 7 the next block, 11 the
    // name and 43 the data of a first block. The flipped byte is caught by the CRC; the other
    // cases get a matching CRC, so the checks against the entries have to find them.
    const Damage damages[] = {
        {"a flipped byte", 11 + 32 + 3, "?", false},
        {"another record's name", 11, test::NameField("b"), true},
        {"a used length its index entry does not hold", 5, test::BE16(4), true},
        {"no first-block flag", 4, std::string(1, '\x02'), true},
        {"a block linked on", 7, test::BE32(0), true},
    };
    const int32_t a = store->CreateRecord("a");
    const int32_t b = store->CreateRecord("b");
    // With equal sizes, the length cannot tell the two blocks apart when one is taken for the
    // other.
    Write(a, "first!");  // as long as b's
    Write(b, "second");
    const std::vector<int32_t> chain = test::RecordChain(folder / "box", "box", "a");
    ASSERT_EQ(chain.size(), 1u);
    set.CloseContainer(store);
    const std::filesystem::path dat = folder / "box" / "box.dat";
    const std::string sound = test::ReadFileBytes(dat);
    // Blocks start behind the 8-byte file header, so block 0 is at 8 and block 1 at 1032.
    const size_t block = 8 + 1024 * size_t(chain[0]);
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        std::string damaged = sound;
        damaged.replace(block + damage.offset, damage.bytes.size(), damage.bytes);
        // The CRC takes the first four bytes of the block and covers the other 1020, so it is
        // worked out after the damage is in place.
        if (damage.keepCrc)
            damaged.replace(block, 4, test::BE32(Crc32(damaged.data() + block + 4, 1020)));
        test::WriteFileBytes(dat, damaged);
        store = set.OpenContainer("box");
        ASSERT_NE(store, nullptr);
        store->KeepRecords({a, b});
        char buffer[16];
        int32_t read = 0;
        EXPECT_FALSE(store->ReadRecord(a, buffer, sizeof buffer, 0, read));
        EXPECT_FALSE(store->IsRecordSound(a));
        EXPECT_EQ(Read(b), "second");
        set.CloseContainer(store);
    }
    // Damage to the directory, its checksum kept right: a size the block does not hold, and
    // b's entry naming a's block (which lies just before b's own).
    test::WriteFileBytes(dat, sound);
    const std::string dir = test::ReadFileBytes(folder / "box" / "box.dir");
    const std::vector<int32_t> bChain = test::RecordChain(folder / "box", "box", "b");
    ASSERT_EQ(bChain, std::vector<int32_t>{chain[0] + 1});
    struct Entry {
        const char* what;
        int32_t broken;
        size_t offset;
        std::string bytes;
    };
    // In a directory entry the size is at 32, behind the name, and the first block at 36. The
    // first case claims 4 bytes where the block holds 6; the second sends b to a block that bears
    // a's name.
    for (const Entry& damage : {Entry{"a size the block does not hold", a, 32, test::BE32(4)},
                                Entry{"another record's block", b, 36, test::BE32(uint32_t(chain[0]))}}) {
        SCOPED_TRACE(damage.what);
        test::WriteFileBytes(folder / "box" / "box.dir", dir);
        // Entries of 40 bytes follow a 12-byte header, so a's size is at 12 + 32 = 44 and b's
        // first block at 12 + 40 + 36 = 88. The directory is restored before each case, so the
        // damage does not add up.
        test::PatchKeepingChecksum(folder / "box" / "box.dir", 12 + 40 * size_t(damage.broken) + damage.offset,
                                   damage.bytes);
        store = set.OpenContainer("box");
        ASSERT_NE(store, nullptr);
        store->KeepRecords({a, b});
        char buffer[16];
        int32_t read = 0;
        EXPECT_FALSE(store->ReadRecord(damage.broken, buffer, sizeof buffer, 0, read));
        // The record that was not damaged must still read: b when a is broken, a when b is.
        EXPECT_EQ(Read(damage.broken == a ? b : a), damage.broken == a ? "second" : "first!");
        set.CloseContainer(store);
    }
}

// Inside a batch the records are kept as the batch has changed them (here to bytes of the same
// length, which the files' entries would not tell apart), and a batch that writes nothing
// leaves them as the files hold them.
TEST_F(Records, RecordsKeptInsideABatchAreTheBatchs)
{
    const int32_t a = store->CreateRecord("a");
    Write(a, "old text");
    set.CloseContainer(store);
    store = set.OpenContainer("box");
    ASSERT_NE(store, nullptr);
    {
        DSContainer::Batch batch(*store);
        Write(a, "new text");
        store->KeepRecords({a});
        EXPECT_EQ(Read(a), "new text");
        // Finish(false) drops the batch's changes, and the kept "new text" has to go with them.
        // Both texts have 8 bytes, so the size gives no hint that a kept copy is stale.
        batch.Finish(false);
    }
    store->KeepRecords({a});
    EXPECT_EQ(Read(a), "old text");
}

// Containers side by side in one folder, each made and opened by its name.
struct RecordBatches : ::testing::Test {
    test::TestFolder folder;
    DSContainerSet set;

    void SetUp() override { set.SetBaseDirectory(folder.Path().string()); }
    // Returns whatever OpenContainer gives, also after a failed creation, so callers test the
    // pointer before use.
    DSContainer* Open(const char* name)
    {
        EXPECT_TRUE(set.CreateContainer(name));
        return set.OpenContainer(name);
    }
};

TEST_F(RecordBatches, LeaveTheSameBytesAsSingleCalls)
{
    DSContainer* single = Open("single");
    DSContainer* grouped = Open("grouped");
    ASSERT_TRUE(single && grouped);

    std::mt19937 random(11);
    std::vector<int32_t> records;
    std::unique_ptr<DSContainer::Batch> batch;
    for (int step = 0; step < 300; ++step) {
        if (step % 7 == 0) {
            if (batch) {
                // The old batch is finished by hand because make_unique builds the new one before
                // the assignment destroys the old. Without this, two batches would be open on one
                // container at once.
                ASSERT_TRUE(batch->Finish(true));
            }
            batch = std::make_unique<DSContainer::Batch>(*grouped);
        }
        const int pick = static_cast<int>(random() % 8);
        if (records.empty() || pick == 0) {
            const std::string name = "r" + std::to_string(step);
            const int32_t r = single->CreateRecord(name);
            // Both containers must hand out the same index, as one list of records serves for both
            // from here on.
            ASSERT_EQ(grouped->CreateRecord(name), r);
            records.push_back(r);
            continue;
        }
        const size_t which = random() % records.size();
        const int32_t r = records[which];
        if (pick == 1) {
            ASSERT_TRUE(single->DeleteRecord(r));
            ASSERT_TRUE(grouped->DeleteRecord(r));
            records.erase(records.begin() + std::ptrdiff_t(which));
        } else if (pick == 2) {
            const auto size = int32_t(random() % 5000);
            ASSERT_TRUE(single->TruncateRecord(r, size));
            ASSERT_TRUE(grouped->TruncateRecord(r, size));
        } else {
            const auto offset = int32_t(random() % 3000);
            const std::string chunk(random() % 4000, char('a' + random() % 26));
            int32_t written = 0;
            ASSERT_TRUE(single->WriteRecord(r, chunk.data(), int32_t(chunk.size()), offset, written));
            ASSERT_TRUE(grouped->WriteRecord(r, chunk.data(), int32_t(chunk.size()), offset, written));
            std::string back(chunk.size(), '?');
            int32_t read = 0;
            // An empty chunk leaves nothing to read back, and the two empty strings compare equal.
            if (!chunk.empty()) {
                ASSERT_TRUE(grouped->ReadRecord(r, back.data(), int32_t(back.size()), offset, read));
            }
            ASSERT_EQ(back, chunk) << "a batch reads what it wrote";
        }
    }
    // The last batch, begun at step 294, is still open here; its work must be in the files before
    // they are compared.
    ASSERT_TRUE(batch->Finish(true));
    for (const char* extension : {".dir", ".ndx", ".dat"}) {
        EXPECT_EQ(test::ReadFileBytes(folder / "single" / (std::string("single") + extension)),
                  test::ReadFileBytes(folder / "grouped" / (std::string("grouped") + extension)))
            << extension;
    }
    EXPECT_TRUE(test::CheckContainer(folder / "grouped", "grouped").empty());
}

// Whole records written without the journal (a copy's new store) leave the bytes the
// journalled calls leave, whether their blocks go behind the file's end straight to the file
// or, once records were deleted and entries are free, the ordinary way; and they read back.
TEST_F(RecordBatches, WholeWritesWithoutTheJournalLeaveTheSameBytes)
{
    DSContainer* journalled = Open("journalled");
    DSContainer* direct = Open("direct");
    ASSERT_TRUE(journalled && direct);
    // Set before the first write, so everything in this container goes without the journal.
    direct->WriteWithoutJournal();

    // Around the block edges: empty, inside the first block, filling it, one block more,
    // filling that, and more blocks than one write takes.
    const int32_t first = 981;
    const int32_t block = 1013;
    // The last size is 981 + 300 * 1013 + 700 = 305581 bytes, or 302 blocks.
    const int32_t sizes[] = {0, 1, first, first + 1, first + block, first + block + 500, first + 300 * block + 700};
    std::mt19937 random(5);
    std::map<int32_t, std::string> records;
    std::vector<std::unique_ptr<DSContainer::Batch>> batches;
    // Takes its own copy of the bytes and moves it into the model last, after both containers have
    // read from it. A failed ASSERT leaves the lambda, not the test.
    auto writeWhole = [&](int32_t r, std::string bytes) {
        ASSERT_TRUE(journalled->WriteWholeRecord(r, bytes.data(), int32_t(bytes.size())));
        ASSERT_TRUE(direct->WriteWholeRecord(r, bytes.data(), int32_t(bytes.size())));
        records[r] = std::move(bytes);
    };
    for (int step = 0; step < 60; ++step) {
        if (step % 4 == 0) {
            // Destroying a batch has to keep its work, as the records are read back at the end.
            // Clearing first also ends the old batches before new ones start on the same
            // containers.
            batches.clear();  // both batches end
            batches.push_back(std::make_unique<DSContainer::Batch>(*journalled));
            batches.push_back(std::make_unique<DSContainer::Batch>(*direct));
        }
        const std::string name = "r" + std::to_string(step);
        const int32_t r = journalled->CreateRecord(name);
        ASSERT_EQ(direct->CreateRecord(name), r);
        std::string bytes(size_t(sizes[size_t(step) % std::size(sizes)]), '\0');
        for (char& c : bytes)
            c = char('a' + random() % 26);
        writeWhole(r, std::move(bytes));
        const auto earlier = std::next(records.begin(), std::ptrdiff_t(random() % records.size()));
        // Deletes at steps 44, 49, 54 and 59. Until then nothing is deleted, so new blocks go
        // behind the file's end; afterwards free entries exist and the ordinary way is taken.
        if (step >= 40 && step % 5 == 4) {
            ASSERT_TRUE(journalled->DeleteRecord(earlier->first));
            ASSERT_TRUE(direct->DeleteRecord(earlier->first));
            records.erase(earlier);
        } else if (step % 7 == 6) {
            // Overwrites a record picked at random. As step % 7 is 6 here, the size is always the
            // last of the seven, so a short record grows to 302 blocks.
            writeWhole(earlier->first, std::string(size_t(sizes[size_t(step) % std::size(sizes)]), 'z'));
        }
    }
    batches.clear();
    EXPECT_TRUE(direct->SyncFiles());
    for (const char* extension : {".dir", ".ndx", ".dat"}) {
        EXPECT_EQ(test::ReadFileBytes(folder / "journalled" / (std::string("journalled") + extension)),
                  test::ReadFileBytes(folder / "direct" / (std::string("direct") + extension)))
            << extension;
    }
    for (const auto& [r, bytes] : records) {
        std::string back(bytes.size(), '?');
        int32_t read = 0;
        if (!bytes.empty()) {
            EXPECT_TRUE(direct->ReadRecord(r, back.data(), int32_t(back.size()), 0, read));
        }
        EXPECT_EQ(back, bytes) << r;
    }
    EXPECT_TRUE(test::CheckContainer(folder / "direct", "direct").empty());
}

// A disk that refuses a write of a record written straight to the files (its first run of
// blocks, a later one, or the batch's own writes after them) fails the write and leaves the
// files half written: they are never made durable as a store.
TEST_F(RecordBatches, ARefusedWriteWithoutTheJournalIsNeverSynced)
{
    // Ends the forced failure however the test is left, also through a failed ASSERT; the setting
    // is shared by the whole process and would otherwise spoil later tests.
    struct Guard {
        ~Guard() { DSFile::FailAfterWrites(-1, 0); }
    } guard;
    // Fills 301 blocks exactly, enough to need more than one run of blocks.
    const std::string bytes(981 + 300 * 1013, 'q');
    for (const int64_t passing : {0, 1, 2}) {
        SCOPED_TRACE("refused after " + std::to_string(passing) + " writes");
        DSContainer* direct = Open(("direct" + std::to_string(passing)).c_str());
        ASSERT_TRUE(direct);
        direct->WriteWithoutJournal();
        const int32_t r = direct->CreateRecord("r");
        ASSERT_GE(r, 0);
        // Switched on after CreateRecord, so the count starts with the writes of WriteWholeRecord.
        // With 0 the first write already fails, with 2 the third does.
        DSFile::FailAfterWrites(passing, EIO);
        EXPECT_FALSE(direct->WriteWholeRecord(r, bytes.data(), int32_t(bytes.size())));
        // Writes work again before SyncFiles is called, so its refusal must come from the
        // container remembering the earlier failure and not from a new one.
        DSFile::FailAfterWrites(-1, 0);
        EXPECT_FALSE(direct->SyncFiles());
    }
}

TEST(ContainerSet, OpensAreCountedAndHeldAgainstOtherSets)
{
    test::TestFolder folder;
    DSContainerSet set;
    DSContainerSet other;
    set.SetBaseDirectory(folder.Path().string());
    // The same folder spelt with a slash at the end: the files must be found held even when the
    // two paths differ as text.
    other.SetBaseDirectory(folder.Path().string() + "/");
    EXPECT_EQ(set.OpenContainer("store"), nullptr) << "opening does not create";
    ASSERT_TRUE(set.CreateContainer("store"));
    EXPECT_FALSE(set.CreateContainer("store"));
    EXPECT_FALSE(set.IsContainerOpen("store"));

    DSContainer* first = set.OpenContainer("store");
    ASSERT_NE(first, nullptr);
    // Names are compared without regard to case, so this gives the same container and raises its
    // count to 2. It then takes two closes to release the files.
    EXPECT_EQ(set.OpenContainer("STORE"), first);
    EXPECT_EQ(first->RefCount(), 2);
    EXPECT_EQ(other.OpenContainer("store"), nullptr) << "the files are held";
    EXPECT_FALSE(set.DeleteContainer("store"));
    set.CloseContainer(first);
    EXPECT_TRUE(set.IsContainerOpen("store"));
    set.CloseContainer(first);
    EXPECT_FALSE(set.IsContainerOpen("store"));
    DSContainer* reopened = other.OpenContainer("store");
    ASSERT_NE(reopened, nullptr);
    // Closes the container whatever its count and also clears the base folder. The files must be
    // released here for the other set to delete them below.
    other.CloseAllContainers();
    EXPECT_EQ(other.BaseDirectory(), "");

    EXPECT_TRUE(set.DeleteContainer("store"));
    EXPECT_FALSE(std::filesystem::exists(folder / "store"));
    std::filesystem::create_directory(folder / "empty");
    EXPECT_FALSE(set.CreateContainer("empty")) << "an existing folder is not taken over";
}

TEST(ContainerSet, MissingFilesOfAnExistingFolderAreCreated)
{
    test::TestFolder folder;
    std::filesystem::create_directory(folder / "store");
    DSContainerSet set;
    set.SetBaseDirectory(folder.Path().string());
    // Opening fails when the folder is absent, but in an existing folder it makes the files it
    // does not find. A data file without blocks is just its header, eight bytes of 0xFF.
    DSContainer* store = set.OpenContainer("store");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(test::ReadFileBytes(folder / "store" / "store.dat"), std::string(8, '\xFF'));
    EXPECT_TRUE(test::CheckContainer(folder / "store", "store").empty());
}

TEST(ContainerSet, NoBaseFolderMeansNoContainers)
{
    DSContainerSet set;
    // An empty base must refuse both calls and not fall back to the current directory.
    set.SetBaseDirectory("");
    EXPECT_FALSE(set.CreateContainer("store"));
    EXPECT_EQ(set.OpenContainer("store"), nullptr);
}

}  // namespace
}  // namespace velk
