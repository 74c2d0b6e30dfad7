#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "controller/ControllerCatalogue.h"
#include "controller/ControllerRecords.h"
#include "controller/DeviceColumns.h"
#include "controller/SalvoBuffer.h"
#include "controller/SerialPorts.h"
#include "controller/TieLineDef.h"
#include "controller/TieLinePoolDef.h"
#include "controller/VelkEditor.h"
#include "model/DeviceIndexMap.h"
#include "model/SrcDestDeviceList.h"

class CBufferMgr;

// The whole configuration of the system controller in memory: MX router and party-line
// parameters, routers, logical levels, the source and destination catalogues with their group
// names, custom status, destination tie pools and attributes, salvos, serial ports, tie lines
// and pools. The controller configuration text is rendered from it (QX7TextWriter) and read
// back into it (QX7TextReader); the data store keeps that text under the controller's name.
//
// A plain class: any thread may build one (a send run on the scheduler's thread does), one
// thread uses it at a time, and two models share nothing. Beyond its members it reaches only
// the context's data store and automatic-export flag. Questions go through the prompt.
//
// Tables keep their rows in the order added; look-ups scan from the first row and take the
// first match. Level n is held at position n-1 of every per-level array.
class CQX7Editor : public CVelkEditor, public CControllerCatalogue {
public:
    static constexpr int kSourceTable = 0;
    static constexpr int kDestTable = 1;
    static constexpr int kMaxDeviceIndexes = 2000;
    // Special physical numbers of a source.
    static constexpr int kDisconnectInput = 4095;
    static constexpr int kFirstSalvo = 4096;      // salvo n is 4095 + n, n = 1 to 128
    static constexpr int kFirstSalvoSave = 4224;  // salvo save n is 4223 + n
    static constexpr int kTieLineCell = 8224;

    explicit CQX7Editor(EditorContext context = {});
    ~CQX7Editor() override;

    // Every member back to the state of a new model (the legacy flag excepted).
    void ResetToDefaults();

    // --- MX router and party-line parameters ---
    int GetMaxInputs() const { return maxInputs_; }
    void SetMaxInputs(int value) { maxInputs_ = value; }
    int GetMaxOutputs() const { return maxOutputs_; }
    void SetMaxOutputs(int value) { maxOutputs_ = value; }
    int GetMaxLevels() const { return maxLevels_; }
    void SetMaxLevels(int value) { maxLevels_ = value; }
    // Kept as read; always written as 4095.
    int GetDiscInput() const { return discInput_; }
    void SetDiscInput(int value) { discInput_ = value; }
    int GetMmDiscOutput() const { return mmDiscOutput_; }
    void SetMmDiscOutput(int value) { mmDiscOutput_ = value; }
    int GetPartylineOutputs() const { return partylineOutputs_; }
    void SetPartylineOutputs(int value) { partylineOutputs_ = value; }
    int GetPartylinePanels() const { return partylinePanels_; }
    void SetPartylinePanels(int value) { partylinePanels_ = value; }
    int GetMaxTieLines() const { return maxTieLines_; }
    void SetMaxTieLines(int value) { maxTieLines_ = value; }
    int GetMaxSearch() const { return maxSearch_; }
    void SetMaxSearch(int value) { maxSearch_ = value; }
    // 1 when the last router table read carried an old eighth column of 0 or more.
    int GetLegacyDiscInputFlag() const { return legacyDiscInputFlag_; }

    // --- routers ---
    void ClearRouters() { routers_.clear(); }
    int AddRouter(const RouterConfigData& router);
    int GetRouterCount() const { return static_cast<int>(routers_.size()); }
    // 1 and a copy; 0 outside the table.
    int GetRouterAt(int position, RouterConfigData& router) const;
    std::string GetRouterName(int routerIndex) const;
    int FindRouterIndex(const std::string& name) const;
    int GetRouterDiscInput(int routerIndex) const;

    // --- levels ---
    void ClearLevels() { levels_.clear(); }
    int AddLevel(const LevelConfigData& level);
    int GetLevelCount() const { return static_cast<int>(levels_.size()); }
    int GetLevelAt(int position, LevelConfigData& level) const;
    std::string GetLevelName(int position) const;
    // Entry n-1 gets the name of level n (a later row of the same number wins); entries of
    // undefined levels stay empty. The level count.
    int GetLogicalLevelNames(std::array<std::string, kControllerLevels>& names) const;
    // The highest level number (1 to 16) of the level table; 0 without levels.
    int GetHighestLevelNumber() const;

