/*
 * Checks the device list model without a window: index use counts, reuse of freed records and
 * indexes, sorting, the text of level cells and the mark bits. The list tests start from a small
 * source list built by MakeList, change it through the model and read back cells, records and
 * counts, which have to agree with each other. The cell codec is checked on its own, through
 * static calls that need no list.
 */
#include <gtest/gtest.h>

#include "srcdest/DeviceListModel.h"

namespace {

using Model = CDeviceListModel;

// A source list with levels 1 "VID" and 3 "AUD" and the given rows (8-char name, index text).
Model MakeList(const std::vector<std::pair<std::string, std::string>>& rows, int listType = Model::kSourceList)
{
    Model list;
    list.SetListType(listType);
    list.SetLevelColumns({{1, "VID"}, {3, "AUD"}});
    for (const auto& [name, index] : rows) {
        Model::RowValues values;
        // A level of -1 is an empty cell, the number the codec pairs with "".
        values.levels.fill(-1);
        values.name8 = name;
        values.name4 = name.substr(0, 4);
        values.indexText = index;
        list.AddRow(values, false);
    }
    return list;
}

std::vector<std::string> Names(const Model& list)
{
    // Read by display row, so the result shows the order a sort or a delete has left.
    std::vector<std::string> names;
    for (int row = 0; row < list.RowCount(); ++row)
        names.push_back(list.Cell(row, Model::kName8Column));
    return names;
}

TEST(DeviceListModel, IndexEditsChangeRecordAndUseTableOrNothing)
{
    struct Case {
        const char* typed;
        bool accepted;
        int recordIndex;
        int useOf5;
        int useOfTyped;
    };
    const Case cases[] = {
        {"7", true, 7, 0, 1},
        {"1999", true, 1999, 0, 1},
        {"", true, -1, 0, 0},
        {"2000", false, 5, 1, 0},   // refused: record and table untouched
        {"12345", false, 5, 1, 0},
        {"3", true, 3, 0, 2},       // a duplicate is counted twice until validation finds it
    };
    for (const Case& c : cases) {
        // A fresh list per case, so the counts start at one use of 5 and one of 3. ChangeIndex
        // gets the new and the old text because it moves a use between them: typing 7 takes the
        // count of 5 to 0 and that of 7 to 1.
        Model list = MakeList({{"CAM 01", "5"}, {"CAM 02", "3"}});
        list.SetCell(0, Model::kIndexColumn, c.typed);
        EXPECT_EQ(list.ChangeIndex(0, c.typed, "5"), c.accepted) << c.typed;
        EXPECT_EQ(list.RecordOfRow(0)->deviceIndex, c.recordIndex) << c.typed;
        EXPECT_EQ(list.IndexUse(5), c.useOf5) << c.typed;
        const int typed = Model::ParseIndex(c.typed);
        // A text that gives no index inside the table has no count to read, so useOfTyped goes
        // unchecked for it.
        if (typed >= 0 && typed < Model::kMaxDevices) {
            EXPECT_EQ(list.IndexUse(typed), c.useOfTyped) << c.typed;
        }
    }
}

TEST(DeviceListModel, ExplicitIndexOfAnAddedRowIsCountedSoABlankDoesNotTakeIt)
{
    Model list = MakeList({{"CAM 01", "0"}, {"CAM 02", "1"}});
    EXPECT_EQ(list.IndexUse(0), 1);
    EXPECT_EQ(list.IndexUse(1), 1);
    Model::RowValues copy;
    copy.levels.fill(-1);
    copy.name8 = "CAM 03";
    const int row = list.AddRow(copy, true);  // replication: a blank takes the lowest free index
    EXPECT_EQ(list.Cell(row, Model::kIndexColumn), "2");
    EXPECT_EQ(list.RecordOfRow(row)->deviceIndex, 2);
    EXPECT_TRUE(list.IsSelected(row));
    EXPECT_EQ(list.SelectedCount(), 1);
}

TEST(DeviceListModel, LowestFreeIndexAfterDeletesAndRecordsReused)
{
    Model list = MakeList({{"A", "0"}, {"B", "1"}, {"C", "2"}, {"D", "3"}});
    // The higher row goes first: with row 0 deleted, C would stand at row 1. B and D keep indexes
    // 1 and 3, so the takes below give 0, 2 and then 4, each take using its index up.
    EXPECT_EQ(list.DeleteRow(2), "C");
    EXPECT_EQ(list.DeleteRow(0), "A");
    EXPECT_EQ(list.TakeLowestFreeIndex(), 0);
    EXPECT_EQ(list.TakeLowestFreeIndex(), 2);
    EXPECT_EQ(list.TakeLowestFreeIndex(), 4);
    // The freed records are taken again, lowest first.
    EXPECT_EQ(list.TakeFreeRecord().recordNumber, 0);
    EXPECT_EQ(list.TakeFreeRecord().recordNumber, 2);
    EXPECT_EQ(list.TakeFreeRecord().recordNumber, 4);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"B", "D"}));
    // D moved from row 3 to row 1 and still finds its own record: a row number is not a record
    // number.
    EXPECT_EQ(list.RecordOfRow(1)->name8, "D");
}

