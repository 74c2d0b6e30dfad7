// The auxiliary grids as they are created (shapes, header styles, titles, widths,
// placeholders), their re-creation in place, and block copy and paste.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/AuxGridTable.h"

namespace {

using G = AuxGrid;

// Checks each kind of grid fresh from its constructor. The row count leaves out the header row 0,
// so a grid of 320 rows has cells in rows 0 to 320.
TEST(AuxGridTable, EveryGridIsCreatedWithItsShape)
{
    struct Case {
        G grid;
        const char* title;
        int id;
        int rows;
        int columns;
        bool visible;
    };
    // Two pairs are easily taken for mistakes: both MKP grids share the id 8232, and the keypad
    // destinations carry the title "Source Devices".
    const Case cases[] = {
        {G::SourceExclude, "Source Devices to Exclude", 8229, 320, 1, false},
        {G::DestinationExclude, "Destination Devices to Exclude", 8230, 320, 1, false},
        {G::VdpSources, "Sources", 8224, 320, 3, true},
        {G::VdpDestinations, "Destinations", 8225, 320, 3, true},
        {G::VdpSourceGroups, "Source Groups", 8226, 320, 3, true},
        {G::VdpDestGroups, "Dest Groups", 8227, 320, 3, true},
        {G::Mkp48Sources, "Source Devices", 8232, 641, 3, false},
        {G::Mkp32Sources, "Source Devices", 8232, 641, 3, false},
        {G::KeypadSources, "Source Devices", 8241, 1001, 3, false},
        {G::KeypadDestinations, "Source Devices", 8242, 1001, 3, false},
    };
    for (const Case& c : cases) {
        const CAuxGridTable table(c.grid);
        EXPECT_STREQ(table.Title(), c.title);
        EXPECT_EQ(table.WindowId(), c.id) << c.title;
        EXPECT_EQ(table.GetRowCount(), c.rows) << c.title;
        EXPECT_EQ(table.GetColCount(), c.columns) << c.title;
        EXPECT_EQ(table.IsVisible(), c.visible) << c.title;
        // A new grid has no place yet, and only the one with id 8242 allows its cells to be
        // copied.
        EXPECT_EQ(table.GetPlacement(), CAuxGridTable::Placement{}) << c.title;
        EXPECT_EQ(table.AllowsCellCopy(), c.id == 8242) << c.title;
    }
}

// The kinds differ in where the title stands and which cells are grey. The exclude, MKP and keypad
// grids have it over column 1, the VDP grids in the corner cell.
TEST(AuxGridTable, HeaderStylesTitlesAndWidthsByKind)
{
    const auto grey = CAuxGridTable::kHeaderInterior;
    const auto red = CAuxGridTable::kTitleColour;

    // Grey runs down column 0 to the last row and along row 0. The width of column 1 is measured
    // from the title with a blank on either side.
    const CAuxGridTable exclude(G::DestinationExclude);
    EXPECT_EQ(exclude.GetCell(320, 0).interior, grey);
    EXPECT_EQ(exclude.GetCell(0, 1).interior, grey);
    EXPECT_EQ(exclude.GetCell(1, 1).interior, CAuxGridTable::kWhite);
    EXPECT_EQ(exclude.GetValue(0, 1), "Destination Devices to Exclude");
    EXPECT_EQ(exclude.GetCell(0, 1).textColour, red);
    EXPECT_TRUE(exclude.GetCell(0, 1).autoSize);
    EXPECT_EQ(exclude.GetColWidth(1).measuredText, " Destination Devices to Exclude ");
    EXPECT_EQ(exclude.GetColWidth(0).pixels, 30);

    // Here the title is in cell 0,0. "Sources" is padded with four blanks to 11 characters, the
    // length of "Dest Groups".
    const CAuxGridTable sources(G::VdpSources);
    EXPECT_EQ(sources.GetValue(0, 0), "Sources");
    EXPECT_EQ(sources.GetCell(0, 0).textColour, red);
    EXPECT_EQ(sources.GetCell(0, 2).interior, grey);
    EXPECT_EQ(sources.GetCell(200, 0).interior, grey);
    EXPECT_EQ(sources.GetColWidth(0).measuredText, "Sources    ");
    EXPECT_EQ(CAuxGridTable(G::VdpDestGroups).GetColWidth(0).measuredText, "Dest Groups");
    // Rows 1 to 22 of the two data columns hold the placeholder.
    const std::pair<G, const char*> placeholders[] = {
        {G::VdpSources, "zzz!"}, {G::VdpDestinations, "yyy!"}, {G::VdpSourceGroups, "xxx!"}, {G::VdpDestGroups, "www!"}};
    // Checks the edges of the filled block: 22,2 is its last cell, while row 23 and column 3 are
    // empty.
    for (const auto& [grid, text] : placeholders) {
        const CAuxGridTable table(grid);
        EXPECT_EQ(table.GetValue(1, 1), text);
        EXPECT_EQ(table.GetValue(22, 2), text);
        EXPECT_EQ(table.GetValue(23, 1), "");
        EXPECT_EQ(table.GetValue(1, 3), "");
    }

    // Unlike in the other kinds above, column 0 is white below the header row. The height of 16
    // holds from row 0 to the last row, 641.
    const CAuxGridTable mkp48(G::Mkp48Sources);
    EXPECT_EQ(mkp48.GetValue(0, 1), "Source Devices");
    EXPECT_EQ(mkp48.GetCell(0, 0).interior, grey);
    EXPECT_EQ(mkp48.GetCell(1, 0).interior, CAuxGridTable::kWhite);
    EXPECT_EQ(mkp48.GetColWidth(1).measuredText, " Source Devices ");
    EXPECT_EQ(mkp48.GetDefaultRowHeight(), 16);
    EXPECT_EQ(mkp48.GetRowHeight(0), 16);
    EXPECT_EQ(mkp48.GetRowHeight(641), 16);
    // A default row height of 0 sets the keypad grids apart from the MKP grids, though the title
    // is measured the same way.
    const CAuxGridTable keypad(G::KeypadDestinations);
    EXPECT_EQ(keypad.GetDefaultRowHeight(), 0);
    EXPECT_EQ(keypad.GetColWidth(1).measuredText, " Source Devices ");
}

// Both sets hold the same ten grids. The second creates the two keypad grids right after the
// exclude grids, the first creates them last.
TEST(AuxGridTable, CreationOrderOfTheTwoSets)
{
    // begin and end come from two separate calls, so the function must hand out the same container
    // each time; two temporary copies would not form a range.
    const std::vector<G> first(FirstSetCreationOrder().begin(), FirstSetCreationOrder().end());
    const std::vector<G> second(SecondSetCreationOrder().begin(), SecondSetCreationOrder().end());
    EXPECT_EQ(first, (std::vector<G>{G::DestinationExclude, G::SourceExclude, G::VdpSources, G::VdpDestinations,
                                     G::VdpSourceGroups, G::VdpDestGroups, G::Mkp48Sources, G::Mkp32Sources,
                                     G::KeypadSources, G::KeypadDestinations}));
    EXPECT_EQ(second, (std::vector<G>{G::DestinationExclude, G::SourceExclude, G::KeypadSources, G::KeypadDestinations,
                                      G::VdpSources, G::VdpDestinations, G::VdpSourceGroups, G::VdpDestGroups,
                                      G::Mkp48Sources, G::Mkp32Sources}));
}

// Creating a grid again must keep its address, so that references taken earlier stay good, while
// contents, size, place and visibility go back to those of a new grid.
TEST(AuxGridTable, RecreationResetsTheSameObject)
{
    CAuxGridSet set;
    // A grid that was not created yet is a null pointer, not an empty table.
    EXPECT_EQ(set.Get(G::VdpSources), nullptr);
    CAuxGridTable& table = set.Create(G::VdpSources);
    table.SetValue(1, 1, "CAM1");
    table.SetRowCount(40);
    table.SetPlacement({10, 20, 300, 200});
    table.SetVisible(false);
    // The 40 rows become 320 again and "CAM1" gives way to the placeholder.
    EXPECT_EQ(&set.Create(G::VdpSources), &table);
    EXPECT_EQ(table.GetValue(1, 1), "zzz!");
    EXPECT_EQ(table.GetRowCount(), 320);
    EXPECT_EQ(table.GetPlacement(), CAuxGridTable::Placement{});
    EXPECT_TRUE(table.IsVisible());
}

// Cutting to 10 rows keeps the cell in row 5 and drops the one in row 900 for good: growing to
// 1000 rows brings back the row, not its text.
TEST(AuxGridTable, ResizingKeepsTheCellsThatRemain)
{
    CAuxGridTable table(G::KeypadSources);
    table.SetValue(5, 2, "VTR1");
    table.SetValue(900, 1, "GONE");
    table.SetRowCount(10);
    table.SetColCount(4);
    EXPECT_EQ(table.GetValue(5, 2), "VTR1");
    EXPECT_EQ(table.GetValue(0, 1), "Source Devices");
    EXPECT_EQ(table.GetValue(900, 1), "");
    table.SetRowCount(1000);
    EXPECT_EQ(table.GetValue(900, 1), "");
    // Outside the grid nothing is read or written.
    table.SetValue(-1, 0, "X");
    table.SetValue(2, 9, "X");
    // Column 9 lies outside the four columns: the write was ignored, and the read gives an empty
    // text.
    EXPECT_EQ(table.GetValue(2, 9), "");
}

// An empty cell is copied as an empty text, so a block keeps its shape.
TEST(AuxGridTable, BlocksCopyAndPasteIntoDataCellsOnly)
{
    CAuxGridTable from(G::KeypadDestinations);
    from.SetValue(1, 1, "A1");
    from.SetValue(1, 2, "B1");
    from.SetValue(2, 1, "A2");
    const auto block = from.CopyCells(1, 1, 2, 2);
    EXPECT_EQ(block, (std::vector<std::vector<std::string>>{{"A1", "B1"}, {"A2", ""}}));

    CAuxGridTable to(G::KeypadDestinations);
    // The block just fits the lower right corner: rows 1000 and 1001, columns 2 and 3 of a grid
    // with 1001 rows and 3 columns.
    to.PasteCells(1000, 2, block);
    EXPECT_EQ(to.GetValue(1000, 2), "A1");
    EXPECT_EQ(to.GetValue(1000, 3), "B1");
    EXPECT_EQ(to.GetValue(1001, 2), "A2");
    // The header row and column keep their texts.
    to.PasteCells(0, 0, block);
    // Pasted at 0,0, three of the four texts fall on the header row or column and are dropped.
    // Only the empty one reaches a data cell, 1,1.
    EXPECT_EQ(to.GetValue(0, 1), "Source Devices");
    EXPECT_EQ(to.GetValue(1, 1), "");
}

// A cell's change names its row and column; one that concerns the whole grid gives -1 for both.
// The grid starts hidden, so the first SetVisible(true) is heard and the second is not.
TEST(AuxGridTable, ListenerHearsEachChange)
{
    CAuxGridTable table(G::SourceExclude);
    std::vector<std::string> heard;
    table.SetChangeListener([&](CAuxGridTable::Change change, int row, int column) {
        heard.push_back(std::to_string(static_cast<int>(change)) + ":" + std::to_string(row) + "," + std::to_string(column));
    });
    table.SetValue(3, 1, "X");
    table.SetVisible(true);
    table.SetVisible(true);
    table.SetPlacement({1, 2, 3, 4});
    EXPECT_EQ(heard, (std::vector<std::string>{"0:3,1", "3:-1,-1", "2:-1,-1"}));
}

// A view lays a grid out and fits its headers at every change it hears: what is set as it already
// was is no change, so a panel loaded again into the same grids costs no refit.
TEST(AuxGridTable, WhatIsSetAsItWasTellsTheListenerNothing)
{
    CAuxGridTable table(G::SourceExclude);
    // An exclude grid starts with one column, and the list below sets a width for column 2. The
    // sizes are set before the listener, so they are not counted.
    table.SetColCount(2);
    table.SetRowCount(10);
    // Each entry asks for something the grid does not have yet, such as 12 rows instead of 10, so
    // its first call must be heard exactly once.
    const std::vector<std::function<void()>> changes = {
        [&] { table.SetValue(3, 1, "X"); },
        [&] { table.SetCell(4, 0, {"4", CAuxGridTable::kHeaderInterior, 0, false}); },
        [&] { table.SetColWidth(1, 40); },
        [&] { table.SetColWidthToText(2, "Name"); },
        [&] { table.SetRowHeight(0, 30); },
        [&] { table.SetRowCount(12); },
        [&] { table.SetColCount(3); },
    };
    int heard = 0;
    table.SetChangeListener([&](CAuxGridTable::Change, int, int) { ++heard; });
    for (size_t i = 0; i < changes.size(); ++i) {
        heard = 0;
        changes[i]();
        EXPECT_EQ(heard, 1) << "change " << i;
        // The count is not reset between the two calls, so still being 1 means that the second was
        // silent.
        changes[i]();
        EXPECT_EQ(heard, 1) << "the same change again " << i;
    }
    // What the changes left is kept.
    EXPECT_EQ(table.GetValue(3, 1), "X");
    EXPECT_EQ(table.GetValue(4, 0), "4");
    EXPECT_EQ(table.GetRowHeight(0), 30);
}

}  // namespace
