// The salvo editor: takes built by dragging from the device trees, written into the page
// model's store and shown again; copy, delete and the level boxes with their questions; the
// one-salvo and all-salvos views and the take limits.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "ControllerStoreFixture.h"
#include "ControllerTestSupport.h"
#include "controller/LevelRows.h"
#include "controller/SalvoEditDlg.h"
#include "platform/DialogButtons.h"
#include "support/DialogChecks.h"
#include "support/ScriptedPrompt.h"

namespace velk::test {
namespace {

using Strings = std::vector<std::string>;

// Two models are in play. The device names come from the controller saved in the store, while the
// takes are read from and written into pageModel, which gets no devices of its own. A take holds
// device indexes, so the checks translate between the names shown and the indexes stored.
class SalvoEditorTest : public ControllerStoreFixture {
protected:
    CQX7Editor pageModel{context};
    CLevelRows levels;

    void SetUp() override
    {
        ControllerStoreFixture::SetUp();
        AddController("QX7");
        CQX7Editor stored(context);
        stored.Sources.AddDevice(Device(0, "CAM 1", "C1", -1, -1));
        stored.Sources.AddDevice(Device(1, "CAM 2", "C2", -1, -1));
        stored.Sources.AddDevice(Device(2, "VTR 2", "V2", -1, -1));
        // MON 2 has index 0 and MON 1 index 1, so name order and index order differ, and a mix-up
        // of the two shows in the checks.
        stored.Destinations.AddDevice(Device(0, "MON 2", "M2", -1, -1));
        stored.Destinations.AddDevice(Device(1, "MON 1", "M1", -1, -1));
        ASSERT_EQ(stored.SaveToDataStore("QX7"), 1);
        // Level 1 is bit 0 of a take's level mask and level 2 is bit 1, so 3 means both levels and
        // 1 means VIDEO alone.
        levels.InsertLevelRow(1, "VIDEO", "Analog Video", "R1", "", -1);
        levels.InsertLevelRow(2, "AUDIO", "AES Audio", "R1", "", -1);
    }

    // The old selection is cleared first, so calls do not add up. A name that is not in the tree
    // selects nothing and raises no failure.
    static void Select(QTreeWidget& tree, const Strings& names)
    {
        tree.clearSelection();
        QTreeWidgetItem* root = tree.topLevelItem(0);
        for (const std::string& name : names)
            for (int i = 0; i < root->childCount(); ++i)
                if (root->child(i)->text(0).toStdString() == name)
                    root->child(i)->setSelected(true);
    }

    static QPoint RowPoint(const CSalvoEditWindow& window, int row)
    {
        // A negative row stands for the empty space below the list: the point lies far under the
        // last row, so a drop there hits no row.
        if (row < 0)
            return QPoint(5, 100000);
        return window.TakesList()->visualItemRect(window.TakesList()->item(row, 0)).center();
    }

    // The columns are salvo, destination, source and levels, in that order.
    static Strings RowTexts(const CSalvoEditWindow& window, int row)
    {
        Strings texts;
        for (int column = 0; column < 4; ++column)
            texts.push_back(window.TakesList()->item(row, column)->text().toStdString());
        return texts;
    }

    // Selecting cells in code does not count as a click, so cellClicked is raised by hand
    // afterwards, for the first row given. The row list must not be empty, since its first element
    // is read.
    static void ClickRows(CSalvoEditWindow& window, std::initializer_list<int> rows)
    {
        QTableWidget& list = *window.TakesList();
        list.clearSelection();
        for (int row : rows)
            for (int column = 0; column < 4; ++column)
                list.item(row, column)->setSelected(true);
        list.cellClicked(*rows.begin(), 0);
    }

