#pragma once

#include <filesystem>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QObject>

#include "app/document/BackupRestore.h"
#include "app/document/DatedBackups.h"
#include "app/document/DocumentParts.h"
#include "app/document/DocumentStore.h"
#include "app/document/LocalClock.h"
#include "app/document/OpenQuestions.h"
#include "app/document/SafetyCopyFolder.h"
#include "app/document/SaveGuard.h"
#include "app/document/SettingsFile.h"
#include "app/document/StoreLock.h"
#include "app/document/VersionFile.h"
#include "controller/EditSessions.h"
#include "controller/VelkEditor.h"
#include "model/DevTypeList.h"
#include "platform/Archive.h"
#include "store/TsxDataStore.h"
#include "transfer/TransferParameters.h"

class CDocTransfer;
class CDeviceSendRuns;

// The configuration document: a small ".vlk" file and, beside it, the data-store folder
// "velkdatastore" with one object per device. The document opens, saves and closes the two
// together, guards the folder with the lock file "velk.lock", keeps the safety copy
// "velkdatastore_copy" so that unsaved store changes can be dropped, and owns the transfer
// parameters.
//
// A new, never saved document keeps its store under the default root "c:\velkdatastore\".
// Edits go straight into the store's objects; the safety copy holds the state of the last
// save (or open), together with the ".vlk" bytes of that save. A save writes the ".vlk" file,
// then refreshes the copy with the store and those bytes as one step; a close, a new document
// and an open of another document put the copy's ".vlk" and then its store back, so that a
// cut anywhere leaves a document file and a store of one save to open or to revert to. Both cost what changed since (the store follows its changes),
// and the copy a close leaves is sealed, so that the next open finds it whole instead of
// copying the store again; a copy found without a seal is one a run that died left behind.
//
// The ".vlk" file (little-endian integers, length-prefixed texts): version 6, mount
// directory, reserved text, data subdirectory (version 6 on), logical-sources object name,
// logical-destinations object name, their type name, broadcast address (version 3 on),
// hexadecimal-names flag (version 5 on), then the store's section.
//
// The document says what happened through its signals, on the user-interface thread, and knows
// nothing of the windows that show it: the main frame connects them once, at start-up.
class CVelkDoc : public QObject {
    Q_OBJECT

public:
    static constexpr int kFileVersion = 6;

    // The parts must outlive the document.
    explicit CVelkDoc(CDocumentParts parts);
    ~CVelkDoc();
    CVelkDoc(const CVelkDoc&) = delete;
    CVelkDoc& operator=(const CVelkDoc&) = delete;

