/*
 * Lets the user format a panel's labels and choose which of them are printed. CEditLabel holds the
 * working grid and the selection, and CEditLabelWindow shows them: its constructor has the grid
 * built, TakeSelection copies the selected range into the data, and the colour and font buttons
 * change the data and then redraw it with ShowGrid. The label table is written when the window
 * closes with OK, through StoreLabels, so Cancel leaves it as it was. Grid rows include separators
 * while table rows do not, so the copying loops in both directions number the two separately.
 */
#include "app/printing/labels/EditLabelDlg.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include "app/DialogUnits.h"
#include "app/printing/labels/LabelFont.h"
#include "app/printing/labels/LabelFontDlg.h"
#include "panels/framework/Labeler.h"
#include "platform/DialogButtons.h"
#include "platform/DialogFit.h"
#include "platform/QtPrompt.h"

namespace {

// Twips to the grid's pixels (1440 twips an inch, 96 pixels an inch).
int Pixels(int twips)
{
    // 1440 / 96 is 15 twips a pixel, and the 7 rounds to the nearest: 23 twips give 30 / 15 = 2.
    // The minimum of 1 keeps a very thin row visible.
    return std::max(1, (twips + 7) / 15);
}

// A cell on no background or on white takes the font dialog's colour; on black it keeps its
// white text, which any other colour would hide.
bool TakesTextColour(const ButtonLabelRecord& cell)
{
    return cell.BackgroundColour == 0 || cell.BackgroundColour == CEditLabel::kWhite;
}

// What the font dialog changed from the font it started with; what it left as it was is no
// change. It shows sizes in whole points; a face's bold style may be "Demi" (600).
CEditLabel::FontChange ChangeBetween(const QFont& start, const QFont& chosen, uint32_t colour)
{
    // Fields left unset tell ChangeFont to keep what each cell has, so a selection with mixed
    // sizes keeps them when only the face was changed.
    CEditLabel::FontChange change;
    // The colour has no unset state: ChangeFont gives it to the selected cells that take one, even
    // if the user changed something else.
    change.colour = colour;
    if (chosen.family() != start.family())
        change.face = chosen.family().toStdString();
    // Compared in whole points, so 8.25 and 8 count as the same size and the cell keeps its 8.25.
    if (chosen.pointSize() != start.pointSize())
        change.pointSize = static_cast<float>(chosen.pointSizeF());
    if (chosen.weight() != start.weight())
        change.bold = chosen.weight() >= QFont::DemiBold;
    if (chosen.italic() != start.italic())
        change.italic = chosen.italic();
    if (chosen.underline() != start.underline())
        change.underline = chosen.underline();
    if (chosen.strikeOut() != start.strikeOut())
        change.strikeOut = chosen.strikeOut();
    return change;
}

// The format of a cell (everything but its text) from a record.
void TakeFormat(ButtonLabelRecord& cell, const ButtonLabelRecord& format)
{
    // The assignment below replaces the whole record, so the text is moved out first and put back
    // after it.
    std::string text = std::move(cell.Text);
    cell = format;
    cell.Text = std::move(text);
}

}  // namespace

CEditLabel::CEditLabel(CButtonLabelTable& table, std::optional<CLabelPanel> panel, std::string face)
    : table_(table), panel_(std::move(panel)), face_(std::move(face))
{
}

void CEditLabel::OnInitDialog()
{
    // Without a panel the grid is a default one and both names are empty; the dialog can still
    // open.
    Grid = panel_ ? BuildLabelGrid(*panel_, face_) : CLabelGrid{};
    DeviceType = panel_ ? panel_->model : std::string();
    DeviceName = panel_ ? panel_->deviceName : std::string();
    Row = Col = RowSel = ColSel = 0;
    PrintSelection = false;
    StartRow = EndRow = StartCol = EndCol = 0;
    // ResetPrintSettings leaves the width base at 0, in which case there are no stored formats to
    // take over.
    if (table_.LabelWidthBase != 0)
        ApplyStoredFormats();
}

