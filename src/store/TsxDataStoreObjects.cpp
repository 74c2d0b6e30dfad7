// The device objects of the data-store front end: a device's object read and written, created,
// taken over, deleted, given its model's type, checked out and linked, and the durable steps
// that make several changes one. The rest of CTsxDataStore is in TsxDataStore.cpp.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "model/ModelNames.h"
#include "platform/Format.h"
#include "platform/ProgramLog.h"
#include "platform/Prompt.h"
#include "store/DSFormat.h"
#include "store/DSMgr.h"
#include "store/StoreChoice.h"
#include "store/TsxDataStore.h"
#include "store/TsxDataStoreEngine.h"

namespace {

constexpr uint8_t kAddedKind = 2;       // AddDevice and the document's named objects

void Log(const char* format, const std::string& name)
{
    velk::WriteProgramLog(velk::Format(format, name.c_str()));
}

constexpr const char* kDamagedText = "The stored configuration of %s is damaged.";

// The whole header of an object, links included, checked to be that very object's.
bool ReadObjectHeader(DSMgr& manager, int32_t handle, const DSObjectInfo& info, DSObjectHeader& header)
{
    return manager.DSGetObjHeader(handle, info.id, header) && header.info.objectName == info.objectName;
}

}  // namespace

// --- An object's data ---

int CTsxDataStore::ReadDeviceData(const std::string& name, std::string& data, bool* unreadable, uint64_t* mark)
{
    Lock lock(*this);
    if (mark)
        *mark = 0;
    DSObjectInfo info;
    if (!engine_->FindObject(name, info))
        return 0;
    const bool read = engine_->manager.DSReadObj(clientHandle_, info.id, data, mark);
    if (!read) {
        data.clear();
        ReadFailed(name);
    }
    if (unreadable)
        *unreadable = !read;
    return 1;
}

bool CTsxDataStore::PeekDeviceData(const std::string& name, std::string& data, uint64_t& mark)
{
    Lock lock(*this);
    mark = 0;
    DSObjectInfo info;
    return engine_->FindObject(name, info) && engine_->manager.DSReadObj(clientHandle_, info.id, data, &mark);
}

uint64_t CTsxDataStore::StoredMark(const std::string& name) const
{
    Lock lock(*this);
    return clientHandle_ >= 0 ? engine_->manager.DSDataMark(clientHandle_, name) : 0;
}

void CTsxDataStore::SetPanelTextWatcher(std::shared_ptr<PanelTextWatcher> watcher)
{
    Lock lock(*this);
    panelTextWatcher_ = std::move(watcher);
}

// The stored bytes of an existing object failed their checks (or the disk failed them).
void CTsxDataStore::ReadFailed(const std::string& name) const
{
    Log("Read Operation from data store for device data failed for device %s.  Possible disk or file system problem",
        name);
    const std::string text = velk::Format(kDamagedText, name.c_str());
    velk::WriteProgramLog(text);
    DeferMessage(text);
}

int CTsxDataStore::WriteDeviceData(const std::string& name, std::string_view bytes)
{
    return WriteDeviceDataStep(name, bytes, nullptr);
}

int CTsxDataStore::StoreDeviceData(const std::string& name, std::string& bytes)
{
    Lock lock(*this);
    bool asGiven = false;
    if (!WriteDeviceDataStep(name, bytes, &asGiven))
        return 0;
    if (asGiven)
        return 1;
    // The type plug-in kept other bytes than it was given: those are what readers get.
    std::string kept;
    bool unreadable = false;
    if (ReadDeviceData(name, kept, &unreadable) != 1 || unreadable)
        return 0;
    bytes = std::move(kept);
    return 1;
}

