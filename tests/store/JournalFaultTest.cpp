// The journal against a disk that fails a write (EIO, ENOSPC, through the file seam) when a
// checkpoint writes the journal's new header: the failure is reported, and no commit
// acknowledged after it is lost when a process that died leaves the journal to be replayed.
// And a journal found beside files it was not written for: it changes no byte of them.
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "store/DSChecksum.h"
#include "store/DSFile.h"
#include "store/DSFormat.h"
#include "store/DSJournal.h"
#include "store/DSJournalFiles.h"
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

// What a run killed after two commits leaves in folder, whose directory held directory when the
// run began: the journal of both, and its three files as a power cut leaves them, without the
// second commit. The data file as the journal's replay makes it is returned.
std::string LeaveKilledRun(const std::filesystem::path& folder, const std::string& directory = "the directory")
{
    std::filesystem::create_directories(folder);
    test::WriteFileBytes(folder / "j.dir", directory);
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

// The length of the header of a journal of this make: its fixed part, a digest of each chunk
// of the three files (their numbers at 88), its CRC.
size_t HeaderLength(const std::string& journal)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(journal.data());
    size_t chunks = 0;
    for (size_t i = 0; i < 3; ++i)
        chunks += dsformat::GetBE32(bytes + 88 + 4 * i);
    return DSJournal::kFixedHeaderSize + 4 * chunks + 4;
}

// The files copied and put in place of their names: the same bytes in other files.
void CopyInPlace(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    for (const char* extension : dsformat::kExtensions) {
        const fs::path file = folder / ("j" + std::string(extension));
        fs::copy_file(file, file.string() + ".copy");
        fs::rename(file.string() + ".copy", file);
    }
}

