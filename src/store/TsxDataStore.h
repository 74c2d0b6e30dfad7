#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "model/ChangeNotes.h"
#include "model/DeviceList.h"
#include "model/EditMessage.h"
#include "platform/Archive.h"
#include "store/DSDamage.h"

// The one door to the data store of the open configuration. It holds the configuration's
// device list, one object-manager client named "Velk" with one open store, the two
// edit-message queues and the store's safety copy, and turns device-level requests into object
// operations. A device's configuration text is the data of the store object named like the
// device; the object's type name is the type name of the device's model (it also names the
// plug-in that stores the bytes). Edit copies are objects whose names end in "$".
//
// Every public operation holds one recursive lock for its whole run, so the scheduler's
// send run and the user-interface thread may both call; a replay step called back from
// ApplyEditMessagesToPanels may call in again on the same thread. The front end puts no
// question of its own while the lock is held: the delete confirmation and the copy prompt
// come before or outside it, and the manager's boxes (a missing type plug-in's
// "DSMgr::DSUpdateObj: DLL file not found: %s") are shown once the outermost call has let the
// lock go. The replay steps do run under it: a box an editor shows there holds up a send run
// until it is closed. Failures of reads and writes are written to the
// program log with their prepared texts; otherwise the results tell.
class StorePrompt;
struct StoreChoice;
struct DSObjectInfo;

// Told of each panel's stored configuration as a writer stores it, with the mark the bytes now
// have (CTsxDataStore::StoredMark): what a reader keeps of a panel's bytes is made again from the
// bytes in hand, not read back. PanelStored is called only where the object holds exactly the
// bytes given; a write whose durable step fails moves the mark again. Both are called on the
// caller's thread under the front end's lock, and call nothing of the store.
class PanelTextWatcher {
public:
    virtual ~PanelTextWatcher() = default;
    virtual void PanelStored(const std::string& name, std::string_view bytes, uint64_t mark) = 0;
    // The store opened (again): every mark is new, whatever the bytes.
    virtual void StoreOpened() = 0;
};

// What a copy into a root without a store (CTsxDataStore::CopyStore) does besides the objects.
// The files (name, bytes) are written into the new store before it becomes the root's store,
// durable with it. With renameSyncedByCaller, the rename that makes it the root's store is not
// synced by the copy: the caller's next sync of that folder, which must come before anything
// relies on the store being there, makes it durable with the caller's own names.
struct NewStoreParts {
    std::vector<std::pair<std::string, std::string>> files;
    bool renameSyncedByCaller = false;
};

// Where a store copy takes a device's configuration from when the source store cannot give it
// (its object missing, or failing its checks): the source's last save, as its safety copy's
// folder holds it. What became of each such device is told back.
struct LastSaveFallback {
    std::filesystem::path copyFolder;  // empty: there is no last save to take from
    std::vector<std::string> taken;    // the last save's configuration went in its place
    std::vector<std::string> emptied;  // the last save had none that reads: it was made empty
};

// What a store put back to its safety copy record by record (CTsxDataStore::RevertRecordByRecord)
// could not take from the copy, by device.
struct RecordRevert {
    // The store's own configuration stayed, and it holds changes that were never saved (or is not
    // known to hold none).
    std::vector<std::string> unsaved;
    // Neither the copy nor the store could give it: it was made empty.
    std::vector<std::string> emptied;
    // The copy's directory could not be read: what the store holds decided which devices there are.
    bool copyUnread = false;
    // The store was built anew; where not, it held what the revert would make of it already.
    bool rebuilt = false;
};

class CTsxDataStore {
public:
    static constexpr const char* kClientName = "Velk";
    static constexpr const char* kDefaultRoot = "c:\\velkdatastore\\";
    static constexpr const char* kStoreName = "velkdatastore";

    CTsxDataStore();
    ~CTsxDataStore();
    CTsxDataStore(const CTsxDataStore&) = delete;
    CTsxDataStore& operator=(const CTsxDataStore&) = delete;

    // Who answers the store's questions (the delete confirmation, the copy prompt); not owned,
    // it must outlive the front end's use of it. Without one every question counts as closed.
    void SetPrompt(StorePrompt* prompt) { prompt_ = prompt; }

    // --- Store life cycle ---

