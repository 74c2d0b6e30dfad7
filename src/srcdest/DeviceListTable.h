#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QIcon>

class CDeviceListModel;

// The rows of the editor's CDeviceListModel as a Qt table model, for the list on screen: the
// view asks only for the cells it shows, so a list of thousands of rows opens in the time of
// the rows in sight. Cell texts come from the list model as they are asked; an edit goes
// straight into it. Marked cells and the levels that carry an attribute have the mark colour
// as their background. User-interface thread only.
class CDeviceListTable : public QAbstractTableModel {
public:
    // The list model must outlive the table.
    CDeviceListTable(CDeviceListModel& list, QObject* parent);

    // The rows and columns anew from the list model; attributeLevels holds a row's levels that
    // carry an attribute (bit level-1), one entry a row.
    void Reset(std::vector<uint16_t> attributeLevels);
    // The view shows the cell's text as the list model now holds it.
    void CellChanged(int row, int column);
    // The cell's text as stored before the last edit: a name with the blanks that pad it,
    // which the view does not show.
    const std::string& PreviousText() const { return previous_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;

private:
    bool IsShaded(int row, int column) const;

    CDeviceListModel& list_;
    std::vector<uint16_t> attributeLevels_;
    // The header icons (the sort mark), one a column.
    std::vector<QIcon> headerIcons_;
    // What the view was last told, so that a change of the list model between two resets
    // never shows the view more rows than it was told of.
    int rows_ = 0;
    int columns_ = 0;
    std::string previous_;
};
