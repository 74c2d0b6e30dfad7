// The editable list control driven through its widgets: clicks, the in-place edit and combo,
// keyboard navigation over read-only cells, the four notifications and the completing combo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

#include "platform/TSListCtrl.h"

namespace {

// Columns: 0 read-only, 1 edit, 2 read-only, 3 edit; rows named "r<row>c<column>".
class TSListCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(500, 400);
        list = new CTSListCtrl(&window);
        list->setGeometry(0, 0, 480, 300);
        before = new QLineEdit(&window);
        before->setGeometry(0, 320, 100, 20);
        after = new QLineEdit(&window);
        after->setGeometry(120, 320, 100, 20);
        // This order gives Tab and Backtab a known neighbour on each side when focus leaves the
        // list.
        QWidget::setTabOrder(before, list);
        QWidget::setTabOrder(list, after);
        for (int column = 0; column < 4; ++column)
            list->InsertColumn(column, QString("C%1").arg(column), 100);
        // With 400 rows in a list 300 pixels high, rows such as 300 start out of view, and their
        // numbers need more than one byte in a packed cell.
        for (int row = 0; row < 400; ++row) {
            list->InsertItem(row, QString("r%1c0").arg(row));
            for (int column = 1; column < 4; ++column)
                list->SetItemText(row, column, QString("r%1c%2").arg(row).arg(column));
        }
        // The second argument is the editor kind: 2 opens the in-place edit, 1 the combo, and 3
        // asks the owner for each cell. Columns 0 and 2 get none here and stay read-only until a
        // test changes that.
        list->SetColumnEditor(1, 2, 0, -1, "", 18);
        list->SetColumnEditor(3, 2, 0, 20, "", 18);
        // The list id becomes part of every packed cell, so the numbers expected in the tests
        // depend on this 2.
        list->SetListId(2);
        QObject::connect(list, &CTSListCtrl::CellTextChanged, [this](int packed, const QString& previous) {
            changes.push_back({packed, previous.toStdString()});
        });
        QObject::connect(list, &CTSListCtrl::CellClicked,
                         [this](int row, int listIdAndColumn) { clicks.push_back({row, listIdAndColumn}); });
        window.show();
        window.activateWindow();
        // The focus checks need an active window. A fatal failure here keeps the test body from
        // running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The window goes after the records the signals write into.
    void TearDown() override { QObject::disconnect(list, nullptr, nullptr, nullptr); }

