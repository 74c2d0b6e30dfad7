// The journal against a disk that fails a write (EIO, ENOSPC, through the file seam) when a
// checkpoint writes the journal's new header: the failure is reported, and no commit
// acknowledged after it is lost when a process that died leaves the journal to be replayed.
#include <array>
#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include "store/DSFile.h"
#include "store/DSJournal.h"
#include "store/StoreFixture.h"
#include "support/TestFolder.h"

namespace velk {
namespace {

constexpr const char* kCheckpointFailed = "could not be emptied: its header could not be written";

std::string ProgramLog(const test::TestHome& home)
{
    const auto path = home.ProgramFolder() / "velk.log";
    return std::filesystem::exists(path) ? test::ReadFileBytes(path) : std::string();
}

// A journal over three bare files "j.dir", "j.ndx" and "j.dat" in a test home.
class JournalFault : public ::testing::Test {
protected:
    test::TestHome home;
    const std::string folder = home.Folder().Path().string();
    std::array<DSFile, 3> files;
    DSJournal journal;

    void TearDown() override { DSFile::FailAfterWrites(-1, 0); }

    std::string FilePath(int file) const { return folder + "/j" + std::array{".dir", ".ndx", ".dat"}[size_t(file)]; }

    void Attach()
    {
        journal.SetPlace(folder, "j");
        ASSERT_TRUE(journal.Recover());
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(files[size_t(i)].Open(FilePath(i), DSFile::Disposition::OpenAlways, false));
        journal.Attach(files[0], files[1], files[2]);
    }

    // One commit that appends the bytes to the data file.
    DSJournal::Result Append(std::string& bytes)
    {
        std::array<DSFileChanges, 3> changes;
        for (size_t i = 0; i < 3; ++i)
            changes[i].file = &files[i];
        uint64_t size = 0;
        EXPECT_TRUE(files[2].GetSize(size));
        changes[2].setLength = true;
        changes[2].newLength = size + bytes.size();
        changes[2].runs.push_back({size, {{bytes.data(), bytes.size()}}});
        return journal.Commit(changes);
    }
};

// Commits that grow the data file by less than kDirectBytes are logged until the journal holds
// kCheckpointBytes; the one that fills it is then due a checkpoint.
TEST_F(JournalFault, AFailedPeriodicCheckpointIsReportedAndLosesNoLaterCommit)
{
    for (const int error : {EIO, ENOSPC}) {
        SCOPED_TRACE(std::strerror(error));
        std::filesystem::remove(home.ProgramFolder() / "velk.log");
        for (int i = 0; i < 3; ++i)
            std::filesystem::remove(FilePath(i));
        Attach();
        std::string acknowledged;
        int failedAt = -1;
        constexpr int kCommits = 25;
        for (int k = 0; k < kCommits; ++k) {
            std::string bytes(200u << 10, char('a' + k));
            // Once started, a commit writes the growth and its record; a third change is the
            // header of the checkpoint it was due. Only the first such header fails.
            if (k > 0 && failedAt < 0)
                DSFile::FailAfterWrites(2, error);
            const DSJournal::Result result = Append(bytes);
            DSFile::FailAfterWrites(-1, 0);
            if (result == DSJournal::Result::CheckpointFailed && failedAt < 0)
                failedAt = k;
            else
                ASSERT_EQ(result, DSJournal::Result::Committed) << "commit " << k;
            acknowledged += bytes;
        }
        ASSERT_GT(failedAt, 0) << "a checkpoint was due and its header failed";
        ASSERT_LT(failedAt, kCommits - 2) << "commits follow it";
        EXPECT_NE(ProgramLog(home).find(kCheckpointFailed), std::string::npos);
        EXPECT_NE(ProgramLog(home).find(std::strerror(error)), std::string::npos);

        // The process dies: its journal stays behind, to be replayed.
        journal.Abandon();
        for (DSFile& file : files)
            file.Close();
        DSJournal next;
        next.SetPlace(folder, "j");
        ASSERT_TRUE(next.Recover());
        EXPECT_FALSE(std::filesystem::exists(DSJournal::JournalPath(folder, "j")));
        EXPECT_TRUE(test::ReadFileBytes(FilePath(2)) == acknowledged) << "every acknowledged commit is there";
    }
}

// A store whose journal's header fails while a commit that grows the files by kDirectBytes or
// more checkpoints first: that commit fails, and the writes acknowledged after it outlive a kill.
class StoreJournalFault : public test::StoreFixture {
protected:
    test::TestHome home;

    void TearDown() override
    {
        DSFile::FailAfterWrites(-1, 0);
        DSFile::CrashAfterWrites(-1);
    }

    bool WriteWhole(DSObjectId id, const std::string& bytes)
    {
        mgr->DSBeginGroup(client);
        const bool stored = Store(id, bytes);
        return mgr->DSEndGroup(client) && stored;
    }
};

TEST_F(StoreJournalFault, WritesAcknowledgedAfterAFailedCheckpointOutliveAKill)
{
    const DSObjectInfo device = Create("A");
    ASSERT_TRUE(WriteWhole(device.id, "v1"));
    const DSObjectInfo bulk = Create("BULK");
    const std::string bulkBytes(DSJournal::kDirectBytes, 'B');

    // The checkpoint comes before the commit writes anything else: its header is the first change.
    DSFile::FailAfterWrites(0, EIO);
    EXPECT_FALSE(WriteWhole(bulk.id, bulkBytes));
    DSFile::FailAfterWrites(-1, 0);
    EXPECT_NE(ProgramLog(home).find(std::string(kCheckpointFailed) + " (" + std::strerror(EIO) + ")"),
              std::string::npos);
    EXPECT_TRUE(WriteWhole(device.id, "v2"));
    EXPECT_TRUE(WriteWhole(device.id, "v3"));

    // The process dies: nothing more reaches the files, the journal is left for the next open.
    DSFile::CrashAfterWrites(0);
    CloseStore();
    DSFile::CrashAfterWrites(-1);
    OpenStore();
    EXPECT_EQ(Read(device.id), "v3");
    EXPECT_EQ(Read(bulk.id), "");
    EXPECT_EQ(Problems(), std::vector<std::string>{});
    EXPECT_TRUE(WriteWhole(bulk.id, bulkBytes));
    EXPECT_EQ(Read(bulk.id), bulkBytes);
}

}  // namespace
}  // namespace velk