    // --- catalogues (CControllerCatalogue: read and changed in place by their editors) ---
    // which 1: sources, else destinations. The lowest index 0 to 1999 no device uses; -1
    // when all are used.
    int GetFreeDeviceIndex(int which) const;

    // --- destination tie pools and attributes ---
    void ClearDestTiePools() { destTiePools_.clear(); }
    // Overwrites the first row of the same destination, else appends; 1.
    int SetDestTiePool(const DestTiePool& row);
    int GetDestTiePool(int destIndex, DestTiePool& row) const;
    int HasDestTiePool(int destIndex) const;
    // Per level, the name of the first listed pool whose From (Dst levels) mask covers it, else
    // "$"; a destination without a row gives " " at level 1.
    void GetDestPoolNames(int destIndex, std::array<std::string, kControllerLevels>& names) const;
    // The same with pool indexes, -1 for none.
    void GetDestPoolsPerLevel(int destIndex, std::array<int32_t, kControllerLevels>& pools) const;
    // GetDestPoolsPerLevel of every destination that has a tie-pool row, by its index, made in
    // one pass over the rows: a list of thousands of destinations marks its cells by it.
    std::unordered_map<int32_t, std::array<int32_t, kControllerLevels>> DestPoolsPerLevelByDestination() const;
    // The rows of the destination tables (tie pools, attributes) the look-ups by destination
    // have visited so far: what finding a destination's rows costs, without a clock.
    uint64_t DestRowsVisited() const { return destRowsVisited_.load(std::memory_order_relaxed); }
    const std::vector<DestTiePool>& GetDestTiePools() const { return destTiePools_; }
    std::vector<DestTiePool>& GetDestTiePools() { return destTiePools_; }
    // A destination's place in a pool the pool table lacks stays in the model, unwritten: the
    // pool added back at its index has it again. No text carries such places, so a model read
    // again from its own text takes them back: UnwrittenPlaces gives the rows that hold one, as
    // held (given the pool table of the configuration as stored, also the rows holding a place
    // in a pool that table lacks: the text stored cannot carry those either); KeepUnwrittenPlaces
    // puts them back for the destinations the catalogue holds. A row whose written places are
    // still those of the row held becomes it again; one that changed since keeps its own places,
    // and (intoChangedRows) takes the unwritten ones it lacks into its free places.
    std::vector<DestTiePool> UnwrittenPlaces(const CTieLinePoolDef* stored = nullptr) const;
    void KeepUnwrittenPlaces(const std::vector<DestTiePool>& held, bool intoChangedRows = true);
    void ClearDestAttributes() { destAttributes_.clear(); }
    int SetDestAttributes(const DestTiePool& row);
    int GetDestAttributes(int destIndex, DestTiePool& row) const;
    const std::vector<DestTiePool>& GetDestAttributeRows() const { return destAttributes_; }

    // --- custom status (table 0 sources, 1 destinations; CControllerCatalogue) ---
    std::vector<CustomStatus>& CustomStatusTable(int table) { return table == kSourceTable ? SrcCustomStatus : DstCustomStatus; }
    // Every row in use reset (the count stays).
    void ResetCustomStatus(int table);
    void ClearCustomStatus(int table) { CustomStatusTable(table).clear(); }
    // Row index below 0: the row of the same device when there is one (unchanged), else a new
    // row with the lowest free row index. Row index 0 or more: overwrites that row or appends.
    // The row index used.
    int SetCustomStatus(const CustomStatus& row, int table);
    // Forgets what names a device that leaves its catalogue (table 0 a source, 1 a destination):
    // every row of the declared tables that names it (kDeviceColumns) goes, so a device that
    // takes the free index later starts with none of it.
    void DropDeviceReferences(int table, int deviceIndex);
    // Every row of the declared tables (kDeviceColumns) follows the devices it names: a row
    // naming a device that went goes (in a person's words in dropped, when given: "salvo 5
    // take 0 (source 40)"), the others take their devices' new indexes. An index below 0
    // names no device.
    void FollowDeviceColumns(const DeviceFollow& follow, std::vector<std::string>* dropped = nullptr);
    // The rows that name a source or destination (salvo takes, custom status, destination tie
    // pools and attributes) follow their device through a change of the catalogues: each takes
    // the device's new index, or goes when the map says the device went. The catalogues
    // themselves are the writer's.
    void ApplyIndexMap(const DeviceIndexMap& moved);
    // The map of a writer that replaced the catalogues without keeping its rows' records (an
    // import): the controller switches by index, so an index the writer gives a device keeps
    // its rows, the device renamed or not; an index it gives none is gone.
    static DeviceIndexMap MapOfReplacedDevices(const CControllerCatalogue& before, const CControllerCatalogue& after);
    // The consistency step of every store of the configuration (SaveToDataStore runs it, and the
    // text writer only writes what it leaves): what names a source or destination index that
    // neither catalogue holds goes (salvo takes, custom status rows, destination tie-pool and
    // attribute rows), so no writer (a merge, a list, the page, an import) leaves a row that a
    // device added later at the freed index would inherit; and each destination's tie-pool row
    // names each pool of the pool table once (KeepEachPoolOnce). The rows and places dropped, and
    // the places kept unwritten because their pool is missing, in a person's words ("salvo 5
    // take 0 (source 40)", "tie pool 7 of destination 5").
    std::vector<std::string> DropRowsOfMissingDevices();

