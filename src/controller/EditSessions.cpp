/*
 * Keeps the unsaved edits of a device in a second device of the store, its edit copy, and settles
 * at a save what becomes of them. KeepEdits fills the copy, TakeEdits and PendingEdits read it
 * back, and DiscardEdits removes it once its content was used. The list holds the newest session
 * first, so look-ups by name find the newest. SaveOpenEditSessions has SaveSession ask about and
 * write pending edits, then deletes the edit copies except those whose save failed.
 */
#include "controller/EditSessions.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

#include "model/EditMessage.h"
#include "model/ModelNames.h"
#include "platform/Format.h"
#include "platform/ProgramLog.h"
#include "platform/Prompt.h"
#include "store/TsxDataStore.h"

// Moves the base on only when the replay started from the very text the base holds. With a base
// stored as A, a replay from A to B makes B the base; a second replay from A is then refused and
// the base stays B.
bool CEditSession::TakeReplayedBase(const std::string& before, const std::string& after, size_t noteMark)
{
    if (!base_ || base_->stored != before)
        return false;
    // The replay's editor rendered after as the tab's editor renders the device.
    base_ = Base{after, after, noteMark};
    return true;
}

std::string CEditSession::EditCopyName() const
{
    return CModelNames::MakeEditCopyName(name_);
}

// Returns 1 when write stored the data under the copy's name. On failure the user is told and 0
// comes back, while a copy created here stays in the store.
int CEditSession::KeepEdits(CTsxDataStore& store, const std::string& model,
                            const std::function<int(const std::string& copyName)>& write) const
{
    const std::string copyName = EditCopyName();
    // An existing copy keeps its header: only its data is replaced.
    if (store.CreateDevice(copyName, model) != 2) {
        // A new copy takes type, family and model from the edited device, so the model passed to
        // CreateDevice does not last.
        store.SetDeviceType(copyName, store.GetDeviceType(name_));
        store.SetDeviceFamily(copyName, store.GetDeviceFamily(name_));
        store.SetDeviceModel(copyName, store.GetDeviceModel(name_));
    }
    if (write(copyName) == 1)
        return 1;
    const std::string text = velk::Format("The edits of device %s could not be kept in its edit copy", name_.c_str());
    velk::WriteProgramLog(text);
    velk::ShowMessage(text, velk::MB_OK | velk::MB_ICONWARNING);
    return 0;
}

int CEditSession::KeepEdits(CTsxDataStore& store, const std::string& model, std::string_view bytes) const
{
    return KeepEdits(store, model,
                     [&store, bytes](const std::string& copyName) { return store.WriteDeviceData(copyName, bytes); });
}

// Every result of the store but 1 becomes 0, so callers test a single value. A copy can be found
// and still be unreadable, which is why both are reported.
int CEditSession::ReadEdits(CTsxDataStore& store, std::string& bytes, bool& unreadable) const
{
    unreadable = false;
    return store.ReadDeviceData(EditCopyName(), bytes, &unreadable) == 1 ? 1 : 0;
}

CEditSession::Taken CEditSession::TakeEdits(CTsxDataStore& store,
                                            const std::function<bool(std::string_view edits)>& use) const
{
    std::string bytes;
    bool unreadable = false;
    if (ReadEdits(store, bytes, unreadable) != 1)
        return Taken::kNone;
    if (unreadable)
        return Taken::kUnreadable;
    if (!use(bytes))
        return Taken::kRefused;
    // The copy goes only after use accepted the bytes; refused or unreadable edits stay in the
    // store for a later try.
    DiscardEdits(store);
    return Taken::kTaken;
}

void CEditSession::DiscardEdits(CTsxDataStore& store) const
{
    const std::string copyName = EditCopyName();
    store.AcquireDevice(copyName);
    store.DeleteDevice(copyName);
}

// Empty when there is no edit copy or when it equals the stored device byte for byte. An
// unreadable copy counts as pending, since it cannot be compared.
std::optional<std::string> CEditSession::PendingEdits(CTsxDataStore& store, bool& unreadable) const
{
    std::string edits;
    if (ReadEdits(store, edits, unreadable) != 1)
        return std::nullopt;
    std::string stored;
    if (!unreadable && store.ReadDeviceData(name_, stored) == 1 && stored == edits)
        return std::nullopt;
    return edits;
}

void CEditSession::UseQueuedEdits(CTsxDataStore& store, const std::function<void()>& apply) const
{
    // Applied before the queue is cleared, as apply may still need the queued messages.
    apply();
    DropQueuedEdits(store);
}

void CEditSession::DropQueuedEdits(CTsxDataStore& store) const
{
    EndQueuedEdits(store);
}

void CEditSession::EndQueuedEdits(CTsxDataStore& store)
{
    // The call names no device: queued level edits go whichever session asked.
    store.ClearEditMessages(CEditMessageQueues::kLevelEditQueue);
}

int CEditSessionList::AddEditSession(const std::string& name)
{
    Open(name);
    return 1;
}

// Names are not checked for duplicates; a second session of a name goes in front and hides the
// older one from Find until it ends.
CEditSession& CEditSessionList::Open(const std::string& name)
{
    return sessions_.emplace_front(name);
}

void CEditSessionList::End(const CEditSession& session)
{
    // Compared by address, so another session of the same name stays listed.
    sessions_.remove_if([&session](const CEditSession& listed) { return &listed == &session; });
}

