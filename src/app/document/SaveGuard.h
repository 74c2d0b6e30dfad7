#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "store/DSFileDigest.h"

namespace velk {

class StoreAccess;

// The gate of the steps that destroy a save in a document folder (the remake of the safety copy,
// the close's revert beside a copy no seal vouches for, the open's put-back, a restore's swap, the
// removal of a restore's set-aside or working folder). A save is a store folder's files with their
// journal, and the document kept with them (a safety copy's): a store that passes its checks may
// go only where the same files, journal or none, are whole elsewhere: in what replaces it, in the
// folder's store or safety copy, or in a named (so synced) backup in the backup folder; and a
// copy's document only where the same bytes lie beside a store, in a copy or in a backup too.
// Otherwise the step is not taken, and the engineer is told what was found and that nothing was
// changed. As a database deletes its
// journal only once the file it protects is synced, nothing here removes the only whole save.
class SaveGuard {
public:
    // backupFolder gives the backup folder as the settings name it at the time of each step.
    SaveGuard(StoreAccess& store, std::function<std::string()> backupFolder);

    struct Step {
        // What the step does, as the message names it: "Making the safety copy anew".
        std::string what;
        // The folder whose store files the step destroys (a store, a copy, a folder set aside).
        std::filesystem::path doomed;
        // The store folder that takes its place; empty for a removal.
        std::filesystem::path replacement;
        // The document folder, whose store and safety copy may hold the same save.
        std::filesystem::path root;
    };

    // Whether the step destroys no save: doomed holds no store files, or store files that fail
    // their checks (no whole save), or bytes whole elsewhere; keptIn names where.
    bool DestroysNoSave(const Step& step, std::filesystem::path& keptIn) const;
    // The same; where it would destroy the only whole save, that is said and false returned.
    bool MayGoOn(const Step& step) const;
    // The backup folder whose named backups keep saves; empty when none is set.
    std::filesystem::path BackupFolder() const;
    // Whether the document doomed keeps bound to its store, if any, is whole elsewhere too.
    bool KeepsDocumentElsewhere(const Step& step) const { return DocumentKeptElsewhere(step, NamedBackups()); }

    // While one lives, the guard's steps keep the digests of the files they compared for the
    // next steps of the same operation, where nothing can write those files meanwhile
    // (DSFileDigests): a restore's steps read each file once. Without one, each step reads its
    // own. One made while another lives adds nothing. Only around steps that open none of the
    // files compared to write (the store stays closed): such an open would wait for the files to
    // be let go.
    class OneOperation {
    public:
        explicit OneOperation(const SaveGuard& guard);
        ~OneOperation();
        OneOperation(const OneOperation&) = delete;
        OneOperation& operator=(const OneOperation&) = delete;

    private:
        const SaveGuard& guard_;
        bool outermost_;
        DSFileDigests digests_;
    };

private:
    // The backup folder's named backups, each a folder that may keep a save.
    std::vector<std::filesystem::path> NamedBackups() const;
    // Whether the doomed folder's store (with its journal) holds no whole save or is whole in a
    // keeper, named by keptIn.
    bool StoreKeptElsewhere(const Step& step, const std::vector<std::filesystem::path>& backups,
                            std::filesystem::path& keptIn) const;
    // Whether the document the doomed folder keeps bound to its store (a safety copy's), if any,
    // is byte for byte beside a store, in a safety copy or in a backup too.
    bool DocumentKeptElsewhere(const Step& step, const std::vector<std::filesystem::path>& backups) const;

    StoreAccess& store_;
    std::function<std::string()> backupFolder_;
    mutable DSFileDigests* kept_ = nullptr;
};

}  // namespace velk
