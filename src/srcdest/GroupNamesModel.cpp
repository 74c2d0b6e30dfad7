/*
 * Keeps a working copy of the 8-character and 4-character group tables while the user edits them.
 * FillLists copies the groups into text rows; adding, resizing, deleting and sorting touch only
 * these rows, and ApplyToModel replaces the controller's tables with them. Deleting and shrinking
 * a group depend on the devices that use it, which ForEachDevice gathers from both the source and
 * the destination side. The class for a new group shares the name and size checks, so AddGroup can
 * take its result without checking again.
 */
#include "srcdest/GroupNamesModel.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>

#include "controller/ConfigTextScanner.h"
#include "controller/IndexedRows.h"
#include "controller/QX7Editor.h"
#include "platform/Format.h"
#include "platform/NameBytes.h"
#include "platform/Prompt.h"
#include "srcdest/DeviceListModel.h"
#include "srcdest/FieldTrim.h"

namespace {

using fieldtrim::TrimLeft;

// Text that does not start with a number reads as 0.
int Number(const std::string& text) { return std::atoi(text.c_str()); }

}  // namespace

CGrpNamesModel::CGrpNamesModel(CQX7Editor& model, const CDeviceListModel& list, int listType)
    : model_(model), list_(list), listType_(listType)
{
}

void CGrpNamesModel::FillLists()
{
    changed_ = false;
    for (int table = 0; table < 2; ++table) {
        std::vector<Row>& rows = lists_[static_cast<size_t>(table)];
        rows.clear();
        const std::vector<GroupName>& groups = model_.GetGroups(table);
        // A row remembers its position in the controller's table; rows added later carry -1 there.
        for (size_t i = 0; i < groups.size(); ++i)
            rows.push_back({velk::Format("%d", groups[i].index), groups[i].name,
                            velk::Format("%d", groups[i].extensionSize), static_cast<int>(i), false});
    }
}

std::string CGrpNamesModel::MaximumValue(const std::string& name, int size, int width)
{
    // The name stands on the left, the nines on the right, with blanks between: CAM with size 2 in
    // width 8 gives CAM, three blanks and 99. If the two leave no room, no blanks are put in.
    const int nines = std::max(0, size);
    const int blanks = width - static_cast<int>(name.size()) - nines;
    return name + std::string(static_cast<size_t>(std::max(0, blanks)), ' ') + std::string(static_cast<size_t>(nines), '9');
}

void CGrpNamesModel::RowClicked(int table, int row)
{
    const std::vector<Row>& rows = List(table);
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return;
    const Row& shown = rows[static_cast<size_t>(row)];
    maximum_[static_cast<size_t>(Table(table))] = MaximumValue(shown.name, Number(shown.extSize), Width(table));
}

bool CGrpNamesModel::CheckName(std::string& name, const std::vector<Row>& list)
{
    // Leading blanks are ignored in the checks but stay in name; AddGroup removes them when it
    // stores the row. The comparison with the other rows is case-sensitive.
    const std::string trimmed = TrimLeft(name);
    if (trimmed.empty()) {
        velk::ShowMessage("Group name can't be blank");
        return false;
    }
    for (const Row& row : list)
        if (row.name == trimmed) {
            velk::ShowMessage("Group Name is duplicate in the list");
            // The cleared name also empties the field, as the dialog shows it again after a
            // refusal.
            name.clear();
            return false;
        }
    // The controller text quotes group names; a comma or a quote would cut the row.
    if (!IsQuotableName(trimmed)) {
        velk::ShowMessage("Names and descriptions cannot hold a comma or a double quote");
        return false;
    }
    return true;
}

bool CGrpNamesModel::CheckExtSize(std::string& extSize, const std::string& name, int width)
{
    const std::string trimmed = TrimLeft(extSize);
    if (trimmed.empty()) {
        velk::ShowMessage("Extension size can't be blank");
        return false;
    }
    // Name and extension share the width: a name of 3 bytes in width 8 leaves at most 5, and one
    // that fills the width allows only 0.
    const int most = width - static_cast<int>(TrimLeft(name).size());
    if (Number(trimmed) > most) {
        velk::ShowMessage(velk::Format("The extension size can not be more than %d", most));
        extSize.clear();
        return false;
    }
    return true;
}

