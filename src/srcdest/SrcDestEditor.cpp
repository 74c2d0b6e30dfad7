/*
 * Runs the editing session of a controller's source or destination list, from loading to leaving.
 * Loading reads the controller into the model and copies its catalogue into list rows; commands,
 * dialogs and in-place edits then change those rows and some of the model, and raise change flags.
 * Leaving reads the flags, asks, validates, replays queued deletions to the panels and stores the
 * list. Rows shift when one is deleted, so the index a device was loaded under, kept in its row's
 * record, is what ties a row back to the model.
 */
#include "srcdest/SrcDestEditor.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "model/ConfNameFormatter.h"
#include "controller/VButton.h"
#include "platform/AnsweringWork.h"
#include "platform/Format.h"
#include "platform/Prompt.h"
#include "srcdest/DeviceListCtrl.h"
#include "store/TsxDataStore.h"

namespace {

// A text that Trim leaves as one single blank is returned as empty, so callers can compare results
// directly.
std::string Trimmed(std::string text)
{
    CConfNameFormatter::Trim(text, 2);
    return text == " " ? std::string() : text;
}

std::string UpperCase(std::string text)
{
    // The parameter is unsigned char because std::toupper is undefined for negative values, which
    // a plain char above 127 can give.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace

// The model is built from the context_ member, not from the parameter; context_ is declared before
// model_ in the class and is therefore initialised first.
CSrcDestEditor::CSrcDestEditor(EditorContext context, SrcDestSettings settings)
    : context_(context), settings_(std::move(settings)), model_(std::make_unique<CQX7Editor>(context_))
{
}

CSrcDestEditor::~CSrcDestEditor()
{
    // The QPointer turns null when the working view has already deleted the widget, and deleting
    // null does nothing, so either side may go first.
    delete listCtrl_.data();
}

// ---------------------------------------------------------------------------------------------
// opening and leaving

void CSrcDestEditor::OpenList(int editorType, int loadMode)
{
    // The rows must exist before the widget is rebuilt from them, and the widget must show them
    // before it can be scrolled to the remembered place.
    LoadList(editorType);
    RebuildListControl();
    TakeUpScrollPlace();
    LayoutControls();
}

// Discards the rows and pending destination values of the previous list and starts again from the
// store. The order matters: the model is filled first, the rows are built from it, and only then
// can they be sorted as before.
void CSrcDestEditor::LoadList(int listType)
{
    // Has to come before listType_ and the rows change, because it records the order and top row
    // of the list still shown.
    KeepPlace();
    replicationMode_ = 0;
    // The open document may have changed since the last load, so the context is asked for again
    // and the model rebuilt on it. A reference taken from Model() earlier is no longer valid after
    // this.
    if (settings_.context) {
        context_ = settings_.context();
        model_ = std::make_unique<CQX7Editor>(context_);
    }
    // Deletions still queued here belong to a list that was left without saving. Dropping them
    // keeps a later replay from blanking panels for devices that were never removed from the
    // store.
    if (context_.store)
        context_.store->ClearEditMessages(kEditQueue);
    listType_ = listType;
    list_.SetListType(listType);
    controllerName_ = model_->FindControllerName();
    ClearNamedTiePools();
    ClearNamedAttributes();
    model_->ResetToDefaults();
    model_->LoadFromDataStore(CVelkEditor::kLoadStored, controllerName_);
    model_->MoveRouterDiscInputToLevels();
    BuildList();
    TakeUpOrder();
    // Comes last so that the freshly loaded list counts as unchanged.
    ClearChangeFlags();
}

// Turns the catalogue of the current list type into rows, one per device in use. It reads only the
// model, so it can also be called after SetListType without loading again.
void CSrcDestEditor::BuildList()
{
    std::array<std::string, kControllerLevels> names;
    model_->GetLogicalLevelNames(names);
    std::vector<CDeviceListModel::LevelColumn> columns;
    const int highest = model_->GetHighestLevelNumber();
    // Levels count from 1 while the names array counts from 0. A level without a name gets no
    // column: with names for levels 1 and 3 only, level 3 lands in the second level column, so a
    // column must not be worked out from the level number alone.
    for (int level = 1; level <= highest; ++level)
        if (!names[static_cast<size_t>(level - 1)].empty())
            columns.push_back({level, names[static_cast<size_t>(level - 1)]});
    list_.Clear();
    list_.SetLevelColumns(std::move(columns));
    // Every record is new here: none is free after Clear.

    const bool source = listType_ == CDeviceListModel::kSourceList;
    const CSrcDestDeviceList& catalogue = source ? model_->Sources : model_->Destinations;
    // The pools that mark a destination's cells, for every destination at once: a look-up of
    // each row's pools would walk the tie-pool rows once a row.
    std::unordered_map<int32_t, std::array<int32_t, kControllerLevels>> pools;
    // For sources the map stays empty, so the look-up at the end of the loop finds nothing and no
    // source cell is marked here.
    if (!source)
        pools = model_->DestPoolsPerLevelByDestination();
    for (int slot = 0; slot < catalogue.GetSize(); ++slot) {
        const CSrcDestDeviceDef* device = catalogue.GetDeviceAtSlot(slot);
        if (!device || !device->inUse)
            continue;
        list_.AddIndexUse(device->deviceIndex, 1);
        devEntry& record = list_.AppendRecord();
        record.deviceIndex = device->deviceIndex;
        // Both indexes start equal. storedIndex remembers where the model holds the device, which
        // deletion needs even after the Index cell has been edited.
        record.storedIndex = device->deviceIndex;
        record.group8 = device->group;
        record.group4 = device->group4;
        record.name8 = device->name8;
        record.name4 = device->name4;
        record.alias = device->alias;
        record.description = device->description;
        const int row = list_.AppendRow(record);
        // A negative index means that the device has none, and the cell stays blank instead of
        // showing "-1".
        list_.SetCell(row, CDeviceListModel::kIndexColumn, device->deviceIndex < 0 ? "" : std::to_string(device->deviceIndex));
        list_.SetCell(row, CDeviceListModel::kName8Column, device->name8);
        list_.SetCell(row, CDeviceListModel::kName4Column, device->name4);
        // The level columns follow the fixed ones in the order of LevelColumns.
        int column = CDeviceListModel::kFirstLevelColumn;
        for (const CDeviceListModel::LevelColumn& level : list_.LevelColumns()) {
            // Both branches advance the column, so a level without a number still takes up its
            // cell and the following numbers stay under their own headings.
            const int number = device->levels[static_cast<size_t>(level.level - 1)];
            if (number < 0)
                list_.SetCell(row, column++, source ? "    " : "     ");
            else
                list_.SetCell(row, column++, source ? CDeviceListModel::SourceCellText(number) : std::to_string(number));
        }
        if (const auto served = pools.find(device->deviceIndex); served != pools.end())
            MarkDestinationRow(row, served->second);
    }
}

// A pool entry of 0 or more means that a pool serves the level; a negative one means none. Levels
// without a column are skipped because the loop goes over the columns shown.
void CSrcDestEditor::MarkDestinationRow(int row, const std::array<int32_t, kControllerLevels>& pools)
{
    for (const CDeviceListModel::LevelColumn& column : list_.LevelColumns())
        if (pools[static_cast<size_t>(column.level - 1)] >= 0)
            list_.SetMark(row, list_.ColumnOfLevel(column.level), true);
}

// Gives 0 while a Cancel is carried out or when validation refuses the list, and 1 when there was
// nothing to store, the user declined, or the list was stored.
int CSrcDestEditor::OnTabChange()
{
    // An edit still open in a cell has to be finished first, since its text may raise the flags
    // that HasChanges reads below.
    if (listCtrl_)
        listCtrl_->CommitInPlaceEdit();
    if (settings_.cancelInProgress && settings_.cancelInProgress())
        return 0;
    // OK stores without asking, even when no flag is set; otherwise the question appears only for
    // a changed list.
    const bool ok = settings_.okInProgress && settings_.okInProgress();
    // An unchanged list stores nothing: its copy would undo what an import stored meanwhile.
    if (!ok && !HasChanges())
        return 1;
    if (!ok && !velk::AskYesNo("Do you want to save the changes?"))
        return 1;
    // Validation precedes the replay because the replay already alters the panels; a refused list
    // returns before panels or store are reached.
    if (!ValidateForLeave())
        return 0;
    ReplayEditQueue();
    StoreList(listType_);
    return 1;
}

// The two results differ in kind: -1 from the index check and an empty text from the name check
// both mean that nothing repeats. The names are not checked once the indexes have failed.
bool CSrcDestEditor::ValidateForLeave()
{
    // Each validation runs only when its kind of change was made (and, for the 4-character
    // names, when the option is on).
    return ValidateIndexes() == -1 && Validate4CharNames().empty();
}

// Emptying the queue after applying it keeps the same deletions from being applied twice, for
// instance when opening the custom status saves the list and leaving the tab saves it again.
void CSrcDestEditor::ReplayEditQueue()
{
    if (!context_.store)
        return;
    // Thousands of panels to blank take a while: the window answers meanwhile.
    velk::CAnsweringWork work([this](int position, int range) { ShowProgress(position, range); });
    context_.store->ApplyEditMessagesToPanels(work.Steps());
    context_.store->ClearEditMessages(kEditQueue);
}

// ---------------------------------------------------------------------------------------------
// change flags

bool CSrcDestEditor::HasChanges() const { return listChanged_ || listModified_; }
// A change counts whether a command raised it through SetChanged or an in-place edit raised the
// list's own flag.
bool CSrcDestEditor::IndexesChanged() const { return indexesChanged_ || listIndexChanged_; }
bool CSrcDestEditor::NamesChanged() const { return namesChanged_ || listNamesChanged_; }

// Only raises flags: false leaves a flag as it is. SetChanged(true, false, false) after an index
// change therefore keeps the index flag, and only ClearChangeFlags lowers it.
void CSrcDestEditor::SetChanged(bool list, bool indexes, bool names)
{
    listChanged_ |= list ? 1 : 0;
    indexesChanged_ |= indexes ? 1 : 0;
    namesChanged_ |= names ? 1 : 0;
}

void CSrcDestEditor::ClearChangeFlags()
{
    listChanged_ = indexesChanged_ = namesChanged_ = 0;
    listModified_ = listIndexChanged_ = listNamesChanged_ = 0;
}

// ---------------------------------------------------------------------------------------------
// deleting

void CSrcDestEditor::DeleteRowQueued(int row)
{
    edit_message message;
    const bool source = listType_ == CDeviceListModel::kSourceList;
    message.kind = source ? CEditMessageQueues::kSourceDeleted : CEditMessageQueues::kDestinationDeleted;
    // Read before DeleteRow takes the row away. If the Index cell was edited from 12 to 40, this
    // still gives 12, the number the model's rows refer to.
    const int stored = StoredIndexOfRow(row);
    // The rows that name the stored index (takes, custom status, tie pools, attributes) go: a
    // device that takes the freed index in this session must not switch or show as the deleted one.
    model_->DropDeviceReferences(source ? CQX7Editor::kSourceTable : CQX7Editor::kDestTable, stored);
    message.name = list_.DeleteRow(row);
    // The group a panel's keypad names the device by: the replay clears it from the keypads
    // once no device is left in it.
    const CSrcDestDeviceList& catalogue = source ? model_->Sources : model_->Destinations;
    // A row added in this session has no stored index, so there is no catalogue entry and the
    // group is passed as -1 below.
    const CSrcDestDeviceDef* device = stored < 0 ? nullptr : catalogue.GetDevice(stored);
    message.text = message.name;
    model_->GetGroupPrefix(device ? device->group : -1, message.text, 0);
    CConfNameFormatter::Trim(message.text, 2);
    if (context_.store)
        context_.store->QueueEditMessage(kEditQueue, message);
}

int CSrcDestEditor::StoredIndexOfRow(int row) const
{
    const devEntry* record = list_.RecordOfRow(row);
    return record ? record->storedIndex : -1;
}

void CSrcDestEditor::OnDeleteDevice(int code)
{
    const int count = list_.SelectedCount();
    if (count == 0) {
        velk::ShowMessage("Select a device first");
        return;
    }
    if (!velk::AskYesNo(count == 1 ? "Are you sure you want to delete this device?"
                                   : "Are you sure you want to delete these devices?"))
        return;
    // Row numbers shift with each deletion, so the selection is read anew and its first row taken.
    // With rows 3 and 5 selected, deleting 3 leaves the other at 4. The count is fixed beforehand,
    // and the loop relies on the remaining rows staying selected.
    for (int i = 0; i < count; ++i)
        DeleteRowQueued(list_.SelectedRows().front());
    SetChanged(true, true, true);
    RefreshView();
}

// The key is the name of the row's 8-character group or, when the model has no such group, the
// base of the 8-character name. Both are trimmed alike so that they can be compared as plain text.
std::string CSrcDestEditor::GroupKey(int row) const
{
    const devEntry* record = list_.RecordOfRow(row);
    GroupName group;
    std::string key;
    if (record && model_->GetGroupByIndex(record->group8, group, CQX7Editor::kSourceTable))
        key = group.name;
    else {
        key = list_.Cell(row, CDeviceListModel::kName8Column);
        CConfNameFormatter::GetNameBase(key);
    }
    return Trimmed(key);
}

void CSrcDestEditor::OnGroupDelete(int code)
{
    const std::vector<int> selected = list_.SelectedRows();
    if (selected.empty()) {
        velk::ShowMessage("Select a device first");
        return;
    }
    if (!velk::AskYesNo(selected.size() == 1 ? "Are you sure you want to delete this device group?"
                                             : "Are you sure you want to delete these devices groups?"))
        return;
    // The keys are collected before anything is deleted, because the selected row numbers no
    // longer fit after the first deletion.
    std::vector<std::string> keys;
    for (int row : selected)
        keys.push_back(GroupKey(row));
    // Rows match by key whether or not they were selected. Walking from the end means that
    // deleting row 7 leaves rows 0 to 6 in place for the rest of the pass. Two selected rows of
    // one group give the same key twice, and the second pass finds nothing.
    for (const std::string& key : keys)
        for (int row = list_.RowCount() - 1; row >= 0; --row)
            if (GroupKey(row) == key)
                DeleteRowQueued(row);
    SetChanged(true, true, true);
    RefreshView();
}

// ---------------------------------------------------------------------------------------------
// adding and changing through the definition dialog

void CSrcDestEditor::OnAddDevice(int code)
{
    if (list_.RowCount() >= kMaxDevices) {
        velk::ShowMessage(velk::Format("You have reached the maximum number of devices (%d)", kMaxDevices));
        return;
    }
    if (!dialogs_)
        return;
    const bool source = listType_ == CDeviceListModel::kSourceList;
    DeviceDefinition definition;
    definition.prompt = "Fill in the definition for the new device";
    if (!RunDefinitionDialog(definition))
        return;
    SetChanged(true, true, true);
    // AddSourceRow hands this mode on to the list, so it is reset to keep an earlier replication
    // from affecting a single new device.
    replicationMode_ = 0;
    const CDeviceListModel::RowValues values = ValuesOf(definition);
    if (source)
        AddSourceRow(values);
    else
        AddDestinationRow(values, definition.tiePools, definition.attributes);
    list_.ResetSort();
    RefreshView();
}

// The definition is both input and result. The caller must have checked that dialogs_ is set, as
// it is used here without a test.
bool CSrcDestEditor::RunDefinitionDialog(DeviceDefinition& definition)
{
    const bool source = listType_ == CDeviceListModel::kSourceList;
    definition.label4 = source ? "Source Name (4 Characters or less):" : "Destination Name (4 Characters or less):";
    definition.label8 = source ? "Source Name (8 Characters or less):" : "Destination Name (8 Characters or less):";
    dialogOpen_ = 1;
    const bool ok = dialogs_->DefineDevice(*model_, list_, listType_, definition);
    dialogOpen_ = 0;
    return ok;
}

// Tie pools and attributes are left out, since these values serve sources too; destinations pass
// them on separately.
CDeviceListModel::RowValues CSrcDestEditor::ValuesOf(const DeviceDefinition& definition)
{
    CDeviceListModel::RowValues values;
    values.name8 = definition.name8;
    values.name4 = definition.name4;
    values.levels = definition.levels;
    values.group8 = definition.group8;
    values.group4 = definition.group4;
    values.indexText = definition.indexText;
    values.alias = definition.alias;
    values.description = definition.description;
    return values;
}

void CSrcDestEditor::OnEditDevice()
{
    const std::vector<int> selected = list_.SelectedRows();
    if (selected.empty()) {
        velk::ShowMessage("You must first select a device to edit");
        return;
    }
    if (!dialogs_)
        return;
    const bool source = listType_ == CDeviceListModel::kSourceList;
    const bool several = selected.size() > 1;
    DeviceDefinition definition;
    definition.prompt = several ? "Edit definitions of these devices" : "Edit definition of this device";
    definition.row = selected.front();
    // The index and name texts here are placeholders for the dialog. They do not reach the rows:
    // source rows take only levels and description, and destination rows get their own three texts
    // back in the loop below.
    if (several) {
        definition.name8 = "Various";
        definition.indexText = "---";
        definition.name4 = definition.alias = definition.description = "----";
    } else {
        definition.indexText = list_.Cell(selected.front(), CDeviceListModel::kIndexColumn);
        definition.name8 = list_.Cell(selected.front(), CDeviceListModel::kName8Column);
        definition.name4 = list_.Cell(selected.front(), CDeviceListModel::kName4Column);
    }
    if (!RunDefinitionDialog(definition)) {
        // Rows the dialog stepped through stay written.
        RefreshView();
        return;
    }
    SetChanged(true, false, false);
    int last = selected.back();
    if (!several) {
        // The dialog can step to other rows, so its result belongs to the row it showed last. A
        // row outside the list falls back to the selected one.
        last = definition.row >= 0 && definition.row < list_.RowCount() ? definition.row : selected.front();
        // Compared before the row is written, as the cells would otherwise already hold the new
        // texts. Changing the index from "12" to "40" raises the index flag, while an unchanged
        // 4-character name leaves its flag alone.
        SetChanged(false, definition.indexText != list_.Cell(last, CDeviceListModel::kIndexColumn),
                   definition.name4 != list_.Cell(last, CDeviceListModel::kName4Column));
        if (source)
            list_.ApplyToRow(last, ValuesOf(definition));
        else
            ApplyToDestinationRow(last, definition, false);
    } else {
        for (int row : selected) {
            if (source) {
                ApplyToSourceRows(row, definition.levels, CDeviceListModel::kLevels, definition.description);
                continue;
            }
            // A fresh copy per row keeps one row's index, names and groups from carrying over to
            // the next.
            DeviceDefinition own = definition;
            own.indexText = list_.Cell(row, CDeviceListModel::kIndexColumn);
            own.name8 = list_.Cell(row, CDeviceListModel::kName8Column);
            own.name4 = list_.Cell(row, CDeviceListModel::kName4Column);
            // Applies only when neither group was chosen. Choosing just one takes both from the
            // dialog, so the other becomes -1.
            if (definition.group8 == -1 && definition.group4 == -1) {
                // Each row keeps its own groups, as far as the model still has them.
                GroupName group;
                const devEntry* record = list_.RecordOfRow(row);
                // A missing record or a group the model no longer has gives -1, so the row does
                // not point at a group that is gone.
                own.group8 = record && model_->GetGroupByIndex(record->group8, group, 0) ? record->group8 : -1;
                own.group4 = record && model_->GetGroupByIndex(record->group4, group, 1) ? record->group4 : -1;
            }
            ApplyToDestinationRow(row, own, true);
        }
    }
    list_.SelectOnly(last);
    RefreshView();
}

void CSrcDestEditor::ApplyToSourceRows(int row, const std::array<int32_t, 16>& levels, int levelCount,
                                       const std::string& description)
{
    // The count is capped at the list's own number of levels. With 7, -1 and -3 for levels 1 to 3,
    // level 1 shows the text for 7, level 2 keeps its cell and level 3 is emptied.
    for (int level = 1; level <= std::min(levelCount, CDeviceListModel::kLevels); ++level) {
        const int column = list_.ColumnOfLevel(level);
        const int number = levels[static_cast<size_t>(level - 1)];
        // Several rows: no number leaves the cell as it is, "Remove" empties it.
        if (column < 0 || number == -1)
            continue;
        list_.SetCell(row, column, number == -3 || number == -4 ? "" : CDeviceListModel::SourceCellText(number));
    }
    devEntry* record = list_.RecordOfRow(row);
    if (record && description != "Various")
        record->description = description;
    list_.ClearMarks(row);
}

int CSrcDestEditor::AddSourceRow(const CDeviceListModel::RowValues& values)
{
    return list_.AddRow(values, replicationMode_ != 0);
}

// ---------------------------------------------------------------------------------------------
// group names, custom status, the 4-character option

void CSrcDestEditor::OnEditGroupNames(int code)
{
    bool changed = false;
    if (dialogs_ && dialogs_->EditGroupNames(*model_, list_, listType_, changed) && changed)
        SetChanged(true, false, false);
}

void CSrcDestEditor::OnCustomStatus(int code)
{
    // Unsaved changes are offered for storing before the dialog works on the model. Answering No
    // or failing validation skips the storing but still opens the dialog.
    if (HasChanges()) {
        const char* kind = listType_ == CDeviceListModel::kSourceList ? "Source" : "Destination";
        if (velk::AskYesNo(velk::Format("Changes detected in the %s list. Do you want to save them?", kind)) &&
            ValidateForLeave()) {
            // Stored deletions reach the panels as they do on OK: no panel keeps a deleted name.
            ReplayEditQueue();
            StoreList(listType_);
        }
    }
    // What "Save" wrote stays in the model after a Cancel: the list must be stored for it too.
    bool changed = false;
    if (dialogs_)
        dialogs_->EditCustomStatus(*model_, list_, listType_, changed);
    if (changed)
        SetChanged(true, false, false);
}

void CSrcDestEditor::OnValidate4CharNamesOption(int code)
{
    // Without the button, the state given through SetValidateBoxState stands, which lets the
    // command run without a screen.
    if (CVButton* box = Button("Validate 4 char names"))
        validateBox_ = box->isChecked();
    const int option = settings_.check4CharNames ? settings_.check4CharNames() : 0;
    if (velk::AskYesNo("Do you want to change the 4 char names validation option?") && validateBox_ != (option != 0)) {
        // Switching the check on raises the names flag, so names that were accepted unchecked are
        // looked at on leaving. Switching it off needs no such check.
        if (validateBox_)
            SetChanged(true, false, true);
        if (settings_.setCheck4CharNames)
            settings_.setCheck4CharNames(validateBox_ ? 1 : 0);
    }
    // Runs after a No as well, when the box and the stored option can differ.
    SyncValidateBox();
}

// ---------------------------------------------------------------------------------------------
// in-place edits

bool CSrcDestEditor::OnInPlaceEditDone(int row, int column, const std::string& previous)
{
    if (row < 0 || row >= list_.RowCount())
        return false;
    listModified_ = 1;
    const std::string typed = list_.Cell(row, column);
    if (column == CDeviceListModel::kName4Column)
        return Edit4CharName(row, typed, previous);
    if (column != CDeviceListModel::kIndexColumn)
        return true;
    // The cell already shows the typed text, so a refused index must be undone by writing the
    // previous text back.
    if (!list_.ChangeIndex(row, typed, previous)) {
        velk::ShowMessage(velk::Format("Device index cannot be greater then %d", kMaxDevices));
        list_.SetCell(row, column, previous);
        return false;
    }
    // Retyping the same index leaves this flag down, so it does not cause an index validation by
    // itself.
    if (typed != previous)
        listIndexChanged_ = 1;
    return true;
}

// Normalises the name, checks its length and finds or creates the 4-character group it belongs to.
// The row's record is written last, so a refusal leaves its name and group as they were.
bool CSrcDestEditor::Edit4CharName(int row, const std::string& typed, const std::string& previous)
{
    std::string name = UpperCase(typed);
    CConfNameFormatter::AlignNumber(name, 4);
    // Returns false so that a failing step can show its message, restore the cell and leave in one
    // statement.
    const auto refuse = [&](const std::string& message) {
        velk::ShowMessage(message);
        list_.SetCell(row, CDeviceListModel::kName4Column, previous);
        return false;
    };
    // Measured after the number has been aligned, so the limit applies to the name as it would be
    // kept, not as it was typed.
    if (name.size() > 4)
        return refuse("Name cannot be more than 4 characters");
    // Written even when the name turns out equal to the previous one, because the cell still holds
    // the raw input, perhaps in lower case.
    list_.SetCell(row, CDeviceListModel::kName4Column, name);
    if (name == previous)
        return true;
    listNamesChanged_ = 1;
    int group = model_->FindGroup4ForName(name);
    if (group == -1) {
        GroupName created;
        created.name = name;
        // The new group is named after the base of the device name, not the full name, so that
        // other names with the same base can share it.
        CConfNameFormatter::GetNameBase(created.name);
        created.name = Trimmed(created.name);
        group = model_->SetGroupName4(created);
        if (group < 0)
            return refuse(velk::Format("Group name ' %s ' couldn't be created.", created.name.c_str()));
        if (settings_.newGroupMessage && settings_.newGroupMessage())
            velk::ShowMessage(velk::Format("New Group name ' %s ' created.", created.name.c_str()));
    }
    if (devEntry* record = list_.RecordOfRow(row)) {
        record->group4 = group;
        record->name4 = name;
    }
    return true;
}
