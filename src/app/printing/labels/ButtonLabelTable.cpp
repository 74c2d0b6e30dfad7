/*
 * Keeps the labels in one flat array; access by row and column passes through Cell, whose bounds
 * check SetText relies on to refuse a write.
 */
#include "app/printing/labels/ButtonLabelTable.h"

void CButtonLabelTable::ResetPrintSettings()
{
    LabelRows = 0;
    LabelColumns = 0;
    LabelHeightBase = 0;
    LabelWidthBase = 0;
    PanelName.clear();
    PanelModel.clear();
}

void CButtonLabelTable::ClearCells()
{
    records_.fill(ButtonLabelRecord{});
}

ButtonLabelRecord* CButtonLabelTable::Cell(int row, int column)
{
    // Row 2, column 3 is record 2 * 16 + 3 = 35.
    return InTable(row, column) ? &records_[static_cast<size_t>(row * kColumns + column)] : nullptr;
}

const ButtonLabelRecord* CButtonLabelTable::Cell(int row, int column) const
{
    return InTable(row, column) ? &records_[static_cast<size_t>(row * kColumns + column)] : nullptr;
}

bool CButtonLabelTable::SetText(int row, int column, const std::string& text)
{
    ButtonLabelRecord* cell = Cell(row, column);
    if (!cell)
        return false;
    // Only the text changes; the cell's font and colours stay.
    cell->Text = text;
    return true;
}
