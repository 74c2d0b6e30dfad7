// CAuxGridView is CVdpEditGrid: the VDP assignment grid and every other grid window of the working view.
#pragma once

#include <array>
#include <functional>
#include <string>

#include <QAbstractTableModel>
#include <QTableView>

#include "model/AuxGridTable.h"

class QMenu;

// The Qt face of one auxiliary grid of the working view's first set: a table view over the
// grid's table that follows its cells, widths, heights, placement and visibility. Grids that
// allow it copy, cut and paste blocks of cells through the clipboard under kMimeType, so
// cells travel between grids (and between two runs of the program) and nowhere else.
//
// The grid's own commands follow the rules of the view shown (AuxGridRulesForView with the
// application's current view name): a right click deletes the rows acted on at once, or in the
// template panels' views opens the menu "Grid" (Delete (DEL), &Inherit, No Inherit) on a data
// cell; the Delete key deletes there and does nothing elsewhere; a double click asks the row's
// owner to toggle its inheritance. A click on a row's number (column 0) selects the whole row.
class CAuxGridModel : public QAbstractTableModel {
public:
    explicit CAuxGridModel(CAuxGridTable& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void CellChanged(int row, int column);
    void LayoutChanged();

private:
    CAuxGridTable& table_;
};

class CAuxGridView : public QTableView {
public:
    static constexpr const char* kMimeType = "application/x-velk-grid-cells";

    // The view shows the table for as long as both live; the table must outlive the view.
    CAuxGridView(CAuxGridTable& table, QWidget* parent);
    ~CAuxGridView() override;

    // Where the name of the view shown comes from; by default the application's current view
    // name (empty without an application).
    void SetViewNameSource(std::function<std::string()> viewName) { viewName_ = std::move(viewName); }
    AuxGridViewRules Rules() const;
    // The rows selected whole (ascending) and the current cell.
    AuxGridSelection Selection() const;
    // The grid's commands: kAuxGridDeleteCommand, kAuxGridInheritCommand, kAuxGridNoInheritCommand.
    void OnGridCommand(int command);
    // Menu 446, once it has been shown.
    QMenu* ContextMenu() const { return menu_; }
    // The cell under a point of the view (its own coordinates), as a drag ending over the grid
    // takes it: row and column, or -1, -1 on a header, a border or outside.
    void OnLButtonUpCell(QPoint point, int& row, int& column) const;
    // Widens the grid for three texts in its font (CAuxGridTable::FitWidthToText); the
    // rectangle becomes the one the grid takes.
    void FitWidthToText(QRect& rect, const std::array<std::string, 3>& texts);

    // The width the grid takes to show each of its columns whole: the columns, the frame and
    // the vertical scroll bar. The grid is never placed narrower.
    int ColumnsWidth() const;
    // The height of the grid's rows under its title row, as it shows them.
    int RowHeight() const;

    CAuxGridTable& Table() const { return table_; }
    // The clipboard commands (Ctrl+C, Ctrl+X, Ctrl+V); they do nothing where the grid does not
    // allow cell copy. Cut and paste touch data cells only, never the header row or column.
    void CopySelection();
    void CutSelection();
    void Paste();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void ApplyLayout();
    void ApplyPlacement();
    // The header cells (row 0, and column 0 of every row) show whole: a column is at least as
    // wide as the widest line of its header cells, row 0 as tall as its tallest header, both
    // with the room the cells keep around their text.
    void FitHeaders();
    void FitHeaderCell(int row, int column);
    // The room a cell keeps on both sides of its text, together.
    int TextMargin() const;
    // The selected block (bounding rectangle), or false when nothing is selected.
    bool SelectedBlock(int& top, int& left, int& bottom, int& right) const;

    void ShowContextMenu(QPoint globalPoint);

    CAuxGridTable& table_;
    CAuxGridModel* model_ = nullptr;
    std::function<std::string()> viewName_;
    QMenu* menu_ = nullptr;
};
