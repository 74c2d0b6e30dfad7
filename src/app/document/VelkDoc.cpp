#include "app/document/VelkDoc.h"

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/document/DocFiles.h"
#include "app/document/DocPaths.h"
#include "app/dialogs/LibraryPrompts.h"
#include "app/document/DocTransfer.h"
#include "model/ConfNameFormatter.h"
#include "platform/Format.h"
#include "platform/Network.h"
#include "platform/PathForm.h"
#include "platform/ProgramLog.h"
#include "platform/Prompt.h"
#include "platform/TextFile.h"
#include "store/WorkingNames.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUntitled = "Untitled";
constexpr const char* kFileFilter = "Velk Files (*.vlk)";
constexpr int kStoreOpenMode = 3;
constexpr int kOldestVersion = 1;
// The default store's container files, deleted when a new document empties it.
constexpr const char* kContainerExtensions[] = {"dat", "ndx", "dir"};

// What tells a file read before from one written since: every write of the document takes
// the place of the file whole (another inode), and any write moves its change time.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t length = 0;
    int64_t changed = 0;
    int64_t modified = 0;
    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> StampOf(const fs::path& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    const auto nanoseconds = [](const timespec& time) { return int64_t{time.tv_sec} * 1000000000 + time.tv_nsec; };
    return FileStamp{status.st_dev, status.st_ino, status.st_size, nanoseconds(status.st_ctim),
                     nanoseconds(status.st_mtim)};
}

// The device and inode of each of the store's three files under root: another program that puts
// other files in their place changes them; a write in place does not.
std::vector<std::pair<dev_t, ino_t>> StoreFileIdentities(const std::string& root)
{
    std::vector<std::pair<dev_t, ino_t>> identities;
    for (const char* extension : kContainerExtensions) {
        const fs::path file = velk::LocalPath(root) / velk::kStoreName / (std::string(velk::kStoreName) + "." + extension);
        const std::optional<FileStamp> stamp = StampOf(file);
        identities.emplace_back(stamp ? stamp->device : 0, stamp ? stamp->inode : 0);
    }
    return identities;
}

// Whether the data-store folder beside a document cannot be opened, looked at before anything
// changes: a file stands where the folder should be, or the folder cannot be read. A folder
// that is not there is no refusal: opening makes an empty store. error holds the cause.
bool StoreFolderRefused(const fs::path& store, std::error_code& error)
{
    std::error_code statusError;
    const fs::file_status status = fs::status(store, statusError);
    if (status.type() == fs::file_type::not_found)
        return false;
    if (statusError) {
        error = statusError;
        return true;
    }
    if (!fs::is_directory(status)) {
        error = std::make_error_code(std::errc::not_a_directory);
        return true;
    }
    fs::directory_iterator listing(store, error);
    return static_cast<bool>(error);
}

// Empties the default store for a new document, under the guard's permit for the store of new
// documents. A killed run's journal goes first, and for good: left beside emptied files, the next
// open would replay it into them. One that cannot be removed keeps the files too, and the open
// finishes that run's last commit into them instead.
void EmptyDefaultStore(const velk::SavePermit& permit)
{
    const fs::path store = velk::LocalPath(velk::kDefaultRoot) / velk::kStoreName;
    if (!fs::exists(store) || !permit.Allows("Emptying the store of new documents", store))
        return;
    const std::string files = (store / velk::kStoreName).string();
    const fs::path journal = files + ".jnl";
    // A journal that is not there is no error.
    std::error_code error;
    const bool removed = fs::remove(journal, error);
    if (error || (removed && !velk::SyncFolder(journal.parent_path(), error))) {
        velk::WriteProgramLog(velk::Format("%s could not be removed for good (%s); the store of the last new document "
                                           "is kept.",
                                           journal.string().c_str(), error.message().c_str()));
        return;
    }
    for (const char* extension : kContainerExtensions) {
        std::error_code ignored;
        fs::remove(fs::path(files + "." + extension), ignored);
    }
}

// What velk.log says a quit signal left of the changes not saved, by whether the document was
// saved before and the folder marked so for the next start. Without the mark a saved document's
// next open asks as after an abrupt end (nothing said here); a new one's changes are emptied.
std::string LeftForQuitText(bool saved, bool marked, const std::string& folder)
{
    if (saved && marked)
        return velk::Format("The program was ended with changes to the datastore in %s that were not saved: they are "
                            "left in it and in its document, beside its safety copy of the last save",
                            folder.c_str());
    if (saved)
        return {};
    if (marked)
        return velk::Format("The program was ended with changes to a new document that were not saved: they are left "
                            "in the store of new documents in %s, with their document %s",
                            folder.c_str(), velk::working::kEndedUntitledDocument);
    return velk::Format("The program was ended with changes to a new document that were not saved: they could not "
                        "be kept in %s for the next start",
                        folder.c_str());
}

// The store named in the form of the document's path.
void ShowStoreNotOpened(const fs::path& store, const std::error_code& error, const std::string& documentPath)
{
    const std::string folder = velk::FolderOfPath(documentPath);
    std::string text = "Failed to open document: its datastore cannot be opened.";
    text += "\n" + (error ? velk::FailureLineIn(store, error, folder) : velk::PathInFormOf(store, folder));
    velk::ShowMessage(text, velk::MB_OK | velk::MB_ICONWARNING);
}

