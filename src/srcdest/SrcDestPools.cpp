/*
 * Stores the tie-pool and attribute rows of destinations, sixteen values each, and sends every
 * write either to the model by index or to a pending table by name. AddDestinationRow and
 * ApplyToDestinationRow change the list's cells and marks first, then look the name up among the
 * stored destinations, and that result picks the place. A pending table is a vector with a
 * separate count: slots from the count on are spare and must not be read. A row holds pool numbers
 * in no fixed relation to levels; which levels a pool serves comes from its own mask through
 * PoolServes.
 */
#include <algorithm>
#include <unordered_map>

#include "srcdest/SrcDestEditor.h"

// The destinations' tie pools and attributes while the list is edited: rows of stored
// destinations live in the model under their index, rows of new ones wait under their name.

namespace {

bool HasValue(const std::array<int32_t, 16>& values)
{
    return std::any_of(values.begin(), values.end(), [](int32_t v) { return v >= 0; });
}

// Searches only the first count slots. On 0 the caller's row is left as it was; an empty name is
// refused before the search.
int GetNamed(const std::vector<desttiepool>& table, int count, const std::string& name, desttiepool& row)
{
    if (name.empty())
        return 0;
    for (int i = 0; i < count; ++i)
        if (table[static_cast<size_t>(i)].name == name) {
            row = table[static_cast<size_t>(i)];
            return 1;
        }
    return 0;
}

// Replaces the row of the same name in place, so a name occurs once in the table and the first
// match of GetNamed is its only one.
void SetNamed(std::vector<desttiepool>& table, int& count, const desttiepool& row)
{
    for (int i = 0; i < count; ++i)
        if (table[static_cast<size_t>(i)].name == row.name) {
            table[static_cast<size_t>(i)] = row;
            return;
        }
    // The table must grow before the write below, as count is then one past its last slot. With 3
    // slots all used it grows to 6, the row goes to slot 3 and count becomes 4.
    if (count >= static_cast<int>(table.size()))
        table.resize(table.size() + 3);
    table[static_cast<size_t>(count++)] = row;
}

void ClearNamed(std::vector<desttiepool>& table, int& count)
{
    // The vector keeps its size; the slots are blanked and used again by later SetNamed calls.
    std::fill(table.begin(), table.end(), desttiepool());
    count = 0;
}

// The levels (bit level-1) at which a tie-pool or attribute row holds a value.
uint16_t LevelsWithValue(const std::array<int32_t, 16>& values)
{
    uint16_t levels = 0;
    // Values at positions 0 and 3 give 1 | 8 = 9.
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i] != -1)
            levels = static_cast<uint16_t>(levels | 1u << i);
    return levels;
}

}  // namespace

int CSrcDestEditor::GetNamedTiePools(const std::string& name, desttiepool& row) const
{
    return GetNamed(pendingTiePools_, pendingTiePoolCount_, name, row);
}

void CSrcDestEditor::SetNamedTiePools(const desttiepool& row) { SetNamed(pendingTiePools_, pendingTiePoolCount_, row); }
void CSrcDestEditor::ClearNamedTiePools() { ClearNamed(pendingTiePools_, pendingTiePoolCount_); }

int CSrcDestEditor::GetNamedAttributes(const std::string& name, desttiepool& row) const
{
    return GetNamed(pendingAttributes_, pendingAttributeCount_, name, row);
}

void CSrcDestEditor::SetNamedAttributes(const desttiepool& row) { SetNamed(pendingAttributes_, pendingAttributeCount_, row); }
void CSrcDestEditor::ClearNamedAttributes() { ClearNamed(pendingAttributes_, pendingAttributeCount_); }

// Tests bit level-1 of the pool's mask: a mask of 5 serves levels 1 and 3. A negative pool number,
// an unknown pool, a negative mask or a level outside 1 to 16 serves nothing, so callers may pass
// row entries unchecked.
bool CSrcDestEditor::PoolServes(int pool, int level) const
{
    const poolentry* entry = pool >= 0 ? model_->TiePools.FindPool(pool) : nullptr;
    return entry && level >= 1 && level <= 16 && entry->fromDstLevels >= 0 && (entry->fromDstLevels & (1 << (level - 1))) != 0;
}

