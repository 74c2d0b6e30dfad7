// The label layouts on hand-filled panels: the grid of the label dialog and the printed label
// table, by model, as the layouts' rows and rules give them.
#include <gtest/gtest.h>

#include <string>

#include "LabelTestPanel.h"
#include "app/printing/labels/LabelLayouts.h"
#include "app/views/VelkView.h"
#include "model/ModelNames.h"

namespace velk::test {
namespace {

constexpr const char* kFace = "URW Gothic";

// The text of grid cell (row, column), "" outside.
std::string GridText(const CLabelGrid& grid, int row, int column)
{
    return row < grid.rows && column < grid.columns ? grid.At(row, column).Text : std::string();
}

TEST(LabelLayouts, EveryPanelModelThatPrintsLabelsHasALayout)
{
    for (const CModelNames::Row& row : CModelNames::Rows()) {
        const std::string model(row.model);
        EXPECT_EQ(CVelkView::HasLabelTable(model), FindLabelLayout(model) != nullptr) << model;
    }
}

TEST(LabelLayouts, SplitLabelTextAtTheFirstBlankElseFirstFiveAndLastThree)
{
    struct Case {
        const char* name;
        const char* line1;
        const char* line2;
    };
    for (const Case& c : {Case{"VTR 12", "VTR", "12"}, Case{"CAM 1 A", "CAM", "1 A"}, Case{"STUDIOAB", "STUDI", "OAB"},
                          Case{"ABCDE", "ABCDE", ""}, Case{"CG", "CG", ""}, Case{"", "", ""}}) {
        std::string name = c.name;
        const std::string second = SplitLabelText(name);
        EXPECT_EQ(name, c.line1) << c.name;
        EXPECT_EQ(second, c.line2) << c.name;
    }
}

// Rows, columns and separators of each model's grid; the printed table has the grid's rows
// less its separators.
TEST(LabelLayouts, GridGeometryByModel)
{
    struct Case {
        const char* model;
        int rows;
        int columns;
        int separators;
    };
    const Case cases[] = {
        {"MKP-64", 23, 8, 7},     {"MKP-128", 47, 8, 15},   {"MKP-192", 71, 8, 23},   {"MKP-48", 5, 8, 1},
        {"MKP-32", 7, 16, 3},     {"MKP-72", 15, 11, 3},    {"MKP-36", 15, 11, 3},    {"MKP-XY", 19, 11, 4},
        {"MKP-SX", 23, 9, 5},     {"MKP-MX", 23, 9, 5},     {"MKPMMA", 11, 10, 2},    {"MKPMMB", 11, 10, 2},
        {"MKPDTA", 11, 8, 2},     {"MKPDTB", 11, 10, 2},    {"RLP-SX/16", 23, 9, 5},  {"RLP-MX/16", 23, 9, 5},
        {"RLP-32", 15, 10, 3},    {"RLP-64/8", 15, 10, 3},  {"RLP-XY/16", 31, 8, 7},  {"RLP-2", 15, 10, 3},
        {"MKP-1", 15, 11, 3},     {"MKP-2", 15, 11, 3},
        // The "-2" panels' rows of 22 keys wrap after 11: eight key rows.
        {"MKP-72-2", 31, 11, 7},  {"MKP-36-2", 31, 11, 7},
    };
    for (const Case& c : cases) {
        LabelTestPanel panel(c.model);
        panel.AddKeys(192);
        const CLabelGrid grid = BuildLabelGrid(panel.panel, kFace);
        EXPECT_EQ(grid.rows, c.rows) << c.model;
        EXPECT_EQ(grid.columns, c.columns) << c.model;
        EXPECT_EQ(grid.separators, c.separators) << c.model;
        int separatorRows = 0;
        for (int r = 0; r < grid.rows; ++r)
            separatorRows += grid.IsTextRow(r) ? 0 : 1;
        EXPECT_EQ(separatorRows, c.separators) << c.model;

        CButtonLabelTable table;
        BuildLabelTable(panel.panel, table, kFace);
        EXPECT_EQ(table.LabelRows, c.rows - c.separators) << c.model;
        EXPECT_EQ(table.LabelColumns, c.columns) << c.model;
        EXPECT_EQ(table.LabelHeightBase, FindLabelLayout(c.model)->rowHeight) << c.model;
    }
}

TEST(LabelLayouts, TwoLineKeysSplitTheirNameAndShowFunctionLabelsInTwo)
{
    LabelTestPanel panel("MKP-48");
    panel.AddKeys(16);
    LabelTestPanel::AddDevice(panel.sources, 5, "VTR 12");
    LabelTestPanel::AddDevice(panel.sources, 6, "STUDIOAB");
    panel.SourceKey(0, 5);
    panel.SourceKey(1, 6);
    panel.FunctionKey(2, 9, 3, "Cam|Ctl");
    panel.FunctionKey(3, 9, 4, "Salvo12");
    const CLabelGrid grid = BuildLabelGrid(panel.panel, kFace);
    EXPECT_EQ(GridText(grid, 0, 0), "VTR");
    EXPECT_EQ(GridText(grid, 1, 0), "12");
    EXPECT_EQ(GridText(grid, 0, 1), "STUDI");
    EXPECT_EQ(GridText(grid, 1, 1), "OAB");
    EXPECT_EQ(GridText(grid, 0, 2), "Cam");
    EXPECT_EQ(GridText(grid, 1, 2), "Ctl");
    EXPECT_EQ(GridText(grid, 0, 3), "Salvo");
    EXPECT_EQ(GridText(grid, 1, 3), "12");
    // The second key row after the separator; the separator near black.
    EXPECT_EQ(grid.At(2, 0).BackgroundColour, CLabelGrid::kSeparatorColour);
    EXPECT_EQ(grid.At(0, 0).FaceName, kFace);
    EXPECT_EQ(grid.At(0, 0).PointSize, 9.0f) << "the dialog's size for an MKP-48";
    EXPECT_EQ(grid.At(0, 0).Bold, 1);

    // The printed table: the same lines without separators, at the printed 8 points.
    CButtonLabelTable table;
    BuildLabelTable(panel.panel, table, kFace);
    EXPECT_EQ(table.Cell(0, 0)->Text, "VTR");
    EXPECT_EQ(table.Cell(1, 0)->Text, "12");
    EXPECT_EQ(table.Cell(0, 0)->PointSize, 8.0f);
}

// Three-line keys: a device key shows upper, function, lower; a bar label its parts on lines 1
// and 3; a label ending in digits its text and digits; a plain label the middle line alone.
TEST(LabelLayouts, ThreeLineKeysByFunctionGroup)
{
    LabelTestPanel panel("MKP-XY");
    panel.AddKeys(55);
    panel.keys.SetFunctionGroup(0, 6);
    panel.keys.SetFunctionNumber(0, 2);
    panel.keys.SetUpperLabel(0, "A");
    panel.keys.SetLowerLabel(0, "B");
    panel.functions.AddFunction("unit", 2, 6, "C", 0, 0);
    panel.FunctionKey(1, 9, 1, "Cam|Ctl");
    panel.FunctionKey(2, 9, 2, "Lev 3");
    panel.FunctionKey(3, 9, 3, "Take");
    struct Case {
        int column;
        const char* lines[3];
        const char* separator;
    };
    for (const Case& c : {Case{0, {"A", "C", "B"}, "C"}, Case{1, {"Cam", "", "Ctl"}, ""}, Case{2, {"Lev", "", "3"}, ""},
                          Case{3, {"", "Take", ""}, ""}}) {
        const CLabelGrid grid = BuildLabelGrid(panel.panel, kFace);
        for (int line = 0; line < 3; ++line)
            EXPECT_EQ(GridText(grid, line, c.column), c.lines[line]) << "key " << c.column << " line " << line;
        EXPECT_EQ(GridText(grid, 3, c.column), c.separator) << "key " << c.column;
    }
}

// Keys a layout does not show: "MKPDTA" 1 and 2 (24 and 25 take their cells), "MKP-1" 40 to 43,
// "MKP-2" 42 and 43; the MKP-1's caption cells print their own short captions.
TEST(LabelLayouts, KeysTheLayoutsLeaveOut)
{
    struct Case {
        const char* model;
        int keys;
        std::vector<int> hidden;
    };
    for (const Case& c : {Case{"MKPDTA", 26, {1, 2}}, Case{"MKP-1", 44, {40, 41, 42, 43}}, Case{"MKP-2", 44, {42, 43}}}) {
        LabelTestPanel panel(c.model);
        panel.AddKeys(c.keys);
        for (int k = 0; k < c.keys; ++k)
            panel.FunctionKey(k, 9, k, Format("K%d", k) + "|x");
        const CLabelGrid grid = BuildLabelGrid(panel.panel, kFace);
        auto shown = [&](int key) {
            for (const ButtonLabelRecord& cell : grid.cells)
                if (cell.Text == Format("K%d", key))
                    return true;
            return false;
        };
        for (int k = 0; k < c.keys; ++k) {
            const bool hidden = std::find(c.hidden.begin(), c.hidden.end(), k) != c.hidden.end();
            // The caption cells show the layout's captions.
            if ((std::string(c.model) == "MKP-1" && (k == 0 || k == 20)) || (std::string(c.model) == "MKP-2" && k == 0))
                continue;
            EXPECT_EQ(shown(k), !hidden) << c.model << " key " << k;
        }
    }
    LabelTestPanel mkp1("MKP-1");
    mkp1.AddKeys(44);
    const CLabelGrid grid = BuildLabelGrid(mkp1.panel, kFace);
    EXPECT_EQ(GridText(grid, 1, 2), "Destinat.");
    EXPECT_EQ(GridText(grid, 5, 2), "Source");
}

TEST(LabelLayouts, AFreeRlpKeyHasEmptyCellsButItsSeparator)
{
    LabelTestPanel panel("RLP-2");
    panel.AddKeys(38);
    for (int k = 0; k < 38; ++k)
        panel.keys.SetUpperLabel(k, Format("U%d", k));
    panel.keys.SetButtonInUse(3, 0);
    const CLabelGrid grid = BuildLabelGrid(panel.panel, kFace);
    // Key 3 stands in column 4 (one blank cell, then keys 0 to 8).
    for (int line = 0; line < 3; ++line)
        EXPECT_EQ(GridText(grid, line, 4), "");
    EXPECT_EQ(grid.At(3, 4).BackgroundColour, CLabelGrid::kSeparatorColour);
    EXPECT_EQ(GridText(grid, 1, 5), "U4");
}

// The "-2" level-key panels: 88 keys, every one in a cell of its own, none past the 11th
// column, in the grid and in the printed table.
TEST(LabelLayouts, LevelKeyTwoPanelsWrapTheirRowsOf22After11)
{
    for (const char* model : {"MKP-72-2", "MKP-36-2"}) {
        LabelTestPanel panel(model);
        panel.AddKeys(88);
        for (int k = 0; k < 88; ++k) {
            LabelTestPanel::AddDevice(panel.sources, k, Format("S%03d", k));
            panel.SourceKey(k, k);
        }
        CButtonLabelTable table;
        BuildLabelTable(panel.panel, table, kFace);
        ASSERT_EQ(table.LabelRows, 24) << model;
        ASSERT_EQ(table.LabelColumns, 11) << model;
        const CLabelGrid grid = BuildLabelGrid(panel.panel, kFace);
        for (int k = 0; k < 88; ++k) {
            const int keyRow = k / 11;
            const int column = k % 11;
            EXPECT_EQ(table.Cell(keyRow * 3 + 1, column)->Text, Format("S%03d", k)) << model << " key " << k;
            EXPECT_EQ(GridText(grid, keyRow * 4 + 1, column), Format("S%03d", k)) << model << " key " << k;
        }
        for (int r = 0; r < CButtonLabelTable::kRows; ++r)
            for (int c = 11; c < CButtonLabelTable::kColumns; ++c)
                EXPECT_EQ(table.Cell(r, c)->Text, "") << model << " row " << r << " column " << c;
    }
}

// A table built for a smaller panel keeps nothing of a larger one printed before.
TEST(LabelLayouts, TheTableIsClearedBeforeItIsBuilt)
{
    LabelTestPanel large("MKP-192");
    large.AddKeys(192);
    for (int k = 0; k < 192; ++k)
        large.FunctionKey(k, 9, k, Format("L%d", k));
    LabelTestPanel small("MKP-48");
    small.AddKeys(16);
    CButtonLabelTable table;
    BuildLabelTable(large.panel, table, kFace);
    EXPECT_EQ(table.LabelRows, 48);
    EXPECT_EQ(table.Cell(46, 7)->Text, "L");
    EXPECT_EQ(table.Cell(47, 7)->Text, "191");
    BuildLabelTable(small.panel, table, kFace);
    EXPECT_EQ(table.LabelRows, 4);
    for (const ButtonLabelRecord& cell : table.Records())
        EXPECT_EQ(cell.Text, "");
}

TEST(LabelLayouts, TheTableRefusesCellsOutsideItsRowsOf16)
{
    CButtonLabelTable table;
    EXPECT_FALSE(table.SetText(0, 16, "x"));
    EXPECT_FALSE(table.SetText(50, 0, "x"));
    EXPECT_FALSE(table.SetText(-1, 0, "x"));
    EXPECT_TRUE(table.SetText(49, 15, "x"));
    EXPECT_EQ(table.Records().back().Text, "x");
}

// The MKP-32: one line a key with the 4-character names, then its 32 template sources.
TEST(LabelLayouts, Mkp32KeysAndTemplateSources)
{
    LabelTestPanel panel("MKP-32");
    panel.AddKeys(48);
    LabelTestPanel::AddDevice(panel.destinations, 3, "MONITOR1", "MON1");
    panel.keys.SetFunctionGroup(0, 2);
    panel.keys.SetUpperDevice(0, 3);
    for (int j = 0; j < 32; ++j) {
        LabelTestPanel::AddDevice(panel.sources, 100 + j, Format("SRC  %03d", j), Format("S%03d", j));
        panel.panel.templateSources.push_back(Format("SRC  %03d", j));
    }
    CButtonLabelTable table;
    BuildLabelTable(panel.panel, table, kFace);
    EXPECT_EQ(table.Cell(0, 1)->Text, "MON1");
    EXPECT_EQ(table.Cell(0, 0)->Text, "");
    EXPECT_EQ(table.Cell(2, 0)->Text, "S000");
    EXPECT_EQ(table.Cell(3, 15)->Text, "S031");
    EXPECT_EQ(table.LabelWidthBase, 775);
    EXPECT_EQ(table.LabelHeightBase, 560);
    EXPECT_TRUE(FindLabelLayout("MKP-32")->landscape);
}

}  // namespace
}  // namespace velk::test