    // Root "c:\velkdatastore\" (given to the manager), device list emptied; 1.
    int OnNewDocument();
    // Whether the store under root is still there and readable: its folder and its three
    // container files open for reading. Otherwise failed names what could not be opened and
    // error says why. A store whose folder was deleted or unmounted under an open document
    // would take changes into files that reach no disk, or refuse them without a reason.
    static bool CheckStoreReadable(const std::string& root, std::filesystem::path& failed, std::error_code& error,
                                   const std::string& storeName = kStoreName);
    // The first line of a change refused for that reason: "The datastore in <root> is missing
    // or cannot be read: <refused>."
    static std::string UnreadableStoreText(const std::string& root, const std::string& refused);
    // The whole refusal of a change to the open store when its folder is missing or cannot be
    // read (the line above, then the path and the system's reason); empty when the store can
    // be read, or none is open.
    std::string RefusalOfUnreadableStore(const std::string& refused) const;

    // Keeps the root text (a drive path such as "c:\velkdatastore\" or a POSIX path) and the
    // store name, opens the client, opens (creating when missing) the store and deletes the
    // edit copies in it. Returns the client handle (-1 when no client could be opened);
    // whether the store itself opened is IsStoreOpen(). A store whose directory fails its
    // checksum opens, and is logged and shown as damaged once the lock is let go. The last
    // argument is not used.
    int OpenStore(const std::string& rootDirectory, const std::string& storeName, int unused = 0);
    // True from a successful OpenStore until CloseStore or CloseClient.
    bool IsStoreOpen() const;
    // Whether the open store's files are still the ones at their names: false where another
    // program replaced or removed one since the store opened (what this front end writes then
    // goes where nothing reads it). True with no store open.
    bool StoreFilesInPlace();
    // Close the store before its files are copied, moved or replaced: an open store keeps
    // parts of them in memory and writes them back, and its file lock is only advisory here.
    // The safety copy's files are let go as well (ReleaseCopy).
    void CloseStore();
    // CloseStore of a store whose folder is replaced whole next (put back to its safety copy):
    // its files are not made durable first, since they go, and its journal stays with them, so
    // that were the folder not replaced after all, the next open finds the last commit.
    void CloseStoreToReplace();
    void CloseClient();
    std::string GetRootDirectory() const;
    std::string GetStoreName() const;
    // Every slot of the device list free; 1.
    int ResetDeviceList();
    // Deletes every object of the open store whose name ends in "$" (no question asked), all in
    // one durable step. Looks only where one may be: after the store opened or one was made.
    void DeleteEditCopies();

    // The store's section of the .vlk document: the store name and the root directory, the
    // device list's section, then an object created (empty) for every listed device that
    // has none. A list unchanged since the section was last written is not rendered again.
    void Store(velk::ArchiveWriter& archive);
    // Reads one text (two when fileVersion > 3) and drops it, since the document decides
    // where its store lives; then the device list's section, then creates missing objects.
    // False on a truncated or damaged section; the device list is then left as it was.
    bool Load(velk::ArchiveReader& archive, int fileVersion);
    // The listed devices whose objects the last Load did not find, and created empty.
    std::vector<std::string> ObjectsMissingAtLoad() const;

    // --- Device objects (names compared without regard to case, as the store does) ---