// Turns the pending row, a set of pools, into one pool per level; the first pool in row order that
// serves the level wins. With pools 7 (levels 1 and 2) and 9 (levels 2 and 3) the result starts 7,
// 7, 9. Levels without a pool, or a name without a pending row, stay at -1.
void CSrcDestEditor::GetNamedPoolsPerLevel(const std::string& name, std::array<int32_t, 16>& pools) const
{
    pools.fill(-1);
    desttiepool row;
    if (!GetNamedTiePools(name, row))
        return;
    for (int level = 1; level <= 16; ++level)
        for (int32_t pool : row.values)
            if (PoolServes(pool, level)) {
                pools[static_cast<size_t>(level - 1)] = pool;
                break;
            }
}

void CSrcDestEditor::GetDestTiePoolNames(const std::string& name, std::array<std::string, 16>& names, int levelCount) const
{
    names.fill("$");
    desttiepool row;
    if (!GetNamedTiePools(name, row)) {
        // A single blank in the first place tells a name without a pending row from one whose row
        // serves no level, where that place stays "$".
        names[0].assign(1, ' ');
        return;
    }
    for (int32_t pool : row.values) {
        const poolentry* entry = pool >= 0 ? model_->TiePools.FindPool(pool) : nullptr;
        if (!entry)
            continue;
        // A name is only put where "$" still stands, so an earlier pool keeps its level, as in
        // GetNamedPoolsPerLevel. The limit of 16 keeps a larger levelCount inside the array.
        for (int level = 1; level <= std::min(levelCount, 16); ++level)
            if (PoolServes(pool, level) && names[static_cast<size_t>(level - 1)] == "$")
                names[static_cast<size_t>(level - 1)] = entry->name;
    }
}

// True as soon as a pending row exists, even one without any pool left, which
// ApplyToDestinationRow can store.
bool CSrcDestEditor::HasDestTiePools(const std::string& name) const
{
    desttiepool row;
    return !name.empty() && GetNamedTiePools(name, row);
}

void CSrcDestEditor::RemovePoolAtLevel(int level, std::array<int32_t, 16>& pools) const
{
    // The pool leaves the row entirely, so it is gone for the other levels it serves as well. The
    // freed entry stays in place as -1.
    for (int32_t& pool : pools)
        if (PoolServes(pool, level))
            pool = -1;
}

int CSrcDestEditor::StoredDestinationIndex(const std::string& name8) const
{
    return model_->Destinations.GetIndexByName(name8);
}

bool CSrcDestEditor::HasAttributeAt(int row, int level) const
{
    if (listType_ != CDeviceListModel::kDestinationList || level < 1 || level > 16)
        return false;
    const std::string& name8 = list_.Cell(row, CDeviceListModel::kName8Column);
    const int stored = StoredDestinationIndex(name8);
    DestTiePool attributes;
    desttiepool pending;
    if (stored >= 0 && model_->GetDestAttributes(stored, attributes))
        return attributes.values[static_cast<size_t>(level - 1)] != -1;
    // Pending rows count only for names without a stored index. A stored destination that has no
    // attribute row in the model gets false, whatever waits under its name.
    if (stored < 0 && GetNamedAttributes(name8, pending))
        return pending.values[static_cast<size_t>(level - 1)] != -1;
    return false;
}

std::vector<uint16_t> CSrcDestEditor::AttributeLevelsOfRows() const
{
    std::vector<uint16_t> levels(static_cast<size_t>(list_.RowCount()), 0);
    if (listType_ != CDeviceListModel::kDestinationList)
        return levels;
    // HasAttributeAt's look-ups, each through a map made once; the first entry wins, as in
    // the linear look-ups: the stored index of a name (its first used slot with an index), the
    // attribute row of a stored index, the pending row of a name.
    std::unordered_map<std::string, int> storedIndex;
    for (int slot = 0; slot < model_->Destinations.GetSize(); ++slot)
        if (const CSrcDestDeviceDef* device = model_->Destinations.GetDeviceAtSlot(slot); device && device->deviceIndex != -1)
            storedIndex.emplace(device->name8, device->deviceIndex);
    std::unordered_map<int, uint16_t> storedLevels;
    for (const DestTiePool& row : model_->GetDestAttributeRows())
        storedLevels.emplace(row.destIndex, LevelsWithValue(row.values));
    std::unordered_map<std::string, uint16_t> pendingLevels;
    // Rows with an empty name are left out because GetNamed never finds them either.
    for (int i = 0; i < pendingAttributeCount_; ++i)
        if (const desttiepool& row = pendingAttributes_[static_cast<size_t>(i)]; !row.name.empty())
            pendingLevels.emplace(row.name, LevelsWithValue(row.values));

    for (int row = 0; row < list_.RowCount(); ++row) {
        const std::string& name8 = list_.Cell(row, CDeviceListModel::kName8Column);
        const auto stored = storedIndex.find(name8);
        if (stored != storedIndex.end() && stored->second >= 0) {
            const auto found = storedLevels.find(stored->second);
            // A stored destination without an attribute row gets 0 here and does not go on to the
            // pending rows, which keeps the result equal to HasAttributeAt.
            levels[static_cast<size_t>(row)] = found != storedLevels.end() ? found->second : 0;
        } else if (const auto found = pendingLevels.find(name8); found != pendingLevels.end()) {
            levels[static_cast<size_t>(row)] = found->second;
        }
    }
    return levels;
}

