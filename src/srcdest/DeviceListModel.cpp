/*
 * Holds the list as text cells in rows that sorting may move freely, beside a vector of records
 * that stay at their positions. The number in a row's "Row" cell ties the two together: it is the
 * record's position in the vector, so a deleted row's record is freed in place and reused later.
 * Adding, applying and deleting a row, and an index edit, also keep a count of the rows using each
 * device index, from which the lowest free index is found. Level cells hold words for a source's
 * special numbers, and parsing turns them back for reading and sorting. Level columns have to be
 * set before rows are filled, since a write to a column the row lacks is dropped.
 */
#include "srcdest/DeviceListModel.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <strings.h>
#include <utility>

#include "platform/Format.h"
#include "srcdest/FieldTrim.h"

namespace {

// Indexed by column number, so the order has to match kRowColumn to kName4Column.
const char* const kFixedTitles[] = {"Row  ", "Index     ", "8 Char Name", "4 Char Name"};
// Lets Cell and the sort return a reference even where a row has no such cell.
const std::string kEmpty;

using fieldtrim::Trim;
using fieldtrim::TrimLeft;

// The number after a salvo name's word ("SALVO7" gives 7); 0 when none follows.
int NumberAfter(const std::string& text, const char* word)
{
    // The word must occur in the text; ParseLevelCell looks for it before calling.
    const size_t at = text.find(word);
    return std::atoi(text.c_str() + at + std::char_traits<char>::length(word));
}

// The sort key of a level cell: 9999 empty, 9998 not a number, else the number.
int LevelSortKey(const std::string& text)
{
    // Ascending, this puts ordinary level numbers first, then names such as "DISC", then empty
    // cells.
    if (text.empty())
        return 9999;
    const int number = CDeviceListModel::ParseIndex(text);
    return number < 0 ? 9998 : number;
}

int Order(int first, int second) { return first < second ? -1 : (first > second ? 1 : 0); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// columns

void CDeviceListModel::SetLevelColumns(std::vector<LevelColumn> levels)
{
    // Cells stay at their column position and do not follow their level: rows filled under another
    // set of levels need their level cells written again. Added columns start empty.
    levels_ = std::move(levels);
    for (Row& row : rows_)
        row.cells.resize(static_cast<size_t>(ColumnCount()));
}

std::string CDeviceListModel::ColumnTitle(int column) const
{
    if (column >= 0 && column < kFirstLevelColumn)
        return kFixedTitles[column];
    if (column >= kFirstLevelColumn && column < ColumnCount())
        return levels_[static_cast<size_t>(column - kFirstLevelColumn)].name;
    return {};
}

int CDeviceListModel::ColumnOfLevel(int level) const
{
    for (size_t i = 0; i < levels_.size(); ++i)
        if (levels_[i].level == level)
            return kFirstLevelColumn + static_cast<int>(i);
    return -1;
}

// 0 is also the answer for a column past the last one.
int CDeviceListModel::LevelOfColumn(int column) const
{
    if (column < kFirstLevelColumn || column >= ColumnCount())
        return 0;
    return levels_[static_cast<size_t>(column - kFirstLevelColumn)].level;
}

// ---------------------------------------------------------------------------------------------
// rows and records

void CDeviceListModel::Clear()
{
    // The selection goes with the rows. The level columns, the list type and the sort directions
    // stay.
    rows_.clear();
    records_.clear();
    ResetIndexTable();
    order_ = {};
}

// The row must exist, while a column outside the row gives the empty text. The reference points
// into the row, so copy the text before changing the cell or removing rows, as DeleteRow does.
const std::string& CDeviceListModel::Cell(int row, int column) const
{
    const Row& r = GetRow(row);
    return column >= 0 && column < static_cast<int>(r.cells.size()) ? r.cells[static_cast<size_t>(column)] : kEmpty;
}

// Only the result is stripped; the stored cell keeps its padding. Look-ups by name compare
// exactly, so they need the text from Cell, not this one.
std::string CDeviceListModel::ShownCell(int row, int column) const
{
    const std::string& cell = Cell(row, column);
    if (!IsNameColumn(column))
        return cell;
    return conftext::ShownName(cell);
}

// Changes the text alone. The record and the index use table are left to the caller, as ApplyToRow
// shows.
void CDeviceListModel::SetCell(int row, int column, std::string text)
{
    Row& r = rows_[static_cast<size_t>(row)];
    if (column >= 0 && column < static_cast<int>(r.cells.size()))
        r.cells[static_cast<size_t>(column)] = std::move(text);
}

// The mark bits sit above the record number: column 3 is bit 19.
bool CDeviceListModel::IsMarked(int row, int column) const
{
    return column >= 0 && column < 16 && (ItemData(row) & (1u << (16 + column))) != 0;
}

void CDeviceListModel::SetMark(int row, int column, bool marked)
{
    // Only columns 0 to 15 have a mark bit.
    if (column < 0 || column >= 16)
        return;
    uint32_t& data = rows_[static_cast<size_t>(row)].itemData;
    const uint32_t bit = 1u << (16 + column);
    data = marked ? (data | bit) : (data & ~bit);
}

// The mask keeps the low 16 bits, which hold the record number.
void CDeviceListModel::ClearMarks(int row) { rows_[static_cast<size_t>(row)].itemData &= 0xFFFFu; }

devEntry* CDeviceListModel::RecordOfRow(int row)
{
    // as_const picks the const overload; without it this method would call itself without end.
    // Casting the const away is allowed because the object is not const here.
    return const_cast<devEntry*>(std::as_const(*this).RecordOfRow(row));
}

const devEntry* CDeviceListModel::RecordOfRow(int row) const
{
    if (row < 0 || row >= RowCount())
        return nullptr;
    // The link is the number in the cell, not the row's position, so it survives sorting and the
    // removal of other rows. Changing the "Row" cell would tie the row to another record.
    const int number = ParseIndex(Cell(row, kRowColumn));
    if (number < 0 || number >= static_cast<int>(records_.size()))
        return nullptr;
    return &records_[static_cast<size_t>(number)];
}

devEntry& CDeviceListModel::TakeFreeRecord()
{
    // Free() has put a freed record's fields back to their defaults, so nothing of the deleted row
    // carries over. If none is free, the vector grows, which can invalidate pointers and
    // references to records held from before.
    auto free = std::find_if(records_.begin(), records_.end(), [](const devEntry& e) { return e.recordNumber < 0; });
    if (free == records_.end())
        return AppendRecord();
    free->recordNumber = static_cast<int>(free - records_.begin());
    return *free;
}

devEntry& CDeviceListModel::AppendRecord()
{
    devEntry& record = records_.emplace_back();
    // The number equals the position, which RecordOfRow relies on when it indexes the vector.
    record.recordNumber = static_cast<int>(records_.size()) - 1;
    return record;
}

// The record must have its number already. The row gets its cells for the current columns, so
// SetCell can fill them afterwards.
int CDeviceListModel::AppendRow(const devEntry& record)
{
    Row row;
    row.cells.resize(static_cast<size_t>(ColumnCount()));
    row.cells[kRowColumn] = std::to_string(record.recordNumber);
    row.itemData = static_cast<uint32_t>(record.recordNumber) & 0xFFFFu;
    rows_.push_back(std::move(row));
    return RowCount() - 1;
}

const devEntry* CDeviceListModel::RecordOfName(const std::string& name8) const
{
    for (const devEntry& record : records_) {
        if (record.recordNumber < 0)
            continue;
        ++nameComparisons_;
        // An exact comparison: letter case and padding blanks count.
        if (record.name8 == name8)
            return &record;
    }
    return nullptr;
}

CDeviceListModel::RecordsByName::RecordsByName(const CDeviceListModel& list) : list_(list)
{
    // Records go in by ascending number, and freed ones are left out.
    for (const devEntry& record : list.records_)
        if (record.recordNumber >= 0)
            records_.Insert(record.name8, record.recordNumber);
    // The index is new here, so its whole count is the cost of building it.
    list_.nameComparisons_ += records_.Comparisons();
}

const devEntry* CDeviceListModel::RecordsByName::Find(const std::string& name8) const
{
    // The index's counter runs on from look-up to look-up, so only the difference belongs to this
    // one.
    const uint64_t before = records_.Comparisons();
    const int* number = records_.Find(name8);
    list_.nameComparisons_ += records_.Comparisons() - before;
    // The pointer leads into the list's own records and is good only until that vector grows.
    return number ? &list_.records_[static_cast<size_t>(*number)] : nullptr;
}

// -1 means either that no record has the name or that the record found has no device index.
int CDeviceListModel::RecordsByName::IndexOf(const std::string& name8) const
{
    const devEntry* record = Find(name8);
    return record ? record->deviceIndex : -1;
}

int CDeviceListModel::IndexOfName(const std::string& name8) const
{
    const devEntry* record = RecordOfName(name8);
    return record ? record->deviceIndex : -1;
}

int CDeviceListModel::AddRow(const RowValues& values, bool replicationMode)
{
    // The reference stays good to the end, because nothing below adds another record.
    devEntry& record = TakeFreeRecord();
    record.deviceIndex = ParseIndex(values.indexText);
    std::string indexText = TrimLeft(values.indexText);
    // Taking the lowest free index counts it already, so only the other branch calls AddIndexUse;
    // doing both would count the row twice. When all indexes are used, the row is still added,
    // with index -1 and an empty cell.
    if (record.deviceIndex < 0 && replicationMode) {
        record.deviceIndex = TakeLowestFreeIndex();
        indexText = record.deviceIndex < 0 ? std::string() : std::to_string(record.deviceIndex);
    } else {
        // An explicit index is a use like any other: a later blank must not be given it.
        AddIndexUse(record.deviceIndex, 1);
    }
    record.group8 = values.group8;
    record.group4 = values.group4;
    record.name8 = values.name8;
    record.name4 = values.name4;
    record.alias = values.alias;
    record.description = values.description;
    const int row = AppendRow(record);
    SetCell(row, kIndexColumn, indexText);
    SetCell(row, kName8Column, values.name8);
    SetCell(row, kName4Column, values.name4);
    WriteLevelCells(row, values.levels, values.levelCount);
    SelectOnly(row);
    return row;
}

void CDeviceListModel::ApplyToRow(int row, const RowValues& values)
{
    const int newIndex = ParseIndex(values.indexText);
    // The old index has to be read from the cell before the new text is written over it. If both
    // are the same, the count is lowered and raised again.
    AddIndexUse(ParseIndex(Cell(row, kIndexColumn)), -1);
    AddIndexUse(newIndex, 1);
    SetCell(row, kIndexColumn, TrimLeft(values.indexText));
    SetCell(row, kName8Column, values.name8);
    SetCell(row, kName4Column, values.name4);
    WriteLevelCells(row, values.levels, values.levelCount);
    // The "Row" cell was not touched, so the row still finds its own record.
    if (devEntry* record = RecordOfRow(row)) {
        record->deviceIndex = newIndex;
        record->group8 = values.group8;
        record->group4 = values.group4;
        record->name8 = values.name8;
        record->name4 = values.name4;
        record->alias = values.alias;
        record->description = values.description;
    }
}

std::string CDeviceListModel::DeleteRow(int row)
{
    // A copy, because the erase below destroys the cell.
    std::string name8 = Cell(row, kName8Column);
    // The record is emptied, not erased: erasing it would shift the later records away from the
    // numbers their rows show. Record and index both have to be released while the row still
    // exists.
    if (devEntry* record = RecordOfRow(row))
        record->Free();
    AddIndexUse(ParseIndex(Cell(row, kIndexColumn)), -1);
    // Rows after this one move up by one, so a caller deleting several should go from the highest
    // position down.
    rows_.erase(rows_.begin() + row);
    return name8;
}

void CDeviceListModel::WriteLevelCells(int row, const std::array<int32_t, kLevels>& levels, int levelCount)
{
    const int count = std::min(levelCount, kLevels);
    // Level 1 is levels[0]. Cells of levels above levelCount keep their text; a negative number
    // empties its cell.
    for (int level = 1; level <= count; ++level) {
        const int column = ColumnOfLevel(level);
        if (column < 0)
            continue;
        const int number = levels[static_cast<size_t>(level - 1)];
        SetCell(row, column, IsSourceList() ? SourceCellText(number) : (number < 0 ? "" : std::to_string(number)));
    }
}

std::array<int32_t, CDeviceListModel::kLevels> CDeviceListModel::ReadLevelCells(int row) const
{
    std::array<int32_t, kLevels> levels;
    // Levels without a column stay at -1. The rest reverses WriteLevelCells: in a source list
    // "SALVO7" is read as 4102.
    levels.fill(-1);
    for (const LevelColumn& column : levels_)
        if (column.level >= 1 && column.level <= kLevels)
            levels[static_cast<size_t>(column.level - 1)] = ParseLevelCell(Cell(row, ColumnOfLevel(column.level)), IsSourceList());
    return levels;
}

// ---------------------------------------------------------------------------------------------
// selection

void CDeviceListModel::SelectOnly(int row)
{
    // A row that does not exist, such as -1, clears the selection.
    for (int i = 0; i < RowCount(); ++i)
        rows_[static_cast<size_t>(i)].selected = i == row;
}

std::vector<int> CDeviceListModel::SelectedRows() const
{
    std::vector<int> selected;
    for (int i = 0; i < RowCount(); ++i)
        if (rows_[static_cast<size_t>(i)].selected)
            selected.push_back(i);
    return selected;
}

int CDeviceListModel::SelectedCount() const
{
    return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [](const Row& r) { return r.selected; }));
}