    // 1 when the object exists: data is its whole committed data. An empty object and one
    // whose data could not be read both give empty data; *unreadable (when given) tells
    // them apart. 0 when there is no object (data and *unreadable untouched). Data that
    // cannot be read (it fails the store's checks) is logged and "The stored configuration
    // of %s is damaged." shown once the lock is let go.
    // mark (when given): the mark of the bytes read (StoredMark), 0 when none were.
    int ReadDeviceData(const std::string& name, std::string& data, bool* unreadable = nullptr, uint64_t* mark = nullptr);
    // ReadDeviceData for a reader that works ahead of need: the bytes with their mark, true when
    // they were read. Nothing is logged or said of bytes that cannot be read (false, as for no
    // object): the ordinary read meets them when they are needed.
    bool PeekDeviceData(const std::string& name, std::string& data, uint64_t& mark);
    // A mark of the device's stored configuration: another whenever its bytes may have changed,
    // by whatever writer, thread or path (a revert and a reopen of the store included), never one
    // given before; 0 when there is none. Kept beside what a reader worked out from the bytes, it
    // says whether that still holds without reading them.
    uint64_t StoredMark(const std::string& name) const;
    // Who is told of the panels' stored configurations as they are written (none: no one).
    void SetPanelTextWatcher(std::shared_ptr<PanelTextWatcher> watcher);
    // 1 when the bytes were committed as the object's data through its type plug-in; else 0,
    // also when the disk refused them (no room). Never creates an object. One durable step:
    // after a kill the object holds its old configuration or the new one. Inside a durable step
    // of the caller, 1 means the write is part of that step; the step's end tells whether it
    // reached the disk.
    int WriteDeviceData(const std::string& name, std::string_view bytes);
    // WriteDeviceData, for a caller that goes on with what it stored: on 1, bytes are the
    // object's data as a read now gives it back (the type plug-in may keep other bytes than
    // the ones it was given: only then are they read back). 0, the bytes left as given, when
    // they were not stored, or what the plug-in kept cannot be read back.
    int StoreDeviceData(const std::string& name, std::string& bytes);
    // Lists the device and creates its object (kind 2, type of the model) or, when an object
    // of that name exists, takes it with the header's model set to the argument. 1 when the
    // device is listed afterwards; 0 when its object could neither be created nor found.
    // Both adds refuse a device while the open store's folder is missing or cannot be read:
    // 0, nothing listed, and "The datastore in <root> is missing or cannot be read: no device
    // was added." with the path and the system's reason shown once the lock is let go.
    int AddDevice(const CQrtData& header, const std::string& model);
    // Lists the device and creates its object (kind 3, type of the header's display model)
    // when the store has none. 1 newly listed with its object found or created; 2 the name
    // was already listed, or creating the object failed; 0 refused as above.
    int RegisterDevice(const CQrtData& header);
    // RegisterDevice on a fresh header: name cut to 16 characters, type 0, family 0,
    // address "0.0.0.0", the model, port -1, reserved -1, node id 255.
    int CreateDevice(const std::string& name, const std::string& model);
    // The same with the given type and family and an empty model.
    int CreateDeviceOfType(const std::string& name, int deviceType, int deviceFamily);
    // 0 for a name longer than 16 characters; else as RegisterDevice with the given type,
    // family and model, node id 0.
    int CreateDeviceWithModel(const std::string& name, int deviceType, int deviceFamily, const std::string& model);
    // Names ending in "$" are removed without asking; for others the delete confirmation runs
    // first (dialog 327). 0 cancelled, or the store refused the deletion (the device is then
    // already off the list); 1 removed (with "From Document Only" the object stays);
    // 2 removed from the list, no object of that name.
    int DeleteDevice(const std::string& name);
    // The device and its object removed without asking: for an operation that takes back a
    // device it has just created. As DeleteDevice's results.
    int RemoveDevice(const std::string& name);
    // Brings the object to the type name of the model when it differs: the object is
    // re-created under the new type with its data and its links in both directions. An
    // object whose data cannot be read is left alone; when re-creation under the new type
    // fails the object is restored under its old type as it was.
    void RetypeDevice(const std::string& name, const std::string& model);
    // 1 when the object exists (it is then checked out by "Velk" when nobody else holds it).
    int AcquireDevice(const std::string& name);
    // 1 when the committed link from the first object to the second is recorded.
    int LinkObjects(const std::string& name, const std::string& targetName);
    // 1 when an object of that name and type name (kind 2) was created.
    int CreateNamedObject(const std::string& name, const std::string& typeName);
    // 1 when the listed device answers the roll call now with its name, display model and
    // type (its header then takes the discovered address, port, family, type, model and
    // node id); else 0.
    int IsDeviceActive(const std::string& name);
    // start -1 fetches the object list afresh; any other value goes on where the last call
    // left off (one position for the whole front end). 1 name and type name given; 0 an
    // object whose header is unreadable (outputs unchanged); -1 no more objects.
    int EnumerateObjects(int start, std::string& name, std::string& typeName);

    // Makes the calls that follow on this thread one durable step of the store (a send run's
    // stores, say): nothing reaches the disk until the step ends, and a kill in between leaves
    // the store as it was before it. Steps nest. EndDurableStep is true when the step's
    // changes are on disk; a call inside that failed after changing something makes the whole
    // step write nothing. A step holds no other thread up: between its calls others use the
    // front end as ever, read the step's changes before they reach the disk, and find their
    // changes to the store refused (as failures, nothing changed) until it ends; their own
    // steps are then no steps (each call reaches the disk alone), unless they wait for it
    // (waitForOtherThreads: the step begins once no other thread holds one, so that it is one).
    // Only a thread that no other waits for may wait so (a worker's, never the user interface).
    void BeginDurableStep(bool waitForOtherThreads = false);
    bool EndDurableStep();
    class DurableStep {
    public:
        explicit DurableStep(CTsxDataStore& store, bool waitForOtherThreads = false) : store_(&store)
        {
            store.BeginDurableStep(waitForOtherThreads);
        }
        ~DurableStep() { End(); }
        DurableStep(const DurableStep&) = delete;
        DurableStep& operator=(const DurableStep&) = delete;
        // Ends the step now: EndDurableStep's answer (true when it was ended before).
        bool End() { return !store_ || std::exchange(store_, nullptr)->EndDurableStep(); }

