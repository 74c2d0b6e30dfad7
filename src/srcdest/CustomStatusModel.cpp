/*
 * Keeps the custom status table as a flat list of rows in pairs: the even row holds a device's
 * index, name and 8-character names, the odd row below it the 4-character ones. Init has to run
 * first, since it sets the column titles that give every row its width. Drops, double-clicks,
 * deletes and edits then work on the rows alone, and WriteCustomStatus checks them and puts them
 * back into the editor's table. Rows are added and removed only in twos; the row % 2 arithmetic
 * throughout depends on it.
 */
#include "srcdest/CustomStatusModel.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "controller/ConfigTextScanner.h"
#include "controller/IndexedRows.h"
#include "controller/QX7Editor.h"
#include "platform/Format.h"
#include "platform/Prompt.h"
#include "srcdest/DeviceListModel.h"
#include "srcdest/FieldTrim.h"

namespace {

using fieldtrim::Trim;

constexpr const char* kLabel8 = "8 Char Name";
constexpr const char* kLabel4 = "4 Char Name";

}  // namespace

CCustomStatusModel::CCustomStatusModel(CQX7Editor& model, const CDeviceListModel& list, int kind)
    : model_(model), list_(list), sources_(kind == CDeviceListModel::kSourceList)
{
}

int CCustomStatusModel::Table() const { return sources_ ? CQX7Editor::kSourceTable : CQX7Editor::kDestTable; }

void CCustomStatusModel::Init()
{
    // The titles come before LoadCustomStatus, which makes each row as wide as this list. Sources
    // get one name column per level, destinations a single one.
    titles_ = {"Index", KindTitle(), "Nr. Char"};
    if (sources_) {
        for (int column = CDeviceListModel::kFirstLevelColumn; column < list_.ColumnCount(); ++column)
            titles_.push_back(list_.ColumnTitle(column));
    } else {
        titles_.push_back("Level");
    }
    BuildTree();
    LoadCustomStatus();
    // Cleared last, so that a freshly loaded table counts as unchanged and a double-click adds
    // nothing until a first drop has set the insert row.
    changed_ = saved_ = dropped_ = false;
    insertRow_ = -1;
}

void CCustomStatusModel::BuildTree()
{
    tree_.clear();
    // The tree lists the devices of the controller loaded by name into a separate editor, while
    // the rows are resolved against model_. Without a controller name, or when loading fails, the
    // tree stays empty.
    CQX7Editor stored(model_.GetContext());
    const std::string controller = stored.FindControllerName();
    if (controller.empty() || !stored.LoadByName(controller))
        return;
    const CSrcDestDeviceList& catalogue = sources_ ? stored.Sources : stored.Destinations;
    // -1 both starts the walk and ends it.
    for (int index = catalogue.GetNextDeviceIndex(-1); index != -1; index = catalogue.GetNextDeviceIndex(index))
        tree_.push_back({Trim(catalogue.GetName8(index)), index});
    // Names compare character by character, so "CAM 10" comes before "CAM 2"; equal names keep
    // their catalogue order.
    std::stable_sort(tree_.begin(), tree_.end(), [](const TreeItem& a, const TreeItem& b) { return a.name < b.name; });
}

void CCustomStatusModel::LoadCustomStatus()
{
    rows_.clear();
    const CSrcDestDeviceList& catalogue = sources_ ? model_.Sources : model_.Destinations;
    const size_t columns = titles_.size();
    for (const CustomStatus& record : model_.CustomStatusTable(Table())) {
        // A negative row index marks a record that takes no place in the list.
        if (record.rowIndex < 0)
            continue;
        Row top{std::vector<std::string>(columns), record.deviceIndex, false};
        Row bottom{std::vector<std::string>(columns), record.deviceIndex, false};
        top.cells[0] = velk::Format("%d", record.rowIndex);
        top.cells[1] = catalogue.GetName8(record.deviceIndex);
        top.cells[2] = kLabel8;
        bottom.cells[2] = kLabel4;
        size_t column = kFirstNameColumn;
        // The column bound keeps a record with more flagged slots than there are name columns from
        // writing past the row. A destination uses slot 0 only.
        for (size_t slot = 0; slot < record.names8.size() && column < columns; ++slot) {
            if (sources_ ? record.levelFlags[slot] != 1 : slot != 0)
                continue;
            top.cells[column] = record.names8[slot];
            bottom.cells[column] = record.names4[slot];
            ++column;
        }
        rows_.push_back(std::move(top));
        rows_.push_back(std::move(bottom));
    }
}

