/*
 * Holds the controller's configuration in memory and keeps its tables consistent when devices,
 * pools or levels change. Rows name devices, routers and pools by index, not by pointer. A change
 * of device indexes runs through FollowDeviceColumns: it walks each declared column with a
 * function that gives the new index or kGone, and the column's walker rewrites, blanks or removes
 * the row. A destination's row may name a pool that does not exist at the moment; such a place
 * stays in the model but is left out of WrittenPools, and KeepUnwrittenPlaces puts it back after
 * the rows were replaced.
 */
#include "controller/QX7Editor.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cctype>
#include <limits>
#include <map>
#include <tuple>
#include <utility>

#include "model/EditMessage.h"
#include "platform/Format.h"
#include "store/TsxDataStore.h"

CQX7Editor::CQX7Editor(EditorContext context) : CVelkEditor(std::move(context))
{
    ResetToDefaults();
}

CQX7Editor::~CQX7Editor() = default;

// The constructor starts from these same values. legacyDiscInputFlag_ is left as it stands.
void CQX7Editor::ResetToDefaults()
{
    routers_.clear();
    levels_.clear();
    destTiePools_.clear();
    destAttributes_.clear();
    groups_[0].clear();
    groups_[1].clear();
    discInput_ = kDisconnectInput;
    mmDiscOutput_ = kDisconnectInput;
    maxLevels_ = 0;
    maxInputs_ = 0;
    maxOutputs_ = 0;
    partylineOutputs_ = 0;
    partylinePanels_ = 0;
    Salvos.ClearAll();
    SerialPorts.SetDefaults();
    Sources.ClearAll();
    Destinations.ClearAll();
    maxTieLines_ = 0;
    maxSearch_ = 1;
    TiePools.ResetAll();
    TieLines.ResetAll();
    SrcCustomStatus.clear();
    DstCustomStatus.clear();
}

void CQX7Editor::TakeReadModel(const CQX7Editor& read)
{
    // Assigns the catalogue part alone. The members beyond it are copied one by one below, so a
    // new one must be added there or it keeps its value from before the read.
    static_cast<CControllerCatalogue&>(*this) = read;
    routers_ = read.routers_;
    levels_ = read.levels_;
    destTiePools_ = read.destTiePools_;
    destAttributes_ = read.destAttributes_;
    discInput_ = read.discInput_;
    mmDiscOutput_ = read.mmDiscOutput_;
    maxLevels_ = read.maxLevels_;
    maxInputs_ = read.maxInputs_;
    maxOutputs_ = read.maxOutputs_;
    partylineOutputs_ = read.partylineOutputs_;
    partylinePanels_ = read.partylinePanels_;
    Salvos = read.Salvos;
    SerialPorts = read.SerialPorts;
    maxTieLines_ = read.maxTieLines_;
    maxSearch_ = read.maxSearch_;
    TiePools = read.TiePools;
    TieLines = read.TieLines;
    // A negative flag in the read model brings no value, and the one already held then stays.
    if (read.legacyDiscInputFlag_ >= 0)
        legacyDiscInputFlag_ = read.legacyDiscInputFlag_;
}

// --- routers and levels ---

namespace {

// On a position outside the table the caller's row is left untouched, so the result must be looked
// at before the row is used.
template <class Row>
int CopyRowAt(const std::vector<Row>& table, int position, Row& row)
{
    if (position < 0 || position >= static_cast<int>(table.size()))
        return 0;
    row = table[position];
    return 1;
}

// With two routers of the same index the first one counts. The pointer leads into the table and
// holds only until the table changes.
const RouterConfigData* FindRouter(const std::vector<RouterConfigData>& routers, int routerIndex)
{
    for (const RouterConfigData& router : routers) {
        if (router.routerIndex == routerIndex)
            return &router;
    }
    return nullptr;
}

}  // namespace

// Appends without looking for a router of the same index or name; a second one can be reached by
// position but not by index or name.
int CQX7Editor::AddRouter(const RouterConfigData& router)
{
    routers_.push_back(router);
    return 1;
}

int CQX7Editor::GetRouterAt(int position, RouterConfigData& router) const
{
    return CopyRowAt(routers_, position, router);
}