    void Settle()
    {
        // Handling one event can queue another, so a single pass might stop halfway through a
        // commit and the move to the next cell.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }

    // Opens the editor of a cell the way a click does, and waits for it.
    void Open(int row, int column)
    {
        list->EditCell(row, column);
        Settle();
    }

    bool EditingAt(int row, int column) const
    {
        // The edit is hidden and used again for other cells, so its row and column count only
        // while it is visible. A combo open on the cell does not make this true.
        const CInPlaceEdit* edit = list->InPlaceEdit();
        return edit && edit->isVisible() && edit->Row() == row && edit->Column() == column;
    }

    // The list and both line edits are children of this window, which deletes them; the raw
    // pointers below own nothing.
    QWidget window;
    CTSListCtrl* list = nullptr;
    QLineEdit* before = nullptr;
    QLineEdit* after = nullptr;
    std::vector<std::pair<int, std::string>> changes;
    // The row, then the list id times 256 plus the column.
    std::vector<std::pair<int, int>> clicks;
};

TEST_F(TSListCtrlTest, EditCommitsWithThePackedCellAndThePreviousText)
{
    Open(300, 3);
    ASSERT_TRUE(EditingAt(300, 3));
    CInPlaceEdit* edit = list->InPlaceEdit();
    // The whole text is selected on opening, so the keys typed next replace it instead of adding
    // to it.
    EXPECT_EQ(edit->selectedText(), "r300c3");
    QTest::keyClicks(edit, "CAM-9");
    QTest::keyClick(edit, Qt::Key_Return);
    Settle();
    ASSERT_EQ(changes.size(), 1u);
    // A packed cell is row * 65536 + list id * 256 + column: 300 * 65536 + 2 * 256 + 3 = 19661315.
    EXPECT_EQ(changes[0].first, 19661315);
    EXPECT_EQ(changes[0].second, "r300c3");
    EXPECT_EQ(list->GetItemText(300, 3), "CAM-9");
    EXPECT_EQ(list->IsModified(), 1);
    // Enter goes on to the next editable cell below.
    EXPECT_TRUE(EditingAt(301, 3));
}

// Enter in a cell's editor commits and moves on, and nothing more: the list's owners take an
// Enter of the list's own as "edit this row" (the device list opens its definition dialog).
TEST_F(TSListCtrlTest, EnterInACellEditorNeverReachesTheListsOwners)
{
    struct EnterCounter : QObject {
        int enters = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress) {
                const int key = static_cast<QKeyEvent*>(event)->key();
                enters += key == Qt::Key_Return || key == Qt::Key_Enter;
            }
            // Returning false lets the event go on to the list, so the counter watches without
            // changing what happens.
            return false;
        }
    } owner;
    list->installEventFilter(&owner);
    list->SetColumnEditor(2, 1, 0, -1, "", 18);
    QObject::connect(list, &CTSListCtrl::ComboOpening, [](int, QStringList& choices) { choices << "ONE"; });
    // Both editor types and both Enter keys are covered: columns 1 and 3 open the edit, column 2
    // the combo.
    const struct {
        int column;
        Qt::Key key;
    } cells[] = {{1, Qt::Key_Return}, {3, Qt::Key_Enter}, {2, Qt::Key_Return}};
    for (const auto& cell : cells) {
        Open(5, cell.column);
        // As the window system delivers it: to the window, which gives it to the focused editor.
        QTest::keyClick(window.windowHandle(), Qt::Key_X);
        QTest::keyClick(window.windowHandle(), cell.key);
        Settle();
        EXPECT_EQ(owner.enters, 0) << "column " << cell.column;
    }
    EXPECT_EQ(list->GetItemText(5, 1), "x");
    EXPECT_EQ(list->GetItemText(5, 3), "x");
    EXPECT_EQ(list->GetItemText(5, 2), "r5c2") << "the combo takes nothing typed without allowed characters";
    list->removeEventFilter(&owner);
}

TEST_F(TSListCtrlTest, ClickOnACellTellsTheRowAndTheListIdWithTheColumn)
{
    // The cell has to be scrolled into view first, or its rectangle would not lie in the part of
    // the viewport that can be clicked.
    list->scrollTo(list->model()->index(300, 3));
    Settle();
    const QRect cell = list->visualRect(list->model()->index(300, 3));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    Settle();
    ASSERT_FALSE(clicks.empty());
    // A click carries the row apart from the rest: 2 * 256 + 3 = 515.
    EXPECT_EQ(clicks.front(), std::make_pair(300, 515));
    EXPECT_TRUE(EditingAt(300, 3));
    // A click outside every row does nothing.
    clicks.clear();
    // Two rows leave the lower part of the viewport empty, so a click at height 250 hits no cell.
    list->setRowCount(2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(50, 250));
    Settle();
    EXPECT_TRUE(clicks.empty());
}

TEST_F(TSListCtrlTest, EscapePutsTheTextBackAndNothingIsSent)
{
    Open(4, 1);
    CInPlaceEdit* edit = list->InPlaceEdit();
    QTest::keyClicks(edit, "XYZ");
    QTest::keyClick(edit, Qt::Key_Escape);
    // Escape in the edit restores the text but leaves the editor open, so the edit still has to be
    // ended.
    EXPECT_EQ(edit->text(), "r4c1");
    EXPECT_TRUE(edit->isVisible());
    // A click elsewhere ends the edit with the cell's own text.
    const QRect other = list->visualRect(list->model()->index(1, 0));
    // Column 0 is read-only, so this click ends the edit without opening another. The text equals
    // the cell's again, and so no change is sent and the list stays unmodified.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, other.center());
    Settle();
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(list->GetItemText(4, 1), "r4c1");
    EXPECT_EQ(list->IsModified(), 0);
}

