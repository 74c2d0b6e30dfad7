#include <optional>
#include <unordered_map>

#include "platform/Format.h"
#include "platform/Prompt.h"
#include "srcdest/SrcDestEditor.h"
#include "store/TsxDataStore.h"

// Validation of the list and its storing into the controller configuration.

namespace {

bool IsBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// Whether the rows stored every device as it was: the same names, each with what a row sets.
bool SameDevices(const CSrcDestDeviceList& stored, const CSrcDestDeviceList& before)
{
    if (stored.GetDeviceCount() != before.GetDeviceCount())
        return false;
    for (int slot = 0; slot < stored.GetSize(); ++slot) {
        const CSrcDestDeviceDef* device = stored.GetDeviceAtSlot(slot);
        if (!device || !device->inUse)
            continue;
        const CSrcDestDeviceDef* was = before.GetDeviceByName(device->name8);
        if (!was || was->inUse != device->inUse || was->deviceIndex != device->deviceIndex ||
            was->name4 != device->name4 || was->group != device->group || was->group4 != device->group4 ||
            was->alias != device->alias || was->description != device->description ||
            was->levelCount != device->levelCount || was->levels != device->levels)
            return false;
    }
    return true;
}

}  // namespace

void CSrcDestEditor::ShowStatus(const std::string& text) const
{
    if (settings_.statusText)
        settings_.statusText(text);
}

void CSrcDestEditor::ShowProgress(int position, int range) const
{
    if (settings_.statusProgress)
        settings_.statusProgress(position, range);
}

void CSrcDestEditor::SelectPair(int first, int second)
{
    for (int row = 0; row < list_.RowCount(); ++row)
        list_.SetSelected(row, row == first || row == second);
    RefreshView();
}

int CSrcDestEditor::FillBlankIndex(int row, const CDeviceListModel::RecordsByName& records)
{
    int index = records.IndexOf(list_.Cell(row, CDeviceListModel::kName8Column));
    if (index < 0)
        index = list_.TakeLowestFreeIndex();
    list_.SetCell(row, CDeviceListModel::kIndexColumn, index < 0 ? "" : std::to_string(index));
    if (devEntry* record = list_.RecordOfRow(row))
        record->deviceIndex = index;
    return index;
}

int CSrcDestEditor::ValidateIndexes()
{
    if (!HasChanges() || !IndexesChanged())
        return -1;
    const int rows = list_.RowCount();
    ShowStatus("Validating Indexes...");
    ShowProgress(0, rows);
    // Every blank first, so that a filled index is compared with every other row too.
    std::vector<int> indexes(static_cast<size_t>(rows));
    std::optional<CDeviceListModel::RecordsByName> records;
    for (int row = 0; row < rows; ++row) {
        indexes[static_cast<size_t>(row)] = CDeviceListModel::ParseIndex(list_.Cell(row, CDeviceListModel::kIndexColumn));
        if (IsBlank(list_.Cell(row, CDeviceListModel::kIndexColumn))) {
            ShowStatus("Blank Id detected, finding new...");
            if (!records)
                records.emplace(list_);
            indexes[static_cast<size_t>(row)] = FillBlankIndex(row, *records);
        }
    }
    // By number, so that "012" and "12" are one index.
    std::unordered_map<int, int> firstRow;
    for (int row = 0; row < rows; ++row) {
        ShowProgress(row + 1, rows);
        const int index = indexes[static_cast<size_t>(row)];
        if (index < 0)
            continue;
        const auto [at, added] = firstRow.emplace(index, row);
        if (added)
            continue;
        ShowProgress(0, 0);
        SelectPair(at->second, row);
        const std::string message = velk::Format("Index %d is repeated", index);
        ShowStatus(message);  // and the pane keeps it
        velk::ShowMessage(message);
        return index;
    }
    ShowProgress(0, 0);
    ShowStatus({});  // the pane's own text again
    return -1;
}

std::string CSrcDestEditor::Validate4CharNames()
{
    const bool option = settings_.check4CharNames && settings_.check4CharNames();
    if (!option || !HasChanges() || !NamesChanged())
        return {};
    const int rows = list_.RowCount();
    ShowStatus("Validating 4 char Names...");
    ShowProgress(0, rows);
    std::unordered_map<std::string, int> firstRow;
    for (int row = 0; row < rows; ++row) {
        ShowProgress(row + 1, rows);
        const std::string& name = list_.Cell(row, CDeviceListModel::kName4Column);
        if (name.empty())
            continue;
        // A name stored longer than its width (by an older program) would be cut by every panel.
        const bool tooLong = name.size() > 4;
        const auto [at, added] = firstRow.emplace(name, row);
        if (added && !tooLong)
            continue;
        ShowProgress(0, 0);
        SelectPair(tooLong ? row : at->second, row);
        const char* text = tooLong ? "4 char name %s is more than 4 characters" : "4 char name %s is repeated";
        const std::string message = velk::Format(text, name.c_str());
        ShowStatus(message);
        velk::ShowMessage(message);
        return name;
    }
    ShowProgress(0, 0);
    ShowStatus({});
    return {};
}