int CTsxDataStore::WriteDeviceDataStep(const std::string& name, std::string_view bytes, bool* asGiven)
{
    // Acquire, update and release are one durable step: a kill leaves the old configuration
    // or the new one. The calls inside only change memory; whether the bytes are stored is
    // known once the step has reached the disk (or was refused there, e.g. for lack of room).
    Lock lock(*this);
    DurableStep step(*this);
    bool given = false;
    const int written = WriteDeviceDataLocked(name, bytes, &given);
    if (asGiven)
        *asGiven = given;
    ++objectChanges_;
    if (!step.End() && written) {
        Log("Write to data store failed for device %s", name);
        return 0;
    }
    if (written && given && panelTextWatcher_) {
        const CQrtData* device = devices_.GetDeviceHeader(name);
        if (device && CEditMessageQueues::IsPanelModel(device->GetModel()))
            panelTextWatcher_->PanelStored(name, bytes, engine_->manager.DSDataMark(clientHandle_, name));
    }
    return written;
}

int CTsxDataStore::WriteDeviceDataLocked(const std::string& name, std::string_view bytes, bool* asGiven)
{
    DSObjectInfo info;
    if (!engine_->FindObject(name, info)) {
        Log("Failed to find device %s in data store for data update.", name);
        return 0;
    }
    // An object no one has checked out is written in one step, without a working copy.
    switch (engine_->manager.DSReplaceObj(clientHandle_, clientName_, info.id, bytes, asGiven)) {
    case DSMgr::kReplaced:
        return 1;
    case DSMgr::kReplaceFailed:
        Log("Write to data store failed for device %s", name);
        return 0;
    default:
        break;
    }
    const int acquired = engine_->manager.DSAcquireObj(clientHandle_, info.id, clientName_);
    if (acquired != DSMgr::kAcquired && acquired != DSMgr::kOwnedBySameOwner) {
        Log("While trying to save data for device %s, could not get ownership for update", name);
        return 0;
    }
    // A failed update leaves the object checked out with its working copy unchanged; the
    // next write goes on from here.
    if (!engine_->manager.DSUpdateObj(clientHandle_, 0, clientName_, info.id, bytes, asGiven)) {
        Log("Write to data store failed for device %s", name);
        return 0;
    }
    if (!engine_->manager.DSReleaseObj(clientHandle_, info.id, clientName_, 1)) {
        Log("After write to data store for device %s, could not relinquish ownership.  May cause errors in future "
            "write operations",
            name);
        return 0;
    }
    return 1;
}

// --- Durable steps ---

