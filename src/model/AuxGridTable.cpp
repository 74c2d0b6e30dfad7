/*
 * An in-memory model of the auxiliary grids: each table takes its size, title and first look from
 * a fixed shape, and a view follows it through one listener. Row 0 and column 0 are headers, so
 * the row and column counts leave them out and valid indexes run from 0 up to and including the
 * count. Most setters notify only on a real change. Row commands blank cells here, but inheriting
 * is only passed on to the owner's callbacks, which change the cells themselves if they wish.
 */
#include "model/AuxGridTable.h"

#include <algorithm>

#include "model/ModelNames.h"

namespace {

using G = AuxGrid;
using K = AuxGridShape::Kind;

// GetAuxGridShape indexes this table by the enum value, so the rows must stand in the order of
// AuxGrid.
constexpr AuxGridShape kShapes[kAuxGridCount] = {
    {G::SourceExclude, K::Exclude, "Source Devices to Exclude", 8229, 320, 1, false},
    {G::DestinationExclude, K::Exclude, "Destination Devices to Exclude", 8230, 320, 1, false},
    {G::VdpSources, K::Vdp, "Sources", 8224, 320, 3, false},
    {G::VdpDestinations, K::Vdp, "Destinations", 8225, 320, 3, false},
    {G::VdpSourceGroups, K::Vdp, "Source Groups", 8226, 320, 3, false},
    {G::VdpDestGroups, K::Vdp, "Dest Groups", 8227, 320, 3, false},
    {G::Mkp48Sources, K::TemplateSources, "Source Devices", 8232, 641, 3, false},
    {G::Mkp32Sources, K::TemplateSources, "Source Devices", 8232, 641, 3, false},
    {G::KeypadSources, K::KeypadSources, "Source Devices", 8241, 1001, 3, false},
    {G::KeypadDestinations, K::KeypadSources, "Source Devices", 8242, 1001, 3, true},
};

// Both orders name the same ten grids and start alike; the second only brings the two keypad grids
// forward, ahead of the VDP ones.
constexpr AuxGrid kFirstSetOrder[] = {
    G::DestinationExclude, G::SourceExclude, G::VdpSources,   G::VdpDestinations, G::VdpSourceGroups,
    G::VdpDestGroups,      G::Mkp48Sources,  G::Mkp32Sources, G::KeypadSources,   G::KeypadDestinations,
};
constexpr AuxGrid kSecondSetOrder[] = {
    G::DestinationExclude, G::SourceExclude,   G::KeypadSources, G::KeypadDestinations, G::VdpSources,
    G::VdpDestinations,    G::VdpSourceGroups, G::VdpDestGroups, G::Mkp48Sources,       G::Mkp32Sources,
};

// The VDP grids show a placeholder in rows 1 to 22 of their two data columns until the
// editor fills them.
constexpr int kPlaceholderRows = 22;

const char* VdpPlaceholder(AuxGrid grid)
{
    switch (grid) {
    case G::VdpSources:
        return "zzz!";
    case G::VdpDestinations:
        return "yyy!";
    case G::VdpSourceGroups:
        return "xxx!";
    default:
        return "www!";
    }
}

// GetCell returns a reference, so an index outside the grid needs an object that outlives the
// call.
const CAuxGridTable::Cell kEmptyCell;

// The grid's own helpers write black on white.
const CAuxGridTable::Cell kBlankCell{{}, CAuxGridTable::kWhite, 0, false};

// The first is a column count, the second a column index; they agree because column 0 is not
// counted, which makes index 3 the last column.
constexpr int kInheritColumns = 3;
constexpr int kInheritColumn = 3;
// The widest row number a grid shows, and the room beside the texts.
constexpr const char* kWidestRowNumber = "99999";
constexpr int kFitExtra = 50;

}  // namespace

