#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "transfer/NameIndex.h"

// What the list keeps of a row beyond its cells. recordNumber -1 marks a free record.
struct devEntry {
    int recordNumber = -1;
    int deviceIndex = -1;
    // The index the device is stored under when the list was opened; -1 for a row added since.
    // The model's rows (salvo takes, custom status, tie pools) name the device by it, whatever
    // the row's name or index cell became meanwhile.
    int storedIndex = -1;
    int group8 = -1;  // id in the model's 8-character group table
    int group4 = -1;  // id in the 4-character group table
    std::string name8;
    std::string name4;
    std::string alias;
    std::string description;  // the row's tooltip

    void Free() { *this = devEntry(); }
};

// The rows of the source/destination editor's list, without any widget: cells per column,
// the row records, the marks, the selection, the index use table and the sort. CDeviceListCtrl
// shows it; the editor, its dialogs and printing read it. Plain data, one thread at a time.
//
// Columns: 0 "Row  " (the record number, hidden), 1 "Index     ", 2 "8 Char Name",
// 3 "4 Char Name", then one per level that has a name. A row's item data holds the record
// number in its low 16 bits and a mark bit per column (0 to 15) in its high 16 bits.
class CDeviceListModel {
public:
    static constexpr int kMaxDevices = 2000;
    static constexpr int kLevels = 16;
    static constexpr int kSourceList = 7;
    static constexpr int kDestinationList = 8;
    enum Column { kRowColumn = 0, kIndexColumn = 1, kName8Column = 2, kName4Column = 3, kFirstLevelColumn = 4 };
    // The cell texts of a source's special numbers.
    static constexpr int kDisconnect = 4095;
    static constexpr int kFirstSalvo = 4096;
    static constexpr int kFirstSalvoSave = 4224;
    static constexpr int kLastSalvoSave = 4351;
    static constexpr int kTieLine = 8224;

    // A level column: the level's number (1 to 16) and its name, the column's title.
    struct LevelColumn {
        int level;
        std::string name;
    };

    struct Row {
        std::vector<std::string> cells;
        uint32_t itemData = 0;
        bool selected = false;
    };

    void SetListType(int listType) { listType_ = listType; }
    int ListType() const { return listType_; }
    bool IsSourceList() const { return listType_ == kSourceList; }

    // --- columns ---
    // The four fixed columns, then one per given level, in the given order.
    void SetLevelColumns(std::vector<LevelColumn> levels);
    int ColumnCount() const { return kFirstLevelColumn + static_cast<int>(levels_.size()); }
    std::string ColumnTitle(int column) const;
    // The column of level 1 to 16, or -1 when the level has none.
    int ColumnOfLevel(int level) const;
    // The level of a column, or 0 for the fixed columns.
    int LevelOfColumn(int column) const;
    const std::vector<LevelColumn>& LevelColumns() const { return levels_; }

    // --- rows ---
    // Rows, records and selection emptied; the use table back to 2000 free indexes.
    void Clear();
    int RowCount() const { return static_cast<int>(rows_.size()); }
    const Row& GetRow(int row) const { return rows_[static_cast<size_t>(row)]; }
    const std::string& Cell(int row, int column) const;
    // The cell as the list shows it: a name without the blanks that pad it to its width
    // ("CAM 2" for "CAM    2"); every other cell as it is.
    std::string ShownCell(int row, int column) const;
    // The columns whose cells are shown without their padding.
    static bool IsNameColumn(int column) { return column == kName8Column || column == kName4Column; }
    void SetCell(int row, int column, std::string text);
    uint32_t ItemData(int row) const { return GetRow(row).itemData; }
    bool IsMarked(int row, int column) const;
    void SetMark(int row, int column, bool marked);
    void ClearMarks(int row);

    // --- row records ---
    // The record of a row (by the number its "Row" cell shows), or nullptr.
    devEntry* RecordOfRow(int row);
    const devEntry* RecordOfRow(int row) const;
    const std::vector<devEntry>& Records() const { return records_; }
    std::vector<devEntry>& Records() { return records_; }
    // The first free record, or a new one at the end; its number set.
    devEntry& TakeFreeRecord();
    // A new record at the end, its number set: what TakeFreeRecord gives while no record is
    // free (a list filled after Clear), without looking for one.
    devEntry& AppendRecord();
    // Appends a row for the record: "Row" cell and item data from its number, the other cells
    // empty. The new row's position.
    int AppendRow(const devEntry& record);
    // The device index of the first used record with the name, or -1.
    int IndexOfName(const std::string& name8) const;
    // The first used record with the name, or nullptr: a walk of the records.
    const devEntry* RecordOfName(const std::string& name8) const;

