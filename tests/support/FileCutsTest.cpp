#include "support/FileCuts.h"

#include "platform/TextFile.h"
#include "support/TestFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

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

TEST(FileCutsTest, APowerLossLeavesEachFileAsItWasAtItsLastSync)
{
    const std::vector<PowerCase> cases = {
        {"written after its sync", nullptr,
         [](const fs::path& root) {
             const int fd = ::open((root / "a").c_str(), O_WRONLY | O_CREAT, 0644);
             WriteText(fd, "synced");
             ::fsync(fd);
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
             ::ftruncate(fd, 2);
             ::close(fd);
         },
         {{"a", "synced"}}},
        {"made and never synced", nullptr, [](const fs::path& root) { PutFile(root / "a", "lost"); }, {{"a", ""}}},
        {"renamed after its writes", nullptr,
         [](const fs::path& root) {
             const int fd = ::open((root / "a").c_str(), O_WRONLY | O_CREAT, 0644);
             WriteText(fd, "one");
             ::fsync(fd);
             WriteText(fd, " two");
             ::close(fd);
             fs::rename(root / "a", root / "b");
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
             std::fputs(" lost", file);
             std::fclose(file);
         },
         {{"a", "kept"}}},
        {"the platform layer's synced and unsynced text files", nullptr,
         [](const fs::path& root) {
             WriteTextFile(root / "whole", "x\ny");
             FILE* file = OpenTextFile(root / "log", "w");
             std::fputs("unsynced", file);
             std::fclose(file);
         },
         {{"whole", "x\r\ny"}, {"log", ""}}},
        {"a copy", [](const fs::path& root) { PutFile(root / "from", "data"); },
         [](const fs::path& root) { fs::copy_file(root / "from", root / "to"); }, {{"from", "data"}, {"to", ""}}},
    };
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

}  // namespace
}  // namespace velk::test