AuxGridViewRules::RightClick AuxGridViewRules::OnRightClick(const AuxGridSelection& selection) const
{
    // Without template rows a right click deletes whatever the selection is. With them, the
    // current cell must lie outside the headers: row 4, column 0 gives Nothing, row 4, column 1
    // the menu.
    if (!templateRows)
        return RightClick::DeleteRows;
    return selection.currentRow > 0 && selection.currentColumn > 0 ? RightClick::ShowMenu : RightClick::Nothing;
}

AuxGridViewRules AuxGridRulesForView(std::string_view viewName)
{
    AuxGridViewRules rules;
    const CModelNames::Row* row = CModelNames::Find(viewName);
    // A view name outside the model table keeps the default rules.
    if (row == nullptr)
        return rules;
    for (int grid = 0; grid < kAuxGridCount; ++grid) {
        const AuxGrid kept = static_cast<AuxGrid>(grid);
        // One kept grid of the template kind is enough to switch the whole view to template rows.
        if ((row->keptGrids & AuxGridBit(kept)) && GetAuxGridShape(kept).kind == AuxGridShape::Kind::TemplateSources)
            rules.templateRows = true;
    }
    return rules;
}

const AuxGridShape& GetAuxGridShape(AuxGrid grid)
{
    // There is no range check; the value must be one of the enumerators.
    return kShapes[static_cast<size_t>(grid)];
}

std::span<const AuxGrid> FirstSetCreationOrder()
{
    return kFirstSetOrder;
}

std::span<const AuxGrid> SecondSetCreationOrder()
{
    return kSecondSetOrder;
}

CAuxGridTable::CAuxGridTable(AuxGrid grid) : shape_(&GetAuxGridShape(grid))
{
    // No listener can be attached yet, so the notifications at the end of Reset reach nobody here.
    Reset();
}

void CAuxGridTable::Reset()
{
    const AuxGridShape& shape = *shape_;
    // The cells must be emptied before Resize, which would otherwise carry old contents over or
    // return early when the size is the same. The listener and the owner's callbacks are left
    // alone, so a view stays attached through a reset.
    cells_.clear();
    widths_.clear();
    heights_.clear();
    rows_ = columns_ = 0;
    defaultRowHeight_ = 0;
    placement_ = {};
    Resize(shape.rows, shape.columns);

    const std::string title = shape.title;
    switch (shape.kind) {
    case K::Exclude:
        // The loop starts at 0, so the corner cell gets the header colour as well.
        for (int row = 0; row <= rows_; ++row)
            SetHeaderInterior(row, 0);
        SetHeaderInterior(0, 1);
        SetTitle(0, 1);
        // A width of -1 means that the column is fitted to the text beside it; the blanks add room
        // around the title.
        widths_[1] = {-1, " " + title + " "};
        widths_[0] = {kRowHeaderWidth, {}};
        visible_ = false;
        break;
    case K::Vdp:
        for (int row = 0; row <= rows_; ++row)
            SetHeaderInterior(row, 0);
        for (int column = 1; column <= 2; ++column)
            SetHeaderInterior(0, column);
        // The title of a VDP grid sits in the corner cell, unlike the other kinds, which put it
        // above column 1.
        SetTitle(0, 0);
        widths_[0] = {-1, shape.grid == G::VdpSources ? title + "    " : title};
        // At does no range check, so the shape must have at least 22 rows and 2 columns; the VDP
        // shapes have 320 and 3.
        for (int row = 1; row <= kPlaceholderRows; ++row)
            for (int column = 1; column <= 2; ++column)
                At(row, column).value = VdpPlaceholder(shape.grid);
        // These stay visible, with no room, until the VDP editor places them.
        visible_ = true;
        break;
    case K::TemplateSources:
    case K::KeypadSources:
        SetHeaderInterior(0, 0);
        SetHeaderInterior(0, 1);
        SetTitle(0, 1);
        widths_[1] = {-1, " Source Devices "};
        widths_[0] = {kRowHeaderWidth, {}};
        if (shape.kind == K::TemplateSources) {
            defaultRowHeight_ = kTemplateRowHeight;
            // This covers the rows present now, the header row included; rows that Resize adds
            // later start with height 0.
            std::fill(heights_.begin(), heights_.end(), kTemplateRowHeight);
        }
        visible_ = false;
        break;
    }
    // The view is told only once the table is complete, so a listener that reads it back sees no
    // half-built state.
    Notify(Change::Layout);
    Notify(Change::Placement);
    Notify(Change::Visibility);
}

