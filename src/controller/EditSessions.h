#pragma once

#include <functional>
#include <string>
#include <vector>

class CTsxDataStore;

// The devices opened into tabs of their own and not yet closed by OK or Cancel (the edit
// sessions), newest first, and what becomes of their unsaved edits when the document is
// saved. The document holds one list; the user-interface thread uses it.
class CEditSessionList {
public:
    // Puts the name first (no duplicate check); 1.
    int AddEditSession(const std::string& name);
    // Removes the first match from the head. The number of names left; -1 when the name is
    // not listed (or the list is empty); 0 for an empty name.
    int RemoveEditSession(const std::string& name);
    const std::vector<std::string>& GetSessions() const { return names_; }

    // Run when the document is saved. leaveShownEditor belongs to the application: when the
    // tab shown is one of the tab list's it selects tab 0, leaves the editor shown (which writes
    // that device's edit copy) and gives true. Then each session, newest first, is taken off
    // the list; one whose device has an edit copy in the store is asked "Edit session for %s
    // still active. Save?" (a session with no edit copy has nothing to save and is not asked).
    // Yes makes the edit copy the device's stored configuration and deletes it (an edit copy
    // that cannot be read or written is reported by device name). In every case every edit
    // copy in the store is deleted afterwards, so No discards that device's unsaved edits.
    void SaveOpenEditSessions(CTsxDataStore& store, const std::function<bool()>& leaveShownEditor);

private:
    void SaveSession(CTsxDataStore& store, const std::string& name);

    std::vector<std::string> names_;
};

// The document's save hook (CVelkDoc::SaveOpenEditSessions) over a session list and a store,
// which must outlive the hook.
std::function<void()> MakeSaveOpenEditSessionsHook(CEditSessionList& sessions, CTsxDataStore& store,
                                                   std::function<bool()> leaveShownEditor);
