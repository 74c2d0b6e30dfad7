// Backups and restore: a half or damaged backup refused, two backups in one second, a backup
// folder wherever it lies, the "On Program" backup, and a restore into a new document
// (SavedWork.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "SavedWork.h"
#include "support/LocalTime.h"
#include "support/ScriptedPrompt.h"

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
    doc->Backups().SetClock([] { return test::LocalTime(2011, 11, 7, 14, 5, 9); });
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

// Wherever the backup folder lies (the document folder, the folder above it, a folder inside it),
// a menu backup holds the last save whole and restores it, and the save the restore replaces is
// whole in the backup it names; so too for a document folder whose name is 230 characters long.
TEST_F(SavedWorkTest, ABackupFolderAtAboveOrInsideTheDocumentFolderGivesWholeBackupsThatRestore)
{
    const struct {
        const char* where;
        std::function<fs::path(const fs::path& folder)> backups;
        std::string name = "studio";
    } places[] = {
        {"at the document folder", [](const fs::path& f) { return f; }},
        {"above it", [](const fs::path& f) { return f.parent_path(); }},
        {"inside it", [](const fs::path& f) { return f / "Backup"; }},
        {"a folder of 230 characters", [](const fs::path& f) { return f.parent_path() / "backups"; },
         std::string(230, 'S')},
    };
    int run = 0;
    for (const auto& place : places) {
        SCOPED_TRACE(place.where);
        const fs::path folder = Folder("placed" + std::to_string(run++)) / place.name;
        MakeLastSave(folder);
        auto doc = NewDocument();
        app.Settings.BackupDirectory = place.backups(folder).string();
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
        doc->OnCloseDocument();
        test::Prompts().Reset();
        std::string messages;
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(NextSession(fs::path(kept), messages), "the new save") << messages;
        EXPECT_EQ(NextSession(backup, messages), "the last save") << messages;
    }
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

}  // namespace
}  // namespace velk
