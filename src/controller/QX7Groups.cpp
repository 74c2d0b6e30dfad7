// The groups of device names of the controller model: a device name is read as a group name
// (its prefix) followed by an extension of at most the group's extension size.
#include "controller/QX7Editor.h"

#include "model/ConfNameFormatter.h"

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

int CQX7Editor::FindGroupIn(int table, const std::string& deviceName, const CGroupTableIndex* lookup) const
{
    if (lookup) {
        // The first group of the longest name that begins the device name: the group the walk
        // below finds, an exact match being the longest.
        for (size_t length = deviceName.size(); length > 0; --length) {
            const size_t named = lookup->Named(std::string_view(deviceName).substr(0, length));
            if (named != CGroupTableIndex::kNone)
                return groups_[table][named].index;
        }
        return -1;
    }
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

int CQX7Editor::FindOrCreateGroup(int table, const std::string& deviceName, int groupIndex, CGroupTableIndex* lookup)
{
    table = TableOf(table);
    const GroupName* given = FindGroup(table, groupIndex, lookup);
    if (deviceName.starts_with(given ? given->name : std::string()))
        return groupIndex;
    const int found = FindGroupIn(table, deviceName, lookup);
    if (found != -1)
        return found;
    GroupName group;
    group.name = deviceName;
    CConfNameFormatter::GetNameBase(group.name);
    const int created = SetGroup(table, group, lookup);
    return created < 0 ? -1 : created;
}