// Transfers write below the mount directory and the data subdirectory: a subdirectory read
// from a document may name folders there, never a way out of it.
bool StaysInsideItsFolder(const std::string& subdirectory)
{
    size_t start = 0;
    for (;;) {
        const size_t end = subdirectory.find_first_of("/\\", start);
        if (subdirectory.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0)
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

}  // namespace

struct CVelkDoc::FileFields {
    int32_t version = 0;
    std::string reservedText;
    std::optional<std::string> dataSubdirectory;
    std::string logicalSourceObject;
    std::string logicalDestObject;
    std::string deviceListObject;
    std::optional<std::string> broadcastAddress;
};

CVelkDoc::CVelkDoc(CDocumentParts parts)
    : flags_(parts.flags),
      editorContext_{&Store, [&flags = parts.flags] { flags.ExportPending = true; }},
      settings_(parts.settings, Transfer.MountPointIPAddress),
      backupClock_(&velk::LocalNow),
      guard_(storeAccess_, [&settings = parts.settings] { return settings.BackupDirectory; }),
      safetyCopy_(parts.flags, storeAccess_, guard_),
      datedBackups_(parts.settings, storeAccess_, safetyCopy_, backupClock_),
      restore_(parts.settings, storeAccess_, safetyCopy_, datedBackups_),
      versionFile_(storeAccess_, backupClock_),
      questions_(storeAccess_, safetyCopy_, datedBackups_),
      transfers_(std::make_unique<CDocTransfer>(parts.flags, parts.transferManager, *this))
{
    SendRuns = transfers_.get();
    Store.SetPrompt(&CLibraryPrompts::Shared());
    editorContext_.markModified = [this] { SetModifiedFlag(); };
    // The restored document replaces the open one in its own folder: there is nothing left to
    // save first.
    restore_.SetOpenDocument([this](const std::string& path) { return OnOpenDocument(path) != 0; });
    safetyCopy_.SetKeepDamaged([this](const std::string& root, velk::SafetyCopyFolder::Kept what) {
        return what == velk::SafetyCopyFolder::Kept::StoreBeforeSave
                   ? datedBackups_.KeepDamagedStoreBeforeSave(root)
                   : datedBackups_.KeepDamagedAtClose(root, what == velk::SafetyCopyFolder::Kept::CopyAtClose);
    });
    const auto checkDocument = [](const std::string& bytes) {
        size_t storeSection = 0;
        return CheckFile(bytes, storeSection);
    };
    safetyCopy_.SetCheckDocument(checkDocument);
    guard_.SetCheckDocument(checkDocument);
    datedBackups_.SetUnsavedDocument([this] { return modified_ ? pathName_ : std::string(); });
    datedBackups_.SetDocumentPath([this] { return pathName_; });
    datedBackups_.SetDocumentAsItStands([this] {
        velk::ArchiveWriter archive;
        WriteFile(archive);
        return std::string(archive.Bytes());
    });
    restore_.SetDocumentDevices([](const std::string& bytes) {
        std::vector<std::string> names;
        velk::ArchiveReader archive(bytes);
        FileFields fields;
        std::string text;
        std::vector<CQrtData> headers;
        // The store's section: its name, its root (version 4 on), then the device list.
        if (ReadFields(archive, fields)) {
            archive.ReadString(text);
            if (fields.version > 3)
                archive.ReadString(text);
            if (!archive.Failed() && CDeviceList::ReadSection(archive, headers))
                for (const CQrtData& header : headers)
                    names.push_back(header.GetName());
        }
        return names;
    });
}

CVelkDoc::~CVelkDoc() = default;

std::string CVelkDoc::GetTitle() const
{
    return pathName_.empty() ? kUntitled : velk::FileNameOfPath(pathName_);
}

void CVelkDoc::RaiseRefreshFlags()
{
    emit DevicesChanged();
}

void CVelkDoc::ShowPath(const std::string& path)
{
    emit PathChanged(path);
}

// ---------------------------------------------------------------------------------------
// The framework's commands

bool CVelkDoc::SaveModified()
{
    if (LeaveShownEditor && !LeaveShownEditor())
        return false;
    if (!modified_ && !EditSessions.HasUnsavedEdits(Store))
        return true;
    const std::string name = pathName_.empty() ? GetTitle() : pathName_;
    switch (velk::ShowMessage(velk::Format("Save changes to %s?", name.c_str()), velk::MB_YESNOCANCEL | velk::MB_ICONWARNING)) {
    case velk::IDYES: return FileSave();
    case velk::IDNO: return true;
    default: return false;
    }
}

void CVelkDoc::KeepFaceOpening(const std::string& device)
{
    faceOpening_ = FaceOpening{device, marks_, Store.GetContentMark()};
}

void CVelkDoc::FaceCancelled(const std::string& device)
{
    const std::optional<FaceOpening> opening = std::exchange(faceOpening_, std::nullopt);
    if (opening && opening->device == device && opening->marks == marks_ && opening->store == Store.GetContentMark())
        modified_ = false;
}

bool CVelkDoc::FileNew()
{
    return SaveModified() && OnNewDocument() != 0;
}

bool CVelkDoc::FileOpen(const std::string& path)
{
    return SaveModified() && OnOpenDocument(path) != 0;
}

bool CVelkDoc::FileSave()
{
    return pathName_.empty() ? FileSaveAs() : OnSaveDocument(pathName_) != 0;
}

bool CVelkDoc::FileSaveAs()
{
    velk::FileDialogRequest request;
    request.caption = "Save As";
    request.fileName = pathName_.empty() ? std::string(kUntitled) + ".vlk" : velk::FileNameOfPath(pathName_);
    request.directory = pathName_.empty() ? std::string() : velk::LocalPath(velk::FolderOfPath(pathName_)).string();
    request.filter = kFileFilter;
    request.defaultSuffix = "vlk";
    request.save = true;
    const auto path = velk::AskFileName(request);
    return path && OnSaveDocument(*path) != 0;
}

bool CVelkDoc::CloseDocument()
{
    if (!SaveModified())
        return false;
    OnCloseDocument();
    return true;
}

void CVelkDoc::CloseForQuit()
{
    // The shown device's edits go into its edit copy in the store; a box the list may open is
    // ended by the quit unanswered.
    if (LeaveShownEditor)
        LeaveShownEditor();
    const std::string root = Store.GetRootDirectory();
    if (root.empty() || (!modified_ && !EditSessions.HasUnsavedEdits(Store))) {
        OnCloseDocument();
        return;
    }
    const std::string folder = velk::WithSlash(root);
    // The document as it stands (its device list with it) goes beside the store's changes: a
    // saved one where the safety copy keeps the document it replaces (the last save, its store and
    // document, stays whole in the copy, which the next open offers back); a new one beside the
    // store of new documents, which the next new document offers back.
    velk::ArchiveWriter archive;
    WriteFile(archive);
    bool documentLeft = true;
    if (!pathName_.empty()) {
        if (const velk::SavePermit permit = safetyCopy_.MayCommit(folder, pathName_))
            WriteDocumentBytes(pathName_, archive.Bytes());
    } else {
        documentLeft = velk::WriteBinaryFile(velk::LocalPath(folder) / velk::working::kEndedUntitledDocument,
                                             archive.Bytes());
    }
    Store.CloseStore();
    Store.CloseClient();
    const std::tm now = backupClock_();
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &now);
    const bool marked = documentLeft && safetyCopy_.MarkEndedWithUnsavedChanges(folder, when);
    if (const std::string left = LeftForQuitText(!pathName_.empty(), marked, folder); !left.empty())
        velk::WriteProgramLog(left);
    leftForQuit_ = true;
    ReleaseStoreLock();
}

