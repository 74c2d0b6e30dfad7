#include "srcdest/DeviceListCtrl.h"

#include <algorithm>

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QToolTip>

#include "srcdest/SrcDestEditor.h"

namespace {

constexpr const char* kIndexChars = "1234567890";
constexpr const char* kName4Chars = "1234567890 abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Room for the header's and the cells' own margins, so titles and cells show whole.
constexpr int kCellRoom = 12;

}  // namespace

CDeviceListCtrl::CDeviceListCtrl(CSrcDestEditor& editor, QWidget* parent) : CTSListCtrl(parent), editor_(editor)
{
    setObjectName("DeviceList");
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setShowGrid(true);
    horizontalHeader()->setSectionsClickable(true);
    connect(this, &CTSListCtrl::CellTextChanged, this, &CDeviceListCtrl::OnCellTextChanged);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &CDeviceListCtrl::OnHeaderClicked);
    connect(this, &QTableWidget::itemSelectionChanged, this, &CDeviceListCtrl::TakeSelection);
    connect(this, &QTableWidget::cellDoubleClicked, this, [this] { editor_.OnEditDevice(); });
}

void CDeviceListCtrl::Rebuild()
{
    rebuilding_ = true;
    const CDeviceListModel& list = editor_.List();
    const QFontMetrics metrics(font());
    setRowCount(0);
    setColumnCount(0);
    const int rowHeight = metrics.height() + 4;
    for (int column = 0; column < list.ColumnCount(); ++column) {
        const QString title = QString::fromStdString(list.ColumnTitle(column));
        int width = metrics.horizontalAdvance(title);
        if (column == CDeviceListModel::kRowColumn)
            width = 0;
        else if (column == CDeviceListModel::kName8Column || column == CDeviceListModel::kName4Column)
            width = metrics.horizontalAdvance("8 Char Name");
        else if (column >= CDeviceListModel::kFirstLevelColumn)
            width = std::max(width, 36) + 10;
        // A column is never narrower than what it holds ("SALVOSV128" in a level column).
        for (int row = 0; column != CDeviceListModel::kRowColumn && row < list.RowCount(); ++row)
            width = std::max(width, metrics.horizontalAdvance(QString::fromStdString(list.Cell(row, column))));
        InsertColumn(column, title, column == CDeviceListModel::kRowColumn ? 0 : width + kCellRoom);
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
    setRowCount(list.RowCount());
    const std::vector<uint16_t> attributes = editor_.AttributeLevelsOfRows();
    for (int row = 0; row < list.RowCount(); ++row)
        FillRow(row, attributes[static_cast<size_t>(row)]);
    clearSelection();
    for (int row : list.SelectedRows())
        selectRow(row);
    rebuilding_ = false;
}

void CDeviceListCtrl::FillRow(int row, uint16_t attributeLevels)
{
    const CDeviceListModel& list = editor_.List();
    for (int column = 0; column < list.ColumnCount(); ++column) {
        auto* item = new QTableWidgetItem(QString::fromStdString(list.Cell(row, column)));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        const int level = list.LevelOfColumn(column);
        if (list.IsMarked(row, column) || (level > 0 && (attributeLevels >> (level - 1) & 1) != 0))
            item->setBackground(MarkColour());
        setItem(row, column, item);
    }
}

int CDeviceListCtrl::ColumnsWidth() const
{
    int width = 0;
    for (int column = 0; column < columnCount(); ++column)
        width += isColumnHidden(column) ? 0 : columnWidth(column);
    return width;
}

void CDeviceListCtrl::OnCellTextChanged(int packed, const QString& previous)
{
    const int row = packed / 65536;
    const int column = packed & 0xFF;
    CDeviceListModel& list = editor_.List();
    if (row < 0 || row >= list.RowCount())
        return;
    list.SetCell(row, column, GetItemText(row, column).toStdString());
    editor_.OnInPlaceEditDone(row, column, previous.toStdString());
    // The cell shows what the editor made of the text (upper case, aligned, or put back).
    const QString shown = QString::fromStdString(list.Cell(row, column));
    SetItemText(row, column, shown);
    const int wanted = fontMetrics().horizontalAdvance(shown) + kCellRoom;
    if (!isColumnHidden(column) && columnWidth(column) < wanted)
        setColumnWidth(column, wanted);
}

void CDeviceListCtrl::OnHeaderClicked(int column)
{
    CDeviceListModel& list = editor_.List();
    list.SortByColumn(column);
    Rebuild();
    const QIcon mark = style()->standardIcon(list.IsDescending(column) ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown);
    SetHeaderBitmap(column, mark);
}

void CDeviceListCtrl::TakeSelection()
{
    if (rebuilding_)
        return;
    CDeviceListModel& list = editor_.List();
    for (int row = 0; row < list.RowCount(); ++row)
        list.SetSelected(row, false);
    for (const QModelIndex& index : selectionModel()->selectedRows())
        if (index.row() < list.RowCount())
            list.SetSelected(index.row(), true);
}

void CDeviceListCtrl::keyPressEvent(QKeyEvent* event)
{
    const int type = editor_.ListType();
    switch (event->key()) {
    case Qt::Key_Delete:
        editor_.OnDeleteDevice(type);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        editor_.OnEditDevice();
        return;
    case Qt::Key_Insert:
        editor_.OnAddDevice(type);
        return;
    case Qt::Key_C:
        if (event->modifiers() & Qt::ControlModifier) {
            editor_.OnReplicate(type);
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
    const CDeviceListModel& list = editor_.List();
    const devEntry* record =
        row >= 0 && row < list.RowCount() ? list.RecordOfName(list.Cell(row, CDeviceListModel::kName8Column)) : nullptr;
    if (record && editor_.ShowsTooltips())
        QToolTip::showText(help->globalPos(), QString::fromStdString(record->description.substr(0, 80)), this);
    else
        QToolTip::hideText();
    return true;
}