// Turns one choice per level into a set of pools: each pool stays where it first occurs and later
// repeats are left unset. Choices 5, 5, 8 become 5, unset, 8. Negative codes such as -3 are not
// carried over.
std::array<int32_t, 16> CSrcDestEditor::PoolRow(const std::array<int32_t, 16>& chosen)
{
    std::array<int32_t, 16> row = DeviceDefinition::Unset();
    for (size_t i = 0; i < row.size(); ++i)
        if (chosen[i] >= 0 && std::find(chosen.begin(), chosen.begin() + static_cast<long>(i), chosen[i]) == chosen.begin() + static_cast<long>(i))
            row[i] = chosen[i];
    return row;
}

// Writes by name when pending is set, and index is then ignored; otherwise by index. A row without
// any value of 0 or more is not written, so a row already recorded stays.
void CSrcDestEditor::RecordDestinationPools(const std::string& name8, int index, const std::array<int32_t, 16>& tiePools,
                                            const std::array<int32_t, 16>& attributes, bool pending)
{
    if (pending) {
        if (HasValue(tiePools))
            SetNamedTiePools(desttiepool{name8, tiePools});
        if (HasValue(attributes))
            SetNamedAttributes(desttiepool{name8, attributes});
        return;
    }
    if (HasValue(tiePools))
        model_->SetDestTiePool(DestTiePool{index, tiePools});
    if (HasValue(attributes))
        model_->SetDestAttributes(DestTiePool{index, attributes});
}

int CSrcDestEditor::AddDestinationRow(const CDeviceListModel::RowValues& values, const std::array<int32_t, 16>& tiePools,
                                      const std::array<int32_t, 16>& attributes)
{
    const int row = list_.AddRow(values, replicationMode_ != 0);
    // tiePools is indexed by level here, which is what the marks need; PoolRow folds it into a set
    // only for recording below.
    for (const CDeviceListModel::LevelColumn& column : list_.LevelColumns())
        if (column.level <= values.levelCount && tiePools[static_cast<size_t>(column.level - 1)] >= 0)
            list_.SetMark(row, list_.ColumnOfLevel(column.level), true);
    // A stored destination's rows stay under its stored index until the list's OK moves them.
    const int stored = StoredDestinationIndex(values.name8);
    // During replication the rows go to the pending tables even if the name has a stored index.
    // Without a stored index they have to, as there is nothing to file them under in the model.
    RecordDestinationPools(values.name8, stored, PoolRow(tiePools), attributes, replicationMode_ != 0 || stored < 0);
    return row;
}

