#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/document/LocalClock.h"
#include "store/TsxDataStore.h"

struct CRefreshFlags;

namespace velk {

struct CSettingsValues;

// What the safety copy and the backups need of the document's data store.
class StoreAccess {
public:
    virtual ~StoreAccess() = default;
    // The folder that holds the store, with its trailing separator.
    virtual std::string GetRootDirectory() = 0;
    // Closes the store and the store client.
    virtual void CloseStore() = 0;
    // The same, for a store whose folder is replaced whole next by its safety copy.
    virtual void CloseStoreToReplace() { CloseStore(); }
    // Opens the store "velkdatastore" under the root (created when missing).
    virtual void OpenStore(const std::string& root) = 0;

    // The safety copy kept by what changed (CTsxDataStore's safety copy, for the copy folder
    // beside the store under root). A store that does not follow its changes answers false
    // and finds no seal: the safety copy is then made whole every time.
    virtual bool MarkCopyEqual(const std::string& root) { return false; }
    virtual bool IsCopyEqual(const std::string& root) { return false; }
    // With a document, it becomes the copy's in the same step.
    virtual bool UpdateCopy(const std::string& root, const std::string* document) { return false; }
    virtual bool RevertToCopy(const std::string& root) { return false; }
    virtual bool SealCopy(const std::string& root) { return false; }
    virtual CTsxDataStore::CopySeal TakeCopySeal(const std::string& root) { return CTsxDataStore::CopySeal::None; }
    virtual bool FinishLeftJournals(const std::string& root) { return true; }
    // The document kept with the copy in copyFolder (CTsxDataStore::CopyDocument); none where
    // the store keeps none.
    virtual std::optional<std::string> CopyDocument(const std::filesystem::path& copyFolder) { return std::nullopt; }
    // Whether the store in folder (the store's own folder or a copy's) is whole; problem says
    // what was found. A store that cannot check itself passes.
    virtual bool CheckStoreFolder(const std::filesystem::path& folder, std::string& problem) { return true; }
    // Removes the safety copy; false when the store does not do it itself.
    virtual bool DiscardCopy(const std::string& root) { return false; }
    // What opening the store again does after a save that kept it open: its edit copies go.
    virtual void DropEditCopies() {}
};

// The document file that goes with a store's state: a commit keeps its bytes with the safety
// copy, so that a revert puts back the document of the same save at path.
struct DocumentFile {
    std::string path;        // the ".vlk" path (drive form or POSIX); empty: none
    std::string_view bytes;  // a commit's document
};

// What an open finds of the safety copy in a document folder.
enum class SafetyCopyFound {
    None,          // no copy: one is to be made
    Whole,         // this run's, or sealed by a close and matching: nothing to do
    Stale,         // the copy was written since its seal: one is to be made anew
    StoreChanged,  // the copy is as sealed, the store changed since the close
    Leftover,      // left by a run that did not end normally
};

// Keeps a document folder's data store safe:
// - the safety copy "velkdatastore_copy" beside the store holds the state of the last save;
//   a commit refreshes it from the store, a revert puts it back in the store's place, so
//   store changes that were not saved are dropped; where the store follows its changes both
//   take only what changed and the copy stays (whole copies and renaming otherwise); the copy
//   keeps the document file of the same save, and a revert puts both back, document first,
//   so that a document file and a store of two saves are never left together;
// - dated backups copy the whole document folder into a folder of its own in the backup
//   folder, named <folder>_<yyyymmdd>_<hhmmss>__<EVENT>, on demand and on the active events;
// - a restore brings a backup back into the current document folder;
// - the version file "VelkVersion.txt" in the store folder records the last save's date.
// Roots are folder texts with their trailing separator, in the drive form or as POSIX paths.
class StoreBackups {
public:
    enum CopyMode { kCommit = 0, kRevert = 1, kBackup = 2, kBackupQuiet = 3 };
    enum BackupMode { kBackupOpenStore = 0, kRecoveryBackup = 1 };

    // The settings give the backup folder and events; the flags' ExportPending asks for the
    // automatic export. All three must outlive this object.
    StoreBackups(CSettingsValues& settings, CRefreshFlags& flags, StoreAccess& store);

    void SetClock(LocalClock clock) { clock_ = std::move(clock); }
    // The automatic source/destination export, run by the next commit or revert while
    // CRefreshFlags::ExportPending is set.
    void SetAutomaticExport(std::function<void()> run) { automaticExport_ = std::move(run); }
    // The application's open-document operation, with which a restore ends.
    void SetOpenDocument(std::function<bool(const std::string& path)> open) { openDocument_ = std::move(open); }
    // Whether a document file's bytes read cleanly; a restore checks the chosen one before it
    // replaces anything, and a revert the safety copy's before it puts it back.
    void SetCheckDocument(std::function<bool(const std::string& bytes)> check) { checkDocument_ = std::move(check); }
    // The open document's path while it has changes that were not saved, else empty: a backup
    // then holds its last save.
    void SetUnsavedDocument(std::function<std::string()> path) { unsavedDocument_ = std::move(path); }
    // The devices a document file lists: a restore finds each in the backup's store first.
    void SetDocumentDevices(std::function<std::vector<std::string>(const std::string& bytes)> devices)
    {
        documentDevices_ = std::move(devices);
    }

