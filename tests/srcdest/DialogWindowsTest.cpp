/*
 * Runs the editor's add, edit, replicate, group name and custom status commands through real Qt
 * windows. A test opens a stored list, queues the answers it expects to give, then calls the
 * command; the command opens its window, and the queued lambda types and clicks in it before the
 * command returns. Answers must therefore be queued before the step that asks for them, nested
 * windows included. Results are then read from the list rows, the model, the stored text and the
 * recorded prompt texts. In those recorded texts a window leaves an empty string and a message box
 * leaves its wording.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "app/WindowInput.h"
#include "controller/PageDialogDriver.h"
#include "platform/TSListCtrl.h"
#include "srcdest/CustomStatusDlg.h"
#include "srcdest/DeviceDefineDlg.h"
#include "srcdest/DeviceReplicateDlg.h"
#include "srcdest/GroupNamesDlg.h"
#include "srcdest/LevelListView.h"
#include "srcdest/SrcDestFixture.h"
#include "srcdest/SrcDestQtDialogs.h"

namespace {

using velk::test::AnswerThroughWindow;
using velk::test::Prompts;

// Runs several passes because handling one event can post another, such as a focus change or an
// editor being opened again. It does not wait, so a timer that is not yet due does not fire here.
void Settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// Types into a cell as a user would: a click opens its editor, the text goes in (a combo
// picks the entry), and the editor is closed.
void TypeIntoCell(CTSListCtrl& list, int row, int column, const QString& text)
{
    list.EditCell(row, column);
    Settle();
    // Visibility decides which editor the cell opened. The pointer alone is not enough, as a combo
    // may exist without being the editor in use.
    if (CInPlaceCombo* combo = list.InPlaceCombo(); combo && combo->isVisible()) {
        const int entry = combo->findText(text);
        // A failed ASSERT leaves only this helper, with the cell editor still open; the calling
        // test carries on.
        ASSERT_GE(entry, 0) << text.toStdString();
        combo->setCurrentIndex(entry);
    } else {
        ASSERT_TRUE(list.InPlaceEdit() && list.InPlaceEdit()->isVisible());
        list.InPlaceEdit()->selectAll();
        QTest::keyClicks(list.InPlaceEdit(), text);
    }
    // Committing may be refused, in which case the list opens the cell again. Callers that expect
    // a refusal look at the in-place editor after this helper returns.
    list.CommitInPlaceEdit();
    Settle();
}

// Returns the first row whose trimmed text equals the argument, case included. Trimming strips
// only the ends, so padding inside a name such as "MON   01" must be written out by the caller.
// The -1 for no match is passed straight on as a row number by several callers, so the text they
// look up has to be present.
int RowOfText(const CTSListCtrl& list, int column, const QString& text)
{
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (list.GetItemText(row, column).trimmed() == text)
            return row;
    return -1;
}

// A drag of tree names released over the custom status list.
void DropNames(CCustomStatusDlg& window, const QStringList& names, QPoint at)
{
    // The two events only borrow the mime data, so the pointer has to own it until both have been
    // delivered.
    std::unique_ptr<QMimeData> data(CCustomStatusTree::NamesData(names));
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    // Sent to the viewport because a Qt item view receives its drag events there; the drop point
    // is in viewport coordinates too. The enter event goes first, as in a real drag.
    QApplication::sendEvent(window.List()->viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.List()->viewport(), &drop);
}

// Replaces the text by key events, so the field's own input checks run as they would for a user.
// The separate Backspace makes an empty text work as well: typing nothing over a selection would
// leave the old text in place.
void Retype(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Escape at the window ends it as its Cancel does: with the focus where the window puts it,
// and with the focus in each of its lists (a person clicked a row first).
void ExpectEscapeCancels(QDialog& window)
{
    // The null entry stands for the round in which the focus stays where the window puts it.
    std::vector<QWidget*> places{nullptr};
    for (CTSListCtrl* list : window.findChildren<CTSListCtrl*>())
        places.push_back(list);
    for (QWidget* place : places) {
        // A QDialog starts with the result Rejected, so without this the last check could pass
        // even if Escape had not set a result. The window is also shown anew each round, since the
        // Escape before it has hidden it.
        window.setResult(QDialog::Accepted);
        window.show();
        window.activateWindow();
        Settle();
        if (place)
            place->setFocus();
        Settle();
        velk::test::WindowInput(window).Key(Qt::Key_Escape);
        const std::string where = window.windowTitle().toStdString() + ", focus in " +
                                  (place ? place->objectName().toStdString() : std::string("its first control"));
        EXPECT_FALSE(window.isVisible()) << where;
        EXPECT_EQ(window.result(), QDialog::Rejected) << where;
    }
}

// The editor with the program's dialogs, over a controller whose level 2 "KEY" is served by
// the pool "KEYPOOL" (5); the fixture's levels 1 "VID" and 4 "AUD" and pool 3 stay.
class DialogWindowsTest : public velk::test::SrcDestEditorTest {
protected:
    void SetUp() override
    {
        // The base class goes first, as the stored model and the editor used below come from the
        // fixture.
        SrcDestEditorTest::SetUp();
        auto model = StoredModel();
        // Clearing drops the fixture's levels too, so VID and AUD are added again beside the new
        // KEY.
        model->ClearLevels();
        model->AddLevel({1, "VID", "Analog Video", 1, "0", "", 4095});
        model->AddLevel({2, "KEY", "Analog Audio Left", 1, "0", "", 4095});
        model->AddLevel({4, "AUD", "AES Audio", 3, "0", "", 4095});
        *model->TiePools.GetPool(1) = {5, 0x2, 0x2, 0, 4, "KEYPOOL", -1};
        // The tests open their lists with kLoadStored, so the changed levels and pool must be in
        // the data store before a test body runs.
        ASSERT_EQ(model->SaveToDataStore("QX7"), 1);
        editor->SetDialogs(std::make_unique<CSrcDestQtDialogs>(*editor));
    }
};

// One list, numbered 8, goes through four commands without being reloaded, so each step builds on
// the rows left by the one before. StoreList then writes the outcome, which is checked as text and
// through the model.
TEST_F(DialogWindowsTest, EveryDialogDrivenThroughItsWindowsEndsInTheStoredText)
{
    editor->OpenList(8, CVelkEditor::kLoadStored);

    // A new destination MON 01 / M 01 in new groups, output 40 on VID and the pool on KEY.
    AnswerThroughWindow<CSrcDstDeviceDefineModel, CSrcDstDeviceDefineDlg>([](CSrcDstDeviceDefineDlg& window) {
        // This lambda neither accepts nor cancels the window. AnswerThroughWindow ends it as
        // accepted, which is why the new row can be looked up after OnAddDevice. Tests that pass
        // false as its last argument end the window themselves.
        window.show();
        QTest::keyClicks(window.GroupBox(0)->lineEdit(), "mon");
        QTest::keyClicks(window.ExtensionEdit(0), "01");
        QTest::keyClicks(window.GroupBox(1)->lineEdit(), "m");
        QTest::keyClicks(window.ExtensionEdit(1), "01");
        // The largest name pads group and extension to 8 characters: "MON", three spaces and two
        // digits. With the extension size at 3, further down, it becomes "MON", two spaces and
        // "999".
        EXPECT_EQ(window.MaximumEdit(0)->text(), "MON   99");
        CLevelListView& levels = *window.LevelList();
        TypeIntoCell(levels, RowOfText(levels, 0, "VID"), 1, "40");
        TypeIntoCell(levels, RowOfText(levels, 0, "KEY"), 2, "KEYPOOL");
        TypeIntoCell(levels, RowOfText(levels, 0, "KEY"), 3, "Mono Left");
    });
    editor->OnAddDevice(8);
    const int mon = RowOf("MON   01");
    ASSERT_GE(mon, 0);
    EXPECT_EQ(editor->List().Cell(mon, 3), "M 01");
    EXPECT_EQ(editor->List().Cell(mon, 4), "40");

    // Five copies, the outputs counting up.
    editor->List().SelectOnly(mon);
    AnswerThroughWindow<CDeviceReplicateModel, CDeviceReplicateDlg>([](CDeviceReplicateDlg& window) {
        window.show();
        EXPECT_EQ(window.CountEdit()->text(), "1");
        Retype(window.CountEdit(), "5");
    });
    editor->OnReplicate(8);
    // The copies continue both the extension and the output: five copies of 01 end at 06, and
    // output 40 ends at 40 + 5 = 45.
    ASSERT_GE(RowOf("MON   06"), 0);
    EXPECT_EQ(editor->List().Cell(RowOf("MON   06"), 4), "45");

    // Group names: VTR added to the 8-character groups, MON's extension size raised to 3.
    AnswerThroughWindow<CGrpNamesModel, CGrpNamesDlg>([](CGrpNamesDlg& window) {
        window.show();
        // Queued before the click on the add button, because the click opens the inner window and
        // returns only when that window has been answered.
        AnswerThroughWindow<CAddGrpNameModel, CAddGrpNameDlg>([](CAddGrpNameDlg& add) {
            QTest::keyClicks(add.NameEdit(), "vtr");
            QTest::keyClicks(add.ExtSizeEdit(), "3");
        });
        window.findChild<QPushButton*>(QString::number(CGrpNamesDlg::kAdd8))->click();
        CTSListCtrl& groups = *window.List(0);
        ASSERT_GE(RowOfText(groups, 1, "VTR"), 0);
        TypeIntoCell(groups, RowOfText(groups, 1, "MON"), 2, "3");
        EXPECT_EQ(window.MaximumEdit(0)->text(), "MON  999");
    });
    editor->OnEditGroupNames(8);

    // Custom status for MON 01 and D2, dropped from the tree once the list is stored.
    Prompts().AnswerMessage(velk::IDYES);
    AnswerThroughWindow<CCustomStatusModel, CCustomStatusDlg>([](CCustomStatusDlg& window) {
        window.show();
        DropNames(window, {"MON   01", "D2"}, QPoint(5, 300));
        CTSListCtrl& list = *window.List();
        // Each device takes two rows, the 8-character status text above the 4-character one. Rows
        // 0 and 1 belong to MON 01, rows 2 and 3 to D2.
        ASSERT_EQ(list.GetItemCount(), 4);
        TypeIntoCell(list, 0, 3, "ON AIR");
        TypeIntoCell(list, 1, 3, "AIR");
        TypeIntoCell(list, 2, 3, "PREVIEW");
        TypeIntoCell(list, 3, 3, "PVW");
    });
    editor->OnCustomStatus(8);
    EXPECT_TRUE(editor->HasChanges());
    editor->StoreList(8);

    const std::string text = Stored("QX7");
    for (const char* expected : {"\"MON   01\"", "\"MON   06\"", "\"M 06\"", "\"VTR\"", "\"ON AIR\" , \"AIR\"",
                                 "\"PREVIEW\" , \"PVW\""})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    auto stored = StoredModel();
    const int index = stored->Destinations.LookupIndexByName("MON   03");
    ASSERT_GE(index, 0);
    // Arrays by level start at 0, so entry 0 is level 1, VID. MON 03 is the second copy: 40 + 2 =
    // 42.
    EXPECT_EQ(stored->Destinations.GetDevice(index)->levels[0], 42);
    std::array<int32_t, 16> pools{};
    stored->GetDestPoolsPerLevel(index, pools);
    // Entry 1 is level 2, KEY.
    EXPECT_EQ(pools[1], 5) << "the copies keep the pool on KEY";
    GroupName group;
    ASSERT_TRUE(stored->GetGroupByName("MON", group, 0));
    EXPECT_EQ(group.extensionSize, 3);
    ASSERT_TRUE(stored->GetGroupByName("VTR", group, 0));
    EXPECT_EQ(group.extensionSize, 3);
    // An answer left over would mean that an expected question or window never came up.
    EXPECT_EQ(Prompts().PendingAnswers(), 0u);
}

TEST_F(DialogWindowsTest, DefinitionWindowRefusesAndKeepsItsKeys)
{
    editor->OpenList(8, CVelkEditor::kLoadStored);
    // Here the lambda builds the window over the model itself and returns the result, so the
    // refusals can be followed on one open window. The cast relies on OnAddDevice opening a
    // CSrcDstDeviceDefineModel.
    Prompts().AnswerDialog([](velk::ModalDialog& dialog) {
        CSrcDstDeviceDefineDlg window(static_cast<CSrcDstDeviceDefineModel&>(dialog));
        window.show();
        QPushButton* ok = velk::ResultButton(window, velk::IDOK);
        // The index takes 0 to 1999: a fourth digit after "200" is dropped.
        window.IndexEdit()->clear();
        // Answers the range message set off by the last digit of "2000". The "x" typed afterwards
        // is dropped without a message, so one answer is enough.
        Prompts().AnswerMessage(velk::IDOK);
        QTest::keyClicks(window.IndexEdit(), "2000");
        EXPECT_EQ(window.IndexEdit()->text(), "200");
        QTest::keyClicks(window.IndexEdit(), "x");
        EXPECT_EQ(window.IndexEdit()->text(), "200");
        // Extensions hold hexadecimal digits; Enter there does not close the dialog.
        QTest::keyClicks(window.ExtensionEdit(0), "1g-c");
        EXPECT_EQ(window.ExtensionEdit(0)->text(), "1C");
        QTest::keyClick(window.ExtensionEdit(0), Qt::Key_Return);
        EXPECT_TRUE(window.isVisible());
        // Only an extension has been typed so far. Without a group the 8-character name counts as
        // blank, and OK is refused.
        Prompts().AnswerMessage(velk::IDOK);
        ok->click();
        // A group chosen from the list fixes the size; the name D1 is taken.
        QTest::keyClicks(window.GroupBox(0)->lineEdit(), "D1");
        // The group "D1" uses 2 of the 8 characters, which leaves 6 for the extension.
        EXPECT_EQ(window.ExtSizeSpin(0)->value(), 6);
        EXPECT_FALSE(window.ExtSizeSpin(0)->isEnabled());
        // With the extension emptied the name is the bare "D1", which the list already holds.
        Retype(window.ExtensionEdit(0), "");
        Prompts().AnswerMessage(velk::IDOK);
        ok->click();
        // A pool chosen on VID also takes AUD, which it serves too.
        CLevelListView& levels = *window.LevelList();
        TypeIntoCell(levels, RowOfText(levels, 0, "VID"), 2, "POOLTHREE");
        EXPECT_EQ(levels.GetItemText(RowOfText(levels, 0, "AUD"), 2), "POOLTHREE");
        QTest::keyClicks(window.LongNameEdit(), "Studio \"A\"");
        // The extension makes the name differ from D1, so the refusal that follows comes from the
        // double quotes in the long name.
        Retype(window.ExtensionEdit(0), "7");
        Prompts().AnswerMessage(velk::IDOK);
        ok->click();
        EXPECT_TRUE(window.isVisible());
        return velk::IDCANCEL;
    });
    editor->OnAddDevice(8);
    EXPECT_EQ(Prompts().Texts(), (std::vector<std::string>{
                                     "", "The device index cannot be greater than: 1999 or less than 0",
                                     "8 characters Name can not be blank",
                                     "The 8 character device name: D1 is duplicated, Please select a different one",
                                     "Names and descriptions cannot hold a comma or a double quote"}));
    // The refused attempts and the final cancel add no row.
    EXPECT_EQ(editor->List().RowCount(), 2);
}

TEST_F(DialogWindowsTest, DefinitionWindowChecksPastedTextLikeTypedText)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    AnswerThroughWindow<CSrcDstDeviceDefineModel, CSrcDstDeviceDefineDlg>([](CSrcDstDeviceDefineDlg& window) {
        window.show();
        // The index the window proposes. A refused paste has to bring this text back, not leave
        // the field empty.
        const QString free = window.IndexEdit()->text();
        Prompts().AnswerMessage(velk::IDOK);
        window.IndexEdit()->selectAll();
        // insert() puts the text in as one piece without key events, like a paste, and replaces
        // the selection made just before.
        window.IndexEdit()->insert("5000");
        EXPECT_EQ(window.IndexEdit()->text(), free);
        QTest::keyClicks(window.GroupBox(0)->lineEdit(), "cam");
        window.ExtensionEdit(0)->insert("1,2\"");
        // Unwanted characters are dropped one by one, so the comma and the quote go while both
        // digits stay.
        EXPECT_EQ(window.ExtensionEdit(0)->text(), "12");
    });
    editor->OnAddDevice(7);
    EXPECT_EQ(Prompts().Texts(), (std::vector<std::string>{
                                     "", "The device index cannot be greater than: 1999 or less than 0"}));
    const int cam = RowOf("CAM   12");
    ASSERT_GE(cam, 0);
    EXPECT_EQ(editor->List().Cell(cam, CDeviceListModel::kIndexColumn), "0");
}

TEST_F(DialogWindowsTest, StepButtonsWriteTheRowEvenWhenTheDialogIsCancelled)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    editor->List().SelectOnly(0);
    // Read before the command starts, since the lambda needs it while the window is open.
    const QString second = QString::fromStdString(editor->List().Cell(1, CDeviceListModel::kName8Column)).trimmed();
    AnswerThroughWindow<CSrcDstDeviceDefineModel, CSrcDstDeviceDefineDlg>(
        [&second](CSrcDstDeviceDefineDlg& window) {
            window.show();
            EXPECT_FALSE(window.GroupBox(0)->isEnabled()) << "an existing device keeps its 8-character name";
            QTest::keyClicks(window.DescriptionEdit(), "Stepped");
            // Stepping first writes the shown device to its row, then loads the next one, hence
            // the empty description. The cancel that follows discards only the second device's
            // entries, and row 0 keeps "Stepped".
            window.StepButton(CSrcDstDeviceDefineModel::kNext)->click();
            EXPECT_EQ(window.DescriptionEdit()->text(), "");
            EXPECT_EQ(window.GroupBox(0)->currentText(), second);
            velk::ResultButton(window, velk::IDCANCEL)->click();
        },
        false);
    editor->OnEditDevice();
    EXPECT_EQ(editor->List().RecordOfRow(0)->description, "Stepped");
    EXPECT_TRUE(editor->HasChanges());
    // The list's selection has followed the step from row 0 to row 1.
    EXPECT_TRUE(editor->List().IsSelected(1));
}

TEST_F(DialogWindowsTest, ReplicationWindowLowersTheCountToTheRoomLeft)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    // Fills the list to 1990 rows. Indexes run from 0 to 1999, so 2000 - 1990 = 10 places are left
    // for copies. The row count grows with each row added, which ends the loop and keeps the
    // filler names distinct.
    CDeviceListModel::RowValues filler;
    filler.levels.fill(-1);
    while (editor->List().RowCount() < 1990) {
        filler.name8 = "F" + std::to_string(editor->List().RowCount());
        editor->List().AddRow(filler, true);
    }
    editor->List().SelectOnly(RowOf("A"));
    AnswerThroughWindow<CDeviceReplicateModel, CDeviceReplicateDlg>(
        [](CDeviceReplicateDlg& window) {
            window.show();
            Retype(window.CountEdit(), "20");
            Prompts().AnswerMessage(velk::IDOK);
            velk::ResultButton(window, velk::IDOK)->click();
            // The refused 20 is replaced by the 10 that still fit and the window stays open, so
            // the user could accept the lowered count.
            EXPECT_EQ(window.CountEdit()->text(), "10");
            EXPECT_TRUE(window.isVisible());
            velk::ResultButton(window, velk::IDCANCEL)->click();
        },
        false);
    editor->OnReplicate(7);
    EXPECT_EQ(Prompts().Texts().back(), "You can only replicate this device 10 times");
    EXPECT_EQ(editor->List().RowCount(), 1990);
}

TEST_F(DialogWindowsTest, GroupNamesWindowRefusesBadGroupsAndCancelKeepsTheModel)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    AnswerThroughWindow<CGrpNamesModel, CGrpNamesDlg>(
        [](CGrpNamesDlg& window) {
            window.show();
            AnswerThroughWindow<CAddGrpNameModel, CAddGrpNameDlg>([](CAddGrpNameDlg& add) {
                QPushButton* ok = velk::ResultButton(add, velk::IDOK);
                // The inner window is refused three times before it is accepted: for a blank name,
                // for "a", which matches the existing group A once in capitals, and for size 6.
                // "CAM" takes 3 of 8 characters, so 5 is the largest size allowed.
                Prompts().AnswerMessage(velk::IDOK);
                ok->click();
                QTest::keyClicks(add.NameEdit(), "a");
                Prompts().AnswerMessage(velk::IDOK);
                ok->click();
                EXPECT_EQ(add.NameEdit()->text(), "") << "a duplicate is emptied";
                QTest::keyClicks(add.NameEdit(), "cam");
                QTest::keyClicks(add.ExtSizeEdit(), "6");
                Prompts().AnswerMessage(velk::IDOK);
                ok->click();
                EXPECT_EQ(add.ExtSizeEdit()->text(), "");
                QTest::keyClicks(add.ExtSizeEdit(), "5");
            });
            window.findChild<QPushButton*>(QString::number(CGrpNamesDlg::kAdd8))->click();
            CTSListCtrl& groups = *window.List(0);
            EXPECT_EQ(groups.GetItemText(RowOfText(groups, 1, "CAM"), 0), "5") << "the lowest free index";
            // Source A uses group A, destination D1 group D1: neither goes.
            groups.SelectRows(RowOfText(groups, 1, "A"), RowOfText(groups, 1, "A"));
            // Deleting asks twice: Yes confirms the question, OK closes the message that the group
            // is in use.
            Prompts().AnswerMessage(velk::IDYES);
            Prompts().AnswerMessage(velk::IDOK);
            window.findChild<QPushButton*>(QString::number(CGrpNamesDlg::kDelete8))->click();
            groups.SelectRows(RowOfText(groups, 1, "D1"), RowOfText(groups, 1, "D1"));
            Prompts().AnswerMessage(velk::IDYES);
            Prompts().AnswerMessage(velk::IDOK);
            window.findChild<QPushButton*>(QString::number(CGrpNamesDlg::kDelete8))->click();
            EXPECT_GE(RowOfText(groups, 1, "D1"), 0);
            // D1 and six digits fill the 8 characters.
            const int d1 = RowOfText(groups, 1, "D1");
            // Size 7 would make 2 + 7 = 9 characters. The cell goes back to 6 and its editor opens
            // again.
            Prompts().AnswerMessage(velk::IDOK);
            TypeIntoCell(groups, d1, 2, "7");
            EXPECT_EQ(groups.GetItemText(d1, 2), "6");
            EXPECT_TRUE(groups.InPlaceEdit()->isVisible()) << "the cell is opened again";
            velk::ResultButton(window, velk::IDCANCEL)->click();
        },
        false);
    editor->OnEditGroupNames(7);
    // Two empty strings lead the list because the inner window opens before any message is shown.
    EXPECT_EQ(Prompts().Texts(),
              (std::vector<std::string>{"", "", "Group name can't be blank", "Group Name is duplicate in the list",
                                        "The extension size can not be more than 5",
                                        "Do you want to delete this Group name: A?",
                                        "The Group Name: A can't be deleted, It has devices associated to it.",
                                        "Do you want to delete this Group name: D1?",
                                        "The Group Name: D1 can't be deleted, It has devices associated to it.",
                                        "The extension size can not be more than: 6  or less than  0"}));
    GroupName group;
    // CAM was in the window's list, but cancelling the outer window keeps it out of the model even
    // though the inner one was accepted.
    EXPECT_FALSE(editor->Model().GetGroupByName("CAM", group, 0));
    EXPECT_FALSE(editor->HasChanges());
}

// The sort direction of a column lasts from one opening of the dialog to the next: the first
// click of the second opening sorts the other way.
TEST_F(DialogWindowsTest, GroupNameSortDirectionOutlivesTheDialog)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    std::vector<QString> orders;
    for (int opening = 0; opening < 2; ++opening) {
        AnswerThroughWindow<CGrpNamesModel, CGrpNamesDlg>(
            [&orders](CGrpNamesDlg& window) {
                window.show();
                CTSListCtrl& groups = *window.List(0);
                // The click goes to the header's viewport, 5 pixels inside column 1, and so takes
                // the same path as a user's sort click.
                QTest::mouseClick(groups.horizontalHeader()->viewport(), Qt::LeftButton, {},
                                  QPoint(groups.horizontalHeader()->sectionPosition(1) + 5, 5));
                Settle();
                orders.push_back(groups.GetItemText(0, 1).trimmed());
                velk::ResultButton(window, velk::IDCANCEL)->click();
            },
            false);
        editor->OnEditGroupNames(7);
    }
    ASSERT_EQ(orders.size(), 2u);
    // Only a difference is required, so the check does not depend on which direction the first
    // click gives. It does need at least two different group names.
    EXPECT_NE(orders[0], orders[1]) << "ascending first, then descending";
}

TEST_F(DialogWindowsTest, CustomStatusWindowRefusesAndSaveThenCancelMarksTheList)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    AnswerThroughWindow<CCustomStatusModel, CCustomStatusDlg>(
        [](CCustomStatusDlg& window) {
            window.show();
            CTSListCtrl& list = *window.List();
            // Nothing has been added or selected yet, so Delete brings up the first of the three
            // messages.
            QTest::keyClick(&list, Qt::Key_Delete);
            DropNames(window, {"A", "B"}, QPoint(5, 300));
            // A is already listed, so this drop is refused with a message and the count stays at
            // two pairs.
            DropNames(window, {"A"}, QPoint(5, 300));
            ASSERT_EQ(list.GetItemCount(), 4);
            EXPECT_EQ(list.GetItemText(2, 0), "1");
            // After a drop, a double-click in the tree adds one more pair.
            QTreeWidgetItem* c = window.Tree()->findItems("C", Qt::MatchExactly | Qt::MatchRecursive).value(0);
            ASSERT_TRUE(c);
            window.Tree()->setCurrentItem(c);
            // Emitting the signal runs the connected handler without mouse positions. The item is
            // made current first, so that the signal's item and the tree's current item agree.
            emit window.Tree()->itemDoubleClicked(c, 0);
            EXPECT_EQ(list.GetItemCount(), 6);
            TypeIntoCell(list, 0, 3, "TALLY");
            TypeIntoCell(list, 1, 3, "TALLY");
            EXPECT_TRUE(list.InPlaceEdit()->isVisible()) << "a 4-character cell of 5 is opened again";
            // The refused cell is still open, so the shorter text is typed straight into it rather
            // than through TypeIntoCell, which would open the cell anew.
            list.InPlaceEdit()->selectAll();
            QTest::keyClicks(list.InPlaceEdit(), "TLY");
            list.CommitInPlaceEdit();
            Settle();
            // Both pairs at once through the edit dialog.
            list.SelectRows(0, 3);
            AnswerThroughWindow<CEditCustomStatusModel, CEditCustomStatusDlg>([](CEditCustomStatusDlg& edit) {
                edit.show();
                // One row for each level: VID, KEY, AUD. Row 2 is therefore AUD, with the
                // 8-character text in column 1 and the 4-character text in column 2. In the main
                // list the levels start at column 3, so AUD is column 3 + 2 = 5.
                EXPECT_EQ(edit.List()->GetItemCount(), 3);
                TypeIntoCell(*edit.List(), 2, 1, "MUTED");
                TypeIntoCell(*edit.List(), 2, 2, "MUTE");
            });
            QTest::keyClick(&list, Qt::Key_E, Qt::ControlModifier);
            EXPECT_EQ(list.GetItemText(2, 5), "MUTED");
            // Save writes the table to the editor's model at once. The cancel after it closes the
            // window without taking that back, so the list counts as changed.
            window.findChild<QPushButton*>(QString::number(CCustomStatusDlg::kSave))->click();
            velk::ResultButton(window, velk::IDCANCEL)->click();
        },
        false);
    // These answer the three messages raised inside the lambda above. Queuing them here is early
    // enough, as the lambda does not run until OnCustomStatus is called.
    Prompts().AnswerMessage(velk::IDOK);
    Prompts().AnswerMessage(velk::IDOK);
    Prompts().AnswerMessage(velk::IDOK);
    editor->OnCustomStatus(7);
    EXPECT_EQ(Prompts().Texts(), (std::vector<std::string>{"", "Select a device from the Custom Status list first",
                                                           "The Device: A is already in the List",
                                                           "4 Char name needs at most 4 characters", ""}));
    EXPECT_TRUE(editor->HasChanges()) << "what Save wrote is stored with the list";
    const std::vector<CustomStatus>& table = editor->Model().CustomStatusTable(CQX7Editor::kSourceTable);
    ASSERT_GE(table.size(), 2u);
    // AUD is level 4, so its text sits at entry 3. A and B both carry the text, as one edit
    // covered both selected pairs.
    EXPECT_EQ(table[0].names8[3], "MUTED");
    EXPECT_EQ(table[1].names4[3], "MUTE");
    // The bits 0, 1 and 3 stand for the levels 1, 2 and 4: 1 + 2 + 8 = 0xB.
    EXPECT_EQ(table[0].levelMask, 0xB);
}

TEST_F(DialogWindowsTest, EscapeIsCancelInEveryDialogOfTheLists)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    std::vector<std::string> seen;
    // Notes the window's title, then runs the Escape rounds on it. The titles are counted at the
    // end, so a window that never opened cannot go unnoticed.
    const auto escape = [&seen](QDialog& window) {
        seen.push_back(window.windowTitle().toStdString());
        ExpectEscapeCancels(window);
    };
    AnswerThroughWindow<CSrcDstDeviceDefineModel, CSrcDstDeviceDefineDlg>(escape, false);
    editor->OnAddDevice(7);
    editor->List().SelectOnly(RowOf("A"));
    AnswerThroughWindow<CDeviceReplicateModel, CDeviceReplicateDlg>(escape, false);
    editor->OnReplicate(7);
    AnswerThroughWindow<CGrpNamesModel, CGrpNamesDlg>(
        [&](CGrpNamesDlg& window) {
            // The inner window runs its own rounds during the click on the add button. The outer
            // window is tested only after that, since its first Escape hides it.
            AnswerThroughWindow<CAddGrpNameModel, CAddGrpNameDlg>(escape, false);
            window.show();
            window.findChild<QPushButton*>(QString::number(CGrpNamesDlg::kAdd8))->click();
            escape(window);
        },
        false);
    editor->OnEditGroupNames(7);
    AnswerThroughWindow<CCustomStatusModel, CCustomStatusDlg>(
        [&](CCustomStatusDlg& window) {
            window.show();
            DropNames(window, {"A"}, QPoint(5, 300));
            ASSERT_EQ(window.List()->GetItemCount(), 2);
            // The edit window works on selected rows, so the pair just dropped is selected before
            // Ctrl+E.
            window.List()->SelectRows(0, 1);
            AnswerThroughWindow<CEditCustomStatusModel, CEditCustomStatusDlg>(escape, false);
            QTest::keyClick(window.List(), Qt::Key_E, Qt::ControlModifier);
            escape(window);
        },
        false);
    editor->OnCustomStatus(7);
    // Six windows: definition, replication, add group, group names, edit status and custom status.
    EXPECT_EQ(seen.size(), 6u);
    // The pair dropped into the custom status list was never saved, so cancelling leaves the list
    // unchanged.
    EXPECT_FALSE(editor->HasChanges());
    EXPECT_EQ(Prompts().PendingAnswers(), 0u);
}

}  // namespace