    // Returns a copy, so it has to be called again after a save to see the new state.
    SalvoTake Take(int salvo, int position) { return *pageModel.Salvos.GetTake(salvo, position); }
};

TEST_F(SalvoEditorTest, DraggedTakesAreSavedIntoTheModelAndItsTextAndShownAgain)
{
    // The inner block destroys the first window before the model is checked and a second dialog is
    // opened on the same salvos.
    CSalvoEditDlg dialog(context, levels, pageModel.Salvos);
    {
        CSalvoEditWindow window(dialog);
        EXPECT_EQ(window.windowTitle(), "Salvos");
        EXPECT_EQ(window.SalvoList()->count(), 128);
        // Salvos are numbered from 0, so the last of the 128 is 127.
        EXPECT_EQ(window.SalvoList()->itemText(127), "Salvo # 127");
        EXPECT_EQ(window.TakesList()->horizontalHeaderItem(0)->text(), "Salvo");
        // The trees: the stored catalogues, sorted by name.
        QTreeWidgetItem* sources = window.SourceTree()->topLevelItem(0);
        EXPECT_EQ(sources->text(0), "Sources");
        ASSERT_EQ(sources->childCount(), 3);
        EXPECT_EQ(window.DestinationTree()->topLevelItem(0)->child(0)->text(0), "MON 1");

        window.SalvoList()->setCurrentIndex(3);
        Select(*window.DestinationTree(), {"MON 1"});
        window.DropFromTree(window.DestinationTree(), RowPoint(window, -1));
        Select(*window.DestinationTree(), {"MON 2"});
        window.DropFromTree(window.DestinationTree(), RowPoint(window, -1));
        // Two sources onto the first destination row fill it and the next.
        window.SelectLevels()->item(1)->setCheckState(Qt::Unchecked);
        Select(*window.SourceTree(), {"CAM 2", "VTR 2"});
        // The sources are dealt downwards from the row under the drop: CAM 2 goes to row 0 and VTR
        // 2 to row 1.
        window.DropFromTree(window.SourceTree(), RowPoint(window, 0));
        ASSERT_EQ(window.TakesList()->rowCount(), 2);
        EXPECT_EQ(RowTexts(window, 0), (Strings{"Salvo # 3", "MON 1", "CAM 2", "Customized"}));
        EXPECT_EQ(RowTexts(window, 1), (Strings{"Salvo # 3", "MON 2", "VTR 2", "Customized"}));
        ResultButton(window, IDOK)->click();
        EXPECT_EQ(window.result(), QDialog::Accepted);
    }
    // CAM 2 is source 1 and MON 1 is destination 1; in the next take VTR 2 is source 2 and MON 2
    // is destination 0.
    EXPECT_EQ(Take(3, 0).Source, 1);
    EXPECT_EQ(Take(3, 0).Destination, 1);
    EXPECT_EQ(Take(3, 0).Levels, 0x0001);
    EXPECT_EQ(Take(3, 1).Source, 2);
    EXPECT_EQ(Take(3, 1).Destination, 0);
    EXPECT_FALSE(Take(3, 2).InUse());

    // Through the controller text and back.
    const std::string text = Render(pageModel);
    EXPECT_NE(text.find("[SALVO_BUFFERS]"), std::string::npos);
    CQX7Editor reread(context);
    ASSERT_EQ(Parse(reread, text), 1);
    EXPECT_EQ(reread.Salvos.GetTake(3, 1)->Source, 2);
    EXPECT_EQ(reread.Salvos.GetTake(3, 1)->Levels, 0x0001);

    CSalvoEditDlg again(context, levels, pageModel.Salvos);
    CSalvoEditWindow window(again);
    window.SalvoList()->setCurrentIndex(3);
    ASSERT_EQ(window.TakesList()->rowCount(), 2);
    EXPECT_EQ(RowTexts(window, 1), (Strings{"Salvo # 3", "MON 2", "VTR 2", "Customized"}));
}

TEST_F(SalvoEditorTest, CopyAndDeleteAskFirst)
{
    // The values are source, destination and level mask, so this take sends CAM 1 to MON 2 and the
    // next one sends CAM 2 to MON 1.
    pageModel.Salvos.SetTake(0, 0, {0, 0, 3, "XPT"});
    pageModel.Salvos.SetTake(0, 1, {1, 1, 3, "XPT"});
    CSalvoEditDlg dialog(context, levels, pageModel.Salvos);
    CSalvoEditWindow window(dialog);
    ASSERT_EQ(window.TakesList()->rowCount(), 2);

    ClickRows(window, {1});
    EXPECT_EQ(window.TakeText()->text(), "Salvo # 0, Take:1");
    EXPECT_EQ(window.SelectedLevels()->item(0)->checkState(), Qt::Checked);
    Prompts().AnswerMessage(IDYES);
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, "c");
    // The key event goes straight to the list, so the test does not depend on which widget has the
    // focus.
    QCoreApplication::sendEvent(window.TakesList(), &copy);
    EXPECT_EQ(Prompts().Texts().back(), "Do you want to copy this salvo: Salvo # 0, Take:1?");
    ASSERT_EQ(window.TakesList()->rowCount(), 3);
    EXPECT_EQ(RowTexts(window, 2), RowTexts(window, 1));