// True for a cell that can hold a label. Colouring and storing skip the other cells, which is how
// separator rows stay out of the label table.
bool CEditLabel::IsTextCell(int row, int column) const
{
    return column >= 0 && column < Grid.columns && Grid.IsTextRow(row);
}

// Visits the selected cells row by row, whichever corner the selection began at: Row 5 and RowSel
// 2 visit rows 2 to 5. The limits are cut to the grid, and an empty grid gives no visit because
// bottom is then -1.
void CEditLabel::ForSelection(const std::function<void(int, int)>& visit) const
{
    const int top = std::max(0, std::min(Row, RowSel));
    const int bottom = std::min(Grid.rows - 1, std::max(Row, RowSel));
    const int left = std::max(0, std::min(Col, ColSel));
    const int right = std::min(Grid.columns - 1, std::max(Col, ColSel));
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c)
            visit(r, c);
}

void CEditLabel::SetSelectionColor(const std::string& colour)
{
    // Any name other than "Black" is taken as white.
    const bool black = colour == "Black";
    ForSelection([&](int r, int c) {
        if (!IsTextCell(r, c))
            return;
        ButtonLabelRecord& cell = Grid.At(r, c);
        // A background of 0 means none here, so kBlack has to be a value other than 0, or
        // TakesTextColour would treat black cells as light ones.
        cell.BackgroundColour = black ? kBlack : kWhite;
        cell.TextColour = black ? kWhite : 0;
    });
}

// The font dialog starts from the single cell at Row and Col, even when more cells are selected;
// outside the grid just the face is given.
CEditLabel::FontChoice CEditLabel::CurrentFont() const
{
    if (Row < 0 || Row >= Grid.rows || Col < 0 || Col >= Grid.columns)
        return {face_};
    const ButtonLabelRecord& cell = Grid.At(Row, Col);
    FontChoice font{cell.FaceName, cell.PointSize, cell.Bold != 0, cell.Italic != 0, cell.Underline != 0,
                    cell.StrikeOut != 0};
    // White text on black is reported as 0. Otherwise the dialog would start with white, and
    // accepting it would hide the text of light cells in the same selection.
    font.colour = TakesTextColour(cell) ? cell.TextColour : 0;
    return font;
}

void CEditLabel::ChangeFont(const FontChange& change)
{
    // Writes a style only if the dialog changed it; an unset option leaves the cell's value alone.
    const auto flag = [](const std::optional<bool>& on, int& value) {
        if (on)
            value = *on ? 1 : 0;
    };
    ForSelection([&](int r, int c) {
        ButtonLabelRecord& cell = Grid.At(r, c);
        if (change.face)
            cell.FaceName = *change.face;
        if (change.pointSize)
            cell.PointSize = *change.pointSize;
        flag(change.bold, cell.Bold);
        flag(change.italic, cell.Italic);
        flag(change.underline, cell.Underline);
        flag(change.strikeOut, cell.StrikeOut);
        if (TakesTextColour(cell))
            cell.TextColour = change.colour;
    });
}

void CEditLabel::OnPrintSelection(bool on)
{
    PrintSelection = on;
    StartRow = EndRow = StartCol = EndCol = 0;
    if (!on)
        return;
    // The range is copied when the box is ticked; a later selection does not move it until the box
    // is ticked again.
    StartRow = std::min(Row, RowSel);
    EndRow = std::max(Row, RowSel);
    StartCol = std::min(Col, ColSel);
    EndCol = std::max(Col, ColSel);
}