void CAuxGridTable::SetHeaderInterior(int row, int column)
{
    Cell& cell = At(row, column);
    cell.interior = kHeaderInterior;
    cell.autoSize = true;
}

void CAuxGridTable::SetTitle(int row, int column)
{
    Cell& cell = At(row, column);
    cell.value = shape_->title;
    cell.textColour = kTitleColour;
    cell.autoSize = true;
}

bool CAuxGridTable::Resize(int rows, int columns)
{
    // Negative counts become 0, which still leaves the header row and column. A grid of 320 rows
    // and 1 column holds 321 * 2 = 642 cells.
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    // The test for empty cells lets a table that has none yet be built even when the requested
    // counts equal the current ones.
    if (rows == rows_ && columns == columns_ && !cells_.empty())
        return false;
    if (columns == columns_ && !cells_.empty()) {
        // The rows that stay keep their place: only rows at the end come or go.
        cells_.resize(static_cast<size_t>(rows + 1) * (columns + 1));
    } else {
        // Cells lie row by row, so a new column count moves nearly all of them: cell (2, 1) is at
        // 2 * 4 + 1 = 9 with three columns and at 2 * 3 + 1 = 7 with two. At still reads by the
        // old counts, so rows_ and columns_ may change only after the copy.
        std::vector<Cell> cells(static_cast<size_t>(rows + 1) * (columns + 1));
        for (int row = 0; row <= std::min(rows, rows_); ++row)
            for (int column = 0; column <= std::min(columns, columns_); ++column)
                if (!cells_.empty())
                    cells[static_cast<size_t>(row) * (columns + 1) + column] = std::move(At(row, column));
        cells_ = std::move(cells);
    }
    rows_ = rows;
    columns_ = columns;
    // Widths and heights that remain keep their values; only the added ones get defaults.
    widths_.resize(static_cast<size_t>(columns) + 1);
    heights_.resize(static_cast<size_t>(rows) + 1, 0);
    return true;
}

// A view lays the grid out again and fits its headers: only when the shape changed.
void CAuxGridTable::SetRowCount(int rows)
{
    if (Resize(rows, columns_))
        Notify(Change::Layout);
}

void CAuxGridTable::SetColCount(int columns)
{
    if (Resize(rows_, columns))
        Notify(Change::Layout);
}

bool CAuxGridTable::InGrid(int row, int column) const
{
    // The upper bounds are inclusive because the counts leave out row 0 and column 0.
    return row >= 0 && row <= rows_ && column >= 0 && column <= columns_;
}

const CAuxGridTable::Cell& CAuxGridTable::GetCell(int row, int column) const
{
    return InGrid(row, column) ? At(row, column) : kEmptyCell;
}

void CAuxGridTable::SetCell(int row, int column, const Cell& cell)
{
    // A view fits a header cell to its text at every change: a cell set as it was is none.
    if (!InGrid(row, column) || At(row, column) == cell)
        return;
    At(row, column) = cell;
    Notify(Change::Cell, row, column);
}

void CAuxGridTable::SetValue(int row, int column, const std::string& value)
{
    // Only the text changes; colours and the fit flag stay, where SetCell replaces the whole cell.
    if (!InGrid(row, column) || At(row, column).value == value)
        return;
    At(row, column).value = value;
    Notify(Change::Cell, row, column);
}

CAuxGridTable::ColumnWidth CAuxGridTable::GetColWidth(int column) const
{
    return column >= 0 && column <= columns_ ? widths_[static_cast<size_t>(column)] : ColumnWidth{};
}

