// The lock file through kills and power losses: the lock is taken in a child process that is
// cut at each of its file changes (support/FileCuts.h, from outside the lock's code), and the
// parent then looks at what the cut left as the next open would.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "LockComputer.h"
#include "app/document/StoreLock.h"
#include "platform/TextFile.h"
#include "support/FileCuts.h"
#include "support/LocalTime.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFolder.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

using Computer = test::LockComputer;

std::vector<std::string> FilesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A lock cut at any file change, killed or as a power loss, is whole or absent: never the empty
// or half lock that shuts every computer out. The computer that was taking it opens the store
// again (and leaves no temporary behind), another computer is refused by a whole lock only.
TEST(StoreLockCutsTest, ACutAtEveryFileChangeLeavesTheLockWholeOrAbsent)
{
    test::TestFolder root;
    const std::string whole =
        ToDiskText(StoreLock::LockFileText("10.0.0.5", "studio-a", test::LocalTime(2012, 3, 5, 14, 5, 9)));
    int run = 0;
    for (const test::CutKind kind : {test::CutKind::Kill, test::CutKind::Power}) {
        bool finished = false;
        for (int64_t at = 1; !finished && at < 30; ++at) {
            const fs::path folder = root.Path() / std::to_string(run++);
            fs::create_directories(folder);
            const std::string document = (folder / "studio.vlk").string();
            const fs::path lockFile = folder / "velk.lock";
            SCOPED_TRACE((kind == test::CutKind::Kill ? "killed at change " : "power lost at change ") +
                         std::to_string(at));

            const test::CutRun cut = test::RunCut(folder, kind, at, [&document] {
                Computer a{"10.0.0.5", "studio-a"};
                a.lock.AcquireStoreLock(document);
            });
            ASSERT_TRUE(cut.Cut() || cut.Finished()) << cut.status;
            finished = cut.Finished();
            if (fs::exists(lockFile))
                EXPECT_EQ(ReadBinaryFile(lockFile).value_or(""), whole);
            else
                EXPECT_FALSE(finished) << "a lock taken to its end is there";

            Computer again{"10.0.0.5", "studio-a"};
            ASSERT_EQ(again.lock.AcquireStoreLock(document), 1);
            EXPECT_EQ(ReadBinaryFile(lockFile).value_or(""), whole);
            EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"velk.lock"});
            Computer b{"10.0.0.9", "studio-b"};
            test::Prompts().AnswerMessage(IDOK);
            EXPECT_EQ(b.lock.AcquireStoreLock(document), 0);
            EXPECT_EQ(b.lock.HolderAddress(), "10.0.0.5");
            again.lock.ReleaseStoreLock();
            EXPECT_TRUE(FilesIn(folder).empty());
        }
        EXPECT_TRUE(finished) << "the lock is taken in fewer than 30 changes";
    }
}

}  // namespace
}  // namespace velk
