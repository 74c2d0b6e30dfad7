#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "store/DSContainerSet.h"
#include "store/DSFormat.h"
#include "store/DSObjectHeader.h"
#include "store/DSTypeLibraries.h"

// The object layer of the data store.
//
// Callers open a client (by application name) and a store (a container under the root folder)
// for it, then work on objects: named, typed byte strings. An object NAME is three records of
// the store: "NAMEm" its header (DSObjectHeader), "NAMEr" its committed data and, while it is
// checked out, "NAMEo" its working copy. Object names hold at most 31 characters and are unique
// without regard to case; owner names and type names in enumeration also compare without
// regard to case.
//
// Check-out: DSAcquireObj copies the committed data and links into a working copy owned by an
// owner name; DSUpdateObj replaces the working copy through the object type's plug-in library
// (see DSTypePlugin.h); DSReleaseObj with commit 1 makes the working copy the committed data
// and the pending links the links, any other value drops both. The check-out state is stored,
// so it outlives the program run. Links are directed; A lists B among its links exactly when B
// lists A among its back links.
//
// Results follow the design's return codes: false (or 3 for DSAcquireObj, -1 for
// DSOpenClient) on failure, and a handle that names no open client fails every operation.
// Nothing is shown to the user except "DSMgr::DSUpdateObj: DLL file not found: %s" when a
// type plug-in cannot be had; that box is shown after the manager's lock is released.
//
// Durability: every operation that changes the files is one commit of the store's journal
// (see DSJournal.h): when it returns true its change is on disk whole; when the process dies or
// the power fails during it, the store opens as it was before or as it is after it. An
// operation that fails after changing something in memory writes nothing. Several calls may be
// made one durable step (DSBeginGroup .. DSEndGroup).
//
// Reading checks what it reads (see DSContainer.h): a record whose blocks fail their CRC, whose
// used lengths do not add up to its size (an empty one included) or whose first block names
// another record cannot be read, and a write into it gives it a new chain instead of following
// the damaged one. A record reached through an object's id must carry that object's record
// name, so an entry copied over another's never hands one object's bytes to another.
//
// Thread safety: any thread may call; one lock per manager is held for the whole of each
// public operation, so operations on a manager never interleave. A group holds it only
// during its calls: see DSBeginGroup. Client handles come from one
// process-wide counter shared by every manager (they restart at 0 after 2147483647).
class DSMgr {
public:
    DSMgr() = default;
    // Closes every client (and every container they hold) and unloads the type plug-ins.
    ~DSMgr();
    DSMgr(const DSMgr&) = delete;
    DSMgr& operator=(const DSMgr&) = delete;

    // The root folder (a local path) of clients opened from now on. False for an empty text.
    bool DSSetRoot(const std::string& root);
    // A new client handle, or -1 for an empty name or a name already open (any letter case).
    int32_t DSOpenClient(std::string_view applicationName);
    // Closes every container the client holds open, whatever their reference counts.
    void DSCloseClient(int32_t handle);

    // Opens the store of that name under the client's root, creating it when missing, and
    // makes it the client's current store (a store current before stays open).
    bool DSOpenStore(int32_t handle, std::string_view storeName);
    void DSCloseStore(int32_t handle, DSContainer::Closing closing = DSContainer::Closing::Durable);
    // Whether the client's open store still has its files at their names (none replaced or removed
    // behind it); false without one.
    bool DSStoreFilesInPlace(int32_t handle);
    // The client's current store, new in a folder that becomes a store only when renamed into
    // place after it closes, writes its changes straight to its files from now on, without the
    // journal (DSContainer::WriteWithoutJournal); DSSyncStore then makes them durable. False
    // when the client has no store.
    bool DSWriteWithoutJournal(int32_t handle);
    // Stores that clients opened from now on create are made without syncing anything: the root
    // is a staging folder, no store's place until its owner syncs the store (DSSyncStore) and
    // renames it into place.
    void DSCreateStoresUnsynced() { unsyncedCreation_ = true; }
    // The client's current store is read whole next, record by record: its reads go ahead in
    // large steps (DSContainer::ReadInFileOrder). False when the client has no store.
    bool DSReadInFileOrder(int32_t handle);
    bool DSSyncStore(int32_t handle);
    // Whether the bytes of the client's current store in these ranges are as the store wrote them
    // (DSContainer::TakenAsWritten); false without a store.
    bool DSTakenAsWritten(int32_t handle, const std::array<std::map<uint64_t, uint64_t>, 3>& ranges);
    // True when the directory of the client's current store did not match its checksum when
    // the store was opened: some record's entry is not as the store wrote it. The store is
    // used as ever; an object whose records the damage reaches fails its checks when read.
    bool DSIsStoreDamaged(int32_t handle);
    // The commits of the client's current store since it was opened (DSContainer::Commits); 0
    // without a store.
    uint64_t DSCommits(int32_t handle);

