// CAuxGridTable holds the cells of a CVdpEditGrid (the VDP assignment grid); CAuxGridView shows them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The auxiliary grids of the working view: the device-name tables that some panel editors
// keep beside the panel picture (exclude lists, the VDP panel's assignment tables, the source
// tables of the template and keypad panels).
//
// A grid here is plain data: cells with their texts and header styles, column widths, row
// heights, where it sits in the working view and whether it shows. The editors fill it on any
// thread; the working view shows the grids of its first set through Qt views that follow the
// table (CAuxGridTable::SetChangeListener). A set of ten is made per owner, so a document build
// (load mode 2) fills a set of its own and never disturbs the one on screen.
//
// Row 0 and column 0 are the header row and the row-header column; the row and column counts
// count the data rows and columns.

// The ten grids of a set.
enum class AuxGrid {
    SourceExclude,
    DestinationExclude,
    VdpSources,
    VdpDestinations,
    VdpSourceGroups,
    VdpDestGroups,
    Mkp48Sources,
    Mkp32Sources,
    KeypadSources,
    KeypadDestinations,
};
inline constexpr int kAuxGridCount = 10;
// Sets of grids as bit masks.
constexpr unsigned AuxGridBit(AuxGrid grid) { return 1u << static_cast<unsigned>(grid); }

// A colour as red, green and blue bytes: 0x00RRGGBB.
using AuxColour = uint32_t;
constexpr AuxColour AuxRgb(int r, int g, int b)
{
    return (static_cast<AuxColour>(r) << 16) | (static_cast<AuxColour>(g) << 8) | static_cast<AuxColour>(b);
}

// The shape of one grid as it is created.
struct AuxGridShape {
    enum class Kind { Exclude, Vdp, TemplateSources, KeypadSources };

    AuxGrid grid;
    Kind kind;
    const char* title;
    int windowId;
    int rows;
    int columns;
    // The grid's own clipboard: cells copy, cut and paste between grids that allow it.
    bool cellCopy;
};

// --- the grid's own commands ---
//
// Besides what its owners write into it, a grid takes a few commands of its own: its context
// menu 446 (one popup "Grid": "Delete (DEL)", "&Inherit", "No Inherit"), the Delete key, the right
// button and the double click. What they do depends on the view shown: in the views of the
// template panels (a model that keeps a template source grid) the grid's rows belong to the
// template editor, which is told of every change; in any other view (the VDP panels, the
// exclude lists under the other panels) the grid acts alone.

inline constexpr int kAuxGridMenu = 446;
inline constexpr int kAuxGridDeleteCommand = 32796;
inline constexpr int kAuxGridInheritCommand = 32797;
inline constexpr int kAuxGridNoInheritCommand = 32798;
inline constexpr const char* kAuxGridMenuTitle = "Grid";
inline constexpr const char* kAuxGridDeleteText = "Delete (DEL)";
inline constexpr const char* kAuxGridInheritText = "&Inherit";
inline constexpr const char* kAuxGridNoInheritText = "No Inherit";
// The third column of a template source row that takes its assignment from the template.
inline constexpr const char* kAuxGridInheriting = "Inheriting";

// The rows a command acts on: those selected as whole rows, or without any the current cell's.
struct AuxGridSelection {
    std::vector<int> wholeRows;
    int currentRow = -1;
    int currentColumn = -1;
};

// What the grid's commands do in one view.
struct AuxGridViewRules {
    enum class RightClick { ShowMenu, DeleteRows, Nothing };

    // The rows belong to a template editor: it is told of them, and the menu and the Delete
    // key serve it.
    bool templateRows = false;

    // A right click: menu 446 on a data cell of a template grid (nothing on a header cell);
    // elsewhere the rows are deleted at once, without a menu.
    RightClick OnRightClick(const AuxGridSelection& selection) const;
    // The Delete key deletes the rows in the template views and is swallowed elsewhere.
    bool DeleteKeyDeletes() const { return templateRows; }
};
// The rules of the view of a name (the application's current view name).
AuxGridViewRules AuxGridRulesForView(std::string_view viewName);

// The shape of one grid; the creation order of the shown (first) and the build (second) set.
const AuxGridShape& GetAuxGridShape(AuxGrid grid);
std::span<const AuxGrid> FirstSetCreationOrder();
std::span<const AuxGrid> SecondSetCreationOrder();

class CAuxGridTable {
public:
    static constexpr AuxColour kHeaderInterior = AuxRgb(192, 192, 192);
    static constexpr AuxColour kTitleColour = AuxRgb(255, 0, 0);
    static constexpr AuxColour kWhite = AuxRgb(255, 255, 255);
    // The width of the row-header column, and the row height of the template source grids.
    static constexpr int kRowHeaderWidth = 30;
    static constexpr int kTemplateRowHeight = 16;