std::string CQX7Editor::GetRouterName(int routerIndex) const
{
    const RouterConfigData* router = FindRouter(routers_, routerIndex);
    return router ? router->name : std::string();
}

// The name must match exactly, case included. -1 means no such router.
int CQX7Editor::FindRouterIndex(const std::string& name) const
{
    for (const RouterConfigData& router : routers_) {
        if (router.name == name)
            return router.routerIndex;
    }
    return -1;
}

int CQX7Editor::GetRouterDiscInput(int routerIndex) const
{
    const RouterConfigData* router = FindRouter(routers_, routerIndex);
    return router ? router->discInput : -1;
}

int CQX7Editor::AddLevel(const LevelConfigData& level)
{
    levels_.push_back(level);
    return 1;
}

int CQX7Editor::GetLevelAt(int position, LevelConfigData& level) const
{
    return CopyRowAt(levels_, position, level);
}

// Takes the place in the table, not the level number; the two differ as soon as levels are
// numbered with gaps or out of order.
std::string CQX7Editor::GetLevelName(int position) const
{
    return position >= 0 && position < GetLevelCount() ? levels_[position].name : std::string();
}

// Places names by level number: level 3 goes to names[2], and of two levels with one number the
// later wins. The result counts all rows, also those whose number is out of range, so it can be
// higher than the count of filled names.
int CQX7Editor::GetLogicalLevelNames(std::array<std::string, kControllerLevels>& names) const
{
    for (std::string& name : names)
        name.clear();
    for (const LevelConfigData& level : levels_) {
        if (level.levelNumber >= 1 && level.levelNumber <= kControllerLevels)
            names[level.levelNumber - 1] = level.name;
    }
    return GetLevelCount();
}

// Gaps do not matter: levels 1 and 5 give 5, not 2. Without a level in range the result is 0.
int CQX7Editor::GetHighestLevelNumber() const
{
    int highest = 0;
    for (const LevelConfigData& level : levels_) {
        if (level.levelNumber >= 1 && level.levelNumber <= kControllerLevels && level.levelNumber > highest)
            highest = level.levelNumber;
    }
    return highest;
}

// --- catalogues ---

int CQX7Editor::GetFreeDeviceIndex(int which) const
{
    // Here 1 picks the sources and anything else the destinations. This is not the numbering of
    // the device columns, whose catalogue number DropRowsOfMissingDevices uses as a place in an
    // array with the sources first.
    const CSrcDestDeviceList& catalogue = which == 1 ? Sources : Destinations;
    // Marking the used indexes first makes one pass over the catalogue enough. With 0, 1 and 3 in
    // use the first gap is 2; with none left the result is -1.
    std::bitset<kMaxDeviceIndexes> used;
    for (int slot = 0; slot < catalogue.GetSize(); ++slot) {
        const CSrcDestDeviceDef* device = catalogue.GetDeviceAtSlot(slot);
        if (device && device->deviceIndex >= 0 && device->deviceIndex < kMaxDeviceIndexes)
            used.set(static_cast<size_t>(device->deviceIndex));
    }
    for (int index = 0; index < kMaxDeviceIndexes; ++index) {
        if (!used.test(static_cast<size_t>(index)))
            return index;
    }
    return -1;
}

// --- destination tie pools and attributes ---

const DestTiePool* CQX7Editor::FindRowByDestination(const std::vector<DestTiePool>& table, int destIndex) const
{
    const auto found = std::find_if(table.begin(), table.end(),
                                    [destIndex](const DestTiePool& row) { return row.destIndex == destIndex; });
    // Counts the rows looked at: a match in the third row adds 3, a miss in a table of five adds
    // 5. Relaxed order is enough, as no other data is read on the strength of this number.
    destRowsVisited_.fetch_add(static_cast<uint64_t>(found - table.begin()) + (found != table.end() ? 1 : 0),
                               std::memory_order_relaxed);
    return found != table.end() ? &*found : nullptr;
}

// Leaves the caller's row as it was when the destination has none; KeepUnwrittenPlaces relies on
// that.
int CQX7Editor::CopyRowByDestination(const std::vector<DestTiePool>& table, int destIndex, DestTiePool& row) const
{
    const DestTiePool* found = FindRowByDestination(table, destIndex);
    if (!found)
        return 0;
    row = *found;
    return 1;
}

