#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include "model/AuxGridTable.h"

// The Qt face of one auxiliary grid of the working view's first set: a table view over the
// grid's table that follows its cells, widths, heights, placement and visibility. Grids that
// allow it copy, cut and paste blocks of cells through the clipboard under kMimeType, so
// cells travel between grids (and between two runs of the program) and nowhere else.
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

    CAuxGridTable& Table() const { return table_; }
    // The clipboard commands (Ctrl+C, Ctrl+X, Ctrl+V); they do nothing where the grid does not
    // allow cell copy. Cut and paste touch data cells only, never the header row or column.
    void CopySelection();
    void CutSelection();
    void Paste();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ApplyLayout();
    void ApplyPlacement();
    // The selected block (bounding rectangle), or false when nothing is selected.
    bool SelectedBlock(int& top, int& left, int& bottom, int& right) const;

    CAuxGridTable& table_;
    CAuxGridModel* model_ = nullptr;
};
