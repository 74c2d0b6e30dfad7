// The label dialog "Edit Labels for Printing" on hand-filled panels: its operations on the grid
// as data, the window driven offscreen (change font, black background, print selection, OK,
// reopen; a colour-only font change that keeps each cell's font, on screen and printed), and the
// launcher before a label preview.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "LabelTestPanel.h"
#include "PdfPages.h"
#include "WindowInput.h"
#include "app/Navigation.h"
#include "app/VelkApp.h"
#include "app/printing/labels/EditLabelDlg.h"
#include "app/printing/labels/LabelFont.h"
#include "app/printing/labels/LabelLauncher.h"
#include "app/printing/labels/LabelPrinter.h"
#include "app/views/VelkView.h"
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

    // A font change keeps the white text of a black cell, and what it does not change (bold).
    CEditLabel::FontChange change;
    change.face = "DejaVu Serif";
    change.pointSize = 12;
    change.italic = true;
    dialog.ChangeFont(change);
    EXPECT_EQ(dialog.Grid.At(2, 1).FaceName, "DejaVu Serif");
    EXPECT_EQ(dialog.Grid.At(2, 1).PointSize, 12.0f);
    EXPECT_EQ(dialog.Grid.At(2, 1).Italic, 1);
    EXPECT_EQ(dialog.Grid.At(2, 1).Bold, 1);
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

// Where a cell of the label grid is in the window.
QPoint CellAt(const WindowInput& input, const QTableWidget& grid, int row, int column)
{
    return input.At(*grid.viewport(), grid.visualItemRect(grid.item(row, column)).center());
}

// "Change Font" clicked in the window, and the font dialog driven through its own window once it
// is up: look sees it as it opened, then the colour of that name is picked from its list, its
// "Underline" box ticked when asked, and the dialog closed with OK. False when it never came up.
bool ChangeFontThroughTheDialog(CEditLabelWindow& window, const char* colourName, bool underline,
                                const std::function<void(QDialog&)>& look)
{
    WindowInput input(window);
    bool shown = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* fonts = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (fonts == nullptr || fonts == &window || QApplication::activePopupWidget() != nullptr)
            return;
        poll.stop();
        shown = true;
        WindowInput fontInput(*fonts);
        auto* colour = fonts->findChild<QComboBox*>("Color");
        QCheckBox* underlineBox = nullptr;
        for (QCheckBox* box : fonts->findChildren<QCheckBox*>())
            if (box->text().remove('&') == "Underline")
                underlineBox = box;
        if (colour == nullptr || underlineBox == nullptr) {
            ADD_FAILURE() << "no colour list or underline box in the font dialog";
            fonts->reject();
            return;
        }
        auto* effects = qobject_cast<QGroupBox*>(underlineBox->parentWidget());
        EXPECT_TRUE(effects != nullptr && effects->isAncestorOf(colour)) << "the colour is one of the effects";
        look(*fonts);
        // A combo box's list ignores a release within the double-click interval of its
        // opening and closes on a later one: a loaded machine can take longer than the
        // interval between this press and its release, so it is widened for the click.
        const int interval = QApplication::doubleClickInterval();
        QApplication::setDoubleClickInterval(60'000);
        fontInput.Click(fontInput.CentreOf(*colour));
        QApplication::setDoubleClickInterval(interval);
        QWidget* popup = QApplication::activePopupWidget();
        if (popup == nullptr) {
            ADD_FAILURE() << "the colour list did not open";
            fonts->reject();
            return;
        }
        QAbstractItemView& list = *colour->view();
        const QModelIndex entry = list.model()->index(colour->findText(colourName), 0);
        WindowInput(*popup).Click(WindowInput(*popup).At(*list.viewport(), list.visualRect(entry).center()));
        // On the box's mark, at its left end.
        if (underline)
            fontInput.Click(fontInput.At(*underlineBox, QPoint(8, underlineBox->height() / 2)));
        SaveArtefact(*fonts, std::string("label_font_dialog_") + colourName + ".png");
        fontInput.Click(fontInput.CentreOf(*ResultButton(*fonts, IDOK)));
    });
    poll.start();
    input.Click(input.CentreOf(*window.FontButton()));
    poll.stop();
    return shown;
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
        window.SetFontPicker([&](const QFont&, uint32_t, QWidget*) {
            return std::optional<CEditLabelWindow::PickedFont>({chosen, 0});
        });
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