TEST_F(TSListCtrlTest, TabAndArrowsStepOverReadOnlyCells)
{
    Open(5, 1);
    CInPlaceEdit* edit = list->InPlaceEdit();
    QTest::keyClick(edit, Qt::Key_Tab);
    Settle();
    EXPECT_TRUE(EditingAt(5, 3));
    QTest::keyClick(edit, Qt::Key_Tab);
    Settle();
    // Past the last editable column the walk wraps to the first one of the next row: (5,1), (5,3),
    // (6,1).
    EXPECT_TRUE(EditingAt(6, 1));
    QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
    Settle();
    EXPECT_TRUE(EditingAt(5, 3));
    // Left with the caret at the start, Right with it at the end.
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_Left);
    Settle();
    EXPECT_TRUE(EditingAt(5, 1));
    edit->setCursorPosition(edit->text().size());
    QTest::keyClick(edit, Qt::Key_Right);
    Settle();
    EXPECT_TRUE(EditingAt(5, 3));
    QTest::keyClick(edit, Qt::Key_Down);
    Settle();
    EXPECT_TRUE(EditingAt(6, 3));
    QTest::keyClick(edit, Qt::Key_Up);
    Settle();
    EXPECT_TRUE(EditingAt(5, 3));
}

TEST_F(TSListCtrlTest, OwnerDecidesCellByCellInAKindThreeColumn)
{
    // Column 2 becomes editable on even rows only.
    list->SetColumnEditor(2, 3, 0, -1, "", 18);
    // The handler gets the packed cell and fills in the kind. The row is in the upper bits: row 2
    // gives kind 2, an edit, and row 3 gives kind 0, read-only, so Down from row 2 lands on row 4.
    QObject::connect(list, &CTSListCtrl::CellEditorRequested, [](int packed, ColumnEditorDef& def) {
        def.kind = (packed >> 16) % 2 == 0 ? 2 : 0;
    });
    Open(2, 2);
    ASSERT_TRUE(EditingAt(2, 2));
    QTest::keyClick(list->InPlaceEdit(), Qt::Key_Down);
    Settle();
    EXPECT_TRUE(EditingAt(4, 2));
    // Up in the top row and Down in the bottom row go nowhere (the edit is committed).
    Open(0, 1);
    QTest::keyClick(list->InPlaceEdit(), Qt::Key_Up);
    Settle();
    EXPECT_EQ(list->CurrentRow(), 0);
    EXPECT_FALSE(list->InPlaceEdit()->isVisible());
    Open(399, 1);
    QTest::keyClick(list->InPlaceEdit(), Qt::Key_Down);
    Settle();
    EXPECT_EQ(list->CurrentRow(), 399);
}

TEST_F(TSListCtrlTest, TabLeavesTheListAtItsEnds)
{
    // Row 399, column 3 is the last editable cell, so Tab finds nothing further and moves focus to
    // the next widget.
    Open(399, 3);
    QTest::keyClick(list->InPlaceEdit(), Qt::Key_Tab);
    Settle();
    EXPECT_TRUE(after->hasFocus());
    // Leaving the list keeps the row selected.
    const auto selected = list->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].row(), 399);

    Open(0, 1);
    list->setFocus();
    // EditCell on a read-only cell opens no editor but still makes it the current one. Nothing
    // editable lies before this cell, so Backtab has to leave the list.
    list->EditCell(0, 0);  // the current cell becomes row 0, column 0
    Settle();
    QTest::keyClick(list, Qt::Key_Backtab, Qt::ShiftModifier);
    Settle();
    EXPECT_TRUE(before->hasFocus());
}

// Besides the pairs named below, '!' shares its code with Page Up and the apostrophe with Right.
TEST_F(TSListCtrlTest, TypedPunctuationDoesNotNavigateTheList)
{
    list->EditCell(3, 0);
    Settle();
    list->setFocus();
    // '(' and '&' share their codes with Down and Up.
    for (const char* typed : {"(", "&", "!", "'"})
        QTest::keyClicks(list, typed);
    Settle();
    // No cell has been edited in this test, so the edit may not exist yet and the pointer is
    // checked first.
    EXPECT_FALSE(list->InPlaceEdit() && list->InPlaceEdit()->isVisible());
    EXPECT_EQ(list->CurrentRow(), 3);
    EXPECT_TRUE(changes.empty());
}