    private:
        CTsxDataStore* store_;
    };

    // --- Device list (exact, case-sensitive names; "listed" = a used slot holds it) ---

    int GetDeviceCount() const;
    // The name in a used slot, else empty.
    std::string GetDeviceName(int slot) const;
    // The next used slot after the given one (-1 to begin) and its name; -1 and an empty
    // name at the end.
    int GetNextDevice(int slot, std::string& name) const;
    // The first slot, used or free, whose header holds the name; -1 when none.
    int FindDeviceIndex(const std::string& name) const;
    // The header's value; 0 when not listed.
    int GetDeviceType(const std::string& name) const;
    int GetDeviceFamily(const std::string& name) const;
    int GetDevicePort(const std::string& name) const;
    int GetDeviceNodeId(const std::string& name) const;
    // 1 and the dotted address when listed; else 0 and the text untouched.
    int GetDeviceAddress(const std::string& name, std::string& address) const;
    // The display model; empty when not listed.
    std::string GetDeviceModel(const std::string& name) const;
    // 1 when listed (the field set); else 0.
    int SetDeviceType(const std::string& name, int deviceType);
    int SetDeviceFamily(const std::string& name, int deviceFamily);
    int SetDeviceModel(const std::string& name, const std::string& model);
    int GetDeviceRect(const std::string& name, DeviceRect& rect) const;
    int SetDeviceRect(const std::string& name, const DeviceRect& rect);
    // The slot of the first listed device, in slot order, whose box holds the point; -1.
    int HitTestDevice(int32_t x, int32_t y) const;
    // The system diagram's selection (CDeviceList::SelectDevice and IsDeviceSelected).
    int SelectDevice(int slot, DeviceRect& newRect, DeviceRect& oldRect);
    bool IsDeviceSelected(int slot) const;
    // 1 and a copy of the listed device's header; else 0.
    int GetDeviceData(const std::string& name, CQrtData& header) const;
    // A copy of the whole list, for a run that walks it while others may change it.
    CDeviceList CopyDeviceList() const;
    // Where what a save keeps of the store stands: the mark moves with every object written,
    // made, linked or removed and every change of the device list (its generation). A caller
    // that kept one knows whether anything of it changed since.
    struct ContentMark {
        uint64_t objectChanges = 0;
        uint64_t listGeneration = 0;
        bool operator==(const ContentMark&) const = default;
    };
    ContentMark GetContentMark() const;
    // The commits of the open store since it was opened: each durable step that changed it, and
    // each change made outside one. For a caller that checks how its changes reach the disk.
    uint64_t CommitCount() const;

    // --- Edit-message queues (queue 1 deletions, queue 2 level edits; see CEditMessageQueues) ---

    void QueueEditMessage(int queue, const edit_message& message);
    int GetEditMessage(int queue, int index, edit_message& message) const;
    int ReplaceEditMessage(int queue, int index, const edit_message& message);
    // -1 for a queue number other than 1 and 2.
    int GetEditMessageCount(int queue) const;
    void ClearEditMessages(int queue);
    void DiscardEditMessages(int queue) { ClearEditMessages(queue); }
    void ClearEditQueue(int queue) { ClearEditMessages(queue); }
    // Compacts queue 1 and, when anything is left, runs the replay step of every listed
    // panel's model in slot order, as one durable step: the panels it stores are one commit.
    // Queue 1 is left for the caller to clear. progress is told of each listed device.
    void ApplyEditMessagesToPanels(const CEditMessageQueues::ReplayProgress& progress = {});
    // Queue 1 in a person's words (CEditMessageQueues::DescribeDeletions).
    std::string DescribeDeletions() const;
    // What writers did to stored configurations, for the editors whose tabs were open over
    // them; the user-interface thread's alone, like the queues' replay.
    CChangeNotes& ChangeNotes() { return changeNotes_; }
    // The replay step of a panel model's editor (CEditMessageQueues::SetPanelReplay).
    bool SetPanelReplay(const std::string& model, CEditMessageQueues::ReplayFunction replay,
                        CEditMessageQueues::ReachFunction reach = {});
    // The replay running or last run (CEditMessageQueues::ReplayRun).
    uint64_t EditReplayRun() const;
    // CEditMessageQueues::SetReplayEveryPanel and ReplaysEveryPanel.
    void SetReplayEveryPanel(bool every);
    bool ReplaysEveryPanel() const;

    // --- Store-to-store copy ---