    // Every object of the current store, or those of one type name (any letter case), by
    // ascending header record index. False on an unreadable header (the list holds what was
    // found before it).
    bool DSEnumObjs(int32_t handle, std::optional<std::string_view> typeName, std::vector<DSObjectInfo>& objects);
    // The objects whose names pass the test, by ascending header record index, found by their
    // records' names: no other object's header is read. False on an unreadable header of such
    // an object (the list holds what was found before it).
    bool DSEnumObjsNamed(int32_t handle, const std::function<bool(std::string_view objectName)>& wanted,
                         std::vector<DSObjectInfo>& objects);
    bool DSFindObj(int32_t handle, std::string_view objectName, DSObjectInfo& info);
    // DSFindObj of many names: infos[i] the object of objectNames[i], none when DSFindObj
    // finds none. Their header records are read together (DSContainer::KeepRecords) and kept.
    void DSFindObjs(int32_t handle, const std::vector<std::string_view>& objectNames,
                    std::vector<std::optional<DSObjectInfo>>& infos);
    // Whether the current store holds an object of that name: its header record is there
    // (whether it reads soundly or not). Nothing is read but the directory.
    bool DSObjectExists(int32_t handle, std::string_view objectName);
    bool DSGetObjInfo(int32_t handle, DSObjectId id, DSObjectInfo& info);
    // The committed data, whole (empty for an empty object). mark (when given): the mark the data
    // has (DSDataMark), read with it.
    bool DSReadObj(int32_t handle, DSObjectId id, std::string& data, uint64_t* mark = nullptr);
    // A mark of the committed data of the object of that name (DSContainer::RecordMark of its data
    // record, found by its name alone), for a reader that keeps what it worked out from the data:
    // another whenever the data may have changed, in whatever way. 0 when the client has no store
    // or the store no such record.
    uint64_t DSDataMark(int32_t handle, std::string_view objectName);
    // The object's whole header record (owner, links, pending links), when the record at
    // id.headerIndex reads as the header of that very object.
    bool DSGetObjHeader(int32_t handle, DSObjectId id, DSObjectHeader& header);

    // Creates the object of info's kind, type name and object name; unless unowned it starts
    // checked out by the owner with an empty working copy. The new id is put into info.
    bool DSCreateObj(int32_t handle, bool unowned, std::string_view ownerName, DSObjectInfo& info);
    // Deletes the object and takes it out of other objects' links. Without force only the
    // owner of a checked-out object may delete it.
    bool DSDeleteObj(int32_t handle, bool force, std::string_view ownerName, DSObjectId id);