// ---------------------------------------------------------------------------------------
// New

void CVelkDoc::SetMountPointToThisComputer()
{
    const auto addresses = velk::LocalIPv4Addresses();
    Transfer.MountPointIPAddress = addresses.empty() ? "255.255.255.255" : addresses.front();
    // Not the person's choice: a send gives each device this computer's address on its own
    // network. The settings file may hold it back as written from here before; it stays so.
    Transfer.AutomaticAddress = Transfer.MountPointIPAddress;
}

int CVelkDoc::OnNewDocument()
{
    SetMountPointToThisComputer();
    // What was not saved in the open store is dropped, as on close.
    LeaveStoreFolder(Leaving::ForNewDocument);
    ReleaseStoreLock();
    // The new document's store is emptied, not recovered: its recovery starts afresh. Changes to a
    // new document that a quit signal left there are offered back first.
    recovery_ = velk::OpenRecovery();
    const std::optional<std::string> ended = questions_.AskAboutEndedNewDocument(recovery_);

    Store.ResetDeviceList();
    DeviceTypes.Reset();
    DeviceTypes.FillBuiltInTypes();
    emit TabsReset();

    // Changes kept stay beside the copy of the store as it was emptied last.
    if (!ended)
        EmptyStoreOfNewDocuments();
    Store.OpenStore(velk::kDefaultRoot, CTsxDataStore::kStoreName, kStoreOpenMode);
    if (ended) {
        velk::ArchiveReader archive(*ended);
        Serialize(archive);
    }

    LoadSettings();
    ResetLogicalRouterDefinitions();
    RaiseRefreshFlags();
    flags_.OpenEnabled = 1;
    pathName_.clear();
    modified_ = recovery_.Now() == velk::Recovery::KeptBesideCopy;
    return 1;
}

// The default store starts empty, with a safety copy of its own (an empty store holds no save, so
// a copy that cannot be made loses none).
void CVelkDoc::EmptyStoreOfNewDocuments()
{
    const fs::path defaultRoot = velk::LocalPath(velk::kDefaultRoot);
    const velk::SavePermit permit = guard_.MayGoOn({.kind = velk::SaveGuard::Step::Kind::NewDocuments,
                                                    .what = "Starting a new document",
                                                    .doomed = defaultRoot,
                                                    .root = defaultRoot});
    EmptyDefaultStore(permit);
    Store.OpenStore(velk::kDefaultRoot, CTsxDataStore::kStoreName, kStoreOpenMode);
    Store.CloseStore();
    Store.CloseClient();
    std::error_code copyError;
    fs::path copyFailed;
    safetyCopy_.Commit(velk::kDefaultRoot, {}, permit, copyError, copyFailed);
    recovery_.MoveTo(velk::Recovery::CopyKept, "Starting an empty document");
}