TEST_F(TSListCtrlTest, ComboDropsDownByTheNumberOfChoices)
{
    list->SetColumnEditor(2, 1, 0, -1, "", 18);
    int choiceCount = 3;
    // The count is captured by reference so that the second opening can offer a different number
    // of choices.
    QObject::connect(list, &CTSListCtrl::ComboOpening, [&](int packed, QStringList& choices) {
        EXPECT_EQ(packed & 0xFFFF, 2 * 256 + 2);
        for (int i = 0; i < choiceCount; ++i)
            choices << QString("VTR%1").arg(i);
    });
    Open(7, 2);
    CInPlaceCombo* combo = list->InPlaceCombo();
    ASSERT_TRUE(combo && combo->isVisible());
    // The rows follow the three choices offered, 3 + 10 = 13, and not the four entries the combo
    // ends up with.
    EXPECT_EQ(combo->maxVisibleItems(), 13);
    // The cell's own text heads the choices when none equals it.
    EXPECT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->itemText(0), "r7c2");
    choiceCount = 12;
    Open(8, 2);
    EXPECT_EQ(combo->maxVisibleItems(), 11);
    // The rule changes at ten choices: 9 still gives 9 + 10 = 19, while 10 gives 11, the same as
    // 12 does above.
    EXPECT_EQ(CTSListCtrl::DropDownRows(9), 19);
    EXPECT_EQ(CTSListCtrl::DropDownRows(10), 11);
}

TEST_F(TSListCtrlTest, DropDownListTakesNothingTypedAndEnterCommitsTheChoice)
{
    list->SetColumnEditor(2, 1, kWsChild | kCbsDropDownList, -1, "ABC", 18);
    QObject::connect(list, &CTSListCtrl::ComboOpening, [](int, QStringList& choices) { choices << "ONE" << "TWO"; });
    Open(9, 2);
    CInPlaceCombo* combo = list->InPlaceCombo();
    // Index 2 is TWO because the cell's own text, r9c2, takes index 0 and moves ONE and TWO down
    // by one.
    combo->setCurrentIndex(2);
    // A and B are among the allowed characters, so it is the drop-down list style that keeps them
    // out.
    QTest::keyClicks(combo->lineEdit(), "AB");
    EXPECT_EQ(combo->currentText(), "TWO");
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(list->GetItemText(9, 2), "TWO");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, CTSListCtrl::PackCell(9, 2, 2));
    EXPECT_EQ(changes[0].second, "r9c2");
}

TEST_F(TSListCtrlTest, EscapeInAComboCancelsItsText)
{
    list->SetColumnEditor(2, 1, 0, -1, "XYZ", 18);
    QObject::connect(list, &CTSListCtrl::ComboOpening, [](int, QStringList& choices) { choices << "ONE"; });
    Open(9, 2);
    CInPlaceCombo* combo = list->InPlaceCombo();
    combo->lineEdit()->clear();
    // Case counts in the allowed set: the small x and the Q are dropped, which leaves XYZ.
    QTest::keyClicks(combo->lineEdit(), "XxYZQ");
    EXPECT_EQ(combo->currentText(), "XYZ");  // only allowed characters are taken
    QTest::keyClick(combo->lineEdit(), Qt::Key_Escape);
    EXPECT_TRUE(combo->IsCancelled());
    // Escape only marks the combo as cancelled; the commit that follows sees the mark, so it drops
    // the text and sends nothing.
    list->CommitInPlaceEdit();
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(list->GetItemText(9, 2), "r9c2");
}

TEST_F(TSListCtrlTest, AllowedCharactersOfAnEdit)
{
    list->SetColumnEditor(1, 2, 0, 6, "ABC", 18);
    Open(1, 1);
    CInPlaceEdit* edit = list->InPlaceEdit();
    edit->clear();
    // Key by key: A, B and C are in the set, the point and the blank pass regardless, and x, 9,
    // the hyphen and D are dropped.
    QTest::keyClicks(edit, "AxB.C 9-D");
    // Letters and digits only from the allowed set; '.', blank always; others only when allowed.
    EXPECT_EQ(edit->text(), "AB.C ");
    list->SetColumnEditor(1, 2, kEsNumber, -1, "", 18);
    // Another cell is opened so that the edit takes up the column's new definition; the number
    // style then keeps the digits of 1a2 and drops the letter.
    Open(2, 1);
    edit->clear();
    QTest::keyClicks(edit, "1a2");
    EXPECT_EQ(edit->text(), "12");
}

