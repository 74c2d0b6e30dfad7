// The cut tables: each step of a session (open, save, Save As, close, a send run, a revert,
// backups, the two-saves question, a restore) cut at every one of its file changes, killed and as
// a power loss, on a local disk, on shares that lack an exchange or a folder sync, and on a disk
// that reorders its name changes; then a folder sync that fails and a disk that fills during a
// save and a close (SavedWork.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "PrivateMount.h"
#include "SavedWork.h"
#include "support/FileCuts.h"
#include "support/ScriptedPrompt.h"
#include "support/SkipOrFail.h"

namespace velk {
namespace {

// Runs the cuts on file systems in memory of their own where the machine allows it (a disk's
// syncs would make the hundreds of runs slow): the runs' folder, and the drive root, where each
// new document of a run or of its next session makes its store. Else in the test's folder.
void CutEveryChangeOf(SavedWorkTest& t, const Step& step)
{
    const fs::path runs = t.Folder("runs");
    fs::create_directories(runs);
    const auto run = test::RunWithPrivateMounts([&]() -> std::string {
        if (!test::MountSmallTmpfs(runs, 512u << 20) || !test::MountSmallTmpfs(t.home.DriveRoot(), 256u << 20))
            return "\x01";
        return CutEveryChange(t, step);
    });
    const std::string report = run.output && *run.output != "\x01" ? *run.output : CutEveryChange(t, step);
    if (report == kNoNetworkReport)
        VELK_SKIP_OR_FAIL() << "this machine refuses a network namespace";
    EXPECT_EQ(report, "");
}

// Each row of the step table cut at every one of its file changes, killed and as a power loss:
// the next session finds what the row says it may (the last save, or the new one once the step
// said it saved), and the backups and recovery backups hold what the row names. A test each, named
// by its row, so that every row is cut and each runs beside the others.
class SavedWorkCutTest : public SavedWorkTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SavedWorkCutTest, LeavesOneWholeSave)
{
    CutEveryChangeOf(*this, StepNamed(GetParam()));
}

std::vector<const char*> StepNames()
{
    std::vector<const char*> names;
    for (const Step& step : kSteps)
        names.push_back(step.what);
    return names;
}

// "save, then close" as SaveThenClose: a test's name takes letters and digits only.
std::string RowName(const ::testing::TestParamInfo<const char*>& row)
{
    std::string name;
    bool wordStart = true;
    for (const char* c = row.param; *c; ++c) {
        if (!std::isalnum(static_cast<unsigned char>(*c))) {
            wordStart = true;
            continue;
        }
        name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
        wordStart = false;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Steps, SavedWorkCutTest, ::testing::ValuesIn(StepNames()), RowName);

// A check that fails inside a cut run, which ends as a child process, reaches the row's report.
TEST_F(SavedWorkTest, ACheckThatFailsInACutRunReachesTheRow)
{
    const Step failing = {"a step whose check fails", OpenAndEdit,
                          [](SavedWorkTest&, CVelkDoc&, const std::string&) { ADD_FAILURE() << "checked in the run"; },
                          {"the last save"}};
    const std::string report = CutEveryChange(*this, failing);
    EXPECT_NE(report.find("checked in the run"), std::string::npos) << report;
}

// The same cuts on a share that lacks what a local disk has: a rename that exchanges two
// folders, and a folder's sync (refused as unsupported; its server keeps each name as it is
// made). A save and the Save As rows leave one whole save all the same.
TEST_F(SavedWorkTest, CutSavesOnAShareWithoutExchangeOrFolderSyncLeaveOneWholeSave)
{
    const struct {
        const char* share;
        test::FileSystemLacks lacks;
    } shares[] = {{"no exchange", {.exchange = true}}, {"no folder sync", {.folderSync = true}}};
    for (const auto& share : shares) {
        SCOPED_TRACE(share.share);
        const test::LackingFileSystem lacking(share.lacks);
        for (const char* row : {"save, then close", "Save As", "Save As over another document",
                                "Save As into a folder just made, then close"}) {
            SCOPED_TRACE(row);
            CutEveryChangeOf(*this, StepNamed(row));
            fs::remove_all(Folder("runs"));
        }
    }
}

// A disk that may write a folder's name changes out of order: a power loss keeps some of the
// oldest and loses the later ones. What a save or a Save As puts in place or removes (the safety
// copy it replaces, the folder it set aside) waits for the names before it to be durable, so this
// leaves one whole save too.
TEST_F(SavedWorkTest, CutSavesOnADiskThatReordersNameChangesLeaveOneWholeSave)
{
    gReorderingDisk = true;
    for (const bool exchange : {true, false}) {
        SCOPED_TRACE(exchange ? "with exchange" : "without exchange");
        const test::LackingFileSystem disk({.exchange = !exchange});
        for (const char* row : {"save, then close", "Save As", "Save As over another document"}) {
            SCOPED_TRACE(row);
            CutEveryChangeOf(*this, StepNamed(row));
            fs::remove_all(Folder("runs"));
        }
    }
    gReorderingDisk = false;
}

// A disk that fails to sync a folder (EIO) did not make its names durable: unlike a share that
// refuses the sync as unsupported, that is no save, and the folder keeps the last one.
TEST_F(SavedWorkTest, ASaveWhoseFolderSyncFailsSaysItWasNotSaved)
{
    const struct {
        const char* what;
        const char* into;  // the folder saved into, beside the document's
    } saves[] = {{"save", ""}, {"Save As into a new folder", "-as"}};
    int run = 0;
    for (const auto& save : saves) {
        SCOPED_TRACE(save.what);
        const std::string folder = "eio" + std::to_string(run++);
        MakeLastSave(folder);
        auto doc = NewDocument();
        OpenAndEdit(*this, *doc, folder);
        fs::create_directories(Folder(folder + save.into));
        for (int i = 0; i < 8; ++i)
            test::Prompts().AnswerMessage(IDOK);
        int saved = 0;
        {
            const test::LackingFileSystem failing({.folderSyncFails = true});
            saved = doc->OnSaveDocument(DocPath(folder + save.into));
        }
        EXPECT_EQ(saved, 0);
        doc->OnCloseDocument();
        test::Prompts().Reset();
        std::string messages;
        EXPECT_EQ(NextSession(folder, messages), "the last save") << messages;
    }
}

// A disk that fills during a save and stays full through the close: whatever room is left, the
// next session (with room again) opens one whole save and offers no damaged store.
TEST_F(SavedWorkTest, AFullDiskDuringSaveAndCloseLosesNoSave)
{
    const fs::path disk = Folder("disk");
    const auto run = test::RunWithPrivateMounts([&]() -> std::string {
        if (!test::MountSmallTmpfs(disk, 3 * 1024 * 1024))
            return std::string("tmpfs refused: ") + std::strerror(errno);
        std::string report;
        for (size_t room = 0; room <= 48 * 1024; room += 4096) {
            const fs::path folder = disk / std::to_string(room);
            MakeLastSave(folder);
            auto doc = NewDocument();
            doc->FileOpen(DocIn(folder));
            Become(*doc, kNew);
            test::FillFileSystem(disk);
            const auto filler = fs::file_size(disk / "filler");
            fs::resize_file(disk / "filler", filler - std::min<uintmax_t>(filler, room));
            for (int i = 0; i < 8; ++i)
                test::Prompts().AnswerMessage(IDOK);
            const int saved = doc->OnSaveDocument(DocIn(folder));
            doc->OnCloseDocument();
            test::Prompts().Reset();
            fs::remove(disk / "filler");
            std::string messages;
            const std::string found = NextSession(folder, messages);
            report += std::to_string(room) + (saved ? " saved: " : " refused: ") + found +
                      (messages.find("damaged") != std::string::npos ? " (damaged)" : "") + "\n";
        }
        return report;
    });
    if (!run.output)
        VELK_SKIP_OR_FAIL() << "no private mounts here: " << run.refused;
    std::printf("%s", run.output->c_str());
    size_t saved = 0;
    for (size_t start = 0, end; (end = run.output->find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = run.output->substr(start, end - start);
        SCOPED_TRACE(line);
        const bool wasSaved = line.find(" saved: ") != std::string::npos;
        saved += wasSaved;
        const std::string found = line.substr(line.find(": ") + 2);
        // A save that went through leaves the new one; a refused one, one whole save (the last,
        // or the new one when only the copy's last files could not follow).
        EXPECT_TRUE(found == "the new save" || (!wasSaved && found == "the last save"));
    }
    EXPECT_GT(saved, 0u) << "no room was enough for a save: the sizes test nothing";
    EXPECT_LT(saved, 13u) << "every save went through: the sizes test nothing";
}

}  // namespace
}  // namespace velk