// Leaving the open store's folder, whichever step leaves it: a pending export runs, the store
// goes back to its last save (the copy's document back first), the "On Close" backup is made
// where the step makes one, the store is closed and its safety copy sealed for the next open;
// the same document opened again keeps its copy as it is instead. Nothing writes into the
// folder after this: its lock may go.
void CVelkDoc::LeaveStoreFolder(Leaving leaving)
{
    // A quit left the folder with its unsaved changes, for the next open to ask about: nothing
    // here may drop them.
    const std::string root = std::exchange(leftForQuit_, false) ? std::string() : Store.GetRootDirectory();
    // Until a store was opened there is nothing to put back, and no store is made outside the
    // document's folder.
    bool reverted = false;
    if (!root.empty()) {
        reverted = safetyCopy_.RevertDataStore(velk::WithSlash(root), pathName_);
        if (leaving != Leaving::ForNewDocument)
            BackupOnEvent(velk::CSettingsValues::kBackupOnClose);
    }
    Store.CloseStore();
    Store.CloseClient();
    if (root.empty())
        return;
    // Sealed as it was read: equal after a revert, or apart where the store stays beside a copy of
    // another save, for the next open to ask about.
    safetyCopy_.LeaveSafetyCopy(velk::WithSlash(root), leaving == Leaving::ToReopen);
    // The store holds its copy's save again; one the guard kept stays beside the copy.
    if (reverted)
        recovery_.MoveTo(velk::Recovery::CopyKept, "The revert");
}

// ---------------------------------------------------------------------------------------
// Open

int CVelkDoc::OnOpenDocument(const std::string& path)
{
    const fs::path local = velk::LocalPath(path);
    // The folder's lock, taken where the open first needs it; every exit that does not go
    // through gives it back, and the open document holds its own again.
    std::optional<velk::StoreLock::HandOver> handOver;
    const LockFolder lockFolder = [&] {
        if (!handOver)
            handOver.emplace(lock_, path);
        return handOver->Taken();
    };
    // A restore cut short in the folder is finished, or undone, before anything there is read.
    const std::string documentFolder = velk::WithSlash(velk::FolderOfPath(path));
    if (restore_.HasCutRestore(documentFolder) && lockFolder())
        restore_.FinishCutRestore(documentFolder);
    std::error_code error;
    const std::string notFound = velk::Format("%s was not found", path.c_str());
    if (!fs::exists(local, error)) {
        const CopyDocumentOffer offer = questions_.OfferCopyDocument(path, notFound + ".", lockFolder);
        if (offer == CopyDocumentOffer::None)
            velk::ShowMessage(notFound);
        if (offer != CopyDocumentOffer::PutBack)
            return 0;
    }
    // The file is read and checked whole before anything changes: a document that cannot be
    // read leaves the open one with its store and its lock. It is read once: again only where
    // the steps below changed it.
    std::error_code readError;
    std::optional<FileStamp> readAs = StampOf(local);
    auto bytes = velk::ReadBinaryFile(local, readError);
    if (!bytes) {
        velk::ShowMessage("Failed to open document.\n" + velk::FailureLineIn(local, readError, path),
                          velk::MB_OK | velk::MB_ICONWARNING);
        return 0;
    }
    size_t storeSection = 0;
    if (!CheckFile(*bytes, storeSection)) {
        const CopyDocumentOffer offer = questions_.OfferCopyDocument(
            path, velk::Format("%s cannot be read: Unexpected file format.", path.c_str()), lockFolder);
        if (offer == CopyDocumentOffer::None)
            velk::ShowMessage("Unexpected file format.");
        readAs = StampOf(local);
        bytes = offer == CopyDocumentOffer::PutBack ? velk::ReadBinaryFile(local, readError) : std::nullopt;
        if (!bytes || !CheckFile(*bytes, storeSection))
            return 0;
    }
    // A store that cannot be opened refuses the document, before anything changes: an open
    // without it would show an empty configuration and lose every change made in it.
    const fs::path storeFolder = velk::LocalPath(velk::FolderOfPath(path)) / velk::kStoreName;
    std::error_code storeError;
    if (StoreFolderRefused(storeFolder, storeError)) {
        ShowStoreNotOpened(storeFolder, storeError, path);
        return 0;
    }
    const std::string previousRoot = Store.GetRootDirectory();
    // The document that was open keeps its lock until its folder is written for the last
    // time (its revert, its backup, the seal of its copy).
    if (!lockFolder())
        return 0;

    if (OpenStoreWithRecovery(path, 1, readAs && readAs == StampOf(local) ? &*bytes : nullptr) < 0) {
        // The engineer opens nothing: the document that was open comes back with its store.
        if (!previousRoot.empty())
            Store.OpenStore(previousRoot, CTsxDataStore::kStoreName, kStoreOpenMode);
        return 0;
    }
    // A revert to the last save put the document of that save back beside its store.
    if (!readAs || readAs != StampOf(local)) {
        std::optional<std::string> opened = velk::ReadBinaryFile(local, readError);
        if (opened && *opened != *bytes && CheckFile(*opened, storeSection))
            bytes = std::move(opened);
    }
    if (!Store.IsStoreOpen()) {
        // Refused after all (the folder changed under us, or its files cannot be opened): the
        // document that was open comes back with its lock and its store.
        storeError.clear();
        StoreFolderRefused(storeFolder, storeError);
        ShowStoreNotOpened(storeFolder, storeError, path);
        if (!previousRoot.empty())
            Store.OpenStore(previousRoot, CTsxDataStore::kStoreName, kStoreOpenMode);
        return 0;
    }
    handOver->Commit();
    DeviceTypes.Reset();
    DeviceTypes.FillBuiltInTypes();
    Store.ResetDeviceList();
    emit TabsReset();

    velk::ArchiveReader archive(*bytes);
    if (!Serialize(archive)) {
        // Cannot happen for a file that passed the check; say so rather than go on quietly.
        velk::ShowMessage("Unexpected file format.");
        return 0;
    }
    SayMissingConfigurations(path);
    ResetLogicalRouterDefinitions();
    RaiseRefreshFlags();
    BackupOnEvent(velk::CSettingsValues::kBackupOnOpen);
    ShowPath(path);
    pathName_ = path;
    modified_ = recovery_.Now() == velk::Recovery::KeptBesideCopy;
    return 1;
}