void CSrcDestEditor::StoreList(int code)
{
    list_.ResetSort();
    if (HasChanges()) {
        if (context_.requestAutomaticExport)
            context_.requestAutomaticExport();
        if (settings_.markModified)
            settings_.markModified();
    }
    const bool source = listType_ == CDeviceListModel::kSourceList;
    CSrcDestDeviceList& catalogue = source ? model_->Sources : model_->Destinations;
    const CSrcDestDeviceList previous = catalogue;
    // No record changes its name from here on: each row finds its record through one index.
    const CDeviceListModel::RecordsByName records(list_);
    // The rows that name a device follow it before the catalogue is rebuilt, so that the rows a
    // new device brings (its pending tie pools) are not taken for the moved ones.
    DeviceIndexMap moved;
    (source ? moved.sources : moved.destinations) = IndexMapOfRows(previous, records);
    model_->ApplyIndexMap(moved);
    catalogue.RemoveAll();

    std::vector<std::string> repeated;
    for (int row = 0; row < list_.RowCount(); ++row)
        StoreRow(row, catalogue, previous, records, repeated);
    // Rows that changed no device keep the catalogue's stored order: rebuilt in name order it
    // would rewrite the stored text with nothing changed.
    if (SameDevices(catalogue, previous))
        catalogue = previous;
    if (!repeated.empty()) {
        std::string names;
        for (const std::string& name : repeated)
            names += (names.empty() ? "" : ", ") + name;
        velk::ShowMessage(velk::Format("These names are listed more than once; only their first row was stored: %s",
                                       names.c_str()));
    }
    if (context_.store) {
        // A store whose folder is gone would take the text into files that reach no disk, or
        // refuse it without a reason: the user is told why, as a save tells.
        const std::string refused = context_.store->RefusalOfUnreadableStore(
            velk::Format("the configuration of %s was not stored", controllerName_.c_str()));
        if (!refused.empty())
            velk::ShowMessage(refused, velk::MB_OK | velk::MB_ICONWARNING);
        else if (model_->SaveToDataStore(controllerName_, source ? "the Sources list" : "the Destinations list", moved) != 1)
            velk::ShowMessage(velk::Format("The configuration of %s could not be stored.", controllerName_.c_str()));
    }
    ClearChangeFlags();
    RefreshView();
}

void CSrcDestEditor::StoreRow(int row, CSrcDestDeviceList& catalogue, const CSrcDestDeviceList& previous,
                              const CDeviceListModel::RecordsByName& records, std::vector<std::string>& repeated)
{
    const std::string name8 = list_.Cell(row, CDeviceListModel::kName8Column);
    int index = CDeviceListModel::ParseIndex(list_.Cell(row, CDeviceListModel::kIndexColumn));
    if (IsBlank(list_.Cell(row, CDeviceListModel::kIndexColumn)))
        index = FillBlankIndex(row, records);

    // A device that was stored keeps what the list does not show: the numbers of levels
    // without a column among them.
    CSrcDestDeviceDef definition;
    const int storedIndex = StoredIndexOfRow(row);
    if (const CSrcDestDeviceDef* stored = storedIndex >= 0 ? previous.GetDevice(storedIndex) : previous.GetDeviceByName(name8))
        definition = *stored;
    definition.deviceIndex = index;
    definition.name8 = name8;
    definition.name4 = list_.Cell(row, CDeviceListModel::kName4Column);
    if (listType_ == CDeviceListModel::kDestinationList) {
        desttiepool pending;
        if (GetNamedTiePools(name8, pending))
            model_->SetDestTiePool(DestTiePool{index, pending.values});
        if (GetNamedAttributes(name8, pending))
            model_->SetDestAttributes(DestTiePool{index, pending.values});
    }
    if (const devEntry* record = records.Find(name8)) {
        definition.group = record->group8;
        definition.group4 = record->group4;
        definition.alias = record->alias;
        definition.description = record->description;
    }
    const bool source = listType_ == CDeviceListModel::kSourceList;
    for (const CDeviceListModel::LevelColumn& column : list_.LevelColumns())
        definition.levels[static_cast<size_t>(column.level - 1)] =
            CDeviceListModel::ParseLevelCell(list_.Cell(row, list_.ColumnOfLevel(column.level)), source);
    definition.inUse = 1;
    definition.levelCount = CSrcDestDeviceDef::kLevels;
    if (catalogue.AddDevice(definition) < 0)
        repeated.push_back(name8);
    else if (devEntry* record = list_.RecordOfRow(row))
        record->storedIndex = index;  // the rows stored now name the device by it
}

std::map<int32_t, int32_t> CSrcDestEditor::IndexMapOfRows(const CSrcDestDeviceList& previous,
                                                           const CDeviceListModel::RecordsByName& records)
{
    std::map<int32_t, int32_t> moved;
    for (int slot = 0; slot < previous.GetSize(); ++slot)
        if (const CSrcDestDeviceDef* device = previous.GetDeviceAtSlot(slot); device && device->deviceIndex >= 0)
            moved[device->deviceIndex] = DeviceIndexMap::kGone;
    for (int row = 0; row < list_.RowCount(); ++row) {
        const int stored = StoredIndexOfRow(row);
        if (stored < 0 || !moved.contains(stored))
            continue;
        const int index = IsBlank(list_.Cell(row, CDeviceListModel::kIndexColumn))
                              ? FillBlankIndex(row, records)
                              : CDeviceListModel::ParseIndex(list_.Cell(row, CDeviceListModel::kIndexColumn));
        moved[stored] = index < 0 ? DeviceIndexMap::kGone : index;
    }
    std::erase_if(moved, [](const auto& entry) { return entry.first == entry.second; });
    return moved;
}
