#include "store/TsxDataStore.h"

#include <algorithm>
#include <chrono>
#include <fstream>

#include "model/ModelNames.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/ProgramLog.h"
#include "platform/Prompt.h"
#include "platform/TextFile.h"
#include "store/DSContainer.h"
#include "store/DSFormat.h"
#include "store/DSMgr.h"
#include "store/StorePrompt.h"

namespace {

constexpr uint8_t kAddedKind = 2;       // AddDevice and the document's named objects
constexpr uint8_t kRegisteredKind = 3;  // RegisterDevice and the three create operations

void Log(const char* format, const std::string& name)
{
    velk::WriteProgramLog(velk::Format(format, name.c_str()));
}

constexpr const char* kDamagedText = "The stored configuration of %s is damaged.";
constexpr const char* kDamagedStoreText =
    "The data store %s under %s is damaged: its directory does not match its checksum.";

// The whole header of an object, links included, checked to be that very object's.
bool ReadObjectHeader(DSMgr& manager, int32_t handle, const DSObjectInfo& info, DSObjectHeader& header)
{
    return manager.DSGetObjHeader(handle, info.id, header) && header.info.objectName == info.objectName;
}

}  // namespace

// The engine behind the front end; used only under the front end's lock.
struct CTsxDataStore::Engine {
    explicit Engine(CTsxDataStore& store) : store(store) {}

    // The object of that name in the open store; false as well when there is no client.
    bool FindObject(const std::string& name, DSObjectInfo& info)
    {
        return store.clientHandle_ >= 0 && manager.DSFindObj(store.clientHandle_, name, info);
    }
    bool ObjectExists(const std::string& name)
    {
        return store.clientHandle_ >= 0 && manager.DSObjectExists(store.clientHandle_, name);
    }
    bool RecreateObject(const DSObjectHeader& old, const std::string& typeName, const std::string& data);

    // The store's folder as its container lies in it.
    std::string StoreFolder(const std::string& root) const { return (LocalStoreRoot(root) / StoreName()).string(); }
    // The store's name, which is also its container's in the copy's folder.
    std::string StoreName() const { return store.storeName_.empty() ? kStoreName : store.storeName_; }

    CTsxDataStore& store;
    DSMgr manager;
    // What EnumerateObjects walks: the object list as its last start -1 fetched it.
    std::vector<DSObjectInfo> enumeration;
    size_t enumerationPos = 0;
};

