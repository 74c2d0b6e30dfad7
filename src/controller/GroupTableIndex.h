#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "controller/ControllerRecords.h"

// Where the groups of one group table are, by name and by index, so that a reader adding
// thousands of groups finds each without a scan of the table: the first group of a name, the
// first of an index, and the lowest index no group has. It holds positions in the table, so it
// stays right only while the table changes through the calls given it (CControllerCatalogue's
// SetGroup), which add groups and never remove one. Header only, as the catalogue is.
class CGroupTableIndex {
public:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    // Made afresh from the table as it is.
    void Build(const std::vector<GroupName>& groups)
    {
        byName_.clear();
        byIndex_.clear();
        lowestFree_ = 0;
        for (size_t position = 0; position < groups.size(); ++position)
            Added(groups[position], position);
    }
    // The group just put at that position of the table.
    void Added(const GroupName& group, size_t position)
    {
        byName_.emplace(group.name, position);
        byIndex_.emplace(group.index, position);
    }

    // The position in the table of the first group with that name or index; kNone when no
    // group has it.
    size_t Named(std::string_view name) const
    {
        const auto found = byName_.find(name);
        return found == byName_.end() ? kNone : found->second;
    }
    size_t OfIndex(int index) const
    {
        const auto found = byIndex_.find(index);
        return found == byIndex_.end() ? kNone : found->second;
    }
    // The lowest index of 0 or more that no group has. Indexes are only ever added while the
    // index is kept, so the search goes on from where the last one ended.
    int LowestFreeIndex()
    {
        while (byIndex_.contains(lowestFree_))
            ++lowestFree_;
        return lowestFree_;
    }

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> byName_;
    std::unordered_map<int, size_t> byIndex_;
    int lowestFree_ = 0;
};
