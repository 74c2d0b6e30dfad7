// The store-to-store copy of the data-store front end: the objects of the listed devices go
// from the store beside one document folder to the store beside another.

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "model/ModelNames.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/ProgramLog.h"
#include "platform/Prompt.h"
#include "platform/TextFile.h"
#include "store/StorePrompt.h"
#include "store/DSFile.h"
#include "store/DSMgr.h"
#include "store/TsxDataStore.h"
#include "store/WorkingNames.h"

namespace {

// One side of the copy: a manager of its own with one client and the store open.
struct CopySide {
    DSMgr manager;
    int32_t handle = -1;
    bool open = false;

    // staged: the folder is a staging folder, whose new store is synced once before its rename.
    CopySide(const std::string& folder, const char* clientName, bool staged = false)
    {
        if (!manager.DSSetRoot(folder))
            return;
        if (staged)
            manager.DSCreateStoresUnsynced();
        handle = manager.DSOpenClient(clientName);
        open = handle >= 0 && manager.DSOpenStore(handle, CTsxDataStore::kStoreName);
    }
    ~CopySide() { Close(); }
    void Close()
    {
        manager.DSCloseStore(handle);
        manager.DSCloseClient(handle);
        handle = -1;
    }
};

namespace fs = std::filesystem;

// A destination without a store gets its new store built whole in this folder beside it and
// renamed into place, so that a copy cut short leaves no store there, only this folder, which
// is never opened as a store and is cleared by the next copy. Being no store until then, it is
// written without a journal and made durable once, before the rename, which is the copy's one
// durable step.
constexpr const char* kStagingFolder = velk::working::kStoreStaging;
// Objects written to a staged store in one group: a few hundred, whose headers, first blocks
// and entries stay in memory until the group ends.
constexpr size_t kStagedGroup = 512;

// Removes what an earlier copy cut short left in the staging folder.
bool ClearStaging(const std::string& staging)
{
    std::error_code error;
    if (!fs::exists(staging, error))
        return true;
    for (const fs::path& folder : {fs::path(staging) / CTsxDataStore::kStoreName,
                                   fs::path(staging) / (std::string(".") + CTsxDataStore::kStoreName + velk::working::kStagedSuffix)}) {
        if (!fs::exists(folder, error))
            continue;
        for (const auto& entry : fs::directory_iterator(folder, error))
            DSFile::RemoveFile(entry.path().string());
        DSFile::RemoveFolder(folder.string());
    }
    return DSFile::RemoveFolder(staging);
}

// The folders whose entries making the folder (and its missing parents) changes: the parent of
// each folder on its path that does not exist yet, nearest first.
std::vector<fs::path> ParentsOfMissingFolders(const fs::path& folder)
{
    std::vector<fs::path> parents;
    std::error_code error;
    for (fs::path missing = folder; missing.has_relative_path() && !fs::exists(missing, error);
         missing = missing.parent_path())
        parents.push_back(missing.parent_path());
    return parents;
}

// Writes the files the new store takes besides its objects into the staged store, each synced;
// the store's folder is synced after them.
bool WriteNewStoreFiles(const std::string& staging, const NewStoreParts& newStore)
{
    for (const auto& [name, bytes] : newStore.files) {
        DSFile file;
        if (!file.Open((fs::path(staging) / CTsxDataStore::kStoreName / name).string(),
                       DSFile::Disposition::OpenAlways, false) ||
            !file.WriteAll(0, bytes.data(), bytes.size()) || !file.Sync())
            return false;
    }
    return true;
}

// Puts the staged store, made durable before its container closed, in its place and makes the
// rename durable (unless the caller's next step does), and with it the folders the copy made on
// the way there.
bool MoveIntoPlace(const std::string& staging, const fs::path& destination, const std::vector<fs::path>& madeIn,
                   bool syncRename)
{
    const fs::path store = destination / CTsxDataStore::kStoreName;
    if (!DSFile::RenamePath((fs::path(staging) / CTsxDataStore::kStoreName).string(), store.string()) ||
        (syncRename && !DSFile::SyncFolder(destination.string())))
        return false;
    for (const fs::path& parent : madeIn) {
        if (!DSFile::SyncFolder(parent.string()))
            return false;
    }
    DSFile::RemoveFolder(staging);
    return true;
}

constexpr const char* kDestinationOwner = "DEST";

// Writes the data as the destination object's committed data, creating it with info's kind and
// type name when missing. A failed step leaves nothing checked out by "DEST" and no object half
// made. In a new store (staged) no one else holds the new object: its data goes in once, as the
// check-out, update and release with commit would leave it, without a working copy written and
// copied on the way.
bool WriteObject(CopySide& destination, const DSObjectInfo& info, std::string_view data, bool exists,
                 DSObjectInfo destinationInfo, bool staged)
{
    DSMgr& dest = destination.manager;
    const bool direct = staged && !exists;
    if (!exists) {
        destinationInfo = info;
        if (!dest.DSCreateObj(destination.handle, direct, kDestinationOwner, destinationInfo))
            return false;
    }
    if (direct) {
        if (dest.DSReplaceObj(destination.handle, kDestinationOwner, destinationInfo.id, data) == DSMgr::kReplaced)
            return true;
        dest.DSDeleteObj(destination.handle, false, kDestinationOwner, destinationInfo.id);
        return false;
    }
    const DSObjectId id = destinationInfo.id;
    const int acquired = dest.DSAcquireObj(destination.handle, id, kDestinationOwner);
    if (acquired != DSMgr::kAcquired && acquired != DSMgr::kOwnedBySameOwner) {
        if (!exists)
            dest.DSDeleteObj(destination.handle, false, kDestinationOwner, id);
        return false;  // held by another owner: it keeps its data
    }
    if (dest.DSUpdateObj(destination.handle, 0, kDestinationOwner, id, data) &&
        dest.DSReleaseObj(destination.handle, id, kDestinationOwner, 1))
        return true;
    dest.DSReleaseObj(destination.handle, id, kDestinationOwner, 0);
    if (!exists)
        dest.DSDeleteObj(destination.handle, false, kDestinationOwner, id);
    return false;
}

// An object the source could not give, to be taken from the last save.
struct Unread {
    std::string name;
    bool exists = false;
    DSObjectInfo destinationInfo;
};

// The file of the store folder the store owns besides its containers, journal and the copy's
// own: the version file, what a store built anew takes along. What a person put there is carried
// by the caller, as a revert carries it.
std::vector<std::pair<std::string, std::string>> VersionFileOf(const fs::path& store)
{
    std::vector<std::pair<std::string, std::string>> files;
    if (const std::optional<std::string> bytes = velk::ReadBinaryFile(store / velk::working::kVersionFile))
        files.emplace_back(velk::working::kVersionFile, *bytes);
    return files;
}

// A new store built in the staging folder beside destination from the objects given (description
// and data each) and the files the new store takes along, then renamed into place, durable. The
// names of the objects that could not be written are told back, and the system's reason for the
// first failure. True when all was written.
bool BuildStoreOf(const std::vector<DSMgr::StoredObject>& objects, const fs::path& destination,
                  const NewStoreParts& newStore, std::vector<std::string>& notWritten)
{
    const std::vector<fs::path> madeIn = ParentsOfMissingFolders(destination);
    const std::string staging = (destination / kStagingFolder).string();
    const bool cleared = ClearStaging(staging);
    CopySide side(staging, kDestinationOwner, true);
    if (side.open)
        side.manager.DSWriteWithoutJournal(side.handle);
    bool written = cleared && side.open;
    bool grouped = written && side.manager.DSBeginGroup(side.handle);
    size_t inGroup = 0;
    for (const DSMgr::StoredObject& object : objects) {
        if (!written) {
            notWritten.push_back(object.info.objectName);
            continue;
        }
        if (!WriteObject(side, object.info, object.data, false, {}, true))
            notWritten.push_back(object.info.objectName);
        if (grouped && ++inGroup == kStagedGroup) {
            written = side.manager.DSEndGroup(side.handle) && written;
            grouped = side.manager.DSBeginGroup(side.handle);
            inGroup = 0;
        }
    }
    written = written && (!grouped || side.manager.DSEndGroup(side.handle)) && notWritten.empty() &&
              WriteNewStoreFiles(staging, newStore) && side.manager.DSSyncStore(side.handle);
    side.Close();
    written = written && MoveIntoPlace(staging, destination, madeIn, !newStore.renameSyncedByCaller);
    if (!written) {
        ClearStaging(staging);
        if (notWritten.empty()) {
            for (const DSMgr::StoredObject& object : objects)
                notWritten.push_back(object.info.objectName);
        }
    }
    return written;
}

// The objects of these names as the store in the folder first holds them, and those it cannot
// give as the store in second holds them: each name's two, aligned with the names (the second
// none where the first gave it).
struct Either {
    std::vector<std::optional<DSMgr::StoredObject>> first;
    std::vector<std::optional<DSMgr::StoredObject>> second;
};
Either ReadFromEither(const std::vector<std::string>& names, const fs::path& first, const fs::path& second)
{
    Either read;
    read.first = DSMgr::ReadObjectsIn(first.string(), CTsxDataStore::kStoreName, names);
    std::vector<std::string> unread;
    for (size_t i = 0; i < names.size(); ++i) {
        if (!read.first[i])
            unread.push_back(names[i]);
    }
    const std::vector<std::optional<DSMgr::StoredObject>> found =
        DSMgr::ReadObjectsIn(second.string(), CTsxDataStore::kStoreName, unread);
    read.second.resize(names.size());
    for (size_t i = 0, u = 0; i < names.size(); ++i) {
        if (!read.first[i])
            read.second[i] = found[u++];
    }
    return read;
}

// A new store of the objects under destinationRoot, with the version file of the store it takes
// the place of: 1 when all was written, else 0 with what was not and why, as CopyStore says them.
int BuildStoreFor(const std::vector<DSMgr::StoredObject>& objects, const std::string& destinationRoot,
                  const fs::path& store, std::vector<std::string>* failed, std::error_code* cause)
{
    DSFile::ResetFirstFailure();
    std::vector<std::string> notWritten;
    const bool built = BuildStoreOf(objects, LocalStoreRoot(destinationRoot), {VersionFileOf(store), false}, notWritten);
    if (failed)
        *failed = std::move(notWritten);
    if (cause)
        *cause = built ? std::error_code() : DSFile::FirstFailure();
    return built ? 1 : 0;
}

}  // namespace