// Replaces the label table with the grid's labels, or with the chosen range when Print Selection
// is on, packed from row 0 and without separator rows.
void CEditLabel::StoreLabels()
{
    int rows = Grid.rows - Grid.separators;
    int columns = Grid.columns;
    if (PrintSelection) {
        rows = 0;
        // Separator rows inside the range are not counted: grid rows 1 to 5 with one separator
        // give 4 label rows.
        for (int r = StartRow; r <= EndRow; ++r)
            rows += IsTextCell(r, StartCol) ? 1 : 0;
        columns = EndCol - StartCol + 1;
    }
    // Has to come before the copying: it overwrites all cells, so those the new labels do not
    // reach hold the default style and no label of an earlier panel.
    ResetLabelRecords();
    table_.LabelRows = std::clamp(rows, 0, CButtonLabelTable::kRows);
    table_.LabelColumns = std::clamp(columns, 0, CButtonLabelTable::kColumns);
    table_.LabelWidthBase = Grid.columnWidth;
    // The first row's height serves as the base for the whole table. An empty grid gives 0, which
    // marks the table as not built.
    table_.LabelHeightBase = Grid.rows > 0 ? Grid.rowHeights.front() : 0;
    table_.PanelName = DeviceName;
    table_.PanelModel = DeviceType;
    if (PrintSelection) {
        StoreSelection();
        return;
    }
    // Counts table rows and is raised at each text row, so it starts one below 0. Grid rows 0, 1
    // and 3 with a separator at 2 become table rows 0, 1 and 2.
    int p = -1;
    for (int r = 0; r < Grid.rows; ++r) {
        if (!IsTextCell(r, 0))
            continue;
        ++p;
        for (int c = 0; c < table_.LabelColumns; ++c) {
            // Null once p passes the last table row, so labels beyond row 49 are dropped.
            ButtonLabelRecord* record = table_.Cell(p, c);
            if (record && IsTextCell(r, c)) {
                *record = Grid.At(r, c);
                // The table gets the size without its sign: -9 is stored as 9.
                record->PointSize = std::fabs(record->PointSize);
            }
        }
    }
}

// Moves the chosen range to the table's top left corner: grid rows 3 and 4, columns 2 and 3, land
// in table rows 0 and 1, columns 0 and 1. The ranges come from OnPrintSelection, and StoreLabels
// must have reset the table before this runs.
void CEditLabel::StoreSelection()
{
    int p = 0;
    for (int r = StartRow; r <= EndRow; ++r) {
        int column = 0;
        for (int c = StartCol; c <= EndCol; ++c) {
            if (!IsTextCell(r, c))
                continue;
            if (ButtonLabelRecord* record = table_.Cell(p, column++)) {
                *record = Grid.At(r, c);
                record->PointSize = std::fabs(record->PointSize);
            }
        }
        // A grid row without text cells uses up no table row.
        if (column > 0)
            ++p;
    }
}

void CEditLabel::ResetLabelRecords()
{
    const LabelLayoutRow* layout = panel_ ? FindLabelLayout(panel_->model) : nullptr;
    // The point size comes from the layout of the panel's model, or is 9 when there is no panel or
    // no layout for it.
    ButtonLabelRecord record = DefaultLabelStyle(face_, layout ? layout->dialogPointSize : 9);
    record.BackgroundColour = kWhite;
    for (int r = 0; r < CButtonLabelTable::kRows; ++r)
        for (int c = 0; c < CButtonLabelTable::kColumns; ++c)
            *table_.Cell(r, c) = record;
}

// Puts the formats of the stored table on the freshly built grid, while the texts stay those of
// the grid. q counts text rows just as p does in StoreLabels, so each format returns to the row it
// was stored from when the whole grid was stored.
void CEditLabel::ApplyStoredFormats()
{
    const int columns = std::min(table_.LabelColumns, Grid.columns);
    if (columns <= 0)
        return;
    int q = 0;
    for (int r = 0; r < Grid.rows && q < CButtonLabelTable::kRows; ++r) {
        for (int c = 0; c < columns; ++c)
            if (IsTextCell(r, c))
                TakeFormat(Grid.At(r, c), *table_.Cell(q, c));
        // Moves on only after a text row; a separator leaves q where it is.
        if (IsTextCell(r, columns - 1))
            ++q;
    }
}

// Each run builds a new window, whose constructor calls OnInitDialog, so unsaved changes of an
// earlier run are gone. The result is that of the button pressed.
int CEditLabel::RunModal()
{
    CEditLabelWindow window(*this, velk::DialogOwner());
    return velk::ExecForResult(window);
}

// ---------------------------------------------------------------------------------------------
// the window