// ---------------------------------------------------------------------------------------------
// index use table

void CDeviceListModel::ResetIndexTable() { indexUse_.assign(kMaxDevices, 0); }

void CDeviceListModel::AddIndexUse(int index, int amount)
{
    // Blank cells parse to -1 and are ignored here, so callers need not test for them. The count
    // stops at 0; a negative one would hide the index from LowestFreeIndex, which looks for
    // exactly 0.
    if (index >= 0 && index < kMaxDevices)
        indexUse_[static_cast<size_t>(index)] = std::max(0, indexUse_[static_cast<size_t>(index)] + amount);
}

int CDeviceListModel::IndexUse(int index) const
{
    return index >= 0 && index < kMaxDevices ? indexUse_[static_cast<size_t>(index)] : 0;
}

int CDeviceListModel::TakeLowestFreeIndex()
{
    const int free = LowestFreeIndex();
    if (free >= 0)
        indexUse_[static_cast<size_t>(free)] = 1;
    return free;
}

int CDeviceListModel::LowestFreeIndex() const
{
    // With indexes 0, 1 and 3 in use this gives 2.
    const auto free = std::find(indexUse_.begin(), indexUse_.end(), 0);
    return free == indexUse_.end() ? -1 : static_cast<int>(free - indexUse_.begin());
}