// Tries the name as given, then compares with the blanks trimmed on both sides, because the tree
// offers trimmed names while the catalogue's may be padded. Returns -1 when neither finds it.
int CCustomStatusModel::IndexOfName(const std::string& name) const
{
    const CSrcDestDeviceList& catalogue = sources_ ? model_.Sources : model_.Destinations;
    const int exact = catalogue.LookupIndexByName(name);
    if (exact >= 0)
        return exact;
    for (int index = catalogue.GetNextDeviceIndex(-1); index != -1; index = catalogue.GetNextDeviceIndex(index))
        if (Trim(catalogue.GetName8(index)) == Trim(name))
            return index;
    return -1;
}

// Only top rows carry a device name, hence the step of two; the result is a pair's top row, or -1.
int CCustomStatusModel::RowOfName(const std::string& name) const
{
    for (size_t row = 0; row < rows_.size(); row += 2)
        if (Trim(rows_[row].cells[1]) == Trim(name))
            return static_cast<int>(row);
    return -1;
}

// Indexes 0, 1 and 3 in use give 2, and an empty list gives 0.
int CCustomStatusModel::GetLowestFreeIndex() const
{
    std::set<int> used;
    for (size_t row = 0; row < rows_.size(); row += 2)
        used.insert(std::atoi(rows_[row].cells[0].c_str()));
    int index = 0;
    while (used.count(index))
        ++index;
    return index;
}

// Puts a device on the pair that holds startRow and returns the top row of the next pair, or -1
// for an unknown name. Row 5 means the pair 4 and 5, so the result is 6. An existing pair keeps
// its index and level names and only changes its device; from the end of the list on, a new pair
// is made. startRow must not be negative: Drop turns a negative row into the end, and
// AddByDoubleClick waits for a drop.
int CCustomStatusModel::AddAt(const std::string& name, int startRow)
{
    if (startRow % 2)
        --startRow;
    const int deviceIndex = IndexOfName(name);
    if (deviceIndex < 0)
        return -1;
    if (startRow >= static_cast<int>(rows_.size())) {
        // The insert row kept from an earlier drop can lie past the end once pairs have been
        // deleted.
        startRow = static_cast<int>(rows_.size());
        Row top{std::vector<std::string>(titles_.size()), -1, false};
        Row bottom = top;
        // The free index is looked up before the new pair joins the list; its empty index cell
        // would otherwise read as 0 and count as used.
        top.cells[0] = velk::Format("%d", GetLowestFreeIndex());
        rows_.push_back(std::move(top));
        rows_.push_back(std::move(bottom));
    }
    // These references are taken after the push_back calls, which may move the rows in memory.
    Row& top = rows_[static_cast<size_t>(startRow)];
    Row& bottom = rows_[static_cast<size_t>(startRow) + 1];
    top.cells[1] = Trim(name);
    top.cells[2] = kLabel8;
    bottom.cells[2] = kLabel4;
    top.deviceIndex = bottom.deviceIndex = deviceIndex;
    changed_ = true;
    return startRow + 2;
}

void CCustomStatusModel::Drop(const std::vector<std::string>& names, int startRow)
{
    // Each device that is added moves the row on by a pair. With 4 rows, three new names dropped
    // at row 2 replace the device of rows 2 and 3, then append pairs at 4 and 6, and the insert
    // row becomes 8.
    int row = startRow < 0 ? static_cast<int>(rows_.size()) : startRow;
    for (const std::string& name : names) {
        const int listed = RowOfName(name);
        if (listed >= 0) {
            // A device dropped on its own pair is passed over without a message: for row 5 that is
            // the pair whose top row is 4.
            if (listed != row - row % 2)
                velk::ShowMessage(velk::Format("The Device: %s is already in the List", Trim(name).c_str()));
            continue;
        }
        const int next = AddAt(name, row);
        if (next >= 0)
            row = next;
    }
    insertRow_ = row;
    dropped_ = true;
}

