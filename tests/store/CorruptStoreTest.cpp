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
    EXPECT_EQ(mgr->DSAcquireObj(client, big.id, "Velk"), 3) << "its data cannot be copied";
    ExpectGoodStillWorks();
    EXPECT_FALSE(mgr->DSDeleteObj(client, true, "Velk", big.id)) << "the walk ends at the cycle";
    DSObjectInfo found;
    EXPECT_FALSE(mgr->DSFindObj(client, "big", found));
    ExpectGoodStillWorks();
}

TEST_F(CorruptStore, ATruncatedDataFileFailsTheReadsItCuts)
{
    const std::vector<int32_t> chain = Chain("bigr");
    ASSERT_EQ(chain.size(), 3u);
    std::filesystem::resize_file(File(".dat"), Block(chain.back()) + 500);
    OpenStore();
    std::string data;
    EXPECT_FALSE(mgr->DSReadObj(client, big.id, data));
    EXPECT_EQ(mgr->DSAcquireObj(client, big.id, "Velk"), 3);
    DSObjectInfo found;
    EXPECT_TRUE(mgr->DSFindObj(client, "big", found)) << "its header is intact";
    ExpectGoodStillWorks();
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
    EXPECT_EQ(mgr->DSAcquireObj(client, big.id, "Velk"), 3);
    ExpectGoodStillWorks();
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