bool CDeviceListModel::ChangeIndex(int row, const std::string& newText, const std::string& oldText)
{
    // A blank text gives -1, which is accepted: the old index is released and no new one is
    // counted. 1999 is the highest index taken, 2000 is refused.
    const int newIndex = ParseIndex(newText);
    // Checked before anything is touched: a refused edit leaves record and table as they were.
    if (newIndex >= kMaxDevices)
        return false;
    if (devEntry* record = RecordOfRow(row))
        record->deviceIndex = newIndex;
    // The old index comes from oldText, not from the cell, which may hold the new text by now.
    // This method does not write the cell itself.
    AddIndexUse(ParseIndex(oldText), -1);
    AddIndexUse(newIndex, 1);
    return true;
}

// ---------------------------------------------------------------------------------------------
// sort

int CDeviceListModel::CompareRows(const Row& first, const Row& second, int column) const
{
    const auto cell = [column](const Row& r) -> const std::string& {
        return column >= 0 && column < static_cast<int>(r.cells.size()) ? r.cells[static_cast<size_t>(column)] : kEmpty;
    };
    const std::string& a = cell(first);
    const std::string& b = cell(second);
    // Compared as numbers, so 9 comes before 10; a blank counts as -1 and comes first.
    if (column == kRowColumn || column == kIndexColumn)
        return Order(ParseIndex(a), ParseIndex(b));
    if (column == kName8Column || column == kName4Column) {
        const int order = strcasecmp(a.c_str(), b.c_str());
        // strcasecmp promises only a sign, which Order turns into -1, 0 or 1.
        return Order(order, 0);
    }
    // A source cell holding a raw special number counts as its name.
    const auto text = [this](const std::string& raw) {
        // A raw 4102 becomes "SALVO7" here and so sorts among the names instead of the numbers.
        if (IsSourceList()) {
            const int number = ParseIndex(raw);
            if (number == kDisconnect || number == kTieLine || (number >= kFirstSalvo && number <= kLastSalvoSave))
                return SourceCellText(number);
        }
        return TrimLeft(raw);
    };
    const std::string ta = text(a);
    const std::string tb = text(b);
    const int ka = LevelSortKey(ta);
    const int kb = LevelSortKey(tb);
    // Two names compare as text without regard to case, so "SALVO10" comes before "SALVO2".
    if (ka == 9998 && kb == 9998)
        return Order(strcasecmp(ta.c_str(), tb.c_str()), 0);
    return Order(ka, kb);
}