// A journal is replayed only over the files it was written for, wherever they lie: in place, or
// copied (the same bytes in other files), but never over other files (another folder's, files
// whose bytes no record of it writes were changed since), and not one of a make this program does
// not know; those change no byte and go beside the folder under a name nothing removes. The
// journals of the earlier makes are read as before: the first, which names no files, is
// replayed; the second, which names its files by inode number and birth time, only over those.
TEST(JournalFiles, AJournalIsReplayedOnlyOverTheFilesItWasWrittenFor)
{
    namespace fs = std::filesystem;
    test::TestHome home;
    const fs::path root = home.Folder().Path() / "journals";
    // The earlier makes' headers, made of this one's: magic, salt, the three lengths, the CRC-32
    // (at 40 in 64 bytes), or with the inode numbers and birth times as well (at 88 in 128).
    const auto earlierMake = [](const std::string& journal, bool inodes) {
        std::string header(inodes ? 128 : 64, '\0');
        auto* bytes = reinterpret_cast<uint8_t*>(header.data());
        header.replace(0, 8, inodes ? "VELKJNL2" : "VELKJNL1");
        header.replace(8, inodes ? 80 : 32, journal.substr(8, inodes ? 80 : 32));
        const size_t crcAt = inodes ? 88 : 40;
        dsformat::PutBE32(bytes + crcAt, Crc32(bytes, crcAt));
        return header + journal.substr(HeaderLength(journal));
    };
    const auto remake = [](bool inodes, auto& earlierMakeOf) {
        return [inodes, &earlierMakeOf](const fs::path& folder) {
            test::WriteFileBytes(folder / "j.jnl", earlierMakeOf(test::ReadFileBytes(folder / "j.jnl"), inodes));
        };
    };
    const struct {
        const char* what;
        std::function<void(const fs::path& folder)> put;
        bool replayed;
    } rows[] = {
        {"its own files", [](const fs::path&) {}, true},
        {"copies of its files", CopyInPlace, true},
        {"its files copied into another folder, the journal with them",
         [&](const fs::path& folder) {
             fs::copy(folder, root / "copied", fs::copy_options::recursive);
             fs::remove_all(folder);
             fs::rename(root / "copied", folder);
         },
         true},
        {"copies of its files, a byte no record writes changed",
         [](const fs::path& folder) {
             CopyInPlace(folder);
             std::string directory = test::ReadFileBytes(folder / "j.dir");
             directory[4] ^= 1;
             test::WriteFileBytes(folder / "j.dir", directory);
         },
         false},
        {"another folder's, begun on other bytes",
         [&](const fs::path& folder) {
             LeaveKilledRun(root / "another", "another directory");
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
        {"of the first make", remake(false, earlierMake), true},
        {"of the second make, beside its own files", remake(true, earlierMake), true},
        {"of the second make, beside copies of its files",
         [&](const fs::path& folder) {
             remake(true, earlierMake)(folder);
             CopyInPlace(folder);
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

// j.dir, j.ndx and j.dat in a folder, opened with their journal attached, as a container holds them.
struct Journaled {
    std::array<DSFile, 3> files;
    DSJournal journal;

    explicit Journaled(const std::filesystem::path& folder)
    {
        journal.SetPlace(folder.string(), "j");
        EXPECT_TRUE(journal.Recover());
        for (size_t i = 0; i < 3; ++i)
            EXPECT_TRUE(files[i].Open((folder / ("j" + std::string(dsformat::kExtensions[i]))).string(),
                                      DSFile::Disposition::OpenAlways, false));
        journal.Attach(files[0], files[1], files[2]);
    }
    // One run of bytes at offset of a file (0 .dir, 1 .ndx, 2 .dat), the file grown to hold it.
    DSJournal::Result Commit(size_t file, uint64_t offset, const std::string& bytes)
    {
        std::array<DSFileChanges, 3> changes;
        for (size_t i = 0; i < 3; ++i)
            changes[i].file = &files[i];
        uint64_t size = 0;
        files[file].GetSize(size);
        if (offset + bytes.size() > size) {
            changes[file].setLength = true;
            changes[file].newLength = offset + bytes.size();
        }
        changes[file].runs.push_back({offset, {{const_cast<char*>(bytes.data()), bytes.size()}}});
        return journal.Commit(changes);
    }
};

// A journal names its files by their bytes chunk by chunk, and keeps that up to date as it is
// emptied: files of more chunks than one, changed by commits in some of them and emptied, then
// killed after one more commit and copied whole, are the journal's still; a chunk changed behind
// its back is not.
TEST(JournalFiles, AJournalKeepsNamingItsFilesAcrossItsCheckpoints)
{
    namespace fs = std::filesystem;
    test::TestHome home;
    const fs::path root = home.Folder().Path() / "chunks";
    for (const bool changedBehind : {false, true}) {
        SCOPED_TRACE(changedBehind ? "a chunk changed behind its back" : "copied whole");
        fs::remove_all(root);
        const fs::path folder = root / "j";
        fs::create_directories(folder);
        // Files of many chunks, and a bulk commit (a checkpoint first) among the small ones.
        const uint64_t chunk = 64 * 1024;
        for (const char* extension : dsformat::kExtensions)
            test::WriteFileBytes(folder / ("j" + std::string(extension)), std::string(3 * chunk, 'a'));
        Journaled at(folder);
        std::array<DSFile, 3>& files = at.files;
        const auto commit = [&](size_t file, uint64_t offset, const std::string& bytes) {
            EXPECT_EQ(at.Commit(file, offset, bytes), DSJournal::Result::Committed);
        };
        commit(0, 10, "first");
        commit(2, 3 * chunk, std::string(DSJournal::kDirectBytes, 'g'));  // checkpointed first
        commit(1, 2 * chunk + 5, "second");
        // Enough commits in the middle chunk of the .dat to fill the journal to a checkpoint.
        const std::string big(256 * 1024 - 1, 'b');
        for (uint64_t written = 0; written < DSJournal::kCheckpointBytes; written += big.size())
            commit(2, chunk, big.substr(0, chunk));
        std::array<std::string, 3> synced;
        for (size_t i = 0; i < 3; ++i)
            synced[i] = test::ReadFileBytes(files[i].Path());
        commit(0, chunk + 7, "last");
        at.journal.Abandon();
        for (size_t i = 0; i < 3; ++i) {
            const std::string path = files[i].Path();
            files[i].Close();
            test::WriteFileBytes(path, synced[i]);
        }
        std::string expected = synced[0];
        expected.replace(chunk + 7, 4, "last");
        CopyInPlace(folder);
        if (changedBehind) {
            std::string data = test::ReadFileBytes(folder / "j.ndx");
            data[5] ^= 1;
            test::WriteFileBytes(folder / "j.ndx", data);
        }
        DSJournal next;
        next.SetPlace(folder.string(), "j");
        ASSERT_TRUE(next.Recover());
        EXPECT_EQ(next.TakeKeptAside().empty(), !changedBehind);
        EXPECT_EQ(test::ReadFileBytes(folder / "j.dir") == expected, !changedBehind);
    }
}

// A journal begun on digests another journal took of its files (a revert's, after the store's own
// journal closed) names them as one that read them would: killed and copied, it is replayed. One
// begun on digests of other bytes names those, and changes nothing beside these files.
TEST(JournalFiles, AJournalBegunOnDigestsGivenNamesTheBytesTheyDescribe)
{
    namespace fs = std::filesystem;
    test::TestHome home;
    const fs::path root = home.Folder().Path() / "seeded";
    for (const bool fitting : {true, false}) {
        SCOPED_TRACE(fitting ? "digests of these bytes" : "digests of other bytes");
        fs::remove_all(root);
        const fs::path folder = root / "j";
        fs::create_directories(folder);
        for (const char* extension : dsformat::kExtensions)
            test::WriteFileBytes(folder / ("j" + std::string(extension)), std::string(8192, 'a'));
        DSJournalFiles taken;
        if (!fitting)
            test::WriteFileBytes(folder / "j.ndx", std::string(8192, 'b'));
        ASSERT_TRUE(taken.Take((folder / "j").string(), {8192, 8192, 8192}));
        if (!fitting)
            test::WriteFileBytes(folder / "j.ndx", std::string(8192, 'a'));
        Journaled at(folder);
        at.journal.SetSeed(&taken.Chunks());
        const std::string run = "the commit";
        const std::string before = test::ReadFileBytes(folder / "j.dat");
        ASSERT_EQ(at.Commit(2, 100, run), DSJournal::Result::Committed);
        at.journal.Abandon();
        for (size_t i = 0; i < 3; ++i) {
            const std::string path = at.files[i].Path();
            at.files[i].Close();
            if (i == 2)
                test::WriteFileBytes(path, before);  // the run never reached the file
        }
        CopyInPlace(folder);
        DSJournal next;
        next.SetPlace(folder.string(), "j");
        ASSERT_TRUE(next.Recover());
        EXPECT_EQ(next.TakeKeptAside().empty(), fitting);
        EXPECT_EQ(test::ReadFileBytes(folder / "j.dat").substr(100, run.size()) == run, fitting);
    }
}

}  // namespace
}  // namespace velk
