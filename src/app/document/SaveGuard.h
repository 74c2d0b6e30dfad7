#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/document/SavePermit.h"
#include "store/DSFile.h"
#include "store/DSFileDigest.h"

namespace velk {

class StoreAccess;

// The gate of the steps that destroy a save in a document folder: every primitive that replaces
// or removes a store folder or a safety copy, puts other bytes over a document file, or commits
// over the copy takes a permit that only this guard makes (SavePermit), for what it weighed. A
// save is a store folder's files with their journal, and the document kept with them (a safety
// copy's): a store that passes its checks may go only where the same files, journal or none, are
// whole elsewhere: in what replaces it, in the folder's store or safety copy, or in a named (so
// synced) backup in the backup folder; a copy's document, and a document file the step puts other
// bytes over, only where the same bytes lie beside a store, in a copy or in a backup too.
// Otherwise the step is not taken, and the engineer is told what was found and that nothing was
// changed. As a database deletes its journal only once the file it protects is synced, nothing
// here removes the only whole save. The few steps that destroy by design say which they are
// (Step::Kind), and the guard decides what each may destroy.
class SaveGuard {
public:
    // backupFolder gives the backup folder as the settings name it at the time of each step.
    SaveGuard(StoreAccess& store, std::function<std::string()> backupFolder);

    // Whether a document file's bytes read as a document; one that does not holds no save.
    void SetCheckDocument(std::function<bool(const std::string& bytes)> check) { checkDocument_ = std::move(check); }

    struct Step {
        enum class Kind {
            // The doomed folder's save and the document file, each whole elsewhere or no whole
            // save at all.
            Weigh,
            // A close's (or File New's) revert of the store to its safety copy: where this run
            // vouches for the copy (the store holds its bytes but for this run's changes, which
            // a close drops as it should), only the document file is weighed; else as Weigh.
            Revert,
            // A save's commit of the store over the safety copy: the new save replaces the last.
            // The document the copy keeps goes only where it is the document file's (before the
            // save writes it) or is whole elsewhere; without a document named, nothing is weighed
            // here. The store's records are weighed by the commit as it takes them.
            Commit,
            // The store of new documents and its copy, under the default root: no save is kept
            // there. Granted for that store, that copy, or the default root for both (the permit
            // then covers the two and nothing else in the root).
            NewDocuments,
            // What this run made, which nothing relies on yet (a save that did not go through takes
            // back the store and copy it made, a backup that could not be finished goes): granted
            // only for a path registered as made by this run (MadeByThisRun) that is still the
            // one made, and written to velk.log. What an earlier run left is never removed so.
            OwnWork,
        };
        Kind kind = Kind::Weigh;
        // What the step does, as the message names it: "Making the safety copy anew".
        std::string what = {};
        // The folder whose store files the step destroys (a store, a copy, a folder set aside).
        std::filesystem::path doomed = {};
        // The store folder that takes its place; empty for a removal.
        std::filesystem::path replacement = {};
        // The document folder, whose store and safety copy may hold the same save.
        std::filesystem::path root = {};
        // A document file the step puts other bytes over (a copy's document put back); empty: none.
        std::filesystem::path document = {};
        // The document file's bytes where the caller has just read them (a save reads it once);
        // null: the guard reads it.
        const std::string* documentBytes = nullptr;
        // A refusal is written to velk.log, not shown: a tidying that the next open tries again.
        bool quiet = false;
        // doomed is a document folder's contents going whole (a folder a restore set aside or put
        // together in): its store and its safety copy are each weighed as a save, with replacement
        // in the store's place, and each document file in it as a document file.
        bool wholeFolder = false;
        // A Revert that takes from the copy only what it holds whole and keeps every record of the
        // store this run did not change (a revert record by record): granted, as for a copy this
        // run vouches for, where this run follows the store (it holds the bytes it held when it
        // was last the same as its copy, but for this run's changes), whatever became of the copy.
        bool recordByRecord = false;
    };

    // The permit the step needs to destroy: granted where it destroys no save kept nowhere else,
    // covering the doomed folder and the document file; empty where it would (that was said, and
    // that nothing was changed).
    SavePermit MayGoOn(const Step& step) const;
    // Whether the step destroys no save, weighed as Kind::Weigh, and nothing said: doomed holds
    // no store files, or store files that fail their checks otherwise than the last save is known
    // to (no whole save), or bytes whole elsewhere; keptIn names where.
    bool DestroysNoSave(const Step& step, std::filesystem::path& keptIn) const;
    // The backup folder whose named backups keep saves; empty when none is set.
    std::filesystem::path BackupFolder() const;
    // Registers what this run just made at path (a folder under a working name of its own, or a
    // store a save wrote), with its identity now, as a lock file is known by the handle that
    // made it: an OwnWork step may destroy it while it is still that one, even once renamed.
    // Registering weighs nothing, so the guard's users, which hold it const, may.
    void MadeByThisRun(const std::filesystem::path& path) const;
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
    // Whether the document file the step puts other bytes over holds no document, or bytes a
    // backup, the document folder or the safety copy holds too.
    bool DocumentFileKeptElsewhere(const Step& step, const std::vector<std::filesystem::path>& backups) const;
    // Whether a document with these bytes lies in one of the folders, other than inside leftOut.
    static bool DocumentIn(const std::vector<std::filesystem::path>& folders, const std::string& bytes,
                           const std::filesystem::path& leftOut);
    // The weighing of each kind of step; a refusal is said (written to velk.log where quiet).
    bool WeighsSave(const Step& step) const;
    bool WeighsFolder(const Step& step) const;
    bool WeighsDocumentFile(const Step& step, const std::vector<std::filesystem::path>& backups) const;
    bool WeighsCommit(const Step& step) const;
    void SayRefused(const Step& step, const std::string& text) const;
    // The permits of the kinds granted on what the step names, not on bytes weighed.
    SavePermit NewDocumentsPermit(const Step& step) const;
    SavePermit OwnWorkPermit(const Step& step) const;

    StoreAccess& store_;
    std::function<std::string()> backupFolder_;
    std::function<bool(const std::string&)> checkDocument_;
    mutable DSFileDigests* kept_ = nullptr;
    struct Made {
        std::filesystem::path path;
        DSFile::Identity id;
    };
    mutable std::vector<Made> made_;
};

}  // namespace velk
