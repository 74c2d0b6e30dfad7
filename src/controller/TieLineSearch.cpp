// The physical-number checks, Find and replication of the tie-line sheet.

#include <cstdlib>

#include "controller/QX7Editor.h"
#include "controller/TieLineSheet.h"
#include "platform/Format.h"
#include "platform/NameBytes.h"

namespace {

// Negative numbers are passed over, and the table grows to the highest number seen, so its size
// says nothing about the allowed range; Has answers no beyond its end.
void Mark(std::vector<char>& taken, int number)
{
    if (number < 0)
        return;
    if (static_cast<size_t>(number) >= taken.size())
        taken.resize(number + 1, 0);
    taken[number] = 1;
}

bool Has(const std::vector<char>& taken, int number)
{
    return number >= 0 && static_cast<size_t>(number) < taken.size() && taken[number];
}

}  // namespace

// While at least one scope is alive, DeviceNumbers and TielineNumbers keep their tables and answer
// repeated calls from them. Scopes are counted, so the one inside LowestFreeNumber does not empty
// the tables of a caller such as Find; the outermost one does.
CTieLineSheet::ScanScope::ScanScope(const CTieLineSheet& sheet) : sheet_(sheet)
{
    ++sheet_.scanDepth_;
}

CTieLineSheet::ScanScope::~ScanScope()
{
    if (--sheet_.scanDepth_ == 0) {
        sheet_.deviceTaken_.clear();
        sheet_.tielineTaken_.clear();
    }
}

// Must follow a change to Rows when tie-line numbers are asked for again within the scope.
// References that TielineNumbers returned earlier are dead afterwards; the device tables stay, as
// Rows does not enter into them.
void CTieLineSheet::ScanScope::Invalidate()
{
    sheet_.tielineTaken_.clear();
}

bool CTieLineSheet::InRouterGroup(const TieLevelRow& row, const std::string& levelName, int routerIndex) const
{
    return row.name == levelName || model_.FindRouterIndex(row.routerName) == routerIndex;
}

// Every level of the model's level table that shares the level's number or router; each is
// read at its own level position (number - 1), whatever its row in the table.
const std::vector<char>& CTieLineSheet::DeviceNumbers(int side, const std::string& levelName) const
{
    const TakenKey key{side, levelName, std::string()};
    if (scanDepth_ > 0) {
        auto found = deviceTaken_.find(key);
        if (found != deviceTaken_.end())
            return found->second;
    }
    std::vector<char> taken;
    const int row = FindLevelRow(levelName);
    if (row >= 0) {
        const int number = levels_[row].number;
        const int router = model_.FindRouterIndex(levels_[row].routerName);
        const CSrcDestDeviceList& catalogue = side == kSourceSide ? model_.Sources : model_.Destinations;
        for (int position = 0; position < model_.GetLevelCount(); ++position) {
            LevelConfigData level;
            model_.GetLevelAt(position, level);
            if (level.levelNumber != number && std::atoi(level.routerIndex.c_str()) != router)
                continue;
            // A device's levels are indexed by level number less one: level 3 reads levels[2].
            // Numbers outside 1 to kControllerLevels have no entry.
            const int p = level.levelNumber - 1;
            if (p < 0 || p >= kControllerLevels)
                continue;
            for (int slot = 0; slot < catalogue.GetSize(); ++slot) {
                if (const CSrcDestDeviceDef* device = catalogue.GetDeviceAtSlot(slot))
                    Mark(taken, device->levels[p]);
            }
        }
    }
    if (scanDepth_ > 0)
        return deviceTaken_[key] = std::move(taken);
    // Outside a scope the result sits in scratch_, which DeviceNumbers and TielineNumbers share,
    // so the reference lasts only until the next call of either.
    scratch_ = std::move(taken);
    return scratch_;
}