CEditLabelWindow::CEditLabelWindow(CEditLabel& data, QWidget* parent) : QDialog(parent), data_(data)
{
    setWindowTitle("Edit Labels for Printing");
    const CDialogUnits units(*this);
    setFixedSize(units.Size(486, 310));
    // Held as a function so that another picker can be put in its place; no value means the choice
    // was cancelled.
    fontPicker_ = [](const QFont& initial, uint32_t colour, QWidget* parent) -> std::optional<PickedFont> {
        const std::optional<CLabelFontDlg::Choice> choice = CLabelFontDlg::GetFont(initial, colour, parent);
        return choice ? std::optional<PickedFont>({choice->font, choice->colour}) : std::nullopt;
    };

    velk::PlaceResultButton(*this, "OK", velk::IDOK, units.Rect(183, 281, 50, 14))->setDefault(true);
    velk::PlaceResultButton(*this, "Cancel", velk::IDCANCEL, units.Rect(237, 281, 50, 14));
    // A caption keeps its whole text where the desktop's font is wider than the dialog's.
    auto label = [&](const char* text, QRect place) {
        auto* caption = new QLabel(text, this);
        place.setWidth(std::max(place.width(), caption->sizeHint().width()));
        caption->setGeometry(place);
        return caption;
    };
    auto readOnly = [&](const char* id, QRect place) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(id);
        edit->setGeometry(place);
        velk::ShowAsReadOnly(*edit);
        return edit;
    };
    label("Device Name:", units.Rect(16, 14, 52, 8));
    QLineEdit* name = readOnly("1010", units.Rect(67, 14, 203, 12));
    label("Device Type:", units.Rect(16, 28, 47, 8));
    QLineEdit* type = readOnly("1011", units.Rect(68, 28, 203, 12));
    label("Labels:", units.Rect(15, 46, 22, 12));
    grid_ = new QTableWidget(this);
    grid_->setObjectName("1260");
    grid_->setGeometry(units.Rect(14, 63, 453, 176));
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    // The separator rows are 23 twips: two pixels.
    grid_->verticalHeader()->setMinimumSectionSize(1);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid_->setWordWrap(false);
    QLabel* backgroundCaption = label("Change Selected Cell Background:", units.Rect(15, 253, 116, 10));
    background_ = new QComboBox(this);
    background_->setObjectName("1188");
    background_->setGeometry(units.Rect(132, 249, 60, 14));
    background_->hide();
    black_ = new QPushButton("Black", this);
    black_->setObjectName("1246");
    black_->setGeometry(units.Rect(133, 249, 32, 14));
    white_ = new QPushButton("White", this);
    white_->setObjectName("1245");
    white_->setGeometry(units.Rect(170, 249, 32, 14));
    // The colour buttons keep their gap after the caption however wide its font makes it.
    const int shift = backgroundCaption->geometry().right() + units.Rect(0, 0, 2, 0).width() - black_->x();
    for (QWidget* beside : std::initializer_list<QWidget*>{background_, black_, white_})
        beside->move(beside->x() + std::max(shift, 0), beside->y());
    font_ = new QPushButton("Change Font", this);
    font_->setObjectName("1190");
    font_->setGeometry(units.Rect(421, 246, 49, 15));
    printSelection_ = new QCheckBox("Print Selection", this);
    printSelection_->setObjectName("1221");
    QRect printPlace = units.Rect(15, 269, 61, 10);
    printPlace.setWidth(std::max(printPlace.width(), printSelection_->sizeHint().width()));
    printSelection_->setGeometry(printPlace);

    connect(grid_, &QTableWidget::itemSelectionChanged, this, [this] { TakeSelection(); });
    connect(black_, &QPushButton::clicked, this, [this] {
        data_.SetSelectionColor("Black");
        ShowGrid();
    });
    connect(white_, &QPushButton::clicked, this, [this] {
        data_.SetSelectionColor("White");
        ShowGrid();
    });
    connect(font_, &QPushButton::clicked, this, [this] { OnChangeFont(); });
    // The (hidden) background list: its entry applies like the buttons, then it shows none again.
    connect(background_, &QComboBox::textActivated, this, [this](const QString& colour) {
        data_.SetSelectionColor(colour.toStdString());
        ShowGrid();
        background_->setCurrentIndex(-1);
    });
    connect(printSelection_, &QCheckBox::toggled, this, [this](bool on) { data_.OnPrintSelection(on); });

    // Builds the grid and the names, so it must run before the lines below read them.
    data_.OnInitDialog();
    background_->addItems({"Black", "White"});
    background_->setCurrentIndex(-1);
    name->setText(QString::fromStdString(data_.DeviceName));
    type->setText(QString::fromStdString(data_.DeviceType));
    grid_->setRowCount(data_.Grid.rows);
    grid_->setColumnCount(data_.Grid.columns);
    for (int r = 0; r < data_.Grid.rows; ++r)
        grid_->setRowHeight(r, Pixels(data_.Grid.rowHeights[static_cast<size_t>(r)]));
    for (int c = 0; c < data_.Grid.columns; ++c)
        grid_->setColumnWidth(c, Pixels(data_.Grid.columnWidth));
    // The grid is as wide as its columns, so no empty strip is left beside them.
    const int columnsWidth = grid_->horizontalHeader()->length() + 2 * grid_->frameWidth() +
                             grid_->verticalScrollBar()->sizeHint().width();
    grid_->resize(std::min(grid_->width(), columnsWidth), grid_->height());
    ShowGrid();
    velk::FitDialog(*this);
}

