#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "controller/ControllerRecords.h"
#include "controller/GroupTableIndex.h"
#include "model/ConfNameFormatter.h"
#include "model/SrcDestDeviceList.h"
#include "platform/NameBytes.h"

// The source and destination catalogue of a controller: its two device lists, their custom
// status and the groups of device names. A plain value, copied whole: a panel file names
// devices and groups by it, and reading or writing one needs nothing else of the controller.
// The controller model (CQX7Editor) is one and edits it in place; a test or a send run may hold
// one of its own. Header only, so that the panel files' library needs no controller library.
//
// Group tables: 0 the 8-character names, 1 the 4-character names. A device name is read as a
// group name (its prefix) followed by an extension of at most the group's extension size. A
// table keeps its groups in the order added; look-ups take the first of an index.
class CControllerCatalogue {
public:
    CSrcDestDeviceList Sources;
    CSrcDestDeviceList Destinations;
    // Table 0 sources, 1 destinations (edited in place by their dialogs).
    std::vector<CustomStatus> SrcCustomStatus;
    std::vector<CustomStatus> DstCustomStatus;

    // A group with index -1 takes the group of the same name when there is one (its index is
    // returned), else the lowest free index; with an index it overwrites that group, else it is
    // appended. Quotes and trailing blanks leave the name; an extension size below 0 becomes
    // what the name leaves of the table's width (0 for an empty name appended to table 1).
    int SetGroupName(const GroupName& group) { return SetGroup(0, group); }
    int SetGroupName4(const GroupName& group) { return SetGroup(1, group); }
    // 1 and a copy of the group; 0 when the table has none of that index (or no such table).
    int GetGroupByIndex(int index, GroupName& group, int table) const;
    const std::vector<GroupName>& GetGroups(int table) const { return groups_[TableOf(table)]; }
    // catalogue 1: sources, else destinations. 1 split by the device's group, 0 no such group
    // (texts unchanged), -1 no such device (split by the number rule).
    int SplitDeviceName(int deviceIndex, std::string& prefix, std::string& extension, int table, int catalogue) const;
    // The group's name; for group -1 the name's base. Unchanged for a group the table lacks.
    void GetGroupPrefix(int groupIndex, std::string& name, int table) const;
    // The group's extension of the name; for group -1 its number. Unchanged for a group the
    // table lacks.
    void GetNameExtension(int groupIndex, std::string& name, int table) const;

protected:
    static int TableOf(int table) { return table == 1 ? 1 : 0; }
    // The first group of the index; with a table's index (see SetGroup) found through it.
    const GroupName* FindGroup(int table, int index, const CGroupTableIndex* lookup = nullptr) const;
    // With a table's index, kept up to date here, nothing is scanned: for a reader that adds
    // many groups. The index must have been made from the table and followed every change since.
    int SetGroup(int table, const GroupName& group, CGroupTableIndex* lookup = nullptr);

    std::array<std::vector<GroupName>, 2> groups_;

private:
    // The last size characters of the text (all of it when shorter), leading blanks removed.
    static std::string LastChars(const std::string& text, int size);
    // The lowest index of 0 or more that no group of the table has.
    int LowestFreeIndex(int table) const;
};

inline const GroupName* CControllerCatalogue::FindGroup(int table, int index, const CGroupTableIndex* lookup) const
{
    const std::vector<GroupName>& groups = groups_[TableOf(table)];
    if (lookup) {
        const size_t position = lookup->OfIndex(index);
        return position == CGroupTableIndex::kNone ? nullptr : &groups[position];
    }
    for (const GroupName& group : groups)
        if (group.index == index)
            return &group;
    return nullptr;
}

inline int CControllerCatalogue::LowestFreeIndex(int table) const
{
    const std::vector<GroupName>& groups = groups_[table];
    std::vector<bool> taken(groups.size() + 1);
    for (const GroupName& group : groups)
        if (group.index >= 0 && static_cast<size_t>(group.index) < taken.size())
            taken[static_cast<size_t>(group.index)] = true;
    return static_cast<int>(std::find(taken.begin(), taken.end(), false) - taken.begin());
}

inline int CControllerCatalogue::SetGroup(int table, const GroupName& given, CGroupTableIndex* lookup)
{
    constexpr int kNameWidth[2] = {8, 4};
    std::vector<GroupName>& groups = groups_[table];
    GroupName group = given;
    CConfNameFormatter::StripQuotes(group.name);
    while (!group.name.empty() && group.name.back() == ' ')
        group.name.pop_back();
    const auto defaultSize = [&](bool appending) {
        if (group.extensionSize >= 0)
            return;
        group.extensionSize = (table == 1 && appending && group.name.empty())
                                  ? 0
                                  : kNameWidth[table] - static_cast<int>(group.name.size());
    };

    if (group.index < 0) {
        if (lookup) {
            const size_t named = lookup->Named(group.name);
            if (named != CGroupTableIndex::kNone)
                return groups[named].index;
        } else {
            for (const GroupName& existing : groups)
                if (existing.name == group.name)
                    return existing.index;
        }
        group.index = lookup ? lookup->LowestFreeIndex() : LowestFreeIndex(table);
    } else if (auto* existing = const_cast<GroupName*>(FindGroup(table, group.index, lookup))) {
        defaultSize(false);
        const bool renamed = existing->name != group.name;
        existing->name = group.name;
        existing->extensionSize = group.extensionSize;
        // Which group is the first of a name may have changed (a table that repeats an index).
        if (lookup && renamed)
            lookup->Build(groups);
        return group.index;
    }
    defaultSize(true);
    groups.push_back(group);
    if (lookup)
        lookup->Added(groups.back(), groups.size() - 1);
    return group.index;
}

inline int CControllerCatalogue::GetGroupByIndex(int index, GroupName& group, int table) const
{
    if (table != 0 && table != 1)
        return 0;
    const GroupName* found = FindGroup(table, index);
    if (!found)
        return 0;
    group = *found;
    return 1;
}

inline int CControllerCatalogue::SplitDeviceName(int deviceIndex, std::string& prefix, std::string& extension,
                                                 int table, int catalogue) const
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

inline void CControllerCatalogue::GetGroupPrefix(int groupIndex, std::string& name, int table) const
{
    if (groupIndex == -1) {
        CConfNameFormatter::GetNameBase(name);
        return;
    }
    if (const GroupName* group = FindGroup(table, groupIndex))
        name = group->name;
}

inline void CControllerCatalogue::GetNameExtension(int groupIndex, std::string& name, int table) const
{
    if (groupIndex == -1) {
        CConfNameFormatter::GetNumberSuffix(name);
        return;
    }
    if (const GroupName* group = FindGroup(table, groupIndex))
        name = LastChars(name, group->extensionSize);
}

inline std::string CControllerCatalogue::LastChars(const std::string& text, int size)
{
    std::string tail =
        size <= 0 ? std::string() : text.substr(text.size() > static_cast<size_t>(size) ? text.size() - size : 0);
    CConfNameFormatter::Trim(tail, 1);
    return tail;
}
