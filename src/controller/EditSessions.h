#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CTsxDataStore;

// One device open in a tab of its own, and the one owner of the tab's unsaved state: its edit
// copy, what its unsaved edits are measured against (its base) and the edits it queued in the
// store. The tab list holds the session of each device tab; the page or panel editor the tab
// shows, the deletion replay and the save reach the tab's state through it, and whatever closes
// the tab ends it. The base is what the tab read from the device's stored copy (the bytes, to
// tell a change made outside the tab; the device rendered from them, to tell a tab with no
// edits; and the mark in the store's change notes from which on changes are the outside ones).
class CEditSession {
public:
    struct Base {
        std::string stored;
        std::string rendered;
        size_t noteMark = 0;
    };

    explicit CEditSession(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    // The device's edit copy in the store: the tab's unsaved edits, which a save stores or
    // drops and the tab's close deletes.
    std::string EditCopyName() const;
    // The edit copy's bytes when they hold edits the stored configuration lacks; nullopt when
    // there is no edit copy or it equals the stored configuration. unreadable tells a copy that
    // is there but could not be read.
    std::optional<std::string> PendingEdits(CTsxDataStore& store, bool& unreadable) const;
    const std::optional<Base>& GetBase() const { return base_; }
    void TakeBase(Base base) { base_ = std::move(base); }
    void DropBase() { base_.reset(); }
    // A deletion replayed into the stored device (before, after: its bytes) and into its edit
    // copy is one the tab carries too: the base moves with it, unless the base was no longer
    // what was stored, so that an earlier outside change is still asked about. True when moved.
    bool TakeReplayedBase(const std::string& before, const std::string& after, size_t noteMark);

    // The edits queued in the store to be replayed when the device is next stored: the
    // controller page's level edits (the store's level-edit queue), which belong to the
    // controller's session. They are used up by the page's store and its save, and dropped when
    // the session starts afresh or ends (Cancel, the document's tabs reset, a save that settles
    // every session). The one place that empties them.
    static void EndQueuedEdits(CTsxDataStore& store);

private:
    std::string name_;
    std::optional<Base> base_;
};

// The devices opened into tabs of their own and not yet closed by OK or Cancel (the edit
// sessions), newest first, and what becomes of their unsaved edits when the document is
// saved. The document holds one list; the user-interface thread uses it.
class CEditSessionList {
public:
    // Puts the name first (no duplicate check); 1.
    int AddEditSession(const std::string& name);
    // A session of that name put first (no duplicate check): the one a device's tab holds.
    CEditSession& Open(const std::string& name);
    // The session ends: it leaves the list (nothing when it is not listed).
    void End(const CEditSession& session);
    // Removes the first match from the head. The number of names left; -1 when the name is
    // not listed (or the list is empty); 0 for an empty name.
    int RemoveEditSession(const std::string& name);
    // The names, newest first.
    std::vector<std::string> GetSessions() const;
    // The newest session of that name; nullptr when none is listed.
    CEditSession* Find(const std::string& name);

    // Run when the document is saved. leaveShownEditor belongs to the application: when the
    // tab shown is one of the tab list's it returns to the "System" tab, leaving the editor
    // shown (which writes that device's edit copy), and gives true. Then each session, newest
    // first, whose device has an edit copy that differs from its stored configuration is asked
    // "Edit session for %s still active. Save?" (a session with no edit copy, or one equal to the
    // stored configuration, has nothing to save and is not asked). Yes stores the edit copy as
    // the device's configuration (through the edits writer when one is set) and deletes it;
    // when the edit copy cannot be read or the device's data cannot be written, that is
    // reported by device name and the edit copy kept, to be asked again at the next save.
    // Afterwards every other edit copy in the store is deleted, so No discards that device's
    // unsaved edits. The sessions stay listed: their tabs stay open, and the next edit in one
    // of them is asked about at the next save. When every edit copy is settled the level-edit
    // queue, which belongs to the controller's session, is emptied. When leaveShownEditor gives
    // false nothing is asked and every edit copy is deleted.
    void SaveOpenEditSessions(CTsxDataStore& store, const std::function<bool()>& leaveShownEditor);

    // Stores a session's edits (the session, its device's edit-copy text) as the device's
    // configuration; 1 when stored. Without one the edit copy's bytes are written as they are.
    using EditsWriter = std::function<int(CEditSession& session, const std::string& editCopy)>;
    void SetEditsWriter(EditsWriter writer) { writer_ = std::move(writer); }

    // True when a session has an edit copy that differs from the device's stored configuration:
    // edits that only a save keeps.
    bool HasUnsavedEdits(CTsxDataStore& store) const;
    // Every session ends, and so do the edits they queued (a new or opened document has no
    // tabs of devices).
    void EndAll(CTsxDataStore& store);
    // Every session leaves the list; what they queued is left alone.
    void Clear() { sessions_.clear(); }

private:
    // True when nothing of the session is left to save: no edit copy, No, or saved.
    bool SaveSession(CTsxDataStore& store, CEditSession& session);

    // A list: a session stays where it is while others come and go.
    std::list<CEditSession> sessions_;
    EditsWriter writer_;
};

// The document's save hook (CVelkDoc::SaveOpenEditSessions) over a session list and a store,
// which must outlive the hook.
std::function<void()> MakeSaveOpenEditSessionsHook(CEditSessionList& sessions, CTsxDataStore& store,
                                                   std::function<bool()> leaveShownEditor);
