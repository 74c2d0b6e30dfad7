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
    // Yes makes the edit copy the device's stored configuration and deletes it; when the edit
    // copy cannot be read or the device's data cannot be written, that is reported by device
    // name and the session stays on the list with its edit copy kept, to be asked again at the
    // next save. Afterwards every other edit copy in the store is deleted, so No discards that
    // device's unsaved edits. When leaveShownEditor gives false nothing is asked and every edit
    // copy is deleted.
    void SaveOpenEditSessions(CTsxDataStore& store, const std::function<bool()>& leaveShownEditor);

private:
    // True when nothing of the session is left to save: no edit copy, No, or saved.
    bool SaveSession(CTsxDataStore& store, const std::string& name);

    std::vector<std::string> names_;
};

// The document's save hook (CVelkDoc::SaveOpenEditSessions) over a session list and a store,
// which must outlive the hook.
std::function<void()> MakeSaveOpenEditSessionsHook(CEditSessionList& sessions, CTsxDataStore& store,
                                                   std::function<bool()> leaveShownEditor);
