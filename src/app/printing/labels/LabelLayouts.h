#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/printing/labels/ButtonLabelTable.h"
#include "app/printing/labels/LabelPanel.h"

// The label layouts of the panel models: where each key's label lines go in the label grid of
// the label dialog and in the printed label table, and which texts they carry. One row a model
// (LabelLayoutRow); the rules by key-function group and the model's text rule make a key's
// lines, the model's placement puts them into key rows. Plain code over a CLabelPanel: no
// widget, any thread.
//
// Placement: a model's key rows, ";" between rows and "," between cells, each cell a key index
// ("7"), a run of them ("0-6"), a blank cell that is written empty ("-"), a cell that is left
// unwritten ("."), a template source of the "MKP-32" ("s0-s15"), or a key that takes two
// columns ("18w": the next column shows its upper text on the middle line). Models whose keys
// simply fill rows of `columns` in index order leave it empty.
//
// The "-2" level-key panels have rows of 22 keys, more than the 16 cells a row of the label
// table holds: their key rows wrap after 11 keys, as those of the other level-key panels do, so
// the second half of each row of the face prints as the next key row.

// The text rule of a model's keys.
enum class LabelTextRule : unsigned char {
    KeyFunction,  // every MKP model: by the key's function group
    Mkp32,        // one line: the 4-character name of a source or destination key
    KeypadMM,     // "MKPMMA", "MKPMMB": function rule, keypad positions print U, L, T
    KeypadDT,     // "MKPDTA", "MKPDTB"
    RlpMX,        // the key's upper, lower and third labels
    Rlp2,
    RlpXY,
    Rlp32,
    Rlp64,
};

// How the printed grid is ruled: a line above the first and below the second row of each
// two-line key row; a thick box around every cell; or a line above each key row, at the right
// of every cell and under the last row.
enum class LabelRules : unsigned char { KeyPairs, Boxes, KeyRows };

struct LabelLayoutRow {
    const char* model;
    int keys;
    int columns;
    int lines;        // label lines a key takes: 1, 2 or 3
    int columnWidth;  // twips: the grid's column width, the printed table's width base
    int rowHeight;    // twips: the grid's text-row height, the printed table's height base
    LabelTextRule texts = LabelTextRule::KeyFunction;
    const char* placement = "";
    // Keys whose three lines are always L, U, T (RLP), or keypad positions always U, L, T.
    const char* fixedOrder = "";
    // Keys that show a caption of the layout's own as U ("0=Destinat.;20=Source").
    const char* captions = "";
    // Only keys in use are labelled (a free key keeps three empty texts).
    bool onlyInUse = false;
    // The legend of the panel's title key, which prints on the middle line ("RLP-64/8").
    const char* title = "";
    // The panel's destination key of two halves ("RLP-2", "RLP-64/8"); -1 none.
    int destinationKey = -1;
    // "RLP-XY/16": the direct keys whose device prints only when the catalogue holds it, else
    // their legend: destinations, sources.
    const char* checkedDestinationKeys = "";
    const char* checkedSourceKeys = "";
    // The key after which the separator of the next column is blackened; -1 none.
    int darkSeparatorAfter = -1;
    // A catalogue label "Off" prints as two blanks at this position (or key) and above offAbove.
    int offAt = -1;
    int offAbove = 1 << 30;
    // The point size of the default style: the printed table's, the dialog's reset.
    float printPointSize = 9;
    float dialogPointSize = 9;
    LabelRules rules = LabelRules::KeyRows;
    // The page prints across (landscape).
    bool landscape = false;
};

// The face the labels print in by default.
inline constexpr const char* kLabelFontFace = "Avant Garde Medium BT";

// The row of a model, or nullptr for a model without label layout.
const LabelLayoutRow* FindLabelLayout(std::string_view model);
const std::vector<LabelLayoutRow>& LabelLayoutRows();

// Splits a name for two label lines: at the first blank, else a name longer than 5 characters
// into its first 5 and its last 3. The name keeps line 1; line 2 is returned (both trimmed).
std::string SplitLabelText(std::string& name);

// One key row cell of a model's placement.
struct LabelPlacedCell {
    enum Kind { Key, Blank, Unwritten, Source } kind = Unwritten;
    int index = -1;  // the key, or the template source
    bool wide = false;
    int position = -1;  // the ordinal of a key cell in the placement (keypad positions)
};
// The key rows of a model, in print order.
std::vector<std::vector<LabelPlacedCell>> LabelPlacement(const LabelLayoutRow& row);

// The label lines of one placed cell, top to bottom (row.lines of them), and the text of its
// separator cell in the grid.
struct LabelLines {
    std::vector<std::string> lines;
    std::string separator;
};
LabelLines KeyLabelLines(const LabelLayoutRow& row, const CLabelPanel& panel, const LabelPlacedCell& cell);

// The grid of the label dialog: key rows of `lines` text rows each, a separator row of 23
// twips (near black) under each but the last. Text cells carry the default style of the
// dialog (the face given, the model's dialog size, bold).
struct CLabelGrid {
    static constexpr int kSeparatorHeight = 23;
    static constexpr uint32_t kSeparatorColour = 65793;

    int rows = 0;
    int columns = 0;
    int separators = 0;
    int columnWidth = 0;
    std::vector<int> rowHeights;
    std::vector<ButtonLabelRecord> cells;  // row * columns + column
    std::vector<char> written;

    bool IsTextRow(int row) const { return row >= 0 && row < rows && rowHeights[static_cast<size_t>(row)] > kSeparatorHeight; }
    ButtonLabelRecord& At(int row, int column) { return cells[static_cast<size_t>(row * columns + column)]; }
    const ButtonLabelRecord& At(int row, int column) const { return cells[static_cast<size_t>(row * columns + column)]; }
};
// The default style of a label cell: black on no background, bold, the face at the size.
ButtonLabelRecord DefaultLabelStyle(const std::string& face, float pointSize);
// An empty grid for a model without layout.
CLabelGrid BuildLabelGrid(const CLabelPanel& panel, const std::string& face);

// The printed label table of the panel: cleared, then the keys' lines placed (rows of `lines`
// table rows per key row), the R x C grid given the default print style, rows, columns and the
// two bases set. A model without layout leaves an empty table with all four values 0.
void BuildLabelTable(const CLabelPanel& panel, CButtonLabelTable& table, const std::string& face);
