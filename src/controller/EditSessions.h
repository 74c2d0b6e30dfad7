#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <string_view>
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

    // --- its edit copy: the tab's unsaved edits, kept in the store under EditCopyName() when
    // the tab is left, read back when the tab is shown again, stored or dropped by a save and
    // deleted when the tab closes. Nothing else names it.
    std::string EditCopyName() const;
    // Keeps the edits: write puts them into the object of the name it is given, which is made
    // for the model with the device's header when it is not there yet. 1 when kept; otherwise
    // the program log and the user are told and 0 is returned.
    int KeepEdits(CTsxDataStore& store, const std::string& model,
                  const std::function<int(const std::string& copyName)>& write) const;
    int KeepEdits(CTsxDataStore& store, const std::string& model, std::string_view bytes) const;
    // 1 and the edit copy's bytes; 0 when there is none. unreadable tells a copy that is there
    // but could not be read (its bytes are then not to be used).
    int ReadEdits(CTsxDataStore& store, std::string& bytes, bool& unreadable) const;
    // The edit copy's bytes handed to use; the copy goes once use took them (returned true),
    // so that edits are never lost between the store and the editor.
    enum class Taken { kNone, kTaken, kRefused, kUnreadable };
    Taken TakeEdits(CTsxDataStore& store, const std::function<bool(std::string_view edits)>& use) const;
    // The edit copy goes; nothing when there is none.
    void DiscardEdits(CTsxDataStore& store) const;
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

    // --- the edits it queued in the store, to be replayed when the device is next stored: the
    // controller page's level edits (the store's level-edit queue), which belong to the
    // controller's session. apply replays them into what is stored next, and they are used up.
    void UseQueuedEdits(CTsxDataStore& store, const std::function<void()>& apply) const;
    // They are dropped: the session starts afresh or is cancelled.
    void DropQueuedEdits(CTsxDataStore& store) const;
    // Every session's queued edits end: the document's tabs reset, or a save settled every
    // session.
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
