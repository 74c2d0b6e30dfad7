// The windows of the store's questions (one window over the three choices) and the data-store
// dialog.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QHeaderView>

#include "app/dialogs/DsConfigDlg.h"
#include "app/dialogs/LibraryPrompts.h"
#include "app/dialogs/StoreChoiceDlg.h"
#include "store/StoreChoice.h"
#include "store/TsxDataStoreFixture.h"
#include "support/ScriptedPrompt.h"

namespace velk {
namespace {

// Checks the text, buttons and results of the store's question windows, then the dialog that lists
// a data store's objects. Each question test builds one window to read its wording and passes the
// same choice to a shared helper, which builds further windows to click through. A later test
// sends a choice through the application's prompt with a scripted answer in place of a user. The
// last one fills the dialog's data from a fixture store and compares both that data and the window
// built from it.
QString LabelText(const QDialog& window)
{
    const auto labels = window.findChildren<QLabel*>();
    return labels.isEmpty() ? QString() : labels.front()->text();
}

// Each button ends its dialog with its result; the default button is the one named.
template <typename Window, typename... Args>
void ExpectButtons(const std::vector<std::pair<int, const char*>>& buttons, int defaultResult, Args&... args)
{
    // A click ends a dialog, so every button gets a new window, built from the same arguments.
    // These are taken by non-const reference, so callers must pass a named object: a temporary
    // would not compile.
    for (const auto& [result, caption] : buttons) {
        SCOPED_TRACE(caption);
        Window window(args...);
        QPushButton* button = window.Button(result);
        // A fatal failure here returns from this helper only; the calling test goes on with its
        // next line.
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), caption);
        // Checked for every listed button, so a second default fails too: with IDCANCEL as the
        // default, the delete question's IDOK and 1133 buttons must both report false.
        EXPECT_EQ(button->isDefault(), result == defaultResult);
        button->click();
        EXPECT_EQ(window.result(), result);
    }
}

TEST(DataStoreDialogs, DeleteConfirmation)
{
    const StoreChoice choice = CDSObjectDeleteConfirmDlg::Choice();
    CStoreChoiceWindow window(choice);
    EXPECT_EQ(window.windowTitle(), "Data Store Delete?");
    EXPECT_EQ(LabelText(window), "Would you like to remove the object from the permanent data store also?");
    EXPECT_EQ(window.NameField(), nullptr);
    ExpectButtons<CStoreChoiceWindow>(
        {{IDOK, "From Data Store Also"}, {1133, "From Document Only"}, {IDCANCEL, "Cancel Delete"}}, IDCANCEL, choice);
    EXPECT_EQ(CStoreChoiceDlg(choice).DialogId(), 327);
}

TEST(DataStoreDialogs, OverwriteWarning)
{
    const StoreChoice choice = CDSOverwriteWarnDlg::Choice();
    CStoreChoiceWindow window(choice);
    EXPECT_EQ(window.windowTitle(), "WARNING!  Datastore Overwrite Alert");
    EXPECT_EQ(LabelText(window),
              "Warning:  A datastore already exists in the directory you are saving your configuration to.  Hit "
              "\"Copy All\" to overwrite all existing data with your new configuration data.  Hit \"Prompt\" to be "
              "asked whether or not to overwrite each individual object.");
    ExpectButtons<CStoreChoiceWindow>({{IDOK, "Copy All"}, {1140, "Prompt"}, {IDCANCEL, "Cancel"}}, IDOK, choice);
    EXPECT_EQ(CStoreChoiceDlg(choice).DialogId(), 330);
}

TEST(DataStoreDialogs, CopyPromptShowsTheObjectName)
{
    const StoreChoice choice = CCopyObjPromptDlg::Choice("RLP1");
    CStoreChoiceWindow window(choice);
    EXPECT_EQ(window.windowTitle(), "Object Already Exists!");
    EXPECT_EQ(LabelText(window), "Do you want to copy this object?");
    // Fatal, because the next lines use the pointer; the delete question, by contrast, expects
    // null here.
    ASSERT_NE(window.NameField(), nullptr);
    EXPECT_EQ(window.NameField()->text(), "RLP1");
    EXPECT_TRUE(window.NameField()->isReadOnly());
    ExpectButtons<CStoreChoiceWindow>(
        {{IDOK, "Yes"}, {IDCANCEL, "No"}, {1141, "Yes to All"}, {1142, "No to All"}}, IDOK, choice);
    EXPECT_EQ(CStoreChoiceDlg(choice).DialogId(), 331);
}

// The document's store asks through the application's window: the delete question reaches the
// prompt as dialog 327, and the answer decides.
TEST(DataStoreDialogs, TheApplicationsStorePromptShowsTheChoiceThroughThePrompt)
{
    // The answer is scripted before Choose runs, and the value the handler returns is what Choose
    // is expected to give back.
    test::Prompts().AnswerDialog([](ModalDialog& dialog) {
        EXPECT_EQ(dialog.DialogId(), 327);
        // The cast is to a reference, so a dialog of another type throws std::bad_cast rather than
        // yielding a null pointer.
        EXPECT_EQ(dynamic_cast<CStoreChoiceDlg&>(dialog).Choice().title, "Data Store Delete?");
        return CDSObjectDeleteConfirmDlg::kFromDocumentOnly;
    });
    EXPECT_EQ(CLibraryPrompts::Shared().Choose(CDSObjectDeleteConfirmDlg::Choice()),
              CDSObjectDeleteConfirmDlg::kFromDocumentOnly);
}

class DsConfigDlgTest : public test::TsxDataStoreFixture {};

TEST_F(DsConfigDlgTest, ListsTheStoresObjectsWithTheirTypes)
{
    // Creation order matters: RLP1 is expected first and DOCLIST second, in the list and in the
    // table's rows. The device made as "RLP-32" is listed as "rlp32".
    ASSERT_EQ(store.CreateDevice("RLP1", "RLP-32"), 1);
    ASSERT_EQ(store.CreateNamedObject("DOCLIST", "devlisteditor"), 1);
    CDsConfigDlg data;
    // The data is filled before the window is built from it.
    data.StoreName = store.GetStoreName();
    data.RootDirectory = store.GetRootDirectory();
    data.ListObjects(store);
    EXPECT_EQ(data.Objects, (std::vector<std::pair<std::string, std::string>>{{"RLP1", "rlp32"},
                                                                              {"DOCLIST", "devlisteditor"}}));

    CDsConfigWindow window(data);
    EXPECT_EQ(window.windowTitle(), "Datastore Configuration Name");
    EXPECT_EQ(window.Field(1010)->text(), "velkdatastore");
    EXPECT_EQ(window.Field(1130)->text(), "c:\\cfg\\");
    EXPECT_TRUE(window.Field(1010)->isReadOnly() && window.Field(1130)->isReadOnly());
    QTableWidget* list = window.ObjectList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->horizontalHeaderItem(0)->text(), "Objects In Data Store");
    EXPECT_EQ(list->horizontalHeaderItem(1)->text(), "Model");
    // Fatal, because item() returns null for a row that does not exist, and row 1 is read next.
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->item(1, 0)->text(), "DOCLIST");
    EXPECT_EQ(list->item(1, 1)->text(), "devlisteditor");
    EXPECT_TRUE(list->showGrid());
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(data.DialogId(), 309);
}

}  // namespace
}  // namespace velk