    // The first used record of each 8-character name, made once for a pass over every row in
    // which no record is taken, freed or renamed (validating and storing the list): each
    // look-up then compares about log2(n) names, where RecordOfName walks the records. A found
    // record is read as it is now (its index filled meanwhile, say).
    class RecordsByName {
    public:
        explicit RecordsByName(const CDeviceListModel& list);
        const devEntry* Find(const std::string& name8) const;
        // The device index of the record found, or -1.
        int IndexOf(const std::string& name8) const;

    private:
        const CDeviceListModel& list_;
        NameIndex<int> records_;  // the record number of each name's first used record
    };
    // The names the look-ups by name have compared so far (RecordOfName and RecordsByName,
    // making it included): what finding the rows' records costs, without a clock.
    uint64_t NameComparisons() const { return nameComparisons_; }

    // A source row as the definition dialog and replication give it. The index text counts in
    // the use table; in replication mode a blank index takes the lowest free one. The new row
    // becomes the only selected row; its position.
    struct RowValues {
        std::string name8;
        std::string name4;
        std::array<int32_t, kLevels> levels{};
        int levelCount = kLevels;
        int group8 = -1;
        int group4 = -1;
        std::string indexText;
        std::string alias;
        std::string description;
    };
    int AddRow(const RowValues& values, bool replicationMode);
    // Rewrites one row's index, names, level cells and record.
    void ApplyToRow(int row, const RowValues& values);
    // Frees the row's record and its index, removes the row. The deleted row's 8-character name.
    std::string DeleteRow(int row);
    // The level cells of a row from 16 numbers (levels 1 to levelCount that have a column).
    void WriteLevelCells(int row, const std::array<int32_t, kLevels>& levels, int levelCount);
    // The 16 numbers the row's level cells hold (-1 where none or no column).
    std::array<int32_t, kLevels> ReadLevelCells(int row) const;

    // --- selection ---
    bool IsSelected(int row) const { return GetRow(row).selected; }
    void SetSelected(int row, bool selected) { rows_[static_cast<size_t>(row)].selected = selected; }
    void SelectOnly(int row);
    std::vector<int> SelectedRows() const;
    int SelectedCount() const;

    // --- index use table: per index 0 to 1999, how many rows use it ---
    void ResetIndexTable();
    // Adds the amount to the index's count; an index outside 0 .. 1999 changes nothing.
    void AddIndexUse(int index, int amount);
    int IndexUse(int index) const;
    // The lowest index no row uses, now counted once; -1 when all 2000 are used.
    int TakeLowestFreeIndex();
    // The same index, not counted: the row that takes it counts it when it is added.
    int LowestFreeIndex() const;
    // An in-place index edit. Refused (false, nothing changed) when the new index is 2000 or
    // more; otherwise the record takes it and the use table follows the change.
    bool ChangeIndex(int row, const std::string& newText, const std::string& oldText);

    // --- sort ---
    // An order the rows were put in: by a column (-1: none), ascending or descending.
    struct RowOrder {
        int column = -1;
        bool descending = false;
    };
    // Sorts by the column, then flips its direction: ascending first, descending next. Equal
    // keys keep their order.
    void SortByColumn(int column);
    // The order of the last sort (a column click or ResetSort); none while the rows are as built.
    RowOrder LastOrder() const { return order_; }
    // The rows put in the order again without flipping a direction: a list rebuilt from the
    // store shown as it was sorted.
    void Reorder(const RowOrder& order);
    // Every direction ascending, sorted by 8-character name.
    void ResetSort();
    // -1, 0 or 1 for two rows by one column, ascending.
    int CompareRows(const Row& first, const Row& second, int column) const;
    bool IsDescending(int column) const { return column >= 0 && column < kSortColumns && descending_[column]; }

    // --- cell texts ---
    // The text of a source's level cell: "DISC", "SALVO7", "SALVOSV7", "TIE" or the number.
    static std::string SourceCellText(int number);
    // A level cell back to its number: -1 for an empty or blank cell or no number; in the
    // source list also the names of the special numbers.
    static int ParseLevelCell(const std::string& text, bool source);
    // A decimal number cell ("012" is 12); -1 when the text, trimmed, is no decimal number.
    static int ParseIndex(const std::string& text);

private:
    static constexpr int kSortColumns = 20;

    std::vector<LevelColumn> levels_;
    std::vector<Row> rows_;
    std::vector<devEntry> records_;
    std::vector<int> indexUse_ = std::vector<int>(kMaxDevices, 0);
    std::array<bool, kSortColumns> descending_{};
    int listType_ = kSourceList;
    mutable uint64_t nameComparisons_ = 0;
    RowOrder order_;
};
