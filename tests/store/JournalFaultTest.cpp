// The journal against a disk that fails a write (EIO, ENOSPC, through the file seam) when a
// checkpoint writes the journal's new header: the failure is reported, and no commit
// acknowledged after it is lost when a process that died leaves the journal to be replayed.
// And a journal found beside files it was not written for: it changes no byte of them.
#include <array>
#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include "store/DSChecksum.h"
#include "store/DSFile.h"
#include "store/DSFormat.h"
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

// What a run killed after two commits leaves in folder: the journal of both, and its three files
// as a power cut leaves them, without the second commit. The data file as the journal's replay
// makes it is returned.
std::string LeaveKilledRun(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    std::array<DSFile, 3> files;
    DSJournal journal;
    journal.SetPlace(folder.string(), "j");
    EXPECT_TRUE(journal.Recover());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(files[i].Open((folder / ("j" + std::string(dsformat::kExtensions[i]))).string(),
                                  DSFile::Disposition::OpenAlways, false));
    journal.Attach(files[0], files[1], files[2]);
    std::string written;
    std::array<std::string, 3> synced;
    for (const std::string bytes : {"the first commit", "the second commit"}) {
        for (size_t i = 0; i < 3; ++i)
            synced[i] = test::ReadFileBytes(files[i].Path());
        std::array<DSFileChanges, 3> changes;
        for (size_t i = 0; i < 3; ++i)
            changes[i].file = &files[i];
        std::string run = bytes;
        changes[2].setLength = true;
        changes[2].newLength = written.size() + run.size();
        changes[2].runs.push_back({written.size(), {{run.data(), run.size()}}});
        EXPECT_EQ(journal.Commit(changes), DSJournal::Result::Committed);
        written += bytes;
    }
    journal.Abandon();
    for (size_t i = 0; i < 3; ++i) {
        const std::string path = files[i].Path();
        files[i].Close();
        test::WriteFileBytes(path, synced[i]);  // in place: the same files
    }
    return written;
}

// A journal is replayed only over the files its header names; any other at its name (beside
// copies of its files, another folder's, one of a make this program does not know) changes no
// byte and goes beside the folder under a name nothing removes. One of the earlier make, which
// names no files, is replayed as before: the files of a run of that make that died rely on it.
TEST(JournalFiles, AJournalIsReplayedOnlyOverTheFilesItWasWrittenFor)
{
    namespace fs = std::filesystem;
    test::TestHome home;
    const fs::path root = home.Folder().Path() / "journals";
    // The earlier make's header: magic, salt, the three lengths, its CRC-32; records at 64.
    const auto earlierMake = [](const std::string& journal) {
        std::string header(64, '\0');
        auto* bytes = reinterpret_cast<uint8_t*>(header.data());
        header.replace(0, 8, "VELKJNL1");
        header.replace(8, 32, journal.substr(8, 32));
        dsformat::PutBE32(bytes + 40, Crc32(bytes, 40));
        return header + journal.substr(DSJournal::kHeaderSize);
    };
    const struct {
        const char* what;
        std::function<void(const fs::path& folder)> put;
        bool replayed;
    } rows[] = {
        {"its own files", [](const fs::path&) {}, true},
        {"of the earlier make",
         [&](const fs::path& folder) {
             test::WriteFileBytes(folder / "j.jnl", earlierMake(test::ReadFileBytes(folder / "j.jnl")));
         },
         true},
        {"beside copies of its files",
         [](const fs::path& folder) {
             for (const char* extension : dsformat::kExtensions) {
                 const fs::path file = folder / ("j" + std::string(extension));
                 fs::copy_file(file, file.string() + ".copy");
                 fs::rename(file.string() + ".copy", file);
             }
         },
         false},
        {"another folder's",
         [&](const fs::path& folder) {
             LeaveKilledRun(root / "another");
             fs::rename(root / "another" / "j.jnl", folder / "j.jnl");
         },
         false},
        {"of a make this program does not know",
         [](const fs::path& folder) {
             std::string journal = test::ReadFileBytes(folder / "j.jnl");
             journal[7] = '9';
             test::WriteFileBytes(folder / "j.jnl", journal);
         },
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(root);
        const fs::path folder = root / "j";
        const std::string replayed = LeaveKilledRun(folder);
        row.put(folder);
        const std::string found = test::ReadFileBytes(folder / "j.dat");
        const std::string journal = test::ReadFileBytes(folder / "j.jnl");
        DSJournal next;
        next.SetPlace(folder.string(), "j");
        EXPECT_EQ(DSJournal::Waits(folder.string(), "j"), row.replayed);
        ASSERT_TRUE(next.Recover());
        const std::string said = next.TakeKeptAside();
        EXPECT_FALSE(fs::exists(folder / "j.jnl"));
        EXPECT_EQ(test::ReadFileBytes(folder / "j.dat"), row.replayed ? replayed : found);
        EXPECT_EQ(said.empty(), row.replayed) << said;
        const fs::path kept = root / ".velk_unreplayed_j.jnl.1";
        EXPECT_EQ(fs::exists(kept), !row.replayed);
        if (!row.replayed) {
            EXPECT_EQ(test::ReadFileBytes(kept), journal);
            EXPECT_NE(said.find(kept.string()), std::string::npos) << said;
        }
    }
}

}  // namespace
}  // namespace velk