// Writes the dialog's result to one row. With severalRows the index and name cells stay as they
// are, and values the dialog left open keep what the row has.
void CSrcDestEditor::ApplyToDestinationRow(int row, const DeviceDefinition& definition, bool severalRows)
{
    if (!severalRows) {
        // The old index is read from the cell, so this must come before the cell is overwritten.
        // An unchanged index is released and taken again, which leaves its use count the same.
        list_.AddIndexUse(CDeviceListModel::ParseIndex(list_.Cell(row, CDeviceListModel::kIndexColumn)), -1);
        list_.AddIndexUse(CDeviceListModel::ParseIndex(definition.indexText), 1);
        list_.SetCell(row, CDeviceListModel::kIndexColumn, definition.indexText);
        list_.SetCell(row, CDeviceListModel::kName8Column, definition.name8);
        list_.SetCell(row, CDeviceListModel::kName4Column, definition.name4);
    }
    for (const CDeviceListModel::LevelColumn& level : list_.LevelColumns()) {
        const int column = list_.ColumnOfLevel(level.level);
        const size_t at = static_cast<size_t>(level.level - 1);
        const int number = definition.levels[at];
        // -3 and -4 blank the cell in both modes. Any other negative number blanks it for a single
        // row but leaves it alone when several rows are edited.
        if (number == -3 || number == -4)
            list_.SetCell(row, column, "");
        else if (number >= 0)
            list_.SetCell(row, column, std::to_string(number));
        else if (!severalRows)
            list_.SetCell(row, column, "");
        // With several rows only -3 takes a mark away; other negative values leave it.
        if (definition.tiePools[at] >= 0)
            list_.SetMark(row, column, true);
        else if (!severalRows || definition.tiePools[at] == -3)
            list_.SetMark(row, column, false);
    }
    devEntry* record = list_.RecordOfRow(row);
    if (record) {
        record->group8 = definition.group8;
        record->group4 = definition.group4;
        record->name8 = definition.name8;
        record->name4 = definition.name4;
        // "Various" is not taken as text: the record keeps its own alias or description.
        if (definition.alias != "Various")
            record->alias = definition.alias;
        if (definition.description != "Various")
            record->description = definition.description;
        record->deviceIndex = CDeviceListModel::ParseIndex(definition.indexText);
    }

    // A stored destination's rows stay under its stored index until the list's OK moves them.
    const int stored = StoredDestinationIndex(definition.name8);
    const int index = stored;
    std::array<int32_t, 16> pools = PoolRow(definition.tiePools);
    std::array<int32_t, 16> attributes = definition.attributes;
    if (severalRows) {
        // The destination's own rows are the start; the dialog adds, removes and replaces.
        DestTiePool current;
        desttiepool pending;
        // The start is read from the same place the result is written to at the end, model or
        // pending table; without a row there it begins unset.
        pools = stored >= 0 ? (model_->GetDestTiePool(stored, current) ? current.values : DeviceDefinition::Unset())
                            : (GetNamedTiePools(definition.name8, pending) ? pending.values : DeviceDefinition::Unset());
        attributes = stored >= 0 ? (model_->GetDestAttributes(stored, current) ? current.values : DeviceDefinition::Unset())
                                 : (GetNamedAttributes(definition.name8, pending) ? pending.values : DeviceDefinition::Unset());
        for (int level = 1; level <= 16; ++level) {
            const int chosen = definition.tiePools[static_cast<size_t>(level - 1)];
            // A pool already in the row is not added again. With pools 4, -1 a choice of 9 gives
            // 4, 9; when no entry is free the row stays unchanged.
            if (chosen >= 0 && std::find(pools.begin(), pools.end(), chosen) == pools.end()) {
                const auto free = std::find(pools.begin(), pools.end(), -1);
                if (free != pools.end())
                    *free = chosen;
            } else if (chosen == -3) {
                // Removing a pool for one level removes it for all it serves, so a pool on levels
                // 1 and 2 loses both marks. Its number must stay until the marks are cleared,
                // because PoolServes needs it; hence -1 comes last.
                for (int32_t& pool : pools) {
                    if (!PoolServes(pool, level))
                        continue;
                    for (int served = 1; served <= 16; ++served)
                        if (PoolServes(pool, served))
                            list_.SetMark(row, list_.ColumnOfLevel(served), false);
                    pool = -1;
                }
            }
            if (definition.attributes[static_cast<size_t>(level - 1)] >= 0)
                attributes[static_cast<size_t>(level - 1)] = definition.attributes[static_cast<size_t>(level - 1)];
        }
    }
    // Written without the value test of RecordDestinationPools, so a row that has lost its last
    // pool replaces the older pending one instead of leaving it in force.
    if (stored >= 0) {
        model_->SetDestTiePool(DestTiePool{index, pools});
        model_->SetDestAttributes(DestTiePool{index, attributes});
    } else {
        SetNamedTiePools(desttiepool{definition.name8, pools});
        SetNamedAttributes(desttiepool{definition.name8, attributes});
    }
}
