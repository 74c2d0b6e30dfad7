// The grid's own commands on the data table: which view gives which rules, the rows Delete
// blanks (never the header row, never an inheriting row of a three-column grid), what the
// owner of template rows is told, the first column's blanks and the width for three texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/AuxGridTable.h"

namespace {

using G = AuxGrid;
using Click = AuxGridViewRules::RightClick;

// Only the two views with template rows have the Delete key and a menu on right click. In the
// others a right click deletes rows at once, wherever it lands. MKP-64 and the empty name check
// that a similar or absent name does not count.
TEST(AuxGridRules, PerView)
{
    struct Case {
        const char* view;
        bool templateRows;
    };
    for (const Case& c : {Case{"MKP-48", true}, Case{"MKP-32", true}, Case{"MKP-64", false}, Case{"VDP-1605", false},
                          Case{"RLP-SD16", false}, Case{"MKPDTA", false}, Case{"mainview", false}, Case{"", false}}) {
        const AuxGridViewRules rules = AuxGridRulesForView(c.view);
        EXPECT_EQ(rules.templateRows, c.templateRows) << c.view;
        EXPECT_EQ(rules.DeleteKeyDeletes(), c.templateRows) << c.view;
        // A selection is the list of whole rows picked, then the current row and column. These two
        // differ only in the column: 1 is a data cell, 0 the header column.
        const AuxGridSelection onCell{{}, 4, 1};
        const AuxGridSelection onHeader{{}, 4, 0};
        EXPECT_EQ(rules.OnRightClick(onCell), c.templateRows ? Click::ShowMenu : Click::DeleteRows) << c.view;
        EXPECT_EQ(rules.OnRightClick(onHeader), c.templateRows ? Click::Nothing : Click::DeleteRows) << c.view;
    }
}

// Six filled rows, of which 2 and 5 inherit, and an owner that only writes down what it is told,
// so that a test can compare the calls and their order.
class TemplateRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int row = 1; row <= 6; ++row) {
            grid.SetValue(row, 1, "SRC" + std::to_string(row));
            grid.SetValue(row, 2, "S" + std::to_string(row));
        }
        // The leading blanks are meant: the row must count as inheriting all the same.
        grid.SetValue(2, 3, "   Inheriting");
        grid.SetValue(5, 3, "Inheriting");
        grid.SetRowOwner({[this](int row) { told.push_back("clear " + std::to_string(row)); },
                          [this](int row, int column, int flag) {
                              told.push_back("inherit " + std::to_string(row) + "," + std::to_string(column) + "," +
                                             std::to_string(flag));
                          }});
    }

    CAuxGridTable grid{G::Mkp48Sources};
    // The owner's calls in order, as "clear row" or "inherit row,column,flag".
    std::vector<std::string> told;
};

// Of the picked rows 0 to 3, the header row 0 and the inheriting row 2 are left out, so 1 and 3
// are blanked, returned and reported. The current row 6 plays no part while whole rows are picked.
TEST_F(TemplateRowsTest, DeleteBlanksUnprotectedRowsAndTellsTheOwner)
{
    EXPECT_EQ(grid.DeleteRows({{0, 1, 2, 3}, 6, 1}, true), (std::vector<int>{1, 3})) << "whole rows win over the current cell";
    EXPECT_EQ(grid.GetValue(0, 1), "Source Devices");
    EXPECT_EQ(grid.GetValue(1, 1), "");
    EXPECT_EQ(grid.GetValue(1, 2), "");
    EXPECT_EQ(grid.GetCell(1, 1).interior, CAuxGridTable::kWhite);
    EXPECT_EQ(grid.GetValue(2, 1), "SRC2") << "inheriting, also with leading blanks";
    EXPECT_EQ(grid.GetValue(6, 1), "SRC6");
    EXPECT_EQ(told, (std::vector<std::string>{"clear 1", "clear 3"}));

    told.clear();
    // With no whole rows picked the current row counts, and row 5 inherits.
    EXPECT_EQ(grid.DeleteRows({{}, 5, 2}, true), std::vector<int>{});
    EXPECT_EQ(grid.DeleteRows({{}, 0, 1}, true), std::vector<int>{}) << "never the header row";
    EXPECT_EQ(grid.DeleteRows({{}, 6, 2}, false), std::vector<int>{6}) << "an owner in another view is not told";
    EXPECT_TRUE(told.empty());
}

