/*
 * Keeps the tab names in a linked list, newest first, and hands the session of a removed tab to a
 * callback. Lookups by name go through Find, a linear search, and AddTab refuses a listed name, so
 * names stay unique. Removals take descriptors out of the list before EndSessionOf runs, so the
 * callback sees the list without them.
 */
#include "app/TabList.h"

#include <algorithm>
#include <iterator>
#include <utility>

int CTabList::AddTab(const std::string& name, CEditSession* owner)
{
    if (FindTab(name) >= 0)
        return -1;
    CTabDescriptor descriptor;
    descriptor.Owner = owner;
    descriptor.Name = name;
    // Shifts every index by one: after adding "A" and then "B", FindTab gives 0 for "B" and 1 for
    // "A".
    tabs_.push_front(std::move(descriptor));
    return GetCount();
}

int CTabList::RemoveTab(const std::string& name)
{
    const auto found = Find(name);
    if (found == tabs_.end())
        return -1;
    // The copy keeps the owner at hand after erase destroys the node.
    const CTabDescriptor removed = *found;
    tabs_.erase(found);
    EndSessionOf(removed);
    return GetCount();
}

int CTabList::FindTab(const std::string& name) const
{
    const auto found = Find(name);
    return found == tabs_.end() ? -1 : static_cast<int>(std::distance(tabs_.begin(), found));
}

void CTabList::RemoveAll()
{
    // Taken out first: ending a session never sees a tab that is going.
    const std::list<CTabDescriptor> removed = std::exchange(tabs_, {});
    for (const CTabDescriptor& descriptor : removed)
        EndSessionOf(descriptor);
}

void CTabList::RemoveDeviceTabs()
{
    std::list<CTabDescriptor> removed;
    for (auto it = tabs_.begin(); it != tabs_.end();) {
        // Taken before the splice, which moves the node into the other list; stepping from it
        // afterwards would walk that list instead.
        auto next = std::next(it);
        if (it->Owner != nullptr)
            removed.splice(removed.end(), tabs_, it);
        it = next;
    }
    for (const CTabDescriptor& descriptor : removed)
        EndSessionOf(descriptor);
}

std::string CTabList::GetTabName(int index) const
{
    if (index < 0 || index >= GetCount())
        return {};
    return std::next(tabs_.begin(), index)->Name;
}

CEditSession* CTabList::GetOwner(const std::string& name) const
{
    const auto found = Find(name);
    return found == tabs_.end() ? nullptr : found->Owner;
}

std::list<CTabDescriptor>::const_iterator CTabList::Find(const std::string& name) const
{
    return std::find_if(tabs_.begin(), tabs_.end(), [&](const CTabDescriptor& d) { return d.Name == name; });
}

// Does nothing for a fixed tab, or while no callback is set.
void CTabList::EndSessionOf(const CTabDescriptor& descriptor) const
{
    if (descriptor.Owner != nullptr && endSession_)
        endSession_(*descriptor.Owner);
}
