#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>
#include <QRect>

#include "controller/HostedEditor.h"
#include "controller/QX7Editor.h"
#include "srcdest/DeviceListModel.h"
#include "srcdest/Replication.h"
#include "srcdest/SrcDestDialogs.h"

class CDeviceListCtrl;
class CVButton;

// The pending tie-pool or attribute row of a destination that is not stored yet, kept under
// its 8-character name.
struct desttiepool {
    std::string name;
    std::array<int32_t, 16> values = DeviceDefinition::Unset();
};

// A name pair made by replication.
struct devNames {
    std::string name8;
    std::string name4;
};

// What the editor reads of the application's settings and tells the document.
struct SrcDestSettings {
    // The data store and export flag of the document open now; asked at every opening.
    std::function<EditorContext()> context;
    // The settings file's 4-character check; the setter saves the settings file.
    std::function<int()> check4CharNames;
    std::function<void(int)> setCheck4CharNames;
    // "Enable New group added Message".
    std::function<int()> newGroupMessage;
    // "View Device Description (ToolTips)".
    std::function<int()> showTooltips;
    // The document holds changes.
    std::function<void()> markModified;
    // Status pane 0 of the main frame; an empty text gives the pane back its own text (the
    // document's path).
    std::function<void(const std::string&)> statusText;
    // The progress bar in the right half of status pane 0 while a validation runs: a range
    // above 0 shows it at the position, a range of 0 takes it away.
    std::function<void(int position, int range)> statusProgress;
    // The OK or the Cancel command of the working view is being carried out.
    std::function<int()> okInProgress;
    std::function<int()> cancelInProgress;
    // Shows a report file in a read-only window of the program.
    std::function<void(const std::filesystem::path&)> showReport;
};

// The editor behind the "Sources" and "Destinations" tabs: the controller's source or
// destination catalogue as the rows of a device list, with its commands, in-place edits,
// validation and storing, verify report, replication, and the destinations' pending tie pools
// and attributes.
//
// The data face (everything but SetParentView, DrawPanel and HideControls) touches no widget,
// so tests drive it headless; the screen face shows the list through CDeviceListCtrl, whose
// signals it takes (edits, keys, sorting, tooltips), and the command buttons in the working
// view. User-interface thread.
class CSrcDestEditor : public CHostedEditor {
public:
    static constexpr int kMaxDevices = CDeviceListModel::kMaxDevices;
    static constexpr int kEditQueue = 1;

    explicit CSrcDestEditor(EditorContext context = {}, SrcDestSettings settings = {});
    ~CSrcDestEditor() override;

    void SetDialogs(CSrcDestDialogs* dialogs) { dialogs_ = dialogs; }
    // The program's dialogs, kept as long as the editor.
    void SetDialogs(std::unique_ptr<CSrcDestDialogs> dialogs)
    {
        ownedDialogs_ = std::move(dialogs);
        dialogs_ = ownedDialogs_.get();
    }
    void SetSettings(SrcDestSettings settings) { settings_ = std::move(settings); }
    CQX7Editor& Model() { return *model_; }
    CDeviceListModel& List() { return list_; }
    const CDeviceListModel& List() const { return list_; }
    int ListType() const { return listType_; }
    const std::string& ControllerName() const { return controllerName_; }

    // --- opening and leaving ---
    void OpenList(int editorType, int loadMode) override;
    // Loads the controller and builds the rows, without any widget.
    void LoadList(int listType);
    void BuildList();
    // The list type without loading (BuildList then shows that catalogue of the model).
    void SetListType(int listType)
    {
        listType_ = listType;
        list_.SetListType(listType);
    }
    int OnTabChange() override;

    // --- commands ---
    void OnDeleteDevice(int code) override;
    void OnGroupDelete(int code) override;
    void OnAddDevice(int code) override;
    void OnEditDevice() override;
    void OnReplicate(int code) override;
    void OnVerify(int code, const std::string& name) override;
    void OnEditGroupNames(int code) override;
    void OnCustomStatus(int code) override;
    void OnValidate4CharNamesOption(int code) override;
    // The check box's state, as the click left it (the screen face reads the button).
    void SetValidateBoxState(bool checked) { validateBox_ = checked; }
    bool ValidateBoxState() const { return validateBox_; }

