#include "srcdest/DeviceListCtrl.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelection>
#include <QKeyEvent>
#include <QStyle>

#include "controller/ConfigTextScanner.h"
#include "srcdest/DeviceCellDelegate.h"
#include "srcdest/DeviceListModel.h"
#include "srcdest/DeviceListTable.h"

namespace {

constexpr const char* kIndexChars = "1234567890";
constexpr const char* kName4Chars = "1234567890 abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Room for the header's and the cells' own margins, so titles and cells show whole.
constexpr int kCellRoom = 12;

// The width of a cell text as the sum of its characters' advances, from a table of the
// printable ASCII characters: thousands of cells are measured without laying out a text each,
// and never narrower than the text drawn (kerning only takes room away). Other texts are
// measured whole.
class CharWidths {
public:
    explicit CharWidths(const QFontMetrics& metrics) : metrics_(metrics)
    {
        for (int c = 0; c < kChars; ++c)
            advance_[static_cast<size_t>(c)] = c < ' ' ? -1 : metrics.horizontalAdvance(QChar(c));
    }

    int Of(std::string_view text) const
    {
        int width = 0;
        for (const char c : text) {
            const auto code = static_cast<unsigned char>(c);
            if (code >= kChars || advance_[code] < 0)
                return metrics_.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
            width += advance_[code];
        }
        return width;
    }

private:
    static constexpr int kChars = 127;
    const QFontMetrics& metrics_;
    std::array<int, kChars> advance_{};
};

}  // namespace

CDeviceListCtrl::CDeviceListCtrl(CDeviceListModel& list, QWidget* parent)
    : CTSListCtrl(parent), list_(list), table_(new CDeviceListTable(list, this))
{
    SetListModel(table_);
    setItemDelegate(new CDeviceCellDelegate(*this));
    setObjectName("DeviceList");
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setShowGrid(true);
    // Sideways by whole columns: the first column shown is never cut at its left edge (an
    // Index of 1673 read as "673").
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    horizontalHeader()->setSectionsClickable(true);
    connect(this, &CTSListCtrl::CellTextChanged, this, &CDeviceListCtrl::OnCellTextChanged);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &CDeviceListCtrl::SortRequested);
    connect(this, &CTSListCtrl::SelectionChanged, this, &CDeviceListCtrl::TakeSelection);
    connect(this, &QAbstractItemView::doubleClicked, this, &CDeviceListCtrl::EditRequested);
}

void CDeviceListCtrl::Rebuild(const std::vector<uint16_t>& attributeLevels)
{
    rebuilding_ = true;
    const QFontMetrics metrics(font());
    const int rowHeight = metrics.height() + 4;
    table_->Reset(attributeLevels);
    const std::vector<int> held = WidestCells(metrics);
    for (int column = 0; column < list_.ColumnCount(); ++column) {
        const QString title = QString::fromStdString(list_.ColumnTitle(column));
        int width = metrics.horizontalAdvance(title);
        if (column == CDeviceListModel::kRowColumn)
            width = 0;
        else if (column == CDeviceListModel::kName8Column || column == CDeviceListModel::kName4Column)
            width = metrics.horizontalAdvance("8 Char Name");
        else if (column >= CDeviceListModel::kFirstLevelColumn)
            width = std::max(width, 36) + 10;
        // A column is never narrower than what it holds ("SALVOSV128" in a level column).
        if (column != CDeviceListModel::kRowColumn)
            width = std::max(width, held[static_cast<size_t>(column)]);
        setColumnWidth(column, column == CDeviceListModel::kRowColumn ? 0 : width + kCellRoom);
        if (column == CDeviceListModel::kIndexColumn)
            SetColumnEditor(column, 2, 0, 4, kIndexChars, rowHeight);
        else if (column == CDeviceListModel::kName4Column)
            SetColumnEditor(column, 2, 0, 4, kName4Chars, rowHeight);
        else if (column >= CDeviceListModel::kFirstLevelColumn)
            SetColumnEditor(column, 2, 0, 4, kIndexChars, rowHeight);
        else
            SetColumnEditor(column, 0, 0, -1, "", rowHeight);
    }
    setColumnHidden(CDeviceListModel::kRowColumn, true);
    // Every selected row of the model at once: selectRow would clear the row before.
    QItemSelection selection;
    for (int row : list_.SelectedRows())
        selection.select(model()->index(row, 0), model()->index(row, columnCount() - 1));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (!selection.isEmpty())
        selectionModel()->setCurrentIndex(model()->index(selection.front().top(), CDeviceListModel::kIndexColumn),
                                          QItemSelectionModel::NoUpdate);
    rebuilding_ = false;
}