void CAuxGridTable::SetColWidth(int column, int pixels)
{
    // The text is compared too, so a pixel width replaces a fitted one. An index outside the grid
    // is ignored.
    if (column < 0 || column > columns_ || widths_[static_cast<size_t>(column)] == ColumnWidth{pixels, {}})
        return;
    widths_[static_cast<size_t>(column)] = {pixels, {}};
    Notify(Change::Layout);
}

void CAuxGridTable::SetColWidthToText(int column, const std::string& text)
{
    if (column < 0 || column > columns_ || widths_[static_cast<size_t>(column)] == ColumnWidth{-1, text})
        return;
    widths_[static_cast<size_t>(column)] = {-1, text};
    Notify(Change::Layout);
}

int CAuxGridTable::GetRowHeight(int row) const
{
    return row >= 0 && row <= rows_ ? heights_[static_cast<size_t>(row)] : 0;
}

void CAuxGridTable::SetRowHeight(int row, int pixels)
{
    if (row < 0 || row > rows_ || heights_[static_cast<size_t>(row)] == pixels)
        return;
    heights_[static_cast<size_t>(row)] = pixels;
    Notify(Change::Layout);
}

void CAuxGridTable::SetDefaultRowHeight(int pixels)
{
    // Unlike the other setters this one notifies even when the value is the same, and it does not
    // touch heights set row by row.
    defaultRowHeight_ = pixels;
    Notify(Change::Layout);
}

void CAuxGridTable::SetVisible(bool visible)
{
    if (visible_ == visible)
        return;
    visible_ = visible;
    Notify(Change::Visibility);
}

void CAuxGridTable::SetPlacement(const Placement& placement)
{
    if (placement_ == placement)
        return;
    placement_ = placement;
    Notify(Change::Placement);
}

std::vector<std::vector<std::string>> CAuxGridTable::CopyCells(int top, int left, int bottom, int right) const
{
    std::vector<std::vector<std::string>> block;
    // The bounds are inclusive and cut to the grid, headers allowed: rows 319 to 400 of a 320-row
    // grid give two lines. A range wholly outside the rows gives an empty block.
    top = std::max(top, 0);
    left = std::max(left, 0);
    bottom = std::min(bottom, rows_);
    right = std::min(right, columns_);
    for (int row = top; row <= bottom; ++row) {
        auto& line = block.emplace_back();
        for (int column = left; column <= right; ++column)
            line.push_back(At(row, column).value);
    }
    return block;
}

void CAuxGridTable::PasteCells(int row, int column, const std::vector<std::vector<std::string>>& block)
{
    for (size_t i = 0; i < block.size(); ++i) {
        for (size_t j = 0; j < block[i].size(); ++j) {
            const int r = row + static_cast<int>(i);
            const int c = column + static_cast<int>(j);
            // Headers are never overwritten and whatever falls outside is dropped. A block of
            // three lines pasted at row 319 of a 320-row grid fills rows 319 and 320; pasted at
            // row 0 it loses its first line. The grid does not grow.
            if (r >= 1 && c >= 1 && InGrid(r, c))
                SetValue(r, c, block[i][j]);
        }
    }
}

void CAuxGridTable::Notify(Change change, int row, int column) const
{
    if (listener_)
        listener_(change, row, column);
}

bool CAuxGridTable::IsInheritingRow(int row) const
{
    // The mark is looked for only in grids of exactly three columns; a row of any other grid never
    // inherits.
    if (columns_ != kInheritColumns || row < 0 || row > rows_)
        return false;
    const std::string& text = At(row, kInheritColumn).value;
    const size_t first = text.find_first_not_of(' ');
    // Leading blanks are skipped, but the rest must equal the mark to its end, so a trailing blank
    // already makes the row an ordinary one.
    return first != std::string::npos && text.compare(first, std::string::npos, kAuxGridInheriting) == 0;
}

void CAuxGridTable::BlankFirstColumn()
{
    // The header stays, and the cells receive two blanks, not an empty text.
    for (int row = 1; row <= rows_; ++row)
        SetValue(row, 1, "  ");
}