    enum AcquireResult { kAcquired = 0, kOwnedBySameOwner = 1, kOwnedByOther = 2, kAcquireFailed = 3 };
    // The working copy starts as the committed data, or empty when that cannot be read (it is
    // damaged: the update replaces it). A check-out by the same owner whose working copy is
    // missing or damaged (left by a crash) gets a new working copy from the committed data;
    // a working-copy record left without a check-out is removed before a new one is made.
    int DSAcquireObj(int32_t handle, DSObjectId id, std::string_view ownerName);
    // Mode 0: replaces the working copy of an object checked out by the owner with what the
    // type plug-in makes of the bytes. Other modes fail. asGiven (when given) tells whether the
    // working copy now holds exactly the bytes, so that a caller need not read them back.
    bool DSUpdateObj(int32_t handle, int mode, std::string_view ownerName, DSObjectId id, std::string_view bytes,
                     bool* asGiven = nullptr);
    // Checks the object in; commit == 1 commits the working copy and the pending links.
    bool DSReleaseObj(int32_t handle, DSObjectId id, std::string_view ownerName, int commit);
    // What a check-out, an update and a release with commit leave, in one step and without a
    // working copy, for an object no one has checked out: the committed data replaced by what
    // the type plug-in makes of the bytes. kCheckedOut when the object is checked out or its
    // data cannot be read (the check-out goes on from there), else kReplaced or kReplaceFailed.
    enum ReplaceResult { kReplaced = 0, kCheckedOut = 1, kReplaceFailed = 2 };
    int DSReplaceObj(int32_t handle, std::string_view ownerName, DSObjectId id, std::string_view bytes,
                     bool* asGiven = nullptr);

    enum LinkMode { kPendingLinks = 0, kCommittedLinks = 1 };
    // Mode 0 edits the pending links of a from object checked out by the owner; mode 1 the
    // committed links on both sides. Other modes change nothing and succeed.
    bool DSAddLink(int32_t handle, int mode, std::string_view ownerName, DSObjectId from, DSObjectId to);
    bool DSRemoveLink(int32_t handle, int mode, std::string_view ownerName, DSObjectId from, DSObjectId to);

    // Makes the calls that follow, from this thread on the client's current store, one
    // durable step: nothing reaches the files until DSEndGroup commits all of it at once, so a
    // kill in between leaves the store as it was before DSBeginGroup. Groups nest (the
    // outermost commits). A call inside that fails after changing something makes the whole
    // group write nothing. The store must stay open until the group ends.
    // A group holds no other thread up (a worker's group may last while the user-interface
    // thread reads): between the group's calls other threads' reads go on and see the group's
    // changes before they reach the disk, while their calls that would change that store fail
    // at once, changing nothing, until the group ends (waiting could wait on the group's own
    // thread). False (and no group) when the client has no store or another thread holds a
    // group.
    bool DSBeginGroup(int32_t handle);
    // Ends this thread's innermost group: true when its changes are on disk (or there were
    // none). False as well when this thread holds no group.
    bool DSEndGroup(int32_t handle);

    // Where the manager's message boxes go. By default they are shown at once (after the
    // manager's lock is released); a caller that holds a lock of its own around the manager
    // takes them here and shows them once it has let go, since a box waits for the
    // user-interface thread. An empty function restores the default.
    using MessageSink = std::function<void(const std::string&)>;
    void SetMessageSink(MessageSink sink);

    // Where every change of the manager's stores is told from now on (DSChangeLog); not owned,
    // it must outlive the manager's stores.
    void DSSetChangeLog(DSChangeLog* log);

