#pragma once

#include <cstdint>

#include "platform/TSListCtrl.h"

class CSrcDestEditor;

// The source/destination editor's list on screen: a thin view over the editor's
// CDeviceListModel. Rebuild shows the model; in-place edits, sorting, keys, double clicks and
// the selection go back to the editor and the model. User-interface thread only.
class CDeviceListCtrl : public CTSListCtrl {
public:
    static constexpr int kControlId = 123123;
    // The cell colour of a marked cell or an attribute.
    static QColor MarkColour() { return QColor(200, 200, 200); }

    CDeviceListCtrl(CSrcDestEditor& editor, QWidget* parent);

    // Columns, their editors and widths, and every row from the model.
    void Rebuild();
    // The width the columns take together.
    int ColumnsWidth() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // The row's cells; attributeLevels as AttributeLevelsOfRows gives it for the row.
    void FillRow(int row, uint16_t attributeLevels);
    void OnCellTextChanged(int packed, const QString& previous);
    void OnHeaderClicked(int column);
    void TakeSelection();

    CSrcDestEditor& editor_;
    bool rebuilding_ = false;
};