    // Copies the object of every listed device from the store "velkdatastore" under one
    // root to the one under another (created where missing), with its own clients "SOURCE"
    // and "DEST"; this front end's client and store stay as they are (the source store must
    // not be held open by it). With prompt set, an object that exists at the destination is
    // copied only as dialog 331 answers; objects whose names end in "$" at the destination
    // are never overwritten. The whole copy is one durable step of the destination store; a
    // root without a store gets its new store built whole beside it (".velkdatastore.copy")
    // and renamed into place, so a copy cut short leaves no store there, never half of one. 1
    // when every device that was to be copied was copied; 0 when a store could not be opened
    // or some device could not be copied, named in *failed, with the system's reason for the
    // first step that failed in *cause (none when the system gave none, as for an object
    // checked out by another owner). A failed copy into a root without a store leaves no
    // staging folder behind either.
    // newStore: what a copy into a root without a store does besides the objects.
    // lastSave: where a device whose object the source cannot give (missing, or failing its
    // checks) takes its configuration from; without it such a device is passed over (missing)
    // or not copied (failing).
    int CopyStore(const std::string& sourceRoot, const std::string& destinationRoot, int prompt,
                  std::vector<std::string>* failed = nullptr, std::error_code* cause = nullptr,
                  const NewStoreParts& newStore = {}, LastSaveFallback* lastSave = nullptr);
    // The store under sourceRoot (not held open by this front end) built anew under
    // destinationRoot (which holds no store), object by object, as CopyStore builds one: every
    // object it holds but the edit copies, and every listed device's, what it cannot give taken
    // from lastSave. The store folder's version file goes along. 1 when every object was copied;
    // else 0, with failed and cause as CopyStore says them.
    int RebuildStore(const std::string& sourceRoot, const std::string& destinationRoot, LastSaveFallback& lastSave,
                     std::vector<std::string>* failed = nullptr, std::error_code* cause = nullptr);

    // The store under root (closed) put back to its safety copy in copyFolder one object at a
    // time, built anew under destinationRoot (which holds no store) as RebuildStore builds one:
    // the objects of the copy, or where its directory cannot be read, of the store, but the edit
    // copies; each as the copy holds it where it reads there; else the store's where changed (the
    // objects changed since the two were the last save, CTsxDataStore::ObjectsChangedSinceCopy)
    // does not name it, its last save still; else the store's, said in revert.unsaved; else made
    // empty, said in revert.emptied. The store folder's version file goes along. Where the store
    // already holds what that makes (revert.rebuilt false), nothing is built. 1 when every object
    // was written (or none had to be); else 0, with failed and cause as CopyStore says them.
    int RevertRecordByRecord(const std::string& rootDirectory, const std::filesystem::path& copyFolder,
                             const std::string& destinationRoot, const std::optional<std::vector<std::string>>& changed,
                             RecordRevert& revert, std::vector<std::string>* failed = nullptr,
                             std::error_code* cause = nullptr);
    // The store under root (closed), which fails its checks, built anew under destinationRoot
    // beside a safety copy in copyFolder that fails them too: every object either names, each as
    // the store holds it where it reads there, else as the copy holds it (said in fromCopy), else
    // left out (said in fromNeither: the document's open makes a device it lists empty, and says
    // so). The store folder's version file goes along. Nothing is built where the copy gives
    // nothing the store does not, or with planOnly (the lists alone). 1 when every object was
    // written (or none had to be); else 0, with failed and cause as CopyStore says them.
    int MergeWithCopy(const std::string& rootDirectory, const std::filesystem::path& copyFolder,
                      const std::string& destinationRoot, std::vector<std::string>& fromCopy,
                      std::vector<std::string>& fromNeither, bool planOnly, std::vector<std::string>* failed = nullptr,
                      std::error_code* cause = nullptr);
    // The objects of the store under root whose records changed since the store and its copy were
    // last marked equal, read off the store's files where the copy's keeper still follows the
    // store (its files the very ones marked); none where it does not.
    std::optional<std::vector<std::string>> ObjectsChangedSinceCopy(const std::string& rootDirectory);

    // --- A save weighed against the last save ---