int CTsxDataStore::RevertRecordByRecord(const std::string& rootDirectory, const fs::path& copyFolder,
                                        const std::string& destinationRoot,
                                        const std::optional<std::vector<std::string>>& changed, RecordRevert& revert,
                                        std::vector<std::string>* failed, std::error_code* cause)
{
    const CDeviceList devices = CopyDeviceList();
    const fs::path store = LocalStoreRoot(rootDirectory) / kStoreName;
    const std::vector<std::string> inStore = DSMgr::ObjectsIn(store.string(), kStoreName);
    // The objects of the last save: those the copy names, or the store's where the copy cannot say.
    std::optional<std::vector<std::string>> named = DSMgr::ObjectsNamedIn(copyFolder.string(), kStoreName);
    revert.copyUnread = !named;
    if (!named)
        named = inStore;
    std::vector<std::string> names;
    for (std::string& name : *named) {
        if (!CModelNames::IsEditCopyName(name))
            names.push_back(std::move(name));
    }
    const auto among = [](const std::vector<std::string>& list, const std::string& name) {
        return std::any_of(list.begin(), list.end(), [&name](const std::string& n) { return DSMgr::SameObjectName(n, name); });
    };
    const auto changedSince = [&](const std::string& name) { return !changed || among(*changed, name); };
    // Whether the store differs from what the revert makes of it: an object the copy gives that
    // the store changed, lacks or holds damaged, one it adds since, one made empty.
    bool differs = false;
    for (const std::string& object : inStore)
        differs = differs || (!revert.copyUnread && !CModelNames::IsEditCopyName(object) && !among(names, object));
    const Either read = ReadFromEither(names, copyFolder, store);
    std::vector<DSMgr::StoredObject> objects;
    for (size_t i = 0; i < names.size(); ++i) {
        if (read.first[i]) {
            differs = differs || changedSince(names[i]) || !among(inStore, names[i]);
            objects.push_back(*read.first[i]);
            continue;
        }
        const std::optional<DSMgr::StoredObject>& own = read.second[i];
        CQrtData header;
        if (own) {
            objects.push_back(*own);
            if (changedSince(names[i]))
                revert.unsaved.push_back(names[i]);
        } else if (devices.GetDeviceData(names[i], header)) {
            objects.push_back({{{}, kRegisteredKind, CModelNames::GetTypeName(header.GetModel()), names[i]}, {}});
            revert.emptied.push_back(names[i]);
            differs = true;
        } else {
            velk::WriteProgramLog(velk::Format("The object %s could be read neither in the safety copy %s nor in the "
                                               "data store %s; it was left out.",
                                               names[i].c_str(), copyFolder.string().c_str(), store.string().c_str()));
        }
    }
    revert.rebuilt = differs;
    return differs ? BuildStoreFor(objects, destinationRoot, store, failed, cause) : 1;
}

