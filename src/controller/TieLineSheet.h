#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "controller/TieLineDef.h"

class CLevelRows;
class CQX7Editor;

// One row of the controller page's level list as the tie-line editor reads it: the level
// number (column 0), the level name (column 1) and the name of its router (column 4).
struct TieLevelRow {
    int number = 0;
    std::string name;
    std::string routerName;
};

// One row of the pool list: the texts of columns 0 to 6 (index, name, capacity, threshold
// text, From levels, To levels, From mask) and the To mask as the row's data.
struct TiePoolRow {
    enum { kIndex, kName, kCapacity, kThreshold, kFromText, kToText, kFromMask, kColumns };
    std::array<std::string, kColumns> cells;
    int32_t toMask = 0;
};

// The tie-lines editor's working copy of the controller's pools and tie lines, without any
// widget: the pool list, the tie-line list (two rows a tie line: "From (Dst level)" then
// "To (Src level)", four fixed columns and one column per level shown), the selected pool, the
// column masks, the released indexes and the modified flag. The tables of the model are only
// rewritten by StorePools and StoreTielines; every other operation changes the lists.
//
// The physical-number checks, Find and the replication's numbers run on it as well. A plain
// class: the model and the level rows must outlive it; one thread at a time.
class CTieLineSheet {
public:
    enum Side { kSourceSide = 1, kDestinationSide = 2 };
    static constexpr int kFixedColumns = 4;
    static constexpr int kMaxPools = 32;
    static constexpr int kMaxTotalCapacity = CTieLineDef::kMaxTieLines;
    static constexpr int kMaxNameLength = 10;
    static constexpr const char* kFromCaption = "From (Dst level)";
    static constexpr const char* kToCaption = "To (Src level)";

    CTieLineSheet(CQX7Editor& model, std::vector<TieLevelRow> levels, int maxInputs, int maxOutputs);

    // The level list as the controller page shows it, built from the model's level table.
    static std::vector<TieLevelRow> LevelRowsFromModel(const CQX7Editor& model);
    // The controller page's level list as it stands (its working rows, stored or not); rows
    // whose column 0 is not a number are left out.
    static std::vector<TieLevelRow> LevelRowsFromPage(const CLevelRows& levels);

    // The opening steps: the parameters, the pools, all tie lines, then pool row 0 shown.
    void Open();

    // --- pools ---
    void LoadPools();
    void StorePools();
    void UpdateMaxTielines();
    // The From and To texts of two masks ("1,2"), for the levels of the level list only.
    void LevelTexts(int32_t fromMask, int32_t toMask, std::string& fromText, std::string& toText) const;
    int FindPoolRowByName(const std::string& name) const;
    int FindPoolRowByIndex(int index) const;

    // --- tie lines ---
    void ShowPoolTielines(int poolRow);
    void LoadPoolTielines(bool append);
    void ShowAllTielines();
    void StoreTielines();
    int GetNextTielineIndex();
    bool HasRoomInSelectedPool() const;
    // The pool's capacity less the tie lines listed for the selected pool.
    int GetPoolRoom(const std::string& poolName) const;
    // The numbers of the tie line whose first row is given, per level the pool uses: To levels
    // from its second row, From levels from its first.
    void GetTielineValues(int firstRow, std::vector<std::string>& toValues, std::vector<std::string>& fromValues) const;
    // Appends a tie line's two rows; values are handed out to the level columns by the masks.
    void AppendTieline(const std::string& index, const std::string& name, const std::vector<std::string>& toValues,
                       const std::vector<std::string>& fromValues);
    // Rewrites the tie line whose first row is given.
    void RewriteTieline(int firstRow, const std::string& index, const std::string& name,
                        const std::vector<std::string>& toValues, const std::vector<std::string>& fromValues);
    // Deletes the tie lines that own any of the rows; their indexes are released.
    void DeleteTielines(const std::vector<int>& rows);
    // In the all-pools view: the tie line's own pool becomes the selected one, with column
    // masks from the positions of its level columns.
    void SelectPoolOfTieline(int firstRow);
    // Deletes pool rows (their tie lines leave the table at the next store). deleteAnyway(row,
    // tielines, places) says whether a pool with listed tie lines, or in which destinations have
    // a place, goes anyway.
    template <typename Keep>
    void DeletePools(std::vector<int> poolRows, Keep deleteAnyway);
    int CountIncompleteTielines() const;
    // The number of listed tie lines of a pool name.
    int CountPoolTielines(const std::string& poolName) const;
    // The destinations of the model whose tie-pool row names the pool of the pool row.
    int CountPoolPlaces(int poolRow) const;
    int TielineCount() const { return static_cast<int>(Rows.size() / 2); }

    // --- replication ---
    // The next free name of the pool after the name (its number counted on); one longer than
    // 10 bytes loses letters of its base, never part of one.
    std::string MakeReplicaName(const std::string& name) const;
    // Appends count copies of the tie line whose first row is given. mode 0 Auto Increment:
    // values are steps; mode 1 Find: values are the found numbers used up in order.
    void MakeCopies(int firstRow, int count, int mode, const std::vector<std::string>& toValues,
                    const std::vector<std::string>& fromValues);

