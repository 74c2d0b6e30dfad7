#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "LockComputer.h"
#include "app/document/StoreLock.h"
#include "platform/TextFile.h"
#include "support/LocalTime.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFolder.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

using Computer = test::LockComputer;

class StoreLockTest : public ::testing::Test {
protected:
    std::string Document(const std::string& folder)
    {
        fs::create_directories(root.Path() / folder);
        return (root.Path() / folder / "studio.vlk").string();
    }
    fs::path LockFile(const std::string& folder) { return root.Path() / folder / "velk.lock"; }

    test::TestFolder root;
    Computer a{"10.0.0.5", "studio-a"};
    Computer b{"10.0.0.9", "studio-b"};
};

TEST_F(StoreLockTest, WritesSevenLinesForHostAddressAndTime)
{
    ASSERT_EQ(a.lock.AcquireStoreLock(Document("one")), 1);
    EXPECT_EQ(ReadBinaryFile(LockFile("one")).value_or(""),
              "[IP ADDRESS]\r\n10.0.0.5\r\n[DNS NAME]\r\nstudio-a \r\n[DATE TIME]\r\n"
              "March 05 2012 @ 14:05:09  \r\n[END]\r\n");
    EXPECT_EQ(a.lock.LockFilePath(), LockFile("one").string());
}

TEST_F(StoreLockTest, SecondComputerIsRefusedAndKeepsItsOwnLock)
{
    ASSERT_EQ(a.lock.AcquireStoreLock(Document("one")), 1);
    ASSERT_EQ(b.lock.AcquireStoreLock(Document("two")), 1);

    test::Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(b.lock.AcquireStoreLock(Document("one")), 0);
    const std::string expected = "The DataStore File is locked by     \nDNS Name: studio-a    \nIP Address: 10.0.0.5 on   \n"
                                 "March 05 2012 @ 14:05:09    \nLock File Location:  \n" +
                                 LockFile("one").string() + "      ";
    ASSERT_EQ(test::Prompts().Texts().size(), 1u);
    EXPECT_EQ(test::Prompts().Texts()[0], expected);

    // The refusal cost b nothing: its document's lock is still there and still its own.
    EXPECT_TRUE(fs::exists(LockFile("two")));
    EXPECT_EQ(b.lock.LockFilePath(), LockFile("two").string());
    b.lock.ReleaseStoreLock();
    EXPECT_FALSE(fs::exists(LockFile("two")));
    EXPECT_TRUE(fs::exists(LockFile("one")));
}

TEST_F(StoreLockTest, HolderOpensAgainWithANewTime)
{
    ASSERT_EQ(a.lock.AcquireStoreLock(Document("one")), 1);
    a.now = test::LocalTime(2012, 3, 5, 15, 0, 1);
    ASSERT_EQ(a.lock.AcquireStoreLock(Document("one")), 1);
    EXPECT_NE(ReadTextFile(LockFile("one")).value_or("").find("March 05 2012 @ 15:00:01  \n"), std::string::npos);
}

TEST_F(StoreLockTest, OpeningAnotherDocumentReleasesTheOldLock)
{
    ASSERT_EQ(a.lock.AcquireStoreLock(Document("one")), 1);
    ASSERT_EQ(a.lock.AcquireStoreLock(Document("two")), 1);
    EXPECT_FALSE(fs::exists(LockFile("one")));
    EXPECT_TRUE(fs::exists(LockFile("two")));
    a.lock.ReleaseStoreLock();
    EXPECT_FALSE(fs::exists(LockFile("two")));
    // After the release another computer may open it.
    EXPECT_EQ(b.lock.AcquireStoreLock(Document("two")), 1);
}

