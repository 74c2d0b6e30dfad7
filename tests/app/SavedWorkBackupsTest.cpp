// Backups and restore: a half or damaged backup refused, two backups in one second, a backup
// folder wherever it lies, the "On Program" backup, and a restore into a new document
// (SavedWork.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "PrivateMount.h"
#include "SavedWork.h"
#include "store/DSFileDigest.h"
#include "support/LocalTime.h"
#include "support/ScriptedPrompt.h"
#include "support/SkipOrFail.h"

namespace velk {
namespace {

// A backup that is not whole is refused with the reason before the question, and the folder
// keeps its last save.
TEST_F(SavedWorkTest, ARestoreRefusesAHalfOrDamagedBackup)
{
    const auto store = [](const fs::path& backup) { return backup / "velkdatastore" / "velkdatastore"; };
    const struct {
        const char* what;
        std::function<void(const fs::path&)> damage;
        const char* said;
    } halves[] = {
        {"store's data cut",
         [&](const fs::path& b) { fs::resize_file(store(b).string() + ".dat", fs::file_size(store(b).string() + ".dat") / 2); },
         "fails its checks"},
        {"store's directory missing", [&](const fs::path& b) { fs::remove(store(b).string() + ".dir"); },
         "fails its checks"},
        {"no store", [](const fs::path& b) { fs::remove_all(b / "velkdatastore"); }, "holds no datastore"},
        {"document cut", [](const fs::path& b) { fs::resize_file(b / "plant.vlk", fs::file_size(b / "plant.vlk") / 2); },
         "cannot be read"},
        // A sound store and a sound document of two saves: the new save's store, the other's list.
        {"another save's document",
         [this](const fs::path& b) {
             MakeLastSave(Folder("other-save"), [](SavedWorkTest&, CVelkDoc& doc) { Become(doc, kOther); });
             fs::copy_file(Folder("other-save") / "plant.vlk", b / "plant.vlk", fs::copy_options::overwrite_existing);
         },
         "does not hold the devices RLP 4 that plant.vlk lists"},
    };
    int run = 0;
    for (const auto& half : halves) {
        SCOPED_TRACE(half.what);
        const std::string folder = "restore-into" + std::to_string(run);
        const fs::path backup = Folder("half-backup" + std::to_string(run++));
        MakeLastSave(backup, [](SavedWorkTest&, CVelkDoc& doc) { Become(doc, kNew); });
        half.damage(backup);
        MakeLastSave(folder);
        auto doc = NewDocument();
        doc->FileOpen(DocPath(folder));
        test::Prompts().Reset();
        test::Prompts().AnswerFileName(DocIn(backup));
        test::Prompts().AnswerMessage(IDOK);
        doc->RestoreDataStoreFromBackup();
        // The file dialog, then the refusal alone: no question.
        const std::vector<std::string> texts = test::Prompts().Texts();
        ASSERT_EQ(texts.size(), 2u) << texts.back();
        EXPECT_NE(texts[1].find(half.said), std::string::npos) << texts[1];
        doc->OnCloseDocument();
        std::string messages;
        EXPECT_EQ(NextSession(folder, messages), "the last save") << messages;
    }
}

// Two backups in one clock second keep both: the second takes a counter. The first, of a
// document with unsaved changes, holds its last save and says so; each restores whole.
TEST_F(SavedWorkTest, TwoBackupsInOneSecondAreBothRestorableAndOneOfAModifiedDocumentHoldsItsLastSave)
{
    MakeLastSave(std::string("studio"));
    auto doc = NewDocument();
    const fs::path backups = BackupsOf(*this, "studio");
    doc->SetBackupClock([] { return test::LocalTime(2011, 11, 7, 14, 5, 9); });
    doc->FileOpen(DocPath("studio"));
    Become(*doc, kNew);
    MenuBackup(*this, *doc, "studio");
    ASSERT_EQ(test::Prompts().Texts().size(), 1u);
    EXPECT_NE(test::Prompts().Texts()[0].find("the backup holds its last save"), std::string::npos)
        << test::Prompts().Texts()[0];
    doc->OnSaveDocument(DocPath("studio"));
    MenuBackup(*this, *doc, "studio");
    const std::string name = "studio_20111107_140509__MENU";
    const std::pair<std::string, const char*> restores[] = {{name, "the last save"}, {name + "_2", "the new save"}};
    for (const auto& [backup, holds] : restores) {
        SCOPED_TRACE(backup);
        test::Prompts().AnswerFileName(DocIn(backups / backup));
        test::Prompts().AnswerMessage(IDYES);
        test::Prompts().AnswerMessage(IDOK);
        doc->RestoreDataStoreFromBackup();
        EXPECT_EQ(Describe(Listed(*doc), kLast), holds);
    }
    doc->OnCloseDocument();
}

// A restore's guard steps (the swap, then the removal of the folder set aside) compare the save
// they replace with what keeps it: each file of that save, and of every store it is compared
// with, is read once for all of them, and the restore goes through whole.
TEST_F(SavedWorkTest, ARestoresGuardReadsEachFileOnce)
{
    MakeLastSave(std::string("studio"));
    auto doc = NewDocument();
    const fs::path backups = BackupsOf(*this, "studio");
    doc->FileOpen(DocPath("studio"));
    MenuBackup(*this, *doc, "studio");
    Become(*doc, kNew);
    doc->OnSaveDocument(DocPath("studio"));
    // The files of the save replaced, kept under other names so that they can be asked after
    // once the folder set aside is gone.
    const fs::path replaced = Folder("studio") / "velkdatastore_copy";
    const fs::path links = Folder("replaced-files");
    fs::create_directories(links);
    std::vector<fs::path> files;
    for (const char* extension : {".dir", ".ndx", ".dat"}) {
        files.push_back(links / (std::string("velkdatastore") + extension));
        fs::create_hard_link(replaced / files.back().filename(), files.back());
    }
    const std::vector<fs::path> menuBackups = BackupFoldersIn(backups);
    ASSERT_EQ(menuBackups.size(), 1u);
    DSFileDigests::ResetReadCounts();
    test::Prompts().Reset();
    test::Prompts().AnswerFileName(DocIn(menuBackups.front()));
    test::Prompts().AnswerMessage(IDYES);
    test::Prompts().AnswerMessage(IDOK);
    doc->RestoreDataStoreFromBackup();
    EXPECT_EQ(Describe(Listed(*doc), kLast), "the last save");
    // What was compared: the save replaced and the recovery backup that keeps it at least.
    const fs::path recovery = NewestRecovery(backups);
    ASSERT_FALSE(recovery.empty());
    for (const char* extension : {".dir", ".ndx", ".dat"})
        files.push_back(recovery / "velkdatastore" / (std::string("velkdatastore") + extension));
    for (const fs::path& file : files)
        EXPECT_EQ(DSFileDigests::ReadsOf(file), 1) << file;
    doc->OnCloseDocument();
}

// A link to the folder, beside it.
fs::path LinkTo(const fs::path& folder)
{
    fs::path link = folder;
    link += "-link";
    fs::create_directory_symlink(folder, link);
    return link;
}

// Wherever the backup folder lies (the document folder, the folder above it, a folder inside it,
// the document folder reached through a link, or the document opened through a link), a menu
// backup holds the last save whole and restores it, and the save the restore replaces is whole
// in the backup it names; so too for a document folder whose name is 230 characters long. A backup
// holds none of the backups beside it.
TEST_F(SavedWorkTest, ABackupFolderAtAboveOrInsideTheDocumentFolderGivesWholeBackupsThatRestore)
{
    const auto itself = [](const fs::path& f) { return f; };
    const struct {
        const char* where;
        std::function<fs::path(const fs::path& folder)> backups;
        std::string name = "studio";
        // The folder the document is opened from.
        std::function<fs::path(const fs::path& folder)> opened = [](const fs::path& f) { return f; };
    } places[] = {
        {"at the document folder", itself},
        {"above it", [](const fs::path& f) { return f.parent_path(); }},
        {"inside it", [](const fs::path& f) { return f / "Backup"; }},
        {"a folder of 230 characters", [](const fs::path& f) { return f.parent_path() / "backups"; },
         std::string(230, 'S')},
        {"at the document folder through a link", [](const fs::path& f) { return LinkTo(f); }},
        {"inside it, the document opened through a link", [](const fs::path& f) { return f / "Backup"; }, "studio",
         [](const fs::path& f) { return LinkTo(f); }},
    };
    int run = 0;
    for (const auto& place : places) {
        SCOPED_TRACE(place.where);
        const fs::path saved = Folder("placed" + std::to_string(run++)) / place.name;
        MakeLastSave(saved);
        auto doc = NewDocument();
        app.Settings.BackupDirectory = place.backups(saved).string();
        const fs::path folder = place.opened(saved);
        doc->FileOpen(DocIn(folder));
        test::Prompts().Reset();
        MenuBackup(*this, *doc, {});
        const std::string said = test::Prompts().Texts().at(0);
        const std::string prefix = "Backup completed succesfully in: ";
        ASSERT_EQ(said.rfind(prefix, 0), 0u) << said;
        const fs::path backup = said.substr(prefix.size());
        // The new save replaces the last one, then the backup brings the last one back.
        Become(*doc, kNew);
        ASSERT_EQ(doc->OnSaveDocument(DocIn(folder)), 1);
        test::Prompts().Reset();
        test::Prompts().AnswerFileName(DocIn(backup));
        test::Prompts().AnswerMessage(IDYES);
        test::Prompts().AnswerMessage(IDOK);
        doc->RestoreDataStoreFromBackup();
        EXPECT_EQ(Describe(Listed(*doc), kLast), "the last save") << test::Prompts().Texts().back();
        const std::string keptPrefix = "The configuration that was replaced is kept in the backup ";
        std::string kept;
        for (const std::string& text : test::Prompts().Texts())
            if (text.rfind(keptPrefix, 0) == 0)
                kept = text.substr(keptPrefix.size(), text.size() - keptPrefix.size() - 1);
        // A backup made now holds the save and none of the backups beside it.
        test::Prompts().Reset();
        MenuBackup(*this, *doc, {});
        const std::string again = test::Prompts().Texts().at(0);
        ASSERT_EQ(again.rfind(prefix, 0), 0u) << again;
        for (const auto& entry : fs::directory_iterator(again.substr(prefix.size())))
            EXPECT_TRUE(!entry.is_directory() || entry.path().filename() == "velkdatastore") << entry.path();
        doc->OnCloseDocument();
        test::Prompts().Reset();
        std::string messages;
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(NextSession(folder, messages), "the last save") << messages;
        EXPECT_EQ(NextSession(fs::path(kept), messages), "the new save") << messages;
        EXPECT_EQ(NextSession(backup, messages), "the last save") << messages;
    }
}

// A backup folder inside the store or the safety copy, which saves, opens and closes replace with
// everything in them, is refused with the reason; the folder keeps its last save.
TEST_F(SavedWorkTest, ABackupFolderInsideTheStoreOrTheSafetyCopyIsRefused)
{
    for (const char* inside : {"velkdatastore", "velkdatastore_copy"}) {
        SCOPED_TRACE(inside);
        const std::string folder = std::string("in-") + inside;
        MakeLastSave(folder);
        auto doc = NewDocument();
        app.Settings.BackupDirectory = (Folder(folder) / inside / "Backup").string();
        doc->FileOpen(DocPath(folder));
        test::Prompts().Reset();
        MenuBackup(*this, *doc, {});
        const std::string said = test::Prompts().Texts().at(0);
        EXPECT_EQ(said.rfind("No backup was made: the backup folder " + app.Settings.BackupDirectory + " lies inside the ",
                             0),
                  0u)
            << said;
        EXPECT_FALSE(fs::exists(app.Settings.BackupDirectory));
        doc->OnCloseDocument();
        std::string messages;
        EXPECT_EQ(NextSession(folder, messages), "the last save") << messages;
    }
}

// A backup that lies on read-only media restores: its store is checked without being written.
// A restore whose recovery backup of the save it replaces cannot be made (the backup folder
// read-only or full) is refused before anything moves, and the folder keeps that save.
TEST_F(SavedWorkTest, ARestoreReadsABackupOnReadOnlyMediaAndGoesOnOnlyOnceTheSaveItReplacesIsKept)
{
    const fs::path media = Folder("media");
    const fs::path full = Folder("full");
    const fs::path backups = Folder("backups");
    MakeLastSave(std::string("studio"));
    auto doc = NewDocument();
    app.Settings.BackupDirectory = backups.string();
    doc->FileOpen(DocPath("studio"));
    MenuBackup(*this, *doc, {});
    doc->OnCloseDocument();
    const fs::path backup = BackupFoldersIn(backups).at(0);
    fs::create_directories(media / backup.filename());
    fs::copy(backup, media / backup.filename(), fs::copy_options::recursive);
    const auto run = test::RunWithPrivateMounts([&]() -> std::string {
        if (!test::MountReadOnly(media) || !test::MountSmallTmpfs(full, 64 * 1024))
            return std::string("mount refused: ") + std::strerror(errno);
        test::FillFileSystem(full);
        const struct {
            const char* what;
            fs::path from;
            fs::path backups;
        } restores[] = {
            {"from read-only media", media / backup.filename(), backups},
            {"recovery backup into a read-only folder", backup, media},
            {"recovery backup into a full folder", backup, full},
        };
        std::string report;
        int run = 0;
        for (const auto& restore : restores) {
            const std::string folder = "into" + std::to_string(run++);
            MakeLastSave(folder, [](SavedWorkTest&, CVelkDoc& other) { Become(other, kNew); });
            auto into = NewDocument();
            app.Settings.BackupDirectory = restore.backups.string();
            into->FileOpen(DocPath(folder));
            test::Prompts().Reset();
            test::Prompts().AnswerFileName(DocIn(restore.from));
            test::Prompts().AnswerMessage(IDYES);
            test::Prompts().AnswerMessage(IDOK);
            into->RestoreDataStoreFromBackup();
            const std::string said = test::Prompts().Texts().back();
            into->OnCloseDocument();
            std::string messages;
            // A recovery backup's name carries the time: only its folder is reported.
            const std::string kept = "The configuration that was replaced is kept in the backup ";
            const std::string line = said.rfind(kept, 0) == 0
                                         ? kept + fs::path(said.substr(kept.size())).parent_path().string()
                                         : said.substr(0, said.find('\n'));
            report += std::string(restore.what) + ": " + NextSession(folder, messages) + ": " + line + "\n";
        }
        return report;
    });
    if (!run.output)
        VELK_SKIP_OR_FAIL() << "no private mounts here: " << run.refused;
    const std::string refused = ", so the backup " + backup.string() +
                                " was not restored; the current datastore was not changed.\n";
    EXPECT_EQ(*run.output, "from read-only media: the last save: The configuration that was replaced is kept in the "
                           "backup " +
                               backups.string() +
                               "\n"
                               "recovery backup into a read-only folder: the new save: No recovery backup of the "
                               "current datastore could be made in " +
                               media.string() + refused +
                               "recovery backup into a full folder: the new save: No recovery backup of the current "
                               "datastore could be made in " +
                               full.string() + refused);
}

// Two backups in one second of a folder whose name is near the longest a name can be: the second
// takes its counter inside that length, and both are made.
TEST_F(SavedWorkTest, TwoBackupsInOneSecondOfALongFolderNameAreBothMade)
{
    const fs::path folder = Folder("long") / std::string(240, 'L');
    MakeLastSave(folder);
    auto doc = NewDocument();
    app.Settings.BackupDirectory = Folder("long-backups").string();
    doc->SetBackupClock([] { return test::LocalTime(2011, 11, 7, 14, 5, 9); });
    doc->FileOpen(DocIn(folder));
    test::Prompts().Reset();
    MenuBackup(*this, *doc, {});
    MenuBackup(*this, *doc, {});
    doc->OnCloseDocument();
    const std::vector<std::string> texts = test::Prompts().Texts();
    ASSERT_EQ(texts.size(), 2u);
    const std::string prefix = "Backup completed succesfully in: ";
    for (const std::string& said : texts) {
        ASSERT_EQ(said.rfind(prefix, 0), 0u) << said;
        std::string messages;
        EXPECT_EQ(NextSession(fs::path(said.substr(prefix.size())), messages), "the last save") << messages;
    }
}

// A restore cut after the folder it set aside was removed, while what it brought in still lay
// in its working folder (a disk that lost the later names): the next open finishes it and
// removes nothing that holds the only copy of the restored store.
TEST_F(SavedWorkTest, ARestoreCutAfterItsSetAsideFolderWentIsFinishedByTheNextOpen)
{
    MakeLastSave(std::string("cut"));
    const fs::path in = Folder("cut") / ".velk_restore_in";
    fs::create_directories(in);
    for (const char* name : {"plant.vlk", "velkdatastore"})
        fs::rename(Folder("cut") / name, in / name);
    fs::remove_all(Folder("cut") / "velkdatastore_copy");
    std::string messages;
    EXPECT_EQ(NextSession(std::string("cut"), messages), "the last save") << messages;
    EXPECT_FALSE(fs::exists(in));
}

// The "On Program" backup of a document with unsaved changes holds what is programmed: the
// document as it stands with its store, whole.
TEST_F(SavedWorkTest, TheOnProgramBackupHoldsTheStateProgrammed)
{
    MakeLastSave(std::string("studio"));
    auto doc = NewDocument();
    const fs::path backups = BackupsOf(*this, "studio");
    app.Settings.BackupEvents[CSettingsValues::kBackupOnProgram].Active = "1";
    OpenAndEdit(*this, *doc, "studio");
    test::Prompts().AnswerMessage(IDOK);
    doc->BackupOnEvent(CSettingsValues::kBackupOnProgram);
    doc->OnCloseDocument();
    test::Prompts().Reset();
    const std::vector<fs::path> made = BackupFoldersIn(backups);
    ASSERT_EQ(made.size(), 1u);
    std::string messages;
    EXPECT_EQ(NextSession(made[0], messages), "the new save") << messages;
}

// A new document's store cannot hold a saved configuration: its restore first asks for the
// folder to restore into, and the document opens there.
TEST_F(SavedWorkTest, ARestoreIntoANewDocumentAsksForItsFolderFirst)
{
    MakeLastSave(std::string("studio"));
    const fs::path backups = home.DriveRoot() / "c" / "velkdatastore" / "Backup";
    auto doc = NewDocument();
    app.Settings.BackupDirectory = "c:\\velkdatastore\\Backup";
    doc->FileOpen(DocPath("studio"));
    MenuBackup(*this, *doc, {});
    const fs::path backup = BackupFoldersIn(backups).at(0);
    ASSERT_EQ(doc->OnNewDocument(), 1);
    test::Prompts().Reset();
    test::Prompts().AnswerFileName(DocIn(backup));
    test::Prompts().AnswerFolder(Folder("restored").string());
    test::Prompts().AnswerMessage(IDYES);
    fs::create_directories(Folder("restored"));
    doc->RestoreDataStoreFromBackup();
    EXPECT_EQ(Describe(Listed(*doc), kLast), "the last save");
    EXPECT_EQ(doc->Store.GetRootDirectory(), Folder("restored").string() + "/");
    doc->OnCloseDocument();
    std::string messages;
    EXPECT_EQ(NextSession(Folder("restored"), messages), "the last save") << messages;
}

// A store damaged while the document is open, then a restore: each box says one thing, and each
// is true. The damaged store's backup completed (the system's words, alone); that backup keeps
// the store as it was and cannot be restored as it is; the safety copy's save is kept in the
// backup named last, which holds it.
TEST_F(SavedWorkTest, ARestoreOverADamagedStoreSaysOneTrueThingAtATime)
{
    const fs::path older = Folder("older");
    MakeLastSave(older, [](SavedWorkTest&, CVelkDoc& doc) { Become(doc, kOther); });
    const fs::path folder = Folder("restore-over-damaged");
    MakeLastSave(folder);
    const std::optional<std::string> lastStore = StoreBytes(folder / "velkdatastore");
    sessionBackups = folder.string() + "-backups";
    const fs::path restoreFrom = fs::path(sessionBackups) / "older_20260101_120000__MENU";
    fs::create_directories(sessionBackups);
    fs::copy(older, restoreFrom, fs::copy_options::recursive);
    fs::remove(restoreFrom / "velk.lock");
    auto doc = NewDocument();
    app.Settings.BackupDirectory = sessionBackups;
    ASSERT_TRUE(doc->FileOpen(DocIn(folder)));
    FlipAByte(folder / "velkdatastore");
    const std::optional<std::string> damaged = StoreBytes(folder / "velkdatastore");
    test::Prompts().Reset();
    test::Prompts().AnswerFileName(DocIn(restoreFrom));
    for (int i = 0; i < 8; ++i)
        test::Prompts().AnswerMessage(IDYES);
    doc->RestoreDataStoreFromBackup();
    const std::vector<std::string> said = test::Prompts().Texts();
    test::Prompts().Reset();
    EXPECT_EQ(Describe(Listed(*doc), last), "the other document");
    doc->OnCloseDocument();
    test::Prompts().Reset();
    std::string all;
    for (const std::string& text : said)
        all += text + "\n--\n";
    fs::path damagedBackup;
    fs::path lastSaveBackup;
    for (const fs::path& backup : BackupFoldersIn(sessionBackups)) {
        const std::string name = backup.filename().string();
        if (name.ends_with("__AUTOSAVE_DAMAGED") && StoreBytes(backup / "velkdatastore") == damaged)
            damagedBackup = backup;
        if (name.ends_with("__AUTOSAVE") && StoreBytes(backup / "velkdatastore") == lastStore)
            lastSaveBackup = backup;
    }
    ASSERT_TRUE(!damagedBackup.empty() && !lastSaveBackup.empty()) << all;
    EXPECT_EQ(std::count(said.begin(), said.end(), "Backup completed succesfully in: " + damagedBackup.string()), 1)
        << all;
    EXPECT_TRUE(std::any_of(said.begin(), said.end(), [&](const std::string& text) {
        return text.starts_with("The backup " + damagedBackup.string() + " keeps the datastore in") &&
               text.ends_with("it cannot be restored as it is.");
    })) << all;
    EXPECT_TRUE(said.back().ends_with(" save that was replaced is kept in the backup " + lastSaveBackup.string() + "."))
        << all;
    sessionBackups.clear();
}
}  // namespace
}  // namespace velk