void CTsxDataStore::BeginDurableStep(bool waitForOtherThreads)
{
    for (;;) {
        {
            Lock lock(*this);
            const bool grouped = clientHandle_ >= 0 && engine_->manager.DSBeginGroup(clientHandle_);
            // With the store open, only another thread's step keeps this one from being one.
            if (grouped || !waitForOtherThreads || !storeOpen_) {
                steps_[std::this_thread::get_id()].push_back(grouped);
                return;
            }
        }
        // Other threads' steps are single changes or short runs of them.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool CTsxDataStore::EndDurableStep()
{
    Lock lock(*this);
    const auto found = steps_.find(std::this_thread::get_id());
    if (found == steps_.end())
        return true;
    const bool grouped = found->second.back();
    found->second.pop_back();
    if (found->second.empty())
        steps_.erase(found);
    return !grouped || engine_->manager.DSEndGroup(clientHandle_);
}

// --- Objects added and removed ---

int CTsxDataStore::AddDevice(const CQrtData& header, const std::string& model)
{
    Lock lock(*this);
    if (RefuseAddToUnreadableStore())
        return 0;
    CQrtData device = header;
    DSObjectInfo info;
    info.kind = kAddedKind;
    info.typeName = CModelNames::GetTypeName(model);
    info.objectName = device.GetName();
    if (engine_->CreateObject(clientHandle_, clientName_, info)) {
        ++objectChanges_;
        devices_.AddDevice(device);
        return 1;
    }
    // Mostly: an object of that name exists already; the device takes it over.
    if (!engine_->FindObject(device.GetName(), info))
        return 0;
    device.SetModel(model);
    devices_.AddDevice(device);
    return 1;
}

int CTsxDataStore::RegisterDevice(const CQrtData& header)
{
    Lock lock(*this);
    if (RefuseAddToUnreadableStore())
        return 0;
    return RegisterDeviceLocked(header);
}

int CTsxDataStore::RegisterDeviceLocked(const CQrtData& header)
{
    CQrtData device = header;
    int result = devices_.AddDevice(device);
    DSObjectInfo info;
    if (engine_->FindObject(device.GetName(), info))
        return result;
    info.kind = kRegisteredKind;
    info.typeName = CModelNames::GetTypeName(device.GetModel());
    info.objectName = device.GetName();
    ++objectChanges_;
    if (!engine_->CreateObject(clientHandle_, clientName_, info))
        result = 2;
    return result;
}

int CTsxDataStore::CreateDevice(const std::string& name, const std::string& model)
{
    CQrtData header;
    header.SetName(name);
    header.SetDeviceType(0);
    header.SetDeviceFamily(0);
    header.SetAddress("0.0.0.0");
    header.SetModel(model);
    header.SetPort(-1);
    header.SetReserved(-1);
    header.SetNodeId(255);
    return RegisterDevice(header);
}

int CTsxDataStore::CreateDeviceOfType(const std::string& name, int deviceType, int deviceFamily)
{
    CQrtData header;
    header.SetName(name);
    header.SetDeviceType(deviceType);
    header.SetDeviceFamily(deviceFamily);
    header.SetAddress("0.0.0.0");
    header.SetModel("");
    header.SetPort(-1);
    header.SetReserved(-1);
    header.SetNodeId(255);
    return RegisterDevice(header);
}

int CTsxDataStore::CreateDeviceWithModel(const std::string& name, int deviceType, int deviceFamily,
                                         const std::string& model)
{
    if (name.size() > CQrtData::kNameChars)
        return 0;
    CQrtData header;
    header.SetName(name);
    header.SetDeviceType(deviceType);
    header.SetDeviceFamily(deviceFamily);
    header.SetAddress("0.0.0.0");
    header.SetModel(model);
    header.SetPort(-1);
    header.SetReserved(-1);
    header.SetNodeId(0);
    return RegisterDevice(header);
}

int CTsxDataStore::DeleteDevice(const std::string& name)
{
    bool deleteObject = true;
    if (!CModelNames::IsEditCopyName(name)) {
        // Asked before the lock is taken: the question waits for the user-interface thread.
        const int answer = Ask(CDSObjectDeleteConfirmDlg::Choice());
        if (answer != velk::IDOK && answer != CDSObjectDeleteConfirmDlg::kFromDocumentOnly)
            return 0;
        deleteObject = answer == velk::IDOK;
    }
    Lock lock(*this);
    return RemoveDeviceLocked(name, deleteObject);
}

int CTsxDataStore::RemoveDevice(const std::string& name)
{
    Lock lock(*this);
    return RemoveDeviceLocked(name, true);
}

int CTsxDataStore::RemoveDeviceLocked(const std::string& name, bool deleteObject)
{
    devices_.RemoveDevice(name);
    DSObjectInfo info;
    if (!engine_->FindObject(name, info))
        return 2;
    if (!deleteObject)
        return 1;
    const int acquired = engine_->manager.DSAcquireObj(clientHandle_, info.id, clientName_);
    ++objectRemovals_;
    if (engine_->manager.DSDeleteObj(clientHandle_, false, clientName_, info.id))
        return 1;
    if (acquired == DSMgr::kAcquired)
        engine_->manager.DSReleaseObj(clientHandle_, info.id, clientName_, 0);
    return 0;
}

// --- The type of an object ---

void CTsxDataStore::RetypeDevice(const std::string& name, const std::string& model)
{
    Lock lock(*this);
    RetypeObject(name, model);
}

bool CTsxDataStore::RetypeObject(const std::string& name, const std::string& model)
{
    DSObjectInfo info;
    return engine_->FindObject(name, info) && RetypeFoundObject(name, model, info);
}

// A load's devices: their objects are found together, their headers read in one pass over the
// store's file. A retype makes its object anew, and may have made one found before (two
// devices whose names differ only in letter case share an object): from the first one on,
// each object is looked for afresh.
void CTsxDataStore::RetypeListedObjects(const std::vector<CDeviceList::ListedDevice>& devices)
{
    std::vector<std::optional<DSObjectInfo>> found;
    if (clientHandle_ >= 0) {
        std::vector<std::string_view> names;
        names.reserve(devices.size());
        for (const CDeviceList::ListedDevice& device : devices)
            names.push_back(device.name);
        engine_->manager.DSFindObjs(clientHandle_, names, found);
    }
    const uint64_t removals = objectRemovals_;
    std::string name;
    for (size_t i = 0; i < devices.size(); ++i) {
        name.assign(devices[i].name);
        const bool typed = objectRemovals_ == removals && i < found.size()
                               ? found[i] && RetypeFoundObject(name, devices[i].model, *found[i])
                               : RetypeObject(name, devices[i].model);
        if (typed)
            ++objectsFoundTyped_;
    }
}

bool CTsxDataStore::RetypeFoundObject(const std::string& name, const std::string& model, const DSObjectInfo& info)
{
    const std::string typeName = CModelNames::GetTypeName(model);
    // A model outside the type table has no type to give: the object stays as it is. Most
    // objects have their type already (every device of a document read): that look needs no
    // durable step.
    if (typeName == info.typeName || typeName.empty())
        return true;
    // Deleting and making again is one durable step: a kill leaves the object as it was.
    DurableStep step(*this);
    DSObjectHeader old;
    if (!ReadObjectHeader(engine_->manager, clientHandle_, info, old)) {
        Log("Read operation from data store for device header information failed for device %s.  Possible disk or "
            "file system problem",
            name);
        return false;
    }
    if (old.owned && !velk::dsformat::SameText(old.ownerName, clientName_))
        return false;  // held by another owner: it could not be deleted anyway
    std::string data;
    if (!engine_->manager.DSReadObj(clientHandle_, info.id, data)) {
        ReadFailed(name);
        return false;
    }
    const int acquired = engine_->manager.DSAcquireObj(clientHandle_, info.id, clientName_);
    ++objectRemovals_;
    if (!engine_->manager.DSDeleteObj(clientHandle_, false, clientName_, info.id)) {
        if (acquired == DSMgr::kAcquired)
            engine_->manager.DSReleaseObj(clientHandle_, info.id, clientName_, 0);
        return false;
    }
    if (engine_->RecreateObject(old, typeName, data))
        return false;  // retyped: the next pass of CreateMissingObjects looks again
    velk::WriteProgramLog(velk::Format("The object of device %s could not be given the type %s; it keeps the type %s.",
                                       name.c_str(), typeName.c_str(), old.info.typeName.c_str()));
    if (!engine_->RecreateObject(old, old.info.typeName, data))
        velk::WriteProgramLog(velk::Format("The object of device %s could not be restored after a failed change of "
                                           "type; its %zu bytes are lost.",
                                           name.c_str(), data.size()));
    return false;
}

// Creates the object again under a type name with the data and the links of the old one.
// On a failed write the new object is removed again.
bool CTsxDataStore::Engine::RecreateObject(const DSObjectHeader& old, const std::string& typeName,
                                           const std::string& data)
{
    const int32_t handle = store.clientHandle_;
    const std::string& owner = store.clientName_;
    DSObjectInfo info;
    info.kind = old.info.kind;
    info.typeName = typeName;
    info.objectName = old.info.objectName;
    if (!CreateObject(handle, owner, info))
        return false;
    if (!store.WriteDeviceData(info.objectName, data)) {
        ++store.objectRemovals_;
        manager.DSDeleteObj(handle, true, owner, info.id);
        return false;
    }
    // Committed links on both sides; an object that links here and is checked out by this
    // client also gets the link among its pending ones, or its next commit would drop it.
    bool linked = true;
    for (const DSObjectId& to : old.links) {
        const DSObjectId target = to == old.info.id ? info.id : to;
        linked = manager.DSAddLink(handle, DSMgr::kCommittedLinks, owner, info.id, target) && linked;
    }
    for (const DSObjectId& from : old.backLinks) {
        if (from == old.info.id)
            continue;  // a link to itself was restored above
        linked = manager.DSAddLink(handle, DSMgr::kCommittedLinks, owner, from, info.id) && linked;
        DSObjectInfo otherInfo;
        DSObjectHeader other;
        if (manager.DSGetObjInfo(handle, from, otherInfo) &&
            ReadObjectHeader(manager, handle, otherInfo, other) && other.owned &&
            velk::dsformat::SameText(other.ownerName, owner))
            manager.DSAddLink(handle, DSMgr::kPendingLinks, owner, from, info.id);
    }
    if (!linked)
        Log("Some links of the object of device %s could not be restored after its change of type.",
            info.objectName);
    return true;
}

// --- Check-out, links and the object list ---

int CTsxDataStore::AcquireDevice(const std::string& name)
{
    Lock lock(*this);
    DSObjectInfo info;
    if (!engine_->FindObject(name, info))
        return 0;
    engine_->manager.DSAcquireObj(clientHandle_, info.id, clientName_);
    return 1;
}

int CTsxDataStore::LinkObjects(const std::string& name, const std::string& targetName)
{
    Lock lock(*this);
    DSObjectInfo from;
    DSObjectInfo to;
    if (!engine_->FindObject(name, from) || !engine_->FindObject(targetName, to))
        return 0;
    ++objectChanges_;
    engine_->manager.DSAcquireObj(clientHandle_, from.id, clientName_);
    engine_->manager.DSAcquireObj(clientHandle_, to.id, clientName_);
    engine_->manager.DSRemoveLink(clientHandle_, DSMgr::kPendingLinks, clientName_, from.id, to.id);
    const bool added = engine_->manager.DSAddLink(clientHandle_, DSMgr::kPendingLinks, clientName_, from.id, to.id);
    // The link is recorded only once the first object's release has committed it.
    const bool committed = engine_->manager.DSReleaseObj(clientHandle_, from.id, clientName_, 1);
    engine_->manager.DSReleaseObj(clientHandle_, to.id, clientName_, 1);
    return added && committed ? 1 : 0;
}

int CTsxDataStore::CreateNamedObject(const std::string& name, const std::string& typeName)
{
    Lock lock(*this);
    DSObjectInfo info;
    info.kind = kAddedKind;
    info.typeName = typeName;
    info.objectName = name;
    ++objectChanges_;
    return engine_->CreateObject(clientHandle_, clientName_, info) ? 1 : 0;
}

int CTsxDataStore::IsDeviceActive(const std::string& name)
{
    Lock lock(*this);
    return devices_.RefreshDevice(name);
}

int CTsxDataStore::EnumerateObjects(int start, std::string& name, std::string& typeName)
{
    Lock lock(*this);
    Engine& engine = *engine_;
    if (start == -1) {
        engine.enumeration.clear();
        if (clientHandle_ >= 0)
            engine.manager.DSEnumObjs(clientHandle_, std::nullopt, engine.enumeration);
        engine.enumerationPos = 0;
    }
    if (engine.enumerationPos >= engine.enumeration.size())
        return -1;
    DSObjectInfo info;
    const bool found = engine.manager.DSGetObjInfo(clientHandle_, engine.enumeration[engine.enumerationPos++].id, info);
    if (!found)
        return 0;
    name = info.objectName;
    typeName = info.typeName;
    return 1;
}