    // What the store under a root holds against its safety copy (the last save), record by
    // record, in a person's words ("the stored configuration of RLP 1").
    struct CommitWeighing {
        // What fails in the store beyond its records (its files, their headers or checksums)
        // where the copy's pass; no fault when nothing does.
        DSDamage storeFault;
        // What a check of the store found, all of it.
        DSDamage storeDamage;
        // Damaged or missing in the store, whole in the copy: a commit would put damage over it.
        std::vector<std::string> overWhole;
        // Damaged in the store and in the copy too.
        std::vector<std::string> alike;
        // Damaged in the store, and not in the copy at all (made since the last save).
        std::vector<std::string> notInLastSave;
        bool PutsDamageOverWhole() const { return storeFault.fault != DSDamage::Fault::None || !overWhole.empty(); }
    };
    // Both read whole, the store closed: for a commit that copies the store whole. A listed
    // device whose object the store lacks and the copy holds whole counts as over whole.
    CommitWeighing WeighAgainstCopy(const std::string& rootDirectory, const std::filesystem::path& copyFolder);
    int CopyStoreAll(const std::string& sourceRoot, const std::string& destinationRoot,
                     std::vector<std::string>* failed = nullptr)
    {
        return CopyStore(sourceRoot, destinationRoot, 0, failed);
    }

    // --- The safety copy ---
    //
    // The document keeps a copy of the store's folder in a folder beside it (copyFolder): the
    // folder of the open store's name under the root given, with the document saved together
    // with it. Once the copy is marked equal to the store, the store's manager tells the copy's
    // keeper what each commit changed, so that bringing the copy up to date, or the store back
    // to the copy, costs what changed and not the store's size; each such step is one durable
    // step of the folder it writes, whole or not at all (DSCopyKeeper). What cannot be vouched
    // for (the copy or the store replaced or written behind its back, a step that failed)
    // answers false: the caller then copies whole and marks the copy afresh.

