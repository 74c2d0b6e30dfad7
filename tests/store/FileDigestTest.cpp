// The digests the save guard compares files by: read once and kept only while nothing can have
// written the file since.
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "store/DSFileDigest.h"
#include "store/StoreCheck.h"
#include "support/TestFolder.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

// Another process opens the file to write, as any writer must before it writes; it does not
// wait for the lease to be let go.
void OpenedToWriteElsewhere(const fs::path& file)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
        _exit(fd >= 0 || errno == EWOULDBLOCK ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(FileDigest, AKeptDigestIsTakenAgainWithoutAReadOnlyWhileNothingCanHaveWrittenTheFile)
{
    const struct {
        const char* what;
        // Between the first digest and the second; the file's path for the second.
        std::function<fs::path(const fs::path&)> between;
        int reads;
        bool sameDigest;
    } cases[] = {
        {"nothing happened", [](const fs::path& f) { return f; }, 1, true},
        {"renamed",
         [](const fs::path& f) {
             fs::rename(f, f.string() + ".moved");
             return fs::path(f.string() + ".moved");
         },
         1, true},
        {"opened to write by another process",
         [](const fs::path& f) {
             OpenedToWriteElsewhere(f);
             return f;
         },
         2, true},
        {"replaced by other bytes of the same length",
         [](const fs::path& f) {
             test::WriteFileBytes(f.string() + ".new", std::string(4096, 'y'));
             fs::rename(f.string() + ".new", f);
             return f;
         },
         1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestFolder dir;
        const fs::path file = dir.Path() / "velkdatastore.dat";
        test::WriteFileBytes(file, std::string(4096, 'x'));
        DSFileDigests::ResetReadCounts();
        DSFileDigests digests;
        const auto first = digests.Of(file);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->length, 4096u);
        const fs::path now = c.between(file);
        const auto second = digests.Of(now);
        ASSERT_TRUE(second);
        EXPECT_EQ(*second == *first, c.sameDigest);
        EXPECT_EQ(DSFileDigests::ReadsOf(now), c.reads);
        // Let go, the next object reads it again.
        digests.Forget();
        DSFileDigests().Of(now);
        EXPECT_EQ(DSFileDigests::ReadsOf(now), c.reads + 1);
    }
}

TEST(FileDigest, DigestsDifferWhereTheBytesDo)
{
    test::TestFolder dir;
    const fs::path a = dir.Path() / "a";
    const fs::path b = dir.Path() / "b";
    test::WriteFileBytes(a, "123456789");
    test::WriteFileBytes(b, "123456780");
    EXPECT_NE(DSFileDigests().Of(a), DSFileDigests().Of(b));
    test::WriteFileBytes(b, "123456789");
    EXPECT_EQ(DSFileDigests().Of(a), DSFileDigests().Of(b));
    EXPECT_FALSE(DSFileDigests().Of(dir.Path() / "missing"));
    EXPECT_EQ(FileCrc32(a.string()), 0xCBF43926u);
}

}  // namespace
}  // namespace velk