void CDeviceListModel::SortByColumn(int column)
{
    // Sorts in the column's current direction and flips it only afterwards. LastOrder therefore
    // gives the direction just used, while IsDescending tells what the next sort will use.
    Reorder({column, IsDescending(column)});
    if (column >= 0 && column < kSortColumns)
        descending_[static_cast<size_t>(column)] = !descending_[static_cast<size_t>(column)];
}

void CDeviceListModel::Reorder(const RowOrder& order)
{
    // A default RowOrder (column -1) leaves both the rows and the last order as they are.
    if (order.column < 0 || order.column >= ColumnCount())
        return;
    // Being stable, a sort by level after one by name leaves rows of equal level in name order.
    // Descending reverses the comparison, not the result, so ties keep their order there too.
    // Marks and selection move with their rows, which makes row positions held from before out of
    // date.
    std::stable_sort(rows_.begin(), rows_.end(), [&](const Row& a, const Row& b) {
        const int compared = CompareRows(a, b, order.column);
        return order.descending ? compared > 0 : compared < 0;
    });
    order_ = order;
}

void CDeviceListModel::ResetSort()
{
    std::fill(descending_.begin(), descending_.begin() + 16, false);
    // This goes through the flip as well, so the next sort by 8-character name is descending.
    SortByColumn(kName8Column);
}