    // Commit: the store of the root source into its safety copy; revert: the safety copy's
    // files over the store (the copy stays); backup: the contents of the folder source into
    // the folder target (mode kBackup reports the outcome). Nothing happens when the folder
    // to copy from does not exist. true when the copy was made.
    // The commit keeps document's bytes with the copy; the revert puts the copy's document
    // back at document's path first. A copy is durable (its files, then its folder) before
    // it is put in place.
    bool CopyDataStore(const std::string& source, const std::string& target, int mode, const DocumentFile& document = {});
    // Runs a pending automatic export, closes the store, then commits (refreshes the safety
    // copy) or reverts (the safety copy takes the store's place), and reopens the store.
    // A store under root that is missing or cannot be read is refused with a message that
    // names the folder and why: nothing is copied, the safety copy stays as it is. A commit
    // that could not be made whole says "Failed to save document." with its cause. true when
    // the commit or revert was made.
    // The document goes with the commit or the revert as in CopyDataStore.
    bool CommitOrRevertDataStore(const std::string& root, int revert, const DocumentFile& document = {});
    // When the store under root is missing or cannot be read, says so ("The datastore in ...
    // is missing or cannot be read: <refused>.", where the last save stays, the path and the
    // system's reason) and returns true.
    bool RefuseUnreadableStore(const std::string& root, const char* refused);
    // The revert alone, for a root whose store is closed: the store takes the safety copy's
    // bytes where it changed since the copy was made, and the copy stays; when that cannot be
    // done, the safety copy takes the store's place by renaming, so it needs no room on the
    // disk and either happens whole or not at all (the safety copy then stays). true when done
    // or when there is no safety copy.
    // The copy's document goes back to documentPath first; when that cannot be done nothing
    // is reverted (false).
    bool RevertStoreFolder(const std::string& root, const std::string& documentPath = {});
    // The document file at documentPath made the safety copy's again, as after a save that did
    // not happen whole. true when done or when the copy keeps no document.
    bool PutBackDocument(const std::string& root, const std::string& documentPath);
    // The open's revert to a safety copy left behind: the copy (its journal finished) must pass
    // its own checks, else that is said and the store is kept; then the copy's document goes
    // to documentPath and its files over the store's, durable.
    enum class LeftCopyRevert { Reverted, CopyFailsChecks, Failed };
    LeftCopyRevert RevertToLeftCopy(const std::string& root, const std::string& documentPath);
    // Before a save writes over the store of a document closed in root: that document's last
    // save is made the folder's safety copy, unsealed, so that whatever cuts the save short,
    // the next open offers it back whole, as after a run that died. A copy that does not hold
    // the last save (none, or one written since its seal) is made from the store and the
    // document at documentPath. false, with the cause shown, when it cannot be made.
    bool HoldLastSave(const std::string& root, const std::string& documentPath);
    // A save that HoldLastSave prepared did not go through: the store and the document go back
    // to the copy; the copy stays, sealed as a close leaves it, or (keepCopy false) is removed.
    void PutBackLastSave(const std::string& root, const std::string& documentPath, bool keepCopy);
    // The document the safety copy under root keeps of its save, when it has one that reads
    // as a document.
    std::optional<std::string> LastSavedDocument(const std::string& root);
    // Whether the safety copy under root keeps no document, or the one saved with it (by its
    // checksum: for a copy a seal has just vouched for).
    bool CopyDocumentBelongs(const std::string& root);
    // Whether the safety copy under root keeps a document of its own (bound to its store, or
    // kept before bindings were) other than the document file at documentPath: one of the two
    // was changed or put back by hand. Sealed: a seal vouched for the copy's store, so the
    // document is checked by its checksum alone.
    bool CopyDocumentDiffers(const std::string& root, const std::string& documentPath, bool sealed);
    // Whether the safety copy under root keeps another save's document while its binding
    // names one that the document file at documentPath is not either: neither document is the
    // one saved with the copy's store.
    bool NeitherDocumentIsBound(const std::string& root, const std::string& documentPath);
    // For a copy its seal cannot vouch for: whether the copy passes its checks while the
    // store under root fails them or holds other bytes (said of neither).
    bool StoreDiffersFromSoundCopy(const std::string& root);
    // Whether the safety copy under root passes its checks; when not, that is said.
    bool CopyPassesChecks(const std::string& root);
    // Whether the store under root passes its checks; problem says what was found.
    bool StorePassesChecks(const std::string& root, std::string& problem);
    // The end of a document's store after its revert went through (close, new document, open
    // of another): the store (closed) and its safety copy are sealed as equal, so that the
    // next open finds the copy whole and need not make it again; reopening the same document
    // at once, they are kept as they are. A copy not equal to the store (the store changed
    // after the revert) is removed, as the revert by renaming leaves none.
    void LeaveSafetyCopy(const std::string& root, bool reopening = false);
    // Removes the safety copy under root; a removal cut short leaves none of it in its place.
    void RemoveSafetyCopy(const std::string& root);
    // Puts back a store or a copy that a replacement cut short had set aside, and finishes
    // removing what a removal cut short left in the folder. Only under the folder's lock.
    void TidyFolder(const std::string& root);
    // What the folder's safety copy is: this run's or one a close sealed (the seal taken
    // then) holds the store's bytes; a copy without a seal is a leftover of a run that died.
    // A store or copy that a replacement cut short had set aside is put back first.
    SafetyCopyFound FindSafetyCopy(const std::string& root);
    // A backup of the open store when the event's row is active and the store is not the
    // default one of a new document.
    void BackupOnEvent(int event);
    // Mode kBackupOpenStore: a backup of the open store's folder, without its safety copy
    // (refused when the store cannot be read). Mode kRecoveryBackup: a backup of the folder
    // root in which the safety copy takes the store's place ("_AUTOSAVE"); the store is left
    // closed for the caller to open. Backups hold no lock file. true when the backup was made
    // whole.
    // The recovery backup takes the copy's document as the document at documentPath's name.
    bool BackupDataStore(int mode, const std::string& root, int event, const std::string& documentPath = {});
    // A recovery backup ("_AUTOSAVE") of the folder root as it is, store and document files,
    // without its safety copy: what an open drops when it puts the safety copy's save back.
    // true when the backup was made whole.
    bool KeepFolderInRecoveryBackup(const std::string& root);
    // The command "Restore DataStore from Backup".
    void RestoreDataStoreFromBackup();
    // Whether a restore into root was cut short; FinishCutRestore then finishes it, or puts back
    // what it had set aside when it had not yet set all of it aside.
    bool HasCutRestore(const std::string& root);
    void FinishCutRestore(const std::string& root);
    // Writes the version file of the open store; a failure is shown and changes nothing else.
    void WriteVersionFile();