int CTsxDataStore::MergeWithCopy(const std::string& rootDirectory, const fs::path& copyFolder,
                                 const std::string& destinationRoot, std::vector<std::string>& fromCopy,
                                 std::vector<std::string>& fromNeither, bool planOnly, std::vector<std::string>* failed,
                                 std::error_code* cause)
{
    const fs::path store = LocalStoreRoot(rootDirectory) / kStoreName;
    std::vector<std::string> names;
    for (const fs::path& folder : {store, copyFolder}) {
        for (std::string& name : DSMgr::ObjectsIn(folder.string(), kStoreName)) {
            const auto same = [&name](const std::string& other) { return DSMgr::SameObjectName(other, name); };
            if (!CModelNames::IsEditCopyName(name) && std::none_of(names.begin(), names.end(), same))
                names.push_back(std::move(name));
        }
    }
    const Either read = ReadFromEither(names, store, copyFolder);
    std::vector<DSMgr::StoredObject> objects;
    for (size_t i = 0; i < names.size(); ++i) {
        if (read.first[i]) {
            objects.push_back(*read.first[i]);
        } else if (read.second[i]) {
            objects.push_back(*read.second[i]);
            fromCopy.push_back(names[i]);
        } else {
            fromNeither.push_back(names[i]);
        }
    }
    // Where the copy gives nothing the store does not, the store stays as it is: nothing is built.
    return planOnly || fromCopy.empty() ? 1 : BuildStoreFor(objects, destinationRoot, store, failed, cause);
}

