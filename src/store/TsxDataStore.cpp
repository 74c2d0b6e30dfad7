// The data-store front end, less its device objects (TsxDataStoreObjects.cpp) and the
// store-to-store copy (StoreCopy.cpp): the store's life cycle (opened, closed, kept in the
// document), the device list, the edit-message queues and the safety copy.

#include "store/TsxDataStore.h"

#include <algorithm>
#include <fstream>
#include <unordered_set>

#include "model/ModelNames.h"
#include "platform/Format.h"
#include "platform/PathForm.h"
#include "platform/Paths.h"
#include "platform/ProgramLog.h"
#include "platform/Prompt.h"
#include "platform/TextFile.h"
#include "store/DSContainer.h"
#include "store/DSCopyDocument.h"
#include "store/DSFile.h"
#include "store/DSMgr.h"
#include "store/StorePrompt.h"
#include "store/TsxDataStoreEngine.h"

namespace {

// Takes the store's name first and the root directory second, the order in which OpenStore passes
// them.
constexpr const char* kDamagedStoreText =
    "The data store %s under %s is damaged: its directory does not match its checksum.";

}  // namespace

CTsxDataStore::CTsxDataStore() : engine_(std::make_unique<Engine>(*this))
{
    // Only successful retypes are counted. Load compares the growth of this count with the number
    // of devices to learn whether an object is missing.
    devices_.SetRetypeHandler([this](const std::string& name, const std::string& model) {
        if (RetypeObject(name, model))
            ++objectsFoundTyped_;
    });
    devices_.SetRetypeListedHandler(
        [this](const std::vector<CDeviceList::ListedDevice>& devices) { RetypeListedObjects(devices); });
    // Every manager call runs under the front end's lock: its boxes wait until that is let go.
    engine_->manager.SetMessageSink([this](const std::string& text) { DeferMessage(text); });
    // The manager writes its commits into the keeper's own log, the same one UpdateCopy and
    // ObjectsChangedSinceCopy read, so both must go on using this one log.
    engine_->manager.DSSetChangeLog(&engine_->copyKeeper.Log());
    // The keeper is called under the lock only.
    engine_->copyKeeper.SetMessageSink([this](const std::string& text) { DeferMessage(text); });
}

CTsxDataStore::~CTsxDataStore() = default;

int CTsxDataStore::Ask(const StoreChoice& choice) const
{
    return prompt_ ? prompt_->Choose(choice) : velk::IDCANCEL;
}

// --- Store life cycle ---

int CTsxDataStore::OnNewDocument()
{
    Lock lock(*this);
    // The member and the manager's root change together, as later calls build the store's folder
    // from the one and open through the other. No store is opened or closed here.
    rootDirectory_ = kDefaultRoot;
    engine_->manager.DSSetRoot(velk::MapDrivePath(rootDirectory_).string());
    devices_.OnNewDocument();
    return 1;
}

// Returns the client's handle, also when the store itself did not open: a result of 0 or more says
// only that there is a client. Whether there is a store to work with is answered by IsStoreOpen.
int CTsxDataStore::OpenStore(const std::string& rootDirectory, const std::string& storeName, int /*unused*/)
{
    Lock lock(*this);
    // Part of what ObjectsFoundNow compares: a new value makes an earlier finding that all objects
    // exist worthless. OpenClient counts once more on its way, which does no harm, as only a
    // difference matters.
    ++storeOpens_;
    // The store about to be opened may hold edit copies left from an earlier run, so the next
    // DeleteEditCopies has to look for them.
    editCopiesMayExist_ = true;
    rootDirectory_ = rootDirectory;
    storeName_ = storeName;
    // Closes any earlier client and sets storeOpen_ to false, so when the condition below fails
    // the flag is already right.
    OpenClient();
    if (clientHandle_ >= 0 && engine_->manager.DSSetRoot(velk::MapDrivePath(rootDirectory_).string()))
        storeOpen_ = engine_->manager.DSOpenStore(clientHandle_, storeName_);
    if (!storeOpen_) {
        velk::WriteProgramLog(velk::Format("The data store %s under %s could not be opened.", storeName_.c_str(),
                                           rootDirectory_.c_str()));
        return clientHandle_;
    }
    // A damaged store stays open and the opening goes on. The text goes to the log at once, while
    // the user's message is deferred because the lock is held here.
    if (engine_->manager.DSIsStoreDamaged(clientHandle_)) {
        const std::string text = velk::Format(kDamagedStoreText, storeName_.c_str(), rootDirectory_.c_str());
        velk::WriteProgramLog(text);
        DeferMessage(text);
    }
    // Needs storeOpen_ set, as it returns at once otherwise. It comes before the watcher is told,
    // so that the watcher meets the store after the edit copies were dealt with.
    DeleteEditCopies();
    if (panelTextWatcher_)
        panelTextWatcher_->StoreOpened();
    return clientHandle_;
}

