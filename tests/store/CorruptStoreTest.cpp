// Stores damaged on disk: every operation must end, fail where it meets the damage, and leave
// the rest of the store usable.
#include <csignal>
#include <functional>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include "store/StoreFixture.h"

namespace velk {
namespace {

using test::BE16;
using test::BE32;
using test::PatchKeepingChecksum;

class CorruptStore : public test::StoreFixture {
public:
    DSObjectInfo good;
    DSObjectInfo big;
    const std::string bigData = std::string(3000, 'B');
    std::string goodData = "fine";

    void SetUp() override
    {
        StoreFixture::SetUp();
        good = Create("good");
        ASSERT_TRUE(Store(good.id, goodData));
        big = Create("big");
        ASSERT_TRUE(Store(big.id, bigData));
        ASSERT_TRUE(Problems().empty());
        CloseStore();
    }

    std::filesystem::path File(const char* extension) const
    {
        return StoreFolder() / (std::string("velkdatastore") + extension);
    }
    std::vector<int32_t> Chain(const std::string& record)
    {
        return test::RecordChain(StoreFolder(), "velkdatastore", record);
    }
    static size_t DirEntry(int32_t index) { return 12 + 40 * size_t(index); }
    static size_t IndexEntry(int32_t block) { return 12 + 6 * size_t(block); }
    static size_t Block(int32_t block) { return 8 + 1024 * size_t(block); }