// Collects the numbers from two places: the sheet's rows, which Find and MakeCopies change, and
// the model's tie-line table. poolName narrows the sheet's rows only, and an empty one takes every
// pool; table rows count whatever their pool, unless IsReleased holds for their index.
const std::vector<char>& CTieLineSheet::TielineNumbers(int side, const std::string& levelName,
                                                       const std::string& poolName) const
{
    const TakenKey key{side, levelName, poolName};
    if (scanDepth_ > 0) {
        auto found = tielineTaken_.find(key);
        if (found != tielineTaken_.end())
            return found->second;
    }
    std::vector<char> taken;
    const int router = RouterIndexOfLevel(levelName);
    const CTieLineDef& table = model_.TieLines;
    const int tableSide = side == kSourceSide ? CTieLineDef::kSource : CTieLineDef::kDestination;
    for (size_t column = 0; column < Columns.size(); ++column) {
        const int j = FindLevelRow(Columns[column]);
        if (j < 0 || !InRouterGroup(levels_[j], levelName, router))
            continue;
        const size_t cell = kFixedColumns + column;
        // A tie line takes two rows: the even one has index, pool, name and the From numbers, the
        // odd one the To numbers. The pool is therefore read from the even row for both sides, and
        // the condition leaves out a pair without its second row.
        for (size_t row = 0; row + 1 < Rows.size(); row += 2) {
            if (!poolName.empty() && Rows[row][1] != poolName)
                continue;
            Mark(taken, CellNumber(Rows[side == kSourceSide ? row + 1 : row][cell]));
        }
        const int p = levels_[j].number - 1;
        for (int row = 0; row < table.GetSize(); ++row) {
            if (!IsReleased(table.GetRow(row)->index))
                Mark(taken, table.GetLevelValue(tableSide, p, row));
        }
    }
    if (scanDepth_ > 0)
        return tielineTaken_[key] = std::move(taken);
    scratch_ = std::move(taken);
    return scratch_;
}

// The two answers run opposite ways: 1 here means free, 1 from IsUsedByTielines means taken.
int CTieLineSheet::IsFreeOfDevices(int number, const std::string& levelName, int side) const
{
    return Has(DeviceNumbers(side, levelName), number) ? 0 : 1;
}

int CTieLineSheet::IsUsedByTielines(const std::string& levelName, int number, const std::string& poolName,
                                    int side) const
{
    return Has(TielineNumbers(side, levelName, poolName), number) ? 1 : 0;
}

// dialogRows are the numbers shown in the open dialog, which the sheet does not have yet. The row
// of levelName itself is skipped, or the number just typed would find itself taken.
int CTieLineSheet::IsUsedByTielinesInDialog(const std::string& levelName, int number, int side,
                                            const std::vector<std::pair<std::string, std::string>>& dialogRows) const
{
    if (Has(TielineNumbers(side, levelName, std::string()), number))
        return 1;
    const int router = RouterIndexOfLevel(levelName);
    for (const auto& [level, cell] : dialogRows) {
        const int j = FindLevelRow(level);
        if (level == levelName || j < 0 || model_.FindRouterIndex(levels_[j].routerName) != router)
            continue;
        if (CellNumber(cell) == number)
            return 1;
    }
    return 0;
}

int CTieLineSheet::LowestFreeNumber(const std::string& levelName, int side, int limit, const std::string& poolName,
                                    const std::vector<std::pair<std::string, std::string>>* dialogRows,
                                    const std::function<bool(int)>& chosen) const
{
    // The scope is needed for more than speed: without it both references below would point to
    // scratch_, and the second call would overwrite the device numbers.
    ScanScope scope(*this);
    const std::vector<char>& devices = DeviceNumbers(side, levelName);
    const std::vector<char>& tielines = TielineNumbers(side, levelName, dialogRows ? std::string() : poolName);
    // The dialog's rows of the other levels of the router group.
    std::vector<char> rows;
    if (dialogRows) {
        const int router = RouterIndexOfLevel(levelName);
        for (const auto& [level, cell] : *dialogRows) {
            const int j = FindLevelRow(level);
            if (level != levelName && j >= 0 && model_.FindRouterIndex(levels_[j].routerName) == router)
                Mark(rows, CellNumber(cell));
        }
    }
    // chosen lets a caller rule out further numbers, such as those it gave out before; an empty
    // function rules out none. A result of -1 tells that no number below limit is left.
    for (int number = 0; number < limit; ++number) {
        if (!Has(devices, number) && !Has(tielines, number) && !Has(rows, number) && !(chosen && chosen(number)))
            return number;
    }
    return -1;
}

bool CTieLineSheet::Find()
{
    ScanScope scope(*this);
    bool filled = false;
    for (size_t row = 0; row < Rows.size(); ++row) {
        const bool source = row % 2 == 1;
        const int side = source ? kSourceSide : kDestinationSide;
        const std::string poolName = Rows[source ? row - 1 : row][1];
        const int candidates = source ? maxInputs_ : maxOutputs_;
        for (size_t column = 0; column < Columns.size(); ++column) {
            std::string& cell = Rows[row][kFixedColumns + column];
            // The "_" and "__" that MakeCopies puts into cells of the other side and of unused
            // levels count as text, so only blank cells get a number.
            if (!TrimLeft(cell).empty())
                continue;
            const int number = LowestFreeNumber(Columns[column], side, candidates, poolName, nullptr, {});
            if (number >= 0) {
                cell = std::to_string(number);
                Modified = true;
                filled = true;
                // The next cell has to see this number as taken, so the tie-line numbers are
                // collected anew.
                scope.Invalidate();
            }
        }
    }
    return filled;
}