    // The store under the root (closed) and the copy hold the same bytes now; damage: what both
    // fail of their checks (a whole copy of a store that fails them), or what a close that put
    // the store back record by record could not give it; none when nothing.
    bool MarkCopyEqual(const std::string& rootDirectory, const std::filesystem::path& copyFolder,
                       const DSDamage& damage = {});
    // What is known against the store and the copy, marked equal, as last found (a whole copy
    // made, a seal taken, SetCopyDamage); none when nothing, or when they are not marked equal.
    // A close's seal carries it to the next open.
    DSDamage CopyDamage(const std::string& rootDirectory, const std::filesystem::path& copyFolder);
    void SetCopyDamage(const std::string& rootDirectory, const std::filesystem::path& copyFolder,
                       const DSDamage& damage);
    // Whether the two are known to hold the same bytes now.
    bool IsCopyEqual(const std::string& rootDirectory, const std::filesystem::path& copyFolder);
    // The copy brought to the store's committed bytes over what changed since they were
    // equal, and to the store folder's other files; the store may stay open. What it takes is
    // read from the files and checked first (DSContainer::TakenAsWritten): where those bytes are
    // not as the store wrote them, nothing is taken and the answer is false (the caller copies
    // whole, weighing the whole store against the copy record by record). With a document,
    // it becomes the copy's document in the same step (see CopyDocument).
    bool UpdateCopy(const std::string& rootDirectory, const std::filesystem::path& copyFolder,
                    const std::string* document = nullptr);
    // The document saved together with the copy's state (the .vlk bytes of that save), kept in
    // the copy's folder. The copy's files are let go first (ReleaseCopy) and what a process
    // that died left half done in its folder is finished. None when the copy has none, it
    // cannot be read, or it is not bound to the copy's store (DSCopyDocument).
    std::optional<std::string> CopyDocument(const std::filesystem::path& copyFolder);
    // Makes the document the copy's, for a whole copy before it is put in place, whose folder
    // the caller makes durable whole before it takes its name (the document is written
    // straight, unsynced). error says why it failed: the first change the system refused.
    static bool SetCopyDocument(const std::filesystem::path& copyFolder, std::string_view document,
                                std::error_code& error);
    // Whether a file of a store's or a copy's folder is the copy's document or a step of it.
    static bool IsCopyDocumentFile(const std::string& fileName);
    // Whether a file of a store's or a copy's folder is the store's own (DSCopyKeeper::OwnsFile):
    // its container files and journal, the copy's document and seal, the version file; any
    // other is a person's, which a revert leaves as it is.
    static bool OwnsFolderFile(const std::string& fileName);
    // Whether the copy's document is the one saved with it, by its checksum alone.
    static bool IsCopyDocumentBound(const std::filesystem::path& copyFolder);
    // Whether the copy's binding names the document with these bytes (another save's document
    // may stand in the copy's place while the binding still names the one saved with it).
    static bool CopyBindingNames(const std::filesystem::path& copyFolder, std::string_view document);
    // Whether the copy's binding names the document with these bytes and the store files in
    // storeFolder as they are now: the document was saved together with that store, whatever has
    // become of the copy's own store files since.
    static bool CopyBindingNamesStore(const std::filesystem::path& copyFolder, const std::filesystem::path& storeFolder,
                                      std::string_view document);
    // What a check of the store in the folder (the store's own folder, or a copy's) finds: its
    // files there, its checksums held and every object's record sound. Reads only.
    static DSDamage SurveyStoreFolder(const std::filesystem::path& folder);
    // The same, where the folder may be this store's own while it is open: its committed bytes
    // are checked as they lie on the disk, under the front end's lock (no commit meanwhile).
    DSDamage SurveyStoreFolderHere(const std::filesystem::path& folder);
    // What the checks found, in the engineer's words ("the stored configuration of RLP 1 is
    // damaged"); empty where they found nothing.
    static std::string DamageText(const DSDamage& damage);
    // Whether the store in the folder is whole (SurveyStoreFolder finds nothing); problem says
    // what was found, in the engineer's words.
    static bool CheckStoreFolder(const std::filesystem::path& folder, std::string& problem);
    bool CheckStoreFolderHere(const std::filesystem::path& folder, std::string& problem);
    // The names among objects that the store in the folder has no object of. Reads only.
    static std::vector<std::string> MissingObjects(const std::filesystem::path& folder,
                                                   const std::vector<std::string>& objects);
    // The store (closed) brought back to the copy the same way.
    bool RevertToCopy(const std::string& rootDirectory, const std::filesystem::path& copyFolder);
    // Whether the store holds the copy's bytes but for the changes made since they were marked
    // equal (which RevertToCopy takes back): the copy still the one marked, the store's files too.
    bool CopyVouched(const std::string& rootDirectory, const std::filesystem::path& copyFolder);
    // Whether the store (closed) holds the bytes it held when it was last marked equal with its
    // copy but for the changes made since, whatever became of the copy (DSCopyKeeper::FollowsContainer).
    bool StoreFollowed(const std::string& rootDirectory);
    // Whether the store (closed) and the copy hold the same bytes, as read (a file is read again
    // where it changed since it was last read); a difference found ends their marking.
    bool CopyReadEqual(const std::string& rootDirectory, const std::filesystem::path& copyFolder);
    // Lets go of the copy's files, durable; before the copy is moved, replaced or read whole.
    void ReleaseCopy();
    // The store (closed) and the copy sealed for the next open: what their files were as they
    // were read is written beside the copy, durable, and whether they hold the same bytes.
    enum class CopySealed {
        Failed,  // no seal: a file could not be read, or the seal not written
        Equal,   // the two hold the same bytes
        Apart,   // they differ: the next open asks about the two
    };
    // damage (when given) is what the seal carries in place of what the keeper knows of the two.
    CopySealed SealCopy(const std::string& rootDirectory, const std::filesystem::path& copyFolder,
                        const DSDamage* damage = nullptr);
    enum class CopySeal {
        None,          // no seal: the copy was not left by a close
        Matches,       // taken away, durably, and the two marked equal: nothing to copy
        Apart,         // both as the close sealed them, which left the store beside a copy of another save
        Stale,         // a file of the copy was written since the seal: the copy is to be made afresh
        StoreChanged,  // the copy is as sealed, the store was written or removed since
    };
    // The seal left beside the copy, taken away (durably) whatever it says; with leaveOnDisk
    // it stays, for the caller to remove (Matches still marks the two equal).
    CopySeal TakeCopySeal(const std::string& rootDirectory, const std::filesystem::path& copyFolder,
                          bool leaveOnDisk = false);
    // Whether the seal TakeCopySeal last found said its copy was the last save the closing run knew.
    bool SealedCopyWasLastSave();
    // Removes the copy (set aside under another name first, so that a removal cut short
    // leaves no part of a copy in its place).
    bool DiscardCopy(const std::filesystem::path& copyFolder);
    // Finishes what the journals left in the store's folder and the copy's by a program that
    // died, so that either can be copied over the other file by file. True when nothing was
    // left or all of it was finished. A journal written for other files is kept aside instead,
    // and said. replayed (when given) gets the folders whose journal was replayed.
    bool FinishLeftJournals(const std::string& rootDirectory, const std::filesystem::path& copyFolder,
                            std::vector<std::filesystem::path>* replayed = nullptr);

private:
    // Holds the front end's lock; messages deferred while it was held are shown once the
    // outermost holder has let it go.
    class Lock;

    // The storage engine: the object manager and what the front end keeps of its objects.
    // Defined in the store library's private TsxDataStoreEngine.h, so that the engine's headers
    // stay inside the store library and a change in the engine rebuilds none of the front end's
    // users.
    struct Engine;

