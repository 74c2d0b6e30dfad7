/*
 * Checks the level assignment, print list, name and passcode dialogs. Each dialog is an object
 * that holds the values, with a window that shows and edits them; some tests drive the object
 * alone through OnInitDialog and then OnOK, others go through the window's accept or reject.
 * Values are set on the object before the window is made, and the tests check that a refused or
 * cancelled entry is not taken over.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>

#include "panels/Artefacts.h"
#include "panels/framework/LogtoPhy.h"
#include "panels/framework/PanelTextDlgs.h"
#include "panels/framework/PrintListDlg.h"
#include "support/ScriptedPrompt.h"

using velk::test::Prompts;

namespace {

CLogtoPhy LevelDialog(int rows)
{
    CLogtoPhy dialog;
    for (int i = 0; i < CLogtoPhy::kLevels; ++i) {
        // The first twelve levels are named A to L and the rest have no name, so tests can tell a
        // nameless level from an unassigned one.
        dialog.LogicalNames[i] = i < 12 ? std::string("Level ") + char('A' + i) : std::string();
        dialog.LevelMap[i] = i;
    }
    dialog.LevelCount = rows;
    return dialog;
}

TEST(LogtoPhy, EightRowsOfferEightNamesAndKeepTheRest)
{
    CLogtoPhy dialog = LevelDialog(8);
    // Row 10 lies beyond the eight rows shown; 3 differs from the identity, so a rewritten entry
    // would be noticed.
    dialog.LevelMap[10] = 3;
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.Assigned.size(), 8u);
    const auto entries = dialog.DropDownEntries();
    ASSERT_EQ(entries.size(), 9u);
    EXPECT_EQ(entries.front(), "");
    EXPECT_EQ(entries.back(), "Level H");
    dialog.Assigned[0] = "Level C";
    dialog.Assigned[2] = "Level A";
    // An empty name takes the level off: the map gets -1.
    dialog.Assigned[5] = "";
    ASSERT_TRUE(dialog.OnOK());
    EXPECT_EQ(dialog.LevelMap[0], 2);
    EXPECT_EQ(dialog.LevelMap[2], 0);
    EXPECT_EQ(dialog.LevelMap[5], -1);
    EXPECT_EQ(dialog.LevelMap[10], 3);
    EXPECT_EQ(dialog.LevelMap[15], 15);
}

TEST(LogtoPhy, DuplicateKeepsTheDialogOpenAndColoursTheRows)
{
    CLogtoPhy dialog = LevelDialog(16);
    CLogtoPhyWindow window(dialog);
    // Row 3 still holds Level D from the identity map, so rows 1 and 3 now clash.
    window.SetAssigned(1, "Level D");
    window.accept();
    EXPECT_EQ(window.result(), QDialog::Rejected);  // still open
    EXPECT_EQ(dialog.Errors, std::vector<std::string>{"Error: {Level D} is used more than once"});
    EXPECT_FALSE(window.ErrorList()->isHidden());
    EXPECT_EQ(window.ErrorList()->currentRow(), 0);
    const QColor lightRed(255, 200, 200);
    for (int row = 0; row < 16; ++row) {
        const bool coloured = row == 1 || row == 3;
        EXPECT_EQ(window.LevelList()->item(row, 2)->background().color() == lightRed, coloured) << row;
    }
    EXPECT_EQ(dialog.LevelMap[1], 1);  // nothing taken yet
    window.show();
    EXPECT_TRUE(velk::test::SaveArtefact(window, "level-assignment.png"));

    // Level B became free when row 1 took Level D, so this ends the clash and leaves the two
    // levels swapped.
    window.SetAssigned(3, "Level B");
    window.accept();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.LevelMap[1], 3);
    EXPECT_EQ(dialog.LevelMap[3], 1);
}

TEST(LogtoPhy, SetDefaultsGivesTheIdentityMap)
{
    CLogtoPhy dialog = LevelDialog(16);
    dialog.LevelMap = {5, 4, -1, 3, 2, 1, 0, 7, 6, 9, 8, 11, 10, 13, 12, 15};
    CLogtoPhyWindow window(dialog);
    EXPECT_EQ(window.LevelList()->rowCount(), 16);
    EXPECT_EQ(window.LevelList()->item(0, 0)->text(), "1");
    EXPECT_EQ(window.LevelList()->item(0, 1)->text(), "Level A");
    EXPECT_EQ(window.LevelList()->item(0, 2)->text(), "Level F");
    EXPECT_EQ(window.LevelList()->item(2, 2)->text(), "");
    window.OnSetDefaults();
    window.accept();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // Levels 12 to 15 have no names yet must come out as their own index, so names alone cannot
    // give this map.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(dialog.LevelMap[i], i);
}

// A map read from a file may hold entries outside -1..15: the row shows no name and the
// entry stays unless the row is changed.
TEST(LogtoPhy, EntriesOutOfRangeShowEmptyAndStay)
{
    CLogtoPhy dialog = LevelDialog(16);
    dialog.LevelMap[0] = 40;
    dialog.LevelMap[1] = -7;
    dialog.LevelMap[2] = 13;  // a level without a name
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.Assigned[0], "");
    EXPECT_EQ(dialog.Assigned[1], "");
    EXPECT_EQ(dialog.Assigned[2], "");
    // Level C is free because row 2 points at 13 instead of 2; otherwise this would be a
    // duplicate.
    dialog.Assigned[1] = "Level C";
    ASSERT_TRUE(dialog.OnOK());
    EXPECT_EQ(dialog.LevelMap[0], 40);
    EXPECT_EQ(dialog.LevelMap[1], 2);
    // An empty row that was not touched keeps its entry, whereas one cleared by the user becomes
    // -1.
    EXPECT_EQ(dialog.LevelMap[2], 13);
}

TEST(LogtoPhy, RepeatedLogicalNamesTakeTheLastIndex)
{
    CLogtoPhy dialog = LevelDialog(16);
    dialog.LogicalNames[7] = "Level C";
    dialog.OnInitDialog();
    dialog.Assigned[0] = "Level C";
    // Levels 2 and 7 share the name, so both rows show it; they are cleared to leave row 0 as its
    // only user.
    dialog.Assigned[2] = "";
    dialog.Assigned[7] = "";
    ASSERT_TRUE(dialog.OnOK());
    EXPECT_EQ(dialog.LevelMap[0], 7);
    EXPECT_EQ(dialog.LevelMap[7], -1);
}

TEST(PrintListDlg, DestinationColumnSizeIsClampedAndChecked)
{
    int columnSize = 40;
    int saves = 0;
    CPrintListDlg dialog(columnSize, [&] { ++saves; });
    dialog.ListKind = CPrintListDlg::kDestinationList;
    CPrintListWindow window(dialog);
    EXPECT_EQ(window.windowTitle(), "Printing Options");
    // The size is held by reference: making the window already brings the caller's 40 down to the
    // limit of 32.
    EXPECT_EQ(columnSize, 32);
    EXPECT_EQ(window.SizeEdit()->text(), "32");
    EXPECT_FALSE(window.SizeEdit()->isHidden());
    EXPECT_TRUE(window.LevelsButton()->isChecked());

    for (const char* bad : {"9", "33"}) {
        window.SizeEdit()->setText(bad);
        // The answer must be waiting before accept() raises the message, so one is queued for each
        // round.
        Prompts().AnswerMessage(velk::IDOK);
        window.accept();
        EXPECT_EQ(window.result(), QDialog::Rejected) << bad;
    }
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>(2, "The Level column size must be <= 32 and >= 10 "));
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(columnSize, 32);

    window.LongNameButton()->click();
    EXPECT_TRUE(window.SizeEdit()->isHidden());
    EXPECT_TRUE(window.SizeLabel()->isHidden());
    EXPECT_FALSE(window.LevelsButton()->isChecked());
    // The hidden field is still read on accept, and 10, the lower limit, is allowed.
    window.SizeEdit()->setText("10");
    window.accept();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(columnSize, 10);
    EXPECT_EQ(dialog.LongName, 1);
    EXPECT_EQ(saves, 1);
}

TEST(PrintListDlg, EmptySizeTakesTheCurrentValueAndSourceListsKeepIt)
{
    int columnSize = 20;
    int saves = 0;
    CPrintListDlg destinations(columnSize, [&] { ++saves; });
    destinations.ListKind = CPrintListDlg::kDestinationList;
    destinations.OnInitDialog();
    destinations.SizeText.clear();
    ASSERT_TRUE(destinations.OnOK());
    EXPECT_EQ(destinations.SizeText, "20");
    EXPECT_EQ(columnSize, 20);
    destinations.SizeText = "32";
    ASSERT_TRUE(destinations.OnOK());
    EXPECT_EQ(columnSize, 32);

    // 40 is outside the limits, but a source list neither clamps nor checks the size.
    columnSize = 40;
    CPrintListDlg sources(columnSize, [&] { ++saves; });
    sources.ListKind = CPrintListDlg::kSourceList;
    CPrintListWindow window(sources);
    EXPECT_TRUE(window.SizeEdit()->isHidden());
    window.accept();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(columnSize, 40);
    EXPECT_EQ(sources.LongName, 0);
    // Two confirmed destination lists and one source list share the counter.
    EXPECT_EQ(saves, 3);
}

// The name dialog's OK is hidden: Enter in the edit confirms the name.
TEST(PanelTextDialogs, EnterConfirmsTheName)
{
    CNameChangeDlg name;
    name.Text = "PANEL 1";
    CNameChangeWindow window(name);
    window.show();
    window.Edit()->setFocus();
    window.Edit()->setText("STUDIO PANEL");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and the result is ready on the next line.
    QApplication::sendEvent(window.Edit(), &enter);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(name.Text, "STUDIO PANEL");
}

TEST(PanelTextDialogs, NameAndPasscode)
{
    CNameChangeDlg name;
    name.Text = "PANEL 1";
    {
        CNameChangeWindow window(name);
        EXPECT_EQ(window.windowTitle(), "Change Device Name");
        EXPECT_EQ(window.Edit()->maxLength(), 19);
        window.Edit()->setText("STUDIO PANEL");
        window.reject();
    }
    EXPECT_EQ(name.Text, "PANEL 1");
    CNameChangeWindow window(name);
    window.Edit()->setText("STUDIO PANEL");
    window.accept();
    EXPECT_EQ(name.Text, "STUDIO PANEL");

    CPasscodeChangeDlg code;
    code.Passcode = "123";
    code.Enabled = 1;
    CPasscodeChangeWindow codeWindow(code);
    EXPECT_EQ(codeWindow.windowTitle(), "Change Passcode");
    EXPECT_EQ(codeWindow.Edit()->selectedText(), "123");
    EXPECT_TRUE(codeWindow.EnableBox()->isChecked());
    EXPECT_EQ(codeWindow.EnableBox()->text(), "Enable Passcode");
    QString typed = "12a4";
    int position = 0;
    // The validator is asked directly because setText does not go through it; one letter makes the
    // whole text invalid. It takes references, hence the two variables.
    EXPECT_EQ(codeWindow.Edit()->validator()->validate(typed, position), QValidator::Invalid);
    codeWindow.Edit()->setText("98765");
    codeWindow.EnableBox()->setChecked(false);
    codeWindow.accept();
    EXPECT_EQ(code.Passcode, "98765");
    EXPECT_EQ(code.Enabled, 0);
}

}  // namespace
