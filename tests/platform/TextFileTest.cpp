#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/TempFile.h"
#include "platform/TextFile.h"
#include "support/FileCuts.h"
#include "support/SkipOrFail.h"
#include "support/TestFolder.h"

namespace velk {
namespace {

TEST(TextFile, ConversionBothWays)
{
    struct Case {
        std::string memory;
        std::string disk;
    };
    const Case cases[] = {
        {"", ""},
        {"a\nb\n", "a\r\nb\r\n"},
        {"\n\n", "\r\n\r\n"},
        {"no end", "no end"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToDiskText(c.memory), c.disk);
        EXPECT_EQ(FromDiskText(c.disk), c.memory);
    }
    // A lone CR is kept on reading; a CR before CR LF stays too.
    EXPECT_EQ(FromDiskText("a\rb\r\r\nc\r"), "a\rb\r\nc\r");
}

// Text that ends its lines with CR LF already is what text mode writes of its memory form.
TEST(TextFile, CrLfLineEndsNeedNoConversion)
{
    const struct {
        std::string text;
        bool crLf;
    } cases[] = {
        {"", true},          {"no end", true},        {"a\r\nb\r\n", true}, {"a\r\r\nb\r", true},
        {"\r\n\r\n", true}, {"a\nb\r\n", false}, {"a\r\nb\n", false},  {"\n", false},
        {"a\n\r", false},   {"\r\n\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        EXPECT_EQ(EndsLinesWithCrLf(c.text), c.crLf);
        EXPECT_EQ(ToDiskText(FromDiskText(c.text)) == c.text, c.crLf);
    }
}

TEST(TextFile, StdioStreamsConvertOnTheFly)
{
    test::TestFolder folder;
    const auto path = folder / "settings.ini";
    FILE* out = OpenTextFile(path, "w");
    ASSERT_NE(out, nullptr);
    std::fputs("[END_INI]\n", out);
    std::fprintf(out, "%s\n", "row");
    ASSERT_EQ(std::fclose(out), 0);
    EXPECT_EQ(*ReadBinaryFile(path), "[END_INI]\r\nrow\r\n");

    // A CR LF pair split across the reader's internal chunks still reads as one LF.
    std::string disk(8191, 'x');
    disk += "\r\nend\r";
    ASSERT_TRUE(WriteBinaryFile(path, disk));
    FILE* in = OpenTextFile(path, "r");
    ASSERT_NE(in, nullptr);
    std::string read;
    int c;
    while ((c = std::getc(in)) != EOF)
        read += static_cast<char>(c);
    std::fclose(in);
    EXPECT_EQ(read, std::string(8191, 'x') + "\nend\r");

    EXPECT_EQ(OpenTextFile(folder / "missing", "r"), nullptr);
    EXPECT_EQ(OpenTextFile(path, "r+"), nullptr);
}

TEST(TextFile, LineReaderDeliversUnterminatedLastLine)
{
    test::TestFolder folder;
    const auto path = folder / "lines.txt";
    ASSERT_TRUE(WriteBinaryFile(path, "one\r\n\r\ntwo"));
    TextLineReader reader(path);
    ASSERT_TRUE(reader.IsOpen());
    std::string line;
    std::vector<std::string> lines;
    while (reader.ReadLine(line))
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "", "two"}));
    EXPECT_FALSE(TextLineReader(folder / "missing").IsOpen());
}

TEST(TextFile, WholeFileWritesLeaveNoHalfFile)
{
    test::TestFolder folder;
    const auto path = folder / "doc.txt";
    ASSERT_TRUE(WriteTextFile(path, "line\n"));
    EXPECT_EQ(*ReadBinaryFile(path), "line\r\n");
    EXPECT_EQ(*ReadTextFile(path), "line\n");
    // Into a folder that does not exist: fails, and nothing is left behind.
    EXPECT_FALSE(WriteBinaryFile(folder / "nofolder" / "x", "data"));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++entries;
    EXPECT_EQ(entries, 1u);
    EXPECT_FALSE(ReadBinaryFile(folder / "missing").has_value());
}