// Replaces the destination's row in place or appends a new one, so that rows entered this way stay
// one to a destination.
int CQX7Editor::SetRowByDestination(std::vector<DestTiePool>& table, const DestTiePool& row)
{
    for (DestTiePool& existing : table) {
        if (existing.destIndex == row.destIndex) {
            existing = row;
            return 1;
        }
    }
    table.push_back(row);
    return 1;
}

int CQX7Editor::SetDestTiePool(const DestTiePool& row)
{
    return SetRowByDestination(destTiePools_, row);
}

int CQX7Editor::GetDestTiePool(int destIndex, DestTiePool& row) const
{
    return CopyRowByDestination(destTiePools_, destIndex, row);
}

int CQX7Editor::HasDestTiePool(int destIndex) const
{
    return FindRowByDestination(destTiePools_, destIndex) ? 1 : 0;
}

void CQX7Editor::ForEachPoolLevel(const DestTiePool* row, const std::function<void(int, const poolentry&)>& visit) const
{
    // The visits follow the order of the row's places, and the callers' rule that the first pool
    // wins rests on it. A missing row is walked with the values of a fresh DestTiePool.
    for (int32_t poolIndex : row ? row->values : DestTiePool().values) {
        const poolentry* pool = poolIndex == -1 ? nullptr : TiePools.FindPool(poolIndex);
        for (int level = 0; pool && level < kControllerLevels; ++level) {
            // The shift binds before the &, so this tests one bit for each level: a mask of 5
            // visits levels 0 and 2.
            if (pool->fromDstLevels >> level & 1)
                visit(level, *pool);
        }
    }
}

// Where two pools of the row cover the same level, the one in the earlier place keeps it. Levels
// no pool covers stay -1.
std::array<int32_t, kControllerLevels> CQX7Editor::PoolsPerLevel(const DestTiePool* row) const
{
    std::array<int32_t, kControllerLevels> pools;
    pools.fill(-1);
    ForEachPoolLevel(row, [&pools](int level, const poolentry& pool) {
        if (pools[level] == -1)
            pools[level] = pool.index;
    });
    return pools;
}

void CQX7Editor::GetDestPoolNames(int destIndex, std::array<std::string, kControllerLevels>& names) const
{
    // "$" marks a level without a pool, and also tells the visit below that the level is still
    // free.
    names.fill("$");
    const DestTiePool* row = FindRowByDestination(destTiePools_, destIndex);
    if (!row) {
        // A blank in the first name tells a destination without a row from one whose row covers no
        // level, which has "$" there.
        names[0].assign(1, ' ');
        return;
    }
    // Earlier pools of the row win over later ones.
    ForEachPoolLevel(row, [&names](int level, const poolentry& pool) {
        if (names[level] == "$")
            names[level] = pool.name;
    });
}

void CQX7Editor::GetDestPoolsPerLevel(int destIndex, std::array<int32_t, kControllerLevels>& pools) const
{
    pools = PoolsPerLevel(FindRowByDestination(destTiePools_, destIndex));
}

// One pass over the table in place of a scan for each destination. A destination without a row has
// no entry here, whereas GetDestPoolsPerLevel fills an array for it.
std::unordered_map<int32_t, std::array<int32_t, kControllerLevels>> CQX7Editor::DestPoolsPerLevelByDestination() const
{
    std::unordered_map<int32_t, std::array<int32_t, kControllerLevels>> pools;
    // The first row of a destination is its row, as for the look-up of one destination.
    for (const DestTiePool& row : destTiePools_)
        if (!pools.contains(row.destIndex))
            pools.emplace(row.destIndex, PoolsPerLevel(&row));
    destRowsVisited_.fetch_add(destTiePools_.size(), std::memory_order_relaxed);
    return pools;
}

int CQX7Editor::SetDestAttributes(const DestTiePool& row)
{
    return SetRowByDestination(destAttributes_, row);
}

int CQX7Editor::GetDestAttributes(int destIndex, DestTiePool& row) const
{
    return CopyRowByDestination(destAttributes_, destIndex, row);
}