    // Tests only: the value the next client handle is taken from.
    static void SetNextClientHandle(int32_t handle);
    // What a record of the store is to a person, who knows devices, not records: "the stored
    // configuration of MAIN" for any record (header, committed data, working copy) of the
    // object MAIN, "the unsaved edits of MAIN" for its edit copy's, the record's name in quotes
    // for a record that is no object's.
    static std::string RecordText(const std::string& record);
    // RecordText of the object's committed data: "the stored configuration of MAIN".
    static std::string ObjectText(const std::string& object);
    // The object whose header, committed data or working copy the record is; none for a record
    // that is no object's.
    static std::optional<std::string> ObjectOfRecord(const std::string& record);
    // The objects of these names as the store storeName in folder holds them (a safety copy's
    // folder, say), read without changing anything there: each one's description and committed
    // data, none where it is missing or cannot be read. All none when the store's files cannot
    // be opened.
    struct StoredObject {
        DSObjectInfo info;
        std::string data;
    };
    static std::vector<std::optional<StoredObject>> ReadObjectsIn(const std::string& folder,
                                                                  const std::string& storeName,
                                                                  const std::vector<std::string>& names);
    // The objects whose header records the directory of the store storeName in folder names,
    // whether those read or not; none when its files cannot be opened. Reads the directory only.
    static std::vector<std::string> ObjectsIn(const std::string& folder, const std::string& storeName);
    // The same, none where the store's files cannot be opened.
    static std::optional<std::vector<std::string>> ObjectsNamedIn(const std::string& folder,
                                                                  const std::string& storeName);
    // Whether two object names name one object (without regard to case, as the store compares).
    static bool SameObjectName(std::string_view a, std::string_view b) { return velk::dsformat::SameText(a, b); }
    // The names among objects that the store storeName in folder holds no object of. Reads only.
    static std::vector<std::string> MissingObjects(const std::string& folder, const std::string& storeName,
                                                   const std::vector<std::string>& objects);

private:
    struct Client {
        std::string name;
        DSContainerSet containers;
        DSContainer* store = nullptr;
    };

    struct Group {
        DSContainer* store;
        std::unique_ptr<DSContainer::Batch> batch;  // none once its store was closed
        bool ok = false;                            // how that close's commit went
        std::thread::id owner;
    };

    // The objects whose header record names pass named and whose headers then pass listed.
    bool EnumObjs(int32_t handle, const std::function<bool(std::string_view objectName)>& named,
                  const std::function<bool(const DSObjectInfo&)>& listed, std::vector<DSObjectInfo>& objects);
    void EndGroupsOn(DSContainer* store);
    // The store is in a group of another thread: a change from this one would join it.
    bool InOtherThreadsGroup(const DSContainer* store) const;
    bool HoldsGroup() const;
    void Show(std::vector<std::string> messages);
    bool MakeWorkingCopy(DSContainer& store, DSObjectHeader& header);
    Client* FindClient(int32_t handle);
    DSContainer* FindStore(int32_t handle);
    static bool ReadHeader(DSContainer& store, int32_t headerIndex, DSObjectHeader& header);
    bool WriteHeader(DSContainer& store, const DSObjectHeader& header);
    static bool ReadWhole(DSContainer& store, int32_t index, std::string& bytes);
    bool WriteWhole(DSContainer& store, int32_t index, std::string_view bytes);
    bool DeleteObj(DSContainer& store, bool force, std::string_view ownerName, DSObjectId id);
    bool UpdateObj(DSContainer& store, int mode, std::string_view ownerName, DSObjectId id, std::string_view bytes,
                   bool& asGiven, std::optional<std::string>& missingType);
    bool UpdateRecord(DSContainer& store, const DSObjectHeader& header, int32_t target, std::string_view bytes,
                      bool& asGiven, std::optional<std::string>& missingType);
    void NoteMissingType(const std::optional<std::string>& missingType, std::vector<std::string>& messages);
    bool ChangeLink(DSContainer& store, bool add, int mode, std::string_view ownerName, DSObjectHeader& from,
                    DSObjectId to, bool& fromChanged);
    bool LinkOp(int32_t handle, bool add, int mode, std::string_view ownerName, DSObjectId from, DSObjectId to);

    // Recursive: the message sink and plug-ins may call back.
    std::recursive_mutex mutex_;
    std::vector<Group> groups_;  // all of one thread at a time
    std::vector<std::string> heldMessages_;  // boxes waiting for the outermost group to end
    std::string root_;
    std::map<int32_t, std::unique_ptr<Client>> clients_;
    DSTypeLibraries libraries_;
    MessageSink messageSink_;
    DSChangeLog* changeLog_ = nullptr;
    bool unsyncedCreation_ = false;
};