// A hand-over of the lock (an open of another document, a Save As) takes the new folder's lock
// at once and keeps the old one while the old folder is still written: another computer is
// refused there until the old lock goes. A hand-over that is not committed, whatever the exit,
// holds the old lock again; a Save As's keeps the old folder locked until the document goes.
TEST_F(StoreLockTest, AHandOverKeepsTheOldLockUntilTheOldFolderIsDone)
{
    ASSERT_EQ(a.lock.AcquireStoreLock(Document("one")), 1);
    {
        StoreLock::HandOver open(a.lock, Document("two"));
        ASSERT_TRUE(open.Taken());
        EXPECT_TRUE(fs::exists(LockFile("one")));
        EXPECT_TRUE(fs::exists(LockFile("two")));
        test::Prompts().AnswerMessage(IDOK);
        EXPECT_EQ(b.lock.AcquireStoreLock(Document("one")), 0);
        open.Commit();
    }
    EXPECT_FALSE(fs::exists(LockFile("one")));
    EXPECT_EQ(b.lock.AcquireStoreLock(Document("one")), 1);

    {
        StoreLock::HandOver failed(a.lock, Document("three"));
        ASSERT_TRUE(failed.Taken());
    }
    EXPECT_FALSE(fs::exists(LockFile("three")));
    EXPECT_TRUE(fs::exists(LockFile("two")));
    EXPECT_EQ(a.lock.LockFilePath(), LockFile("two").string());

    // Refused: nothing changes.
    {
        test::Prompts().AnswerMessage(IDOK);
        StoreLock::HandOver refused(a.lock, Document("one"));
        EXPECT_FALSE(refused.Taken());
    }
    EXPECT_TRUE(fs::exists(LockFile("two")));
    EXPECT_EQ(a.lock.LockFilePath(), LockFile("two").string());

    // Save As: both folders stay locked until the document goes; a failed Save As back into a
    // folder still held keeps that folder's lock.
    {
        StoreLock::HandOver saveAs(a.lock, Document("four"));
        ASSERT_TRUE(saveAs.Taken());
        saveAs.CommitKeepingOld();
    }
    {
        StoreLock::HandOver back(a.lock, Document("two"));
        ASSERT_TRUE(back.Taken());
    }
    EXPECT_TRUE(fs::exists(LockFile("two")));
    EXPECT_TRUE(fs::exists(LockFile("four")));
    EXPECT_EQ(a.lock.LockFilePath(), LockFile("four").string());
    a.lock.ReleaseStoreLock();
    EXPECT_FALSE(fs::exists(LockFile("two")));
    EXPECT_FALSE(fs::exists(LockFile("four")));

    // An open that held no lock before holds none after it did not go through.
    Computer c{"10.0.0.7", "studio-c"};
    {
        StoreLock::HandOver failed(c.lock, Document("five"));
        ASSERT_TRUE(failed.Taken());
    }
    EXPECT_FALSE(fs::exists(LockFile("five")));
    EXPECT_EQ(c.lock.LockFilePath(), "");
}

// The holder's lock written anew is there at every step of it: another computer never finds
// the folder free in between.
TEST_F(StoreLockTest, ALockWrittenAnewIsNeverAbsent)
{
    ASSERT_EQ(a.lock.AcquireStoreLock(Document("one")), 1);
    a.now = test::LocalTime(2012, 3, 5, 15, 0, 1);
    int steps = 0;
    a.lock.SetFileStepHook([&](StoreLock::FileStep) {
        ++steps;
        EXPECT_TRUE(fs::exists(LockFile("one")));
        return 0;
    });
    ASSERT_EQ(a.lock.AcquireStoreLock(Document("one")), 1);
    EXPECT_GT(steps, 0);
    EXPECT_NE(ReadTextFile(LockFile("one")).value_or("").find("15:00:01"), std::string::npos);
    EXPECT_TRUE(fs::exists(LockFile("one")));
}