int CGrpNamesModel::LowestFreeIndex(int table) const
{
    const std::vector<Row>& rows = List(table);
    int index = 0;
    // Indexes 0, 1 and 3 give 2. The search covers the working rows, so the index of a group
    // deleted in this session is free again.
    while (std::any_of(rows.begin(), rows.end(), [&](const Row& row) { return Number(row.index) == index; }))
        ++index;
    return index;
}

void CGrpNamesModel::OnAdd(int table)
{
    // The list goes along so that the new name can be checked for duplicates before the dialog
    // closes.
    CAddGrpNameModel add(List(table), Table(table));
    if (velk::RunDialog(add) == velk::IDOK)
        AddGroup(table, add.name, add.extSize);
}

void CGrpNamesModel::AddGroup(int table, const std::string& name, const std::string& extSize)
{
    List(table).push_back({velk::Format("%d", LowestFreeIndex(table)), TrimLeft(name), TrimLeft(extSize), -1, false});
    changed_ = true;
}

template <typename Visit>
void CGrpNamesModel::ForEachDevice(int table, Visit visit) const
{
    // The side being edited is read from the open list, so its unsaved rows count; rows without a
    // record number are passed over. The other side comes from the controller data. The visitor
    // gets the group and the name that belong to the table.
    for (const devEntry& record : list_.Records())
        if (record.recordNumber != -1)
            visit(table == 0 ? record.group8 : record.group4, table == 0 ? record.name8 : record.name4);
    const CSrcDestDeviceList& other =
        listType_ == CDeviceListModel::kSourceList ? model_.Destinations : model_.Sources;
    // The value -1 both starts the walk and marks its end.
    for (int index = other.GetNextDeviceIndex(-1); index != -1; index = other.GetNextDeviceIndex(index))
        if (const CSrcDestDeviceDef* device = other.GetDevice(index))
            visit(table == 0 ? device->group : device->group4, table == 0 ? device->name8 : device->name4);
}

bool CGrpNamesModel::CanDeleteGroup(int table, int groupIndex) const
{
    bool used = false;
    // The walk cannot be stopped early, so the result is gathered over all devices.
    ForEachDevice(Table(table), [&](int group, const std::string&) { used = used || group == groupIndex; });
    return !used;
}

int CGrpNamesModel::MinimumExtSize(int groupIndex, int table) const
{
    GroupName group;
    // A group that the controller data does not hold has no minimum, so the result is 0.
    if (!model_.GetGroupByIndex(groupIndex, group, Table(table)))
        return 0;
    const size_t size = static_cast<size_t>(std::max(0, group.extensionSize));
    int minimum = 0;
    ForEachDevice(Table(table), [&](int id, const std::string& name) {
        if (id != groupIndex)
            return;
        // The names are cut by the stored size, not the one just typed. With size 3, a name ending
        // in a blank and 12 has the extension 12 after trimming, so the group needs at least 2.
        // The longest such extension in the group counts.
        const std::string extension = name.size() > size ? name.substr(name.size() - size) : name;
        minimum = std::max(minimum, static_cast<int>(TrimLeft(extension).size()));
    });
    return minimum;
}

bool CGrpNamesModel::OnExtSizeEdited(int table, int row, const std::string& previous)
{
    std::vector<Row>& rows = List(table);
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return false;
    Row& edited = rows[static_cast<size_t>(row)];
    const int size = Number(edited.extSize);
    // The size has to leave room for the name and still hold the longest extension in use. For a
    // 3-byte name in width 8 with extensions of up to 2 characters, 2 to 5 is accepted.
    const int most = Width(table) - static_cast<int>(edited.name.size());
    const int least = MinimumExtSize(Number(edited.index), table);
    bool accepted = true;
    if (size > most || size < least) {
        velk::ShowMessage(
            velk::Format("The extension size can not be more than: %d  or less than  %d", most, least));
        edited.extSize = previous;
        accepted = false;
    } else if (edited.extSize != previous) {
        // A new size changes how every name of the group splits: the list must be saved.
        changed_ = true;
    }
    maximum_[static_cast<size_t>(Table(table))] = MaximumValue(edited.name, size, Width(table));
    return accepted;
}

