#include "support/TestOutput.h"

#include "support/TestFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include <QString>

#include <gtest/gtest.h>

namespace velk::test {
namespace {

namespace fs = std::filesystem;

std::set<std::string> NamesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Six runs of one test (the oldest still running), a run of the whole program and a run of a
// test whose name starts alike: the three newest runs of the test stay, the running one stays,
// and the other tests' folders are not its own.
TEST(TestOutputTest, EarlierRunsGoButTheNewestAndTheRunningOnes)
{
    const TestFolder parent;
    const auto now = fs::file_time_type::clock::now();
    const char* runs[] = {"prog-Suite.Case-aaaaaa", "prog-Suite.Case-bbbbbb", "prog-Suite.Case-cccccc",
                          "prog-Suite.Case-dddddd", "prog-Suite.Case-eeeeee", "prog-Suite.Case-ffffff"};
    for (int i = 0; i < 6; ++i) {
        fs::create_directories(parent / runs[i] / "pictures");
        fs::last_write_time(parent / runs[i], now - std::chrono::minutes(60 - i));
    }
    for (const char* other : {"prog-abcdef", "prog-Suite.Case2-abcdef"}) {
        fs::create_directory(parent / other);
        fs::last_write_time(parent / other, now - std::chrono::hours(5));
    }
    const int running = ::open((parent / runs[0]).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(running, LOCK_SH), 0);

    RemoveEarlierRuns(QString::fromStdString(parent.Path().string()), "prog-Suite.Case-", 3);

    EXPECT_EQ(NamesIn(parent.Path()),
              (std::set<std::string>{runs[0], runs[3], runs[4], runs[5], "prog-abcdef", "prog-Suite.Case2-abcdef"}));
    ::close(running);
    // Once its program has ended, the old run goes at the next run.
    RemoveEarlierRuns(QString::fromStdString(parent.Path().string()), "prog-Suite.Case-", 3);
    EXPECT_FALSE(fs::exists(parent / runs[0]));
    EXPECT_TRUE(fs::exists(parent / runs[5] / "pictures"));
}

}  // namespace
}  // namespace velk::test