    // What still works next to the damage.
    void ExpectGoodStillWorks()
    {
        DSObjectInfo info;
        EXPECT_TRUE(mgr->DSFindObj(client, "GOOD", info));
        EXPECT_EQ(Read(good.id), goodData);
        goodData += "!";
        EXPECT_TRUE(Store(good.id, goodData));
        EXPECT_EQ(Read(good.id), goodData);
    }
};

// A commit whose blocks cannot be written (here: the disk refuses to let the data file grow)
// must not leave the committed record naming blocks that were never written: the data goes
// out before the links and sizes that point at it, so the old configuration still reads.
TEST_F(CorruptStore, AFailedCommitKeepsTheOldDataReadable)
{
    OpenStore();
    const DSObjectInfo& info = good;
    const std::string bigger(5000, 'x');
    ASSERT_EQ(mgr->DSAcquireObj(client, info.id, "Velk"), 0);
    ASSERT_TRUE(mgr->DSUpdateObj(client, 0, "Velk", info.id, bigger));

    std::error_code error;
    const uint64_t dataSize = std::filesystem::file_size(StoreFolder() / "velkdatastore.dat", error);
    ASSERT_FALSE(error);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old;
    limit.rlim_cur = dataSize;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool committed = mgr->DSReleaseObj(client, info.id, "Velk", 1);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(committed);
    CloseStore();
    OpenStore();
    std::string data;
    EXPECT_TRUE(mgr->DSReadObj(client, info.id, data));
    EXPECT_EQ(data, goodData);
    EXPECT_TRUE(Problems().empty());
}

TEST_F(CorruptStore, ACyclicChainFailsInsteadOfLooping)
{
    const std::vector<int32_t> chain = Chain("bigr");
    ASSERT_EQ(chain.size(), 3u);
    // The second block leads back to the first, in the index and in the block itself.
    test::PatchFile(File(".ndx"), IndexEntry(chain[1]), BE32(uint32_t(chain[0])));
    test::PatchFile(File(".dat"), Block(chain[1]) + 7, BE32(uint32_t(chain[0])));
    OpenStore();
    std::string data;
    EXPECT_FALSE(mgr->DSReadObj(client, big.id, data));
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(mgr->DSAcquireObj(client, big.id, "Velk"), 0) << "with an empty working copy";
    EXPECT_TRUE(mgr->DSReleaseObj(client, big.id, "Velk", 0));
    ExpectGoodStillWorks();
    EXPECT_TRUE(mgr->DSDeleteObj(client, true, "Velk", big.id)) << "its entry goes, the cycle is left alone";
    DSObjectInfo found;
    EXPECT_FALSE(mgr->DSFindObj(client, "big", found));
    ExpectGoodStillWorks();
    CloseStore();
    for (const int32_t block : chain)
        EXPECT_NE(test::ReadFileBytes(File(".ndx")).substr(IndexEntry(block), 4), BE32(0xFFFFFFFF)) << "not freed";
}

TEST_F(CorruptStore, ATruncatedDataFileFailsTheReadsItCuts)
{
    const std::vector<int32_t> chain = Chain("bigr");
    ASSERT_EQ(chain.size(), 3u);
    std::filesystem::resize_file(File(".dat"), Block(chain.back()) + 500);
    OpenStore();
    std::string data;
    EXPECT_FALSE(mgr->DSReadObj(client, big.id, data));
    DSObjectInfo found;
    EXPECT_TRUE(mgr->DSFindObj(client, "big", found)) << "its header is intact";
    ExpectGoodStillWorks();
    EXPECT_TRUE(Store(big.id, "again")) << "a new configuration takes a new chain";
    EXPECT_EQ(Read(big.id), "again");
}

TEST_F(CorruptStore, SizesAndLengthsPastTheFilesAreRefused)
{
    const int32_t first = Chain("bigr").front();
    // The data record claims more than the file can hold, then a block more than it can take.
    test::PatchFile(File(".dir"), DirEntry(big.id.dataIndex) + 32, BE32(0x7FFFFFFF));
    OpenStore();
    std::string data;
    EXPECT_FALSE(mgr->DSReadObj(client, big.id, data));
    CloseStore();
    test::PatchFile(File(".dir"), DirEntry(big.id.dataIndex) + 32, BE32(3000));
    test::PatchFile(File(".ndx"), IndexEntry(first) + 4, BE16(0xFFFF));
    OpenStore();
    EXPECT_FALSE(mgr->DSReadObj(client, big.id, data));
    ExpectGoodStillWorks();
    EXPECT_TRUE(Store(big.id, "again"));
    EXPECT_EQ(Read(big.id), "again");
}

// Each damage fails the read of "big" and nothing else; the next write of "big" takes a new
// chain, leaving the damaged blocks and every other record's blocks as they were.
TEST_F(CorruptStore, DamageFailsTheReadAndIsNeverFollowedByTheNextWrite)
{
    struct Damage {
        const char* what;
        std::function<void(CorruptStore&)> apply;
    };
    const Damage damages[] = {
        {"a flipped byte in a data block",
         [](CorruptStore& s) {
             const size_t at = Block(s.Chain("bigr")[1]) + 500;
             const std::string dat = test::ReadFileBytes(s.File(".dat"));
             test::PatchFile(s.File(".dat"), at, std::string(1, char(dat[at] ^ 0x10)));
         }},
        {"a directory size changed with its checksum kept right",
         [](CorruptStore& s) { PatchKeepingChecksum(s.File(".dir"), DirEntry(s.big.id.dataIndex) + 32, BE32(2999)); }},
        {"a directory size of 0 with its checksum kept right",
         [](CorruptStore& s) { PatchKeepingChecksum(s.File(".dir"), DirEntry(s.big.id.dataIndex) + 32, BE32(0)); }},
        {"a directory entry pointing at another record's block",
         [](CorruptStore& s) {
             PatchKeepingChecksum(s.File(".dir"), DirEntry(s.big.id.dataIndex) + 36,
                                  BE32(uint32_t(s.Chain("goodr")[0])));
         }},
    };
    std::vector<std::string> saved;
    for (const char* extension : {".dir", ".ndx", ".dat"})
        saved.push_back(test::ReadFileBytes(File(extension)));
    const std::vector<int32_t> bigChain = Chain("bigr");
    const std::vector<int32_t> goodChain = Chain("goodr");
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        int i = 0;
        for (const char* extension : {".dir", ".ndx", ".dat"})
            test::WriteFileBytes(File(extension), saved[size_t(i++)]);
        damage.apply(*this);
        ASSERT_TRUE(test::XorColumnsAreZero(test::ReadFileBytes(File(".dir"))));
        const std::string damaged = test::ReadFileBytes(File(".dat"));

        OpenStore();
        std::string data = "unchanged";
        EXPECT_FALSE(mgr->DSReadObj(client, big.id, data));
        EXPECT_TRUE(data.empty());
        EXPECT_EQ(Read(good.id), "fine");
        const std::string fresh(2500, 'N');
        EXPECT_TRUE(Store(big.id, fresh));
        EXPECT_EQ(Read(big.id), fresh);
        EXPECT_EQ(Read(good.id), "fine");
        CloseStore();

        const std::string after = test::ReadFileBytes(File(".dat"));
        for (const int32_t block : bigChain)
            EXPECT_EQ(after.substr(Block(block), 1024), damaged.substr(Block(block), 1024)) << "block " << block;
        for (const int32_t block : goodChain)
            EXPECT_EQ(after.substr(Block(block), 1024), damaged.substr(Block(block), 1024)) << "block " << block;
        OpenStore();
        EXPECT_EQ(Read(big.id), fresh);
        EXPECT_EQ(Read(good.id), "fine");
        CloseStore();
    }
}

// An entry copied over another (a whole 40-byte entry, the checksum kept right) names a sound
// record, but not the object's own: neither object reads the other's bytes through it.
TEST_F(CorruptStore, AnEntryCopiedOverAnotherObjectsIsNotReadAsItsOwn)
{
    const std::string dir = test::ReadFileBytes(File(".dir"));
    PatchKeepingChecksum(File(".dir"), DirEntry(big.id.dataIndex), dir.substr(DirEntry(good.id.dataIndex), 40));
    OpenStore();
    std::string data = "unchanged";
    EXPECT_FALSE(mgr->DSReadObj(client, big.id, data));
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(Read(good.id), "fine");
    DSObjectHeader header;
    EXPECT_TRUE(mgr->DSGetObjHeader(client, big.id, header)) << "its header is intact";
    CloseStore();

    // The same with the header entries: the copy leads to the other object's header.
    test::WriteFileBytes(File(".dir"), dir);
    PatchKeepingChecksum(File(".dir"), DirEntry(big.id.headerIndex), dir.substr(DirEntry(good.id.headerIndex), 40));
    OpenStore();
    EXPECT_FALSE(mgr->DSReadObj(client, big.id, data));
    DSObjectInfo info;
    EXPECT_FALSE(mgr->DSGetObjInfo(client, big.id, info));
    EXPECT_EQ(Read(good.id), "fine");
}

// The header record of "big" after its release: 37 bytes ("plain", "big", no owner) in a
// record of 41. Each damage makes the header unreadable, and with it the object.
TEST_F(CorruptStore, AHeaderRunningPastItsRecordCannotBeRead)
{
    struct Damage {
        const char* what;
        std::function<void(CorruptStore&)> apply;
    };
    const Damage damages[] = {
        {"texts past the end",
         [](CorruptStore& s) { test::PatchFile(s.File(".dir"), DirEntry(s.big.id.headerIndex) + 32, BE32(11)); }},
        {"link count past the end",
         [](CorruptStore& s) { test::PatchFile(s.File(".dat"), Block(s.Chain("bigm")[0]) + 43 + 33, BE32(0x01000000)); }},
        {"negative back-link count",
         [](CorruptStore& s) { test::PatchFile(s.File(".dat"), Block(s.Chain("bigm")[0]) + 43 + 29, BE32(0xFFFFFFF0)); }},
        {"id of another record",
         [](CorruptStore& s) { test::PatchFile(s.File(".dat"), Block(s.Chain("bigm")[0]) + 43, BE32(uint32_t(s.good.id.headerIndex))); }},
    };
    std::vector<std::string> saved;
    for (const char* extension : {".dir", ".ndx", ".dat"})
        saved.push_back(test::ReadFileBytes(File(extension)));
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        int i = 0;
        for (const char* extension : {".dir", ".ndx", ".dat"})
            test::WriteFileBytes(File(extension), saved[size_t(i++)]);
        goodData = "fine";
        damage.apply(*this);
        OpenStore();
        DSObjectInfo info;
        EXPECT_FALSE(mgr->DSGetObjInfo(client, big.id, info));
        EXPECT_FALSE(mgr->DSFindObj(client, "big", info));
        std::vector<DSObjectInfo> objects;
        EXPECT_FALSE(mgr->DSEnumObjs(client, std::nullopt, objects));
        EXPECT_EQ(mgr->DSAcquireObj(client, big.id, "Velk"), 3);
        EXPECT_FALSE(mgr->DSDeleteObj(client, true, "Velk", big.id));
        EXPECT_FALSE(mgr->DSAddLink(client, 1, "Velk", good.id, big.id));
        ExpectGoodStillWorks();
        CloseStore();
    }
}

}  // namespace
}  // namespace velk