void CEditSessionList::EndAll(CTsxDataStore& store)
{
    sessions_.clear();
    CEditSession::EndQueuedEdits(store);
}

// Returns how many sessions remain, -1 for a name not listed and 0 for an empty name. The edit
// copy in the store is not touched.
int CEditSessionList::RemoveEditSession(const std::string& name)
{
    if (name.empty())
        return 0;
    const auto found =
        std::ranges::find_if(sessions_, [&name](const CEditSession& session) { return session.Name() == name; });
    if (found == sessions_.end())
        return -1;
    sessions_.erase(found);
    return static_cast<int>(sessions_.size());
}

std::vector<std::string> CEditSessionList::GetSessions() const
{
    std::vector<std::string> names;
    for (const CEditSession& session : sessions_)
        names.push_back(session.Name());
    return names;
}

CEditSession* CEditSessionList::Find(const std::string& name)
{
    const auto found =
        std::ranges::find_if(sessions_, [&name](const CEditSession& session) { return session.Name() == name; });
    return found == sessions_.end() ? nullptr : &*found;
}

namespace {

// Texts of different length are unequal. The characters are taken as unsigned because tolower is
// undefined for negative values.
bool SameObjectName(std::string_view a, std::string_view b)
{
    // The store compares names without regard to case.
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Every edit copy in the store goes except the ones named, in one durable step.
void DeleteEditCopiesExcept(CTsxDataStore& store, const std::vector<std::string>& keptCopies)
{
    if (keptCopies.empty()) {
        store.DeleteEditCopies();
        return;
    }
    std::vector<std::string> doomed;
    std::string name;
    std::string typeName;
    // -1 starts the enumeration and 0 continues it. Names are gathered first, so that nothing is
    // deleted while the enumeration runs.
    for (int found = store.EnumerateObjects(-1, name, typeName); found != -1;
         found = store.EnumerateObjects(0, name, typeName)) {
        if (found == 1 && CModelNames::IsEditCopyName(name) &&
            std::ranges::none_of(keptCopies, [&name](const std::string& copy) { return SameObjectName(copy, name); }))
            doomed.push_back(name);
    }
    CTsxDataStore::DurableStep step(store);
    for (const std::string& copy : doomed)
        store.RemoveDevice(copy);
}

}  // namespace

// False means the edits are still only in the edit copy, which the caller must then keep.
// Answering no returns true, so the caller's clean-up deletes that copy and the edits with it.
bool CEditSessionList::SaveSession(CTsxDataStore& store, CEditSession& session)
{
    const std::string& name = session.Name();
    bool unreadable = false;
    const std::optional<std::string> edits = session.PendingEdits(store, unreadable);
    if (!edits)
        return true;  // nothing was edited, or the edits are stored already
    if (velk::ShowMessage(velk::Format("Edit session for %s still active. Save?", name.c_str()), velk::MB_YESNO) !=
        velk::IDYES)
        return true;
    if (unreadable) {
        velk::ShowMessage(velk::Format("The edits of %s could not be saved: its edit copy could not be read. "
                                       "It is kept and offered again at the next save.",
                                       name.c_str()),
                          velk::MB_OK | velk::MB_ICONERROR);
        return false;
    }
    // A writer set on the list takes the place of the plain write to the store.
    const int written = writer_ ? writer_(session, *edits) : store.WriteDeviceData(name, *edits);
    if (written != 1) {
        velk::ShowMessage(velk::Format("The edits of %s could not be saved: the data store refused them. "
                                       "They are kept and offered again at the next save.",
                                       name.c_str()),
                          velk::MB_OK | velk::MB_ICONERROR);
        return false;
    }
    session.DiscardEdits(store);
    return true;
}

void CEditSessionList::SaveOpenEditSessions(CTsxDataStore& store, const std::function<bool()>& leaveShownEditor)
{
    std::vector<std::string> unsaved;  // the edit copies kept, newest first
    // Without the callback, or when it returns false, no session is asked about and unsaved stays
    // empty, so all edit copies go.
    if (leaveShownEditor && leaveShownEditor()) {
        for (CEditSession& session : sessions_)
            if (!SaveSession(store, session))
                unsaved.push_back(session.EditCopyName());
    }
    DeleteEditCopiesExcept(store, unsaved);
    // One failed save is enough to keep the queue: of three sessions, one saved, one declined and
    // one refused by the store, the third's copy and the queued edits remain.
    if (unsaved.empty())
        CEditSession::EndQueuedEdits(store);
}

// Asks the user nothing and changes nothing; an unreadable edit copy counts as unsaved.
bool CEditSessionList::HasUnsavedEdits(CTsxDataStore& store) const
{
    bool unreadable = false;
    return std::ranges::any_of(sessions_, [&](const CEditSession& session) {
        return session.PendingEdits(store, unreadable).has_value();
    });
}

std::function<void()> MakeSaveOpenEditSessionsHook(CEditSessionList& sessions, CTsxDataStore& store,
                                                   std::function<bool()> leaveShownEditor)
{
    // The list and the store are held by reference and must outlive the returned function; the
    // callback is moved into it.
    return [&sessions, &store, leave = std::move(leaveShownEditor)] { sessions.SaveOpenEditSessions(store, leave); };
}