// --- custom status ---

void CQX7Editor::ResetCustomStatus(int table)
{
    // Resets the rows in place, so the table keeps its length; ResetToDefaults empties it.
    for (CustomStatus& row : CustomStatusTable(table))
        row.Reset();
}

int CQX7Editor::SetCustomStatus(const CustomStatus& row, int table)
{
    std::vector<CustomStatus>& rows = CustomStatusTable(table);
    // A negative row index asks for one to be chosen. If the device already has a row in use, that
    // row's index is returned and the row passed in is not stored.
    if (row.rowIndex < 0) {
        // One more entry than there are rows: n rows can take at most n of the n + 1 numbers, so
        // the search below finds a free one before the end. With rows 0 and 2 it gives 1.
        std::vector<bool> taken(rows.size() + 1);
        for (const CustomStatus& existing : rows) {
            if (existing.rowIndex != -1 && existing.deviceIndex == row.deviceIndex)
                return existing.rowIndex;
            if (existing.rowIndex >= 0 && static_cast<size_t>(existing.rowIndex) < taken.size())
                taken[static_cast<size_t>(existing.rowIndex)] = true;
        }
        int rowIndex = 0;
        while (taken[static_cast<size_t>(rowIndex)])
            ++rowIndex;
        rows.push_back(row);
        rows.back().rowIndex = rowIndex;
        return rowIndex;
    }
    // A row index from the caller is kept: it replaces the row that has it, or is appended under
    // that number even if this leaves a gap.
    for (CustomStatus& existing : rows) {
        if (existing.rowIndex == row.rowIndex) {
            existing = row;
            return row.rowIndex;
        }
    }
    rows.push_back(row);
    return row.rowIndex;
}