// ---------------------------------------------------------------------------------------------
// replication

std::string CTieLineSheet::MakeReplicaName(const std::string& name) const
{
    // Splits off the trailing digits and counts up from them until the selected pool has no such
    // name. "TL09" keeps two digits, so with "TL09" taken "TL10" is tried next; "TL" without
    // digits starts at "TL0".
    size_t digitsAt = name.size();
    while (digitsAt > 0 && name[digitsAt - 1] >= '0' && name[digitsAt - 1] <= '9')
        --digitsAt;
    const std::string prefix = name.substr(0, digitsAt);
    const std::string digits = name.substr(digitsAt);
    const int width = static_cast<int>(digits.size());
    const bool zeroPadded = !digits.empty() && digits[0] == '0';
    auto format = [&](int number) {
        return zeroPadded ? velk::Format("%0*d", width, number) : velk::Format("%*d", width, number);
    };
    auto taken = [this](const std::string& candidate) {
        for (size_t row = 0; row < Rows.size(); row += 2) {
            if (Rows[row][1] == SelectedPoolName && Rows[row][2] == candidate)
                return true;
        }
        return false;
    };
    int number = digits.empty() ? 0 : std::atoi(digits.c_str());
    while (taken(prefix + format(number)))
        ++number;
    std::string result = prefix + format(number);
    const int excess = static_cast<int>(result.size()) - kMaxNameLength;
    // The excess is cut from the end of the prefix, trimmed of spaces, and not from the number,
    // when the prefix is long enough for it.
    if (excess > 0) {
        std::string base = prefix;
        const size_t first = base.find_first_not_of(' ');
        base = first == std::string::npos ? std::string() : base.substr(first, base.find_last_not_of(' ') - first + 1);
        if (static_cast<int>(base.size()) > excess)
            result = velk::NameCut(base, base.size() - static_cast<size_t>(excess)) + format(number);
    }
    return result;
}

void CTieLineSheet::MakeCopies(int firstRow, int count, int mode, const std::vector<std::string>& toValues,
                               const std::vector<std::string>& fromValues)
{
    ScanScope scope(*this);
    Modified = true;
    // firstRow must be the even row of a pair, the one with pool and name. Both texts are copied
    // out, because push_back below can move the rows.
    const std::string poolName = Rows[firstRow][1];
    std::string name = Rows[firstRow][2];
    std::vector<std::string> current(Columns.size());
    // current holds the number each column's next step starts from: at first the original's, later
    // the last copy's.
    for (size_t column = 0; column < Columns.size(); ++column)
        current[column] = Rows[(ToColumnMask & (1u << column)) ? firstRow + 1 : firstRow][kFixedColumns + column];
    size_t nextTo = 0;
    size_t nextFrom = 0;
    for (int copy = 0; copy < count; ++copy) {
        const int index = GetNextTielineIndex();
        // Each name is made from the previous copy's, whose rows are already in Rows, so the names
        // count on.
        name = MakeReplicaName(name);
        std::vector<std::string> first = NewRow();
        std::vector<std::string> second = NewRow();
        first[0] = std::to_string(index);
        first[1] = poolName;
        first[2] = name;
        first[3] = kFromCaption;
        second[3] = kToCaption;
        // Mode 0 reads the same steps for each copy; mode 1 reads on, so with two To levels the
        // second copy begins at toValues[2].
        if (mode == 0 || copy == 0)
            nextTo = nextFrom = 0;
        for (size_t column = 0; column < Columns.size(); ++column) {
            const size_t cell = kFixedColumns + column;
            const bool to = ToColumnMask & (1u << column);
            const bool from = !to && (FromColumnMask & (1u << column));
            if (!to && !from) {
                first[cell] = second[cell] = "__";
                continue;
            }
            const std::vector<std::string>& values = to ? toValues : fromValues;
            size_t& next = to ? nextTo : nextFrom;
            const std::string value = next < values.size() ? values[next++] : std::string();
            std::string text;
            if (mode == 1) {
                // A level without a found number stays empty.
                text = TrimLeft(value);
            } else {
                // From 5 with a step of 2 the first try is 7; if a device holds 7, this copy gets
                // 9 and the next one starts from 9.
                const int step = CellNumber(value);
                int number = CellNumber(current[column]) + step;
                // A step of 0 never leaves a taken number; the dialog refuses it.
                while (step > 0 && !IsFreeOfDevices(number, Columns[column], to ? kSourceSide : kDestinationSide))
                    number += step;
                text = number == 0 ? std::string() : std::to_string(number);
            }
            current[column] = text;
            (to ? second : first)[cell] = text;
            (to ? first : second)[cell] = "_";
        }
        Rows.push_back(std::move(first));
        Rows.push_back(std::move(second));
    }
}
