#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "app/document/SavePermit.h"
#include "app/document/StoreAccess.h"

namespace velk {

struct CSettingsValues;
class SafetyCopyFolder;
class DatedBackups;

// The command "Restore DataStore from Backup": a backup that holds a whole store and document
// is brought back into the current document folder, the save it replaces kept in a recovery
// backup first. The folder's names go aside and the backup's come in, each step durable, so that
// a restore cut short is finished or undone by the next open.
class BackupRestore {
public:
    // All must outlive this object.
    BackupRestore(CSettingsValues& settings, StoreAccess& store, SafetyCopyFolder& safetyCopy, DatedBackups& backups);

    // The application's open-document operation, with which a restore ends.
    void SetOpenDocument(std::function<bool(const std::string& path)> open) { openDocument_ = std::move(open); }
    // The devices a document file lists: a restore finds each in the backup's store first.
    void SetDocumentDevices(std::function<std::vector<std::string>(const std::string& bytes)> devices)
    {
        documentDevices_ = std::move(devices);
    }

    void RestoreDataStoreFromBackup();
    // Whether a restore into root was cut short; FinishCutRestore then finishes it, or puts back
    // what it had set aside when it had not yet set all of it aside.
    bool HasCutRestore(const std::string& root);
    void FinishCutRestore(const std::string& root);

private:
    // A folder a new document's restore may go to; when not, that is said (false).
    bool MayRestoreNewDocumentInto(const std::string& root);
    // Whether backup lies in one of the folders a restore into root works in.
    static bool IsWorkingFolder(const std::filesystem::path& backup, const std::filesystem::path& root);
    bool SwapInRestoredFolder(const std::filesystem::path& root, const std::filesystem::path& staging,
                              const std::filesystem::path& backup, std::error_code& error);
    // The guard's permit for the step what to remove the folder whole: each save in it (its store,
    // its safety copy, its document files) whole in replacement, in root's store or safety copy,
    // or in a named backup; when not, that is said (written to velk.log, quiet) and it is empty.
    SavePermit MayDestroySaveIn(const std::filesystem::path& folder, const std::string& what,
                                const std::filesystem::path& root = {}, const std::filesystem::path& replacement = {},
                                bool quiet = false) const;
    // Whether the staged copy of a backup holds the document fileName and a store that passes
    // its checks; reason says what it lacks.
    bool HoldsWholeSave(const std::filesystem::path& staging, const std::string& fileName, std::string& reason);
    // The permit for the working folder in to go: what it still holds is in root as well (its
    // documents byte for byte, its store as the guard finds it kept); else empty.
    SavePermit RestoredFilesAreIn(const std::filesystem::path& in, const std::filesystem::path& root);

    CSettingsValues& settings_;
    StoreAccess& store_;
    SafetyCopyFolder& safetyCopy_;
    DatedBackups& backups_;
    std::function<bool(const std::string&)> openDocument_;
    std::function<std::vector<std::string>(const std::string&)> documentDevices_;
};

}  // namespace velk
