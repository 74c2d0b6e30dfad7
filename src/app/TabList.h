#pragma once

#include <list>
#include <string>

// One tab of the main tab strip. Only the name is used; the number and the owner are carried
// along for whoever wants to tie a tab to an object.
struct CTabDescriptor {
    int Number = 0;
    void* Owner = nullptr;
    std::string Name;
};

// The names of the main tab strip's tabs. The newest descriptor is at the head (index 0), and
// the strip is filled by inserting each name at position 0 in index order, so the tabs read in
// the order the names were added. Names compare exactly, case included.
class CTabList {
public:
    // -1 when the name is listed already; otherwise the name is added at the head and the new
    // count is returned.
    int AddTab(const std::string& name);
    // -1 when no descriptor has the name; otherwise it is removed and the new count returned.
    int RemoveTab(const std::string& name);
    // The index from the head of the first descriptor with that name, or -1.
    int FindTab(const std::string& name) const;
    void RemoveAll() { tabs_.clear(); }
    int GetCount() const { return static_cast<int>(tabs_.size()); }
    // The name at that index from the head; the empty text when the index is not below the count.
    std::string GetTabName(int index) const;

private:
    std::list<CTabDescriptor> tabs_;
};