    // --- physical-number checks and Find ---
    // 1 when no device of the side uses the number on the level's router group.
    int IsFreeOfDevices(int number, const std::string& levelName, int side) const;
    // 1 when a listed tie line (of the pool; every tie line for an empty pool name) or a stored
    // one not released uses the number on the level's router group.
    int IsUsedByTielines(const std::string& levelName, int number, const std::string& poolName, int side) const;
    // The dialogs' variant: every listed tie line, then the dialog's own rows (level name and
    // cell text of the same side).
    int IsUsedByTielinesInDialog(const std::string& levelName, int number, int side,
                                 const std::vector<std::pair<std::string, std::string>>& dialogRows) const;
    // Fills every empty level cell with the lowest free number; true when a cell was filled.
    bool Find();
    // The lowest number below the limit that no device and no tie line uses on the level's
    // router group (the dialogs' variant with their own rows when dialogRows is given, else the
    // editor's with the pool name) and that chosen, when given, does not report; -1 when none.
    int LowestFreeNumber(const std::string& levelName, int side, int limit, const std::string& poolName,
                         const std::vector<std::pair<std::string, std::string>>* dialogRows,
                         const std::function<bool(int)>& chosen) const;

    // While one is alive, the checks keep what they learned of the devices and the tie lines
    // (neither changes during a search); Invalidate forgets the tie lines after a cell changed.
    class ScanScope {
    public:
        explicit ScanScope(const CTieLineSheet& sheet);
        ~ScanScope();
        ScanScope(const ScanScope&) = delete;
        ScanScope& operator=(const ScanScope&) = delete;
        void Invalidate();

    private:
        const CTieLineSheet& sheet_;
    };
    int RouterIndexOfLevel(const std::string& levelName) const;
    // The level-list row of a name, or -1.
    int FindLevelRow(const std::string& levelName) const;

    // --- the lists and state, read by the view ---
    std::vector<TiePoolRow> Pools;
    std::vector<std::string> Columns;           // titles of the level columns
    std::vector<std::vector<std::string>> Rows;  // kFixedColumns + Columns.size() cells each
    std::vector<int> ReleasedIndexes;
    int SelectedPoolIndex = -1;
    std::string SelectedPoolName;
    int32_t SelectedToMask = 0;
    int32_t SelectedFromMask = 0;
    uint32_t ToColumnMask = 0;
    uint32_t FromColumnMask = 0;
    bool Modified = false;
    bool ViewAll = false;
    std::string Caption;
    std::string MaxTielinesText;
    std::string MaxSearchText;
    int MaxTielines = 0;

    const std::vector<TieLevelRow>& Levels() const { return levels_; }
    CQX7Editor& Model() { return model_; }
    const CQX7Editor& Model() const { return model_; }
    int MaxInputs() const { return maxInputs_; }
    int MaxOutputs() const { return maxOutputs_; }

    // A cell read as a number: no number ("", "_", "__") is 0.
    static int CellNumber(const std::string& text);
    // The text after leading blanks.
    static std::string TrimLeft(const std::string& text);

private:
    bool LevelInList(int number) const;
    const TieLevelRow* LevelByNumber(int number) const;
    int ColumnOf(const std::string& title) const;
    // Each level of the level list, in number order, that the selected pool uses, with its bit.
    void ForEachPoolLevel(const std::function<void(const TieLevelRow&, int32_t)>& visit) const;
    bool IsReleased(int index) const;
    void ClearSelection();
    void SelectPoolRow(int poolRow);
    // Both rows of a tie line with level cells from value lists by the column masks; in the
    // all-pools view by the pool's masks with "__" elsewhere.
    void FillLevelCells(int firstRow, const std::vector<std::string>& toValues,
                        const std::vector<std::string>& fromValues);
    // Whether the level of a column lies in the router group; routerIndex -1 matches no router.
    bool InRouterGroup(const TieLevelRow& row, const std::string& levelName, int routerIndex) const;
    // The numbers taken on a level's router group: by devices of the side, or by the listed
    // tie lines (of a pool, every one for an empty name) and the stored ones not released.
    const std::vector<char>& DeviceNumbers(int side, const std::string& levelName) const;
    const std::vector<char>& TielineNumbers(int side, const std::string& levelName, const std::string& poolName) const;
    std::vector<std::string> NewRow() const { return std::vector<std::string>(kFixedColumns + Columns.size()); }

    struct TakenKey {
        int side;
        std::string level;
        std::string pool;
        bool operator<(const TakenKey& other) const
        {
            return std::tie(side, level, pool) < std::tie(other.side, other.level, other.pool);
        }
    };

    CQX7Editor& model_;
    std::vector<TieLevelRow> levels_;
    mutable int scanDepth_ = 0;
    mutable std::map<TakenKey, std::vector<char>> deviceTaken_;
    mutable std::map<TakenKey, std::vector<char>> tielineTaken_;
    mutable std::vector<char> scratch_;
    int maxInputs_;
    int maxOutputs_;
};

template <typename Keep>
void CTieLineSheet::DeletePools(std::vector<int> poolRows, Keep deleteAnyway)
{
    // Rows from the bottom so that the earlier positions stay valid.
    std::sort(poolRows.rbegin(), poolRows.rend());
    const bool single = poolRows.size() == 1;
    for (int poolRow : poolRows) {
        if (poolRow < 0 || poolRow >= static_cast<int>(Pools.size()))
            continue;
        const std::string name = Pools[poolRow].cells[TiePoolRow::kName];
        const int count = CountPoolTielines(name);
        const int places = CountPoolPlaces(poolRow);
        if ((count > 0 || places > 0) && !deleteAnyway(poolRow, count, places)) {
            if (single)
                break;
            continue;
        }
        Pools.erase(Pools.begin() + poolRow);
        if (!name.empty() && Caption.find(name) != std::string::npos) {
            for (size_t row = 0; row < Rows.size(); row += 2)
                ReleasedIndexes.push_back(CellNumber(Rows[row][0]));
            Rows.clear();
        } else if (ViewAll) {
            ShowAllTielines();
        }
    }
    UpdateMaxTielines();
    ViewAll = true;
    ShowAllTielines();
}