int CVelkDoc::OpenStoreWithRecovery(const std::string& path, int openMode, const std::string* document)
{
    const std::string folder = velk::WithSlash(velk::FolderOfPath(path));
    const std::string root = Store.GetRootDirectory();
    using velk::Recovery;

    // The copy of the new folder is looked at, made or put back with no store open.
    const std::optional<FileStamp> given = document ? StampOf(velk::LocalPath(path)) : std::nullopt;
    LeaveStoreFolder(!root.empty() && velk::SameFolder(folder, root) ? Leaving::ToReopen : Leaving::ToOpenAnother);
    // Where the recovery of the folder left stands, should the engineer decline this open.
    const velk::OpenRecovery left = recovery_;
    // Putting the store that was open back to its last save may have put its document back.
    if (given && given != StampOf(velk::LocalPath(path)))
        document = nullptr;

    const velk::OpenQuestions::Outcome outcome = questions_.AskAboutSafetyCopy(folder, path, document);
    if (outcome.recovery.Now() == Recovery::Declined) {
        recovery_ = left;
        return -1;
    }
    // The folder's recovery is the document's from here.
    recovery_ = outcome.recovery;
    // An open that finds no store makes an empty one: the devices are then said to be empty.
    std::error_code ignored;
    storeMadeAnew_ = !fs::exists(velk::LocalPath(folder) / velk::kStoreName, ignored);
    // A copy to be made anew is made of the store as it opens, made first where it is missing.
    if (storeMadeAnew_ && recovery_.Now() == Recovery::CopyToMake) {
        Store.OpenStore(folder, CTsxDataStore::kStoreName, openMode);
        Store.CloseStore();
        Store.CloseClient();
    }
    // What the copy's seal said stays on disk until the answers are carried out: a copy made
    // anew replaces it with the copy, and a copy kept loses it now, before the store changes.
    // A remake the guard refuses (the copy's save is whole nowhere else) leaves the copy and its
    // seal as they are, and the store kept beside it is not reverted to it unasked.
    using CopyRemake = velk::SafetyCopyFolder::CopyRemake;
    CopyRemake remake = CopyRemake::Failed;
    if (recovery_.Now() == Recovery::CopyToMake) {
        remake = RemakeSafetyCopy(folder, path);
        recovery_.MoveTo(remake == CopyRemake::Refused ? Recovery::KeptBesideCopy : Recovery::CopyKept,
                         "Making the safety copy anew");
    }
    // A store kept beside the copy (by the guard, or by an answer) leaves the seal as it is.
    if (remake != CopyRemake::Made && recovery_.Now() != Recovery::KeptBesideCopy)
        safetyCopy_.DropSeal(folder);

    // Every question is settled here: the store opens beside a copy kept, or kept beside one.
    if (recovery_.CallsFor({Recovery::CopyKept, Recovery::KeptBesideCopy}, "Opening the datastore"))
        Store.OpenStore(folder, CTsxDataStore::kStoreName, openMode);
    return outcome.leftover ? 1 : 0;
}

velk::SafetyCopyFolder::CopyRemake CVelkDoc::RemakeSafetyCopy(const std::string& folder, const std::string& path)
{
    if (!recovery_.CallsFor({velk::Recovery::CopyToMake}, "Making the safety copy anew"))
        return velk::SafetyCopyFolder::CopyRemake::Refused;
    const std::optional<std::string> document = velk::ReadBinaryFile(velk::LocalPath(path));
    return safetyCopy_.MakeCopyAnew(folder, {path, document.value_or(std::string())});
}

// Says once which of the document's devices had no configuration in the store and were made
// empty: the whole list when the store folder was not found.
void CVelkDoc::SayMissingConfigurations(const std::string& path)
{
    const std::vector<std::string> missing = Store.ObjectsMissingAtLoad();
    if (missing.empty())
        return;
    const std::string store = velk::JoinPath(velk::WithSlash(velk::FolderOfPath(path)), velk::kStoreName);
    const int count = static_cast<int>(missing.size());
    if (storeMadeAnew_) {
        velk::ShowMessage(velk::Format("The datastore folder %s was not found: it was made anew, and the %d device%s "
                                       "of the document %s no configuration.",
                                       store.c_str(), count, count == 1 ? "" : "s", count == 1 ? "has" : "have"),
                          velk::MB_OK | velk::MB_ICONWARNING);
        return;
    }
    std::string names;
    for (const std::string& name : missing)
        names += (names.empty() ? "" : ", ") + name;
    velk::ShowMessage(velk::Format("The datastore %s holds no configuration for %d of the document's devices: %s. "
                                   "%s; the datastore's other configurations are as they were.",
                                   store.c_str(), count, names.c_str(),
                                   count == 1 ? "An empty configuration was made for it"
                                              : "An empty configuration was made for each of them"),
                      velk::MB_OK | velk::MB_ICONWARNING);
}

// ---------------------------------------------------------------------------------------
// Save

