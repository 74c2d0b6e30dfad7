#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/document/BackupRestore.h"
#include "app/document/DatedBackups.h"
#include "app/document/LocalClock.h"
#include "app/document/SafetyCopyFolder.h"
#include "app/document/SaveGuard.h"
#include "app/document/StoreAccess.h"
#include "app/document/VersionFile.h"

struct CRefreshFlags;

namespace velk {

struct CSettingsValues;

// The document folder's files, each job in a class of its own over the shared file steps of
// DocFiles: the safety copy (SafetyCopyFolder), the dated backups (DatedBackups), the restore
// of a backup (BackupRestore) and the version file (VersionFile). This is where the document
// and the frame reach them, with one clock for all.
class StoreBackups {
public:
    enum CopyMode { kCommit = 0, kRevert = 1, kBackup = 2, kBackupQuiet = 3 };
    enum BackupMode { kBackupOpenStore = DatedBackups::kBackupOpenStore, kRecoveryBackup = DatedBackups::kRecoveryBackup };
    using LeftCopyRevert = SafetyCopyFolder::LeftCopyRevert;

    // The settings give the backup folder and events; the flags' ExportPending asks for the
    // automatic export. All three must outlive this object.
    StoreBackups(CSettingsValues& settings, CRefreshFlags& flags, StoreAccess& store);

    SafetyCopyFolder& SafetyCopy() { return safetyCopy_; }
    const SaveGuard& Guard() const { return guard_; }
    DatedBackups& Dated() { return backups_; }
    BackupRestore& Restore() { return restore_; }

    void SetClock(LocalClock clock) { clock_ = std::move(clock); }
    void SetAutomaticExport(std::function<void()> run) { safetyCopy_.SetAutomaticExport(std::move(run)); }
    void SetOpenDocument(std::function<bool(const std::string& path)> open) { restore_.SetOpenDocument(std::move(open)); }
    void SetCheckDocument(std::function<bool(const std::string& bytes)> check)
    {
        safetyCopy_.SetCheckDocument(std::move(check));
    }
    void SetUnsavedDocument(std::function<std::string()> path) { backups_.SetUnsavedDocument(std::move(path)); }
    void SetDocumentDevices(std::function<std::vector<std::string>(const std::string& bytes)> devices)
    {
        restore_.SetDocumentDevices(std::move(devices));
    }

    // Commit: the store of the root source into its safety copy; revert: the safety copy's
    // files over the store (the copy stays); backup: the contents of the folder source into
    // the folder target (mode kBackup reports the outcome). Nothing happens when the folder
    // to copy from does not exist. true when the copy was made. The commit keeps document's
    // bytes with the copy; the revert puts the copy's document back at document's path first.
    bool CopyDataStore(const std::string& source, const std::string& target, int mode, const DocumentFile& document = {});

    bool CommitOrRevertDataStore(const std::string& root, int revert, const DocumentFile& document = {})
    {
        return safetyCopy_.CommitOrRevertDataStore(root, revert, document);
    }
    bool RefuseUnreadableStore(const std::string& root, const char* refused)
    {
        return safetyCopy_.RefuseUnreadableStore(root, refused);
    }
    bool RevertStoreFolder(const std::string& root, const std::string& documentPath = {})
    {
        return safetyCopy_.RevertStoreFolder(root, documentPath);
    }
    bool PutBackDocument(const std::string& root, const std::string& documentPath)
    {
        return safetyCopy_.PutBackDocument(root, documentPath);
    }
    LeftCopyRevert RevertToLeftCopy(const std::string& root, const std::string& documentPath)
    {
        return safetyCopy_.RevertToLeftCopy(root, documentPath);
    }
    bool HoldLastSave(const std::string& root, const std::string& documentPath)
    {
        return safetyCopy_.HoldLastSave(root, documentPath);
    }
    void PutBackLastSave(const std::string& root, const std::string& documentPath, bool keepCopy)
    {
        safetyCopy_.PutBackLastSave(root, documentPath, keepCopy);
    }
    std::optional<std::string> LastSavedDocument(const std::string& root) { return safetyCopy_.LastSavedDocument(root); }
    void LeaveSafetyCopy(const std::string& root, bool reopening = false) { safetyCopy_.LeaveSafetyCopy(root, reopening); }
    void RemoveSafetyCopy(const std::string& root) { safetyCopy_.RemoveSafetyCopy(root); }
    void TidyFolder(const std::string& root) { safetyCopy_.TidyFolder(root); }
    SafetyCopyFound FindSafetyCopy(const std::string& root) { return safetyCopy_.FindSafetyCopy(root); }

    void BackupOnEvent(int event) { backups_.BackupOnEvent(event); }
    bool BackupDataStore(int mode, const std::string& root, int event, const std::string& documentPath = {})
    {
        return backups_.BackupDataStore(mode, root, event, documentPath);
    }
    bool KeepFolderInRecoveryBackup(const std::string& root) { return backups_.KeepFolderInRecoveryBackup(root); }

    void RestoreDataStoreFromBackup() { restore_.RestoreDataStoreFromBackup(); }
    bool HasCutRestore(const std::string& root) { return restore_.HasCutRestore(root); }
    void FinishCutRestore(const std::string& root) { restore_.FinishCutRestore(root); }

    void WriteVersionFile() { versionFile_.Write(); }

    static std::string FormatTwoDigits(int number) { return DatedBackups::FormatTwoDigits(number); }
    static std::string FolderName(const std::string& root) { return DatedBackups::FolderName(root); }
    static std::string BackupName(const std::string& root, const std::tm& time, const std::string& suffix)
    {
        return DatedBackups::BackupName(root, time, suffix);
    }
    static std::string VersionFileText(const std::tm& date) { return VersionFile::Text(date); }

private:
    LocalClock clock_;
    SaveGuard guard_;
    SafetyCopyFolder safetyCopy_;
    DatedBackups backups_;
    BackupRestore restore_;
    VersionFile versionFile_;
};

}  // namespace velk
