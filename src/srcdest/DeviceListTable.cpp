/*
 * Serves the device list to a Qt view as a table, reading each text from the list model when the
 * view asks for it. Reset takes a snapshot of the size and the attribute bits; later calls answer
 * within both that snapshot and the list's present size. Edits enter through setData, which keeps
 * the old text for PreviousText before it overwrites the cell. A change made directly in the list
 * model has to be announced with CellChanged.
 */
#include "srcdest/DeviceListTable.h"

#include <QBrush>

#include "srcdest/DeviceListCtrl.h"
#include "srcdest/DeviceListModel.h"

CDeviceListTable::CDeviceListTable(CDeviceListModel& list, QObject* parent) : QAbstractTableModel(parent), list_(list)
{
}

void CDeviceListTable::Reset(std::vector<uint16_t> attributeLevels)
{
    beginResetModel();
    attributeLevels_ = std::move(attributeLevels);
    rows_ = list_.RowCount();
    columns_ = list_.ColumnCount();
    // A reset drops the header icons, so a sort mark has to be set again afterwards. The vector's
    // size follows columns_, which keeps every section below columnCount() a valid position in it.
    headerIcons_.assign(static_cast<size_t>(columns_), QIcon());
    endResetModel();
}

void CDeviceListTable::CellChanged(int row, int column)
{
    // index() yields an invalid index outside the present row and column counts, so a change in a
    // row the view was not told of is not announced.
    const QModelIndex cell = index(row, column);
    if (cell.isValid())
        emit dataChanged(cell, cell, {Qt::DisplayRole});
}

int CDeviceListTable::rowCount(const QModelIndex& parent) const
{
    // The smaller count wins: told of 100 rows while the list has shrunk to 90, the view gets 90;
    // grown to 110, it still gets 100 until the next Reset.
    return parent.isValid() ? 0 : std::min(rows_, list_.RowCount());
}

int CDeviceListTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : std::min(columns_, list_.ColumnCount());
}

bool CDeviceListTable::IsShaded(int row, int column) const
{
    if (list_.IsMarked(row, column))
        return true;
    const int level = list_.LevelOfColumn(column);
    const size_t at = static_cast<size_t>(row);
    // Level 3 tests bit 2, so a row value of 4 shades that level's cell alone. Columns without a
    // level and rows beyond the vector stay unshaded.
    return level > 0 && at < attributeLevels_.size() && (attributeLevels_[at] >> (level - 1) & 1) != 0;
}

QVariant CDeviceListTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return QString::fromStdString(list_.ShownCell(index.row(), index.column()));
    case Qt::BackgroundRole:
        return IsShaded(index.row(), index.column()) ? QVariant(QBrush(CDeviceListCtrl::MarkColour())) : QVariant();
    default:
        return {};
    }
}

bool CDeviceListTable::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return false;
    // The old text must be taken before SetCell replaces it, and before the signal, so that a slot
    // can already read PreviousText.
    previous_ = list_.Cell(index.row(), index.column());
    list_.SetCell(index.row(), index.column(), value.toString().toStdString());
    emit dataChanged(index, index, {Qt::DisplayRole});
    return true;
}

Qt::ItemFlags CDeviceListTable::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant CDeviceListTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return QString::fromStdString(list_.ColumnTitle(section));
    if (role == Qt::DecorationRole && !headerIcons_[static_cast<size_t>(section)].isNull())
        return headerIcons_[static_cast<size_t>(section)];
    return {};
}

bool CDeviceListTable::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::DecorationRole || section < 0 || section >= columnCount())
        return false;
    // An empty variant gives a null icon, which headerData passes over, so this also removes a
    // mark.
    headerIcons_[static_cast<size_t>(section)] = value.value<QIcon>();
    emit headerDataChanged(orientation, section, section);
    return true;
}