    static std::string FormatTwoDigits(int number);
    // The last component of a root, as backup and export names begin.
    static std::string FolderName(const std::string& root);
    // <folder>_<yyyymmdd>_<hhmmss>_<suffix>; the suffix brings its own "_" ("_MENU").
    static std::string BackupName(const std::string& root, const std::tm& time, const std::string& suffix);
    static std::string VersionFileText(const std::tm& date);

private:
    // The store under the root into a complete new safety copy; the old one stays when that
    // fails, and failed and error say where and why.
    bool Commit(const std::string& root, const DocumentFile& document, std::error_code& error,
                std::filesystem::path& failed);
    // The contents of the folder source into the folder target, without the lock file, the
    // backup folder and (unless asked for) the safety copy; report shows the outcome.
    bool CopyIntoBackup(const std::string& source, const std::string& target, bool report, bool withSafetyCopy);
    // Where a backup takes the store and document from: the folder as it is, or its last save
    // (the safety copy's store, and its document at documentPath's name).
    struct LastSaveSource {
        bool fromSafetyCopy = false;
        std::string documentPath;
    };
    LastSaveSource LastSaveOf(const std::string& source, int mode, const std::string& documentPath);
    bool BuildBackup(const std::string& source, const std::filesystem::path& to, bool withSafetyCopy,
                     const LastSaveSource& lastSave, std::error_code& error, std::filesystem::path& failed);
    // A backup of source built whole under a working name in the backup folder, then given the
    // name (with a counter when taken). Its path, or empty when it could not be made.
    std::string MakeBackup(const std::string& source, std::string name, const LastSaveSource& lastSave,
                           std::error_code& error, std::filesystem::path& failed);
    void ReportBackup(bool made, const std::string& target, bool lastSave, const std::error_code& error,
                      const std::filesystem::path& failed);
    std::string KeepReplacedSave(const std::string& root, std::error_code& error, std::filesystem::path& failed);
    bool SwapInRestoredFolder(const std::filesystem::path& root, const std::filesystem::path& staging,
                              std::error_code& error);

    CSettingsValues& settings_;
    CRefreshFlags& flags_;
    StoreAccess& store_;
    LocalClock clock_;
    std::function<void()> automaticExport_;
    std::function<bool(const std::string&)> openDocument_;
    std::function<bool(const std::string&)> checkDocument_;
    std::function<std::string()> unsavedDocument_;
    std::function<std::vector<std::string>(const std::string&)> documentDevices_;
};

}  // namespace velk
