#include "controller/EditSessions.h"

#include <algorithm>

#include "model/ModelNames.h"
#include "platform/Format.h"
#include "platform/Prompt.h"
#include "store/TsxDataStore.h"

int CEditSessionList::AddEditSession(const std::string& name)
{
    names_.insert(names_.begin(), name);
    return 1;
}

int CEditSessionList::RemoveEditSession(const std::string& name)
{
    if (name.empty())
        return 0;
    const auto found = std::find(names_.begin(), names_.end(), name);
    if (found == names_.end())
        return -1;
    names_.erase(found);
    return static_cast<int>(names_.size());
}

void CEditSessionList::SaveSession(CTsxDataStore& store, const std::string& name)
{
    const std::string editCopyName = CModelNames::MakeEditCopyName(name);
    std::string data;
    bool unreadable = false;
    if (store.ReadDeviceData(editCopyName, data, &unreadable) != 1)
        return;  // the editor never stored an edit copy: nothing was edited
    if (velk::ShowMessage(velk::Format("Edit session for %s still active. Save?", name.c_str()), velk::MB_YESNO) !=
        velk::IDYES)
        return;
    if (unreadable) {
        velk::ShowMessage(velk::Format("The edits of %s could not be saved: its edit copy could not be read.",
                                       name.c_str()),
                          velk::MB_OK | velk::MB_ICONERROR);
        return;
    }
    if (store.WriteDeviceData(name, data) != 1) {
        velk::ShowMessage(velk::Format("The edits of %s could not be saved: the data store refused them.",
                                       name.c_str()),
                          velk::MB_OK | velk::MB_ICONERROR);
        return;
    }
    store.AcquireDevice(editCopyName);
    store.DeleteDevice(editCopyName);
}

void CEditSessionList::SaveOpenEditSessions(CTsxDataStore& store, const std::function<bool()>& leaveShownEditor)
{
    if (leaveShownEditor && leaveShownEditor()) {
        while (!names_.empty()) {
            const std::string name = names_.front();
            names_.erase(names_.begin());
            SaveSession(store, name);
        }
    }
    store.DeleteEditCopies();
}

std::function<void()> MakeSaveOpenEditSessionsHook(CEditSessionList& sessions, CTsxDataStore& store,
                                                   std::function<bool()> leaveShownEditor)
{
    return [&sessions, &store, leave = std::move(leaveShownEditor)] { sessions.SaveOpenEditSessions(store, leave); };
}
