/*
 * Checks how a device list is cut into printed pages. Page() builds the measurements, Paginate()
 * turns them into column breaks and bands of rows, and PageAt() combines the two, counting from 1
 * across a band before it goes down to the next. The page count is therefore the bands times the
 * pages across.
 */
#include <gtest/gtest.h>

#include "srcdest/ListPagination.h"

namespace {

// A 7 x 16 font on a page of 700 x 400 printer pixels at the screen's resolution: 78
// characters across, 15 rows down.
CListPagination::Input Page(int listType, int levels, int rows)
{
    CListPagination::Input input;
    input.listType = listType;
    input.charWidth = 7;
    input.rowHeight = 16;
    input.printerWidth = 700;
    input.printerHeight = 400;
    // The level columns follow these four, so the first level is column 4.
    input.columns = {{"Row  ", 0}, {"Index     ", 60}, {"8 Char Name", 80}, {"4 Char Name", 80}};
    for (int i = 0; i < levels; ++i)
        input.columns.push_back({"VIDEO", 50});
    input.rowCount = rows;
    return input;
}

// Breaks() holds the last column of each page across: 1 to 8, then 9 to 19. The end of a band is
// the row after its last, so 30 rows make 0 to 15, 15 to 30 and an empty band from 30 to 30.
TEST(ListPagination, SourceColumnsBreakAcrossAndAFullLastBandGetsAHeaderPage)
{
    CListPagination pages;
    pages.Paginate(Page(7, 16, 30));
    EXPECT_EQ(pages.PageWidthChars(), 78);
    EXPECT_EQ(pages.RowsPerPage(), 15);
    // 110 + 70 + 80 + 80 units = 47 characters, then 7 a level: the fifth level overflows.
    EXPECT_EQ(pages.Breaks(), (std::vector<int>{8, 19}));
    EXPECT_EQ(pages.PagesAcross(), 2);
    ASSERT_EQ(pages.Bands().size(), 3u);
    EXPECT_EQ(pages.PageCount(), 6);
    const auto first = pages.PageAt(1);
    EXPECT_EQ(std::make_pair(first.firstColumn, first.lastColumn), std::make_pair(1, 8));
    EXPECT_EQ(std::make_pair(first.firstRow, first.endRow), std::make_pair(0, 15));
    const auto second = pages.PageAt(4);
    EXPECT_EQ(std::make_pair(second.firstColumn, second.lastColumn), std::make_pair(9, 19));
    EXPECT_EQ(std::make_pair(second.firstRow, second.endRow), std::make_pair(15, 30));
    const auto last = pages.PageAt(5);
    EXPECT_EQ(std::make_pair(last.firstRow, last.endRow), std::make_pair(30, 30)) << "headers only";
    // "8 Char Name" splits into "8 Char" and "Name" on the third line.
    EXPECT_EQ(pages.ThirdHeaderLine(), 1);
}

TEST(ListPagination, DestinationRowsWithPoolsTakeTwoLinesAndEndTheirBandEarly)
{
    CListPagination::Input input = Page(8, 4, 20);
    // Row 3 takes two lines, so 14 rows fill the 15 lines and the second band starts at row 14.
    // Its 6 rows do not fill it, and no header page follows.
    input.twoLines = [](int row) { return row == 3; };
    CListPagination pages;
    pages.Paginate(input);
    ASSERT_EQ(pages.Bands().size(), 2u);
    EXPECT_EQ(pages.Bands()[0].endRow, 14);
    EXPECT_EQ(pages.Bands()[1].firstRow, 14);
    EXPECT_EQ(pages.Bands()[1].endRow, 20);
    // A destination level column is the set number of characters wide whatever its header.
    EXPECT_EQ(pages.ColumnPrintWidth(4, "A VERY LONG LEVEL NAME"), 70);
}

TEST(ListPagination, RowsPerPageAtLeastOneAndLandscapeOneFewer)
{
    CListPagination::Input input = Page(7, 2, 5);
    input.landscape = true;
    CListPagination pages;
    pages.Paginate(input);
    EXPECT_EQ(pages.RowsPerPage(), 14);
    // Too low for the headers and a row, yet one row a page remains so that paging still moves on.
    // Five rows then fill five bands, and the full last one adds the header page: 6.
    input.printerHeight = 100;
    pages.Paginate(input);
    EXPECT_EQ(pages.RowsPerPage(), 1);
    EXPECT_EQ(pages.PageCount(), 6);
    // Without rows there is not even a header page.
    input.rowCount = 0;
    pages.Paginate(input);
    EXPECT_EQ(pages.PageCount(), 0);
}

TEST(ListPagination, LongNameModeStopsAfterTheShortNames)
{
    CListPagination::Input input = Page(7, 16, 3);
    input.longNameMode = 1;
    input.twoLines = [](int row) { return row != 1; };
    CListPagination pages;
    pages.Paginate(input);
    // The 16 levels are left out, so the columns end at 4 and one page across is enough.
    EXPECT_EQ(pages.Breaks(), (std::vector<int>{4}));
    EXPECT_EQ(pages.ColumnPrintWidth(4, "", 70), 343) << "at least 343 units";
    // With no width given the column takes 77 characters of 7 units, 539 in all.
    EXPECT_EQ(pages.ColumnPrintWidth(4, "", 0), 77 * 7);
}

TEST(ListPagination, HeaderSplit)
{
    struct Case {
        const char* header;
        int column;
        const char* line1;
        const char* line2;
        const char* line3;
    };
    const Case cases[] = {
        {"Index     ", 1, "Index  ", "   ", ""},
        {"Video Left Audio", 4, "Video", " Left", " Audio"},
        {"AUDIO", 4, "AUDIO", "", ""},
        {"A B CD EF", 4, "A B", "", " CD"},
        {"LONGLEVELNAME X Y", 4, "LONGLEVELNAME", " X Y", ""},
        {"ONE TWO THREE FOUR", 4, "ONE TWO", "", " THREE"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so no text is left over from the case before.
        std::string line2;
        std::string line3;
        EXPECT_EQ(CListPagination::SplitHeaderText(c.header, c.column, line2, line3), c.line1) << c.header;
        EXPECT_EQ(line2, c.line2) << c.header;
        EXPECT_EQ(line3, c.line3) << c.header;
    }
}

}  // namespace
