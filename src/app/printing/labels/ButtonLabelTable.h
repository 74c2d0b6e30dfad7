#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// One cell of the label table: a label line of a panel key and how it prints.
struct ButtonLabelRecord {
    std::string Text;
    uint32_t TextColour = 0;        // red + green * 256 + blue * 65536; 0 = black
    uint32_t BackgroundColour = 0;  // 0 and white = none
    std::string FaceName;
    float PointSize = 0;
    int Bold = 0;
    int Italic = 0;
    int Underline = 0;
    int StrikeOut = 0;
};

// The label table: the labels of the panel whose labels are edited and printed, 50 rows of 16
// cells addressed row * 16 + column, with the size of the grid in use (rows, columns) and the
// two per-model bases of the printed page (the row height and the column width of the label
// grid, in twips). A height base of 0 means that no table has been built: the next label print
// builds one from the panel on screen.
//
// Writers: the label dialog's OK (CEditLabel::StoreLabels) and label printing's begin step when
// the table is empty (BuildLabelTable); the application resets the four values whenever the main
// tabs are refilled. Reader: the label page. All on the user-interface thread, so no lock.
//
// Every write goes through Set or Cell, which refuse a cell outside the 50 x 16: a row of the
// table never holds more than 16 cells, and nothing is written past the 800.
class CButtonLabelTable {
public:
    static constexpr int kColumns = 16;
    static constexpr int kRows = 50;
    static constexpr size_t kCellCount = static_cast<size_t>(kRows) * kColumns;

    int LabelRows = 0;
    int LabelColumns = 0;
    int LabelHeightBase = 0;  // 0: no label table has been built
    int LabelWidthBase = 0;
    // The panel (device name and model) the cells were made for: a print of another panel
    // builds its own table rather than print these.
    std::string PanelName;
    std::string PanelModel;

    // The four values 0 and no panel (the cells stay).
    void ResetPrintSettings();
    // Every cell empty, with no format.
    void ClearCells();
    // The cell, or nullptr outside 0 <= row < 50, 0 <= column < 16.
    ButtonLabelRecord* Cell(int row, int column);
    const ButtonLabelRecord* Cell(int row, int column) const;
    // The cell's text; false (nothing written) outside the table.
    bool SetText(int row, int column, const std::string& text);
    static bool InTable(int row, int column) { return row >= 0 && row < kRows && column >= 0 && column < kColumns; }

    const std::array<ButtonLabelRecord, kCellCount>& Records() const { return records_; }

private:
    std::array<ButtonLabelRecord, kCellCount> records_;
};