bool CCustomStatusModel::AddByDoubleClick(const std::string& name)
{
    if (!dropped_)
        return false;
    if (RowOfName(name) >= 0) {
        velk::ShowMessage(velk::Format("The Device: %s is already in the List", Trim(name).c_str()));
        return false;
    }
    // Successive double-clicks continue where the last drop or double-click ended, as the insert
    // row moves on with each device added.
    const int next = AddAt(Trim(name), insertRow_);
    if (next < 0)
        return false;
    insertRow_ = next;
    return true;
}

void CCustomStatusModel::SelectPair(int row, bool alone)
{
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return;
    if (alone)
        for (Row& each : rows_)
            each.selected = false;
    const size_t top = static_cast<size_t>(row - row % 2);
    rows_[top].selected = rows_[top + 1].selected = true;
}

// The result is in ascending order, so with one pair selected the first entry is its top row; the
// question in DeleteSelected reads the device name from there.
std::vector<size_t> CCustomStatusModel::SelectedRows() const
{
    std::vector<size_t> selected;
    for (size_t row = 0; row < rows_.size(); ++row)
        if (rows_[row].selected)
            selected.push_back(row);
    return selected;
}

void CCustomStatusModel::DeleteSelected()
{
    std::vector<size_t> selected = SelectedRows();
    if (selected.empty()) {
        velk::ShowMessage("Select a device from the Custom Status list first");
        return;
    }
    const std::string question =
        selected.size() == 2
            ? velk::Format("Do you want to delete device: %s from the Custom Status list?", rows_[selected[0]].cells[1].c_str())
            : std::string("Do you want to delete these devices from the Custom Status list?");
    if (!velk::AskYesNo(question))
        return;
    changed_ = true;
    // Fewer than three rows are a single pair, for which the first row is enough.
    if (selected.size() < 3)
        selected.resize(1);
    // The set folds both rows of a pair into one entry: rows 4, 5, 8 and 9 give 4 and 8.
    std::set<size_t> tops;
    for (size_t row : selected)
        tops.insert(row - row % 2);
    // Erasing runs from the bottom up. Taking out 4 and 5 first would shift the pair at 8 to 6 and
    // leave its stored position wrong.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        rows_.erase(rows_.begin() + static_cast<long>(*it), rows_.begin() + static_cast<long>(*it) + 2);
}

// Returns false only for a name that has to be corrected. The change is noted even then, since the
// caller has already stored the text. The 8-character limit is left to CheckNames.
bool CCustomStatusModel::CellEdited(int row, int column)
{
    if (row < 0 || row >= static_cast<int>(rows_.size()) || column < kFirstNameColumn)
        return true;
    changed_ = true;
    if (row % 2 && rows_[static_cast<size_t>(row)].cells[static_cast<size_t>(column)].size() > 4) {
        velk::ShowMessage("4 Char name needs at most 4 characters");
        return false;
    }
    return true;
}

bool CCustomStatusModel::EditSetup(std::string& index, std::string& device, std::vector<LevelNames>& names) const
{
    const std::vector<size_t> selected = SelectedRows();
    if (selected.empty()) {
        velk::ShowMessage("Select Custom Status to edit");
        return false;
    }
    names.clear();
    for (size_t column = kFirstNameColumn; column < titles_.size(); ++column)
        names.push_back({titles_[column], {}, {}});
    index.clear();
    device.clear();
    // More than two rows mean several pairs, whose names may differ, so the fields start blank.
    if (selected.size() > 2) {
        index = device = "Various";
    } else if (selected.size() == 2) {
        const size_t top = selected[0] - selected[0] % 2;
        index = rows_[top].cells[0];
        device = rows_[top].cells[1];
        for (size_t i = 0; i < names.size(); ++i) {
            names[i].name8 = rows_[top].cells[kFirstNameColumn + i];
            names[i].name4 = rows_[top + 1].cells[kFirstNameColumn + i];
        }
    }
    return true;
}