    // --- what the framework keeps for a document ---
    bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified = true)
    {
        modified_ = modified;
        if (modified)
            ++marks_;
    }
    // The device popup's Configure marks the document before it opens the device's face, as any
    // change would; the face may then be cancelled with nothing changed. When the document was
    // not modified before that mark, KeepFaceOpening keeps where the document stands once the
    // face is open; FaceCancelled, before the Cancel drops the face's edits, takes the mark back
    // when nothing marked the document and nothing of its store changed since (another tab's OK
    // stores without a mark of its own).
    void KeepFaceOpening(const std::string& device);
    void FaceCancelled(const std::string& device);
    // The ".vlk" path; empty for a new document.
    const std::string& GetPathName() const { return pathName_; }
    // The file name, or "Untitled".
    std::string GetTitle() const;

    // --- the framework's commands around the steps ---
    // The editor shown is left first (its edits go into its edit copy, a list may ask to store
    // its changes or refuse). While the document is modified or an edit session holds edits not
    // stored: "Save changes to ...?" Yes saves, No goes on (the step that follows drops the
    // unsaved store changes), Cancel stops. true to go on.
    bool SaveModified();
    bool FileNew();
    bool FileOpen(const std::string& path);
    // Saves to the document's path, or asks for one when it has none.
    bool FileSave();
    // Asks for a path ("Save As") and saves there.
    bool FileSaveAs();
    // The end of the program: true when it may go on (after SaveModified), with the
    // document closed.
    bool CloseDocument();
    // The end of the program by a quit signal (a logout, a shutdown), when nobody can be asked:
    // the editor shown is left, then with nothing unsaved the document closes as every Exit
    // closes it. With changes not saved, nothing is saved over the last save and nothing is
    // dropped: the store is closed as it stands beside its safety copy of the last save (the
    // document file written as it stands where the copy keeps the one it replaces), the folder
    // marked so (SafetyCopyFolder::MarkEndedWithUnsavedChanges), and the lock released;
    // the next open says the program was ended with unsaved changes and offers to keep them or
    // to go back to the last save. A new document, never saved, leaves its document beside the
    // store of new documents instead, for the next new document to offer back. The program log
    // says which.
    void CloseForQuit();

    // --- the four steps; nonzero on success ---
    int OnNewDocument();
    // The address devices mount the share from: this computer's first, or the broadcast
    // address when it has none; an automatic one, which each send replaces by this computer's
    // address on the network of the device it goes to.
    void SetMountPointToThisComputer();
    int OnOpenDocument(const std::string& path);
    int OnSaveDocument(const std::string& path);
    void OnCloseDocument();

    // The ".vlk" file: storing writes version 6 (the open edit sessions are saved first).
    void Serialize(velk::ArchiveWriter& archive);
    // Loading reads the fields by the file's version rules, then the store's section. false on
    // a file that is not a document of this layout (the open step checks the whole file before
    // it changes anything).
    bool Serialize(velk::ArchiveReader& archive);

    // Reverts the open store, then opens the store beside the ".vlk" path, asking about a
    // safety copy left behind by a run that did not end normally. 1 when one was found.
    // document: the file's bytes as the open read them (it reads them once), or null.
    // -1 when the open was declined: the recovery of the folder that was open stands as it was.
    int OpenStoreWithRecovery(const std::string& path, int openMode, const std::string* document = nullptr);
    // Creates (when missing) and fills the two logical router-definition objects.
    void ResetLogicalRouterDefinitions();

    // --- lock file ---
    std::string GetHostNameAndAddress() { return lock_.GetHostNameAndAddress(); }
    int AcquireStoreLock(const std::string& path) { return lock_.AcquireStoreLock(path); }
    void ReleaseStoreLock() { lock_.ReleaseStoreLock(); }
    void ReadStoreLock(const std::string& lockPath) { lock_.ReadStoreLock(lockPath); }
    velk::StoreLock& Lock() { return lock_; }

    // --- settings file ---
    int LoadSettings() { return settings_.LoadSettings(); }
    void SaveSettings() { settings_.SaveSettings(); }
    void SaveExportSettings() { settings_.SaveExportSettings(); }

    // --- safety copy, backups, restore: the commands the frame and the send runs give ---
    // Backs up the document folder on the event (0 menu, 1 open, 2 program, 3 close) where
    // its row is active.
    void BackupOnEvent(int event) { datedBackups_.BackupOnEvent(event); }
    void RestoreDataStoreFromBackup() { restore_.RestoreDataStoreFromBackup(); }
    // When the open store's folder is missing or cannot be read, says so with what was
    // refused ("no device was added") and returns true: a change now would be lost, or would
    // make an empty store in its place.
    bool RefuseUnreadableStore(const char* refused)
    {
        return safetyCopy_.RefuseUnreadableStore(Store.GetRootDirectory(), refused);
    }
    // The safety copy's job, where the exports install the automatic export it runs first.
    velk::SafetyCopyFolder& SafetyCopy() { return safetyCopy_; }
    // The clock that dates backups and the version file.
    void SetBackupClock(velk::LocalClock clock) { backupClock_ = std::move(clock); }

    // --- transfers to the devices (CDocTransfer) ---
    int ProgramDevice(const std::string& name);
    int VerifyDevice(const std::string& name);
    int VerifyAllDevices(char skipControllers);
    int VerifyAllPanels();
    void LocateDevice(const std::string& name, int nodeNumber, const std::string& address, int port, int on);
    int SendConfigurationsToAllDevices(char panelsOnly);
    int ProgramAllDevices();
    // The transfer driver, the refresh table the editors register in, and the send-run lock.
    CDocTransfer& Transfers() { return *transfers_; }

    // What every editor and every send run of this document reaches: its data store and the
    // application's automatic-export flag. Editors take copies.
    const EditorContext& GetEditorContext() const { return editorContext_; }

    // The devices opened into tabs of their own ("Configure") and not yet closed by OK or Cancel.
    CEditSessionList EditSessions;
    // Saves or drops the editors' open edit sessions before the document is written; the
    // start-up installs it once the main tab strip exists.
    std::function<void()> SaveOpenEditSessions;
    // Leaves the editor shown as a tab change does before the document is closed, renewed or
    // replaced; false when the editor refuses (the user stays on it). Installed with the above.
    std::function<bool()> LeaveShownEditor;
    // Sends one device its configuration, compares it or locates the device: the document's
    // own transfers (Transfers()); a test may put another in its place (not owned).
    CDeviceSendRuns* SendRuns = nullptr;

    std::string BroadcastAddress = "255.255.255.255";
    std::string DeviceListObject = "devlisteditor";
    std::string LogicalDestObject = "logicalDestDevices";
    std::string LogicalSourceObject = "logicalSourceDevices";
    // Mount directory, mount-point address, mount point, data subdirectory, run counter.
    TransferParameters Transfer;
    std::string ReservedText;
    int FileVersion = 0;
    CTsxDataStore Store;
    CDevTypeList DeviceTypes;