// Copies all cells of the data to the table widget. Items are created on the first call, after
// which the widget owns them, and are reused later, so a redraw keeps the selection.
void CEditLabelWindow::ShowGrid()
{
    const CLabelGrid& grid = data_.Grid;
    for (int r = 0; r < grid.rows; ++r) {
        for (int c = 0; c < grid.columns; ++c) {
            const ButtonLabelRecord& cell = grid.At(r, c);
            QTableWidgetItem* item = grid_->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                grid_->setItem(r, c, item);
            }
            item->setText(QString::fromStdString(cell.Text));
            item->setTextAlignment(Qt::AlignCenter);
            QFont font(QString::fromStdString(cell.FaceName));
            // Qt refuses sizes of 0 or less; such a cell shows in the font's default size.
            if (cell.PointSize > 0)
                font.setPointSizeF(cell.PointSize);
            font.setBold(cell.Bold != 0);
            font.setItalic(cell.Italic != 0);
            font.setUnderline(cell.Underline != 0);
            font.setStrikeOut(cell.StrikeOut != 0);
            item->setFont(font);
            item->setForeground(ToQColor(cell.TextColour));
            // An empty brush lets the table's own background show, as 0 stands for no colour here
            // and not for black.
            item->setBackground(cell.BackgroundColour == 0 ? QBrush() : QBrush(ToQColor(cell.BackgroundColour)));
        }
    }
}

void CEditLabelWindow::TakeSelection()
{
    const QList<QTableWidgetSelectionRange> ranges = grid_->selectedRanges();
    // With nothing selected the last range stays in force, so the colour and font buttons still
    // act on it.
    if (ranges.isEmpty())
        return;
    // The contiguous selection mode allows a single block, so the first range is the whole
    // selection.
    const QTableWidgetSelectionRange& range = ranges.front();
    data_.Row = range.topRow();
    data_.Col = range.leftColumn();
    data_.RowSel = range.bottomRow();
    data_.ColSel = range.rightColumn();
}

void CEditLabelWindow::OnChangeFont()
{
    const CEditLabel::FontChoice current = data_.CurrentFont();
    QFont initial = ShownLabelFont(current.face, current.pointSize, current.bold, current.italic);
    initial.setUnderline(current.underline);
    initial.setStrikeOut(current.strikeOut);
    const std::optional<PickedFont> chosen = fontPicker_ ? fontPicker_(initial, current.colour, this) : std::nullopt;
    if (!chosen)
        return;
    // Compared with the very font the picker was given, so that what the user left alone counts as
    // unchanged.
    data_.ChangeFont(ChangeBetween(initial, chosen->font, chosen->colour));
    ShowGrid();
}

// OK, Cancel and closing the window all end here. The labels are stored before the base call ends
// the dialog, so the table is ready when RunModal returns.
void CEditLabelWindow::done(int result)
{
    if (result == velk::IDOK)
        data_.StoreLabels();
    QDialog::done(result);
}