    ClickRows(window, {0, 2});
    // With more than one row selected, the text names the salvo but leaves the take number blank.
    EXPECT_EQ(window.TakeText()->text(), "Salvo # 0, Take:");
    Prompts().AnswerMessage(IDNO);
    window.findChild<QPushButton*>("7")->click();
    EXPECT_EQ(window.TakesList()->rowCount(), 3);
    ClickRows(window, {0, 2});
    Prompts().AnswerMessage(IDYES);
    window.findChild<QPushButton*>("7")->click();
    EXPECT_EQ(Prompts().Texts().back(), "Do you want to delete these salvos?");
    ASSERT_EQ(window.TakesList()->rowCount(), 1);
    // Rows 0 and 2 are gone, so what remains is the former row 1, the take to MON 1.
    EXPECT_EQ(RowTexts(window, 0)[1], "MON 1");

    window.findChild<QPushButton*>("1215")->click();
    // Saving numbers the takes by their place in the list: the remaining row moves from take 1 to
    // take 0, and the old take 1 has to be emptied or it would appear twice.
    EXPECT_EQ(Take(0, 0).Destination, 1);
    EXPECT_FALSE(Take(0, 1).InUse());
}

TEST_F(SalvoEditorTest, SaveSelectionSetsTheLevelsOfTheSelectedRows)
{
    pageModel.Salvos.SetTake(0, 0, {0, 0, 1, "XPT"});
    pageModel.Salvos.SetTake(0, 1, {1, 1, 3, "XPT"});
    CSalvoEditDlg dialog(context, levels, pageModel.Salvos);
    CSalvoEditWindow window(dialog);
    ClickRows(window, {0, 1});
    EXPECT_EQ(window.SelectedLevels()->item(0)->checkState(), Qt::Checked);
    // The masks are 1 and 3: both rows have VIDEO, but only the second has AUDIO, so that box is
    // half ticked.
    EXPECT_EQ(window.SelectedLevels()->item(1)->checkState(), Qt::PartiallyChecked);
    Prompts().AnswerMessage(IDYES);
    window.findChild<QPushButton*>("1218")->click();
    EXPECT_EQ(Prompts().Texts().back(), "Do you want to save the changes in the levels of these salvos?");
    // Row 0 had VIDEO alone and now reads All, so the selected rows took both levels.
    EXPECT_EQ(RowTexts(window, 0)[3], "All");
    // Clearing the last ticked box is refused.
    window.SelectLevels()->item(0)->setCheckState(Qt::Unchecked);
    // The answer is queued only now because the first untick still leaves AUDIO ticked and asks
    // nothing. The second would leave no level, so it brings up the message and the tick is put
    // back.
    Prompts().AnswerMessage(IDOK);
    window.SelectLevels()->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(Prompts().Texts().back(), " You have to select at least 1 level.");
    EXPECT_EQ(window.SelectLevels()->item(1)->checkState(), Qt::Checked);
}

TEST_F(SalvoEditorTest, AllSalvosViewShowsEveryTakeInUseAndSaveKeepsThem)
{
    pageModel.Salvos.SetTake(2, 0, {0, 0, 3, "XPT"});
    pageModel.Salvos.SetTake(2, 2, {1, 1, 3, "XPT"});  // a hole at take 1
    pageModel.Salvos.SetTake(4, 0, {2, 1, 0x0007, "XPT"});  // level 3 is not defined
    CSalvoEditDlg dialog(context, levels, pageModel.Salvos);
    CSalvoEditWindow window(dialog);
    window.SalvoList()->setCurrentIndex(4);
    ASSERT_EQ(window.TakesList()->rowCount(), 1);
    // The mask 0x0007 has a bit for a level that is not defined. This view shows the take as All
    // and the view of all salvos below shows it as Customized, but the save there keeps the mask
    // as it was.
    EXPECT_EQ(RowTexts(window, 0)[3], "All");

    window.ViewAllBox()->setChecked(true);
    EXPECT_FALSE(window.SalvoList()->isEnabled());
    ASSERT_EQ(window.TakesList()->rowCount(), 3);
    EXPECT_EQ(RowTexts(window, 1), (Strings{"Salvo # 2", "MON 1", "CAM 2", "All"}));
    EXPECT_EQ(RowTexts(window, 2), (Strings{"Salvo # 4", "MON 1", "VTR 2", "Customized"}));
    window.findChild<QPushButton*>("1215")->click();
    EXPECT_EQ(Take(2, 0).Source, 0);
    // Saving closes the hole: the row that came from take 2 is the second row of salvo 2, so it is
    // written to take 1.
    EXPECT_EQ(Take(2, 1).Source, 1);
    EXPECT_EQ(Take(4, 0).Levels, 0x0007);
    // Nothing was edited, so neither the change of view nor the save may ask a question.
    EXPECT_EQ(Prompts().Texts(), Strings{});
}

TEST_F(SalvoEditorTest, PendingChangesAreOfferedBeforeTheViewChangesAndOnlyTheShownSalvoIsWritten)
{
    pageModel.Salvos.SetTake(7, 0, {2, 1, 3, "XPT"});
    CSalvoEditDlg dialog(context, levels, pageModel.Salvos);
    CSalvoEditWindow window(dialog);
    Select(*window.DestinationTree(), {"MON 2"});
    window.DropFromTree(window.DestinationTree(), RowPoint(window, -1));
    Select(*window.SourceTree(), {"CAM 1"});
    window.DropFromTree(window.SourceTree(), RowPoint(window, 0));
    // Yes saves the pending row before the list is refilled; without that save the new take would
    // be lost.
    Prompts().AnswerMessage(IDYES);
    window.ViewAllBox()->setChecked(true);
    EXPECT_EQ(Prompts().Texts(),
              (Strings{"Do you want to saved the data before viewing all the salvos? Otherwise it will be lost"}));
    EXPECT_EQ(Take(0, 0).Destination, 0);
    // Salvo 7 was not on show while salvo 0 was edited, so saving must leave it alone.
    EXPECT_EQ(Take(7, 0).Source, 2);
    // One row is the new take of salvo 0 and the other is the take of salvo 7.
    EXPECT_EQ(window.TakesList()->rowCount(), 2);
}

TEST_F(SalvoEditorTest, DropsKeepToTheRules)
{
    CSalvoEditDlg dialog(context, levels, pageModel.Salvos);
    // There is no window in this test, so the dialog is initialised by hand before its rows are
    // used.
    dialog.OnInitDialog();
    Prompts().AnswerMessage(IDOK);
    dialog.DropNames(CSalvoEditDlg::kSourceDrag, {"CAM 1"}, -1);
    EXPECT_EQ(Prompts().Texts(), (Strings{"You must choose the destination device first"}));
    EXPECT_TRUE(dialog.Rows.empty());

    dialog.Rows.assign(126, CSalvoEditDlg::Row{"Salvo # 0", "MON 1", "CAM 1", 3, "All"});
    Prompts().AnswerMessage(IDOK);
    // With 126 rows there is room for two more: MON 1 and MON 2 fill rows 126 and 127, and the
    // third name is refused with the message.
    dialog.DropNames(CSalvoEditDlg::kDestinationDrag, {"MON 1", "MON 2", "MON 1"}, -1);
    EXPECT_EQ(Prompts().Texts().back(), "The limit of takes for each buffer is: 128");
    EXPECT_EQ(dialog.Rows.size(), 128u);
    EXPECT_EQ(dialog.Rows[127].destination, "MON 2");

    // One source dealt to four selected rows, two without a destination.
    dialog.Rows.assign(4, CSalvoEditDlg::Row{"Salvo # 0", "", "", 3, "All"});
    dialog.Rows[1].destination = "MON 1";
    dialog.Rows[3].destination = "MON 2";
    dialog.SetSelection({0, 1, 2, 3});
    dialog.DropNames(CSalvoEditDlg::kSourceDrag, {"VTR 2"}, 0);
    EXPECT_EQ(dialog.Rows[1].source, "VTR 2");
    EXPECT_EQ(dialog.Rows[3].source, "VTR 2");
    // The drop was made on row 0, but a row without a destination takes no source, even when it is
    // selected and lies under the drop.
    EXPECT_EQ(dialog.Rows[0].source, "");
    EXPECT_TRUE(dialog.SelectedRows.empty());
}

TEST_F(SalvoEditorTest, IncompleteRowsAreCountedAndUseUpTheirTake)
{
    CSalvoEditDlg dialog(context, levels, pageModel.Salvos);
    dialog.OnInitDialog();
    dialog.Rows = {{"Salvo # 0", "MON 1", "CAM 1", 3, "All"},
                   {"Salvo # 0", "MON 2", "", 3, "All"},
                   {"Salvo # 0", "MON 2", "VTR 2", 1, "Customized"}};
    Prompts().AnswerMessage(IDOK);
    // The result is the number of incomplete rows, here the middle one, which has no source.
    EXPECT_EQ(dialog.Save(), 1);
    EXPECT_EQ(Prompts().Texts(), (Strings{"One Salvo is not completed and won't be saved."}));
    EXPECT_TRUE(Take(0, 0).InUse());
    EXPECT_FALSE(Take(0, 1).InUse());
    // The third row keeps its place as take 2 and does not move up into the gap, so an incomplete
    // row leaves an empty take behind.
    EXPECT_EQ(Take(0, 2).Source, 2);

    // OK asks the same with its question; No keeps the dialog open.
    dialog.Rows.push_back({"Salvo # 0", "", "", 3, "All"});
    Prompts().AnswerMessage(IDNO);
    EXPECT_FALSE(dialog.OnOK());
    EXPECT_EQ(Prompts().Texts().back(), "2 Salvos are not completed and won't be saved. Do you want to continue?");
}

// A salvo of more than 16 takes is shown with a blank row below them for the next take; that
// row is no take, so OK on a salvo whose takes are all complete asks nothing and keeps them all.
TEST_F(SalvoEditorTest, TheBlankRowBelowAFullSalvoIsNoIncompleteTake)
{
    for (int count : {17, CSalvoBuffer::kTakes}) {
        SCOPED_TRACE(count);
        // The model is shared by both rounds, so the takes of the first must be removed before the
        // second is filled.
        pageModel.Salvos.ClearAll();
        for (int position = 0; position < count; ++position)
            pageModel.Salvos.SetTake(0, position, {position % 3, position % 2, 3, ""});
        CSalvoEditDlg dialog(context, levels, pageModel.Salvos);
        dialog.OnInitDialog();
        ASSERT_EQ(dialog.Rows.size(), static_cast<size_t>(count + 1));
        // The empty salvo label is what sets the blank row apart from a take that has been started
        // but not finished.
        ASSERT_TRUE(dialog.Rows.back().label.empty());
        // Dropping the recorded texts makes the next check cover only what OnOK asks.
        Prompts().Reset();
        EXPECT_TRUE(dialog.OnOK());
        EXPECT_EQ(Prompts().Texts(), Strings{});
        EXPECT_EQ(dialog.Save(), 0);
        for (int position = 0; position < count; ++position)
            EXPECT_EQ(Take(0, position).Source, position % 3) << position;
    }
}

TEST_F(SalvoEditorTest, NoSalvoIsWrittenBeyondItsLastTake)
{
    CSalvoEditDlg dialog(context, levels, pageModel.Salvos);
    dialog.OnInitDialog();
    dialog.SetViewAll(true);
    // Salvo 1 has room for takes 0 to 127, so the last of the 129 rows does not fit. It must be
    // dropped, not written on into take 0 of salvo 2.
    dialog.Rows.assign(129, CSalvoEditDlg::Row{"Salvo # 1", "MON 1", "CAM 1", 3, "All"});
    pageModel.Salvos.SetTake(9, 0, {0, 0, 3, "XPT"});  // not listed: the all view's save empties it
    Prompts().AnswerMessage(IDOK);
    // The row over the limit is reported by its own message and is not counted as incomplete, so
    // the result is 0.
    EXPECT_EQ(dialog.Save(), 0);
    EXPECT_EQ(Prompts().Texts(), (Strings{"The limit of takes for each buffer is: 128"}));
    EXPECT_TRUE(Take(1, 127).InUse());
    EXPECT_FALSE(Take(2, 0).InUse());
    EXPECT_FALSE(Take(9, 0).InUse());
}

TEST_F(SalvoEditorTest, WindowHasACloseBoxOnlyAFixedSizeAndWholeTitles)
{
    CSalvoEditDlg dialog(context, levels, pageModel.Salvos);
    CSalvoEditWindow window(dialog);
    window.show();
    // The frame and sizes are checked only once the window is really on screen, since the layout
    // may still change before that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ExpectDialogFrame(window, "Salvos");
    // These are lower bounds, so a layout that needs more room still passes.
    EXPECT_GE(window.width(), 814);
    EXPECT_GE(window.height(), 536);
    ExpectTitlesWhole(*window.TakesList(), "Salvos");
}

}  // namespace
}  // namespace velk::test
