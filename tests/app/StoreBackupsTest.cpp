/*
 * Runs the backup, safety copy, restore and version file jobs of a document folder on real files
 * in a test home, against a fake store that only notes its root, whether it is open and how often
 * it was closed and opened. The fixture lays out a document, its store ("edited") and its safety
 * copy ("saved"), so the text of velkdatastore.dat tells afterwards which of the two a job took.
 * Tests queue the answers a job will ask for before they call it, then look at the texts shown,
 * the files and the store's state. The clock stands still, so dated folder names can be written
 * out in full. A second fixture adds an older backup and notes which document a restore opens.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "PrivateMount.h"
#include "app/document/RenameBackupFileDlg.h"
#include "app/document/BackupRestore.h"
#include "app/document/DatedBackups.h"
#include "app/document/SafetyCopyFolder.h"
#include "app/document/SaveGuard.h"
#include "app/document/VersionFile.h"
#include "app/RefreshFlags.h"
#include "app/document/SettingsValues.h"
#include "platform/TextFile.h"
#include "support/LocalTime.h"
#include "support/ScriptedPrompt.h"
#include "support/SkipOrFail.h"
#include "support/TestFolder.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

// The store as the backups see it: a root, and whether it is open.
class FakeStore : public StoreAccess {
public:
    // Handed out as the test set it, trailing slash included: the expected messages and paths are
    // made by appending to it.
    std::string GetRootDirectory() override { return root; }
    void CloseStore() override
    {
        // No file is held open here, so a close is only a flag and a count. Tests of refused jobs
        // take a count of 0 as proof that the store was left alone.
        open = false;
        ++closes;
    }
    // Counted as a plain close, so an expectation of no closes also rules out a close made to swap
    // the store's files.
    void CloseStoreToReplace() override { CloseStore(); }
    // Answers yes without looking at the disk. In the test that removes velkdatastore.dir the
    // refusal therefore has to come from a look at the files, not from this answer.
    bool StoreFilesInPlace() override { return true; }
    void OpenStore(const std::string& at) override
    {
        // Takes the root it is given, so a store reopened on another folder, or without the
        // trailing slash, shows up when a test compares the root.
        root = at;
        open = true;
        ++opens;
    }
    // A store that follows no changes and keeps no seals or copy documents: the safety copy is
    // made whole every time, and every store passes its checks. It vouches for the copy (as the
    // document's store does for the copy it made or found sealed) where the test says so.
    bool MarkCopyEqual(const std::string&) override { return false; }
    bool IsCopyEqual(const std::string&) override { return false; }
    // This answer and the next hang on one flag. Left false, a revert to the copy is refused; the
    // revert and restore tests set it to true.
    bool CopyVouched(const std::string&) override { return vouched; }
    bool StoreFollowed(const std::string&) override { return vouched; }
    // Compares contents, not dates or sizes, and only the three container files, so other files in
    // either folder do not count. On the fixture's folders .dir and .ndx match and .dat does not
    // ("edited" against "saved"), which gives false.
    bool CopyReadEqual(const std::string& at) override
    {
        for (const char* extension : {".dir", ".ndx", ".dat"}) {
            const std::string file = std::string("velkdatastore") + extension;
            const fs::path folder(at);
            // A file that cannot be read gives an empty optional: missing on one side it makes the
            // two differ, missing on both it counts as equal.
            if (ReadBinaryFile(folder / "velkdatastore" / file) != ReadBinaryFile(folder / "velkdatastore_copy" / file))
                return false;
        }
        return true;
    }
    // None of the store's overrides writes a file. What changes on disk during a test was done by
    // the jobs or by the test itself.
    bool UpdateCopy(const std::string&, const std::string*, const SavePermit&) override { return false; }
    bool RevertToCopy(const std::string&, const SavePermit&) override { return false; }
    CTsxDataStore::CopySealed SealCopy(const std::string&) override { return CTsxDataStore::CopySealed::Failed; }
    CTsxDataStore::CopySeal TakeCopySeal(const std::string&, bool) override { return CTsxDataStore::CopySeal::None; }
    std::vector<std::filesystem::path> FinishLeftJournals(const std::string&) override { return {}; }
    std::optional<std::string> CopyDocument(const fs::path&) override { return std::nullopt; }
    DSDamage SurveyStoreFolder(const fs::path&) override { return {}; }
    bool DiscardCopy(const std::string&, const SavePermit&) override { return false; }
    void DropEditCopies() override {}
    // Every store passes its checks: nothing weighs against the copy, and nothing is built anew.
    CTsxDataStore::CommitWeighing WeighAgainstCopy(const std::string&) override { return {}; }
    bool RebuildStore(const std::string&, const fs::path&, LastSaveFallback&, std::vector<std::string>&,
                      std::error_code&) override
    {
        return false;
    }
    DSDamage CopyDamage(const std::string&) override { return {}; }
    void SetCopyDamage(const std::string&, const DSDamage&) override {}
    bool SealedCopyWasLastSave(const std::string&) override { return false; }
    std::optional<std::vector<std::string>> ObjectsChangedSinceCopy(const std::string&) override { return std::nullopt; }
    bool RevertRecordByRecord(const std::string&, const fs::path&, const std::optional<std::vector<std::string>>&,
                              RecordRevert&, std::vector<std::string>&, std::error_code&) override
    {
        return false;
    }
    bool MergeWithCopy(const std::string&, const fs::path&, std::vector<std::string>&, std::vector<std::string>&, bool,
                       std::vector<std::string>&, std::error_code&) override
    {
        return false;
    }
    DSDamage FoundAtOpen(const std::string&) override { return {}; }
    void SetFoundAtOpen(const std::string&, const DSDamage&) override {}
    // Ends in a slash in the fixture, and expectations such as store.root + "velkdatastore_copy"
    // rely on it.
    std::string root;
    bool vouched = false;
    // True from the start, as most jobs begin with an open document; the recovery test closes the
    // store itself first.
    bool open = true;
    int closes = 0;
    int opens = 0;
};

// Makes the folders above the file first, so a test may name a path whose folders do not exist
// yet. A failed ASSERT_TRUE leaves only this helper: the failure is recorded and the test goes on.
void Put(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(WriteBinaryFile(file, text));
}

// A file that cannot be read gives "<missing>" and an empty one gives "", so a failed comparison
// shows which of the two it was.
std::string Get(const fs::path& file)
{
    return ReadBinaryFile(file).value_or("<missing>");
}

// Each job is built from members declared above it, so the order of the declarations is part of
// the wiring: safetyCopy has to stand before backups, and both before restore.
class StoreBackupsTest : public ::testing::Test {
protected:
    // May run more than once in a test. It writes the files and sets the folder, the root and the
    // backup directory again, but removes no files and resets neither the backup events nor the
    // store's counts; a test that calls it again clears the folders itself.
    void SetUp() override
    {
        documentFolder = home.Folder().Path() / "Studio1";
        Put(documentFolder / "studio.vlk", "document");
        for (const char* folder : {"velkdatastore", "velkdatastore_copy"}) {
            // The same in both folders, and only the .dat written below differs, so that one file
            // decides which folder a copy came from.
            Put(documentFolder / folder / "velkdatastore.dir", "entries");
            Put(documentFolder / folder / "velkdatastore.ndx", "links");
        }
        Put(documentFolder / "velkdatastore" / "velkdatastore.dat", "edited");
        Put(documentFolder / "velkdatastore_copy" / "velkdatastore.dat", "saved");
        // The path object prints the folder without a slash at its end; the jobs are given their
        // root with one.
        store.root = documentFolder.string() + "/";
        // Only named here, not created. Several tests take the absence of this folder as proof
        // that no backup was made.
        settings.BackupDirectory = (home.Folder().Path() / "backups").string();
    }
    // Looks in the fixture's own backup folder whatever the settings say; tests that change
    // BackupDirectory put their target path together themselves.
    fs::path Backup(const std::string& name) { return home.Folder().Path() / "backups" / name; }

    test::TestHome home;
    fs::path documentFolder;
    CSettingsValues settings;
    CRefreshFlags flags;
    FakeStore store;
    // Gives the "20111107_140509" in the expected folder names; another time here means other
    // names throughout.
    std::tm now = test::LocalTime(2011, 11, 7, 14, 5, 9);
    // The document folder's jobs, wired as the document wires them.
    LocalClock clock = [this] { return now; };
    // The directory is asked for through a function because SetUp and the tests set it after the
    // guard is built; a copied value would still be the one from construction.
    SaveGuard guard{store, [this] { return settings.BackupDirectory; }};
    SafetyCopyFolder safetyCopy{flags, store, guard};
    DatedBackups backups{settings, store, safetyCopy, clock};
    BackupRestore restore{settings, store, safetyCopy, backups};
    VersionFile versionFile{store, clock};
};

// The name is made of the root's last folder, the date, the time, an underscore and the event's
// suffix. The suffix brings an underscore of its own, hence the two before MENU. For /srv/Studio1/
// on 5 March 2012 at 4:05:09 that gives Studio1_20120305_040509__OPEN.
TEST_F(StoreBackupsTest, BackupNamesCarryTheEventAndTwoDigitParts)
{
    const struct {
        std::string root;
        std::tm time;
        const char* suffix;
        const char* expected;
    } cases[] = {
        {"C:\\configs\\Studio1\\", test::LocalTime(2011, 11, 7, 14, 5, 9), "_MENU", "Studio1_20111107_140509__MENU"},
        {"/srv/Studio1/", test::LocalTime(2012, 3, 5, 4, 5, 9), "_OPEN", "Studio1_20120305_040509__OPEN"},
        {"c:\\a\\b\\", test::LocalTime(2012, 1, 2, 3, 4, 5), "_PGM", "b_20120102_030405__PGM"},
        {"c:\\a\\b\\", test::LocalTime(2012, 12, 31, 23, 59, 58), "_CLOSE", "b_20121231_235958__CLOSE"},
        {"c:\\a\\b\\", test::LocalTime(2012, 12, 31, 0, 0, 0), "_AUTOSAVE", "b_20121231_000000__AUTOSAVE"},
        {"c:\\My Studio\\", test::LocalTime(2012, 12, 31, 0, 0, 0), "_MENU", " Studio_20121231_000000__MENU"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DatedBackups::BackupName(c.root, c.time, c.suffix), c.expected);
    EXPECT_EQ(DatedBackups::FormatTwoDigits(7), "07");
    EXPECT_EQ(DatedBackups::FormatTwoDigits(12), "12");
}

TEST_F(StoreBackupsTest, ActiveEventBacksUpTheFolderWithoutItsSafetyCopy)
{
    // The switch is text, "1" for on. The event also settles how the folder name ends, here
    // __CLOSE.
    settings.BackupEvents[CSettingsValues::kBackupOnClose].Active = "1";
    const fs::path target = Backup("Studio1_20111107_140509__CLOSE");
    // Queued ahead because the message comes up inside the call below, which needs its answer at
    // once.
    test::Prompts().AnswerMessage(IDOK);
    backups.BackupOnEvent(CSettingsValues::kBackupOnClose);

    EXPECT_EQ(test::Prompts().Texts().at(0), "Backup completed succesfully in: " + target.string());
    EXPECT_EQ(Get(target / "studio.vlk"), "document");
    EXPECT_EQ(Get(target / "velkdatastore" / "velkdatastore.dat"), "edited");
    EXPECT_FALSE(fs::exists(target / "velkdatastore_copy"));
    // Whatever the backup did with the store on the way, it has to end open and on the root it
    // had.
    EXPECT_TRUE(store.open);
    EXPECT_EQ(store.root, documentFolder.string() + "/");
}

// Wherever the backup folder lies (at the document folder, above it, inside it), a backup holds
// the document and its store; one that would hold neither is refused with the reason, and
// nothing takes a backup's name. A folder name of 230 characters still takes its dated name.
TEST_F(StoreBackupsTest, ABackupHoldsTheDocumentAndItsStoreOrIsRefusedWithTheReason)
{
    const fs::path top = home.Folder().Path();
    // The dated name adds 22 characters ("_20111107_140509__MENU") and comes to 252, just under
    // the 255 bytes Linux allows for one file name.
    const std::string longName(230, 'L');
    const struct {
        const char* what;
        // Run after the folder is laid out anew, to change the one thing the case is about.
        std::function<void()> place;
        // Filled in when the table is built, before any case runs. It names the folder Studio1,
        // and SetUp has brought documentFolder back to that by the time the case after the long
        // name uses it.
        std::string refusal;  // "" when the backup is made
    } cases[] = {
        {"at the document folder", [this] { settings.BackupDirectory = documentFolder.string(); }, ""},
        {"above it", [&] { settings.BackupDirectory = top.string(); }, ""},
        {"inside it", [this] { settings.BackupDirectory = (documentFolder / "Backup").string(); },
         ""},
        {"a folder of 230 characters",
         [&] {
             // The folder, documentFolder and the store's root have to move together: the job
             // finds the folder through the root, and the checks and the clearing up go by
             // documentFolder.
             fs::rename(documentFolder, top / longName);
             documentFolder = top / longName;
             store.root = documentFolder.string() + "/";
         },
         ""},
        {"no store", [this] { fs::remove_all(documentFolder / "velkdatastore"); },
         "is missing or cannot be read: no backup was made"},
        {"no document", [this] { fs::remove(documentFolder / "studio.vlk"); },
         "No backup was made: what was copied of " + documentFolder.string() + "/ holds no document file (.vlk)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the previous case's changes to the folder, the root and the backup directory. The
        // call the framework made before the test body gave documentFolder the value the table
        // needed.
        SetUp();
        c.place();
        // Drops the earlier texts, so that index 0 below is this case's own message.
        test::Prompts().Reset();
        test::Prompts().AnswerMessage(IDOK);
        const bool made = backups.BackupDataStore(DatedBackups::kBackupOpenStore, {}, CSettingsValues::kBackupOnMenu);
        const std::string said = test::Prompts().Texts().at(0);
        // Worked out after the case has made its changes, from the settings and the root as they
        // are then, so it follows the moved backup folder and the long name.
        const fs::path target = fs::path(settings.BackupDirectory) /
                                (DatedBackups::FolderName(store.root) + "_20111107_140509__MENU");
        if (c.refusal.empty()) {
            EXPECT_TRUE(made);
            EXPECT_EQ(said, "Backup completed succesfully in: " + target.string());
            EXPECT_EQ(Get(target / "studio.vlk"), "document");
            EXPECT_EQ(Get(target / "velkdatastore" / "velkdatastore.dat"), "edited");
            // Matters for the case whose backup folder is documentFolder/Backup: the backup may
            // not hold the folder it is being written to.
            EXPECT_FALSE(fs::exists(target / "Backup"));
        } else {
            EXPECT_FALSE(made);
            // Only a part is looked for, since the message for a missing store also carries the
            // path and the system's own reason.
            EXPECT_NE(said.find(c.refusal), std::string::npos) << said;
            // A refusal may not leave an empty or half-filled folder under a dated name, which
            // would pass for a backup.
            EXPECT_FALSE(fs::exists(target));
        }
        EXPECT_TRUE(store.open);
        // SetUp removes nothing, so what one case leaves would end up in the next one's backup:
        // the first case, for one, puts its dated folder inside documentFolder. remove_all takes a
        // path that does not exist without an error.
        for (const fs::path& made : {target, documentFolder, top / "backups"})
            fs::remove_all(made);
    }
}

TEST_F(StoreBackupsTest, InactiveEventAndDefaultRootMakeNoBackup)
{
    backups.BackupOnEvent(CSettingsValues::kBackupOnOpen);  // inactive by default
    // From here the event is active, so only the store's root can be what holds the backup back.
    settings.BackupEvents[CSettingsValues::kBackupOnOpen].Active = "1";
    store.root = "c:\\velkdatastore\\";
    // The drive letter is mapped to a folder of the test home. With a store really there, the
    // missing backup cannot be put down to there being nothing to copy.
    Put(home.DriveRoot() / "c" / "velkdatastore" / "velkdatastore" / "velkdatastore.dat", "new");
    backups.BackupOnEvent(CSettingsValues::kBackupOnOpen);
    EXPECT_FALSE(fs::exists(home.Folder().Path() / "backups"));
    EXPECT_EQ(store.closes, 0);
}

TEST_F(StoreBackupsTest, RecoveryBackupHoldsTheLastSavedStore)
{
    // A recovery backup is made before the document's store is open, so the test starts from a
    // closed one; the job may not open it either.
    store.CloseStore();
    test::Prompts().AnswerMessage(IDOK);
    // The root is passed in instead of being taken from the store. The safety copy goes into the
    // backup under the store's name, so velkdatastore.dat reads "saved" there, where a menu backup
    // reads "edited".
    backups.BackupDataStore(DatedBackups::kRecoveryBackup, documentFolder.string() + "/",
                            CSettingsValues::kBackupOnOpen);
    // Ends in __AUTOSAVE although the event passed is kBackupOnOpen.
    const fs::path target = Backup("Studio1_20111107_140509__AUTOSAVE");
    EXPECT_EQ(Get(target / "velkdatastore" / "velkdatastore.dat"), "saved");
    EXPECT_FALSE(fs::exists(target / "velkdatastore_copy"));
    EXPECT_FALSE(store.open);  // the open step opens it next
}

TEST_F(StoreBackupsTest, BackupsCarryNoLockFile)
{
    // The lock names the computer that holds the folder now; in a backup it would lock every
    // other computer out of that backup for good.
    Put(documentFolder / "velk.lock", "[IP ADDRESS]\r\n10.0.0.5\r\n");
    test::Prompts().AnswerMessage(IDOK);
    backups.BackupDataStore(DatedBackups::kBackupOpenStore, {}, CSettingsValues::kBackupOnMenu);
    // Each backup ends in a message of its own and uses up one answer.
    test::Prompts().AnswerMessage(IDOK);
    backups.BackupDataStore(DatedBackups::kRecoveryBackup, store.root, CSettingsValues::kBackupOnOpen);

    // Both backups bear the same second, and only the ending of the name keeps their folders
    // apart.
    for (const char* name : {"Studio1_20111107_140509__MENU", "Studio1_20111107_140509__AUTOSAVE"}) {
        EXPECT_EQ(Get(Backup(name) / "studio.vlk"), "document") << name;
        EXPECT_FALSE(fs::exists(Backup(name) / "velk.lock")) << name;
    }
    // Leaving the lock out of the backup may not mean taking it from the folder that is in use.
    EXPECT_EQ(Get(documentFolder / "velk.lock"), "[IP ADDRESS]\r\n10.0.0.5\r\n");
}

TEST_F(StoreBackupsTest, MenuBackupLeavesTheSafetyCopyOutOfTheCopy)
{
    // Something no copy can take, inside the safety copy: the backup succeeds only when it does
    // not copy the safety copy at all (rather than copying it and deleting it afterwards).
    ASSERT_EQ(mkfifo((documentFolder / "velkdatastore_copy" / "pipe").c_str(), 0600), 0);
    test::Prompts().AnswerMessage(IDOK);
    EXPECT_TRUE(backups.BackupDataStore(DatedBackups::kBackupOpenStore, {}, CSettingsValues::kBackupOnMenu));
    const fs::path target = Backup("Studio1_20111107_140509__MENU");
    EXPECT_EQ(test::Prompts().Texts().at(0), "Backup completed succesfully in: " + target.string());
    EXPECT_EQ(Get(target / "velkdatastore" / "velkdatastore.dat"), "edited");
    EXPECT_FALSE(fs::exists(target / "velkdatastore_copy"));
    // Still in its place, so the safety copy was not emptied or moved aside to keep it out of the
    // backup either.
    EXPECT_TRUE(fs::exists(documentFolder / "velkdatastore_copy" / "pipe"));
}

TEST_F(StoreBackupsTest, StoreThatCannotBeReadIsNeitherCommittedRevertedNorBackedUp)
{
    // One of the store's container files is gone.
    fs::remove(documentFolder / "velkdatastore" / "velkdatastore.dir");
    const struct {
        const char* what;
        std::function<bool()> run;
        // The middle of a message whose beginning and end the three jobs share.
        const char* refused;
    } cases[] = {
        {"commit", [&] { return safetyCopy.CommitOrRevertDataStore(store.root, 0); }, "nothing was saved"},
        {"revert", [&] { return safetyCopy.CommitOrRevertDataStore(store.root, 1); },
         "it was not put back to its last save"},
        {"backup",
         [&] { return backups.BackupDataStore(DatedBackups::kBackupOpenStore, {}, CSettingsValues::kBackupOnMenu); },
         "no backup was made"},
    };
    for (const auto& c : cases) {
        // Without this the texts of the earlier jobs would stay in front, and index 0 would be the
        // commit's message each time.
        test::Prompts().Reset();
        test::Prompts().AnswerMessage(IDOK);
        EXPECT_FALSE(c.run()) << c.what;
        EXPECT_EQ(test::Prompts().Texts().at(0),
                  "The datastore in " + store.root + " is missing or cannot be read: " + c.refused +
                      ". The last saved configuration stays in " + store.root + "velkdatastore_copy.\n" +
                      (documentFolder / "velkdatastore" / "velkdatastore.dir").string() + ": No such file or directory")
            << c.what;
        // A refused commit may not touch the last save and a refused revert may not touch the
        // edits, so both folders are checked after each job.
        EXPECT_EQ(Get(documentFolder / "velkdatastore_copy" / "velkdatastore.dat"), "saved") << c.what;
        EXPECT_EQ(Get(documentFolder / "velkdatastore" / "velkdatastore.dat"), "edited") << c.what;
        EXPECT_EQ(store.closes, 0) << c.what;  // neither closed nor reopened (which would make one)
    }
    EXPECT_FALSE(fs::exists(home.Folder().Path() / "backups"));
}

TEST_F(StoreBackupsTest, BackupFolderInsideTheDocumentFolderIsNotCopiedIntoItself)
{
    // The target now lies in the folder being copied. A copy that walked into it would meet its
    // own output and copy that again.
    settings.BackupDirectory = (documentFolder / "backups").string();
    test::Prompts().AnswerMessage(IDOK);
    backups.BackupDataStore(DatedBackups::kBackupOpenStore, {}, CSettingsValues::kBackupOnMenu);
    const fs::path target = documentFolder / "backups" / "Studio1_20111107_140509__MENU";
    EXPECT_EQ(Get(target / "studio.vlk"), "document");
    EXPECT_FALSE(fs::exists(target / "backups"));
}

TEST_F(StoreBackupsTest, FailedBackupIsReportedAndTheStoreReopened)
{
    // Put at the top of the document folder, not in the safety copy as in the menu test above:
    // here the copy does come across it and has to fail.
    ASSERT_EQ(mkfifo((documentFolder / "pipe").c_str(), 0600), 0);  // not a file a copy can take
    test::Prompts().AnswerMessage(IDOK);
    backups.BackupDataStore(DatedBackups::kBackupOpenStore, {}, CSettingsValues::kBackupOnMenu);
    // rfind from position 0 can match only at the very start, so this asks whether the text begins
    // with the words; the error number after them is left open.
    EXPECT_EQ(test::Prompts().Texts().at(0).rfind("SHCOPY gave error ", 0), 0u);
    // A number of 0 would report a failure with the code for success.
    EXPECT_NE(test::Prompts().Texts().at(0), "SHCOPY gave error 0");
    EXPECT_TRUE(store.open);
}

TEST_F(StoreBackupsTest, MenuBackupMayBeRenamed)
{
    settings.AllowBackupRename = 1;
    // An existing folder of that name makes "taken" a duplicate.
    fs::create_directories(Backup("taken"));
    const std::string proposed = "Studio1_20111107_140509__MENU";

    // A taken name, a blank one and one that is not a single folder name are refused; then
    // a good one is taken.
    test::Prompts().AnswerDialog([&](ModalDialog& dialog) {
        // A cast to a reference throws when another dialog turns up, which fails the test instead
        // of running the checks on the wrong object.
        auto& rename = dynamic_cast<CRenameBackupFileDlg&>(dialog);
        EXPECT_EQ(rename.DialogId(), 111);
        EXPECT_EQ(rename.Name, proposed);
        // Each refused name shows a message before OnOK returns false, so this list and the
        // answers queued below have to change together.
        for (const char* name : {"taken", "", "../escape", "a\\b", "c:x"}) {
            rename.Name = name;
            EXPECT_FALSE(rename.OnOK()) << name;
        }
        rename.Name = "Before the show";
        return rename.OnOK() ? IDOK : IDCANCEL;
    });
    // Five answers for the five refused names, in the order of the list, and a sixth for the
    // message that the backup is complete.
    test::Prompts().AnswerMessage(IDOK);  // duplicated
    test::Prompts().AnswerMessage(IDOK);  // blank
    test::Prompts().AnswerMessage(IDOK);  // not one folder name
    test::Prompts().AnswerMessage(IDOK);
    test::Prompts().AnswerMessage(IDOK);
    test::Prompts().AnswerMessage(IDOK);  // completed
    backups.BackupDataStore(DatedBackups::kBackupOpenStore, {}, CSettingsValues::kBackupOnMenu);

    // The rename dialog takes the first place in the list, so the messages begin at index 1.
    const auto texts = test::Prompts().Texts();
    EXPECT_EQ(texts.at(1), "Backup folder name is duplicated, Choose a different one.");
    EXPECT_EQ(texts.at(2), "Backup folder name cannot be blank");
    EXPECT_EQ(Get(Backup("Before the show") / "studio.vlk"), "document");
    // "../escape" taken as a path would have landed here, one level above the backup folder.
    EXPECT_FALSE(fs::exists(home.Folder().Path() / "escape"));
}

TEST_F(StoreBackupsTest, CancelledRenameKeepsTheProposedName)
{
    settings.AllowBackupRename = 1;
    test::Prompts().AnswerDialog([](ModalDialog& dialog) {
        auto& rename = dynamic_cast<CRenameBackupFileDlg&>(dialog);
        // Typed and then cancelled: this name may not find its way into the backup.
        rename.Name = "something else";
        rename.OnCancel();
        return IDCANCEL;
    });
    // Two messages follow a cancelled rename: the one naming the folder that will be used, and the
    // one on completion.
    test::Prompts().AnswerMessage(IDOK);
    test::Prompts().AnswerMessage(IDOK);
    backups.BackupDataStore(DatedBackups::kBackupOpenStore, {}, CSettingsValues::kBackupOnMenu);
    EXPECT_EQ(test::Prompts().Texts().at(1), "The backup will be made with this name: Studio1_20111107_140509__MENU");
    EXPECT_TRUE(fs::exists(Backup("Studio1_20111107_140509__MENU") / "studio.vlk"));
}

// The commit replaces the copy whole: a stale file of the store's own there goes, and the store's
// files come; what a person put in either folder stays in that folder.
TEST_F(StoreBackupsTest, CommitReplacesTheSafetyCopy)
{
    // The store has no such file, so writing the store's files over the copy would leave it
    // behind; it goes only if the copy is really replaced.
    Put(documentFolder / "velkdatastore_copy" / "velkdatastore.jnl", "old");
    Put(documentFolder / "velkdatastore_copy" / "notes.txt", "the engineer's");
    Put(documentFolder / "velkdatastore" / "drawing.txt", "the engineer's too");
    safetyCopy.CommitOrRevertDataStore(store.root, 0);
    EXPECT_EQ(Get(documentFolder / "velkdatastore_copy" / "velkdatastore.dat"), "edited");
    EXPECT_FALSE(fs::exists(documentFolder / "velkdatastore_copy" / "velkdatastore.jnl"));
    EXPECT_EQ(Get(documentFolder / "velkdatastore_copy" / "notes.txt"), "the engineer's");
    EXPECT_FALSE(fs::exists(documentFolder / "velkdatastore_copy" / "drawing.txt"));
    EXPECT_EQ(Get(documentFolder / "velkdatastore" / "velkdatastore.dat"), "edited");
    EXPECT_EQ(Get(documentFolder / "velkdatastore" / "drawing.txt"), "the engineer's too");
    EXPECT_TRUE(store.open);
}

// The commit copies each file whole, one larger than the steps the system copies in
// included; onto a disk that fills up on the way it says the disk is full, leaves no staged
// copy behind, and the safety copy stays the last save.
TEST_F(StoreBackupsTest, CommitCopiesWholeFilesAndSaysWhenTheDiskIsFull)
{
    // 17 MiB, and the "end" added below makes the length uneven, so a copy made in large steps has
    // to get a short last step right too.
    std::string large(size_t{17} << 20, '\0');
    // The low byte of i * 7 repeats every 256 bytes, and i / 4096 shifts the pattern by one from
    // each 4096-byte block to the next. Neighbouring blocks therefore differ, and one left out or
    // put in the wrong place changes the result.
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = char(i * 7 + i / 4096);
    Put(documentFolder / "velkdatastore" / "velkdatastore.dat", large + "end");
    EXPECT_TRUE(safetyCopy.CommitOrRevertDataStore(store.root, 0));
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print the large strings when they differ.
    EXPECT_TRUE(Get(documentFolder / "velkdatastore_copy" / "velkdatastore.dat") == large + "end");

    const fs::path disk = home.Folder().Path() / "disk";
    const auto run = test::RunWithPrivateMounts([&]() -> std::string {
        // A refused mount comes back as the run's output, so the comparison at the end fails and
        // shows the reason.
        if (!test::MountSmallTmpfs(disk, 4 << 20))
            return std::string("tmpfs refused: ") + std::strerror(errno);
        const fs::path folder = disk / "Studio2";
        fs::create_directories(folder / "velkdatastore_copy");
        fs::create_directories(folder / "velkdatastore");
        WriteBinaryFile(folder / "velkdatastore_copy" / "velkdatastore.dat", "saved");
        WriteBinaryFile(folder / "velkdatastore" / "velkdatastore.dir", "entries");
        WriteBinaryFile(folder / "velkdatastore" / "velkdatastore.ndx", "links");
        WriteBinaryFile(folder / "velkdatastore" / "velkdatastore.dat", large.substr(0, 1 << 20));
        // Fills the 4 MiB disk, then cuts 256 KiB off the filler. The small .dir and .ndx fit into
        // that space and the 1 MiB .dat does not, so the disk runs full in the middle of the
        // commit, at the file the expected message names.
        test::FillFileSystem(disk);
        fs::resize_file(disk / "filler", fs::file_size(disk / "filler") - (256 << 10));
        test::Prompts().AnswerMessage(IDOK);
        const bool committed = safetyCopy.CommitOrRevertDataStore(folder.string() + "/", 0);
        const std::vector<std::string> said = test::Prompts().Texts();
        const bool lastSaveKept = Get(folder / "velkdatastore_copy" / "velkdatastore.dat") == "saved";
        // Packs the findings into one string: the commit's result, the last message, whether the
        // last save is kept and whether a staged folder is left. "0|...|10" reads as not
        // committed, last save kept, no staged folder.
        return std::to_string(committed) + "|" + (said.empty() ? "" : said.back()) + "|" +
               std::to_string(lastSaveKept) + std::to_string(fs::exists(folder / "velkdatastore_copy.new"));
    });
    // No output means that the private mounts could not be had, which says nothing about the
    // commit.
    if (!run.output)
        VELK_SKIP_OR_FAIL() << "no private mounts here: " << run.refused;
    EXPECT_EQ(*run.output, "0|Failed to save document.\n" +
                               (disk / "Studio2" / "velkdatastore_copy.new" / "velkdatastore.dat").string() +
                               ": No space left on device|10");
}

TEST_F(StoreBackupsTest, RevertPutsTheSafetyCopyInTheStoresPlace)
{
    // Not vouched for, the copy is another save: the store's edits are kept nowhere else, and the
    // revert is not done.
    test::Prompts().AnswerMessage(IDOK);
    EXPECT_FALSE(safetyCopy.CommitOrRevertDataStore(store.root, 1));
    // Only the beginning is compared; the reason that follows is left open.
    EXPECT_EQ(test::Prompts().Texts().at(0).rfind("Putting the datastore back to its safety copy was not done", 0), 0u);
    EXPECT_EQ(Get(documentFolder / "velkdatastore" / "velkdatastore.dat"), "edited");
    test::Prompts().Reset();

    store.vouched = true;
    int exports = 0;
    safetyCopy.SetAutomaticExport([&] { ++exports; });
    // Set so that the revert finds an export waiting: it has to run that export once and take the
    // flag down.
    flags.ExportPending = true;
    safetyCopy.CommitOrRevertDataStore(store.root, 1);
    EXPECT_EQ(exports, 1);
    EXPECT_FALSE(flags.ExportPending);
    // The copy's files take the store's place; the close keeps the copy.
    EXPECT_EQ(Get(documentFolder / "velkdatastore" / "velkdatastore.dat"), "saved");
    // The copy still has its file, so the revert copied it and did not move it; a second revert
    // would find it too.
    EXPECT_EQ(Get(documentFolder / "velkdatastore_copy" / "velkdatastore.dat"), "saved");
    EXPECT_FALSE(fs::exists(documentFolder / "velkdatastore.old"));
    EXPECT_TRUE(store.open);

    // Without a safety copy there is nothing to revert to: the store stays, and the copy this run
    // kept being gone is said.
    fs::remove_all(documentFolder / "velkdatastore_copy");
    // A third text, neither "edited" nor "saved", so the check below can only pass if this very
    // file was left alone.
    Put(documentFolder / "velkdatastore" / "velkdatastore.dat", "unsaved");
    test::Prompts().Reset();
    test::Prompts().AnswerMessage(IDOK);
    safetyCopy.CommitOrRevertDataStore(store.root, 1);
    EXPECT_EQ(Get(documentFolder / "velkdatastore" / "velkdatastore.dat"), "unsaved");
    // An assertion, because the next line reads the first element, which an empty list does not
    // have.
    ASSERT_EQ(test::Prompts().Texts().size(), 1u);
    EXPECT_NE(test::Prompts().Texts()[0].find("is missing"), std::string::npos) << test::Prompts().Texts()[0];
}

TEST_F(StoreBackupsTest, RevertCopyKeepsTheSafetyCopy)
{
    // As a save that did not go through takes back the store it wrote.
    guard.MadeByThisRun(documentFolder / "velkdatastore");
    // The store does not vouch for the copy here, unlike in the revert above that goes through.
    // The guard has been told instead that this run made the store, and the step is given as the
    // run's own work.
    EXPECT_EQ(safetyCopy.RevertToLeftCopy(store.root, {}, SaveGuard::Step::Kind::OwnWork),
              SafetyCopyFolder::LeftCopyRevert::Reverted);
    EXPECT_EQ(Get(documentFolder / "velkdatastore" / "velkdatastore.dat"), "saved");
    EXPECT_EQ(Get(documentFolder / "velkdatastore_copy" / "velkdatastore.dat"), "saved");
    // Nothing to copy from: nothing happens.
    std::error_code error;
    fs::path failed;
    // A root that does not exist gives false, not an exception.
    EXPECT_FALSE(safetyCopy.Commit((home.Folder().Path() / "none").string() + "/", {}, {}, error, failed));
}

// Adds an older backup to restore from. Its file names and texts all differ from the document
// folder's, so each file found after a restore tells which side it came from.
class RestoreTest : public StoreBackupsTest {
protected:
    void SetUp() override
    {
        // Comes first, as it names the document folder and lays out what the lines below add to.
        StoreBackupsTest::SetUp();
        // The open document's copy, made or found sealed by this run.
        store.vouched = true;
        Put(documentFolder / "velk.lock", "current lock");
        // Dated six days before the fixed clock, so it cannot share a name with the backup a
        // restore makes of the configuration it replaces.
        backupFolder = Backup("Studio1_20111101_090000__MENU");
        Put(backupFolder / "old.vlk", "old document");
        Put(backupFolder / "velkdatastore" / "velkdatastore.dat", "backed up");
        Put(backupFolder / "velk.lock", "old lock");
        // Takes the place of the program's opening of a document: it notes the path and reports
        // success.
        restore.SetOpenDocument([this](const std::string& path) {
            opened = path;
            return true;
        });
    }
    // A restore is started from the backup's .vlk file; the folder that holds the file is what
    // gets restored.
    void Choose(const fs::path& file) { test::Prompts().AnswerFileName(file.string()); }

    fs::path backupFolder;
    // Stays empty as long as no restore has got as far as opening a document.
    std::string opened;
};

TEST_F(RestoreTest, RestoreReplacesTheDocumentFolderAndOpensTheRestoredDocument)
{
    Choose(backupFolder / "old.vlk");
    // The answers go in the order of the questions: yes to the restore, then OK to the message on
    // where the old configuration is kept. The file choice is entry 0 of the texts, so these two
    // are entries 1 and 2.
    test::Prompts().AnswerMessage(IDYES);
    test::Prompts().AnswerMessage(IDOK);  // where the configuration replaced is kept
    restore.RestoreDataStoreFromBackup();

    // The configuration replaced is kept as a backup of its own.
    const fs::path kept = home.Folder().Path() / "backups" / "Studio1_20111107_140509__AUTOSAVE";
    EXPECT_EQ(test::Prompts().Texts().at(2),
              "The configuration that was replaced is kept in the backup " + kept.string() + ".");
    EXPECT_EQ(Get(kept / "studio.vlk"), "document");
    EXPECT_EQ(test::Prompts().Texts().at(1),
              "Do you want to restore the datastore : " + backupFolder.string() + " into this one: " +
                  documentFolder.string() +
                  "? Please note that this operation will remove the existing data in the actual directory");
    // The restored document has another name, so this file would still be there if the backup had
    // merely been copied over the folder.
    EXPECT_FALSE(fs::exists(documentFolder / "studio.vlk"));
    // The backup holds no safety copy, and the old one belonged to the store that was replaced.
    EXPECT_FALSE(fs::exists(documentFolder / "velkdatastore_copy"));
    EXPECT_EQ(Get(documentFolder / "old.vlk"), "old document");
    EXPECT_EQ(Get(documentFolder / "velkdatastore" / "velkdatastore.dat"), "backed up");
    // The lock tells who holds the folder now, so the present one stays and the backup's "old
    // lock" is not brought in.
    EXPECT_EQ(Get(documentFolder / "velk.lock"), "current lock");
    EXPECT_EQ(Get(backupFolder / "old.vlk"), "old document");  // the backup stays
    // The three are old.vlk, velkdatastore and velk.lock: nothing of the old configuration and no
    // working folder is left beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(documentFolder), fs::directory_iterator()), 3);
    // The copy in the document folder is opened, not the file that was chosen in the backup.
    EXPECT_EQ(opened, documentFolder.string() + "/old.vlk");
    EXPECT_TRUE(store.open);
}

TEST_F(RestoreTest, NoChangesNothing)
{
    Choose(backupFolder / "old.vlk");
    test::Prompts().AnswerMessage(IDNO);
    restore.RestoreDataStoreFromBackup();
    // The second way out: no file is chosen, so the restore ends without asking anything.
    test::Prompts().AnswerFileName(std::nullopt);
    restore.RestoreDataStoreFromBackup();
    EXPECT_EQ(Get(documentFolder / "studio.vlk"), "document");
    EXPECT_EQ(store.closes, 0);
    EXPECT_TRUE(opened.empty());
}

TEST_F(RestoreTest, CurrentFolderOrAFolderWithoutStoreIsRefused)
{
    // A complete document with its store, but lying inside the document folder; the one under
    // "empty" has a document and no store.
    Put(documentFolder / "inner" / "x.vlk", "x");
    Put(documentFolder / "inner" / "velkdatastore" / "velkdatastore.dat", "x");
    Put(home.Folder().Path() / "empty" / "y.vlk", "y");
    for (const fs::path& file : {documentFolder / "studio.vlk", documentFolder / "inner" / "x.vlk",
                                 home.Folder().Path() / "empty" / "y.vlk"}) {
        Choose(file);
        // OK closes the two refusals. To the question asked about "inner" it is not a yes, so
        // nothing is restored there either.
        test::Prompts().AnswerMessage(IDOK);
        restore.RestoreDataStoreFromBackup();
    }
    // Each round adds two entries, the file choice and the message after it, so the messages stand
    // at 1, 3 and 5.
    const auto texts = test::Prompts().Texts();
    EXPECT_EQ(texts.at(1), documentFolder.string() + " is the current datastore folder, a folder above it, or lies in "
                                                     "its datastore or its safety copy: it cannot be restored from.");
    // A backup inside the document folder, outside its store and copy, is asked about.
    EXPECT_NE(texts.at(3).find("Do you want to restore the datastore : " + (documentFolder / "inner").string()),
              std::string::npos)
        << texts.at(3);
    EXPECT_EQ(texts.at(5), (home.Folder().Path() / "empty").string() + " holds no datastore: nothing was restored.");
    EXPECT_EQ(Get(documentFolder / "studio.vlk"), "document");
    EXPECT_EQ(Get(documentFolder / "velkdatastore" / "velkdatastore.dat"), "edited");
    EXPECT_EQ(store.closes, 0);
}

TEST_F(RestoreTest, ABackupWhoseDocumentCannotBeReadIsRefused)
{
    std::string checked;
    // The check is handed the contents of the file, not its path. Answering false turns the backup
    // down before the restore is asked about, which is why one OK is enough.
    safetyCopy.SetCheckDocument([&](const std::string& bytes) {
        checked = bytes;
        return false;
    });
    Choose(backupFolder / "old.vlk");
    test::Prompts().AnswerMessage(IDOK);
    restore.RestoreDataStoreFromBackup();

    EXPECT_EQ(checked, "old document") << "the chosen file's bytes are checked";
    EXPECT_EQ(test::Prompts().Texts().at(1), (backupFolder / "old.vlk").string() + " cannot be read: nothing was restored.");
    EXPECT_TRUE(fs::exists(documentFolder / "studio.vlk")) << "the current configuration stays";
    EXPECT_EQ(opened, "");
}

TEST_F(RestoreTest, FailedCopyLeavesTheConfigurationUntouched)
{
    // Inside the backup's store, so the failure comes after the yes, while the files are being
    // copied.
    ASSERT_EQ(mkfifo((backupFolder / "velkdatastore" / "pipe").c_str(), 0600), 0);
    Choose(backupFolder / "old.vlk");
    test::Prompts().AnswerMessage(IDYES);
    test::Prompts().AnswerMessage(IDOK);
    restore.RestoreDataStoreFromBackup();

    EXPECT_EQ(test::Prompts().Texts().at(2).rfind("The backup " + backupFolder.string() + " could not be restored", 0), 0u);
    EXPECT_EQ(Get(documentFolder / "studio.vlk"), "document");
    EXPECT_EQ(Get(documentFolder / "velkdatastore" / "velkdatastore.dat"), "edited");
    // The safety copy has to outlast a failed restore as well, or the last save would be lost with
    // nothing put in its place.
    EXPECT_EQ(Get(documentFolder / "velkdatastore_copy" / "velkdatastore.dat"), "saved");
    EXPECT_FALSE(fs::exists(documentFolder / "old.vlk"));
    // The folder the restore worked in may not stay behind half filled.
    EXPECT_FALSE(fs::exists(documentFolder / ".velk_restore"));
    EXPECT_TRUE(store.open);
    EXPECT_TRUE(opened.empty());
}

TEST_F(StoreBackupsTest, VersionFileRecordsTheSaveDate)
{
    // Set after the jobs were built: the clock reads this member at each call, so the new date
    // counts. It is written month first, 5 March 2012 as 03/05/2012.
    now = test::LocalTime(2012, 3, 5, 10, 0, 0);
    versionFile.Write();
    EXPECT_EQ(Get(documentFolder / "velkdatastore" / "VelkVersion.txt"), "03/05/2012\r\n\r\nVELK  Version 3.5.31\r\n");

    // No such folder exists, so the file cannot be written and the failure has to be told in a
    // message.
    store.root = (home.Folder().Path() / "nowhere").string() + "/";
    test::Prompts().AnswerMessage(IDOK);
    versionFile.Write();
    // This local hides the member of the same name from here on, so the call to Write has to stand
    // above it.
    const fs::path versionFile = home.Folder().Path() / "nowhere" / "velkdatastore" / "VelkVersion.txt";
    EXPECT_EQ(test::Prompts().Texts().at(0), "VELK version File failed in: " + versionFile.string() + "\n" +
                                                 versionFile.string() + ": No such file or directory");
}

}  // namespace
}  // namespace velk
