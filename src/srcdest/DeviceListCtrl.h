#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QFontMetrics>
#include <QPoint>

#include "platform/TSListCtrl.h"

class CDeviceListModel;
class CDeviceListTable;

// The source/destination editor's list on screen: a view of the editor's CDeviceListModel
// through a table model (CDeviceListTable), which hands the view only the rows it shows.
// Rebuild shows the model anew; the selection and the text of an in-place edit go into the
// model. What the user asks of the list is told through the signals, and the list
// knows nothing of who listens (the editor connects them when it makes the list).
// User-interface thread only.
class CDeviceListCtrl : public CTSListCtrl {
    Q_OBJECT

public:
    static constexpr int kControlId = 123123;
    // The cell colour of a marked cell or an attribute.
    static QColor MarkColour() { return QColor(200, 200, 200); }

    // The model must outlive the list.
    CDeviceListCtrl(CDeviceListModel& list, QWidget* parent);

    // Columns, their editors and widths, and every row from the model; attributeLevels holds
    // a row's levels that carry an attribute (bit level-1), one entry a row.
    void Rebuild(const std::vector<uint16_t>& attributeLevels);
    // The width the columns take together.
    int ColumnsWidth() const;
    // The sort mark in a column's title (every other title loses it).
    void ShowSortMark(int column, bool descending);
    // The row at the top of the list's view, and the view scrolled to put a row there (as near
    // as the list's end allows).
    int TopRow() const;
    void ShowRowAtTop(int row);

signals:
    // An in-place edit ended with another text: the model's cell holds it already, previous is
    // the text before. Once the listeners have run, the cell shows what the model then holds
    // (the text as the listener put it, or the previous one back).
    void CellEdited(int row, int column, const std::string& previous);
    // A click on a column's title.
    void SortRequested(int column);
    // The Delete, Insert and Enter keys (Enter and a double click: edit), and Control+C.
    void DeleteRequested();
    void AddRequested();
    void EditRequested();
    void ReplicateRequested();
    // The mouse rests over a row (-1: no row there) at a point of the screen.
    void ToolTipRequested(int row, QPoint globalPos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // Per column, the widest text its cells show.
    std::vector<int> WidestCells(const QFontMetrics& metrics) const;
    void OnCellTextChanged(int packed, const QString& shownBefore);
    void TakeSelection();

    CDeviceListModel& list_;
    CDeviceListTable* table_;
    bool rebuilding_ = false;
};