std::vector<int> CAuxGridTable::RowsActedOn(const AuxGridSelection& selection)
{
    std::vector<int> rows;
    // Whole rows take precedence over the current cell: {0, 4, 5} with current row 7 gives 4 and
    // 5. If only the header row is selected the result is empty, with no return to the current
    // row. Rows past the end are not dropped here, so callers compare with rows_ themselves.
    if (selection.wholeRows.empty()) {
        if (selection.currentRow > 0)
            rows.push_back(selection.currentRow);
        return rows;
    }
    for (int row : selection.wholeRows)
        if (row > 0)
            rows.push_back(row);
    return rows;
}

std::vector<int> CAuxGridTable::DeleteRows(const AuxGridSelection& selection, bool tell)
{
    std::vector<int> blanked;
    for (int row : RowsActedOn(selection)) {
        // Inheriting rows are skipped and keep their cells.
        if (row > rows_ || IsInheritingRow(row))
            continue;
        // The row is blanked in place: the row count stays and the rows below do not move up.
        for (int column = 1; column <= columns_; ++column)
            SetCell(row, column, kBlankCell);
        blanked.push_back(row);
    }
    // The owner hears of the rows only after all of them are blank, so a callback that reads the
    // grid finds the final state. The returned list is the same whether or not the owner is told.
    if (tell && owner_.clearEntry)
        for (int row : blanked)
            owner_.clearEntry(row);
    return blanked;
}

void CAuxGridTable::SetInheritOnRows(const AuxGridSelection& selection, int flag, bool tell)
{
    // A row that inherits already is not asked to inherit again; any row may stop.
    for (int row : RowsActedOn(selection))
        if (row <= rows_ && !(flag == 1 && IsInheritingRow(row)))
            NotifyInheritChange(row, 1, flag, tell);
}

void CAuxGridTable::ToggleInheritOnRow(const AuxGridSelection& selection, bool tell)
{
    const std::vector<int> rows = RowsActedOn(selection);
    // Only the last row of the selection is toggled, so {3, 5, 8} acts on 8 alone; the flag -1
    // stands for the toggle, where SetInheritOnRows passes on its own flag.
    if (!rows.empty() && rows.back() <= rows_)
        NotifyInheritChange(rows.back(), 1, -1, tell);
}

void CAuxGridTable::NotifyInheritChange(int row, int column, int flag, bool tell) const
{
    // The table's cells are not changed here; with tell false, or no callback set, the request has
    // no effect.
    if (tell && owner_.inheritChange)
        owner_.inheritChange(row, column, flag);
}

int CAuxGridTable::SetCellText(CAuxGridTable* grid, int row, int column, const std::string& text)
{
    // As SetCell with a plain cell of the text, its fields set in place (a panel file's read
    // fills hundreds of cells: no cell made and copied for each).
    if (grid != nullptr && grid->InGrid(row, column)) {
        Cell& cell = grid->At(row, column);
        cell.value = text;
        cell.interior = kWhite;
        cell.textColour = 0;
        cell.autoSize = false;
        grid->Notify(Change::Cell, row, column);
    }
    return 1;
}

CAuxGridTable::Placement CAuxGridTable::FitWidthToText(const Placement& rect, const std::array<std::string, 3>& texts,
                                                       const std::function<int(const std::string&)>& textWidth)
{
    // With "99999" 40 pixels wide and texts of 60, 70 and 80, the width is 40 + 50 + 60 + 70 + 80
    // = 300. The other fields of the rectangle are kept, and its own width is not used.
    int width = textWidth(kWidestRowNumber) + kFitExtra;
    for (const std::string& text : texts)
        width += textWidth(text);
    Placement placed = rect;
    placed.width = width;
    SetPlacement(placed);
    return placed;
}

CAuxGridTable& CAuxGridSet::Create(AuxGrid grid)
{
    auto& slot = grids_[static_cast<size_t>(grid)];
    // An existing table is reset, not replaced, so pointers to it and its listener stay valid.
    if (slot)
        slot->Reset();
    else
        slot = std::make_unique<CAuxGridTable>(grid);
    return *slot;
}