    // The kind of the objects RegisterDevice and the three create operations make.
    static constexpr uint8_t kRegisteredKind = 3;

    void DeferMessage(const std::string& text) const { deferredMessages_.push_back(text); }
    // The copy of CopyStore and RebuildStore: the objects of these names, from the source or
    // from the last save, devices naming the type of an object made empty.
    int CopyObjects(const std::vector<std::string>& names, const CDeviceList& devices, const std::string& sourceRoot,
                    const std::string& destinationRoot, int prompt, std::vector<std::string>* failed,
                    std::error_code* cause, const NewStoreParts& newStore, LastSaveFallback* lastSave);
    // True (the refusal logged and deferred) when no device may be added now.
    bool RefuseAddToUnreadableStore() const;
    // The prompt's answer to the choice; velk::IDCANCEL without a prompt. Never under the lock.
    int Ask(const StoreChoice& choice) const;
    void ReadFailed(const std::string& name) const;
    // WriteDeviceData's durable step. asGiven (when given): the object's data is now exactly
    // the bytes.
    int WriteDeviceDataStep(const std::string& name, std::string_view bytes, bool* asGiven);
    int WriteDeviceDataLocked(const std::string& name, std::string_view bytes, bool* asGiven);
    void OpenClient();
    void CloseClientLocked();
    void CloseStoreKeepingJournal(bool keepJournal);
    int RegisterDeviceLocked(const CQrtData& header);
    int RemoveDeviceLocked(const std::string& name, bool deleteObject);
    // created (when set) gets the names of the devices whose objects were made.
    void CreateMissingObjects(std::vector<std::string>* created = nullptr);
    // RetypeDevice under the lock. True when the object was found with its model's type
    // already (or a model without one), so nothing was done.
    bool RetypeObject(const std::string& name, const std::string& model);
    // The same for the object found for the device.
    bool RetypeFoundObject(const std::string& name, const std::string& model, const DSObjectInfo& info);
    // RetypeObject of every device a load of the list listed, in its order.
    void RetypeListedObjects(const std::vector<CDeviceList::ListedDevice>& devices);

    // When a pass of CreateMissingObjects found every listed device's object: the list's
    // generation, the objects removed and the store's openings and closings so far then.
    struct ObjectsFound {
        uint64_t generation = 0;
        uint64_t removals = 0;
        uint64_t opens = 0;
        bool operator==(const ObjectsFound&) const = default;
    };
    ObjectsFound ObjectsFoundNow() const;
    std::optional<ObjectsFound> allObjectsFound_;
    uint64_t objectRemovals_ = 0;
    // Objects written, made or linked (with objectRemovals_, GetContentMark's count).
    uint64_t objectChanges_ = 0;
    // Objects the device list's retyping found already typed (a count, compared over a load).
    uint64_t objectsFoundTyped_ = 0;
    uint64_t storeOpens_ = 0;
    // An edit copy may be in the open store: it opened, or one was made since the last deletion.
    bool editCopiesMayExist_ = true;
    std::vector<std::string> missingAtLoad_;
    // The store's section of the document as last written, and what it was written of: a save of
    // a list that did not change writes it again without rendering it.
    struct WrittenSection {
        uint64_t generation = 0;
        std::string storeName;
        std::string root;
        std::string bytes;
    };
    std::optional<WrittenSection> writtenSection_;

    mutable std::recursive_mutex mutex_;
    mutable int lockDepth_ = 0;
    mutable std::vector<std::string> deferredMessages_;
    StorePrompt* prompt_ = nullptr;
    // Open durable steps of each thread: whether each holds a manager group.
    std::map<std::thread::id, std::vector<bool>> steps_;
    std::string rootDirectory_;
    CEditMessageQueues queues_;
    CChangeNotes changeNotes_;
    std::shared_ptr<PanelTextWatcher> panelTextWatcher_;
    CDeviceList devices_;
    std::string storeName_;
    std::string clientName_ = kClientName;
    int32_t clientHandle_ = -1;
    bool storeOpen_ = false;
    // Last, so it goes first: its manager's message sink refers to this front end.
    std::unique_ptr<Engine> engine_;
};

// The size in bytes of the file, or 0 when it cannot be opened for reading.
uint64_t GetFileLength(const std::filesystem::path& path);

// The local folder of a store root (a drive path or a POSIX path, with or without a separator
// at its end) in normal form and without a separator at its end, so that its parent_path() is
// the folder that holds it.
std::filesystem::path LocalStoreRoot(const std::string& root);
