#include "app/TabList.h"

#include <algorithm>
#include <iterator>

int CTabList::AddTab(const std::string& name)
{
    if (FindTab(name) >= 0)
        return -1;
    CTabDescriptor descriptor;
    descriptor.Name = name;
    tabs_.push_front(std::move(descriptor));
    return GetCount();
}

int CTabList::RemoveTab(const std::string& name)
{
    auto found = std::find_if(tabs_.begin(), tabs_.end(), [&](const CTabDescriptor& d) { return d.Name == name; });
    if (found == tabs_.end())
        return -1;
    tabs_.erase(found);
    return GetCount();
}

int CTabList::FindTab(const std::string& name) const
{
    auto found = std::find_if(tabs_.begin(), tabs_.end(), [&](const CTabDescriptor& d) { return d.Name == name; });
    return found == tabs_.end() ? -1 : static_cast<int>(std::distance(tabs_.begin(), found));
}

std::string CTabList::GetTabName(int index) const
{
    if (index < 0 || index >= GetCount())
        return {};
    return std::next(tabs_.begin(), index)->Name;
}