TEST_F(TSListCtrlTest, CellColoursAndWhiteRemovesOne)
{
    list->SetCellColor(3, 1, QColor(255, 0, 0));
    list->SetCellColor(3, 1, QColor(0, 255, 0));
    list->SetCellColor(4, 2, QColor(0, 0, 255));
    // Three calls leave two entries, because a second colour for the same cell replaces the first.
    EXPECT_EQ(list->CellColors().size(), 2u);
    EXPECT_EQ(list->GetCellColor(3, 1), QColor(0, 255, 0));
    list->SetCellColor(3, 1, QColor(255, 255, 255));
    EXPECT_EQ(list->CellColors().size(), 1u);
    // A cell without an entry reads as white, the same value that removes one.
    EXPECT_EQ(list->GetCellColor(3, 1), QColor(255, 255, 255));
    // The colour is what the cell shows.
    const QRect cell = list->visualRect(list->model()->index(4, 2));
    const QImage shown = list->viewport()->grab().toImage();
    // The pixel is read just inside the left edge of the cell. Widget coordinates are used on the
    // image directly, which holds at a device pixel ratio of 1.
    EXPECT_EQ(QColor(shown.pixel(cell.left() + 3, cell.center().y())), QColor(0, 0, 255));
    list->RemoveAllCellColors();
    EXPECT_TRUE(list->CellColors().empty());
}

TEST_F(TSListCtrlTest, SelectRowsHidesTheEditorsWithoutCommitting)
{
    Open(6, 1);
    QTest::keyClicks(list->InPlaceEdit(), "NEW");
    // Both ends are included, so rows 10 to 12 make three selected rows.
    list->SelectRows(10, 12);
    Settle();
    EXPECT_FALSE(list->InPlaceEdit()->isVisible());
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 3);
}

TEST_F(TSListCtrlTest, DeviceListTakesACopyOfEveryChange)
{
    std::vector<int> copies;
    // The receiver is static and so shared by all lists, and it holds a reference to a local
    // vector. It must be cleared before the test returns, or a later change would write into a
    // vector that is gone.
    CTSListCtrl::SetDeviceListReceiver([&](int packed, const QString&) { copies.push_back(packed); });
    Open(2, 3);
    QTest::keyClicks(list->InPlaceEdit(), "X");
    list->CommitInPlaceEdit();
    CTSListCtrl::SetDeviceListReceiver(nullptr);
    EXPECT_EQ(copies, std::vector<int>{CTSListCtrl::PackCell(2, 2, 3)});
}

TEST(ComboAutoCompleteTest, CompletesFromTheEntriesAndHighlightsTheRest)
{
    QWidget window;
    auto* combo = new CComboAutoComplete(&window);
    combo->addItems({"VTR 1", "CAMERA 1", "CAMERA 2"});
    // Adding entries to an empty combo makes the first one current, so its text is cleared before
    // typing.
    combo->setEditText({});
    window.show();
    QTest::keyClicks(combo->lineEdit(), "ca");
    // Matching ignores case and the first fitting entry wins, so "ca" gives CAMERA 1 and not
    // CAMERA 2. The text takes the entry's own capitals, and the part not typed stays selected for
    // the next key to replace.
    EXPECT_EQ(combo->currentText(), "CAMERA 1");
    EXPECT_EQ(combo->lineEdit()->selectedText(), "MERA 1");
    // Backspace switches completion off for that change.
    QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
    // If completion stayed on, the part just deleted would be filled in again at once.
    EXPECT_FALSE(combo->IsCompleting());
    EXPECT_EQ(combo->currentText(), "CA");  // the completed entry lost its highlighted part
    QTest::keyClicks(combo->lineEdit(), "x");
    // No entry starts with CAx, so the text stays as typed.
    EXPECT_EQ(combo->currentText(), "CAx");
}

}  // namespace