int CVelkDoc::OnSaveDocument(const std::string& path)
{
    const std::string newRoot = velk::WithSlash(velk::FolderOfPath(path));
    const std::string oldRoot = velk::WithSlash(Store.GetRootDirectory());
    if (velk::SameFolder(newRoot, velk::kDefaultRoot)) {
        velk::ShowMessage(velk::Format("A configuration cannot be saved into %s: that folder holds the store of new, "
                                       "unsaved configurations. Please save it into a folder of its own.",
                                       velk::kDefaultRoot));
        return 0;
    }
    // A store that vanished or cannot be read has nothing to save, and its safety copy may hold
    // the only last save left.
    if (safetyCopy_.RefuseUnreadableStore(oldRoot, "nothing was saved"))
        return 0;
    if (!velk::SameFolder(oldRoot, newRoot)) {
        if (!SaveIntoFolder(path, oldRoot, newRoot))
            return 0;
    } else {
        // A document that could not be written is no save: the safety copy keeps the last
        // one. Nor is one whose safety copy could not be refreshed: the document file goes
        // back to the last save's, beside the copy of that save. The commit's permit is asked
        // before anything is written: a store that fails its checks is not saved.
        velk::ArchiveWriter archive;
        Serialize(archive);
        // The document file as it lies, read once: the guard weighs the copy's document against
        // it, and it is written only where the new bytes differ.
        const std::optional<std::string> onDisk = velk::ReadBinaryFile(velk::LocalPath(path));
        const velk::SavePermit commit = safetyCopy_.MayCommit(newRoot, path, onDisk ? &*onDisk : nullptr);
        bool saved = commit && (onDisk == archive.Bytes() || WriteDocumentBytes(path, archive.Bytes()));
        if (saved) {
            versionFile_.Write();
            saved = safetyCopy_.CommitDataStore(newRoot, {path, archive.Bytes()}, commit);
            if (!saved)
                safetyCopy_.PutBackDocument(newRoot, path, commit);
            else
                recovery_.MoveTo(velk::Recovery::CopyKept, "The save");
        }
        if (!saved) {
            ShowPath(path);
            return 0;
        }
    }
    ShowPath(path);
    pathName_ = path;
    modified_ = false;
    return 1;
}

// What a folder held before a save into it, so that a failed save leaves it so.
struct CVelkDoc::FolderBefore {
    bool store = false;
    bool safetyCopy = false;
    // The store of a document was there: its last save is held in the safety copy.
    bool heldLastSave = false;
};