signals:
    // A new document or an opened one replaced the devices: the main window goes back to its
    // four tabs with the system diagram shown.
    void TabsReset();
    // The devices and device types were replaced (new, open): what shows them refreshes.
    void DevicesChanged();
    // The document's path, each time it is opened or saved under one.
    void PathChanged(const std::string& path);
    // A send run started or ended (what it submitted, skipped and failed).
    void SendRunStatus(const std::string& line);

private:
    // The ".vlk" fields as read, before they are applied.
    struct FileFields;
    static bool ReadFields(velk::ArchiveReader& archive, FileFields& fields);
    // The ".vlk" bytes of the document as it stands, its open edit sessions left as they are.
    void WriteFile(velk::ArchiveWriter& archive);
    // Checks a whole ".vlk" file without touching anything; the offset of its store section.
    static bool CheckFile(std::string_view bytes, size_t& storeSection);
    void ApplyFields(const FileFields& fields);
    void SayMissingConfigurations(const std::string& path);
    using LockFolder = velk::OpenQuestions::LockFolder;
    using CopyDocumentOffer = velk::OpenQuestions::CopyDocumentOffer;
    // What follows the leaving of the open store's folder (LeaveStoreFolder).
    enum class Leaving { ToClose, ForNewDocument, ToOpenAnother, ToReopen };
    void LeaveStoreFolder(Leaving leaving);
    // The store of new documents emptied for a new document, with its copy made anew.
    void EmptyStoreOfNewDocuments();
    // The open's remake of the safety copy, taken only where the recovery calls for it.
    velk::SafetyCopyFolder::CopyRemake RemakeSafetyCopy(const std::string& folder, const std::string& path);
    struct FolderBefore;
    bool SaveIntoFolder(const std::string& path, const std::string& oldRoot, const std::string& newRoot);
    // Whether the document's folder takes the document file: tried beside it, then removed;
    // a failure is shown with its cause and path.
    bool TryDocumentFolder(const std::string& path);
    // Removes what a failed save made in the folder and opens the store at its old place.
    void UndoSaveIntoFolder(const std::filesystem::path& folder, const FolderBefore& before, const std::string& oldRoot,
                            const std::string& path);
    // Writes the ".vlk" bytes; a failure is shown with its cause and path.
    bool WriteDocumentBytes(const std::string& path, std::string_view bytes);
    void ShowPath(const std::string& path);
    void RaiseRefreshFlags();

    CRefreshFlags& flags_;
    EditorContext editorContext_;
    velk::StoreLock lock_;
    velk::DocumentStore storeAccess_{Store};
    velk::SettingsFile settings_;
    // The document folder's jobs, each in a class of its own, over the store as storeAccess_
    // gives it; the backups and the version file share one clock. Every step of theirs that
    // destroys a save asks guard_ first.
    velk::LocalClock backupClock_;
    velk::SaveGuard guard_;
    velk::SafetyCopyFolder safetyCopy_;
    // CloseForQuit left the store's folder with changes not saved, as the next open is to find it.
    bool leftForQuit_ = false;
    velk::DatedBackups datedBackups_;
    velk::BackupRestore restore_;
    velk::VersionFile versionFile_;
    velk::OpenQuestions questions_;
    std::string pathName_;
    bool modified_ = false;
    // The marks made so far (SetModifiedFlag with true), and the document as a face opened
    // by Configure found it.
    uint64_t marks_ = 0;
    struct FaceOpening {
        std::string device;
        uint64_t marks = 0;
        CTsxDataStore::ContentMark store;
    };
    std::optional<FaceOpening> faceOpening_;
    // Where the open folder's recovery stands: the store kept beside a copy that still holds the
    // last save makes the document count as modified, so a close asks first, and its revert
    // goes only through the guard; a save, or a revert done, ends it (the copy kept).
    velk::OpenRecovery recovery_;
    // The open found no store folder and made an empty one.
    bool storeMadeAnew_ = false;
    std::unique_ptr<CDocTransfer> transfers_;
};