    // --- salvos, serial ports, tie lines and pools (edited in place) ---
    CSalvoBuffer Salvos;
    CSerialPorts SerialPorts;
    CTieLinePoolDef TiePools;
    CTieLineDef TieLines;

    // --- level edits: replay queue 2 of the data store (kinds 7 and 8) on every device ---
    void ApplyLevelEditsToSources() { ApplyLevelEdits(Sources); }
    void ApplyLevelEditsToDestinations() { ApplyLevelEdits(Destinations); }

    // --- groups of device names (table 0: 8-character names, 1: 4-character names; set, found
    // by index and splitting names in CControllerCatalogue) ---
    int GetGroupByName(const std::string& name, GroupName& group, int table) const;
    void ClearGroupNames(int table);
    void ResetGroupNames(int table);
    int FindGroupForName(const std::string& deviceName) const { return FindGroupIn(0, deviceName); }
    int FindGroup4ForName(const std::string& deviceName) const { return FindGroupIn(1, deviceName); }
    // With the table's index (CControllerCatalogue::SetGroup), found and created through it.
    int FindOrCreateGroup(int table, const std::string& deviceName, int groupIndex,
                          CGroupTableIndex* lookup = nullptr);

    // --- configuration text ---
    // Appends the whole text, as the model holds it, to a buffer opened for writing; 1.
    int RenderConfigText(CBufferMgr& buffer) const;
    // The model reset and filled from the buffer's text. 1; 0 (model untouched) when the
    // buffer cannot be opened for reading. The buffer is left idle with its text. A text cut
    // short by a byte 0xFF is logged under the device's name (the current one when none is
    // given).
    int ParseConfigText(CBufferMgr& buffer);
    int ParseConfigText(CBufferMgr& buffer, const std::string& deviceName);
    // The whole text as a string, and the model reset and filled from one.
    std::string RenderConfigText() const;
    // The text with every place of the destinations' tie-pool rows written, a place kept for a
    // pool the pool table lacks too: the form in which a merge compares configurations, so that
    // such a place is a row's like any other. Read into a model, never stored.
    std::string RenderConfigTextWithEveryPlace() const;
    void ParseConfigText(std::string_view text, const std::string& deviceName);
    // One "[LEVEL_TABLE]" row and a line feed to an open file (the list export uses it).
    static void WriteLevelRowToFile(FILE* file, int levelNumber, const std::string& name, const std::string& levelType,
                                    int signalType, int routerIndex, const std::string& followLevels, int discInput);
    static std::string SignalTypeToCode(const std::string& name);
    static std::string SignalTypeFromCode(const std::string& code);
    static std::string LevelTypeToCode(const std::string& name);
    static std::string LevelTypeFromCode(const std::string& code);

