#include "support/FileCuts.h"

#include "platform/ProgramFault.h"
#include "platform/TextFile.h"
#include "support/TestFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace velk::test {
namespace {

namespace fs = std::filesystem;

using Contents = std::map<std::string, std::string>;

// What a folder holds: each entry by its path inside, with its bytes ("/" for a folder, "->" and
// the target for a link).
Contents ContentsOf(const fs::path& root)
{
    Contents contents;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().lexically_relative(root).string();
        if (entry.is_symlink())
            contents[name] = "->" + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            contents[name] = "/";
        else
            contents[name] = ReadBinaryFile(entry.path()).value_or("?");
    }
    return contents;
}

void EmptyFolder(const fs::path& root)
{
    fs::remove_all(root);
    fs::create_directories(root);
}

// Opens an existing file for writing: no change of its own.
struct OpenFile {
    OpenFile(const fs::path& path, int flags) : fd(::open(path.c_str(), O_WRONLY | flags)) {}
    ~OpenFile() { ::close(fd); }
    int fd;
};

void WriteText(int fd, std::string_view text)
{
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

void MakeFile(const fs::path& path)
{
    ::close(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644));
}

void PutFile(const fs::path& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

void SyncFolderOf(const fs::path& folder)
{
    std::error_code error;
    ASSERT_TRUE(SyncFolder(folder, error)) << error.message();
}

// Saves bytes to path as a careful program does: a synced temporary renamed into place.
void SaveByRename(const fs::path& path, std::string_view bytes, bool syncFolder)
{
    const fs::path temp = path.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    WriteText(fd, bytes);
    ::fsync(fd);
    ::close(fd);
    fs::rename(temp, path);
    if (syncFolder)
        SyncFolderOf(path.parent_path());
}

// A run of file changes. A step of two changes says what the folder holds after the first.
struct Step {
    const char* name;
    int changes;
    std::function<void(const fs::path&)> run;
    std::function<void(const fs::path&)> first = nullptr;
};

const std::vector<Step>& Steps()
{
    static const std::vector<Step> steps = {
        {"open makes a file", 1, [](const fs::path& root) { MakeFile(root / "a"); }},
        {"write", 1, [](const fs::path& root) { WriteText(OpenFile(root / "a", O_APPEND).fd, "hello "); }},
        {"pwrite", 1, [](const fs::path& root) { ASSERT_EQ(::pwrite(OpenFile(root / "a", 0).fd, "H", 1, 0), 1); }},
        {"writev", 1,
         [](const fs::path& root) {
             char first[] = "wor", second[] = "ld";
             const iovec parts[] = {{first, 3}, {second, 2}};
             ASSERT_EQ(::writev(OpenFile(root / "a", O_APPEND).fd, parts, 2), 5);
         }},
        {"a change outside the root is none", 0,
         [](const fs::path& root) {
             const fs::path outside = root.parent_path() / "outside";
             fs::create_directories(outside);
             PutFile(outside / "x", "x");
             fs::remove(outside / "x");
         }},
        {"ftruncate", 1, [](const fs::path& root) { ASSERT_EQ(::ftruncate(OpenFile(root / "a", 0).fd, 7), 0); }},
        {"mkdir", 1, [](const fs::path& root) { ASSERT_EQ(::mkdir((root / "d").c_str(), 0755), 0); }},
        {"rename", 1, [](const fs::path& root) { ASSERT_EQ(std::rename((root / "a").c_str(), (root / "d/b").c_str()), 0); }},
        {"link", 1, [](const fs::path& root) { ASSERT_EQ(::link((root / "d/b").c_str(), (root / "c").c_str()), 0); }},
        {"symlink", 1, [](const fs::path& root) { ASSERT_EQ(::symlink("d/b", (root / "s").c_str()), 0); }},
        {"unlink", 1, [](const fs::path& root) { ASSERT_EQ(::unlink((root / "c").c_str()), 0); }},
        {"truncate", 1, [](const fs::path& root) { ASSERT_EQ(::truncate((root / "d/b").c_str(), 5), 0); }},
        {"fallocate", 1, [](const fs::path& root) { ASSERT_EQ(::fallocate(OpenFile(root / "d/b", 0).fd, 0, 0, 8), 0); }},
        {"std::filesystem::copy_file", 2,
         [](const fs::path& root) { fs::copy_file(root / "d/b", root / "copy"); },
         [](const fs::path& root) { MakeFile(root / "copy"); }},
        {"openat cuts a file to nothing", 1,
         [](const fs::path& root) {
             const int folder = ::open((root / "d").c_str(), O_RDONLY | O_DIRECTORY);
             ::close(::openat(folder, "b", O_WRONLY | O_TRUNC));
             ::close(folder);
         }},
        {"stdio", 2,
         [](const fs::path& root) {
             FILE* file = std::fopen((root / "t").c_str(), "w");
             std::fputs("stdio", file);
             std::fclose(file);
         },
         [](const fs::path& root) { MakeFile(root / "t"); }},
        {"std::ofstream", 2, [](const fs::path& root) { std::ofstream(root / "u") << "stream"; },
         [](const fs::path& root) { MakeFile(root / "u"); }},
        {"a text file of the platform layer", 2,
         [](const fs::path& root) {
             FILE* file = OpenTextFile(root / "v", "w");
             std::fputs("one\ntwo\n", file);
             std::fclose(file);
         },
         [](const fs::path& root) { MakeFile(root / "v"); }},
        {"std::filesystem::create_directory", 1, [](const fs::path& root) { fs::create_directory(root / "e"); }},
        {"std::filesystem::rename", 1, [](const fs::path& root) { fs::rename(root / "t", root / "e/t"); }},
        {"std::filesystem::resize_file", 1, [](const fs::path& root) { fs::resize_file(root / "u", 2); }},
        {"std::filesystem::remove", 1, [](const fs::path& root) { fs::remove(root / "copy"); }},
        {"std::filesystem::remove_all", 2, [](const fs::path& root) { fs::remove_all(root / "e"); },
         [](const fs::path& root) { fs::remove(root / "e/t"); }},
        {"renameat", 1,
         [](const fs::path& root) {
             const int folder = ::open((root / "d").c_str(), O_RDONLY | O_DIRECTORY);
             EXPECT_EQ(::renameat(folder, "b", AT_FDCWD, (root / "b").c_str()), 0);
             ::close(folder);
         }},
        {"rmdir", 1, [](const fs::path& root) { ASSERT_EQ(::rmdir((root / "d").c_str()), 0); }},
    };
    return steps;
}

int64_t AllChanges()
{
    int64_t changes = 0;
    for (const Step& step : Steps())
        changes += step.changes;
    return changes;
}

// The folder after the steps' first `changes` changes, made here without the cuts.
Contents After(const fs::path& root, int64_t changes)
{
    EmptyFolder(root);
    for (const Step& step : Steps()) {
        if (changes >= step.changes) {
            step.run(root);
            changes -= step.changes;
            continue;
        }
        if (changes == 1)
            step.first(root);
        break;
    }
    return ContentsOf(root);
}

void RunSteps(const fs::path& root)
{
    for (const Step& step : Steps())
        step.run(root);
}

TEST(FileCutsTest, AKillAtChangeKLeavesExactlyTheChangesBeforeIt)
{
    TestFolder folder;
    const fs::path root = folder / "root";
    EmptyFolder(root);
    const CutRun counted = RunCut(root, CutKind::Kill, 0, [&] { RunSteps(root); });
    ASSERT_TRUE(counted.Finished());
    ASSERT_EQ(counted.changes, AllChanges());

    for (int64_t at = 1; at <= AllChanges(); ++at) {
        EmptyFolder(root);
        const CutRun run = RunCut(root, CutKind::Kill, at, [&] { RunSteps(root); });
        ASSERT_TRUE(run.Cut()) << "cut at " << at;
        EXPECT_EQ(ContentsOf(root), After(folder / "reference", at - 1)) << "cut at " << at;
    }
}

struct PowerCase {
    const char* name;
    std::function<void(const fs::path&)> before;  // here, before the child runs
    std::function<void(const fs::path&)> run;     // in the child; the power goes after it
    Contents expected;
};

void ExpectPowerCases(const std::vector<PowerCase>& cases)
{
    TestFolder folder;
    const fs::path root = folder / "root";
    for (const PowerCase& test : cases) {
        SCOPED_TRACE(test.name);
        // The power goes at the last change, the folder that is never made.
        auto runThenCut = [&] {
            test.run(root);
            fs::create_directory(root / "never");
        };
        EmptyFolder(root);
        if (test.before)
            test.before(root);
        const CutRun counted = RunCut(root, CutKind::Power, 0, runThenCut);
        ASSERT_TRUE(counted.Finished());

        EmptyFolder(root);
        if (test.before)
            test.before(root);
        ASSERT_TRUE(RunCut(root, CutKind::Power, counted.changes, runThenCut).Cut());
        EXPECT_EQ(ContentsOf(root), test.expected);
    }
}

// The files' names are made durable by a sync of their folder here: the bytes are the point.
TEST(FileCutsTest, APowerLossLeavesEachFileAsItWasAtItsLastSync)
{
    ExpectPowerCases({
        {"written after its sync", nullptr,
         [](const fs::path& root) {
             const int fd = ::open((root / "a").c_str(), O_WRONLY | O_CREAT, 0644);
             WriteText(fd, "synced");
             ::fsync(fd);
             SyncFolderOf(root);
             ::pwrite(fd, "LATER", 5, 0);
             WriteText(fd, " and more");
             ::close(fd);
         },
         {{"a", "synced"}}},
        {"cut short after an fdatasync", nullptr,
         [](const fs::path& root) {
             const int fd = ::open((root / "a").c_str(), O_WRONLY | O_CREAT, 0644);
             WriteText(fd, "synced");
             ::fdatasync(fd);
             SyncFolderOf(root);
             ::ftruncate(fd, 2);
             ::close(fd);
         },
         {{"a", "synced"}}},
        {"made and never synced", nullptr,
         [](const fs::path& root) {
             PutFile(root / "a", "lost");
             SyncFolderOf(root);
         },
         {{"a", ""}}},
        {"renamed after its writes", nullptr,
         [](const fs::path& root) {
             const int fd = ::open((root / "a").c_str(), O_WRONLY | O_CREAT, 0644);
             WriteText(fd, "one");
             ::fsync(fd);
             WriteText(fd, " two");
             ::close(fd);
             fs::rename(root / "a", root / "b");
             SyncFolderOf(root);
         },
         {{"b", "one"}}},
        {"there before the cuts were armed", [](const fs::path& root) { PutFile(root / "a", "old"); },
         [](const fs::path& root) {
             FILE* file = std::fopen((root / "a").c_str(), "w");
             std::fputs("new", file);
             std::fclose(file);
         },
         {{"a", "old"}}},
        {"a stream synced through its descriptor", nullptr,
         [](const fs::path& root) {
             FILE* file = std::fopen((root / "a").c_str(), "w");
             std::fputs("kept", file);
             std::fflush(file);
             ::fsync(fileno(file));
             SyncFolderOf(root);
             std::fputs(" lost", file);
             std::fclose(file);
         },
         {{"a", "kept"}}},
        // The whole file's write syncs the folder, after the log is made.
        {"the platform layer's synced and unsynced text files", nullptr,
         [](const fs::path& root) {
             FILE* file = OpenTextFile(root / "log", "w");
             std::fputs("unsynced", file);
             std::fclose(file);
             WriteTextFile(root / "whole", "x\ny");
         },
         {{"whole", "x\r\ny"}, {"log", ""}}},
        {"a copy", [](const fs::path& root) { PutFile(root / "from", "data"); },
         [](const fs::path& root) {
             fs::copy_file(root / "from", root / "to");
             SyncFolderOf(root);
         },
         {{"from", "data"}, {"to", ""}}},
    });
}

TEST(FileCutsTest, APowerLossUndoesTheEntryChangesOfFoldersNotSyncedSince)
{
    auto twoFiles = [](const fs::path& root) {
        PutFile(root / "a", "A");
        PutFile(root / "b", "B");
    };
    ExpectPowerCases({
        {"a new file", nullptr, [](const fs::path& root) { PutFile(root / "a", "lost"); }, {}},
        {"a rename", twoFiles, [](const fs::path& root) { fs::rename(root / "a", root / "c"); },
         {{"a", "A"}, {"b", "B"}}},
        {"a rename in a synced folder", twoFiles,
         [](const fs::path& root) {
             fs::rename(root / "a", root / "c");
             SyncFolderOf(root);
         },
         {{"b", "B"}, {"c", "A"}}},
        {"a rename over a file", twoFiles, [](const fs::path& root) { fs::rename(root / "b", root / "a"); },
         {{"a", "A"}, {"b", "B"}}},
        {"an exchange", twoFiles,
         [](const fs::path& root) {
             ASSERT_EQ(::renameat2(AT_FDCWD, (root / "a").c_str(), AT_FDCWD, (root / "b").c_str(), RENAME_EXCHANGE), 0);
         },
         {{"a", "A"}, {"b", "B"}}},
        {"a rename across two folders, only its target's synced",
         [](const fs::path& root) {
             fs::create_directories(root / "d");
             fs::create_directories(root / "e");
             PutFile(root / "d/f", "x");
         },
         [](const fs::path& root) {
             fs::rename(root / "d/f", root / "e/f");
             SyncFolderOf(root / "e");
         },
         {{"d", "/"}, {"d/f", "x"}, {"e", "/"}}},
        {"an unlinked file, with its synced bytes", [](const fs::path& root) { PutFile(root / "a", "old"); },
         [](const fs::path& root) {
             const int fd = ::open((root / "a").c_str(), O_WRONLY | O_TRUNC);
             WriteText(fd, "synced");
             ::fsync(fd);
             WriteText(fd, " lost");
             ::close(fd);
             fs::remove(root / "a");
         },
         {{"a", "synced"}}},
        {"a tree removed",
         [](const fs::path& root) {
             fs::create_directories(root / "d/e");
             PutFile(root / "d/e/f", "x");
             PutFile(root / "d/g", "y");
         },
         [](const fs::path& root) { fs::remove_all(root / "d"); },
         {{"d", "/"}, {"d/e", "/"}, {"d/e/f", "x"}, {"d/g", "y"}}},
        {"a change in a folder renamed since, the rename synced",
         [](const fs::path& root) {
             fs::create_directories(root / "d");
             PutFile(root / "d/f", "x");
         },
         [](const fs::path& root) {
             fs::remove(root / "d/f");
             fs::rename(root / "d", root / "e");
             SyncFolderOf(root);
         },
         {{"e", "/"}, {"e/f", "x"}}},
        // A folder saved into must be durable in its parent.
        {"a new folder in a folder never synced, itself and its file synced", nullptr,
         [](const fs::path& root) {
             ASSERT_EQ(::mkdir((root / "d").c_str(), 0755), 0);
             const int fd = ::open((root / "d/f").c_str(), O_WRONLY | O_CREAT, 0644);
             WriteText(fd, "x");
             ::fsync(fd);
             ::close(fd);
             SyncFolderOf(root / "d");
         },
         {}},
        {"a new folder, its parent synced too", nullptr,
         [](const fs::path& root) {
             ASSERT_EQ(::mkdir((root / "d").c_str(), 0755), 0);
             PutFile(root / "d/f", "x");
             SyncFolderOf(root / "d");
             SyncFolderOf(root);
         },
         {{"d", "/"}, {"d/f", ""}}},
        {"a save renamed into place, the folder synced", [](const fs::path& root) { PutFile(root / "a", "old"); },
         [](const fs::path& root) { SaveByRename(root / "a", "new", true); }, {{"a", "new"}}},
        {"a save renamed into place, the folder not synced", [](const fs::path& root) { PutFile(root / "a", "old"); },
         [](const fs::path& root) { SaveByRename(root / "a", "new", false); }, {{"a", "old"}}},
        {"sync keeps every change", nullptr,
         [](const fs::path& root) {
             PutFile(root / "a", "x");
             fs::create_directory(root / "d");
             ::sync();
         },
         {{"a", "x"}, {"d", "/"}}},
    });
}

// Each kind of entry change undone, in reverse order, from a folder the earlier steps filled:
// with no folder synced the power loss leaves the folder as it was at the arming.
TEST(FileCutsTest, APowerLossWithNoFolderSyncedLeavesTheFolderAsArmed)
{
    TestFolder folder;
    const fs::path root = folder / "root";
    for (size_t first = 0; first < Steps().size(); ++first) {
        SCOPED_TRACE(std::string("armed before ") + Steps()[first].name);
        EmptyFolder(root);
        int64_t changes = 0;
        for (size_t step = 0; step < Steps().size(); ++step) {
            if (step < first)
                Steps()[step].run(root);
            else
                changes += Steps()[step].changes;
        }
        const Contents armed = ContentsOf(root);
        const CutRun run = RunCut(root, CutKind::Power, changes + 1, [&] {
            for (size_t step = first; step < Steps().size(); ++step)
                Steps()[step].run(root);
            fs::create_directory(root / "never");
        });
        ASSERT_TRUE(run.Cut());
        EXPECT_EQ(ContentsOf(root), armed);
    }
}

// A file system that reorders its writes may keep some unsynced name changes and lose the later
// ones: the power loss then undoes only those after the oldest it keeps, in each folder its own
// share.
TEST(FileCutsTest, APowerLossThatKeepsTheOldestUnsyncedChangesUndoesOnlyTheLaterOnes)
{
    TestFolder folder;
    const fs::path root = folder / "root";
    for (int64_t keep : {0, 1, 2, 3}) {
        SCOPED_TRACE("keeping " + std::to_string(keep));
        EmptyFolder(root);
        SetPowerLossKeepsOldest(keep);
        const CutRun run = RunCut(root, CutKind::Power, 4, [&] {
            for (const char* name : {"a", "b", "c", "never"})
                fs::create_directory(root / name);
        });
        SetPowerLossKeepsOldest(-1);
        ASSERT_TRUE(run.Cut());
        Contents expected;
        for (int64_t i = 0; i < keep; ++i)
            expected[std::string(1, static_cast<char>('a' + i))] = "/";
        EXPECT_EQ(ContentsOf(root), expected);
    }
    // Folders keeping different shares: the root, first changed, keeps none of its names, the
    // folder below it keeps its oldest.
    EmptyFolder(root);
    fs::create_directory(root / "sub");
    SetPowerLossKeepsOldest(0, 2);
    const CutRun run = RunCut(root, CutKind::Power, 4, [&] {
        for (const char* name : {"a", "sub/x", "sub/y", "never"})
            fs::create_directory(root / name);
    });
    SetPowerLossKeepsOldest(-1);
    ASSERT_TRUE(run.Cut());
    EXPECT_EQ(ContentsOf(root), (Contents{{"sub", "/"}, {"sub/x", "/"}}));
}

TEST(FileCutsTest, APausedChildShowsTheFolderBeforeChangeKThenGoesOn)
{
    TestFolder folder;
    const fs::path root = folder / "root";
    const Contents all = After(folder / "reference", AllChanges());
    for (int64_t at = 1; at <= AllChanges() + 1; ++at) {
        SCOPED_TRACE("paused at " + std::to_string(at));
        EmptyFolder(root);
        std::optional<Contents> seen;
        const PauseRun run = RunPaused(root, at, [&] { RunSteps(root); }, [&] {
            seen = ContentsOf(root);
            PutFile(root / "parent", "p");  // the parent's own change, not counted by the child
        });
        ASSERT_TRUE(run.Finished());
        EXPECT_EQ(run.changes, AllChanges());
        Contents expected = all;
        if (at > AllChanges()) {
            EXPECT_FALSE(run.paused);
            EXPECT_FALSE(seen);
        } else {
            EXPECT_TRUE(run.paused);
            EXPECT_EQ(seen, After(folder / "reference", at - 1));
            expected["parent"] = "p";
        }
        EXPECT_EQ(ContentsOf(root), expected);
    }
}

// A power loss right after the last change, and the names it would undo told beforehand.
TEST(FileCutsTest, TheUnsyncedNamesAreToldAndACutAtTheEndUndoesThem)
{
    TestFolder folder;
    const fs::path root = folder / "root";
    EmptyFolder(root);
    PutFile(root / "a", "A");
    const std::optional<std::string> unsynced = UnsyncedNamesAfter(root, [&] {
        fs::create_directory(root / "d");
        SaveByRename(root / "d" / "f", "F", true);
        fs::rename(root / "a", root / "b");
    });
    ASSERT_TRUE(unsynced);
    // The new folder's own name and the rename wait for a sync of the root; the file's rename in
    // the new folder was synced there.
    EXPECT_EQ(*unsynced, "made d;renamed a to b;");
    EXPECT_EQ(ContentsOf(root), (Contents{{"a", "A"}}));
}

// A share without an exchange or a folder's sync refuses both, armed or not. Its server makes
// each entry change durable, so a power loss undoes none of them; a file's unsynced bytes still go.
TEST(FileCutsTest, AFileSystemThatLacksAnExchangeAndAFolderSyncRefusesThem)
{
    TestFolder folder;
    const fs::path root = folder / "root";
    EmptyFolder(root);
    PutFile(root / "a", "A");
    PutFile(root / "b", "B");
    LackingFileSystem share({.exchange = true, .folderSync = true});
    errno = 0;
    EXPECT_EQ(::renameat2(AT_FDCWD, (root / "a").c_str(), AT_FDCWD, (root / "b").c_str(), RENAME_EXCHANGE), -1);
    EXPECT_EQ(errno, EINVAL);
    const int dir = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_EQ(::fsync(dir), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(::fdatasync(dir), -1);
    ::close(dir);

    const CutRun run = RunCut(root, CutKind::Power, 0, [&] {
        fs::rename(root / "a", root / "c");
        SaveByRename(root / "d", "D", false);
        PutFile(root / "e", "unsynced");
        if (!UnsyncedNameChanges().empty() || ::renameat2(AT_FDCWD, (root / "b").c_str(), AT_FDCWD,
                                                          (root / "c").c_str(), RENAME_EXCHANGE) == 0)
            std::_Exit(3);
        CutNow();
    });
    ASSERT_TRUE(run.Cut()) << run.status;
    EXPECT_EQ(ContentsOf(root), (Contents{{"b", "B"}, {"c", "A"}, {"d", "D"}, {"e", ""}}));
}

// Whether body, run in a process of its own as a test would run it, fails that test: a check
// that fails in a child run is seen only through what the parent makes of it.
bool FailsItsTest(const std::function<void()>& body)
{
    std::fflush(nullptr);
    const pid_t run = ::fork();
    if (run == 0) {
        body();
        std::_Exit(::testing::Test::HasNonfatalFailure() ? 0 : 1);
    }
    int status = -1;
    return run > 0 && ::waitpid(run, &status, 0) == run && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A check that fails in a child run fails the test that ran it, whether the child finished, was
// cut or paused; and so does a fault the program reports (a step refused in a state that does not
// call for it), in a child and in the test itself.
TEST(FileCutsTest, AFailedCheckOrAProgramFaultInAChildRunFailsTheRow)
{
    TestFolder folder;
    const fs::path root = folder.Path();
    EXPECT_TRUE(FailsItsTest([&] { RunCut(root, CutKind::Kill, 0, [] { ADD_FAILURE() << "seen in the child"; }); }));
    EXPECT_TRUE(FailsItsTest([&] {
        RunCut(root, CutKind::Kill, 1, [&] {
            ADD_FAILURE() << "before the cut";
            PutFile(root / "a", "cut here");
        });
    }));
    EXPECT_TRUE(FailsItsTest([&] {
        RunPaused(
            root, 1,
            [&] {
                PutFile(root / "b", "paused here");
                ReportProgramFault("a step in the wrong state");
            },
            [] {});
    }));
    EXPECT_FALSE(FailsItsTest([&] { RunCut(root, CutKind::Kill, 0, [&] { PutFile(root / "c", "well"); }); }));
    EXPECT_NONFATAL_FAILURE(ReportProgramFault("a fault in the test itself"), "a fault in the test itself");
}

// On such a share a folder's sync cannot be had: the platform's takes the refusal as done, and
// says so once in the program log, so that every save there does not fail for it.
TEST(FileCutsTest, OnAShareThatRefusesAFolderSyncTheFolderSyncIsDoneAndNotedOnce)
{
    TestHome home;
    TestFolder folder;
    const LackingFileSystem share({.folderSync = true});
    std::error_code error;
    EXPECT_TRUE(SyncFolder(folder.Path(), error)) << error.message();
    EXPECT_FALSE(error);
    EXPECT_TRUE(WriteBinaryFile(folder / "saved", "bytes", error)) << error.message();
    const std::string log = ReadTextFile(home.ProgramFolder() / "velk.log").value_or("");
    const size_t noted = log.find("does not sync folders");
    EXPECT_NE(noted, std::string::npos) << log;
    EXPECT_EQ(log.find("does not sync folders", noted + 1), std::string::npos) << log;
}

}  // namespace
}  // namespace velk::test