std::vector<int> CDeviceListCtrl::WidestCells(const QFontMetrics& metrics) const
{
    // Row by row, each cell read where it is kept: a list of thousands of rows has every cell
    // measured at each opening.
    const CharWidths widths(metrics);
    std::vector<int> widest(static_cast<size_t>(list_.ColumnCount()), 0);
    for (int row = 0; row < list_.RowCount(); ++row) {
        const std::vector<std::string>& cells = list_.GetRow(row).cells;
        const size_t columns = std::min(cells.size(), widest.size());
        for (size_t column = CDeviceListModel::kIndexColumn; column < columns; ++column) {
            // As ShownCell shows it, without a copy of a cell that is shown as it is.
            const std::string& cell = cells[column];
            const int width = CDeviceListModel::IsNameColumn(static_cast<int>(column)) ? widths.Of(conftext::ShownName(cell))
                                                                                       : widths.Of(cell);
            widest[column] = std::max(widest[column], width);
        }
    }
    return widest;
}

int CDeviceListCtrl::ColumnsWidth() const
{
    int width = 0;
    for (int column = 0; column < columnCount(); ++column)
        width += isColumnHidden(column) ? 0 : columnWidth(column);
    return width;
}

void CDeviceListCtrl::OnCellTextChanged(int packed, const QString& /*shownBefore*/)
{
    const int row = packed / 65536;
    const int column = packed & 0xFF;
    if (row < 0 || row >= list_.RowCount())
        return;
    // The cell showed a name without its padding: the listeners get the name as it was.
    emit CellEdited(row, column, table_->PreviousText());
    // The cell shows what the listeners made of the text (upper case, aligned, or put back).
    table_->CellChanged(row, column);
    const QString shown = QString::fromStdString(list_.ShownCell(row, column));
    const int wanted = fontMetrics().horizontalAdvance(shown) + kCellRoom;
    if (!isColumnHidden(column) && columnWidth(column) < wanted)
        setColumnWidth(column, wanted);
}

void CDeviceListCtrl::ShowSortMark(int column, bool descending)
{
    SetHeaderBitmap(column, style()->standardIcon(descending ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown));
}

int CDeviceListCtrl::TopRow() const
{
    return std::max(0, rowAt(0));
}

void CDeviceListCtrl::ShowRowAtTop(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // The rows just shown are laid out first: the scroll range is still the last list's.
    executeDelayedItemsLayout();
    scrollTo(model()->index(row, CDeviceListModel::kIndexColumn), QAbstractItemView::PositionAtTop);
}

void CDeviceListCtrl::TakeSelection()
{
    if (rebuilding_)
        return;
    for (int row = 0; row < list_.RowCount(); ++row)
        list_.SetSelected(row, false);
    for (const QModelIndex& index : selectionModel()->selectedRows())
        if (index.row() < list_.RowCount())
            list_.SetSelected(index.row(), true);
}

void CDeviceListCtrl::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Delete:
        emit DeleteRequested();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit EditRequested();
        return;
    case Qt::Key_Insert:
        emit AddRequested();
        return;
    case Qt::Key_C:
        if (event->modifiers() & Qt::ControlModifier) {
            emit ReplicateRequested();
            return;
        }
        break;
    default:
        break;
    }
    CTSListCtrl::keyPressEvent(event);
}

bool CDeviceListCtrl::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return CTSListCtrl::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const int row = rowAt(help->pos().y());
    emit ToolTipRequested(row >= 0 && row < list_.RowCount() ? row : -1, help->globalPos());
    return true;
}