    // --- storage in the data store ---
    // The first listed device, not an edit copy, of type 1 and family 1; empty when none.
    std::string FindControllerName() const;
    // 1 when the stored text was found and read; the name becomes the current device.
    int LoadFromDataStore(int loadMode, const std::string& deviceName);
    int LoadByName(const std::string& deviceName);
    // The device's stored configuration as the document's cache keeps it read (CControllerTextCache),
    // shared and not copied: for a caller that only looks at it. nullptr when the model has no
    // store or cache, or the stored data cannot be read.
    std::shared_ptr<const CQX7Editor> SharedStoredModel(const std::string& deviceName) const;
    // This model made what reading a text leaves, from a model that read it afresh: every
    // member ResetToDefaults resets, and the legacy flag when that read set it (0 or more).
    void TakeReadModel(const CQX7Editor& read);
    // 1 when the rendered text was stored as the device's data.
    int SaveToDataStore(const std::string& deviceName);
    // The same by another writer than the controller's page (writer: "the Sources list", "an
    // import"): what it changed is noted in the store's change notes, for the page's question
    // when its tab was open meanwhile.
    // The catalogues' change is taken as an import's (MapOfReplacedDevices against the stored
    // configuration) and the rows follow it first.
    int SaveToDataStore(const std::string& deviceName, const std::string& writer);
    // The same by a writer that already applied the map of its change (ApplyIndexMap); the note
    // carries it, so an editor open meanwhile moves its own rows the same way.
    int SaveToDataStore(const std::string& deviceName, const std::string& writer, const DeviceIndexMap& moved);
    // This model made equal to the other as far as the text carries it (the other is rendered).
    void CopyConfigFrom(const CQX7Editor& other);
    // The catalogues (the devices with their names, levels and groups) made the other's; the
    // rows that name a device by its index stay as they are. Two texts so rendered name the
    // same devices: they differ only where their other rows do.
    void TakeCataloguesOf(const CQX7Editor& other);
    // Offers to move the routers' old disconnect inputs into their levels.
    void MoveRouterDiscInputToLevels();

private:
    friend class CQX7TextWriter;
    friend class CQX7TextReader;
    friend class CControllerTextCache;
    friend struct DeviceColumnWalks;

    // A destination's tie-pool row keeps each pool the pool table holds in its first place, a
    // later place of the same pool is emptied; a place in a pool the table lacks stays (noted in
    // dropped: no text carries it), and a row without any place goes.
    void KeepEachPoolOnce(std::vector<std::string>& dropped);
    // The pools of the row the writer writes: those the pool table holds, each once, in order.
    std::vector<int32_t> WrittenPools(const DestTiePool& row) const;

    int FindGroupIn(int table, const std::string& deviceName, const CGroupTableIndex* lookup = nullptr) const;
    // The buffer's text read into the model; a device's stored text (stored) through the
    // context's model kept for the same bytes.
    int ReadBuffer(CBufferMgr& buffer, const std::string& deviceName, bool stored);
    // What this model holds before a read changes where a text's tie lines go: a read keeps
    // the tie-line table's rows, blanked.
    bool ReadDependsOnState() const { return TieLines.GetSize() > 0; }
    void ApplyLevelEdits(CSrcDestDeviceList& catalogue);
    static int SetRowByDestination(std::vector<DestTiePool>& table, const DestTiePool& row);
    int CopyRowByDestination(const std::vector<DestTiePool>& table, int destIndex, DestTiePool& row) const;
    // Each level of each pool a destination's tie-pool row (none: no row) lists, in row order,
    // that the pool's From (Dst levels) mask covers.
    void ForEachPoolLevel(const DestTiePool* row, const std::function<void(int, const poolentry&)>& visit) const;
    // Per level, the first pool of the row that covers it; -1 for none.
    std::array<int32_t, kControllerLevels> PoolsPerLevel(const DestTiePool* row) const;
    // The first row of the destination, or nullptr: a walk of the table.
    const DestTiePool* FindRowByDestination(const std::vector<DestTiePool>& table, int destIndex) const;

    std::vector<DestTiePool> destAttributes_;
    std::vector<DestTiePool> destTiePools_;
    int32_t partylinePanels_ = 0;
    int32_t partylineOutputs_ = 0;
    int32_t discInput_ = kDisconnectInput;
    int32_t mmDiscOutput_ = kDisconnectInput;
    int32_t maxOutputs_ = 0;
    int32_t maxLevels_ = 0;
    int32_t maxInputs_ = 0;
    std::vector<RouterConfigData> routers_;
    std::vector<LevelConfigData> levels_;
    int32_t legacyDiscInputFlag_ = 0;
    int32_t maxTieLines_ = 0;
    int32_t maxSearch_ = 1;
    // Counted by const look-ups, on a model that threads may share (one read from a stored text).
    mutable std::atomic<uint64_t> destRowsVisited_{0};
};