TEST(DeviceListModel, SortIsStableAndFlipsDirection)
{
    Model list = MakeList({{"cam", "4"}, {"B", "2"}, {"CAM", "2"}, {"a", "9"}, {"Cam", "1"}});
    list.SortByColumn(Model::kName8Column);
    // Case-insensitive, equal names keep their order.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "B", "cam", "CAM", "Cam"}));
    list.SortByColumn(Model::kName8Column);
    // Equal names keep their order downwards too, so this is not the ascending result read
    // backwards.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"cam", "CAM", "Cam", "B", "a"}));
    list.SortByColumn(Model::kIndexColumn);
    // Another column starts ascending again. CAM and B share index 2 and stay as last shown, CAM
    // first, although B was added first.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Cam", "CAM", "B", "cam", "a"}));
    list.SortByColumn(Model::kIndexColumn);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "cam", "CAM", "B", "Cam"}));
    list.ResetSort();
    // A reset gives the names ascending, not the order the rows were added in.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "B", "cam", "CAM", "Cam"}));
}

TEST(DeviceListModel, SourceLevelColumnSortsNumbersThenNamesThenEmpty)
{
    Model list = MakeList({{"E", ""}, {"T", ""}, {"N12", ""}, {"D", ""}, {"S", ""}, {"N3", ""}, {"R", ""}});
    const std::pair<const char*, const char*> cells[] = {{"E", "    "}, {"T", "TIE"}, {"N12", "12"}, {"D", "DISC"},
                                                        {"S", "SALVO2"}, {"N3", "3"}, {"R", "4096"}};
    // The cells run parallel to the rows, which holds because nothing has been sorted yet.
    for (int row = 0; row < list.RowCount(); ++row)
        list.SetCell(row, 4, cells[row].second);
    list.SortByColumn(4);
    // "4096" counts as "SALVO1".
    EXPECT_EQ(Names(list), (std::vector<std::string>{"N3", "N12", "D", "R", "S", "T", "E"}));
}

TEST(DeviceListModel, LevelCellCodec)
{
    // Salvo n is 4095 + n and SALVOSV n is 4223 + n, for n from 1 to 128, so the second range
    // starts right after the first ends.
    const std::pair<int, const char*> source[] = {{-1, ""},         {4095, "DISC"},       {4096, "SALVO1"},
                                                  {4223, "SALVO128"}, {4224, "SALVOSV1"}, {4351, "SALVOSV128"},
                                                  {8224, "TIE"},      {17, "17"}};
    for (const auto& [number, text] : source) {
        EXPECT_EQ(Model::SourceCellText(number), text);
        EXPECT_EQ(Model::ParseLevelCell(text, true), number) << text;
    }
    EXPECT_EQ(Model::ParseLevelCell("SALVO7", true), 4102);
    EXPECT_EQ(Model::ParseLevelCell("SALVOSV7", true), 4230);
    EXPECT_EQ(Model::ParseLevelCell("DISC", false), -1);
    EXPECT_EQ(Model::ParseLevelCell("    ", true), -1);
    // Read as decimal: the leading zero does not make it octal.
    EXPECT_EQ(Model::ParseLevelCell("012", false), 12);
    EXPECT_EQ(Model::ParseIndex("12a"), -1);
}

TEST(DeviceListModel, MarksLiveInTheHighBitsOfColumnsBelowSixteen)
{
    Model list = MakeList({{"A", "0"}});
    // The mark of a column is bit 16 + column, so column 4 sets bit 20.
    list.SetMark(0, 4, true);
    list.SetMark(0, 16, true);  // no bit for it
    EXPECT_TRUE(list.IsMarked(0, 4));
    EXPECT_FALSE(list.IsMarked(0, 16));
    EXPECT_EQ(list.ItemData(0), (1u << 20) | 0u);
    list.ClearMarks(0);
    EXPECT_EQ(list.ItemData(0), 0u);
}

}  // namespace