// "Change Font" through the window: the font dialog offers the colour among its effects beside
// underline and strike-out; OK gives the selected cells its font, and the chosen colour becomes
// the text colour of those on no background or on white, while a black cell keeps its white text.
// The next "Change Font" starts from the colour of the current cell.
TEST(EditLabelWindow, ChangeFontGivesTheChosenColourToTheCellsNotOnBlack)
{
    const auto panel = XyPanel();
    CButtonLabelTable table;
    CEditLabel dialog(table, panel->panel, kFace);
    CEditLabelWindow window(dialog);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    WindowInput input(window);
    QTableWidget& grid = *window.GridControl();
    const auto cell = [&](int row, int column) { return CellAt(input, grid, row, column); };
    // Cell 1,1 black; then the block 0,0 to 2,1 selected, white, black and default cells in it.
    input.Click(cell(1, 1));
    input.Click(input.CentreOf(*window.BlackButton()));
    input.Click(cell(2, 0));
    input.Click(input.CentreOf(*window.WhiteButton()));
    input.Drag(cell(0, 0), cell(2, 1));
    ASSERT_EQ(grid.selectedRanges().size(), 1);
    ASSERT_EQ(grid.selectedRanges().front().rowCount(), 3);

    std::string startColour;
    const auto colourShown = [&](QDialog& fonts) {
        startColour = fonts.findChild<QComboBox*>("Color")->currentText().toStdString();
    };
    ASSERT_TRUE(ChangeFontThroughTheDialog(window, "Red", true, colourShown)) << "the font dialog came up";
    EXPECT_EQ(startColour, "Black") << "the current cell's black text";

    const QColor red(255, 0, 0);
    for (const auto& [row, column] : {std::pair{0, 0}, {0, 1}, {1, 0}, {2, 0}, {2, 1}}) {
        SCOPED_TRACE(std::to_string(row) + "," + std::to_string(column));
        EXPECT_EQ(grid.item(row, column)->foreground().color(), red);
        EXPECT_EQ(dialog.Grid.At(row, column).TextColour, 255u);
        EXPECT_TRUE(grid.item(row, column)->font().underline());
    }
    EXPECT_EQ(grid.item(1, 1)->foreground().color(), QColor(Qt::white)) << "the black cell keeps its white text";
    EXPECT_TRUE(grid.item(1, 1)->font().underline()) << "but takes the font";
    EXPECT_EQ(grid.item(0, 2)->foreground().color(), QColor(Qt::black)) << "outside the selection";
    // The picture with the selection moved away, so the cells show their own colours.
    input.Click(cell(9, 6));
    EXPECT_TRUE(SaveArtefact(window, "edit_labels_red_text.png"));

    // The next change starts from the current cell's red.
    input.Drag(cell(0, 0), cell(2, 1));
    ASSERT_TRUE(ChangeFontThroughTheDialog(window, "Blue", false, colourShown));
    EXPECT_EQ(startColour, "Red");
    EXPECT_EQ(grid.item(0, 0)->foreground().color(), QColor(0, 0, 255));

    input.Click(input.CentreOf(*ResultButton(window, IDOK)));
    EXPECT_EQ(window.result(), IDOK);
    EXPECT_EQ(table.Cell(0, 0)->TextColour, 0xFF0000u) << "stored as blue, red in the low byte";
    EXPECT_EQ(table.Cell(1, 1)->TextColour, CEditLabel::kWhite);
}

