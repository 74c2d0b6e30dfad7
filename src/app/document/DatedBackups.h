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
#include "app/document/StoreAccess.h"

namespace velk {

struct CSettingsValues;
class SafetyCopyFolder;

// Dated backups: a copy of the whole document folder into a folder of its own in the backup
// folder, named <folder>_<yyyymmdd>_<hhmmss>__<EVENT>, made on demand and on the active events,
// and the recovery backups ("_AUTOSAVE") of a save an open or a restore drops. A backup is built
// whole under a working name and takes its dated name only then.
class DatedBackups {
public:
    enum BackupMode { kBackupOpenStore = 0, kRecoveryBackup = 1 };

    // The settings give the backup folder and events; all must outlive this object.
    DatedBackups(CSettingsValues& settings, StoreAccess& store, SafetyCopyFolder& safetyCopy, const LocalClock& clock);

    // The open document's path while it has changes that were not saved, else empty: a backup
    // then holds its last save.
    void SetUnsavedDocument(std::function<std::string()> path) { unsavedDocument_ = std::move(path); }
    // The open document's bytes as it stands: the "On Program" backup of a document with unsaved
    // changes holds them with the store, the state the devices are sent.
    void SetDocumentAsItStands(std::function<std::string()> bytes) { documentAsItStands_ = std::move(bytes); }
    // The open document's path (empty for a new document): a backup of its safety copy's save
    // holds the copy's document under its name.
    void SetDocumentPath(std::function<std::string()> path) { documentPath_ = std::move(path); }

    // Why a backup was not made: the system's error and the path it concerns, or what the
    // backup built would have lacked.
    struct Failure {
        std::error_code error;
        std::filesystem::path failed;
        std::string reason;
        // The folder backed up could not be read, or what was read of it is no whole save: no
        // other backup folder, and no space freed, would make the backup.
        bool inSource = false;
        // Whether the backup folder stood in the way (written to, full, unreachable), so that
        // another one, or space freed, may make the backup.
        bool BackupFolderAtFault() const { return reason.empty() && !inSource; }
        // The text that says so, the path that failed in the form of folder when it lies there.
        std::string Text(std::string_view folder = {}) const;
    };

    // A backup of the open store when the event's row is active and the store is not the
    // default one of a new document.
    void BackupOnEvent(int event);
    // Mode kBackupOpenStore: a backup of the open store's folder, without its safety copy
    // (refused when the store cannot be read). Mode kRecoveryBackup: a backup of the folder
    // root in which the safety copy takes the store's place ("_AUTOSAVE"); the store is left
    // closed for the caller to open. Backups hold no lock file. true when the backup was made
    // whole. The recovery backup takes the copy's document as the document at documentPath's
    // name.
    // A recovery backup that could not be made says so in the engineer's words, and that
    // nothing was changed; holds, when given, is said after the backup's name on success.
    bool BackupDataStore(int mode, const std::string& root, int event, const std::string& documentPath = {},
                         const std::string& holds = {});
    // A recovery backup ("_AUTOSAVE") of the folder root as it is, store and document files,
    // without its safety copy: what an open drops when it puts the safety copy's save back.
    // true when the backup was made whole (holding a document file too, unless withDocument is
    // false: the document is missing or damaged, and the store is what is kept). withCopyDocument:
    // the document the safety copy keeps goes with it, under its name there ("velkdatastore.vlk"),
    // where the copy keeps the only one of it. A store folder that holds no files has nothing to
    // keep: the backup then holds the documents alone.
    bool KeepFolderInRecoveryBackup(const std::string& root, bool withDocument = true, bool withCopyDocument = false);
    // What the open changed before its recovery backups (a journal finished), said instead of
    // "Nothing was changed" where one cannot be made; empty: nothing.
    void SetChangedBefore(std::string what) { changedBefore_ = std::move(what); }
    // A store that fails its checks kept as it is, with the folder's document files (and, with
    // withCopyDocument, the safety copy's as KeepFolderInRecoveryBackup keeps it), in a recovery
    // backup whose name says so ("_AUTOSAVE_DAMAGED"): every other record in it may still hold a
    // device's configuration. A restore refuses it, saying why. Where backup is given it gets
    // the backup's path, and the report says only that the backup completed: the caller says
    // what it holds.
    bool KeepDamagedStoreInRecoveryBackup(const std::string& root, bool withCopyDocument = false,
                                          std::string* backup = nullptr);
    // What a close keeps before it puts the last save back: the store, or (copy) the safety copy
    // in the store's place, failing its checks, as it is in a backup named so ("_AUTOSAVE_DAMAGED"),
    // with the folder's document files. Its path, or empty where it could not be made: only that
    // is said here, the close says the rest.
    std::string KeepDamagedAtClose(const std::string& root, bool copy);
    // The same before a save builds the store anew in its place; where it cannot be made, the
    // words say to save again once the backup folder has room. Its path, or empty.
    std::string KeepDamagedStoreBeforeSave(const std::string& root);
    // What a backup made by KeepDamagedStoreInRecoveryBackup of root holds, in the engineer's
    // words.
    static std::string DamagedStoreKeptText(const std::string& backup, const std::string& root);
    // "No recovery backup could be made in <folder>: <why>. Nothing was changed; ..., and <then>."
    std::string RecoveryFailureText(const Failure& failure, const char* then = kOpenAgain) const;
    static constexpr const char* kOpenAgain = "open the document again";
    // The contents of the folder source into the folder target, without the lock file, the
    // backup folder and (unless asked for) the safety copy; report shows the outcome.
    bool CopyIntoBackup(const std::string& source, const std::string& target, bool report, bool withSafetyCopy);
    // The saves a restore replaces, each kept as a backup of its own ("_AUTOSAVE"): the safety
    // copy's where this run vouches for it (the store holds its bytes but for changes that were
    // never saved); else the store as it is, where it passes its checks, and the copy's save too
    // where it passes them and is kept nowhere else. A store that fails its checks was kept as it
    // is before. kept gets the backups' names; false (failure says why) where one that was needed
    // could not be made.
    bool KeepReplacedSaves(const std::string& root, std::vector<std::string>& kept, Failure& failure);