    // --- validation and storing ---
    int ValidateIndexes() override;
    std::string Validate4CharNames() override;
    void StoreList(int code) override;

    // A finished in-place edit of the list: the cell shows the new text already. false when
    // refused (the previous text is back in the cell).
    bool OnInPlaceEditDone(int row, int column, const std::string& previous);

    // --- change flags ---
    bool HasChanges() const;
    bool IndexesChanged() const;
    bool NamesChanged() const;
    void SetChanged(bool list, bool indexes, bool names);
    void ClearChangeFlags();
    // The list control's own flags (in-place edits).
    int& ListModified() { return listModified_; }

    // --- rows ---
    // A source row as the definition dialog gives it.
    static CDeviceListModel::RowValues ValuesOf(const DeviceDefinition& definition);
    int AddSourceRow(const CDeviceListModel::RowValues& values);
    int AddDestinationRow(const CDeviceListModel::RowValues& values, const std::array<int32_t, 16>& tiePools,
                          const std::array<int32_t, 16>& attributes);
    void ApplyToDestinationRow(int row, const DeviceDefinition& definition, bool severalRows);
    void ApplyToSourceRows(int row, const std::array<int32_t, 16>& levels, int levelCount, const std::string& description);

    // --- destination tie pools and attributes ---
    int GetNamedTiePools(const std::string& name, desttiepool& row) const;
    void SetNamedTiePools(const desttiepool& row);
    void ClearNamedTiePools();
    int GetNamedAttributes(const std::string& name, desttiepool& row) const;
    void SetNamedAttributes(const desttiepool& row);
    void ClearNamedAttributes();
    void GetNamedPoolsPerLevel(const std::string& name, std::array<int32_t, 16>& pools) const;
    void GetDestTiePoolNames(const std::string& name, std::array<std::string, 16>& names, int levelCount) const;
    bool HasDestTiePools(const std::string& name) const;
    // Drops from the row every pool that serves the level.
    void RemovePoolAtLevel(int level, std::array<int32_t, 16>& pools) const;
    // Whether the destination of a row has an attribute on a level (the cell colours).
    bool HasAttributeAt(int row, int level) const;
    // Per row, the levels at which HasAttributeAt is true (bit level-1), for the whole list
    // in one pass: the list widget colours 2000 rows of 16 level cells.
    std::vector<uint16_t> AttributeLevelsOfRows() const;
    // The stored destination's index of a name, or -1.
    int StoredDestinationIndex(const std::string& name8) const;
    // The index the row's device was stored under when the list was opened, or -1.
    int StoredIndexOfRow(int row) const;

    // --- replication ---
    // Makes the names and adds the rows after the selected row (replication mode on).
    void ReplicateDevice(const ReplicationValues& values, int selectedRow);
    // The names of a row split by the row record's groups.
    ReplicaSplit SplitRowNames(const std::string& name8, const std::string& name4, int row) const;
    // Appends up to count name pairs after the current numbers; false when the digits ran out
    // (reported).
    bool MakeReplicaNames(const std::string& base8, const std::string& base4, const std::string& number8,
                          const std::string& number4, int count, const ReplicaDigits& digits);
    const std::vector<devNames>& ReplicaNames() const { return replicaNames_; }

    // --- verify ---
    // The report's path: c:\tsx\temp\verify.txt under the drive root.
    static std::filesystem::path VerifyReportPath();

    // --- screen face ---
    void SetParentView(CEditorHost* view) override;
    void DrawPanel(QPainter& dc, CEditorHost& view) override;
    void HideControls() override;
    CDeviceListCtrl* ListControl() const;
    bool ShowsTooltips() const { return settings_.showTooltips && settings_.showTooltips(); }
    // A read-only window of the program showing a text file, in front of the program's window
    // and kept above it (nullptr when the file cannot be read). The window deletes itself when
    // closed.
    QWidget* ShowReportWindow(const std::filesystem::path& path);

private:
    static constexpr int kPendingGrowth = 3;

