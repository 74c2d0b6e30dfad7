/*
 * Shows the rows of a CDeviceLevelRows as an editable table and carries edits back to them. The
 * rows stay the only data: the view keeps a reference, so they must outlive it, and Fill copies
 * their cells into the control. A finished edit arrives through CellTextChanged, goes into its
 * row, passes through CellChanged and comes back on screen with a full Fill. Combo choices are
 * asked from the rows each time a combo opens.
 */
#include "srcdest/LevelListView.h"

#include <QHeaderView>

#include "platform/DialogFit.h"
#include "srcdest/DeviceDefineModel.h"

namespace {

constexpr int kRowHeight = 22;
enum LevelColumn { kLevel = 0, kNumber = 1, kOptions = 2, kAttributes = 3 };

// Maps a column to the row's string that an edit may overwrite. The level column and unknown
// columns give null, which makes OnCellTextChanged drop the change.
std::string* CellOf(LevelRow& row, int column)
{
    switch (column) {
    case kNumber: return &row.number;
    case kOptions: return &row.option;
    case kAttributes: return &row.attribute;
    default: return nullptr;
    }
}

}  // namespace

CLevelListView::CLevelListView(CDeviceLevelRows& rows, bool source, const Layout& layout, QWidget* parent)
    : CTSListCtrl(parent), rows_(rows), source_(source)
{
    setObjectName("LevelList");
    verticalHeader()->hide();
    InsertColumn(kLevel, "Levels", layout.level);
    InsertColumn(kNumber, source ? "Input" : "Output", layout.number);
    InsertColumn(kOptions, "Options", layout.options);
    if (!source)
        InsertColumn(kAttributes, "Attributes", layout.attributes);
    SetColumnEditor(kLevel, 0, 0, -1, "", kRowHeight);
    if (layout.numberCombo)
        SetColumnEditor(kNumber, 1, kWsChild | kWsVisible | kWsVScroll | kCbsDropDown, 4, "1234567890", kRowHeight);
    else
        SetColumnEditor(kNumber, 2, 0, 4, layout.numberChars, kRowHeight);
    SetColumnEditor(kOptions, 1, kWsChild | kWsVisible | kWsVScroll | kCbsDropDownList, -1, "", kRowHeight);
    if (!source)
        SetColumnEditor(kAttributes, 1, kWsChild | kWsVisible | kWsVScroll | kCbsDropDownList, -1, "", kRowHeight);
    connect(this, &CTSListCtrl::CellTextChanged, this, &CLevelListView::OnCellTextChanged);
    connect(this, &CTSListCtrl::ComboOpening, this, &CLevelListView::OnComboOpening);
    Fill();
    setColumnWidth(kOptions, layout.narrowedOptions);
    // Every column and six rows in view.
    setMinimumSize(layout.level + layout.number + layout.narrowedOptions + (source ? 0 : layout.attributes) + 24,
                   kRowHeight * 6 + 28);
    // The widths above are where the columns start: a title or a cell that needs more in the
    // desktop's font widens its column.
    velk::FitTable(*this, 6);
}

void CLevelListView::Fill()
{
    const std::vector<LevelRow>& rows = rows_.Rows();
    // The items are rebuilt only when the row count differs; otherwise the existing ones are
    // overwritten in place.
    if (GetItemCount() != static_cast<int>(rows.size())) {
        DeleteAllItems();
        for (size_t i = 0; i < rows.size(); ++i)
            InsertItem(static_cast<int>(i), QString::fromStdString(rows[i].level));
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i);
        SetItemText(row, kLevel, QString::fromStdString(rows[i].level));
        SetItemText(row, kNumber, QString::fromStdString(rows[i].number));
        SetItemText(row, kOptions, QString::fromStdString(rows[i].option));
        if (!source_)
            SetItemText(row, kAttributes, QString::fromStdString(rows[i].attribute));
    }
    velk::FitColumns(*this);
}

void CLevelListView::OnCellTextChanged(int packed, const QString& previous)
{
    // The signal packs the row above the low 16 bits and the column into the lowest byte: 131073
    // is row 2, column 1.
    const int row = packed / 65536;
    const int column = packed & 0xFF;
    std::vector<LevelRow>& rows = rows_.Rows();
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return;
    std::string* cell = CellOf(rows[static_cast<size_t>(row)], column);
    if (!cell)
        return;
    *cell = GetItemText(row, column).toStdString();
    // The row must already hold the new text here, since only the previous text is passed along.
    // CellChanged may alter other cells too, hence the refill of the whole table.
    rows_.CellChanged(row, column, previous.toStdString());
    Fill();
}

void CLevelListView::OnComboOpening(int packed, QStringList& choices)
{
    for (const std::string& choice : rows_.ComboList(packed / 65536, packed & 0xFF))
        choices.append(QString::fromStdString(choice));
}