// A whole-file write that would change nothing leaves the file as it is (the same file, not a
// new one renamed over it); any other bytes, even of the same length, are written.
TEST(TextFile, WriteIfChangedWritesOnlyOtherBytes)
{
    test::TestFolder folder;
    const auto path = folder / "doc.vlk";
    std::error_code error;
    ASSERT_TRUE(WriteBinaryFileIfChanged(path, "abc", error));
    EXPECT_EQ(*ReadBinaryFile(path), "abc");
    const auto inode = [&] {
        struct stat status {};
        return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
    };
    const auto first = inode();
    ASSERT_TRUE(WriteBinaryFileIfChanged(path, "abc", error));
    EXPECT_EQ(inode(), first);
    ASSERT_TRUE(WriteBinaryFileIfChanged(path, "abd", error));
    EXPECT_EQ(*ReadBinaryFile(path), "abd");
    EXPECT_NE(inode(), first);
    ASSERT_TRUE(WriteBinaryFileIfChanged(path, "abcd", error));
    EXPECT_EQ(*ReadBinaryFile(path), "abcd");
    // A failure is still one.
    EXPECT_FALSE(WriteBinaryFileIfChanged(folder / "nofolder" / "x", "abcd", error));
    EXPECT_TRUE(error);
}

TEST(TextFile, CopyFileContentsCopiesOverAndSaysWhyItFailed)
{
    test::TestFolder folder;
    std::error_code error;
    const std::string bytes(200 * 1024 + 7, 'v');
    ASSERT_TRUE(WriteBinaryFile(folder / "from", bytes));
    ASSERT_TRUE(WriteBinaryFile(folder / "to", std::string(300 * 1024, 'o')));
    ASSERT_TRUE(CopyFileContents(folder / "from", folder / "to", error)) << error.message();
    EXPECT_EQ(*ReadBinaryFile(folder / "to"), bytes);
    EXPECT_FALSE(CopyFileContents(folder / "missing", folder / "to", error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(CopyFileContents(folder / "from", folder / "nofolder" / "to", error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    // A pipe is no file to copy: refused at once, not waited on.
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    EXPECT_FALSE(CopyFileContents(folder / "pipe", folder / "to", error));
    EXPECT_TRUE(error);
}

// The names of the folders made since the program started reach the disk up to the first folder
// that was there before it: a process started after "before" was made syncs the folders above
// the ones it made, but not the one above "before", whose own change stays unsynced.
TEST(TextFile, SyncFolderChainClimbsThroughTheFoldersMadeSinceTheStart)
{
    namespace fs = std::filesystem;
    test::TestFolder folder;
    const fs::path root = folder.Path();
    fs::create_directory(root / "before");
    struct statx made {};
    if (::statx(AT_FDCWD, (root / "before").c_str(), 0, STATX_BTIME, &made) != 0 || !(made.stx_mask & STATX_BTIME))
        VELK_SKIP_OR_FAIL() << "this file system does not tell when a folder was made";
    // The process's start is known to a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    const std::optional<std::string> unsynced = test::UnsyncedNamesAfter(root, [&] {
        fs::create_directory(root / "beside");
        fs::create_directories(root / "before" / "new" / "newer");
        SyncFolderChain(root / "before" / "new" / "newer");
    });
    ASSERT_TRUE(unsynced);
    EXPECT_EQ(*unsynced, "made beside;");
}

TEST(TempFile, FreshFileRemovedAfterUse)
{
    std::filesystem::path first;
    {
        TempFile a("velktest");
        TempFile b("velktest");
        ASSERT_TRUE(a.IsValid() && b.IsValid());
        EXPECT_NE(a.Path(), b.Path());
        EXPECT_TRUE(std::filesystem::exists(a.Path()));
        first = a.Path();
    }
    EXPECT_FALSE(std::filesystem::exists(first));
}

}  // namespace
}  // namespace velk
