/*
 * Turns the model's tie-line pools and tie lines into lists of text cells, lets those lists be
 * edited, and writes them back. Pools are loaded first, because showing tie lines looks up pool
 * names, masks and indexes in that list. A tie line takes two neighbouring rows, so its first row
 * has an even position, and the editing methods count on that. The selected pool's masks decide
 * which level cells hold numbers, and the column masks carry the same choice over to the columns
 * shown. Deleted indexes stay in a released list, which hides their stored rows and offers the
 * numbers again until the tie lines are stored.
 */
#include "controller/TieLineSheet.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "controller/LevelRows.h"
#include "controller/QX7Editor.h"
#include "platform/Format.h"

CTieLineSheet::CTieLineSheet(CQX7Editor& model, std::vector<TieLevelRow> levels, int maxInputs, int maxOutputs)
    : model_(model), levels_(std::move(levels)), maxInputs_(maxInputs), maxOutputs_(maxOutputs)
{
}

std::vector<TieLevelRow> CTieLineSheet::LevelRowsFromModel(const CQX7Editor& model)
{
    std::vector<TieLevelRow> rows;
    for (int position = 0; position < model.GetLevelCount(); ++position) {
        LevelConfigData level;
        model.GetLevelAt(position, level);
        // An empty router index must not reach atoi, which would give 0 and so look up router 0
        // for a level that has no router.
        const std::string routerText = TrimLeft(level.routerIndex);
        const std::string router = routerText.empty() ? std::string() : model.GetRouterName(std::atoi(routerText.c_str()));
        rows.push_back({level.levelNumber, level.name, router});
    }
    return rows;
}

std::vector<TieLevelRow> CTieLineSheet::LevelRowsFromPage(const CLevelRows& levels)
{
    std::vector<TieLevelRow> rows;
    for (int row = 0; row < levels.GetCount(); ++row) {
        const CLevelRows::Row& level = levels.At(row);
        int number = 0;
        if (conftext::ParseDecimal(level[CLevelRows::kIndex], number))
            rows.push_back({number, level[CLevelRows::kName], level[CLevelRows::kRouter]});
    }
    return rows;
}

// Reading stops at the first character that is not a digit, so "80%" gives 80. Callers that must
// tell an empty cell from a real 0 have to test the text first.
int CTieLineSheet::CellNumber(const std::string& text)
{
    return std::atoi(text.c_str());
}