    struct Cell {
        std::string value;
        AuxColour interior = kWhite;
        AuxColour textColour = 0;
        bool autoSize = false;
        bool operator==(const Cell&) const = default;
    };
    // A column is either a number of pixels wide or as wide as a text in the grid's own font
    // (the view measures it); -1 pixels and no text: the view's default.
    struct ColumnWidth {
        int pixels = -1;
        std::string measuredText;
        bool operator==(const ColumnWidth&) const = default;
    };
    // Where the grid sits in the working view (empty until an editor places it).
    struct Placement {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Placement&) const = default;
    };
    // What changed, for the view that shows the table. A cell change carries its row and
    // column; the others concern the whole grid.
    enum class Change { Cell, Layout, Placement, Visibility };
    using ChangeListener = std::function<void(Change, int row, int column)>;

    // A grid as it is created: headers, title, column widths and placeholders of its kind.
    explicit CAuxGridTable(AuxGrid grid);

    // Back to the state it was created in (the working view's re-creation on tab activation).
    // The object stays the same, so every editor holding it keeps a valid grid.
    void Reset();

    AuxGrid Grid() const { return shape_->grid; }
    const AuxGridShape& Shape() const { return *shape_; }
    const char* Title() const { return shape_->title; }
    int WindowId() const { return shape_->windowId; }
    bool AllowsCellCopy() const { return shape_->cellCopy; }

    int GetRowCount() const { return rows_; }
    int GetColCount() const { return columns_; }
    // Cells outside the new bounds go; new cells are plain.
    void SetRowCount(int rows);
    void SetColCount(int columns);

    // Row 0 .. GetRowCount(), column 0 .. GetColCount(); outside: an empty plain cell, and
    // setting changes nothing.
    const Cell& GetCell(int row, int column) const;
    void SetCell(int row, int column, const Cell& cell);
    const std::string& GetValue(int row, int column) const { return GetCell(row, column).value; }
    void SetValue(int row, int column, const std::string& value);

    ColumnWidth GetColWidth(int column) const;
    void SetColWidth(int column, int pixels);
    void SetColWidthToText(int column, const std::string& text);
    // 0: the default row height.
    int GetRowHeight(int row) const;
    void SetRowHeight(int row, int pixels);
    int GetDefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int pixels);

    bool IsVisible() const { return visible_; }
    void SetVisible(bool visible);
    const Placement& GetPlacement() const { return placement_; }
    void SetPlacement(const Placement& placement);

    // The texts of the block of cells from (top, left) to (bottom, right), inclusive, clipped
    // to the grid, row by row.
    std::vector<std::vector<std::string>> CopyCells(int top, int left, int bottom, int right) const;
    // Writes a block of texts with its top-left at (row, column); what falls outside the
    // grid or into the header row or column is dropped.
    void PasteCells(int row, int column, const std::vector<std::vector<std::string>>& block);

    void SetChangeListener(ChangeListener listener) { listener_ = std::move(listener); }

    // --- the grid's own commands (AuxGridViewRules say which apply in a view) ---

    // The editor that owns the rows of a template source grid: told of each row a Delete
    // blanked, and of the inheritance asked for a row (column 1; flag 1 inherit, 0 its own
    // assignment, -1 toggle). The grid changes no cell for an inheritance; the owner rewrites
    // the row.
    struct RowOwner {
        std::function<void(int row)> clearEntry;
        std::function<void(int row, int column, int flag)> inheritChange;
    };
    void SetRowOwner(RowOwner owner) { owner_ = std::move(owner); }

    // A row that takes its assignment from the template: in a grid of exactly three columns,
    // its third column reads "Inheriting" once leading blanks are trimmed.
    bool IsInheritingRow(int row) const;
    // Column 1 of rows 1 to the row count gets two blanks (not the empty text).
    void BlankFirstColumn();
    // Blanks every column of the rows acted on, black on white, except row 0 and inheriting
    // rows; the owner hears of each row when told is set. The rows blanked.
    std::vector<int> DeleteRows(const AuxGridSelection& selection, bool tell);
    // Asks the owner (when told) to make the rows acted on inherit (1) or keep their own
    // assignment (0). With whole rows selected an inheriting row is passed over for 1 only; the
    // current cell's row likewise.
    void SetInheritOnRows(const AuxGridSelection& selection, int flag, bool tell);
    // The double click: the last whole row selected, else the current cell's row, is asked to
    // toggle.
    void ToggleInheritOnRow(const AuxGridSelection& selection, bool tell);
    // Passes one row's inheritance (flag 1, 0, -1) to the owner when told.
    void NotifyInheritChange(int row, int column, int flag, bool tell) const;

    // Writes the text into the cell, black on white. A null grid is left alone. 1 either way.
    static int SetCellText(CAuxGridTable* grid, int row, int column, const std::string& text);
    // The width of the grid for three texts in its font: each text and the widest row number
    // ("99999") measured, plus 50 pixels. The grid is placed at the rectangle's left and top
    // with that width and the rectangle's height; the rectangle placed is returned.
    Placement FitWidthToText(const Placement& rect, const std::array<std::string, 3>& texts,
                             const std::function<int(const std::string&)>& textWidth);

private:
    // The rows a command acts on, in order; row 0 left out.
    static std::vector<int> RowsActedOn(const AuxGridSelection& selection);

    bool InGrid(int row, int column) const;
    Cell& At(int row, int column) { return cells_[static_cast<size_t>(row) * (columns_ + 1) + column]; }
    const Cell& At(int row, int column) const { return cells_[static_cast<size_t>(row) * (columns_ + 1) + column]; }
    // False when the grid already had the shape: nothing changed.
    bool Resize(int rows, int columns);
    void SetHeaderInterior(int row, int column);
    void SetTitle(int row, int column);
    void Notify(Change change, int row = -1, int column = -1) const;

    const AuxGridShape* shape_;
    int rows_ = 0;
    int columns_ = 0;
    std::vector<Cell> cells_;
    std::vector<ColumnWidth> widths_;
    std::vector<int> heights_;
    int defaultRowHeight_ = 0;
    bool visible_ = true;
    Placement placement_;
    ChangeListener listener_;
    RowOwner owner_;
};

// One set of ten grids, each made by its creating step and owned here.
class CAuxGridSet {
public:
    // Makes (or makes afresh) one grid; an existing grid is reset in place.
    CAuxGridTable& Create(AuxGrid grid);
    // The grid, or nullptr while it has not been made.
    CAuxGridTable* Get(AuxGrid grid) const { return grids_[static_cast<size_t>(grid)].get(); }

private:
    std::array<std::unique_ptr<CAuxGridTable>, kAuxGridCount> grids_;
};
