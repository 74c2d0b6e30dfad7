// The groups of device names of the controller model: a device name is read as a group name
// (its prefix) followed by an extension of at most the group's extension size.
#include "controller/QX7Editor.h"

#include "model/ConfNameFormatter.h"
#include "platform/NameBytes.h"

namespace {

constexpr int kNameWidth[2] = {8, 4};

int TableOf(int table)
{
    return table == 1 ? 1 : 0;
}

// The last size characters of the text (all of it when shorter), leading blanks removed.
std::string LastChars(const std::string& text, int size)
{
    std::string tail = size <= 0 ? std::string() : text.substr(text.size() > static_cast<size_t>(size) ? text.size() - size : 0);
    CConfNameFormatter::Trim(tail, 1);
    return tail;
}

}  // namespace

const GroupName* CQX7Editor::FindGroup(int table, int index) const
{
    for (const GroupName& group : groups_[TableOf(table)]) {
        if (group.index == index)
            return &group;
    }
    return nullptr;
}

int CQX7Editor::SetGroup(int table, const GroupName& given)
{
    std::vector<GroupName>& groups = groups_[table];
    GroupName group = given;
    CConfNameFormatter::StripQuotes(group.name);
    while (!group.name.empty() && group.name.back() == ' ')
        group.name.pop_back();
    const int width = kNameWidth[table];
    auto defaultSize = [&](bool appending) {
        if (group.extensionSize >= 0)
            return;
        group.extensionSize = (table == 1 && appending && group.name.empty()) ? 0 : width - static_cast<int>(group.name.size());
    };

    if (group.index < 0) {
        for (const GroupName& existing : groups) {
            if (existing.name == group.name)
                return existing.index;
        }
        int index = 0;
        while (FindGroup(table, index))
            ++index;
        group.index = index;
    } else {
        for (GroupName& existing : groups) {
            if (existing.index == group.index) {
                defaultSize(false);
                existing.name = group.name;
                existing.extensionSize = group.extensionSize;
                return group.index;
            }
        }
    }
    defaultSize(true);
    groups.push_back(group);
    return group.index;
}

int CQX7Editor::GetGroupByIndex(int index, GroupName& group, int table) const
{
    if (table != 0 && table != 1)
        return 0;
    const GroupName* found = FindGroup(table, index);
    if (!found)
        return 0;
    group = *found;
    return 1;
}

int CQX7Editor::GetGroupByName(const std::string& name, GroupName& group, int table) const
{
    if (table != 0 && table != 1)
        return 0;
    for (const GroupName& existing : groups_[table]) {
        if (existing.name == name) {
            group = existing;
            return 1;
        }
    }
    return 0;
}

void CQX7Editor::ClearGroupNames(int table)
{
    groups_[TableOf(table)].clear();
}

void CQX7Editor::ResetGroupNames(int table)
{
    for (GroupName& group : groups_[TableOf(table)])
        group = GroupName();
}

int CQX7Editor::FindGroupIn(int table, const std::string& deviceName) const
{
    const GroupName* best = nullptr;
    for (const GroupName& group : groups_[table]) {
        if (group.name.empty())
            continue;
        if (group.name == deviceName)
            return group.index;
        if (deviceName.starts_with(group.name) && (!best || group.name.size() > best->name.size()))
            best = &group;
    }
    return best ? best->index : -1;
}

int CQX7Editor::FindOrCreateGroup(int table, const std::string& deviceName, int groupIndex)
{
    table = TableOf(table);
    const GroupName* given = FindGroup(table, groupIndex);
    if (deviceName.starts_with(given ? given->name : std::string()))
        return groupIndex;
    const int found = FindGroupIn(table, deviceName);
    if (found != -1)
        return found;
    GroupName group;
    group.name = deviceName;
    CConfNameFormatter::GetNameBase(group.name);
    const int created = SetGroup(table, group);
    return created < 0 ? -1 : created;
}

int CQX7Editor::SplitDeviceName(int deviceIndex, std::string& prefix, std::string& extension, int table,
                                int catalogue) const
{
    const CSrcDestDeviceDef* device = (catalogue == 1 ? Sources : Destinations).GetDevice(deviceIndex);
    if (!device) {
        CConfNameFormatter::GetNameBase(prefix);
        CConfNameFormatter::GetNumberSuffix(extension);
        return -1;
    }
    const GroupName* group = FindGroup(table, TableOf(table) == 0 ? device->group : device->group4);
    if (!group)
        return 0;
    if (group->extensionSize >= 0) {
        prefix = group->name;
        extension = LastChars(extension, group->extensionSize);
    } else if (group->name.size() <= 4) {
        prefix = group->name;
        extension.clear();
    } else {
        prefix = velk::NameCut(group->name, 4);
        extension = extension.substr(extension.size() - std::min(extension.size(), group->name.size() - 4));
    }
    return 1;
}

void CQX7Editor::GetGroupPrefix(int groupIndex, std::string& name, int table) const
{
    if (groupIndex == -1) {
        CConfNameFormatter::GetNameBase(name);
        return;
    }
    if (const GroupName* group = FindGroup(table, groupIndex))
        name = group->name;
}

void CQX7Editor::GetNameExtension(int groupIndex, std::string& name, int table) const
{
    if (groupIndex == -1) {
        CConfNameFormatter::GetNumberSuffix(name);
        return;
    }
    if (const GroupName* group = FindGroup(table, groupIndex))
        name = LastChars(name, group->extensionSize);
}