int CTsxDataStore::CopyStore(const std::string& sourceRoot, const std::string& destinationRoot, int prompt,
                             std::vector<std::string>* failed, std::error_code* cause, const NewStoreParts& newStore,
                             LastSaveFallback* lastSave)
{
    std::vector<std::string> names;
    const CDeviceList devices = CopyDeviceList();
    std::string listed;
    for (int slot = devices.GetNextDevice(-1, listed); slot != -1; slot = devices.GetNextDevice(slot, listed))
        names.push_back(listed);
    return CopyObjects(names, devices, sourceRoot, destinationRoot, prompt, failed, cause, newStore, lastSave);
}

int CTsxDataStore::RebuildStore(const std::string& sourceRoot, const std::string& destinationRoot,
                                LastSaveFallback& lastSave, std::vector<std::string>* failed, std::error_code* cause)
{
    const CDeviceList devices = CopyDeviceList();
    const fs::path store = LocalStoreRoot(sourceRoot) / kStoreName;
    // Every object the store's directory names, found by its header record's name (whether that
    // reads or not), then the listed devices it does not name: those come from the last save.
    std::vector<std::string> names;
    for (std::string& object : DSMgr::ObjectsIn(store.string(), kStoreName)) {
        if (!CModelNames::IsEditCopyName(object))
            names.push_back(std::move(object));
    }
    std::string listed;
    for (int slot = devices.GetNextDevice(-1, listed); slot != -1; slot = devices.GetNextDevice(slot, listed)) {
        const auto same = [&listed](const std::string& name) { return DSMgr::SameObjectName(name, listed); };
        if (std::none_of(names.begin(), names.end(), same))
            names.push_back(listed);
    }
    const NewStoreParts parts{VersionFileOf(store), false};
    return CopyObjects(names, devices, sourceRoot, destinationRoot, 0, failed, cause, parts, &lastSave);
}