// Setting flag 1 on rows 1 to 3 passes over 2, which inherits already; flag 0 is reported for 1
// and 2 alike. Row 5 is silent for 1 and reported for 0. The toggle makes one call with flag -1,
// for row 4 of the picked 3 and 4, and names column 1 even when the current column is 2. The last
// call, with false, tells the owner nothing.
TEST_F(TemplateRowsTest, InheritAndNoInheritAreTheOwnersToCarryOut)
{
    grid.SetInheritOnRows({{1, 2, 3}, 1, 1}, 1, true);
    grid.SetInheritOnRows({{1, 2}, 1, 1}, 0, true);
    grid.SetInheritOnRows({{}, 5, 1}, 1, true);
    grid.SetInheritOnRows({{}, 5, 1}, 0, true);
    grid.ToggleInheritOnRow({{3, 4}, 1, 1}, true);
    grid.ToggleInheritOnRow({{}, 6, 2}, true);
    grid.SetInheritOnRows({{4}, 1, 1}, 1, false);
    EXPECT_EQ(told, (std::vector<std::string>{"inherit 1,1,1", "inherit 3,1,1", "inherit 1,1,0", "inherit 2,1,0",
                                              "inherit 5,1,0", "inherit 4,1,-1", "inherit 6,1,-1"}));
    EXPECT_EQ(grid.GetValue(1, 3), "") << "the grid itself changes no cell";
}

// The text in column 3 must be the whole word: "Inheriting now" does not count. Once the grid has
// two columns, row 1 loses its protection and can be deleted.
TEST(AuxGridRules, InheritingCountsOnlyInThreeColumnGrids)
{
    CAuxGridTable grid(G::Mkp32Sources);
    grid.SetValue(1, 3, "Inheriting");
    grid.SetValue(2, 3, "Inheriting now");
    EXPECT_TRUE(grid.IsInheritingRow(1));
    EXPECT_FALSE(grid.IsInheritingRow(2));
    grid.SetColCount(2);
    EXPECT_FALSE(grid.IsInheritingRow(1));
    grid.SetValue(1, 1, "SRC");
    EXPECT_EQ(grid.DeleteRows({{}, 1, 1}, false), std::vector<int>{1}) << "a two-column grid protects nothing";
}

// Blanking writes two blanks, not an empty text, into column 1 from row 1 to the last row, and
// leaves column 2 alone.
TEST(AuxGridRules, BlankFirstColumnAndCellTexts)
{
    CAuxGridTable grid(G::VdpSources);
    grid.SetValue(3, 2, "KEEP");
    grid.BlankFirstColumn();
    EXPECT_EQ(grid.GetValue(1, 1), "  ");
    EXPECT_EQ(grid.GetValue(grid.GetRowCount(), 1), "  ");
    EXPECT_EQ(grid.GetValue(3, 2), "KEEP");
    EXPECT_EQ(grid.GetValue(0, 0), "Sources") << "the header row stays";

    // The call returns 1 whether or not there is a grid, as the null pointer below shows, so its
    // result does not tell if a cell was written.
    EXPECT_EQ(CAuxGridTable::SetCellText(&grid, 4, 2, "CAM1"), 1);
    EXPECT_EQ(grid.GetCell(4, 2), (CAuxGridTable::Cell{"CAM1", CAuxGridTable::kWhite, 0, false}));
    EXPECT_EQ(CAuxGridTable::SetCellText(nullptr, 4, 2, "CAM1"), 1);
}

TEST(AuxGridRules, FitWidthToText)
{
    CAuxGridTable grid(G::SourceExclude);
    const auto sevenPixels = [](const std::string& text) { return static_cast<int>(text.size()) * 7; };
    const CAuxGridTable::Placement placed = grid.FitWidthToText({10, 20, 999, 300}, {"", "", ""}, sevenPixels);
    // The given width 999 is replaced: "99999" measures 5 times 7, which is 35, and 50 is added,
    // so 85. Position and height are kept.
    EXPECT_EQ(placed, (CAuxGridTable::Placement{10, 20, 35 + 50, 300})) << "three empty texts: 99999 and 50";
    EXPECT_EQ(grid.GetPlacement(), placed);
    // The texts have 7, 2 and 1 characters, so 49 + 14 + 7 = 70, and with 35 and 50 the width is
    // 155.
    EXPECT_EQ(grid.FitWidthToText({0, 0, 1, 40}, {"Sources", "ab", "x"}, sevenPixels).width, 70 + 35 + 50);
}

}  // namespace
