// The two backup dialogs driven through their widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "app/document/BackupSettingsDlg.h"
#include "app/document/RenameBackupFileDlg.h"
#include "ShellTestSupport.h"
#include "app/dialogs/DsConfigDlg.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFolder.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

// Works the backup rename and settings dialogs through their widgets, found by numeric object
// names, then checks the result code, the dialog's fields and the messages raised. Answers to
// message boxes and folder choices are queued in test::Prompts() before the step that asks,
// because the asking happens inside the click. Browse is also called directly on the dialog
// object, and the store configuration window is built and inspected without being run.
void Press(QDialog& dialog, QDialogButtonBox::StandardButton which)
{
    dialog.findChild<QDialogButtonBox*>()->button(which)->click();
}

TEST(RenameBackupFileDlg, OkRefusesABlankNameAndTakesAGoodOne)
{
    test::TestFolder backups;
    CRenameBackupFileDlg dialog(backups.Path().string(), "Studio1_20111107_140509__MENU");
    // One answer is queued for two presses of OK: the blank name raises the message and leaves the
    // dialog open, while "Show day" closes it without asking. The exact list of texts at the end
    // holds both presses to that.
    test::Prompts().AnswerMessage(IDOK);
    const int result = test::Drive(dialog, [](QDialog& shown) {
        EXPECT_EQ(shown.windowTitle(), "Rename Folder");
        auto* edit = shown.findChild<QLineEdit*>("1250");
        EXPECT_EQ(edit->text(), "Studio1_20111107_140509__MENU");
        edit->setText("");
        Press(shown, QDialogButtonBox::Ok);
        EXPECT_TRUE(shown.isVisible());
        edit->setText("Show day");
        Press(shown, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.Name, "Show day");
    EXPECT_EQ(test::Prompts().Texts(), std::vector<std::string>{"Backup folder name cannot be blank"});
}

TEST(RenameBackupFileDlg, CancelKeepsTheProposedName)
{
    CRenameBackupFileDlg dialog("/nowhere", "proposed");
    // Cancel raises a message too, naming the backup that will be made, so it needs an answer. The
    // typed "other" must reach neither that message nor Name.
    test::Prompts().AnswerMessage(IDOK);
    const int result = test::Drive(dialog, [](QDialog& shown) {
        shown.findChild<QLineEdit*>("1250")->setText("other");
        Press(shown, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog.Name, "proposed");
    EXPECT_EQ(test::Prompts().Texts(), std::vector<std::string>{"The backup will be made with this name: proposed"});
}

TEST(BackupSettingsDlg, ChecksFolderAndRenameFlagGoBackToTheSettings)
{
    test::TestFolder folder;
    CSettingsValues settings;
    // The folder is deliberately not created here, since browsing has to cope with a configured
    // folder that does not exist.
    settings.BackupDirectory = (folder.Path() / "not yet").string();
    CBackupSettingsDlg dialog;
    dialog.LoadFrom(settings);
    const fs::path chosen = folder.Path() / "chosen";
    // Queued before the dialog runs, because the click on button 1257 asks for the folder while
    // Drive is still busy.
    test::Prompts().AnswerFolder(chosen.string());

    const int result = test::Drive(dialog, [&](QDialog& shown) {
        EXPECT_EQ(shown.windowTitle(), "Backup Datastore Settings");
        auto* events = shown.findChild<QListWidget*>("1011");
        EXPECT_EQ(events->count(), 4);
        EXPECT_EQ(events->item(0)->text(), "On Select from Menu");
        EXPECT_EQ(events->item(0)->checkState(), Qt::Checked);
        events->item(0)->setCheckState(Qt::Unchecked);
        // One event goes from checked to unchecked and another is checked, so both directions are
        // seen on the way back: item 0 ends as "0" and item 3 as "1" in BackupEvents.
        events->item(3)->setCheckState(Qt::Checked);
        shown.findChild<QCheckBox*>("1216")->setChecked(true);
        EXPECT_TRUE(shown.findChild<QLineEdit*>("1256")->isReadOnly());
        // It looks it: drawn on the dialog's background, not as an edit that takes typing.
        EXPECT_EQ(shown.findChild<QLineEdit*>("1256")->palette().color(QPalette::Base),
                  shown.findChild<QLineEdit*>("1256")->palette().color(QPalette::Window));
        shown.findChild<QPushButton*>("1257")->click();
        EXPECT_EQ(shown.findChild<QLineEdit*>("1256")->text().toStdString(), chosen.string());
        Press(shown, QDialogButtonBox::Ok);
    });
    ASSERT_EQ(result, IDOK);
    // Browsing from a folder that did not exist yet creates it and preselects nothing.
    EXPECT_TRUE(fs::is_directory(folder.Path() / "not yet"));
    EXPECT_EQ(test::Prompts().Records().at(0).caption, "Current backup folder is:");
    EXPECT_EQ(test::Prompts().Records().at(0).text, "");

    // The choices go back through this call after OK. The event flags are stored as the texts "0"
    // and "1", the rename flag as a number.
    dialog.StoreTo(settings);
    EXPECT_EQ(settings.BackupEvents[0].Active, "0");
    EXPECT_EQ(settings.BackupEvents[3].Active, "1");
    EXPECT_EQ(settings.BackupEvents[3].Name, "On Close");
    EXPECT_EQ(settings.BackupDirectory, chosen.string());
    EXPECT_EQ(settings.AllowBackupRename, 1);
}

// A folder inside the open document's store or safety copy is refused with the reason: saves,
// opens and closes replace those with everything in them. The folder set before stays.
TEST(BackupSettingsDlg, BrowseRefusesAFolderInsideTheStoreOrTheSafetyCopy)
{
    test::TestFolder folder;
    CBackupSettingsDlg dialog;
    dialog.Folder = (folder.Path() / "backups").string();
    dialog.DocumentRoot = (folder.Path() / "studio").string() + "/";
    // The first name is the beginning of the second, so both are tried: a folder under either one
    // must be refused.
    for (const char* inside : {"velkdatastore", "velkdatastore_copy"}) {
        SCOPED_TRACE(inside);
        // Clears what the previous pass recorded and queued, so that Texts().back() belongs to
        // this folder.
        test::Prompts().Reset();
        const fs::path chosen = folder.Path() / "studio" / inside / "Backup";
        test::Prompts().AnswerFolder(chosen.string());
        test::Prompts().AnswerMessage(IDOK);
        EXPECT_FALSE(dialog.Browse());
        EXPECT_EQ(dialog.Folder, (folder.Path() / "backups").string());
        // rfind with position 0 matches at the start of the text or not at all, which makes this a
        // prefix check; the name of the refused place after it is left open.
        EXPECT_EQ(test::Prompts().Texts().back().rfind("The folder " + chosen.string() + " lies inside the ", 0), 0u)
            << test::Prompts().Texts().back();
    }
}

}  // namespace
}  // namespace velk

namespace {

TEST(DsConfigDlg, NameAndPathLookReadOnly)
{
    CDsConfigDlg store;
    store.StoreName = "velkdatastore";
    store.RootDirectory = "/srv/studio1/";
    CDsConfigWindow window(store);
    for (int id : {1010, 1130}) {
        // Stops the test here on an unknown id, as the next lines dereference the field.
        ASSERT_NE(window.Field(id), nullptr) << id;
        EXPECT_TRUE(window.Field(id)->isReadOnly()) << id;
        EXPECT_EQ(window.Field(id)->palette().color(QPalette::Base), window.Field(id)->palette().color(QPalette::Window))
            << id;
    }
}

}  // namespace