    // Replays queue 1 to the panels and empties it.
    void ReplayEditQueue();
    // Validation before storing: true when nothing repeats.
    bool ValidateForLeave();
    // Removes a row and queues its deletion for the panels.
    void DeleteRowQueued(int row);
    // The definition dialog with the list's name labels; true on OK.
    bool RunDefinitionDialog(DeviceDefinition& definition);
    bool Edit4CharName(int row, const std::string& typed, const std::string& previous);
    void SyncValidateBox();
    // The key a row's group is deleted by.
    std::string GroupKey(int row) const;
    // The pools of a row: each chosen pool once, at the place of its first level.
    static std::array<int32_t, 16> PoolRow(const std::array<int32_t, 16>& chosen);
    bool PoolServes(int pool, int level) const;
    // Tie-pool and attribute rows of a destination: pending under its name, or in the model
    // under the index; a row without any value is not written.
    void RecordDestinationPools(const std::string& name8, int index, const std::array<int32_t, 16>& tiePools,
                                const std::array<int32_t, 16>& attributes, bool pending);
    void StoreRow(int row, CSrcDestDeviceList& catalogue, const CSrcDestDeviceList& previous,
                  const CDeviceListModel::RecordsByName& records, std::vector<std::string>& repeated);
    // Where the list's OK takes each stored device, by its row's record: to the row's Index, or
    // to none when its row was deleted. Blank Index cells are filled first.
    std::map<int32_t, int32_t> IndexMapOfRows(const CSrcDestDeviceList& previous,
                                              const CDeviceListModel::RecordsByName& records);
    void ShowStatus(const std::string& text) const;
    void ShowProgress(int position, int range) const;
    // Exactly the two rows selected.
    void SelectPair(int first, int second);
    // A blank Index cell takes the index of its name's record, else the lowest free one.
    int FillBlankIndex(int row, const CDeviceListModel::RecordsByName& records);
    // The decimal numbers of a row's level cells ("DISC" and the like give -1).
    std::array<int32_t, 16> DecimalLevels(int row) const;
    // The row's level cells marked where a pool serves the destination (its pools per level).
    void MarkDestinationRow(int row, const std::array<int32_t, kControllerLevels>& pools);
    void RefreshView();
    void LayoutControls();
    void EnsureControls();
    // The list and the command buttons placed in the view and shown; the rectangle of the
    // buttons' panel.
    QRect PlaceControls();
    // The list widget's requests, connected once when it is made.
    void ConnectListControl();
    // The list widget shows the rows anew, with their attribute cells.
    void RebuildListControl();
    void SortList(int column);
    void ShowRowToolTip(int row, QPoint globalPos);
    CVButton* Button(const char* caption) const;

    EditorContext context_;
    SrcDestSettings settings_;
    CSrcDestDialogs* dialogs_ = nullptr;
    std::unique_ptr<CSrcDestDialogs> ownedDialogs_;
    std::unique_ptr<CQX7Editor> model_;
    int listType_ = CDeviceListModel::kSourceList;
    std::string controllerName_;
    CDeviceListModel list_;
    std::vector<desttiepool> pendingTiePools_;
    int pendingTiePoolCount_ = 0;
    std::vector<desttiepool> pendingAttributes_;
    int pendingAttributeCount_ = 0;
    std::vector<devNames> replicaNames_;
    int listChanged_ = 0;
    int indexesChanged_ = 0;
    int namesChanged_ = 0;
    int replicationMode_ = 0;
    int dialogOpen_ = 0;
    // The list control's three flags.
    int listModified_ = 0;
    int listIndexChanged_ = 0;
    int listNamesChanged_ = 0;
    bool validateBox_ = false;
    // Where the person left each list (sources, destinations): the order its rows were put in
    // and the device of its top row, taken up again when it is opened anew.
    struct ListPlace {
        CDeviceListModel::RowOrder order;
        std::string topName;
        int topRow = 0;
    };
    std::array<ListPlace, 2> places_;
    ListPlace& PlaceOf(int listType) { return places_[listType == CDeviceListModel::kSourceList ? 0 : 1]; }
    // The place of the list shown now kept, before another list or the stored one replaces it.
    void KeepPlace();
    // The rows of the list built anew put in the order it was left in.
    void TakeUpOrder();
    // The list widget scrolled to where the list was left.
    void TakeUpScrollPlace();

    CEditorHost* view_ = nullptr;
    // Children of the working view, which deletes them; the list widget goes with the editor
    // too, as it shows the editor's rows and its signals reach the editor.
    QPointer<CDeviceListCtrl> listCtrl_;
    std::vector<QPointer<CVButton>> buttons_;
};