void CCustomStatusModel::ApplyEdit(const std::vector<LevelNames>& names)
{
    for (size_t row = 0; row < rows_.size(); ++row) {
        if (!rows_[row].selected)
            continue;
        // Row parity picks the length of name. A blank field is applied like any other and clears
        // that name in every selected row.
        for (size_t i = 0; i < names.size() && kFirstNameColumn + i < titles_.size(); ++i)
            rows_[row].cells[kFirstNameColumn + i] = row % 2 ? names[i].name4 : names[i].name8;
    }
    changed_ = true;
}

void CCustomStatusModel::OnEdit()
{
    CEditCustomStatusModel edit;
    if (EditSetup(edit.index, edit.device, edit.names) && velk::RunDialog(edit) == velk::IDOK)
        ApplyEdit(edit.names);
}

// Covers every row, not just typed cells, because names from a loaded table or from ApplyEdit have
// not passed CellEdited. "CAMERA", with 6 characters, passes in an upper row and is refused in a
// lower one. Stops at the first name that fails.
bool CCustomStatusModel::CheckNames() const
{
    for (size_t row = 0; row < rows_.size(); ++row)
        for (size_t column = kFirstNameColumn; column < rows_[row].cells.size(); ++column) {
            const std::string& name = rows_[row].cells[column];
            // Panel files lay these names out in fixed-width fields.
            if (row % 2 && name.size() > 4) {
                velk::ShowMessage("4 Char name needs at most 4 characters");
                return false;
            }
            if (!(row % 2) && name.size() > 8) {
                velk::ShowMessage("8 Char name needs at most 8 characters");
                return false;
            }
            // The controller text quotes them; a comma or a quote would cut the row.
            if (!IsQuotableName(name)) {
                velk::ShowMessage("Names and descriptions cannot hold a comma or a double quote");
                return false;
            }
        }
    return true;
}

bool CCustomStatusModel::WriteCustomStatus()
{
    // Checked before the table is reset, so a refused name leaves the editor's table as it was.
    if (!CheckNames())
        return false;
    const int table = Table();
    model_.ResetCustomStatus(table);
    model_.ClearCustomStatus(table);
    for (size_t row = 0; row + 1 < rows_.size(); row += 2) {
        const Row& top = rows_[row];
        const Row& bottom = rows_[row + 1];
        CustomStatus record;
        record.rowIndex = std::atoi(top.cells[0].c_str());
        record.deviceIndex = top.deviceIndex;
        if (sources_) {
            LevelConfigData level;
            for (int i = 0; model_.GetLevelAt(i, level); ++i) {
                // Level numbers count from 1 and slots from 0; anything outside 1 to 16 has no
                // slot.
                if (level.levelNumber < 1 || level.levelNumber > 16)
                    continue;
                // The search starts at the name columns, so a level that happens to be called
                // "Index" cannot match a fixed title. A level without a column leaves its slot
                // unflagged.
                const auto title = std::find(titles_.begin() + kFirstNameColumn, titles_.end(), level.name);
                if (title == titles_.end())
                    continue;
                const size_t column = static_cast<size_t>(title - titles_.begin());
                const size_t slot = static_cast<size_t>(level.levelNumber - 1);
                record.names8[slot] = top.cells[column];
                record.names4[slot] = bottom.cells[column];
                record.levelFlags[slot] = 1;
                // The mask has one bit per slot: levels 1 and 3 give 1 + 4 = 5.
                record.levelMask |= 1 << slot;
            }
        } else if (titles_.size() > kFirstNameColumn) {
            record.names8[0] = top.cells[kFirstNameColumn];
            record.names4[0] = bottom.cells[kFirstNameColumn];
            record.levelFlags[0] = 1;
            record.levelMask = 1;
        }
        model_.SetCustomStatus(record, table);
    }
    saved_ = true;
    return true;
}
