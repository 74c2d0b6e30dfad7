#pragma once

#include <functional>
#include <list>
#include <string>
#include <utility>

class CEditSession;

// One tab of the main tab strip. A device's tab holds the device's edit session (the owner of
// its unsaved state); the fixed tabs hold none. The number is carried along unused.
struct CTabDescriptor {
    int Number = 0;
    CEditSession* Owner = nullptr;
    std::string Name;
};

// The names of the main tab strip's tabs. The newest descriptor is at the head (index 0), and
// the strip is filled by inserting each name at position 0 in index order, so the tabs read in
// the order the names were added. Names compare exactly, case included. A tab that goes (one
// closed, or all of them) ends the session it holds, so that no session outlives its tab.
class CTabList {
public:
    // Ends a session whose tab went; the owner of the sessions sets it.
    using SessionEnd = std::function<void(CEditSession& session)>;
    void SetSessionEnd(SessionEnd end) { endSession_ = std::move(end); }

    // -1 when the name is listed already; otherwise the name is added at the head, holding the
    // session given (nullptr for a fixed tab), and the new count is returned.
    int AddTab(const std::string& name, CEditSession* owner = nullptr);
    // -1 when no descriptor has the name; otherwise it is removed, its session ended, and the
    // new count returned.
    int RemoveTab(const std::string& name);
    // The index from the head of the first descriptor with that name, or -1.
    int FindTab(const std::string& name) const;
    // Every tab goes, each session held ended.
    void RemoveAll();
    // The tabs that hold a session (the devices') go, their sessions ended; the fixed tabs stay.
    void RemoveDeviceTabs();
    int GetCount() const { return static_cast<int>(tabs_.size()); }
    // The name at that index from the head; the empty text when the index is not below the count.
    std::string GetTabName(int index) const;
    // The session the tab of that name holds; nullptr for a fixed tab or a name not listed.
    CEditSession* GetOwner(const std::string& name) const;

private:
    // The first descriptor with that name, or the end.
    std::list<CTabDescriptor>::const_iterator Find(const std::string& name) const;
    void EndSessionOf(const CTabDescriptor& descriptor) const;

    std::list<CTabDescriptor> tabs_;
    SessionEnd endSession_;
};