// ---------------------------------------------------------------------------------------------
// cell texts

std::string CDeviceListModel::SourceCellText(int number)
{
    if (number < 0)
        return {};
    if (number == kDisconnect)
        return "DISC";
    // Salvos are numbered from 1: 4096 gives "SALVO1" and 4223 "SALVO128". The next range starts
    // again at 1, with 4224 as "SALVOSV1" and 4351 as "SALVOSV128".
    if (number >= kFirstSalvo && number < kFirstSalvoSave)
        return velk::Format("SALVO%d", number - (kFirstSalvo - 1));
    if (number >= kFirstSalvoSave && number <= kLastSalvoSave)
        return velk::Format("SALVOSV%d", number - (kFirstSalvoSave - 1));
    if (number == kTieLine)
        return "TIE";
    return std::to_string(number);
}

int CDeviceListModel::ParseLevelCell(const std::string& text, bool source)
{
    const std::string trimmed = Trim(text);
    if (trimmed.empty())
        return -1;
    if (source) {
        if (trimmed == "DISC")
            return kDisconnect;
        if (trimmed == "TIE")
            return kTieLine;
        // Has to come before the "SALVO" test, which also matches this word: "SALVOSV7" would
        // there find no digits after "SALVO" and come out as 4095, the number for "DISC".
        if (trimmed.find("SALVOSV") != std::string::npos)
            return (kFirstSalvoSave - 1) + NumberAfter(trimmed, "SALVOSV");
        if (trimmed.find("SALVO") != std::string::npos)
            return (kFirstSalvo - 1) + NumberAfter(trimmed, "SALVO");
    }
    // Outside the source list the words are not known, so "DISC" gives -1 there.
    return ParseIndex(trimmed);
}

int CDeviceListModel::ParseIndex(const std::string& text)
{
    const std::string trimmed = Trim(text);
    // At most nine digits, so the value fits an int and atoi cannot overflow. Signs and letters
    // fail the digit test, which leaves -1 free to mean "no number". The unsigned char matters
    // because isdigit is undefined for negative values.
    if (trimmed.empty() || trimmed.size() > 9 ||
        !std::all_of(trimmed.begin(), trimmed.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
        return -1;
    return std::atoi(trimmed.c_str());
}