class CTsxDataStore::Lock {
public:
    explicit Lock(const CTsxDataStore& store) : store_(store)
    {
        store_.mutex_.lock();
        ++store_.lockDepth_;
    }
    ~Lock()
    {
        std::vector<std::string> messages;
        if (--store_.lockDepth_ == 0)
            messages.swap(store_.deferredMessages_);
        store_.mutex_.unlock();
        for (const std::string& text : messages)
            velk::ShowMessage(text, velk::MB_OK);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    const CTsxDataStore& store_;
};

CTsxDataStore::CTsxDataStore() : engine_(std::make_unique<Engine>(*this))
{
    devices_.SetRetypeHandler([this](const std::string& name, const std::string& model) {
        if (RetypeObject(name, model))
            ++objectsFoundTyped_;
    });
    devices_.SetRetypeListedHandler(
        [this](const std::vector<CDeviceList::ListedDevice>& devices) { RetypeListedObjects(devices); });
    // Every manager call runs under the front end's lock: its boxes wait until that is let go.
    engine_->manager.SetMessageSink([this](const std::string& text) { DeferMessage(text); });
    engine_->manager.DSSetChangeLog(&safetyCopy_.ChangeLog());
}

CTsxDataStore::~CTsxDataStore() = default;

// --- Store life cycle ---

int CTsxDataStore::OnNewDocument()
{
    Lock lock(*this);
    rootDirectory_ = kDefaultRoot;
    engine_->manager.DSSetRoot(velk::MapDrivePath(rootDirectory_).string());
    devices_.OnNewDocument();
    return 1;
}

int CTsxDataStore::OpenStore(const std::string& rootDirectory, const std::string& storeName, int /*unused*/)
{
    Lock lock(*this);
    ++storeOpens_;
    rootDirectory_ = rootDirectory;
    storeName_ = storeName;
    OpenClient();
    if (clientHandle_ >= 0 && engine_->manager.DSSetRoot(velk::MapDrivePath(rootDirectory_).string()))
        storeOpen_ = engine_->manager.DSOpenStore(clientHandle_, storeName_);
    if (!storeOpen_) {
        velk::WriteProgramLog(velk::Format("The data store %s under %s could not be opened.", storeName_.c_str(),
                                           rootDirectory_.c_str()));
        return clientHandle_;
    }
    if (engine_->manager.DSIsStoreDamaged(clientHandle_)) {
        const std::string text = velk::Format(kDamagedStoreText, storeName_.c_str(), rootDirectory_.c_str());
        velk::WriteProgramLog(text);
        DeferMessage(text);
    }
    DeleteEditCopies();
    return clientHandle_;
}

void CTsxDataStore::OpenClient()
{
    CloseClientLocked();
    engine_->manager.DSSetRoot(velk::MapDrivePath(rootDirectory_).string());
    clientName_ = kClientName;
    clientHandle_ = engine_->manager.DSOpenClient(clientName_);
}

bool CTsxDataStore::CheckStoreReadable(const std::string& root, std::filesystem::path& failed, std::error_code& error,
                                       const std::string& storeName)
{
    const std::filesystem::path store = velk::MapDrivePath(root) / storeName;
    failed = store;
    if (!velk::CanOpenForReading(store, error))
        return false;
    if (!std::filesystem::is_directory(store, error)) {
        if (!error)
            error = std::make_error_code(std::errc::not_a_directory);
        return false;
    }
    for (const char* extension : {".dir", ".ndx", ".dat"}) {
        failed = store / (storeName + extension);
        if (!velk::CanOpenForReading(failed, error))
            return false;
    }
    return true;
}

std::string CTsxDataStore::UnreadableStoreText(const std::string& root, const std::string& refused)
{
    return velk::Format("The datastore in %s is missing or cannot be read: %s.", root.c_str(), refused.c_str());
}

std::string CTsxDataStore::RefusalOfUnreadableStore(const std::string& refused) const
{
    Lock lock(*this);
    std::filesystem::path failed;
    std::error_code error;
    if (!storeOpen_ || CheckStoreReadable(rootDirectory_, failed, error, storeName_))
        return {};
    return UnreadableStoreText(rootDirectory_, refused) + "\n" + velk::FailureLine(failed, error);
}

bool CTsxDataStore::RefuseAddToUnreadableStore() const
{
    const std::string text = RefusalOfUnreadableStore("no device was added");
    if (text.empty())
        return false;
    std::string line = text;  // one line of the log
    std::replace(line.begin(), line.end(), '\n', ' ');
    velk::WriteProgramLog(line);
    DeferMessage(text);
    return true;
}

bool CTsxDataStore::IsStoreOpen() const
{
    Lock lock(*this);
    return storeOpen_;
}

void CTsxDataStore::CloseStore()
{
    CloseStoreKeepingJournal(false);
}

void CTsxDataStore::CloseStoreToReplace()
{
    CloseStoreKeepingJournal(true);
}

void CTsxDataStore::CloseStoreKeepingJournal(bool keepJournal)
{
    Lock lock(*this);
    engine_->manager.DSCloseStore(clientHandle_,
                                  keepJournal ? DSContainer::Closing::KeepingJournal : DSContainer::Closing::Durable);
    storeOpen_ = false;
    ++storeOpens_;
    safetyCopy_.Release();
}

void CTsxDataStore::CloseClient()
{
    Lock lock(*this);
    CloseClientLocked();
}

void CTsxDataStore::CloseClientLocked()
{
    ++storeOpens_;
    safetyCopy_.Release();
    if (clientHandle_ >= 0)
        engine_->manager.DSCloseClient(clientHandle_);
    clientHandle_ = -1;
    storeOpen_ = false;
}

std::string CTsxDataStore::GetRootDirectory() const
{
    Lock lock(*this);
    return rootDirectory_;
}

std::string CTsxDataStore::GetStoreName() const
{
    Lock lock(*this);
    return storeName_;
}

int CTsxDataStore::ResetDeviceList()
{
    Lock lock(*this);
    devices_.Clear(0);
    return 1;
}

void CTsxDataStore::DeleteEditCopies()
{
    // All of them in one durable step, not one flush each.
    Lock lock(*this);
    DurableStep step(*this);
    if (!storeOpen_)
        return;
    // Found by their names alone: the other objects' headers are not read.
    std::vector<DSObjectInfo> objects;
    engine_->manager.DSEnumObjsNamed(clientHandle_, [](std::string_view name) { return CModelNames::IsEditCopyName(name); },
                                     objects);  // on failure: those found before
    for (const DSObjectInfo& object : objects) {
        if (CModelNames::IsEditCopyName(object.objectName))
            RemoveDeviceLocked(object.objectName, true);
    }
}

void CTsxDataStore::Store(velk::ArchiveWriter& archive)
{
    Lock lock(*this);
    archive.WriteString(storeName_);
    archive.WriteString(rootDirectory_);
    devices_.Store(archive);
    CreateMissingObjects();
}

bool CTsxDataStore::Load(velk::ArchiveReader& archive, int fileVersion)
{
    Lock lock(*this);
    std::string dropped;
    if (!archive.ReadString(dropped) || (fileVersion > 3 && !archive.ReadString(dropped)))
        return false;
    const uint64_t foundBefore = objectsFoundTyped_;
    if (!devices_.Load(archive))
        return false;
    // The list's load looked for every device's object to bring it to its model's type: when
    // it found each one already typed, none is missing.
    if (storeOpen_ && objectsFoundTyped_ - foundBefore == static_cast<uint64_t>(devices_.GetCount()))
        allObjectsFound_ = ObjectsFoundNow();
    CreateMissingObjects();
    return true;
}

CTsxDataStore::ObjectsFound CTsxDataStore::ObjectsFoundNow() const
{
    return ObjectsFound{devices_.GetGeneration(), objectRemovals_, storeOpens_};
}

void CTsxDataStore::CreateMissingObjects()
{
    Lock lock(*this);
    // Nothing could have taken an object away since a pass found them all: the list, its
    // store and the objects this front end removed are as they were then.
    const ObjectsFound now = ObjectsFoundNow();
    if (allObjectsFound_ && *allObjectsFound_ == now)
        return;
    allObjectsFound_.reset();
    DurableStep step(*this);  // one flush for all of them
    bool complete = storeOpen_;
    for (int slot = 0; slot < devices_.GetSize(); ++slot) {
        std::string name;
        if (!devices_.GetDeviceName(slot, name))
            continue;
        // An object whose header cannot be read is there all the same: no other can be made.
        CQrtData header;
        if (!engine_->ObjectExists(name) && devices_.GetDeviceData(name, header))
            RegisterDeviceLocked(header);
        complete = complete && engine_->ObjectExists(name);
    }
    if (step.End() && complete)
        allObjectsFound_ = ObjectsFoundNow();
}

// --- Device objects ---

int CTsxDataStore::ReadDeviceData(const std::string& name, std::string& data, bool* unreadable)
{
    Lock lock(*this);
    DSObjectInfo info;
    if (!engine_->FindObject(name, info))
        return 0;
    const bool read = engine_->manager.DSReadObj(clientHandle_, info.id, data);
    if (!read) {
        data.clear();
        ReadFailed(name);
    }
    if (unreadable)
        *unreadable = !read;
    return 1;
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
    const int written = WriteDeviceDataLocked(name, bytes, asGiven);
    if (!step.End() && written) {
        Log("Write to data store failed for device %s", name);
        return 0;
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
    if (clientHandle_ >= 0 && engine_->manager.DSCreateObj(clientHandle_, false, clientName_, info)) {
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
    if (clientHandle_ < 0 || !engine_->manager.DSCreateObj(clientHandle_, false, clientName_, info))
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

int CTsxDataStore::Ask(const StoreChoice& choice) const
{
    return prompt_ ? prompt_->Choose(choice) : velk::IDCANCEL;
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
    if (!manager.DSCreateObj(handle, false, owner, info))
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
    return clientHandle_ >= 0 && engine_->manager.DSCreateObj(clientHandle_, false, clientName_, info) ? 1 : 0;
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

// --- Device list ---

int CTsxDataStore::GetDeviceCount() const
{
    Lock lock(*this);
    return devices_.GetCount();
}

std::string CTsxDataStore::GetDeviceName(int slot) const
{
    Lock lock(*this);
    std::string name;
    devices_.GetDeviceName(slot, name);
    return name;
}

int CTsxDataStore::GetNextDevice(int slot, std::string& name) const
{
    Lock lock(*this);
    return devices_.GetNextDevice(slot, name);
}

int CTsxDataStore::FindDeviceIndex(const std::string& name) const
{
    Lock lock(*this);
    return devices_.FindSlotByNameChars(name);
}

int CTsxDataStore::GetDeviceType(const std::string& name) const
{
    Lock lock(*this);
    const CQrtData* header = devices_.GetDeviceHeader(name);
    return header ? header->GetDeviceType() : 0;
}

int CTsxDataStore::GetDeviceFamily(const std::string& name) const
{
    Lock lock(*this);
    const CQrtData* header = devices_.GetDeviceHeader(name);
    return header ? header->GetDeviceFamily() : 0;
}

int CTsxDataStore::GetDevicePort(const std::string& name) const
{
    Lock lock(*this);
    const CQrtData* header = devices_.GetDeviceHeader(name);
    return header ? header->GetPort() : 0;
}

int CTsxDataStore::GetDeviceNodeId(const std::string& name) const
{
    Lock lock(*this);
    const CQrtData* header = devices_.GetDeviceHeader(name);
    return header ? header->GetNodeId() : 0;
}

int CTsxDataStore::GetDeviceAddress(const std::string& name, std::string& address) const
{
    Lock lock(*this);
    const CQrtData* header = devices_.GetDeviceHeader(name);
    if (!header)
        return 0;
    address = header->GetAddress();
    return 1;
}

std::string CTsxDataStore::GetDeviceModel(const std::string& name) const
{
    Lock lock(*this);
    const CQrtData* header = devices_.GetDeviceHeader(name);
    return header ? header->GetModel() : std::string();
}

int CTsxDataStore::SetDeviceType(const std::string& name, int deviceType)
{
    Lock lock(*this);
    CQrtData* header = devices_.GetDeviceHeader(name);
    if (!header)
        return 0;
    header->SetDeviceType(deviceType);
    return 1;
}

int CTsxDataStore::SetDeviceFamily(const std::string& name, int deviceFamily)
{
    Lock lock(*this);
    CQrtData* header = devices_.GetDeviceHeader(name);
    if (!header)
        return 0;
    header->SetDeviceFamily(deviceFamily);
    return 1;
}

int CTsxDataStore::SetDeviceModel(const std::string& name, const std::string& model)
{
    Lock lock(*this);
    CQrtData* header = devices_.GetDeviceHeader(name);
    if (!header)
        return 0;
    header->SetModel(model);
    return 1;
}

int CTsxDataStore::GetDeviceRect(const std::string& name, DeviceRect& rect) const
{
    Lock lock(*this);
    return devices_.GetDeviceRect(name, rect);
}

int CTsxDataStore::SetDeviceRect(const std::string& name, const DeviceRect& rect)
{
    Lock lock(*this);
    return devices_.SetDeviceRect(name, rect);
}

int CTsxDataStore::HitTestDevice(int32_t x, int32_t y) const
{
    Lock lock(*this);
    return devices_.HitTest(x, y);
}

int CTsxDataStore::SelectDevice(int slot, DeviceRect& newRect, DeviceRect& oldRect)
{
    Lock lock(*this);
    return devices_.SelectDevice(slot, newRect, oldRect);
}

bool CTsxDataStore::IsDeviceSelected(int slot) const
{
    Lock lock(*this);
    return devices_.IsDeviceSelected(slot);
}

int CTsxDataStore::GetDeviceData(const std::string& name, CQrtData& header) const
{
    Lock lock(*this);
    return devices_.GetDeviceData(name, header);
}

CDeviceList CTsxDataStore::CopyDeviceList() const
{
    Lock lock(*this);
    CDeviceList copy = devices_;
    copy.SetRetypeHandler(nullptr);  // the copy has no store behind it
    copy.SetRetypeListedHandler(nullptr);
    return copy;
}

// --- Edit-message queues ---

void CTsxDataStore::QueueEditMessage(int queue, const edit_message& message)
{
    Lock lock(*this);
    queues_.QueueEditMessage(queue, message);
}

int CTsxDataStore::GetEditMessage(int queue, int index, edit_message& message) const
{
    Lock lock(*this);
    return queues_.GetEditMessage(queue, index, message);
}

int CTsxDataStore::ReplaceEditMessage(int queue, int index, const edit_message& message)
{
    Lock lock(*this);
    return queues_.ReplaceEditMessage(queue, index, message);
}

int CTsxDataStore::GetEditMessageCount(int queue) const
{
    Lock lock(*this);
    return queues_.GetEditMessageCount(queue);
}

void CTsxDataStore::ClearEditMessages(int queue)
{
    Lock lock(*this);
    queues_.ClearEditMessages(queue);
}

void CTsxDataStore::ApplyEditMessagesToPanels()
{
    // The replay steps call back in (reading the queue, reading and writing configurations)
    // on this thread; the lock keeps a send run from overlapping the replay.
    Lock lock(*this);
    queues_.ApplyEditMessagesToPanels(devices_);
}

bool CTsxDataStore::SetPanelReplay(const std::string& model, CEditMessageQueues::ReplayFunction replay)
{
    Lock lock(*this);
    return queues_.SetPanelReplay(model, std::move(replay));
}

// --- The safety copy ---

bool CTsxDataStore::MarkCopyEqual(const std::string& rootDirectory, const std::filesystem::path& copyFolder)
{
    Lock lock(*this);
    return safetyCopy_.MarkEqual(engine_->StoreFolder(rootDirectory), copyFolder, engine_->StoreName());
}

bool CTsxDataStore::IsCopyEqual(const std::string& rootDirectory, const std::filesystem::path& copyFolder)
{
    Lock lock(*this);
    return safetyCopy_.IsEqual(engine_->StoreFolder(rootDirectory), copyFolder, engine_->StoreName());
}

bool CTsxDataStore::UpdateCopy(const std::string& rootDirectory, const std::filesystem::path& copyFolder,
                               const std::string* document)
{
    Lock lock(*this);
    return safetyCopy_.Update(engine_->StoreFolder(rootDirectory), copyFolder, engine_->StoreName(), document);
}

std::optional<std::string> CTsxDataStore::CopyDocument(const std::filesystem::path& copyFolder)
{
    Lock lock(*this);
    return safetyCopy_.Document(copyFolder, engine_->StoreName());
}

bool CTsxDataStore::RevertToCopy(const std::string& rootDirectory, const std::filesystem::path& copyFolder)
{
    Lock lock(*this);
    return !storeOpen_ && safetyCopy_.Revert(engine_->StoreFolder(rootDirectory), copyFolder, engine_->StoreName());
}

void CTsxDataStore::ReleaseCopy()
{
    Lock lock(*this);
    safetyCopy_.Release();
}

bool CTsxDataStore::SealCopy(const std::string& rootDirectory, const std::filesystem::path& copyFolder)
{
    Lock lock(*this);
    return !storeOpen_ && safetyCopy_.Seal(engine_->StoreFolder(rootDirectory), copyFolder, engine_->StoreName());
}

CTsxDataStore::CopySeal CTsxDataStore::TakeCopySeal(const std::string& rootDirectory,
                                                    const std::filesystem::path& copyFolder)
{
    Lock lock(*this);
    return safetyCopy_.TakeSeal(engine_->StoreFolder(rootDirectory), copyFolder, engine_->StoreName());
}

bool CTsxDataStore::DiscardCopy(const std::filesystem::path& copyFolder)
{
    Lock lock(*this);
    return safetyCopy_.Discard(copyFolder);
}

bool CTsxDataStore::FinishLeftJournals(const std::string& rootDirectory, const std::filesystem::path& copyFolder)
{
    Lock lock(*this);
    return CStoreSafetyCopy::FinishLeftJournals(engine_->StoreFolder(rootDirectory), copyFolder, engine_->StoreName());
}

// --- Files ---

uint64_t GetFileLength(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return 0;
    const std::streamoff size = file.tellg();
    return size > 0 ? static_cast<uint64_t>(size) : 0;
}