// Save As into another folder, whole or nothing: the store is copied there and opened there,
// gets its version file and its safety copy, and the document file is written last, taking
// the place of one that was there only once it is whole. Whatever fails on the way says why;
// then what the save made in that folder is removed and the store is open again at its old
// place with its unsaved changes and its safety copy. Only a save that went through puts the
// old folder's store back to its last save. false as well (nothing made) when another computer
// holds that folder, the folder takes no file or the engineer cancels the overwrite warning.
//
// Onto the store of a document closed in that folder, the objects are copied one by one (as the
// overwrite warning said). That document's last save is held first in the folder's safety copy,
// unsealed, so the copy's commit with the new document is the one step that makes the new save:
// cut short before it, the next open offers the old document's last save back whole; a step
// that fails puts it back at once.
bool CVelkDoc::SaveIntoFolder(const std::string& path, const std::string& oldRoot, const std::string& newRoot)
{
    // The folder is this document's from the first write there: another computer that holds it
    // refuses the save, and one that comes later is kept out. A save that does not go through
    // gives the lock back.
    velk::StoreLock::HandOver handOver(lock_, path);
    if (!handOver.Taken())
        return false;
    // Tried with the store still open, so that a folder that takes no file costs nothing.
    if (!TryDocumentFolder(path))
        return false;
    // A store whose files another program replaced holds another save than this document's:
    // copied, it would go into the new document as this one's.
    const std::string step = velk::Format("Saving the configuration into %s", newRoot.c_str());
    if (!Store.StoreFilesInPlace()) {
        velk::SafetyCopyFolder::SayStoreFilesReplaced(oldRoot, step);
        return false;
    }
    const auto storeFiles = StoreFileIdentities(oldRoot);
    // The old folder's revert is weighed now, while what its store follows is still its copy:
    // the new folder's commit below moves that to the new copy.
    const velk::SavePermit revertOld = safetyCopy_.MayRevert(oldRoot, pathName_);
    const fs::path folder = velk::LocalPath(newRoot);
    // A folder the file dialog has just made is lost with the save by a power cut until its
    // name is on the disk.
    velk::SyncFolderChain(folder);
    std::error_code ignored;
    FolderBefore before{fs::exists(folder / velk::kStoreName, ignored),
                        fs::exists(folder / velk::kSafetyCopyName, ignored)};
    Store.CloseStore();
    Store.CloseClient();

    const fs::path newIndex = folder / velk::kStoreName / fs::path(velk::kStoreName).replace_extension(".ndx");
    int prompt = 0;
    if (velk::ReadBinaryFile(newIndex)) {
        switch (CLibraryPrompts::Shared().Choose(CDSOverwriteWarnDlg::Choice())) {
        case velk::IDOK: break;
        case CDSOverwriteWarnDlg::kPrompt: prompt = 1; break;
        default:
            Store.OpenStore(oldRoot, CTsxDataStore::kStoreName, kStoreOpenMode);
            return false;
        }
    }
    // Closed, the store's files are looked at again before anything is written: another program
    // may have put others in their place while the overwrite warning was up.
    if (StoreFileIdentities(oldRoot) != storeFiles) {
        UndoSaveIntoFolder(folder, before, oldRoot, path);
        velk::SafetyCopyFolder::SayStoreFilesReplaced(oldRoot, step);
        return false;
    }
    // The document already there keeps its last save in the folder's safety copy, unsealed,
    // until the new save's commit replaces it: a save cut short is offered back to it whole.
    before.heldLastSave = fs::is_directory(folder / velk::kStoreName, ignored);
    if (before.heldLastSave && !safetyCopy_.HoldLastSave(newRoot, path)) {
        before.heldLastSave = false;
        UndoSaveIntoFolder(folder, before, oldRoot, path);
        return false;
    }

    // A new store takes its version file along, and its name is made durable with the safety
    // copy's beside it, which is made before the document names the store.
    std::vector<std::string> failed;
    std::error_code cause;
    const NewStoreParts newStore{{versionFile_.Contents()}, true};
    // A device whose configuration the old store cannot give goes with its last save's, where the
    // old folder's safety copy holds one that reads, and is said.
    const fs::path oldCopy = velk::LocalPath(oldRoot) / velk::kSafetyCopyName;
    LastSaveFallback lastSave{velk::docfiles::IsFolder(oldCopy) ? oldCopy : fs::path(), {}, {}};
    const bool copied = Store.CopyStore(oldRoot, newRoot, prompt, &failed, &cause, newStore, &lastSave) != 0;
    // The store there is this save's work now, made or written: a save that does not go through
    // takes it back (UndoSaveIntoFolder).
    guard_.MadeByThisRun(folder / velk::kStoreName);
    if (copied)
        Store.OpenStore(newRoot, CTsxDataStore::kStoreName, kStoreOpenMode);
    if (!copied || !Store.IsStoreOpen()) {
        // What is not in the new folder would be lost with the old folder's unsaved changes.
        UndoSaveIntoFolder(folder, before, oldRoot, path);
        std::string names;
        for (const auto& name : failed)
            names += (names.empty() ? "" : ", ") + name;
        std::string text =
            names.empty()
                ? velk::Format("The datastore in %s could not be opened. The configuration was not saved there.",
                               newRoot.c_str())
                : velk::Format("These devices could not be copied into the datastore in %s: %s. The configuration "
                               "was not saved there.",
                               newRoot.c_str(), names.c_str());
        if (cause)
            text += "\n" + velk::FailureLineIn(folder / velk::kStoreName, cause, newRoot);
        velk::ShowMessage(text, velk::MB_OK | velk::MB_ICONWARNING);
        return false;
    }

    // The document names the store in its new place.
    velk::ArchiveWriter archive;
    Serialize(archive);
    versionFile_.Write();
    // Each says what failed and why.
    const velk::SavePermit commit = safetyCopy_.MayCommit(newRoot, path);
    if (!commit || !safetyCopy_.CommitDataStore(newRoot, {path, archive.Bytes()}, commit, !before.store) ||
        !WriteDocumentBytes(path, archive.Bytes())) {
        UndoSaveIntoFolder(folder, before, oldRoot, path);
        return false;
    }
    // The old folder's store goes back to its last save: the safety copy takes its place. The
    // old folder stays locked until the document is closed, as the open left it.
    safetyCopy_.RevertStoreFolder(oldRoot, pathName_, revertOld);
    // A copy the old folder keeps (what a person put in its folder, or one made anew beside a
    // store put back device by device) is sealed as a close leaves it.
    safetyCopy_.LeaveSafetyCopy(oldRoot);
    // The document's folder is the new one now, its copy made by this save.
    recovery_ = velk::OpenRecovery();
    handOver.CommitKeepingOld();
    const std::string taken = velk::SafetyCopyFolder::SayTakenFromLastSave(oldRoot, lastSave);
    if (!taken.empty())
        velk::ShowMessage(velk::Format("The configuration was saved in %s. %s", newRoot.c_str(), taken.c_str()),
                          velk::MB_OK | velk::MB_ICONWARNING);
    return true;
}

bool CVelkDoc::TryDocumentFolder(const std::string& path)
{
    // Also saves the open edit sessions into the store, which the copy then carries along.
    velk::ArchiveWriter archive;
    Serialize(archive);
    // Under a name of its own beside the document, so that a document already there stays as
    // it is until the save is whole. Written once and removed: nothing of it is synced.
    const fs::path local = velk::LocalPath(path);
    std::string trial = local.string() + ".XXXXXX";
    std::error_code error;
    const int fd = ::mkstemp(trial.data());
    bool written = fd >= 0;
    if (!written) {
        error.assign(errno, std::generic_category());
    } else {
        const std::string_view bytes = archive.Bytes();
        for (size_t done = 0; written && done < bytes.size();) {
            const ssize_t step = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (step < 0 && errno == EINTR)
                continue;
            written = step > 0;
            if (written)
                done += static_cast<size_t>(step);
            else
                error.assign(step < 0 ? errno : ENOSPC, std::generic_category());
        }
        if (::close(fd) != 0 && written) {
            written = false;
            error.assign(errno, std::generic_category());
        }
        std::error_code ignored;
        fs::remove(trial, ignored);
    }
    if (!written)
        velk::ShowMessage("Failed to save document.\n" + velk::FailureLineIn(local, error, path),
                          velk::MB_OK | velk::MB_ICONWARNING);
    return written;
}