namespace {

// The device indexes a catalogue uses, for look-ups over a whole table at once.
std::vector<int32_t> UsedIndexes(const CSrcDestDeviceList& catalogue)
{
    std::vector<int32_t> indexes;
    for (int slot = 0; slot < catalogue.GetSize(); ++slot) {
        const CSrcDestDeviceDef* device = catalogue.GetDeviceAtSlot(slot);
        if (device && device->deviceIndex != -1)
            indexes.push_back(device->deviceIndex);
    }
    // Sorted for the binary search in DropRowsOfMissingDevices.
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

// The row stays in the table as an unused one. With a row index of -1 the later walks and the
// look-up by device in SetCustomStatus pass over it.
void BlankCustomStatusRow(CustomStatus& row)
{
    row.rowIndex = -1;
    row.deviceIndex = -1;
    for (std::string& name : row.names4)
        name.clear();
    for (std::string& name : row.names8)
        name.clear();
}

}  // namespace

void CQX7Editor::DropDeviceReferences(int table, int deviceIndex)
{
    // A negative index names no device; followed, it could match cells that are merely empty.
    if (deviceIndex < 0)
        return;
    // The catalogue is compared too, since source 5 and destination 5 are different devices.
    FollowDeviceColumns([table, deviceIndex](const DeviceColumn& column, int32_t index) {
        return column.catalogue == table && index == deviceIndex ? DeviceIndexMap::kGone : index;
    });
}

namespace {

const char* DeviceNoun(const DeviceColumn& column)
{
    return column.catalogue == CQX7Editor::kSourceTable ? "source" : "destination";
}

// The index the column's cell takes, the row's words noted when its device went.
int32_t FollowCell(const DeviceColumn& column, int32_t index, const DeviceFollow& follow,
                   std::vector<std::string>* dropped, const std::string& rowWords)
{
    const int32_t to = follow(column, index);
    // rowWords is a format string that takes the noun and the old index, in that order: "tie pools
    // of %s %d" becomes "tie pools of destination 12". Without a list nothing is noted.
    if (to == DeviceIndexMap::kGone && dropped)
        dropped->push_back(velk::Format(rowWords.c_str(), DeviceNoun(column), index));
    return to;
}

// Whether no declared column of the column's table comes after it.
bool IsLastColumnOfItsTable(const DeviceColumn& column)
{
    const DeviceColumn* last = nullptr;
    for (const DeviceColumn& declared : kDeviceColumns)
        if (declared.table == column.table)
            last = &declared;
    // Compares addresses, so the column must be the very element of kDeviceColumns and not a copy;
    // FollowDeviceColumns passes it by reference for the whole walk.
    return last == &column;
}

// A take whose device went is marked so until its table's last column was walked.
constexpr int32_t kDoomedTake = std::numeric_limits<int32_t>::min();

void WalkPoolRows(std::vector<DestTiePool>& rows, const DeviceColumn& column, const DeviceFollow& follow,
                  std::vector<std::string>* dropped, const char* words)
{
    // Rows with a negative destination are kept and not followed. The others get their new index,
    // and a row whose device went is erased; the rest keep their order.
    std::erase_if(rows, [&](DestTiePool& row) {
        if (row.destIndex < 0)
            return false;
        row.destIndex = FollowCell(column, row.destIndex, follow, dropped, words);
        return row.destIndex == DeviceIndexMap::kGone;
    });
}

}  // namespace

void DeviceColumnWalks::SalvoTakes(CQX7Editor& model, const DeviceColumn& column, const DeviceFollow& follow,
                                   std::vector<std::string>* dropped)
{
    // A pointer to member lets the same loop serve the source column and the destination column.
    int32_t SalvoTake::*cell = column.catalogue == CQX7Editor::kSourceTable ? &SalvoTake::Source : &SalvoTake::Destination;
    for (int buffer = 0; buffer < CSalvoBuffer::kBuffers; ++buffer)
        for (int position = 0; position < CSalvoBuffer::kTakes; ++position) {
            const SalvoTake* take = std::as_const(model.Salvos).GetTake(buffer, position);
            // A take already marked by an earlier column is passed over, so it is noted once even
            // if both its devices went.
            if (!take || !take->InUse() || take->Destination == kDoomedTake || take->*cell < 0)
                continue;
            SalvoTake followed = *take;
            // Formatted in two steps: the doubled signs leave "salvo 2 take 5 (%s %d)", which
            // FollowCell completes to "salvo 2 take 5 (source 12)".
            const std::string words = velk::Format("salvo %d take %d (%%s %%d)", buffer, position);
            followed.*cell = FollowCell(column, take->*cell, follow, dropped, words);
            // The mark goes into the destination whichever column lost its device, so the removal
            // at the end has a single cell to test. Removing the take here would shift the later
            // ones and spoil the positions in their words.
            if (followed.*cell == DeviceIndexMap::kGone)
                followed.Destination = kDoomedTake;
            // Takes that did not change are not written again.
            if (followed.Source != take->Source || followed.Destination != take->Destination)
                model.Salvos.SetTake(buffer, position, followed);
        }
    // The salvos' gaps closed once, after every take was named by its place.
    if (IsLastColumnOfItsTable(column))
        model.Salvos.RemoveTakesIf([](const SalvoTake& take) { return take.Destination == kDoomedTake; });
}

void DeviceColumnWalks::CustomStatus(CQX7Editor& model, const DeviceColumn& column, const DeviceFollow& follow,
                                     std::vector<std::string>* dropped)
{
    // The leading :: names the type, which this function's own name hides here.
    for (::CustomStatus& status : model.CustomStatusTable(column.catalogue)) {
        if (status.rowIndex == -1 || status.deviceIndex < 0)
            continue;
        status.deviceIndex = FollowCell(column, status.deviceIndex, follow, dropped, "custom status of %s %d");
        if (status.deviceIndex == DeviceIndexMap::kGone)
            BlankCustomStatusRow(status);
    }
}

void DeviceColumnWalks::DestTiePools(CQX7Editor& model, const DeviceColumn& column, const DeviceFollow& follow,
                                     std::vector<std::string>* dropped)
{
    WalkPoolRows(model.destTiePools_, column, follow, dropped, "tie pools of %s %d");
}

void DeviceColumnWalks::DestAttributes(CQX7Editor& model, const DeviceColumn& column, const DeviceFollow& follow,
                                       std::vector<std::string>* dropped)
{
    WalkPoolRows(model.destAttributes_, column, follow, dropped, "attributes of %s %d");
}

void CQX7Editor::FollowDeviceColumns(const DeviceFollow& follow, std::vector<std::string>* dropped)
{
    // Columns are walked in their declared order, on which IsLastColumnOfItsTable depends. A
    // further column that holds device indexes must be declared there, or its cells go on naming
    // devices that moved or went.
    for (const DeviceColumn& column : kDeviceColumns)
        column.walk(*this, column, follow, dropped);
}

namespace {

// Holds only the devices that went: with 1, 2 and 3 before and 1 and 3 after, the map is 2 to
// kGone. Devices are compared by index alone, so one that changed its name under the same index
// does not appear.
std::map<int32_t, int32_t> ReplacedIndexes(const CSrcDestDeviceList& before, const CSrcDestDeviceList& after)
{
    std::map<int32_t, int32_t> moved;
    for (int slot = 0; slot < before.GetSize(); ++slot) {
        const CSrcDestDeviceDef* device = before.GetDeviceAtSlot(slot);
        if (device && device->deviceIndex >= 0 && !after.GetDevice(device->deviceIndex))
            moved[device->deviceIndex] = DeviceIndexMap::kGone;
    }
    return moved;
}

}  // namespace

DeviceIndexMap CQX7Editor::MapOfReplacedDevices(const CControllerCatalogue& before, const CControllerCatalogue& after)
{
    return {ReplacedIndexes(before.Sources, after.Sources), ReplacedIndexes(before.Destinations, after.Destinations)};
}

void CQX7Editor::ApplyIndexMap(const DeviceIndexMap& moved)
{
    if (moved.Empty())
        return;
    FollowDeviceColumns([&moved](const DeviceColumn& column, int32_t index) {
        return DeviceIndexMap::Follow(column.catalogue == kSourceTable ? moved.sources : moved.destinations, index);
    });
}

std::vector<std::string> CQX7Editor::DropRowsOfMissingDevices()
{
    // Taken once ahead of the walk, so that each cell costs a binary search and not a pass over
    // the catalogue.
    const std::array<std::vector<int32_t>, 2> used = {UsedIndexes(Sources), UsedIndexes(Destinations)};
    std::vector<std::string> dropped;
    FollowDeviceColumns(
        [&used](const DeviceColumn& column, int32_t index) {
            const std::vector<int32_t>& held = used[static_cast<size_t>(column.catalogue)];
            return std::binary_search(held.begin(), held.end(), index) ? index : DeviceIndexMap::kGone;
        },
        &dropped);
    // Runs after the walk, when the rows of missing destinations are already gone, so their pools
    // are not noted on top of the row itself.
    KeepEachPoolOnce(dropped);
    return dropped;
}

// Values 4, 7, 4 with pool 7 missing become 4, 7, -1, and 7 is noted. A repeated missing pool
// keeps all its places but is noted only at the first.
void CQX7Editor::KeepEachPoolOnce(std::vector<std::string>& dropped)
{
    std::erase_if(destTiePools_, [this, &dropped](DestTiePool& row) {
        if (row.destIndex < 0)
            return false;
        // A missing pool counts as held too, so a row that names nothing else still stays.
        bool held = false;
        for (size_t place = 0; place < row.values.size(); ++place) {
            const int32_t pool = row.values[place];
            if (pool < 0)
                continue;
            held = true;
            const auto at = row.values.begin() + static_cast<std::ptrdiff_t>(place);
            if (!TiePools.FindPool(pool)) {
                // Kept for the pool added back at its index; the text leaves it out.
                if (std::find(row.values.begin(), at, pool) == at)
                    dropped.push_back(velk::Format("tie pool %d of destination %d", pool, row.destIndex));
                continue;
            }
            // The controller wants each pool once: a later place of the same pool is no pool.
            std::replace(at + 1, row.values.end(), pool, -1);
        }
        // A row without any pool is removed and not noted, as no reference is lost with it.
        return !held;
    });
}

// The pools of the row that exist, each once, in the order of their first place: 4, -1, 7, 4 with
// 7 missing gives just 4. Comparing two results therefore compares the order as well.
std::vector<int32_t> CQX7Editor::WrittenPools(const DestTiePool& row) const
{
    std::vector<int32_t> pools;
    for (const int32_t pool : row.values)
        if (pool >= 0 && TiePools.FindPool(pool) && std::find(pools.begin(), pools.end(), pool) == pools.end())
            pools.push_back(pool);
    return pools;
}

// Copies whole rows, not only the places concerned, because KeepUnwrittenPlaces may put a row back
// as it was. With a stored pool table given, a pool missing there counts as well; null leaves that
// test out.
std::vector<DestTiePool> CQX7Editor::UnwrittenPlaces(const CTieLinePoolDef* stored) const
{
    std::vector<DestTiePool> rows;
    for (const DestTiePool& row : destTiePools_)
        if (row.destIndex >= 0 && std::any_of(row.values.begin(), row.values.end(), [this, stored](int32_t pool) {
                return pool >= 0 && (!TiePools.FindPool(pool) || (stored && !stored->FindPool(pool)));
            }))
            rows.push_back(row);
    return rows;
}

void CQX7Editor::KeepUnwrittenPlaces(const std::vector<DestTiePool>& held, bool intoChangedRows)
{
    for (const DestTiePool& kept : held) {
        // A destination that has gone since must not get its row back.
        if (kept.destIndex < 0 || !Destinations.GetDevice(kept.destIndex))
            continue;
        DestTiePool row;
        // Set beforehand because the look-up leaves the row alone when the destination has none,
        // and the row may be stored below.
        row.destIndex = kept.destIndex;
        GetDestTiePool(kept.destIndex, row);
        // Equal written pools mean the rows differ at most in places the text does not carry, so
        // the held row goes back whole. Held 4, 7 with 7 missing against a row of 4 gives 4, 7
        // again.
        if (WrittenPools(row) == WrittenPools(kept)) {
            SetDestTiePool(kept);
            continue;
        }
        if (!intoChangedRows)
            continue;
        for (const int32_t pool : kept.values) {
            // Only missing pools are carried over. One that exists but is not in the changed row
            // was left out by the change, and that stands.
            const bool holds = std::find(row.values.begin(), row.values.end(), pool) != row.values.end();
            if (pool < 0 || TiePools.FindPool(pool) || holds)
                continue;
            const auto free = std::find(row.values.begin(), row.values.end(), -1);
            // The number of places is fixed, and pools the row already has are not pushed out:
            // once it is full, the remaining held pools are given up.
            if (free == row.values.end())
                break;
            *free = pool;
        }
        SetDestTiePool(row);
    }
}

// --- level edits ---

void CQX7Editor::ApplyLevelEdits(CSrcDestDeviceList& catalogue)
{
    // Without a store there are no messages, and the catalogue stays as it is.
    CTsxDataStore* store = GetDataStore();
    if (!store)
        return;
    const int count = store->GetEditMessageCount(2);
    for (int i = 0; i < count; ++i) {
        edit_message message;
        if (store->GetEditMessage(2, i, message) != 1)
            continue;
        const int level = message.number1;
        const int oldLevel = message.number2;
        const bool deleted = message.kind == CEditMessageQueues::kLevelDeleted;
        const bool renumbered = message.kind == CEditMessageQueues::kLevelRenumbered;
        // Both numbers become array places below, so they must lie in 1 to kControllerLevels. An
        // equal old and new number is skipped because the move would then clear the very value it
        // had just copied.
        if ((!deleted && !renumbered) || level < 1 || level > kControllerLevels
            || (renumbered && (oldLevel < 1 || oldLevel > kControllerLevels || oldLevel == level)))
            continue;
        // Messages take effect one after another in queue order, so a later one sees the levels as
        // the earlier ones left them.
        for (int slot = 0; slot < catalogue.GetSize(); ++slot) {
            CSrcDestDeviceDef* device = catalogue.GetDeviceAtSlot(slot);
            if (!device)
                continue;
            if (renumbered) {
                // Copied before the old place is cleared: for a level renumbered from 3 to 5,
                // levels[4] takes the value of levels[2], which then becomes -1. What levels[4]
                // held before is overwritten.
                device->levels[level - 1] = device->levels[oldLevel - 1];
                device->levels[oldLevel - 1] = -1;
            } else {
                device->levels[level - 1] = -1;
            }
        }
    }
}