TEST_F(StoreLockTest, LeftoverLockOfThisComputerDoesNotBlock)
{
    const std::string old = "[IP ADDRESS]\n10.0.0.5\n[DNS NAME]\nstudio-a \n[DATE TIME]\nJanuary 01 2011 @ 01:02:03  \n[END]\n";
    Document("one");
    ASSERT_TRUE(WriteTextFile(LockFile("one"), old));
    fs::permissions(LockFile("one"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    ASSERT_EQ(a.lock.AcquireStoreLock(Document("one")), 1);
    EXPECT_EQ(ReadTextFile(LockFile("one")).value_or(""), old);  // kept as it was
    EXPECT_EQ(a.lock.LockTime(), "January 01 2011 @ 01:02:03  ");
    a.lock.ReleaseStoreLock();  // read-only, and still deleted by its holder
    EXPECT_FALSE(fs::exists(LockFile("one")));
}

TEST_F(StoreLockTest, OnlyTheHolderReleases)
{
    ASSERT_EQ(a.lock.AcquireStoreLock(Document("one")), 1);
    ASSERT_TRUE(WriteTextFile(LockFile("one"), "[IP ADDRESS]\n10.0.0.9\n"));
    a.lock.ReleaseStoreLock();
    EXPECT_TRUE(fs::exists(LockFile("one")));
}

TEST_F(StoreLockTest, LockWithoutAddressRefusesEverybody)
{
    Document("one");
    ASSERT_TRUE(WriteTextFile(LockFile("one"), "[DNS NAME]\nsomebody\n"));
    test::Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(a.lock.AcquireStoreLock(Document("one")), 0);
    EXPECT_EQ(a.lock.HolderAddress(), "");
    EXPECT_EQ(a.lock.HostName(), "somebody");
}

TEST_F(StoreLockTest, FolderThatTakesNoLockStillOpens)
{
    const std::string missing = (root.Path() / "gone" / "studio.vlk").string();
    EXPECT_EQ(a.lock.AcquireStoreLock(missing), 1);
    EXPECT_FALSE(fs::exists(root.Path() / "gone"));
}

// The files of a folder, the document left out.
std::vector<std::string> FilesBeside(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename() != "studio.vlk")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The lock's temporary name is this computer's own and is never read as a lock: another
// computer passes by it, and this computer's next lock removes it.
TEST_F(StoreLockTest, ALeftoverTemporaryIsNoLock)
{
    const std::string document = Document("one");
    const fs::path leftover = root.Path() / "one" / StoreLock::TemporaryLockName("10.0.0.5");
    ASSERT_NE(leftover.filename(), "velk.lock");
    ASSERT_TRUE(WriteTextFile(leftover, "[IP ADDRESS]\n10.0.0.5\n"));

    ASSERT_EQ(b.lock.AcquireStoreLock(document), 1);
    EXPECT_EQ(ReadTextFile(LockFile("one")).value_or("").substr(0, 22), "[IP ADDRESS]\n10.0.0.9\n");
    b.lock.ReleaseStoreLock();
    EXPECT_TRUE(fs::exists(leftover)) << "not another computer's to remove";

    ASSERT_EQ(a.lock.AcquireStoreLock(document), 1);
    EXPECT_EQ(FilesBeside(root.Path() / "one"), std::vector<std::string>{"velk.lock"});
    EXPECT_NE(ReadTextFile(LockFile("one")).value_or("").find("studio-a \n"), std::string::npos);
}

// A step the system refuses: the lock is whole or absent, no temporary stays, and the open goes
// on (without a lock when none could be made). A folder without hard links takes the lock by a
// rename that still fails where a lock exists.
TEST_F(StoreLockTest, ARefusedStepLeavesTheLockWholeOrAbsent)
{
    struct Case {
        StoreLock::FileStep step;
        int error;
        bool locked;
    };
    using Step = StoreLock::FileStep;
    const Case cases[] = {
        {Step::CreateTemporary, EACCES, false}, {Step::Write, ENOSPC, false}, {Step::Sync, EIO, false},
        {Step::Link, EIO, false},               {Step::Link, EPERM, true},    {Step::SyncFolder, EIO, true},
    };
    int folder = 0;
    for (const Case& c : cases) {
        const std::string name = "f" + std::to_string(folder++);
        SCOPED_TRACE(name);
        const std::string document = Document(name);
        const auto refuse = [c](Step step) { return step == c.step ? c.error : 0; };
        a.lock.SetFileStepHook(refuse);
        b.lock.SetFileStepHook(refuse);
        EXPECT_EQ(a.lock.AcquireStoreLock(document), 1);
        EXPECT_EQ(FilesBeside(root.Path() / name),
                  c.locked ? std::vector<std::string>{"velk.lock"} : std::vector<std::string>{});
        if (!c.locked)
            continue;
        EXPECT_EQ(ReadTextFile(LockFile(name)).value_or("").substr(0, 22), "[IP ADDRESS]\n10.0.0.5\n");
        test::Prompts().AnswerMessage(IDOK);
        EXPECT_EQ(b.lock.AcquireStoreLock(document), 0);
        EXPECT_EQ(FilesBeside(root.Path() / name), std::vector<std::string>{"velk.lock"});
    }
}

TEST_F(StoreLockTest, ReadingTakesTheLineAfterEachMarker)
{
    Document("one");
    ASSERT_TRUE(WriteTextFile(LockFile("one"),
                              "junk\n[DATE TIME]\nthen \n[IP ADDRESS]\n[DNS NAME]\nhost x \nignored\n[IP ADDRESS]\n1.2.3.4\n"));
    a.lock.ReadStoreLock(LockFile("one").string());
    EXPECT_EQ(a.lock.HolderAddress(), "1.2.3.4");
    EXPECT_EQ(a.lock.HostName(), "host x ");
    EXPECT_EQ(a.lock.LockTime(), "then ");
}

}  // namespace
}  // namespace velk
