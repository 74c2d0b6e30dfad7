/*
 * Stores named objects as records of a container: a header record, a data record and, while an
 * owner has the object checked out, a working-copy record. A client handle leads to the client's
 * current store, and changes run under mutex_ inside a batch whose Finish decides whether they
 * stand. The usual path is to open a client and a store, acquire an object, update its working
 * copy, then release it with commit 1 to copy that into the data. Links are kept on both sides, as
 * links in one header and back links in the other. A group gathers the changes of one thread, and
 * messages are shown once the lock is released.
 */
#include "store/DSMgr.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

#include "model/ModelNames.h"
#include "platform/Format.h"
#include "platform/Prompt.h"
#include "store/DSFormat.h"

namespace ds = velk::dsformat;

namespace {

// Client handles of every manager in the process come from here.
std::atomic<int32_t> nextClientHandle{0};

// Returns the counter's present value and stores its successor. When another thread changes the
// counter first, compare_exchange_weak reloads handle, so next has to be worked out again inside
// the loop. At 2147483647 that value is returned and the counter goes back to 0, so handles taken
// by counting up never turn negative and -1 stays free to mean failure.
int32_t TakeClientHandle()
{
    int32_t handle = nextClientHandle.load();
    int32_t next;
    do {
        next = handle == std::numeric_limits<int32_t>::max() ? 0 : handle + 1;
    } while (!nextClientHandle.compare_exchange_weak(handle, next));
    return handle;
}

// One character of a record name is taken by the suffix, so an object name must be shorter by one.
constexpr size_t kMaxObjectName = ds::kNameSize - 1;
// The suffix tells an object's records apart: "Pump" has its header in "Pumpm", its data in
// "Pumpr" and, while checked out, its working copy in "Pumpo".
constexpr char kHeaderSuffix = 'm';
constexpr char kDataSuffix = 'r';
constexpr char kWorkingSuffix = 'o';

std::string RecordName(std::string_view objectName, char suffix)
{
    return std::string(objectName) + suffix;
}

// A lone "m" is refused because no object name would be left in front of the suffix.
bool IsHeaderRecordName(std::string_view name)
{
    return name.size() > 1 && (name.back() == 'm' || name.back() == 'M');
}

bool Contains(const std::vector<DSObjectId>& ids, DSObjectId id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Takes out all occurrences of the id, duplicates included, and returns whether there was one, so
// callers can skip writing a header that did not change.
bool Remove(std::vector<DSObjectId>& ids, DSObjectId id)
{
    const auto end = std::remove(ids.begin(), ids.end(), id);
    const bool removed = end != ids.end();
    ids.erase(end, ids.end());
    return removed;
}

// The owned flag must be set as well as the name matching; an owner name alone does not make a
// check-out.
bool OwnedBy(const DSObjectHeader& header, std::string_view ownerName)
{
    return header.owned && ds::SameText(header.ownerName, ownerName);
}

// The data and working-copy indexes come from a header on disk: they must name this object's
// own records before anything is read, written or deleted through them.
bool IsRecordOf(DSContainer& store, int32_t index, const DSObjectHeader& header, char suffix)
{
    // The length is compared before the text, so for the object "Pump" and the suffix 'r' the
    // entry "Pumpr" passes, while "Pump1r" fails although it starts and ends the same way.
    const std::string_view name = store.DirFile().EntryName(index);
    const std::string& object = header.info.objectName;
    return !name.empty() && name.size() == object.size() + 1 && ds::SameText(name.substr(0, object.size()), object) &&
           ds::FoldedChar(name.back()) == ds::FoldedChar(suffix);
}


}  // namespace

DSMgr::~DSMgr()
{
    groups_.clear();  // a group left open ends here, while its store is still there
    clients_.clear();
}

// Without a sink, Show falls back to a message box.
void DSMgr::SetMessageSink(MessageSink sink)
{
    std::lock_guard lock(mutex_);
    messageSink_ = std::move(sink);
}

// An object counts as missing by its header record alone. "Pump" is looked for as "Pumpm", and the
// suffix added here is cut off the names that come back.
std::vector<std::string> DSMgr::MissingObjects(const std::string& folder, const std::string& storeName,
                                               const std::vector<std::string>& objects)
{
    std::vector<std::string> records;
    for (const std::string& object : objects)
        records.push_back(RecordName(object, kHeaderSuffix));
    std::vector<std::string> missing = DSContainer::MissingRecords(folder, storeName, records);
    for (std::string& record : missing)
        record.pop_back();
    return missing;
}

// A folder that cannot be read gives the same empty list as a store without objects; callers that
// must tell the two apart need ObjectsNamedIn.
std::vector<std::string> DSMgr::ObjectsIn(const std::string& folder, const std::string& storeName)
{
    return ObjectsNamedIn(folder, storeName).value_or(std::vector<std::string>());
}

// Lists header records only, so an object appears once although it has two or three records. The
// names come from the directory and the headers are not decoded, so an object with an unreadable
// header is still listed. Returns nullopt when the folder could not be read.
std::optional<std::vector<std::string>> DSMgr::ObjectsNamedIn(const std::string& folder, const std::string& storeName)
{
    std::vector<std::string> objects;
    std::string problem;
    const bool read = DSContainer::ReadFolder(
        folder, storeName,
        [&objects](DSContainer& store) {
            std::vector<int32_t> records;
            store.ListRecords(records);
            for (const int32_t record : records) {
                const std::string_view name = store.DirFile().EntryName(record);
                if (IsHeaderRecordName(name))
                    objects.emplace_back(name.substr(0, name.size() - 1));
            }
        },
        problem);
    if (!read)
        return std::nullopt;
    return objects;
}

std::string DSMgr::ObjectText(const std::string& object)
{
    return RecordText(RecordName(object, kDataSuffix));
}

// Reverses RecordName: "Pumpr" gives "Pump". A name of fewer than two characters, or one with a
// different last letter, belongs to no object and gives nullopt.
std::optional<std::string> DSMgr::ObjectOfRecord(const std::string& record)
{
    const char suffix = record.empty() ? '\0' : record.back();
    if (record.size() < 2 || (!IsHeaderRecordName(record) && suffix != kDataSuffix && suffix != kWorkingSuffix))
        return std::nullopt;
    return record.substr(0, record.size() - 1);
}

// The result has one entry per requested name, in the same order. An entry stays empty when its
// name is not usable, its object is not found or one of its records cannot be read; if the folder
// itself cannot be read, they all stay empty.
std::vector<std::optional<DSMgr::StoredObject>> DSMgr::ReadObjectsIn(const std::string& folder,
                                                                     const std::string& storeName,
                                                                     const std::vector<std::string>& names)
{
    std::vector<std::optional<StoredObject>> objects(names.size());
    std::string problem;
    DSContainer::ReadFolder(
        folder, storeName,
        [&](DSContainer& store) {
            for (size_t i = 0; i < names.size(); ++i) {
                const std::string& name = names[i];
                if (name.empty() || name.size() > kMaxObjectName || name.find('\0') != std::string::npos)
                    continue;
                // The header must be read and checked first, because the index of the data record
                // comes out of it.
                const int32_t index = store.DirFile().FindEntry(RecordName(name, kHeaderSuffix));
                DSObjectHeader header;
                StoredObject object;
                if (index >= 0 && ReadHeader(store, index, header) &&
                    IsRecordOf(store, header.info.id.dataIndex, header, kDataSuffix) &&
                    ReadWhole(store, header.info.id.dataIndex, object.data)) {
                    object.info = header.info;
                    // Stored only after the data was read in full, so a filled entry has both the
                    // info and the complete bytes.
                    objects[i] = std::move(object);
                }
            }
        },
        problem);
    return objects;
}

// Describes a record for a message to the user. A name that fits no object is quoted as it is;
// otherwise the text depends on the object, so its header, data and working-copy records are
// described alike.
std::string DSMgr::RecordText(const std::string& record)
{
    const char suffix = record.empty() ? '\0' : record.back();
    if (record.size() < 2 || (!IsHeaderRecordName(record) && suffix != kDataSuffix && suffix != kWorkingSuffix))
        return "the record \"" + record + "\"";
    const std::string object = record.substr(0, record.size() - 1);
    if (!CModelNames::IsEditCopyName(object))
        return velk::Format("the stored configuration of %s", object.c_str());
    // The edit copy's name is the device's, cut or padded with "_", and "$".
    std::string device = object.substr(0, object.size() - 1);
    // For the edit copy "DEV1___$" the "$" is gone already, the last character other than "_" is
    // at 3, and erasing from 4 leaves "DEV1". A name of underscores only gives npos, and npos + 1
    // is 0, so everything is erased. Underscores that really end the device's name are lost too.
    device.erase(device.find_last_not_of('_') + 1);
    return velk::Format("the unsaved edits of %s", device.c_str());
}

// Moves the counter shared by the whole process, so it also affects the handles that other
// managers give out next.
void DSMgr::SetNextClientHandle(int32_t handle)
{
    nextClientHandle.store(handle);
}

bool DSMgr::DSStoreFilesInPlace(int32_t handle)
{
    const Client* client = FindClient(handle);
    return client && client->store && client->store->FilesInPlace();
}

// The map owns the client through a unique_ptr, so the pointer holds until the client's entry is
// erased, even when other clients are added.
DSMgr::Client* DSMgr::FindClient(int32_t handle)
{
    const auto found = clients_.find(handle);
    return found == clients_.end() ? nullptr : found->second.get();
}

// Null means either an unknown handle or a client without an open store, so callers cover both
// cases with one test.
DSContainer* DSMgr::FindStore(int32_t handle)
{
    Client* client = FindClient(handle);
    return client ? client->store : nullptr;
}

// DSOpenClient hands the root to the new client's containers, so a changed root reaches clients
// opened afterwards and not those already open. An empty root is refused and the former one stays.
bool DSMgr::DSSetRoot(const std::string& root)
{
    std::lock_guard lock(mutex_);
    if (root.empty())
        return false;
    root_ = root;
    return true;
}

// Returns -1 for an empty name or one that an open client of this manager already uses. The root,
// change log and creation setting are passed on before the client gets its handle, so its first
// store already follows them.
int32_t DSMgr::DSOpenClient(std::string_view applicationName)
{
    std::lock_guard lock(mutex_);
    if (applicationName.empty())
        return -1;
    for (const auto& entry : clients_) {
        if (ds::SameText(entry.second->name, applicationName))
            return -1;
    }
    auto client = std::make_unique<Client>();
    client->name = applicationName;
    client->containers.SetBaseDirectory(root_);
    client->containers.SetChangeLog(changeLog_);
    if (unsyncedCreation_)
        client->containers.CreateUnsynced();
    // After the counter wraps, a handle still open here is passed over.
    int32_t handle = TakeClientHandle();
    // The number of tries is bounded by the number of open clients: with 3 open, at most 3 handles
    // are in use, so 4 consecutive ones include a free one.
    for (size_t tries = 0; clients_.count(handle) != 0 && tries <= clients_.size(); ++tries)
        handle = TakeClientHandle();
    clients_.emplace(handle, std::move(client));
    return handle;
}

// The log is remembered for clients opened later and handed to those already open. A raw pointer
// is kept, so the log must outlive its use here or be replaced first.
void DSMgr::DSSetChangeLog(DSChangeLog* log)
{
    std::lock_guard lock(mutex_);
    changeLog_ = log;
    for (auto& entry : clients_)
        entry.second->containers.SetChangeLog(log);
}

// Open groups on the client's store are finished before the erase, because their batches refer to
// a store that goes away with the client's containers. An unknown handle does nothing.
void DSMgr::DSCloseClient(int32_t handle)
{
    std::lock_guard lock(mutex_);
    if (Client* client = FindClient(handle))
        EndGroupsOn(client->store);
    clients_.erase(handle);
}

// DSBeginGroup refuses a second thread while a group is open, so the groups all have one owner and
// looking at the last is enough. Writing methods ask this first, because otherwise another
// thread's change would land in the group's batch and share its outcome. Reading methods do not
// ask.
bool DSMgr::InOtherThreadsGroup(const DSContainer* store) const
{
    return !groups_.empty() && groups_.back().owner != std::this_thread::get_id() &&
           std::any_of(groups_.begin(), groups_.end(), [store](const Group& group) { return group.store == store; });
}

// True for a group on any store, not just the one the caller is working with.
bool DSMgr::HoldsGroup() const
{
    return !groups_.empty() && groups_.back().owner == std::this_thread::get_id();
}

// A store closed inside a group commits what the group holds for it first.
void DSMgr::EndGroupsOn(DSContainer* store)
{
    for (Group& group : groups_) {
        if (store && group.store == store && group.batch) {
            // The entry stays in groups_ with its result and without its batch, so the DSEndGroup
            // that belongs to it still has something to pop and can report how the commit went.
            group.ok = group.batch->Finish(true);
            group.batch.reset();
        }
    }
}

bool DSMgr::DSOpenStore(int32_t handle, std::string_view storeName)
{
    std::vector<std::string> messages;
    // The lambda limits how long the lock is held: it is released on every return path before the
    // messages are shown.
    const bool opened = [&] {
        std::lock_guard lock(mutex_);
        Client* client = FindClient(handle);
        if (!client)
            return false;
        DSContainer* store = client->containers.OpenContainer(storeName);
        if (!store) {
            // A store that does not open is created and opened once more. If that fails too,
            // client->store keeps its earlier value.
            if (!client->containers.CreateContainer(storeName))
                return false;
            store = client->containers.OpenContainer(storeName);
            if (!store)
                return false;
        }
        // A journal the open did not replay (written for other files) is said.
        if (std::string kept = store->TakeJournalKeptAside(); !kept.empty())
            messages.push_back(std::move(kept));
        client->store = store;
        return true;
    }();
    Show(std::move(messages));
    return opened;
}

// What a group holds is committed while the store is still open. Clearing the pointer afterwards
// makes later calls with this handle fail in FindStore instead of reaching a closed container;
// closing twice does nothing.
void DSMgr::DSCloseStore(int32_t handle, DSContainer::Closing closing)
{
    std::lock_guard lock(mutex_);
    Client* client = FindClient(handle);
    if (!client || !client->store)
        return;
    EndGroupsOn(client->store);
    client->containers.CloseContainer(client->store, closing);
    client->store = nullptr;
}

// The result only tells whether the client had an open store to pass the setting to.
bool DSMgr::DSWriteWithoutJournal(int32_t handle)
{
    std::lock_guard lock(mutex_);
    DSContainer* store = FindStore(handle);
    if (store)
        store->WriteWithoutJournal();
    return store != nullptr;
}

bool DSMgr::DSReadInFileOrder(int32_t handle)
{
    std::lock_guard lock(mutex_);
    DSContainer* store = FindStore(handle);
    if (store)
        store->ReadInFileOrder();
    return store != nullptr;
}

bool DSMgr::DSSyncStore(int32_t handle)
{
    std::lock_guard lock(mutex_);
    DSContainer* store = FindStore(handle);
    return store && store->SyncFiles();
}

bool DSMgr::DSTakenAsWritten(int32_t handle, const std::array<std::map<uint64_t, uint64_t>, 3>& ranges)
{
    std::lock_guard lock(mutex_);
    DSContainer* store = FindStore(handle);
    return store && store->TakenAsWritten(ranges);
}

// False is also the answer when no store is open, so it does not prove that a store is sound.
bool DSMgr::DSIsStoreDamaged(int32_t handle)
{
    std::lock_guard lock(mutex_);
    const DSContainer* store = FindStore(handle);
    return store && store->DirectoryDamaged();
}

// Without an open store the count is 0, which a caller cannot tell from a store that reports 0
// itself.
uint64_t DSMgr::DSCommits(int32_t handle)
{
    std::lock_guard lock(mutex_);
    const DSContainer* store = FindStore(handle);
    return store ? store->Commits() : 0;
}

// Reads a complete record or nothing: a read that returns fewer bytes than the record's size
// counts as failed, and on failure bytes is left empty. An empty result is therefore valid data
// only together with true.
bool DSMgr::ReadWhole(DSContainer& store, int32_t index, std::string& bytes)
{
    bytes.clear();
    int32_t size = 0;
    if (!store.GetRecordSize(index, size))
        return false;
    // A size of 0 read from a damaged entry must not stand for an empty record.
    if (size == 0)
        return store.IsRecordSound(index);
    bytes.resize(static_cast<size_t>(size));
    int32_t read = 0;
    if (!store.ReadRecord(index, bytes.data(), size, 0, read) || read != size) {
        bytes.clear();
        return false;
    }
    return true;
}

// The size is narrowed to 32 bits, so a caller must not pass more than 2147483647 bytes.
// UpdateRecord keeps to this because its length is an int32_t itself.
bool DSMgr::WriteWhole(DSContainer& store, int32_t index, std::string_view bytes)
{
    return store.WriteWholeRecord(index, bytes.data(), static_cast<int32_t>(bytes.size()));
}


// A header is read from its own record only: the id inside must name that record, and the
// record must carry the header's name.
bool DSMgr::ReadHeader(DSContainer& store, int32_t headerIndex, DSObjectHeader& header)
{
    // Headers are records of one block, mostly kept in memory: read there without a copy.
    std::string read;
    // A record that is not kept in memory is read into the local string. The pointer then refers
    // to that string or to the store's own copy, so it is used only within this call.
    const std::string* bytes = store.KeptRecord(headerIndex);
    if (!bytes && ReadWhole(store, headerIndex, read))
        bytes = &read;
    // Decoding may fill header before a later test fails, so a caller may use it only after true.
    // The tests keep a header found under a wrong index from steering reads or deletes to another
    // object's records.
    return bytes && !bytes->empty() && DecodeObjectHeader(*bytes, header) &&
           header.info.id.headerIndex == headerIndex && IsRecordOf(store, headerIndex, header, kHeaderSuffix);
}

// The header says itself where it goes, so info.id.headerIndex must be set before the call. A
// partial write counts as failed.
bool DSMgr::WriteHeader(DSContainer& store, const DSObjectHeader& header)
{
    const std::string bytes = EncodeObjectHeader(header);
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return false;
    const auto size = static_cast<int32_t>(bytes.size());
    int32_t written = 0;
    return store.WriteRecord(header.info.id.headerIndex, bytes.data(), size, 0, written) && written == size;
}

// Without a type name all objects are listed. The type is known only from the header, so this
// filter runs after each header was read.
bool DSMgr::DSEnumObjs(int32_t handle, std::optional<std::string_view> typeName, std::vector<DSObjectInfo>& objects)
{
    return EnumObjs(
        handle, [](std::string_view) { return true; },
        [&typeName](const DSObjectInfo& info) { return !typeName || ds::SameText(info.typeName, *typeName); }, objects);
}

// The name filter runs before the header is read, so objects that are not wanted cost no read and
// cannot fail the listing with a damaged header. It is called while mutex_ is held.
bool DSMgr::DSEnumObjsNamed(int32_t handle, const std::function<bool(std::string_view objectName)>& wanted,
                            std::vector<DSObjectInfo>& objects)
{
    return EnumObjs(handle, wanted, [](const DSObjectInfo&) { return true; }, objects);
}

// One wanted header that cannot be read, or one listed record without a name, fails the whole
// listing. The vector may then hold the objects found up to that point, so it must be ignored on
// false.
bool DSMgr::EnumObjs(int32_t handle, const std::function<bool(std::string_view objectName)>& named,
                     const std::function<bool(const DSObjectInfo&)>& listed, std::vector<DSObjectInfo>& objects)
{
    std::lock_guard lock(mutex_);
    objects.clear();
    DSContainer* store = FindStore(handle);
    std::vector<int32_t> records;
    if (!store || !store->ListRecords(records))
        return false;
    for (const int32_t index : records) {
        const std::string_view name = store->DirFile().EntryName(index);
        if (name.empty())
            return false;
        if (!IsHeaderRecordName(name) || !named(name.substr(0, name.size() - 1)))
            continue;
        DSObjectHeader header;
        if (!ReadHeader(*store, index, header))
            return false;
        if (listed(header.info))
            objects.push_back(header.info);
    }
    return true;
}

// Fails alike for a name that cannot exist, a name not found and a header that does not pass
// ReadHeader; info changes only on success.
bool DSMgr::DSFindObj(int32_t handle, std::string_view objectName, DSObjectInfo& info)
{
    std::lock_guard lock(mutex_);
    DSContainer* store = FindStore(handle);
    // Record names hold 32 characters, so no object has a longer name than 31.
    if (!store || objectName.empty() || objectName.size() > kMaxObjectName ||
        objectName.find('\0') != std::string_view::npos)
        return false;
    const int32_t index = store->DirFile().FindEntry(RecordName(objectName, kHeaderSuffix));
    DSObjectHeader header;
    if (index < 0 || !ReadHeader(*store, index, header))
        return false;
    info = header.info;
    return true;
}

// Looks up many names in one pass. infos has the same length and order as objectNames, and an
// entry without a value stands for a name not found or a header not readable, since the call
// returns no result of its own.
void DSMgr::DSFindObjs(int32_t handle, const std::vector<std::string_view>& objectNames,
                       std::vector<std::optional<DSObjectInfo>>& infos)
{
    std::lock_guard lock(mutex_);
    infos.assign(objectNames.size(), std::nullopt);
    DSContainer* store = FindStore(handle);
    if (!store)
        return;
    // A name no object can have stays empty, which names no record.
    std::vector<std::string> records(objectNames.size());
    for (size_t i = 0; i < objectNames.size(); ++i) {
        const std::string_view name = objectNames[i];
        if (name.empty() || name.size() > kMaxObjectName || name.find('\0') != std::string_view::npos)
            continue;
        records[i] = RecordName(name, kHeaderSuffix);
    }
    std::vector<int32_t> headers;
    store->DirFile().FindEntries(records, headers);
    // Loading the headers together lets ReadHeader find them through KeptRecord in the loop below
    // instead of reading them one by one.
    store->KeepRecords(headers);
    DSObjectHeader header;
    for (size_t i = 0; i < headers.size(); ++i) {
        if (headers[i] >= 0 && ReadHeader(*store, headers[i], header))
            infos[i] = header.info;
    }
}

// Only the directory is searched. An object with a damaged header exists by this test although
// DSFindObj fails for it.
bool DSMgr::DSObjectExists(int32_t handle, std::string_view objectName)
{
    std::lock_guard lock(mutex_);
    DSContainer* store = FindStore(handle);
    return store && !objectName.empty() && objectName.size() <= kMaxObjectName &&
           objectName.find('\0') == std::string_view::npos &&
           store->DirFile().FindEntry(RecordName(objectName, kHeaderSuffix)) >= 0;
}

// Only the header index of id is used; the data index is not compared, unlike in DSReadObj. The
// info returned carries the full id from the header.
bool DSMgr::DSGetObjInfo(int32_t handle, DSObjectId id, DSObjectInfo& info)
{
    std::lock_guard lock(mutex_);
    DSContainer* store = FindStore(handle);
    DSObjectHeader header;
    if (!store || !ReadHeader(*store, id.headerIndex, header))
        return false;
    info = header.info;
    return true;
}

// The data record is read only when it is the one the object's header names and carries the
// object's record name.
bool DSMgr::DSReadObj(int32_t handle, DSObjectId id, std::string& data, uint64_t* mark)
{
    // Gives the committed data, even to an owner with a newer working copy. The whole id must
    // match, so an id whose data index is out of date is refused.
    std::lock_guard lock(mutex_);
    data.clear();
    DSContainer* store = FindStore(handle);
    DSObjectHeader header;
    if (!store || !ReadHeader(*store, id.headerIndex, header) || header.info.id != id ||
        !IsRecordOf(*store, id.dataIndex, header, kDataSuffix) || !ReadWhole(*store, id.dataIndex, data))
        return false;
    // Taken under the same lock as the read, so the mark belongs to the bytes just returned.
    if (mark)
        *mark = store->RecordMark(id.dataIndex);
    return true;
}

// Finds the data record by name without reading the header, and gives the same kind of mark as
// DSReadObj, so a caller can compare the two without reading the data. 0 means there is no such
// record.
uint64_t DSMgr::DSDataMark(int32_t handle, std::string_view objectName)
{
    std::lock_guard lock(mutex_);
    DSContainer* store = FindStore(handle);
    if (!store || objectName.empty() || objectName.size() > kMaxObjectName ||
        objectName.find('\0') != std::string_view::npos)
        return 0;
    const int32_t index = store->DirFile().FindEntry(RecordName(objectName, kDataSuffix));
    return index < 0 ? 0 : store->RecordMark(index);
}

bool DSMgr::DSGetObjHeader(int32_t handle, DSObjectId id, DSObjectHeader& header)
{
    std::lock_guard lock(mutex_);
    DSContainer* store = FindStore(handle);
    DSObjectHeader read;
    // Read into a local header, so the caller's header is untouched when the call fails.
    if (!store || !ReadHeader(*store, id.headerIndex, read) || read.info.id != id)
        return false;
    header = std::move(read);
    return true;
}

// Takes the kind, type name and object name from info and puts the new id there on success. An
// owner name is required even for an unowned object. A name that already has a header is refused.
bool DSMgr::DSCreateObj(int32_t handle, bool unowned, std::string_view ownerName, DSObjectInfo& info)
{
    std::lock_guard lock(mutex_);
    DSContainer* store = FindStore(handle);
    const std::string& name = info.objectName;
    if (!store || InOtherThreadsGroup(store) || name.empty() || name.size() > kMaxObjectName ||
        name.find('\0') != std::string::npos || ownerName.empty() || info.typeName.empty() ||
        store->DirFile().FindEntry(RecordName(name, kHeaderSuffix)) >= 0)
        return false;

    DSContainer::Batch batch(*store);
    // Without a header there is no object: data or working-copy records of its name are left
    // over from a crash, and go.
    for (const char suffix : {kDataSuffix, kWorkingSuffix}) {
        const int32_t stale = store->DirFile().FindEntry(RecordName(name, suffix));
        if (stale >= 0 && !store->DeleteRecord(stale))
            return batch.Finish(false);
    }
    DSObjectHeader header;
    header.info.kind = info.kind;
    header.info.typeName = info.typeName;
    header.info.objectName = name;
    // Each record is created only if the one before it succeeded; an index of -1 carries the
    // failure on to the final test.
    const int32_t h = store->CreateRecord(RecordName(name, kHeaderSuffix));
    const int32_t d = h < 0 ? -1 : store->CreateRecord(RecordName(name, kDataSuffix));
    int32_t w = -1;
    // An owned object starts out checked out by its creator, with a new working copy, so it can be
    // updated without DSAcquireObj.
    if (!unowned && d >= 0) {
        w = store->CreateRecord(RecordName(name, kWorkingSuffix));
        header.owned = true;
        header.ownerName = ownerName;
        header.workingCopy = w;
    }
    // The header must contain its own index, or ReadHeader would refuse it later.
    header.info.id = {h, d};
    const bool made = h >= 0 && d >= 0 && (unowned || w >= 0) && WriteHeader(*store, header);
    if (!batch.Finish(made))
        return false;  // nothing of it was written
    info.id = header.info.id;
    return true;
}

bool DSMgr::DSDeleteObj(int32_t handle, bool force, std::string_view ownerName, DSObjectId id)
{
    std::lock_guard lock(mutex_);
    DSContainer* store = FindStore(handle);
    if (!store || InOtherThreadsGroup(store))
        return false;
    DSContainer::Batch batch(*store);
    const bool ok = DeleteObj(*store, force, ownerName, id);
    return batch.Finish(ok);
}

// The caller supplies the lock and the batch, so a failure halfway through is left for the batch
// to settle. force skips the ownership test but still needs an owner name.
bool DSMgr::DeleteObj(DSContainer& store, bool force, std::string_view ownerName, DSObjectId id)
{
    DSObjectHeader header;
    if (ownerName.empty() || !ReadHeader(store, id.headerIndex, header))
        return false;
    // Without force only the present owner may delete, so an object that nobody has checked out
    // needs force.
    if (!force && !OwnedBy(header, ownerName))
        return false;
    const DSObjectId self = header.info.id;
    if (!IsRecordOf(store, self.dataIndex, header, kDataSuffix) || !store.DeleteRecord(self.headerIndex) ||
        !store.DeleteRecord(self.dataIndex))
        return false;
    // A working copy that is lost or carries another name is passed over and does not stop the
    // deletion.
    if (header.owned && IsRecordOf(store, header.workingCopy, header, kWorkingSuffix))
        store.DeleteRecord(header.workingCopy);

    // Neighbours must forget the deleted id. If A links to B, deleting B takes B out of A's links,
    // found through B's back links; deleting A takes A out of B's back links, found through A's
    // links. A neighbour whose header cannot be read is skipped.
    for (const DSObjectId& from : header.backLinks) {
        DSObjectHeader other;
        if (!ReadHeader(store, from.headerIndex, other))
            continue;
        bool changed = Remove(other.links, self);
        // An owner's pending list must lose the id too, or a later release with commit 1 would try
        // to add a link to an object that is gone. Remove stands before the || so that it runs
        // even when changed is already true.
        if (other.owned)
            changed = Remove(other.pendingLinks, self) || changed;
        if (changed)
            WriteHeader(store, other);
    }
    for (const DSObjectId& to : header.links) {
        DSObjectHeader other;
        if (ReadHeader(store, to.headerIndex, other) && Remove(other.backLinks, self))
            WriteHeader(store, other);
    }
    return true;
}

// Checks the object out for ownerName. Acquiring it again under the same name keeps the working
// copy and its edits, and another owner's check-out is reported without changing anything.
int DSMgr::DSAcquireObj(int32_t handle, DSObjectId id, std::string_view ownerName)
{
    std::lock_guard lock(mutex_);
    DSContainer* store = FindStore(handle);
    if (!store || InOtherThreadsGroup(store) || ownerName.empty())
        return kAcquireFailed;
    // The batch keeps what is read for the writes that follow.
    DSContainer::Batch batch(*store);
    DSObjectHeader header;
    if (!ReadHeader(*store, id.headerIndex, header))
        return kAcquireFailed;
    if (header.owned) {
        if (!ds::SameText(header.ownerName, ownerName))
            return kOwnedByOther;
        if (IsRecordOf(*store, header.workingCopy, header, kWorkingSuffix) && store->IsRecordSound(header.workingCopy))
            return kOwnedBySameOwner;
        // The working copy was lost or damaged (a crash of an earlier program run): made again,
        // so the owner can go on.
        const bool repaired = MakeWorkingCopy(*store, header) && WriteHeader(*store, header);
        // The repair keeps the pending links, which are in the header, but edits to the bytes are
        // lost: the new working copy starts from the committed data.
        return batch.Finish(repaired) ? kOwnedBySameOwner : kAcquireFailed;
    }
    header.owned = true;
    header.ownerName = ownerName;
    // Pending links begin as a copy of the committed ones, so DSReleaseObj can find the changes by
    // comparing the two lists.
    header.pendingLinks = header.links;
    const bool acquired = MakeWorkingCopy(*store, header) && WriteHeader(*store, header);
    return batch.Finish(acquired) ? kAcquired : kAcquireFailed;
}

// A new working copy holding the committed data (empty when that cannot be read: the update
// replaces it) and named in the header. A working-copy record of the object that the header
// does not stand for goes first.
bool DSMgr::MakeWorkingCopy(DSContainer& store, DSObjectHeader& header)
{
    const std::string name = RecordName(header.info.objectName, kWorkingSuffix);
    const int32_t stale = store.DirFile().FindEntry(name);
    if (stale >= 0 && !store.DeleteRecord(stale))
        return false;
    const int32_t data = header.info.id.dataIndex;
    if (!IsRecordOf(store, data, header, kDataSuffix))
        return false;
    const int32_t w = store.CreateRecord(name);
    if (w < 0)
        return false;
    // Changed only in memory; the caller has to write the header afterwards, as DSAcquireObj does,
    // or the new record is not found through it.
    header.workingCopy = w;
    return !store.IsRecordSound(data) || store.CopyRecord(data, w, false);
}

// Replaces the content of the owner's working copy; the committed data stays as it is until the
// release. asGiven, when wanted, becomes true only if the record now holds exactly the bytes
// passed in, so it is false when the plug-in stored something else or nothing.
bool DSMgr::DSUpdateObj(int32_t handle, int mode, std::string_view ownerName, DSObjectId id, std::string_view bytes,
                        bool* asGiven)
{
    std::optional<std::string> missingType;
    bool ok = false;
    bool stored = false;
    std::vector<std::string> messages;
    {
        std::lock_guard lock(mutex_);
        DSContainer* store = FindStore(handle);
        if (store && !InOtherThreadsGroup(store)) {
            DSContainer::Batch batch(*store);
            ok = UpdateObj(*store, mode, ownerName, id, bytes, stored, missingType);
            ok = batch.Finish(ok);
        }
        NoteMissingType(missingType, messages);
    }
    Show(std::move(messages));
    if (asGiven)
        *asGiven = ok && stored;
    return ok;
}

// Under the lock.
void DSMgr::NoteMissingType(const std::optional<std::string>& missingType, std::vector<std::string>& messages)
{
    if (!missingType)
        return;
    const std::string text = velk::Format("DSMgr::DSUpdateObj: DLL file not found: %s", missingType->c_str());
    if (HoldsGroup())
        heldMessages_.push_back(text);  // shown when the group ends
    else
        messages.push_back(text);
}

// Updates the committed data directly when nobody has the object checked out. kCheckedOut tells
// the caller to go through acquire, update and release instead. asGiven is set only when the
// update was reached; the early returns leave it as it was.
int DSMgr::DSReplaceObj(int32_t handle, std::string_view ownerName, DSObjectId id, std::string_view bytes,
                        bool* asGiven)
{
    std::optional<std::string> missingType;
    int result = kReplaceFailed;
    bool stored = false;
    std::vector<std::string> messages;
    {
        std::lock_guard lock(mutex_);
        DSContainer* store = FindStore(handle);
        if (!store || InOtherThreadsGroup(store) || ownerName.empty())
            return kReplaceFailed;
        DSContainer::Batch batch(*store);
        DSObjectHeader header;
        if (!ReadHeader(*store, id.headerIndex, header))
            return kReplaceFailed;
        const int32_t data = header.info.id.dataIndex;
        // A check-out (anyone's) keeps its working copy; damaged data goes through one too, which
        // starts the update from nothing.
        if (header.owned || !IsRecordOf(*store, data, header, kDataSuffix) || !store->IsRecordSound(data))
            return kCheckedOut;
        const bool ok = UpdateRecord(*store, header, data, bytes, stored, missingType);
        result = batch.Finish(ok) ? kReplaced : kReplaceFailed;
        NoteMissingType(missingType, messages);
    }
    Show(std::move(messages));
    if (asGiven)
        *asGiven = result == kReplaced && stored;
    return result;
}

// Shown without the lock: a box waits for the user-interface thread, which may itself be
// waiting to use the store.
void DSMgr::Show(std::vector<std::string> messages)
{
    for (const std::string& text : messages) {
        if (messageSink_)
            messageSink_(text);
        else
            velk::ShowMessage(text, velk::MB_OK);
    }
}

// Groups nest, also across different stores, but only on one thread: while a group is open,
// another thread cannot start one.
bool DSMgr::DSBeginGroup(int32_t handle)
{
    std::lock_guard lock(mutex_);
    DSContainer* store = FindStore(handle);
    if (!store || (!groups_.empty() && !HoldsGroup()))
        return false;
    groups_.push_back({store, std::make_unique<DSContainer::Batch>(*store), false, std::this_thread::get_id()});
    return true;
}

// Ends the innermost group of the calling thread, whichever store it was opened on. Fails when
// this thread holds none.
bool DSMgr::DSEndGroup(int32_t /*handle*/)
{
    std::vector<std::string> messages;
    bool ok = false;
    {
        std::lock_guard lock(mutex_);
        if (!HoldsGroup())
            return false;
        Group group = std::move(groups_.back());
        groups_.pop_back();
        // A group without a batch was already finished by EndGroupsOn when its store closed, so
        // the result kept then is returned.
        ok = group.batch ? group.batch->Finish(true) : group.ok;
        group.batch.reset();
        // Held messages wait for the outermost group: with two groups open, the first DSEndGroup
        // shows nothing and the second shows them.
        if (groups_.empty())
            messages.swap(heldMessages_);
    }
    Show(std::move(messages));
    return ok;
}

// Accepts mode 0 only, and only from the owner of the check-out with a working copy that carries
// the object's name. The caller holds the lock and the batch.
bool DSMgr::UpdateObj(DSContainer& store, int mode, std::string_view ownerName, DSObjectId id, std::string_view bytes,
                      bool& asGiven, std::optional<std::string>& missingType)
{
    asGiven = false;
    DSObjectHeader header;
    if (ownerName.empty() || !ReadHeader(store, id.headerIndex, header))
        return false;
    if (mode != 0 || !OwnedBy(header, ownerName) || !IsRecordOf(store, header.workingCopy, header, kWorkingSuffix))
        return false;
    return UpdateRecord(store, header, header.workingCopy, bytes, asGiven, missingType);
}

// The record (a working copy, or the committed data of an object no one has checked out)
// replaced by what the object's type plug-in makes of the bytes and the record's present bytes.
bool DSMgr::UpdateRecord(DSContainer& store, const DSObjectHeader& header, int32_t target, std::string_view bytes,
                         bool& asGiven, std::optional<std::string>& missingType)
{
    asGiven = false;
    // The plug-in and the record store take 32-bit lengths, so larger input is refused before the
    // cast below could change its size.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return false;

    // The plug-in gets the record in a buffer of the shared allocator and may replace it; the
    // record is read straight into that buffer.
    int32_t length = 0;
    if (!store.GetRecordSize(target, length))
        return false;
    auto* representation = static_cast<unsigned char*>(DSAllocate(length));
    int32_t read = 0;
    // An empty record is no error: with length 0 nothing is read and a null buffer is accepted.
    if (length > 0 && (!representation || !store.ReadRecord(target, representation, length, 0, read) || read != length)) {
        DSFree(representation);
        return false;
    }
    const DSTypeLibrary* library = libraries_.Get(header.info.typeName);
    if (!library) {
        DSFree(representation);
        // Handed back instead of shown here, because the lock is still held; NoteMissingType turns
        // it into a message.
        missingType = header.info.typeName;
        return false;
    }
    // The buffer and its length are passed by address because the plug-in may change both. From
    // here on representation may be a different buffer, and DSFree below releases whichever one is
    // there.
    const int32_t stored = library->update(&representation, &length,
                                           reinterpret_cast<const unsigned char*>(bytes.data()),
                                           static_cast<int32_t>(bytes.size()));
    bool ok = true;
    // A result of 0 means there is nothing to store: the record keeps its bytes and the update
    // still succeeds, with asGiven false.
    if (stored != 0) {
        // The plug-in's answer is checked before a view is made of it. A length of 12 with a null
        // buffer, or a negative length, gives an empty view and a failed update, and nothing is
        // written.
        ok = length >= 0 && (length == 0 || representation);
        const std::string_view kept(reinterpret_cast<const char*>(representation), ok ? static_cast<size_t>(length) : 0);
        if (ok)
            ok = WriteWhole(store, target, kept);
        // kept points into the buffer, so the comparison must come before DSFree.
        asGiven = ok && kept == bytes;
    }
    DSFree(representation);
    return ok;
}

// Ends a check-out. With commit 1 the working copy replaces the data and the pending links become
// the committed ones; with another value both are dropped. Only the owner can release.
bool DSMgr::DSReleaseObj(int32_t handle, DSObjectId id, std::string_view ownerName, int commit)
{
    std::lock_guard lock(mutex_);
    DSContainer* store = FindStore(handle);
    if (!store || InOtherThreadsGroup(store) || ownerName.empty())
        return false;
    DSContainer::Batch batch(*store);
    DSObjectHeader header;
    if (!ReadHeader(*store, id.headerIndex, header) || !OwnedBy(header, ownerName))
        return false;
    const bool workingCopyIsOurs = IsRecordOf(*store, header.workingCopy, header, kWorkingSuffix);

    bool ok = true;
    if (commit == 1) {
        // A commit needs both records. If the working copy is lost, the check-out stays in place;
        // acquiring again repairs it, and a release without commit ends it.
        if (!workingCopyIsOurs || !IsRecordOf(*store, header.info.id.dataIndex, header, kDataSuffix) ||
            !store->CopyRecord(header.workingCopy, header.info.id.dataIndex, true)) {
            batch.Finish(false);
            return false;
        }
        // Copies are needed because ChangeLink changes header.links while the loops run. With
        // links {B, C} and pending {C, D}, the first loop removes B, the second adds D, and C is
        // left alone.
        const std::vector<DSObjectId> links = header.links;
        const std::vector<DSObjectId> pending = header.pendingLinks;
        bool changed = false;
        for (const DSObjectId& to : links) {
            // ChangeLink stands before "&& ok" so that the remaining links are still tried after
            // one has failed.
            if (!Contains(pending, to))
                ok = ChangeLink(*store, false, kCommittedLinks, ownerName, header, to, changed) && ok;
        }
        for (const DSObjectId& to : pending) {
            if (!Contains(links, to))
                ok = ChangeLink(*store, true, kCommittedLinks, ownerName, header, to, changed) && ok;
        }
    }
    // The deletion is evaluated before ok, so the working copy is removed even after a failed link
    // step; that failure still reaches Finish through ok.
    ok = workingCopyIsOurs && store->DeleteRecord(header.workingCopy) && ok;
    header.owned = false;
    header.ownerName.clear();
    header.workingCopy = -1;
    header.pendingLinks.clear();
    // This one write ends the check-out and also saves the link changes that ChangeLink made only
    // in memory.
    const bool written = WriteHeader(*store, header);
    // A check-out whose working copy is gone is still ended, and the release reported failed.
    if (!workingCopyIsOurs)
        return batch.Finish(written) && false;
    return batch.Finish(written && ok);
}

// One link step against a from header held in memory. The to object's header is written at
// once; the from header is only changed in memory (fromChanged), and only after the to side
// was written, so a failure leaves both sides as they were.
bool DSMgr::ChangeLink(DSContainer& store, bool add, int mode, std::string_view ownerName, DSObjectHeader& from,
                       DSObjectId to, bool& fromChanged)
{
    // For an object that links to itself, both ends must be the same header in memory. A second
    // copy read from the store would be overwritten when the from header is written, and the back
    // link would be lost.
    const bool self = to == from.info.id;
    DSObjectHeader stored;
    if (ownerName.empty() || (!self && !ReadHeader(store, to.headerIndex, stored)))
        return false;
    DSObjectHeader& target = self ? from : stored;

    // A pending link touches only the owner's list; the back link in the other object follows at
    // the release. Adding a link already there, or removing one that is not, succeeds without
    // marking a change.
    if (mode == kPendingLinks) {
        if (!OwnedBy(from, ownerName))
            return false;
        if (add && !Contains(from.pendingLinks, to)) {
            from.pendingLinks.push_back(to);
            fromChanged = true;
        } else if (!add && Remove(from.pendingLinks, to)) {
            fromChanged = true;
        }
        return true;
    }
    // A mode that is neither pending nor committed changes nothing and still counts as success.
    if (mode != kCommittedLinks)
        return true;

    const DSObjectId fromId = from.info.id;
    bool targetChanged = false;
    if (add && !Contains(target.backLinks, fromId)) {
        target.backLinks.push_back(fromId);
        targetChanged = true;
    } else if (!add) {
        targetChanged = Remove(target.backLinks, fromId);
    }
    // With a self link the back link was changed in the from header itself, so it is reported
    // through fromChanged and left for the caller to write.
    if (self)
        fromChanged = fromChanged || targetChanged;
    else if (targetChanged && !WriteHeader(store, target))
        return false;
    if (add && !Contains(from.links, to)) {
        from.links.push_back(to);
        fromChanged = true;
    } else if (!add && Remove(from.links, to)) {
        fromChanged = true;
    }
    return true;
}

// Shared by DSAddLink and DSRemoveLink, which differ only in the add flag. Works in its own batch,
// as the two headers must change together.
bool DSMgr::LinkOp(int32_t handle, bool add, int mode, std::string_view ownerName, DSObjectId from, DSObjectId to)
{
    std::lock_guard lock(mutex_);
    DSContainer* store = FindStore(handle);
    if (!store || InOtherThreadsGroup(store))
        return false;
    DSContainer::Batch batch(*store);
    DSObjectHeader header;
    if (!ReadHeader(*store, from.headerIndex, header))
        return false;
    bool changed = false;
    // The from header is written only when ChangeLink succeeded and really changed it, so
    // repeating a link operation costs no write.
    const bool ok = ChangeLink(*store, add, mode, ownerName, header, to, changed) &&
                    (!changed || WriteHeader(*store, header));
    return batch.Finish(ok);
}

bool DSMgr::DSAddLink(int32_t handle, int mode, std::string_view ownerName, DSObjectId from, DSObjectId to)
{
    return LinkOp(handle, true, mode, ownerName, from, to);
}

bool DSMgr::DSRemoveLink(int32_t handle, int mode, std::string_view ownerName, DSObjectId from, DSObjectId to)
{
    return LinkOp(handle, false, mode, ownerName, from, to);
}