// For callers that hold the lock. Goes by rootDirectory_, so that must be set before the call.
void CTsxDataStore::OpenClient()
{
    CloseClientLocked();
    engine_->manager.DSSetRoot(velk::MapDrivePath(rootDirectory_).string());
    clientName_ = kClientName;
    clientHandle_ = engine_->manager.DSOpenClient(clientName_);
}

// Tests the folder first and then its three files, stopping at the first refusal. For a root R and
// a store S these are R/S, R/S/S.dir, R/S/S.ndx and R/S/S.dat. The path under test is put into
// failed before each test, so after false it names what was refused; after true it merely holds
// the last path tested.
bool CTsxDataStore::CheckStoreReadable(const std::string& root, std::filesystem::path& failed, std::error_code& error,
                                       const std::string& storeName)
{
    const std::filesystem::path store = velk::MapDrivePath(root) / storeName;
    failed = store;
    if (!velk::CanOpenForReading(store, error))
        return false;
    // For a plain file is_directory answers false without an error, so not_a_directory is filled
    // in to give this refusal a reason as well.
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

// The second argument says what was not done because of it: with "no device was added" the text
// ends in "is missing or cannot be read: no device was added."
std::string CTsxDataStore::UnreadableStoreText(const std::string& root, const std::string& refused)
{
    return velk::Format("The datastore in %s is missing or cannot be read: %s.", root.c_str(), refused.c_str());
}

// An empty string means there is nothing to refuse, which is also the answer when no store is
// open. Otherwise the text has two lines: what was not done, and which path failed and why.
std::string CTsxDataStore::RefusalOfUnreadableStore(const std::string& refused) const
{
    Lock lock(*this);
    std::filesystem::path failed;
    std::error_code error;
    if (!storeOpen_ || CheckStoreReadable(rootDirectory_, failed, error, storeName_))
        return {};
    return UnreadableStoreText(rootDirectory_, refused) + "\n" + velk::FailureLineIn(failed, error, rootDirectory_);
}

// True tells the caller to add nothing; the user's message is queued by then. The check reads the
// files afresh on every call, so a store that has become readable again is accepted without being
// reopened.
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

// Differs from CloseStore only in the closing mode: the manager is told to keep the journal where
// CloseStore asks for a durable close.
void CTsxDataStore::CloseStoreToReplace()
{
    CloseStoreKeepingJournal(true);
}

// Closes the store but not the client: clientHandle_ keeps its value, so a handle of 0 or more is
// no sign of an open store. The test for that is storeOpen_.
void CTsxDataStore::CloseStoreKeepingJournal(bool keepJournal)
{
    Lock lock(*this);
    engine_->manager.DSCloseStore(clientHandle_,
                                  keepJournal ? DSContainer::Closing::KeepingJournal : DSContainer::Closing::Durable);
    storeOpen_ = false;
    // Closing counts like opening: what was found out about the objects of the open store must not
    // be relied on after it.
    ++storeOpens_;
    // The copy's files are let go of along with the store, so that the keeper does not hold them
    // past the close.
    engine_->copyKeeper.Release();
}

void CTsxDataStore::CloseClient()
{
    Lock lock(*this);
    CloseClientLocked();
}

// For callers that hold the lock. May be called with no client open, as OpenClient does on the
// first opening: the handle is then negative, the manager is not called, and only the state is
// reset.
void CTsxDataStore::CloseClientLocked()
{
    ++storeOpens_;
    engine_->copyKeeper.Release();
    if (clientHandle_ >= 0)
        engine_->manager.DSCloseClient(clientHandle_);
    // Reset together: a negative handle with storeOpen_ still true would send later calls to the
    // manager with a client that is gone.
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
    // Only the list is cleared by this call; nothing here asks the manager to remove the devices'
    // objects from the store.
    devices_.Clear(0);
    return 1;
}

void CTsxDataStore::DeleteEditCopies()
{
    // All of them in one durable step, not one flush each.
    Lock lock(*this);
    // The flag spares the search through the store once a pass has found and removed everything.
    // OpenStore sets it again.
    if (!storeOpen_ || !editCopiesMayExist_)
        return;
    DurableStep step(*this);
    // Found by their names alone: the other objects' headers are not read.
    std::vector<DSObjectInfo> objects;
    const bool listed = engine_->manager.DSEnumObjsNamed(
        clientHandle_, [](std::string_view name) { return CModelNames::IsEditCopyName(name); },
        objects);  // on failure: those found before
    // The removal stands left of the &&, so one failure does not stop the rest: with three copies
    // of which the second fails, all three are tried and removed ends false.
    bool removed = true;
    for (const DSObjectInfo& object : objects) {
        if (CModelNames::IsEditCopyName(object.objectName))
            removed = RemoveDeviceLocked(object.objectName, true) != 0 && removed;
    }
    // Cleared only when the listing was complete and every removal worked. Otherwise the flag
    // stays set and the next call tries again, as a failed listing may have missed copies.
    editCopiesMayExist_ = !listed || !removed;
}

void CTsxDataStore::Store(velk::ArchiveWriter& archive)
{
    // The section is kept between saves under three keys: the list's generation, the store's name
    // and the root. If all three are unchanged the kept bytes are written as they are; a change in
    // any one builds the section anew.
    Lock lock(*this);
    // The list's generation moves with every change a reader can see, its headers included.
    const bool written = writtenSection_ && writtenSection_->generation == devices_.GetGeneration() &&
                         writtenSection_->storeName == storeName_ && writtenSection_->root == rootDirectory_;
    if (!written) {
        // Built in a writer of its own, so that the section's bytes can be kept apart from
        // whatever the archive already holds.
        velk::ArchiveWriter section;
        section.WriteString(storeName_);
        section.WriteString(rootDirectory_);
        devices_.Store(section);
        writtenSection_ = WrittenSection{devices_.GetGeneration(), storeName_, rootDirectory_, section.Bytes()};
    }
    archive.WriteBytes(writtenSection_->bytes);
    // Comes after the section was appended, so objects made here do not alter the bytes just
    // written.
    CreateMissingObjects();
}

bool CTsxDataStore::Load(velk::ArchiveReader& archive, int fileVersion)
{
    Lock lock(*this);
    std::string dropped;
    // Reads past the store's name and, for file versions above 3, the root directory: version 3
    // has one string here, version 4 has two. Neither is taken over; the front end keeps the store
    // it has. Reading the wrong number would put the list's load at the wrong place.
    if (!archive.ReadString(dropped) || (fileVersion > 3 && !archive.ReadString(dropped)))
        return false;
    // The count runs on from load to load, so only its growth tells about this one. With 10
    // before, 14 after and four devices, each object was found with its type in order.
    const uint64_t foundBefore = objectsFoundTyped_;
    if (!devices_.Load(archive))
        return false;
    // The list's load looked for every device's object to bring it to its model's type: when
    // it found each one already typed, none is missing.
    if (storeOpen_ && objectsFoundTyped_ - foundBefore == static_cast<uint64_t>(devices_.GetCount()))
        allObjectsFound_ = ObjectsFoundNow();
    // Cleared only once the list has loaded, so after a failed load the names of the previous one
    // are still there.
    missingAtLoad_.clear();
    CreateMissingObjects(&missingAtLoad_);
    return true;
}

std::vector<std::string> CTsxDataStore::ObjectsMissingAtLoad() const
{
    Lock lock(*this);
    return missingAtLoad_;
}

// A snapshot of three counts: the list's generation, the objects removed and the store's openings
// and closings. Two equal snapshots mean that none of these has moved in between.
CTsxDataStore::ObjectsFound CTsxDataStore::ObjectsFoundNow() const
{
    return ObjectsFound{devices_.GetGeneration(), objectRemovals_, storeOpens_};
}

// Makes an object for each listed device that has none in the store. Where created is given, it
// receives the name of each object found missing whose header the list could supply, whether or
// not registering it worked.
void CTsxDataStore::CreateMissingObjects(std::vector<std::string>* created)
{
    // Store and Load already hold the lock when they call this, so it has to be one that the same
    // thread may take again.
    Lock lock(*this);
    // Nothing could have taken an object away since a pass found them all: the list, its
    // store and the objects this front end removed are as they were then.
    const ObjectsFound now = ObjectsFoundNow();
    if (allObjectsFound_ && *allObjectsFound_ == now)
        return;
    // Dropped before the pass starts, so that a pass which ends incomplete leaves no finding
    // behind to skip the next one by.
    allObjectsFound_.reset();
    DurableStep step(*this);  // one flush for all of them
    // Without an open store no pass counts as complete, however the loop goes.
    bool complete = storeOpen_;
    // Runs to the list's size and not to its device count, because slots can be empty:
    // GetDeviceName answers false for those and they are passed over.
    for (int slot = 0; slot < devices_.GetSize(); ++slot) {
        std::string name;
        if (!devices_.GetDeviceName(slot, name))
            continue;
        // An object whose header cannot be read is there all the same: no other can be made.
        CQrtData header;
        if (!engine_->ObjectExists(name) && devices_.GetDeviceData(name, header)) {
            RegisterDeviceLocked(header);
            if (created)
                created->push_back(name);
        }
        // Asks the store again after the attempt to create, so what counts is that the object is
        // there and not what registering answered. One object still absent keeps complete false
        // for the rest of the pass.
        complete = complete && engine_->ObjectExists(name);
    }
    // The step is ended first, as objects whose flush failed must not be remembered as present.
    // The snapshot is taken anew because registering objects may have moved the counts since the
    // one at the top.
    if (step.End() && complete)
        allObjectsFound_ = ObjectsFoundNow();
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
    // The lookup's own result is not passed on: where the list fills in no name, the caller gets
    // this empty string.
    std::string name;
    devices_.GetDeviceName(slot, name);
    return name;
}

// For walking the list: start with slot -1, pass back each slot returned and stop when -1 comes
// back, the way WeighAgainstCopy walks it.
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
    // The pointer leads into the list itself, so it is used under the lock and not handed out. A
    // caller that needs the whole header takes its own through GetDeviceData.
    const CQrtData* header = devices_.GetDeviceHeader(name);
    // An unknown name also gives 0, so a caller cannot tell it from a device whose stored type is
    // 0. The family, port and node getters below answer in the same way.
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

// Unlike the number getters this one reports an unknown name apart from the value: it returns 0
// and leaves address as the caller passed it.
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

// Changes the header inside the list; the object in the store is not written here. The section
// kept by Store stays right only as long as the list's generation moves with such a change, which
// also holds for the family and the model below.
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

CTsxDataStore::ContentMark CTsxDataStore::GetContentMark() const
{
    Lock lock(*this);
    // The first number is the sum of changes and removals, so either kind moves it: 5 changes and
    // 2 removals give 7, one more removal gives 8. Changes to the list alone show in the second
    // number.
    return {objectChanges_ + objectRemovals_, devices_.GetGeneration()};
}

uint64_t CTsxDataStore::CommitCount() const
{
    Lock lock(*this);
    // Answers 0 without a client, so 0 does not by itself say that a store is open and has no
    // commits.
    return clientHandle_ >= 0 ? engine_->manager.DSCommits(clientHandle_) : 0;
}

CDeviceList CTsxDataStore::CopyDeviceList() const
{
    Lock lock(*this);
    // The assignment copies the handlers too, and they capture this front end. They have to be
    // cleared before the copy leaves, or a retype in the copy would act on this store's objects
    // outside the lock.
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

void CTsxDataStore::ApplyEditMessagesToPanels(const CEditMessageQueues::ReplayProgress& progress)
{
    // The replay steps call back in (reading the queue, reading and writing configurations)
    // on this thread; the lock keeps a send run from overlapping the replay. The panels it
    // stores reach the disk in one commit: a kill leaves every one of them as it was, or every
    // one blanked. The walk that finds the panels the steps may change reads outside it, as a
    // step keeps what it reads to be written.
    Lock lock(*this);
    // The list, the progress callback and a wrapper for the writing are handed over. Whatever the
    // queues run through the wrapper falls into one durable step; work done outside it does not.
    queues_.ApplyEditMessagesToPanels(devices_, progress, [this](const std::function<void()>& steps) {
        DurableStep step(*this);
        steps();
        if (!step.End())
            velk::WriteProgramLog("The panels' configurations the deletions changed could not be stored.");
    });
}

std::string CTsxDataStore::DescribeDeletions() const
{
    Lock lock(*this);
    return queues_.DescribeDeletions();
}

uint64_t CTsxDataStore::EditReplayRun() const
{
    Lock lock(*this);
    return queues_.ReplayRun();
}

void CTsxDataStore::SetReplayEveryPanel(bool every)
{
    Lock lock(*this);
    queues_.SetReplayEveryPanel(every);
}

bool CTsxDataStore::ReplaysEveryPanel() const
{
    Lock lock(*this);
    return queues_.ReplaysEveryPanel();
}

bool CTsxDataStore::SetPanelReplay(const std::string& model, CEditMessageQueues::ReplayFunction replay,
                                   CEditMessageQueues::ReachFunction reach)
{
    Lock lock(*this);
    return queues_.SetPanelReplay(model, std::move(replay), std::move(reach));
}

// --- The safety copy ---

bool CTsxDataStore::MarkCopyEqual(const std::string& rootDirectory, const std::filesystem::path& copyFolder,
                                  const DSDamage& damage)
{
    Lock lock(*this);
    // The store's folder is built from the root passed in and not from rootDirectory_, so a caller
    // can name a store other than the one open here. The calls below that take a root do the same.
    return engine_->copyKeeper.MarkEqual(engine_->StoreFolder(rootDirectory), copyFolder.string(), engine_->StoreName(),
                                         damage);
}

// The damage is looked up by the two folders alone, without the store's name. SetCopyDamage files
// it in the same way, so both calls must name the same pair.
DSDamage CTsxDataStore::CopyDamage(const std::string& rootDirectory, const std::filesystem::path& copyFolder)
{
    Lock lock(*this);
    return engine_->copyKeeper.Damage(engine_->StoreFolder(rootDirectory), copyFolder.string());
}

void CTsxDataStore::SetCopyDamage(const std::string& rootDirectory, const std::filesystem::path& copyFolder,
                                  const DSDamage& damage)
{
    Lock lock(*this);
    engine_->copyKeeper.SetDamage(engine_->StoreFolder(rootDirectory), copyFolder.string(), damage);
}

bool CTsxDataStore::IsCopyEqual(const std::string& rootDirectory, const std::filesystem::path& copyFolder)
{
    Lock lock(*this);
    return engine_->copyKeeper.IsEqual(engine_->StoreFolder(rootDirectory), copyFolder.string(), engine_->StoreName());
}

// Brings the copy up to date by what the change log holds, together with the document unless that
// pointer is null. False means it was not done this way and the caller has to copy whole.
bool CTsxDataStore::UpdateCopy(const std::string& rootDirectory, const std::filesystem::path& copyFolder,
                               const std::string* document)
{
    Lock lock(*this);
    DSCopyKeeper& keeper = engine_->copyKeeper;
    const std::string folder = engine_->StoreFolder(rootDirectory);
    const DSChangeLog& log = keeper.Log();
    // Only what changed is read, as the copy is to take it: the rest is the copy's own bytes as
    // long as the keeper vouches for the two. Bytes there not as the store wrote them (written
    // behind its back without a trace, or damaged on the way) go into no copy by what changed.
    if (!log.Unchanged() && keeper.Vouches(folder, copyFolder.string(), engine_->StoreName())) {
        std::string problem;
        // Stays false when the folder cannot be read, as the callback that would set it is then
        // not run to its end: a store that cannot be checked is treated like one that failed the
        // check.
        bool asWritten = false;
        // An open store is asked through its manager, which has the container at hand. A closed
        // one is opened just for this check.
        if (storeOpen_)
            asWritten = engine_->manager.DSTakenAsWritten(clientHandle_, log.Changed());
        else
            DSContainer::ReadFolder(
                folder, engine_->StoreName(), [&](DSContainer& store) { asWritten = store.TakenAsWritten(log.Changed()); },
                problem);
        // Returns before the keeper is asked to write, so the copy stays as it was.
        if (!asWritten) {
            velk::WriteProgramLog(velk::Format("The commit into the safety copy %s was not made by what changed: the "
                                               "data store's files do not hold what it wrote there.",
                                               copyFolder.string().c_str()));
            return false;
        }
    }
    // Also reached when the log holds no change or the keeper does not vouch for the two. The
    // check above is skipped then and the decision is the keeper's.
    return keeper.UpdateCopy(folder, copyFolder.string(), engine_->StoreName(), document);
}

// Surveys the store and the copy and sorts the store's damage by what the copy has in its place:
// nothing of that name, a record damaged as well, or a sound one. Listed devices whose object only
// the copy still holds are added to the last group. Nothing is written to either folder here; the
// result is for the caller to decide by.
CTsxDataStore::CommitWeighing CTsxDataStore::WeighAgainstCopy(const std::string& rootDirectory,
                                                              const std::filesystem::path& copyFolder)
{
    Lock lock(*this);
    // The surveys below open the copy's files by their path, so the keeper lets go of them first.
    engine_->copyKeeper.Release();
    const std::string name = engine_->StoreName();
    const std::string folder = engine_->StoreFolder(rootDirectory);
    const DSDamage store = DSContainer::SurveyFolder(folder, name);
    const DSDamage copy = DSContainer::SurveyFolder(copyFolder.string(), name);
    CommitWeighing weighing;
    weighing.storeDamage = store.Checked();
    // A fault in the container as a whole is reported only where the copy has none. If both have
    // one, storeFault stays as it was made.
    if (store.fault != DSDamage::Fault::None && copy.fault == DSDamage::Fault::None)
        weighing.storeFault = store.Checked();
    // Each configuration said once, though its object's records are damaged together.
    std::unordered_set<std::string> said;
    // One set serves all three lists, so a text goes only into the list that gets it first. If two
    // records give the same text, the first sorted into overWhole and the second into alike, only
    // overWhole has it.
    const auto add = [&said](std::vector<std::string>& to, std::string text) {
        if (said.insert(text).second)
            to.push_back(std::move(text));
    };
    // A record damaged in the store is whole in the copy where the copy has a sound one of its name.
    const std::vector<std::string> damaged = store.RecordsOf(DSDamage::Kind::Unsound);
    const std::vector<std::string> missing = DSContainer::MissingRecords(copyFolder.string(), name, damaged);
    const std::unordered_set<std::string> notInCopy(missing.begin(), missing.end());
    const std::vector<std::string> copyDamaged = copy.RecordsOf(DSDamage::Kind::Unsound);
    const std::unordered_set<std::string> damagedInCopy(copyDamaged.begin(), copyDamaged.end());
    // Absence is tested before damage. With A, B and C damaged in the store, A absent from the
    // copy and B damaged there too, A goes to notInLastSave, B to alike and C to overWhole.
    for (const std::string& record : damaged) {
        add(notInCopy.count(record)       ? weighing.notInLastSave
            : damagedInCopy.count(record) ? weighing.alike
                                          : weighing.overWhole,
            DSMgr::RecordText(record));
    }
    // A listed device whose object the store lacks, where the copy holds it whole.
    std::vector<std::string> listed;
    std::string device;
    for (int slot = devices_.GetNextDevice(-1, device); slot != -1; slot = devices_.GetNextDevice(slot, device))
        listed.push_back(device);
    // Asks the store's folder for all listed devices in one call, and the next line asks the copy
    // only for those found lacking.
    const std::vector<std::string> withoutObject = DSMgr::MissingObjects(folder, name, listed);
    const std::vector<std::optional<DSMgr::StoredObject>> saved = DSMgr::ReadObjectsIn(copyFolder.string(), name, withoutObject);
    // The two vectors run side by side: saved[i] is what the copy holds for withoutObject[i]. An
    // object the copy cannot supply either is left out, as there is nothing whole to lose.
    for (size_t i = 0; i < withoutObject.size(); ++i) {
        if (saved[i])
            add(weighing.overWhole, DSMgr::ObjectText(withoutObject[i]));
    }
    return weighing;
}

std::optional<std::string> CTsxDataStore::CopyDocument(const std::filesystem::path& copyFolder)
{
    Lock lock(*this);
    engine_->copyKeeper.Release();
    std::string keptAside;
    // Settling may set something aside and describe it in keptAside. That text reaches the user as
    // a deferred message, since the lock is held; an empty one means there is nothing to tell.
    std::optional<std::string> document = DSCopyDocument::Settle(copyFolder.string(), engine_->StoreName(), &keptAside);
    if (!keptAside.empty())
        DeferMessage(keptAside);
    return document;
}

// Works on the folder by its path and the fixed store name, without the lock and without the
// keeper, so it knows nothing of files the keeper may hold open in that folder.
bool CTsxDataStore::SetCopyDocument(const std::filesystem::path& copyFolder, std::string_view document,
                                    std::error_code& error)
{
    // Clears the shared record, so that the reason given below belongs to this write and not to an
    // earlier one.
    DSFile::ResetFirstFailure();
    if (DSCopyDocument::WriteIntoNewCopy(copyFolder.string(), kStoreName, document))
        return true;
    // Where the file layer recorded nothing, io_error is given, so that a false return does not
    // carry an empty error.
    error = DSFile::FirstFailure() ? DSFile::FirstFailure() : std::make_error_code(std::errc::io_error);
    return false;
}

bool CTsxDataStore::IsCopyDocumentFile(const std::string& fileName)
{
    return DSCopyDocument::IsOurs(fileName, kStoreName);
}

// Judged by the file's name alone, with no folder passed in: a true answer does not say that such
// a file exists.
bool CTsxDataStore::OwnsFolderFile(const std::string& fileName)
{
    return DSCopyKeeper::OwnsFile(fileName, kStoreName);
}

bool CTsxDataStore::IsCopyDocumentBound(const std::filesystem::path& copyFolder)
{
    return DSCopyDocument::DocumentIsBound(copyFolder.string(), kStoreName);
}

bool CTsxDataStore::CopyBindingNames(const std::filesystem::path& copyFolder, std::string_view document)
{
    return DSCopyDocument::BindingNames(copyFolder.string(), kStoreName, document);
}

bool CTsxDataStore::CopyBindingNamesStore(const std::filesystem::path& copyFolder,
                                          const std::filesystem::path& storeFolder, std::string_view document)
{
    return DSCopyDocument::BindsContainerIn(copyFolder.string(), kStoreName, document, storeFolder.string());
}

// Surveys any folder by its path and takes no account of a store open in this front end. For a
// folder that may be the open one there is SurveyStoreFolderHere.
DSDamage CTsxDataStore::SurveyStoreFolder(const std::filesystem::path& folder)
{
    return DSContainer::SurveyFolder(folder.string(), kStoreName);
}

std::string CTsxDataStore::DamageText(const DSDamage& damage)
{
    // The damage keeps names of records; the manager's function passed here turns those into text
    // a user can read.
    return damage.Text(kStoreName, &DSMgr::RecordText);
}

bool CTsxDataStore::CheckStoreFolder(const std::filesystem::path& folder, std::string& problem)
{
    const DSDamage damage = SurveyStoreFolder(folder);
    // Written for a sound store too, so the caller should go by the return value and not by
    // whether problem is empty.
    problem = DamageText(damage);
    return damage.Sound();
}

bool CTsxDataStore::StoreFilesInPlace()
{
    Lock lock(*this);
    // With no store open there are no files that could have been replaced, so the answer is true
    // and the manager is not asked.
    return !storeOpen_ || engine_->manager.DSStoreFilesInPlace(clientHandle_);
}

DSDamage CTsxDataStore::SurveyStoreFolderHere(const std::filesystem::path& folder)
{
    Lock lock(*this);
    std::error_code error;
    // equivalent compares what the paths lead to and not their spelling, so two ways of writing
    // one folder match. If it fails, as for a folder that does not exist, it answers false and the
    // folder is surveyed as one not open here.
    const bool own = storeOpen_ && std::filesystem::equivalent(folder, engine_->StoreFolder(rootDirectory_), error);
    // The store this front end has open writes to its own files: ones put in their place since
    // are no part of it.
    if (own && !engine_->manager.DSStoreFilesInPlace(clientHandle_)) {
        // Made by hand without reading the folder: the files lying there now would give a survey
        // of a store other than the one in use.
        DSDamage replaced;
        replaced.fault = DSDamage::Fault::FilesReplaced;
        return replaced;
    }
    // Passes on whether the folder is that of the store open here, since the survey then reads
    // files that this front end is using.
    return DSContainer::SurveyFolder(folder.string(), kStoreName, own);
}

bool CTsxDataStore::CheckStoreFolderHere(const std::filesystem::path& folder, std::string& problem)
{
    const DSDamage damage = SurveyStoreFolderHere(folder);
    problem = DamageText(damage);
    return damage.Sound();
}

std::vector<std::string> CTsxDataStore::MissingObjects(const std::filesystem::path& folder,
                                                       const std::vector<std::string>& objects)
{
    return DSMgr::MissingObjects(folder.string(), kStoreName, objects);
}

bool CTsxDataStore::RevertToCopy(const std::string& rootDirectory, const std::filesystem::path& copyFolder)
{
    Lock lock(*this);
    // With the store open the && stops before the keeper is called: false comes back and nothing
    // is written. The caller has to close the store first.
    return !storeOpen_ && engine_->copyKeeper.RevertContainer(engine_->StoreFolder(rootDirectory),
                                                              copyFolder.string(), engine_->StoreName());
}

// Not the same question as IsCopyEqual: UpdateCopy asks the keeper this while the log holds
// changes that the copy does not have yet.
bool CTsxDataStore::CopyVouched(const std::string& rootDirectory, const std::filesystem::path& copyFolder)
{
    Lock lock(*this);
    return engine_->copyKeeper.Vouches(engine_->StoreFolder(rootDirectory), copyFolder.string(), engine_->StoreName());
}

// Concerns the store alone and names no copy. ObjectsChangedSinceCopy needs the same answer before
// it may go by the log.
bool CTsxDataStore::StoreFollowed(const std::string& rootDirectory)
{
    Lock lock(*this);
    return engine_->copyKeeper.FollowsContainer(engine_->StoreFolder(rootDirectory), engine_->StoreName());
}

bool CTsxDataStore::CopyReadEqual(const std::string& rootDirectory, const std::filesystem::path& copyFolder)
{
    Lock lock(*this);
    // An open store gives false without any comparison, so false does not prove that the two
    // differ.
    return !storeOpen_ && engine_->copyKeeper.ReadEqual(engine_->StoreFolder(rootDirectory), copyFolder.string(),
                                                        engine_->StoreName());
}

void CTsxDataStore::ReleaseCopy()
{
    Lock lock(*this);
    engine_->copyKeeper.Release();
}

CTsxDataStore::CopySealed CTsxDataStore::SealCopy(const std::string& rootDirectory, const std::filesystem::path& copyFolder,
                                                  const DSDamage* damage)
{
    Lock lock(*this);
    // Seals only a closed store: one still open could be written after the seal, which would then
    // no longer describe it.
    if (storeOpen_)
        return CopySealed::Failed;
    const std::optional<DSCopyKeeper::Sealed> sealed =
        engine_->copyKeeper.Seal(engine_->StoreFolder(rootDirectory), copyFolder.string(), engine_->StoreName(), damage);
    if (!sealed)
        return CopySealed::Failed;
    // Three outcomes for the caller: Failed when the store is open or the keeper made no seal,
    // Equal when it sealed the two as equal, and Apart for a seal of any other kind.
    return *sealed == DSCopyKeeper::Sealed::Equal ? CopySealed::Equal : CopySealed::Apart;
}

CTsxDataStore::CopySeal CTsxDataStore::TakeCopySeal(const std::string& rootDirectory,
                                                    const std::filesystem::path& copyFolder, bool leaveOnDisk)
{
    Lock lock(*this);
    // Translates the keeper's answer into the front end's own type, value by value. A value added
    // to the keeper's type needs a case here, or it comes out as None.
    switch (engine_->copyKeeper.TakeSeal(engine_->StoreFolder(rootDirectory), copyFolder.string(),
                                         engine_->StoreName(), leaveOnDisk)) {
    case DSCopyKeeper::SealFound::Matches: return CopySeal::Matches;
    case DSCopyKeeper::SealFound::Apart: return CopySeal::Apart;
    case DSCopyKeeper::SealFound::Stale: return CopySeal::Stale;
    case DSCopyKeeper::SealFound::StoreChanged: return CopySeal::StoreChanged;
    case DSCopyKeeper::SealFound::None: break;
    }
    return CopySeal::None;
}

bool CTsxDataStore::SealedCopyWasLastSave()
{
    Lock lock(*this);
    return engine_->copyKeeper.SealedCopyWasLastSave();
}

// An empty list means that no object's records were reached by the changes; no list at all means
// that it cannot be told. The caller must keep the two apart, as the second may hide any number of
// changes.
std::optional<std::vector<std::string>> CTsxDataStore::ObjectsChangedSinceCopy(const std::string& rootDirectory)
{
    Lock lock(*this);
    DSCopyKeeper& keeper = engine_->copyKeeper;
    const std::string folder = engine_->StoreFolder(rootDirectory);
    // The log speaks only for a container the keeper follows. For another one its changes would be
    // matched against the wrong files.
    if (!keeper.FollowsContainer(folder, engine_->StoreName()))
        return std::nullopt;
    std::vector<std::string> records;
    std::string problem;
    // The log knows changed places and not names, so the container is read to find the records
    // that those places belong to.
    if (!DSContainer::ReadFolder(
            folder, engine_->StoreName(),
            [&](DSContainer& store) { records = store.RecordsReaching(keeper.Log().Changed()); }, problem))
        return std::nullopt;
    std::vector<std::string> objects;
    for (const std::string& record : records) {
        const std::optional<std::string> object = DSMgr::ObjectOfRecord(record);
        // Several records can belong to one object, which is listed once, at the place of its
        // first record: records of A, B and again A give A, B. A record that belongs to no object
        // is passed over.
        if (object && std::find(objects.begin(), objects.end(), *object) == objects.end())
            objects.push_back(*object);
    }
    return objects;
}

bool CTsxDataStore::DiscardCopy(const std::filesystem::path& copyFolder)
{
    Lock lock(*this);
    return engine_->copyKeeper.Discard(copyFolder.string());
}

// Finishes the store's journal first and then the copy's. Where replayed is given, it receives the
// folders whose waiting journal was finished with nothing kept aside: a journal in the store's
// folder alone gives that one folder.
bool CTsxDataStore::FinishLeftJournals(const std::string& rootDirectory, const std::filesystem::path& copyFolder,
                                       std::vector<std::filesystem::path>* replayed)
{
    Lock lock(*this);
    bool finished = true;
    for (const std::filesystem::path& folder : {std::filesystem::path(engine_->StoreFolder(rootDirectory)), copyFolder}) {
        std::error_code error;
        // Looked up before the finishing, because FinishJournal also answers true where nothing
        // was left and the journal may be gone afterwards.
        const bool waited = std::filesystem::exists(DSJournal::JournalPath(folder.string(), engine_->StoreName()), error);
        std::string keptAside;
        const bool done = DSCopyKeeper::FinishJournal(folder.string(), engine_->StoreName(), &keptAside);
        // Both folders are handled whatever the first one gave; a single failure makes the whole
        // answer false.
        finished = done && finished;
        // A folder with something kept aside is reported to the user and not counted as replayed,
        // even when finishing it succeeded.
        if (!keptAside.empty())
            DeferMessage(keptAside);
        else if (done && waited && replayed)
            replayed->push_back(folder);
    }
    return finished;
}

// --- Files ---

uint64_t GetFileLength(const std::filesystem::path& path)
{
    // Opened with the position at the end, so that the position itself is the length. A file that
    // cannot be opened gives 0, the same as an empty one.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return 0;
    const std::streamoff size = file.tellg();
    // A failed tellg gives -1, which as an unsigned 64-bit number would be 18446744073709551615;
    // the test turns it into 0.
    return size > 0 ? static_cast<uint64_t>(size) : 0;
}