// The cells name a face this machine lacks ("Avant Garde Medium BT"), or name an installed one
// otherwise than the font dialog lists it ("URW Gothic" for "URW Gothic [UKWN]"): "Change Font"
// starts from what the current cell shows here (the face its labels are drawn with, its size,
// its bold style), and a dialog closed with only a colour chosen leaves every selected cell's
// face, size and weight as they were, also those of a cell unlike the current one. The bold
// labels stay bold on screen and in the printed PDF.
TEST(EditLabelWindow, AColourAloneKeepsEveryCellsFaceSizeAndWeight)
{
    const auto panel = XyPanel();
    int picture = 0;
    for (const std::string& face : {std::string(kLabelFontFace), LabelFontFace()}) {
        SCOPED_TRACE(face);
        ++picture;
        CVelkApp app;
        CEditLabel dialog(app.ButtonLabels, panel->panel, face);
        CEditLabelWindow window(dialog);
        // One cell of the block unlike the current one: smaller and not bold.
        dialog.Grid.At(1, 1).PointSize = 7.5f;
        dialog.Grid.At(1, 1).Bold = 0;
        window.ShowGrid();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        WindowInput input(window);
        QTableWidget& grid = *window.GridControl();
        const auto cell = [&](int row, int column) { return CellAt(input, grid, row, column); };
        input.Drag(cell(0, 0), cell(2, 1));
        const ButtonLabelRecord current = dialog.Grid.At(0, 0);
        ASSERT_EQ(current.Bold, 1);
        const QFontInfo drawn(grid.item(0, 0)->font());

        QFont started;
        ASSERT_TRUE(ChangeFontThroughTheDialog(window, "Red", false, [&](QDialog& fonts) {
            started = fonts.findChild<QFontDialog*>("fonts")->currentFont();
        }));
        EXPECT_EQ(started.family().toStdString(), drawn.family().toStdString()) << "the face the cell is drawn with";
        EXPECT_EQ(started.styleName().toStdString(), drawn.styleName().toStdString()) << "the cell's bold style";
        EXPECT_EQ(started.pointSize(), std::lround(current.PointSize));
        for (int row = 0; row <= 2; ++row) {
            for (int column = 0; column <= 1; ++column) {
                SCOPED_TRACE(std::to_string(row) + "," + std::to_string(column));
                const bool other = row == 1 && column == 1;
                const ButtonLabelRecord& changed = dialog.Grid.At(row, column);
                EXPECT_EQ(changed.FaceName, face);
                EXPECT_EQ(changed.PointSize, other ? 7.5f : current.PointSize);
                EXPECT_EQ(changed.Bold, other ? 0 : 1);
                EXPECT_EQ(changed.Italic, 0);
                EXPECT_EQ(changed.TextColour, 255u) << "red";
                EXPECT_EQ(grid.item(row, column)->font().bold(), !other);
            }
        }
        input.Click(cell(9, 6));
        EXPECT_TRUE(SaveArtefact(window, "edit_labels_colour_only_" + std::to_string(picture) + ".png"));
        input.Click(input.CentreOf(*ResultButton(window, IDOK)));
        ASSERT_EQ(window.result(), IDOK);
        EXPECT_EQ(app.ButtonLabels.Cell(0, 0)->Bold, 1);
        EXPECT_EQ(app.ButtonLabels.Cell(0, 0)->FaceName, face);

        // Printed: the labels in the face's bold style (as the PDF names its fonts, "...-Demi").
        CVelkView view{app};
        CLabelPrinter printer{app.ButtonLabels, CLabelPrinter::Sources{[&] { return std::optional(panel->panel); },
                                                                       [] { return std::string("/data/store"); }}};
        view.SetPageRoutines(&printer);
        app.Navigation.CurrentViewName = panel->panel.model;
        const QString name = QString("labels-colour-only-%1").arg(picture);
        const QString pdf = TestOutputFolder() + "/" + name + ".pdf";
        QPrinter paper(QPrinter::HighResolution);
        paper.setOutputFormat(QPrinter::PdfFormat);
        paper.setOutputFileName(pdf);
        CPrintInfo info;
        info.Preview = true;
        ASSERT_TRUE(view.RunPrintJob(paper, info));
        RenderPdfPages(pdf, name, 1, 144);
        const std::string fonts = RunPopplerTool("pdffonts", {pdf}).toStdString();
        const std::string boldStyle = "-" + drawn.styleName().remove(' ').toStdString();
        EXPECT_NE(fonts.find(boldStyle), std::string::npos) << "no " << boldStyle << " among:\n" << fonts;
        view.SetPageRoutines(nullptr);
    }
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