void CGrpNamesModel::DeleteSelectedGroups(int table)
{
    std::vector<Row>& rows = List(table);
    // The flags must be up to date before this call, as nothing here looks at the view's
    // selection.
    const auto selected = std::count_if(rows.begin(), rows.end(), [](const Row& row) { return row.selected; });
    if (selected == 0) {
        velk::ShowMessage("Select Grpname to delete first");
        return;
    }
    const auto first = std::find_if(rows.begin(), rows.end(), [](const Row& row) { return row.selected; });
    const std::string question = selected == 1
                                     ? velk::Format("Do you want to delete this Group name: %s?", first->name.c_str())
                                     : std::string("Do you want to delete these Group names?");
    if (!velk::AskYesNo(question))
        return;
    for (auto it = rows.begin(); it != rows.end();) {
        if (!it->selected) {
            ++it;
            continue;
        }
        // Each group is judged on its own, so unused ones go even when others are refused. erase
        // returns the next row, so the iterator moves on by itself only when a row stays.
        if (CanDeleteGroup(table, Number(it->index))) {
            it = rows.erase(it);
            changed_ = true;
            continue;
        }
        velk::ShowMessage(velk::Format("The Group Name: %s can't be deleted, It has devices associated to it.",
                                       it->name.c_str()));
        // A refused group loses its mark, and the loop goes on with the next row.
        it->selected = false;
        ++it;
    }
}

void CGrpNamesModel::SortList(int table, int column)
{
    if (column < 0 || column > 2)
        return;
    // The direction is kept for each column, shared by the two tables, and turned round after
    // every sort.
    const bool descending = descending_[static_cast<size_t>(column)];
    auto key = [column](const Row& first, const Row& second) {
        if (column == 1)
            return strcasecmp(first.name.c_str(), second.name.c_str()) < 0;
        // Indexes and sizes are compared as numbers, so 10 comes after 9 rather than before it.
        return column == 0 ? Number(first.index) < Number(second.index) : Number(first.extSize) < Number(second.extSize);
    };
    std::vector<Row>& rows = List(table);
    // Descending order swaps the arguments instead of negating the result: equal rows must compare
    // as not less in both directions, and they then keep their present order.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const Row& a, const Row& b) { return descending ? key(b, a) : key(a, b); });
    descending_[static_cast<size_t>(column)] = !descending;
}

void CGrpNamesModel::ApplyToModel()
{
    for (int table = 0; table < 2; ++table) {
        // The tables are emptied before the rows are written, so deleted groups do not survive.
        // The groups are stored in the order the rows have now, after any sorting.
        model_.ResetGroupNames(table);
        model_.ClearGroupNames(table);
        for (const Row& row : List(table)) {
            GroupName group;
            group.index = Number(row.index);
            group.name = row.name;
            group.extensionSize = Number(row.extSize);
            if (table == 0)
                model_.SetGroupName(group);
            else
                model_.SetGroupName4(group);
        }
    }
}

int CAddGrpNameModel::OnOK()
{
    // The name is checked first, since the largest extension size depends on its length.
    if (!CGrpNamesModel::CheckName(name, list_))
        return kNameEdit;
    // The group name goes into the device names, which hold NameLength() bytes of UTF-8.
    const size_t maxBytes = static_cast<size_t>(NameLength());
    // The size in bytes counts, without the leading blanks that AddGroup drops anyway.
    if (const std::string trimmed = TrimLeft(name); trimmed.size() > maxBytes) {
        velk::ShowMessage(velk::NameTooLongText(trimmed, maxBytes));
        return kNameEdit;
    }
    if (!CGrpNamesModel::CheckExtSize(extSize, name, NameLength()))
        return kExtSizeEdit;
    return 0;
}
