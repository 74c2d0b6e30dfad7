// The store-to-store copy of the data-store front end: the objects of the listed devices go
// from the store beside one document folder to the store beside another.

#include "model/ModelNames.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/ProgramLog.h"
#include "platform/Prompt.h"
#include "store/CopyObjPromptDlg.h"
#include "store/TsxDataStore.h"

namespace {

// One side of the copy: a manager of its own with one client and the store open.
struct CopySide {
    DSMgr manager;
    int32_t handle = -1;
    bool open = false;

    CopySide(const std::string& root, const char* clientName)
    {
        if (!manager.DSSetRoot(velk::MapDrivePath(root).string()))
            return;
        handle = manager.DSOpenClient(clientName);
        open = handle >= 0 && manager.DSOpenStore(handle, CTsxDataStore::kStoreName);
    }
    ~CopySide()
    {
        manager.DSCloseStore(handle);
        manager.DSCloseClient(handle);
    }
};

constexpr const char* kDestinationOwner = "DEST";

// Writes the source object's committed data into the destination object, creating it with
// the source's kind and type name when missing. A failed step leaves nothing checked out by
// "DEST" and no object half made.
bool CopyObject(CopySide& source, const DSObjectInfo& sourceInfo, CopySide& destination, bool exists,
                DSObjectInfo destinationInfo)
{
    DSMgr& dest = destination.manager;
    if (!exists) {
        destinationInfo = sourceInfo;
        if (!dest.DSCreateObj(destination.handle, false, kDestinationOwner, destinationInfo))
            return false;
    }
    std::string data;
    if (!source.manager.DSReadObj(source.handle, sourceInfo.id, data)) {
        if (!exists)
            dest.DSDeleteObj(destination.handle, false, kDestinationOwner, destinationInfo.id);
        return false;
    }
    const DSObjectId id = destinationInfo.id;
    const int acquired = dest.DSAcquireObj(destination.handle, id, kDestinationOwner);
    if (acquired != DSMgr::kAcquired && acquired != DSMgr::kOwnedBySameOwner)
        return false;  // held by another owner: it keeps its data
    if (dest.DSUpdateObj(destination.handle, 0, kDestinationOwner, id, data) &&
        dest.DSReleaseObj(destination.handle, id, kDestinationOwner, 1))
        return true;
    dest.DSReleaseObj(destination.handle, id, kDestinationOwner, 0);
    return false;
}

}  // namespace

int CTsxDataStore::CopyStore(const std::string& sourceRoot, const std::string& destinationRoot, int prompt,
                             std::vector<std::string>* failed)
{
    // The walk works on the names listed at the start; no lock is held while a question is
    // up, and the copy uses managers of its own.
    std::vector<std::string> names;
    const CDeviceList devices = CopyDeviceList();
    std::string listed;
    for (int slot = devices.GetNextDevice(-1, listed); slot != -1; slot = devices.GetNextDevice(slot, listed))
        names.push_back(listed);
    std::vector<std::string> notCopied;
    CopySide source(sourceRoot, "SOURCE");
    CopySide destination(destinationRoot, kDestinationOwner);
    if (!source.open || !destination.open) {
        velk::WriteProgramLog(velk::Format("The data store could not be copied from %s to %s.", sourceRoot.c_str(),
                                           destinationRoot.c_str()));
        notCopied = names;
    } else {
        // The whole copy is one durable step of the destination store: its bytes are written
        // once and flushed once, and a kill leaves the destination as it was.
        const bool grouped = destination.manager.DSBeginGroup(destination.handle);
        std::vector<std::string> copied;
        bool yesToAll = prompt == 0;
        for (const std::string& name : names) {
            DSObjectInfo sourceInfo;
            if (!source.manager.DSFindObj(source.handle, name, sourceInfo))
                continue;  // nothing to copy
            DSObjectInfo destinationInfo;
            const bool exists = destination.manager.DSFindObj(destination.handle, name, destinationInfo);
            if (exists && CModelNames::IsEditCopyName(name))
                continue;
            if (exists && !yesToAll) {
                CCopyObjPromptDlg dialog;
                dialog.ObjectName = name;
                const int answer = velk::RunDialog(dialog);
                if (answer == CCopyObjPromptDlg::kNoToAll)
                    break;
                if (answer == CCopyObjPromptDlg::kYesToAll)
                    yesToAll = true;
                else if (answer != velk::IDOK)
                    continue;
            }
            if (CopyObject(source, sourceInfo, destination, exists, destinationInfo)) {
                copied.push_back(name);
            } else {
                velk::WriteProgramLog(velk::Format("The object of device %s could not be copied to the data store "
                                                   "under %s.",
                                                   name.c_str(), destinationRoot.c_str()));
                notCopied.push_back(name);
            }
        }
        if (grouped && !destination.manager.DSEndGroup(destination.handle)) {
            velk::WriteProgramLog(velk::Format("The data store could not be written under %s.", destinationRoot.c_str()));
            notCopied.insert(notCopied.end(), copied.begin(), copied.end());
        }
    }
    const int result = notCopied.empty() ? 1 : 0;
    if (failed)
        *failed = std::move(notCopied);
    return result;
}