void CVelkDoc::UndoSaveIntoFolder(const fs::path& folder, const FolderBefore& before, const std::string& oldRoot,
                                  const std::string& path)
{
    Store.CloseStore();
    Store.CloseClient();
    // The document that was there goes back to its last save.
    if (before.heldLastSave)
        safetyCopy_.PutBackLastSave(velk::WithSlash(folder.string()), path, before.safetyCopy);
    // What this save made there and nothing relies on goes.
    const auto madeHere = [this](const fs::path& made) {
        return guard_.MayGoOn({.kind = velk::SaveGuard::Step::Kind::OwnWork,
                               .what = "Taking back a save that did not go through",
                               .doomed = made});
    };
    if (!before.store)
        velk::docfiles::RemoveWhole(folder / velk::kStoreName, madeHere(folder / velk::kStoreName));
    if (!before.safetyCopy)
        safetyCopy_.RemoveSafetyCopy(velk::WithSlash(folder.string()), madeHere(folder / velk::kSafetyCopyName));
    Store.OpenStore(oldRoot, CTsxDataStore::kStoreName, kStoreOpenMode);
}

bool CVelkDoc::WriteDocumentBytes(const std::string& path, std::string_view bytes)
{
    const fs::path local = velk::LocalPath(path);
    std::error_code error;
    if (velk::WriteBinaryFileIfChanged(local, bytes, error))
        return true;
    velk::ShowMessage("Failed to save document.\n" + velk::FailureLineIn(local, error, path),
                      velk::MB_OK | velk::MB_ICONWARNING);
    return false;
}

// ---------------------------------------------------------------------------------------
// Close

// The folder is left before the lock goes: another computer that opens the document then
// finds the folder as this close leaves it.
void CVelkDoc::OnCloseDocument()
{
    LeaveStoreFolder(Leaving::ToClose);
    ReleaseStoreLock();
}

// ---------------------------------------------------------------------------------------

void CVelkDoc::ResetLogicalRouterDefinitions()
{
    const std::pair<const std::string&, const char*> objects[] = {
        {LogicalSourceObject, "[ROUTER_SOURCE_DEFINITIONS_START]\n"},
        {LogicalDestObject, "[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]\n"},
    };
    for (const auto& [name, sectionStart] : objects) {
        Store.CreateNamedObject(name, DeviceListObject);  // fails harmlessly when it exists
        Store.WriteDeviceData(name, sectionStart);
    }
}

// ---------------------------------------------------------------------------------------
// The .vlk file

void CVelkDoc::Serialize(velk::ArchiveWriter& archive)
{
    if (SaveOpenEditSessions)
        SaveOpenEditSessions();
    WriteFile(archive);
}

void CVelkDoc::WriteFile(velk::ArchiveWriter& archive)
{
    FileVersion = kFileVersion;
    archive.WriteLong(FileVersion);
    archive.WriteString(Transfer.MountDirectory);
    archive.WriteString(ReservedText);
    archive.WriteString(Transfer.DataSubdirectory);
    archive.WriteString(LogicalSourceObject);
    archive.WriteString(LogicalDestObject);
    archive.WriteString(DeviceListObject);
    archive.WriteString(BroadcastAddress);
    archive.WriteLong(CConfNameFormatter::UseHexNames());
    Store.Store(archive);
}

bool CVelkDoc::ReadFields(velk::ArchiveReader& archive, FileFields& fields)
{
    std::string mountDirectory;  // the document keeps its own
    if (!archive.ReadLong(fields.version) || fields.version < kOldestVersion || fields.version > kFileVersion)
        return false;
    archive.ReadString(mountDirectory);
    archive.ReadString(fields.reservedText);
    if (fields.version >= 6)
        archive.ReadString(fields.dataSubdirectory.emplace());
    archive.ReadString(fields.logicalSourceObject);
    archive.ReadString(fields.logicalDestObject);
    archive.ReadString(fields.deviceListObject);
    if (fields.version >= 3)
        archive.ReadString(fields.broadcastAddress.emplace());
    int32_t hexNames = 0;  // its value does not count: documents of version 5 on use them
    if (fields.version >= 5)
        archive.ReadLong(hexNames);
    return !archive.Failed();
}

bool CVelkDoc::CheckFile(std::string_view bytes, size_t& storeSection)
{
    velk::ArchiveReader archive(bytes);
    FileFields fields;
    if (!ReadFields(archive, fields))
        return false;
    storeSection = archive.Position();
    // The store's section: its name, its root (version 4 on), then the device list.
    std::string text;
    archive.ReadString(text);
    if (fields.version > 3)
        archive.ReadString(text);
    return !archive.Failed() && CDeviceList::CheckSection(archive);
}

void CVelkDoc::ApplyFields(const FileFields& fields)
{
    FileVersion = fields.version;
    ReservedText = fields.reservedText;
    if (fields.dataSubdirectory && StaysInsideItsFolder(*fields.dataSubdirectory))
        Transfer.DataSubdirectory = *fields.dataSubdirectory;
    else if (fields.dataSubdirectory)
        velk::WriteProgramLog(velk::Format("The data subdirectory %s of the document was not taken: it leads out of "
                                           "the shared directory.",
                                           fields.dataSubdirectory->c_str()));
    LogicalSourceObject = fields.logicalSourceObject;
    LogicalDestObject = fields.logicalDestObject;
    DeviceListObject = fields.deviceListObject;
    if (fields.broadcastAddress)
        BroadcastAddress = *fields.broadcastAddress;
    CConfNameFormatter::SetHexNames(fields.version >= 5);
    Transfer.MountPoint = CConfNameFormatter::MakeHostPath(Transfer.MountPointIPAddress, Transfer.MountDirectory);
}

bool CVelkDoc::Serialize(velk::ArchiveReader& archive)
{
    FileFields fields;
    if (!ReadFields(archive, fields))
        return false;
    ApplyFields(fields);
    return Store.Load(archive, fields.version);
}