    // Why backups cannot go into folder beside a document at root: it lies inside the root's
    // store or safety copy (or those of new documents), which saves and closes replace, taking
    // the backups in them along. Empty when they can.
    static std::string RefusedBackupFolder(const std::string& folder, const std::string& root);

    static std::string FormatTwoDigits(int number);
    // The last component of a root, as backup and export names begin.
    static std::string FolderName(const std::string& root);
    // <folder>_<yyyymmdd>_<hhmmss>_<suffix>; the suffix brings its own "_" ("_MENU").
    static std::string BackupName(const std::string& root, const std::tm& time, const std::string& suffix);

private:
    // BackupName, its folder's part shortened where the whole would be longer than a file
    // system's name (a folder name near that length, with the longest event word).
    static std::string FittingName(const std::string& root, const std::tm& time, const std::string& suffix);
    // The first FittingName, with a counter when taken, that names nothing in the backup folder.
    std::string FreeName(const std::string& root, const std::tm& time, const std::string& suffix) const;
    // Where a backup takes the store and document from: the folder as it is, or its last save
    // (the safety copy's store, and its document at documentPath's name), or the folder with
    // the document as it stands (its bytes at documentPath's name).
    struct LastSaveSource {
        bool fromSafetyCopy = false;
        std::string documentPath;
        std::optional<std::string> documentBytes;
        // The backup is whole with the store alone.
        bool storeAlone = false;
        // The store is kept as it is, though it fails its checks.
        bool damagedStore = false;
        // The safety copy's document goes into the backup too, under its own name.
        bool copyDocument = false;
        // The store folder holds no files: the backup holds the documents alone.
        bool noStore = false;
    };
    // A recovery backup of the folder root as it is, named with suffix; holds is said after its
    // name. Its path, or empty when it could not be made (that was said; then says what to do
    // once the backup folder has room).
    // reportMade: a backup made is said; else only one that could not be made.
    std::string KeepAsItIs(const std::string& root, const char* suffix, const LastSaveSource& asItIs,
                           const std::string& holds, const char* then = kOpenAgain, bool reportMade = true);
    LastSaveSource LastSaveOf(const std::string& source, int mode, int event, const std::string& documentPath);
    bool BuildBackup(const std::string& source, const std::filesystem::path& to, bool withSafetyCopy,
                     const LastSaveSource& lastSave, Failure& failure);
    // Whether the backup built at folder holds a document file (the one lastSave names, when it
    // names one; none needed for a store alone) and a store that passes its checks; failure
    // says what it lacks.
    bool HoldsASave(const std::filesystem::path& folder, const std::string& source, const LastSaveSource& lastSave,
                    Failure& failure);
    // A backup of source built whole under a working name in the backup folder, then given the
    // name (with a counter when taken). Its path, or empty when it could not be made.
    std::string MakeBackup(const std::string& source, std::string name, const LastSaveSource& lastSave,
                           Failure& failure);
    // A recovery backup's failure in the engineer's words (RecoveryFailureText); holds is said
    // after the backup's name.
    void ReportBackup(bool made, const std::string& target, bool lastSave, const Failure& failure,
                      bool recovery = false, const std::string& holds = {}, const char* then = kOpenAgain);

    CSettingsValues& settings_;
    StoreAccess& store_;
    SafetyCopyFolder& safetyCopy_;
    const LocalClock& clock_;
    std::function<std::string()> unsavedDocument_;
    std::function<std::string()> documentAsItStands_;
    std::function<std::string()> documentPath_;
    std::string changedBefore_;
};

}  // namespace velk