int CTsxDataStore::CopyObjects(const std::vector<std::string>& names, const CDeviceList& devices,
                               const std::string& sourceRoot, const std::string& destinationRoot, int prompt,
                               std::vector<std::string>* failed, std::error_code* cause, const NewStoreParts& newStore,
                               LastSaveFallback* lastSave)
{
    // The walk works on the names given at the start; no lock is held while a question is
    // up, and the copy uses managers of its own.
    std::vector<std::string> notCopied;
    const fs::path destinationFolder = LocalStoreRoot(destinationRoot);
    const std::vector<fs::path> madeIn = ParentsOfMissingFolders(destinationFolder);
    std::error_code error;
    const bool staged = !fs::exists(destinationFolder / kStoreName, error);
    const std::string staging = (destinationFolder / kStagingFolder).string();
    // The cause a failed copy reports: the first change of its files the system refused.
    DSFile::ResetFirstFailure();
    CopySide source(LocalStoreRoot(sourceRoot).string(), "SOURCE");
    if (source.open)
        source.manager.DSReadInFileOrder(source.handle);
    const bool cleared = ClearStaging(staging);  // also what a copy cut short after its rename left
    CopySide destination(staged ? staging : destinationFolder.string(), kDestinationOwner, staged);
    if (staged && destination.open)
        destination.manager.DSWriteWithoutJournal(destination.handle);
    if (!source.open || !destination.open || !cleared) {
        velk::WriteProgramLog(velk::Format("The data store could not be copied from %s to %s.", sourceRoot.c_str(),
                                           destinationRoot.c_str()));
        notCopied = names;
        if (staged) {
            destination.Close();
            ClearStaging(staging);
        }
    } else {
        // The whole copy is one durable step of the destination store: its bytes are written
        // once and flushed once, and a kill leaves the destination as it was. A staged store is
        // no store until its rename: its objects are written a group at a time, whose small
        // records go out together.
        bool grouped = destination.manager.DSBeginGroup(destination.handle);
        bool written = true;
        size_t inGroup = 0;
        std::vector<std::string> copied;
        std::vector<Unread> unread;
        bool yesToAll = prompt == 0;
        const auto copiedOrNot = [&](const std::string& name, bool done) {
            if (done) {
                copied.push_back(name);
                return;
            }
            velk::WriteProgramLog(velk::Format("The object of device %s could not be copied to the data store under %s.",
                                               name.c_str(), destinationRoot.c_str()));
            notCopied.push_back(name);
        };
        const auto nextInGroup = [&] {
            if (staged && grouped && ++inGroup == kStagedGroup) {
                written = destination.manager.DSEndGroup(destination.handle) && written;
                grouped = destination.manager.DSBeginGroup(destination.handle);
                inGroup = 0;
            }
        };
        for (const std::string& name : names) {
            DSObjectInfo sourceInfo;
            const bool found = source.manager.DSFindObj(source.handle, name, sourceInfo);
            if (!found && !lastSave)
                continue;  // nothing to copy
            DSObjectInfo destinationInfo;
            const bool exists = destination.manager.DSFindObj(destination.handle, name, destinationInfo);
            if (exists && CModelNames::IsEditCopyName(name))
                continue;
            if (exists && !yesToAll) {
                const int answer = Ask(CCopyObjPromptDlg::Choice(name));
                if (answer == CCopyObjPromptDlg::kNoToAll)
                    break;
                if (answer == CCopyObjPromptDlg::kYesToAll)
                    yesToAll = true;
                else if (answer != velk::IDOK)
                    continue;
            }
            std::string data;
            if (found && source.manager.DSReadObj(source.handle, sourceInfo.id, data))
                copiedOrNot(name, WriteObject(destination, sourceInfo, data, exists, destinationInfo, staged));
            else if (lastSave)
                unread.push_back({name, exists, destinationInfo});
            else
                copiedOrNot(name, false);
            nextInGroup();
        }
        // What the source could not give comes from its last save, read there in one go; a
        // device that has none there gets an empty configuration, so that no other document's
        // stays in its place.
        std::vector<std::string> unreadNames;
        for (const Unread& object : unread)
            unreadNames.push_back(object.name);
        const std::vector<std::optional<DSMgr::StoredObject>> saved =
            lastSave && !lastSave->copyFolder.empty()
                ? DSMgr::ReadObjectsIn(lastSave->copyFolder.string(), kStoreName, unreadNames)
                : std::vector<std::optional<DSMgr::StoredObject>>(unread.size());
        for (size_t i = 0; i < unread.size(); ++i) {
            const Unread& object = unread[i];
            CQrtData header;
            if (saved[i]) {
                copiedOrNot(object.name, WriteObject(destination, saved[i]->info, saved[i]->data, object.exists,
                                                     object.destinationInfo, staged));
                lastSave->taken.push_back(object.name);
            } else if (devices.GetDeviceData(object.name, header)) {
                const DSObjectInfo info{{}, kRegisteredKind, CModelNames::GetTypeName(header.GetModel()), object.name};
                copiedOrNot(object.name, WriteObject(destination, info, {}, object.exists, object.destinationInfo, staged));
                lastSave->emptied.push_back(object.name);
            } else {
                velk::WriteProgramLog(velk::Format("The object %s could not be read in the data store under %s, nor in "
                                                   "its last save; it was left out of the data store under %s.",
                                                   object.name.c_str(), sourceRoot.c_str(), destinationRoot.c_str()));
            }
            nextInGroup();
        }
        written = (!grouped || destination.manager.DSEndGroup(destination.handle)) && written;
        if (staged) {
            written = written && WriteNewStoreFiles(staging, newStore) &&
                      destination.manager.DSSyncStore(destination.handle);
            destination.Close();
            written = written && MoveIntoPlace(staging, destinationFolder, madeIn, !newStore.renameSyncedByCaller);
        }
        if (!written) {
            velk::WriteProgramLog(velk::Format("The data store could not be written under %s.", destinationRoot.c_str()));
            notCopied.insert(notCopied.end(), copied.begin(), copied.end());
            if (staged)
                ClearStaging(staging);
        }
    }
    const int result = notCopied.empty() ? 1 : 0;
    if (failed)
        *failed = std::move(notCopied);
    if (cause)
        *cause = result ? std::error_code() : DSFile::FirstFailure();
    return result;
}

std::filesystem::path LocalStoreRoot(const std::string& root)
{
    fs::path folder = velk::MapDrivePath(root).lexically_normal();
    if (!folder.has_filename() && folder.has_relative_path())
        folder = folder.parent_path();  // "a/b/" names "a/b", whose parent is "a"
    return folder;
}