// Strips spaces but not tabs; a text of spaces alone becomes empty.
std::string CTieLineSheet::TrimLeft(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

void CTieLineSheet::Open()
{
    ClearSelection();
    Modified = false;
    // A negative maximum in the model means no value: the number becomes 0 and the text stays
    // empty, while a stored 0 is shown as "0".
    MaxTielines = std::max(0, model_.GetMaxTieLines());
    MaxTielinesText = model_.GetMaxTieLines() < 0 ? std::string() : std::to_string(model_.GetMaxTieLines());
    // Shown as 1 when not set; the model itself only changes when the editor hands back OK.
    MaxSearchText = std::to_string(std::max(1, model_.GetMaxSearch()));
    // The pools must be loaded before either show method runs, since both work from Pools. With at
    // least one pool, the all-pools list is then replaced by that of pool row 0.
    LoadPools();
    ShowAllTielines();
    if (!Pools.empty())
        ShowPoolTielines(0);
}

// ---------------------------------------------------------------------------------------------
// levels

bool CTieLineSheet::LevelInList(int number) const
{
    return LevelByNumber(number) != nullptr;
}

const TieLevelRow* CTieLineSheet::LevelByNumber(int number) const
{
    for (const TieLevelRow& row : levels_) {
        if (row.number == number)
            return &row;
    }
    return nullptr;
}

int CTieLineSheet::FindLevelRow(const std::string& levelName) const
{
    for (size_t row = 0; row < levels_.size(); ++row) {
        if (levels_[row].name == levelName)
            return static_cast<int>(row);
    }
    return -1;
}

// Gives -1 for a level name that is not in the list; otherwise the answer is the model's lookup of
// the level's router name.
int CTieLineSheet::RouterIndexOfLevel(const std::string& levelName) const
{
    const int row = FindLevelRow(levelName);
    return row < 0 ? -1 : model_.FindRouterIndex(levels_[row].routerName);
}

// Goes by level number, not by list position, so value lists and columns built through it share
// one order. Level n has bit n - 1: level 3 is tested with 1 << 2 = 4. Numbers without a level row
// are skipped even if a mask has their bit.
void CTieLineSheet::ForEachPoolLevel(const std::function<void(const TieLevelRow&, int32_t)>& visit) const
{
    for (int number = 1; number <= kControllerLevels; ++number) {
        const TieLevelRow* level = LevelByNumber(number);
        const int32_t bit = 1 << (number - 1);
        if (level && ((SelectedToMask | SelectedFromMask) & bit))
            visit(*level, bit);
    }
}

int CTieLineSheet::ColumnOf(const std::string& title) const
{
    for (size_t column = 0; column < Columns.size(); ++column) {
        if (Columns[column] == title)
            return static_cast<int>(column);
    }
    return -1;
}

// With levels 1 to 3 in the list, a From mask of 5 (bits 0 and 2) gives "1,3". A bit whose level
// is not listed leaves no trace in the text, but stays in the mask the pool row keeps.
void CTieLineSheet::LevelTexts(int32_t fromMask, int32_t toMask, std::string& fromText, std::string& toText) const
{
    fromText.clear();
    toText.clear();
    for (int number = 1; number <= kControllerLevels; ++number) {
        if (!LevelInList(number))
            continue;
        const int32_t bit = 1 << (number - 1);
        if (fromMask & bit)
            fromText += (fromText.empty() ? "" : ",") + std::to_string(number);
        if (toMask & bit)
            toText += (toText.empty() ? "" : ",") + std::to_string(number);
    }
}

// ---------------------------------------------------------------------------------------------
// pools

void CTieLineSheet::LoadPools()
{
    Pools.clear();
    for (int row = 0; row < CTieLinePoolDef::kRows; ++row) {
        const poolentry& pool = *model_.TiePools.GetPool(row);
        // The first pool without a name ends the list, so named pools must fill the table from row
        // 0 without a gap.
        if (pool.name.empty())
            break;
        TiePoolRow list;
        list.cells[TiePoolRow::kIndex] = std::to_string(pool.index);
        list.cells[TiePoolRow::kName] = pool.name;
        list.cells[TiePoolRow::kCapacity] = std::to_string(pool.capacity);
        // An alarmPercent of -1 marks a threshold given as a plain count. The percent sign in the
        // text is what lets StorePools tell the two kinds apart again.
        list.cells[TiePoolRow::kThreshold] =
            pool.alarmPercent != -1 ? std::to_string(pool.alarmPercent) + "%" : std::to_string(pool.alarmThreshold);
        list.toMask = pool.toSrcLevels;
        list.cells[TiePoolRow::kFromMask] = std::to_string(pool.fromDstLevels);
        LevelTexts(pool.fromDstLevels, pool.toSrcLevels, list.cells[TiePoolRow::kFromText], list.cells[TiePoolRow::kToText]);
        Pools.push_back(std::move(list));
    }
}

void CTieLineSheet::UpdateMaxTielines()
{
    int sum = 0;
    for (const TiePoolRow& pool : Pools)
        sum += CellNumber(pool.cells[TiePoolRow::kCapacity]);
    // A sum of 0 is shown as an empty text, not as "0".
    MaxTielines = sum > 0 ? sum : 0;
    MaxTielinesText = sum > 0 ? std::to_string(sum) : std::string();
}

void CTieLineSheet::StorePools()
{
    UpdateMaxTielines();
    // Everything is reset first, so table rows beyond the end of the list do not keep a pool that
    // was deleted from it.
    model_.TiePools.ResetAll();
    for (size_t row = 0; row < Pools.size() && row < CTieLinePoolDef::kRows; ++row) {
        const TiePoolRow& list = Pools[row];
        poolentry& pool = *model_.TiePools.GetPool(static_cast<int>(row));
        pool.index = std::max(1, CellNumber(list.cells[TiePoolRow::kIndex]));
        pool.name = list.cells[TiePoolRow::kName];
        pool.capacity = std::max(1, CellNumber(list.cells[TiePoolRow::kCapacity]));
        const std::string& threshold = list.cells[TiePoolRow::kThreshold];
        // The search starts at the second character, so a percent sign counts only with something
        // before it. A lone "%" takes the other branch and reads as a plain threshold of 0.
        const size_t percent = threshold.find('%', 1);
        if (percent != std::string::npos) {
            pool.alarmPercent = CellNumber(threshold.substr(0, percent));
            // Uses the capacity set just above, so that has to come first. The division rounds
            // down: 33% of a capacity of 10 is stored as 3.
            pool.alarmThreshold = pool.alarmPercent * pool.capacity / 100;
        } else {
            pool.alarmPercent = -1;
            pool.alarmThreshold = CellNumber(threshold);
        }
        // A negative mask is stored as 0, meaning no levels.
        pool.toSrcLevels = std::max(0, list.toMask);
        pool.fromDstLevels = std::max(0, CellNumber(list.cells[TiePoolRow::kFromMask]));
    }
}

int CTieLineSheet::FindPoolRowByName(const std::string& name) const
{
    for (size_t row = 0; row < Pools.size(); ++row) {
        if (Pools[row].cells[TiePoolRow::kName] == name)
            return static_cast<int>(row);
    }
    return -1;
}

// Compares the cells as numbers, not as texts, and returns the first match.
int CTieLineSheet::FindPoolRowByIndex(int index) const
{
    for (size_t row = 0; row < Pools.size(); ++row) {
        if (CellNumber(Pools[row].cells[TiePoolRow::kIndex]) == index)
            return static_cast<int>(row);
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// showing the tie lines

void CTieLineSheet::ClearSelection()
{
    // Clears the masks only; the selected pool's index and name stay, and callers that need them
    // gone reset them themselves.
    SelectedToMask = 0;
    SelectedFromMask = 0;
    ToColumnMask = 0;
    FromColumnMask = 0;
}

// The row must exist, as it is not checked here. The column masks are left alone, because they
// depend on the columns shown and not on the pool alone.
void CTieLineSheet::SelectPoolRow(int poolRow)
{
    const TiePoolRow& pool = Pools[poolRow];
    SelectedPoolIndex = CellNumber(pool.cells[TiePoolRow::kIndex]);
    SelectedPoolName = pool.cells[TiePoolRow::kName];
    SelectedToMask = pool.toMask;
    SelectedFromMask = CellNumber(pool.cells[TiePoolRow::kFromMask]);
}

void CTieLineSheet::ShowPoolTielines(int poolRow)
{
    // For a row out of range the masks are already cleared on return, while the rows, columns and
    // caption stay as they were.
    ClearSelection();
    if (poolRow < 0 || poolRow >= static_cast<int>(Pools.size()))
        return;
    SelectPoolRow(poolRow);
    // DeletePools searches the caption for a pool's name to decide whether that pool's tie lines
    // are the ones on show, so the name has to be part of it.
    Caption = " " + SelectedPoolName + "  Tielines";
    Rows.clear();
    Columns.clear();
    // Columns.size() is read before the push, so it is the position of the new column. If a pool
    // uses levels 2 and 5, they become columns 0 and 1 with column bits 1 and 2, whatever their
    // level bits are.
    ForEachPoolLevel([this](const TieLevelRow& level, int32_t bit) {
        const uint32_t column = 1u << Columns.size();
        Columns.push_back(level.name);
        if (SelectedToMask & bit)
            ToColumnMask |= column;
        if (SelectedFromMask & bit)
            FromColumnMask |= column;
    });
    LoadPoolTielines(ViewAll);
}

bool CTieLineSheet::IsReleased(int index) const
{
    return std::find(ReleasedIndexes.begin(), ReleasedIndexes.end(), index) != ReleasedIndexes.end();
}

// Works for the selected pool: its index filters the stored tie lines and its masks choose the
// cell contents. Columns must be final before the call, since they set the width of the new rows.
void CTieLineSheet::LoadPoolTielines(bool append)
{
    if (!append)
        Rows.clear();
    const int poolRow = FindPoolRowByIndex(SelectedPoolIndex);
    const std::string poolName = poolRow >= 0 ? Pools[poolRow].cells[TiePoolRow::kName] : std::string();
    for (int row = 0; row < model_.TieLines.GetSize(); ++row) {
        const tieline& tie = *model_.TieLines.GetRow(row);
        // A deleted tie line is still in the model until the next store, so without the released
        // check it would come back whenever the list is loaded again.
        if (tie.pool != SelectedPoolIndex || IsReleased(tie.index))
            continue;
        std::vector<std::string> first = NewRow();
        std::vector<std::string> second = NewRow();
        // Index, pool and name go into the first row only. The second row's empty cells are what
        // let counts by pool name and searches by index see each tie line once.
        first[0] = std::to_string(tie.index);
        first[1] = poolName;
        first[2] = tie.name;
        first[3] = kFromCaption;
        second[3] = kToCaption;
        for (int number = 1; number <= kControllerLevels; ++number) {
            const TieLevelRow* level = LevelByNumber(number);
            const int column = level ? ColumnOf(level->name) : -1;
            if (column < 0)
                continue;
            const int32_t bit = 1 << (number - 1);
            const size_t cell = kFixedColumns + column;
            auto numberText = [](int32_t value) { return value == -1 ? std::string() : std::to_string(value); };
            // A level that is both To and From (a pool read from a text can be so) shows both
            // numbers: a hidden one would be stored as none.
            const bool to = (SelectedToMask & bit) != 0;
            const bool from = (SelectedFromMask & bit) != 0;
            // A cell has four forms: a number, empty for a used level without a number, "_" for a
            // level the pool uses only in the other direction, and "__" for a level the pool does
            // not use.
            second[cell] = to ? numberText(tie.sources[number - 1]) : from ? "_" : "__";
            first[cell] = from ? numberText(tie.destinations[number - 1]) : to ? "_" : "__";
        }
        Rows.push_back(std::move(first));
        Rows.push_back(std::move(second));
    }
}

void CTieLineSheet::ShowAllTielines()
{
    ClearSelection();
    SelectedPoolName.clear();
    SelectedPoolIndex = -1;
    Columns.clear();
    for (int number = 1; number <= static_cast<int>(levels_.size()); ++number) {
        const TieLevelRow* level = LevelByNumber(number);
        if (!level)
            continue;
        const int32_t bit = 1 << (number - 1);
        // A level gets a column only if some pool both uses it and has a stored tie line. One such
        // pool is enough, hence the break, which also keeps the column from being added twice.
        for (const TiePoolRow& pool : Pools) {
            const int index = CellNumber(pool.cells[TiePoolRow::kIndex]);
            if (!((pool.toMask | CellNumber(pool.cells[TiePoolRow::kFromMask])) & bit))
                continue;
            bool hasRow = false;
            for (int row = 0; row < model_.TieLines.GetSize() && !hasRow; ++row)
                hasRow = model_.TieLines.GetRow(row)->pool == index;
            if (!hasRow)
                continue;
            if (ColumnOf(level->name) < 0)
                Columns.push_back(level->name);
            break;
        }
    }
    Rows.clear();
    for (size_t poolRow = 0; poolRow < Pools.size(); ++poolRow) {
        // Each pool is selected in turn because LoadPoolTielines reads the selected index and
        // masks. The column masks stay 0 here; SelectPoolOfTieline sets them once a tie line is
        // picked.
        SelectPoolRow(static_cast<int>(poolRow));
        Caption = "  View all Tielines";
        LoadPoolTielines(true);
    }
    SelectedPoolIndex = -1;
}

// ---------------------------------------------------------------------------------------------
// storing

void CTieLineSheet::StoreTielines()
{
    Modified = false;
    ReleasedIndexes.clear();
    CTieLineDef& table = model_.TieLines;
    // Only what the list shows may be reset. In the view of one pool, the tie lines of other pools
    // are not in Rows and would be lost by a full reset.
    if (ViewAll)
        table.ResetAll();
    else
        table.ResetPool(SelectedPoolIndex);
    // A tie line is stored at the position one below its index, so the table must reach the
    // largest index listed. With 3 rows stored and index 6 listed, it grows to 6 and rows 3 to 5
    // are reset before any is filled.
    int largest = 0;
    for (size_t row = 0; row < Rows.size(); row += 2)
        largest = std::max(largest, CellNumber(Rows[row][0]));
    if (table.GetSize() < largest) {
        const int first = table.GetSize();
        table.SetSize(largest);
        // Rows between stored tie lines are free rows of the editor's kind.
        for (int row = first; row < largest; ++row)
            CTieLineDef::ResetRow(*table.GetRow(row));
    }
    // The markers and empty cells must become -1, the value for no number. CellNumber alone would
    // turn them into 0, which is stored as a number.
    auto cellValue = [](const std::string& text) {
        const std::string trimmed = TrimLeft(text);
        return trimmed.empty() || trimmed == "_" || trimmed == "__" ? -1 : CellNumber(trimmed);
    };
    for (size_t row = 0; row + 1 < Rows.size(); row += 2) {
        const std::vector<std::string>& first = Rows[row];
        const std::vector<std::string>& second = Rows[row + 1];
        const int index = std::max(1, CellNumber(first[0]));
        const int position = index - 1;
        tieline& tie = *table.GetRow(position);
        tie.index = index;
        const int poolRow = FindPoolRowByName(first[1]);
        // The pool goes by name here, and a name no longer in the pool list stores pool 0.
        tie.pool = poolRow >= 0 ? CellNumber(Pools[poolRow].cells[TiePoolRow::kIndex]) : 0;
        tie.name = first[2];
        tie.levelCount = static_cast<int32_t>(levels_.size());
        for (const TieLevelRow& level : levels_) {
            const int p = level.number - 1;
            const int column = ColumnOf(level.name);
            // A level without a column is written as none on both sides, so the row keeps no
            // number for levels that are not shown.
            const int source = column < 0 ? -1 : cellValue(second[kFixedColumns + column]);
            const int destination = column < 0 ? -1 : cellValue(first[kFixedColumns + column]);
            table.SetLevelValue(CTieLineDef::kSource, p, source, position);
            table.SetLevelValue(CTieLineDef::kDestination, p, destination, position);
        }
    }
}

// Prefers the lowest released index that has not been listed again; otherwise it counts up from
// the first stored index to the first number that is neither stored nor listed. It leaves
// ReleasedIndexes sorted but removes nothing, so the number stays on offer until a row uses it.
int CTieLineSheet::GetNextTielineIndex()
{
    std::sort(ReleasedIndexes.begin(), ReleasedIndexes.end());
    std::set<int> listed;
    for (const std::vector<std::string>& row : Rows)
        listed.insert(CellNumber(row[0]));  // a second row reads as 0
    for (int released : ReleasedIndexes) {
        if (!listed.count(released))
            return released;
    }
    const CTieLineDef& table = model_.TieLines;
    std::set<int> stored;
    for (int row = 0; row < table.GetSize(); ++row)
        stored.insert(table.GetRow(row)->index);
    // With 1, 2 and 3 stored and 4 listed, the count starts at 1 and ends with 5. With an empty
    // table it starts at -1, and the 0 read from second rows carries it past 0 to the listed
    // indexes.
    int index = table.GetSize() > 0 ? table.GetRow(0)->index : -1;
    while (stored.count(index + 1) || listed.count(index + 1))
        ++index;
    // With nothing stored or listed the count stops at 0, but indexes start at 1.
    return index + 1 <= 0 ? 1 : index + 1;
}

// Counts the listed rows, so tie lines added but not yet stored are included and deleted ones are
// not.
int CTieLineSheet::CountPoolTielines(const std::string& poolName) const
{
    int count = 0;
    for (const std::vector<std::string>& row : Rows) {
        if (row[1] == poolName)
            ++count;
    }
    return count;
}

int CTieLineSheet::CountPoolPlaces(int poolRow) const
{
    const int pool = CellNumber(Pools[static_cast<size_t>(poolRow)].cells[TiePoolRow::kIndex]);
    int count = 0;
    // A destination counts once even if its row names the pool several times, and rows without an
    // existing device are passed over.
    for (const DestTiePool& row : model_.GetDestTiePools())
        if (row.destIndex >= 0 && model_.Destinations.GetDevice(row.destIndex)
            && std::find(row.values.begin(), row.values.end(), pool) != row.values.end())
            ++count;
    return count;
}

bool CTieLineSheet::HasRoomInSelectedPool() const
{
    const int poolRow = FindPoolRowByName(SelectedPoolName);
    if (poolRow < 0)
        return false;
    // The pool is full once the listed tie lines equal its capacity: 4 listed with a capacity of 4
    // leaves no room.
    return CountPoolTielines(SelectedPoolName) < CellNumber(Pools[poolRow].cells[TiePoolRow::kCapacity]);
}

int CTieLineSheet::GetPoolRoom(const std::string& poolName) const
{
    const int poolRow = FindPoolRowByName(poolName);
    const int capacity = poolRow >= 0 ? CellNumber(Pools[poolRow].cells[TiePoolRow::kCapacity]) : 0;
    return capacity - CountPoolTielines(SelectedPoolName);
}

int CTieLineSheet::CountIncompleteTielines() const
{
    int count = 0;
    for (const std::vector<std::string>& row : Rows) {
        for (size_t cell = kFixedColumns; cell < row.size(); ++cell) {
            if (row[cell] == " ") {
                ++count;
                break;
            }
        }
    }
    return count;
}

// ---------------------------------------------------------------------------------------------
// editing the tie-line list

void CTieLineSheet::GetTielineValues(int firstRow, std::vector<std::string>& toValues,
                                     std::vector<std::string>& fromValues) const
{
    toValues.clear();
    fromValues.clear();
    // Depends on the selected masks, so in the all-pools view SelectPoolOfTieline has to run for
    // this tie line first. The values carry no level names; their order alone ties them to the
    // columns when FillLevelCells hands them out.
    ForEachPoolLevel([&](const TieLevelRow& level, int32_t bit) {
        const int column = ColumnOf(level.name);
        if (column < 0)
            return;
        // A level that is both To and From goes into the To list only, matching how FillLevelCells
        // takes the values back.
        if (SelectedToMask & bit)
            toValues.push_back(Rows[firstRow + 1][kFixedColumns + column]);
        else
            fromValues.push_back(Rows[firstRow][kFixedColumns + column]);
    });
}

void CTieLineSheet::SelectPoolOfTieline(int firstRow)
{
    if (!ViewAll)
        return;
    const int poolRow = FindPoolRowByName(Rows[firstRow][1]);
    if (poolRow < 0)
        return;
    SelectPoolRow(poolRow);
    // SelectPoolRow does not touch the column masks, so bits of the tie line picked before would
    // otherwise remain.
    ToColumnMask = 0;
    FromColumnMask = 0;
    ForEachPoolLevel([this](const TieLevelRow& level, int32_t bit) {
        const int column = ColumnOf(level.name);
        if (column < 0)
            return;
        if (SelectedToMask & bit)
            ToColumnMask |= 1u << column;
        if (SelectedFromMask & bit)
            FromColumnMask |= 1u << column;
    });
}

void CTieLineSheet::FillLevelCells(int firstRow, const std::vector<std::string>& toValues,
                                   const std::vector<std::string>& fromValues)
{
    std::vector<std::string>& first = Rows[firstRow];
    std::vector<std::string>& second = Rows[firstRow + 1];
    // Each side has its own counter, moved on only by a column of that side. With column 0 as To,
    // columns 1 and 2 as From, To values {12} and From values {7}, column 0 gets 12, column 1 gets
    // 7 and column 2 stays empty.
    size_t nextTo = 0;
    size_t nextFrom = 0;
    for (size_t column = 0; column < Columns.size(); ++column) {
        const size_t cell = kFixedColumns + column;
        if (ToColumnMask & (1u << column)) {
            second[cell] = nextTo < toValues.size() ? toValues[nextTo++] : std::string();
            // The dialog edits a level that is both To and From on its To side; its From
            // number stays as listed.
            if (!(FromColumnMask & (1u << column)))
                first[cell] = "_";
        } else if (FromColumnMask & (1u << column)) {
            first[cell] = nextFrom < fromValues.size() ? fromValues[nextFrom++] : std::string();
            second[cell] = "_";
        } else {
            // Reached in the all-pools view for levels that belong to other pools.
            first[cell] = second[cell] = "__";
        }
    }
}

// The new tie line joins the selected pool, so that pool and the column masks must be set
// beforehand. Room in the pool and the index being free are not checked here.
void CTieLineSheet::AppendTieline(const std::string& index, const std::string& name,
                                  const std::vector<std::string>& toValues, const std::vector<std::string>& fromValues)
{
    std::vector<std::string> first = NewRow();
    std::vector<std::string> second = NewRow();
    first[0] = index;
    first[1] = SelectedPoolName;
    first[2] = name;
    first[3] = kFromCaption;
    second[3] = kToCaption;
    Rows.push_back(std::move(first));
    Rows.push_back(std::move(second));
    // The rows must already be in the list, because FillLevelCells finds them by position; the
    // pair just added starts two from the end.
    FillLevelCells(static_cast<int>(Rows.size()) - 2, toValues, fromValues);
    Modified = true;
}

// The pool cell is not written, so the tie line stays in its pool, and the column masks must be
// those of that pool.
void CTieLineSheet::RewriteTieline(int firstRow, const std::string& index, const std::string& name,
                                   const std::vector<std::string>& toValues, const std::vector<std::string>& fromValues)
{
    Rows[firstRow][0] = index;
    Rows[firstRow][2] = name;
    Rows[firstRow][3] = kFromCaption;
    Rows[firstRow + 1][3] = kToCaption;
    FillLevelCells(firstRow, toValues, fromValues);
    Modified = true;
}

void CTieLineSheet::DeleteTielines(const std::vector<int>& rows)
{
    std::vector<int> firsts;
    for (int row : rows) {
        // Either row of a pair leads to its first row: 4 and 5 both give 4. Positions outside the
        // list are ignored.
        if (row >= 0 && row < static_cast<int>(Rows.size()))
            firsts.push_back(row - row % 2);
    }
    std::sort(firsts.begin(), firsts.end());
    // Selecting both rows of a tie line gives the same start twice; without this step the second
    // erase would remove the tie line that moved up.
    firsts.erase(std::unique(firsts.begin(), firsts.end()), firsts.end());
    if (firsts.empty())
        return;
    Modified = true;
    // Erasing from the bottom keeps the remaining positions valid. The index has to be read before
    // its row is gone.
    for (auto first = firsts.rbegin(); first != firsts.rend(); ++first) {
        ReleasedIndexes.push_back(CellNumber(Rows[*first][0]));
        Rows.erase(Rows.begin() + *first, Rows.begin() + *first + 2);
    }
}
