// The label dialog "Edit Labels for Printing" on hand-filled panels: its operations on the grid
// as data, the window driven offscreen (change font, black background, print selection, OK,
// reopen), and the launcher before a label preview.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>

#include "LabelTestPanel.h"
#include "app/printing/labels/EditLabelDlg.h"
#include "app/printing/labels/LabelLauncher.h"
#include "panels/Artefacts.h"
#include "platform/DialogButtons.h"
#include "support/ScriptedPrompt.h"

namespace velk::test {
namespace {

constexpr const char* kFace = "DejaVu Sans";

// An MKP-XY with a label on every key: five key rows of three lines, separators at 3, 7, 11, 15.
std::unique_ptr<LabelTestPanel> XyPanel()
{
    auto panel = std::make_unique<LabelTestPanel>("MKP-XY", "DESK 2");
    panel->AddKeys(55);
    for (int k = 0; k < 55; ++k)
        panel->FunctionKey(k, 9, k, Format("K%dx", k));
    return panel;
}

void Select(CEditLabel& dialog, int row, int column, int rowSel, int colSel)
{
    dialog.Row = row;
    dialog.Col = column;
    dialog.RowSel = rowSel;
    dialog.ColSel = colSel;
}

TEST(EditLabel, BlackChangesOnlyTheTextRowsOfTheSelection)
{
    const auto panel = XyPanel();
    CButtonLabelTable table;
    CEditLabel dialog(table, panel->panel, kFace);
    dialog.OnInitDialog();
    Select(dialog, 2, 1, 4, 2);  // rows 2 to 4 cross the separator row 3
    dialog.SetSelectionColor("Black");
    for (int r : {2, 4}) {
        EXPECT_EQ(dialog.Grid.At(r, 1).BackgroundColour, CEditLabel::kBlack);
        EXPECT_EQ(dialog.Grid.At(r, 1).TextColour, CEditLabel::kWhite);
    }
    EXPECT_EQ(dialog.Grid.At(3, 1).TextColour, 0u) << "the separator row keeps its colours";
    EXPECT_EQ(dialog.Grid.At(3, 1).BackgroundColour, CLabelGrid::kSeparatorColour);
    EXPECT_EQ(dialog.Grid.At(2, 0).BackgroundColour, 0u) << "outside the selection";

    // A font change keeps the white text of a black cell.
    dialog.ChangeFont({"DejaVu Serif", 12, false, true, false, false});
    EXPECT_EQ(dialog.Grid.At(2, 1).FaceName, "DejaVu Serif");
    EXPECT_EQ(dialog.Grid.At(2, 1).PointSize, 12.0f);
    EXPECT_EQ(dialog.Grid.At(2, 1).Italic, 1);
    EXPECT_EQ(dialog.Grid.At(2, 1).TextColour, CEditLabel::kWhite);

    dialog.SetSelectionColor("White");
    EXPECT_EQ(dialog.Grid.At(2, 1).BackgroundColour, CEditLabel::kWhite);
    EXPECT_EQ(dialog.Grid.At(2, 1).TextColour, 0u);
}

// "Print Selection" over two key rows of three lines (with the separator between them) stores
// six printable rows; without it the whole grid less its separators.
TEST(EditLabel, OkStoresTheGridOrTheSelection)
{
    const auto panel = XyPanel();
    CButtonLabelTable table;
    {
        CEditLabel dialog(table, panel->panel, kFace);
        dialog.OnInitDialog();
        dialog.StoreLabels();
        EXPECT_EQ(table.LabelRows, 15);
        EXPECT_EQ(table.LabelColumns, 11);
        EXPECT_EQ(table.LabelWidthBase, 910);
        EXPECT_EQ(table.LabelHeightBase, 388);
        EXPECT_EQ(table.Cell(4, 0)->Text, "K11x") << "key 11 on the middle line of the second key row";
    }
    CEditLabel dialog(table, panel->panel, kFace);
    dialog.OnInitDialog();
    Select(dialog, 4, 2, 10, 4);  // the second and third key rows (rows 4-6, 8-10), columns 2 to 4
    dialog.OnPrintSelection(true);
    dialog.StoreLabels();
    EXPECT_EQ(table.LabelRows, 6);
    EXPECT_EQ(table.LabelColumns, 3);
    EXPECT_EQ(table.Cell(1, 0)->Text, "K13x");
    EXPECT_EQ(table.Cell(4, 2)->Text, "K26x");
    EXPECT_EQ(table.Cell(0, 3)->Text, "") << "records outside the selection are reset";
    EXPECT_EQ(table.Cell(0, 3)->BackgroundColour, CEditLabel::kWhite);
}

TEST(EditLabel, ResetRecordsTakeTheModelsSize)
{
    for (const auto& [model, size] : {std::pair{"MKP-192", 8.0f}, {"MKP-64", 8.0f}, {"MKP-48", 9.0f}, {"RLP-2", 9.0f}}) {
        LabelTestPanel panel(model);
        panel.AddKeys(192);
        CButtonLabelTable table;
        CEditLabel dialog(table, panel.panel, kFace);
        dialog.ResetLabelRecords();
        EXPECT_EQ(table.Records().front().PointSize, size) << model;
        EXPECT_EQ(table.Records().back().FaceName, kFace) << model;
        EXPECT_EQ(table.Records().back().Bold, 1) << model;
    }
}

// The window offscreen: a block selected, its font changed through the font dialog, made black,
// printed alone; OK stores it; the next opening shows the stored formats again; Cancel keeps
// the table as it was.
TEST(EditLabelWindow, ChangeFontBlackPrintSelectionOkAndReopen)
{
    const auto panel = XyPanel();
    CButtonLabelTable table;
    QFont chosen("DejaVu Serif");
    chosen.setPointSize(14);
    chosen.setItalic(true);
    {
        CEditLabel dialog(table, panel->panel, kFace);
        CEditLabelWindow window(dialog);
        window.SetFontPicker([&](const QFont&, QWidget*) { return std::optional<QFont>(chosen); });
        QTableWidget& grid = *window.GridControl();
        ASSERT_EQ(grid.rowCount(), 19);
        ASSERT_EQ(grid.columnCount(), 11);
        grid.setRangeSelected(QTableWidgetSelectionRange(0, 0, 2, 1), true);
        window.FontButton()->click();
        window.BlackButton()->click();
        window.PrintSelectionBox()->setChecked(true);
        EXPECT_EQ(grid.item(1, 1)->font().family(), "DejaVu Serif");
        EXPECT_EQ(grid.item(1, 1)->background().color(), QColor(1, 1, 1));
        EXPECT_TRUE(SaveArtefact(window, "edit-labels-dialog.png"));
        ResultButton(window, IDOK)->click();
        EXPECT_EQ(window.result(), IDOK);
    }
    EXPECT_EQ(table.LabelRows, 3);
    EXPECT_EQ(table.LabelColumns, 2);
    const ButtonLabelRecord& stored = *table.Cell(1, 1);
    EXPECT_EQ(stored.Text, "K1x");
    EXPECT_EQ(stored.FaceName, "DejaVu Serif");
    EXPECT_EQ(stored.PointSize, 14.0f);
    EXPECT_EQ(stored.Italic, 1);
    EXPECT_EQ(stored.BackgroundColour, CEditLabel::kBlack);
    EXPECT_EQ(stored.TextColour, CEditLabel::kWhite);

    // Reopened: the stored formats come back cell by cell, the texts are the panel's.
    CEditLabel reopened(table, panel->panel, kFace);
    CEditLabelWindow again(reopened);
    QTableWidget& grid = *again.GridControl();
    EXPECT_EQ(grid.item(1, 1)->text(), "K1x");
    EXPECT_EQ(grid.item(1, 1)->font().family(), "DejaVu Serif");
    EXPECT_TRUE(grid.item(1, 1)->font().italic());
    EXPECT_EQ(grid.item(1, 1)->background().color(), QColor(1, 1, 1));
    EXPECT_EQ(grid.item(1, 1)->foreground().color(), QColor(255, 255, 255));
    EXPECT_EQ(grid.item(1, 5)->font().family(), kFace) << "reset records give the default face";
    ResultButton(again, IDCANCEL)->click();
    EXPECT_EQ(table.LabelRows, 3) << "Cancel stores nothing";
    EXPECT_EQ(table.Cell(1, 1)->FaceName, "DejaVu Serif");
}

// The launcher: OK marks the document modified and goes on to the preview; Cancel says nothing;
// any other result is reported.
TEST(EditDeviceLabels, OkModifiesTheDocumentCancelDoesNot)
{
    LabelTestPanel panel("MKP-48");
    panel.AddKeys(16);
    CButtonLabelTable table;
    struct Case {
        int result;
        int expected;
        bool modified;
        bool message;
    };
    for (const Case& c : {Case{IDOK, 1, true, false}, Case{IDCANCEL, 0, false, false}, Case{-1, 0, false, true}}) {
        Prompts().Reset();
        CEditLabel dialog(table, panel.panel, kFace);
        Prompts().AnswerDialog([&](ModalDialog& shown) {
            EXPECT_EQ(shown.DialogId(), CEditLabel::kDialogId);
            return c.result;
        });
        if (c.message)
            Prompts().AnswerMessage(IDOK);
        bool modified = false;
        EXPECT_EQ(labels::EditDeviceLabels(dialog, [&] { modified = true; }), c.expected) << c.result;
        EXPECT_EQ(modified, c.modified) << c.result;
        const std::vector<std::string> texts = Prompts().Texts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), labels::kProblemMessage), c.message ? 1 : 0) << c.result;
    }
}

}  // namespace
}  // namespace velk::test
