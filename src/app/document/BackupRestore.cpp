#include "app/document/BackupRestore.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <vector>

#include "app/document/DatedBackups.h"
#include "app/document/DocFiles.h"
#include "app/document/DocPaths.h"
#include "app/document/SafetyCopyFolder.h"
#include "app/document/SettingsValues.h"
#include "platform/Format.h"
#include "platform/PathForm.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/TextFile.h"
#include "store/TsxDataStore.h"
#include "store/WorkingNames.h"

namespace fs = std::filesystem;

namespace velk {

using namespace docfiles;

namespace {

// Working names inside a root while folders are swapped.
constexpr const char* kRestoreStagingName = working::kRestoreStaging;
constexpr const char* kRestoreAsideName = working::kRestoreAside;
// The staged backup once every displaced name went aside: from here a restore goes forward.
constexpr const char* kRestoreInName = working::kRestoreIn;

}  // namespace

BackupRestore::BackupRestore(CSettingsValues& settings, StoreAccess& store, SafetyCopyFolder& safetyCopy,
                             DatedBackups& backups)
    : settings_(settings), store_(store), safetyCopy_(safetyCopy), backups_(backups)
{
}

void BackupRestore::RestoreDataStoreFromBackup()
{
    FileDialogRequest request;
    request.caption = "Restore vlk file from Datastore";
    request.directory = LocalPath(settings_.BackupDirectory).string();
    request.filter = "Vlk file(*.vlk);;All files(*.*)";
    request.defaultSuffix = "vlk";
    const auto chosen = AskFileName(request);
    if (!chosen)
        return;

    const fs::path chosenPath(*chosen);
    const fs::path backup = chosenPath.parent_path();
    const std::string fileName = chosenPath.filename().string();
    const std::string openRoot = WithSlash(store_.GetRootDirectory());
    // The backup as the backup folder is written in the settings, the person's own choice.
    const std::string backupText = PathInFormOf(backup, settings_.BackupDirectory);
    // A new document has no folder of its own yet: the store of new documents cannot hold a
    // saved one, so the engineer names the folder to restore into first.
    const bool newDocument = SameFolder(openRoot, kDefaultRoot);
    std::string root = openRoot;
    if (newDocument) {
        const std::optional<std::string> folder =
            AskFolder("Restore the backup into this folder:", LocalPath(settings_.BackupDirectory).string());
        if (!folder)
            return;
        root = WithSlash(*folder);
        if (!MayRestoreNewDocumentInto(root))
            return;
    }
    const fs::path localRoot = LocalPath(root);

    // The current folder is replaced only by a copy of a backup that holds a whole store and
    // document and lies neither at the folder nor above it, nor in the store or the safety copy
    // that the restore replaces: anything else would destroy the configuration and restore
    // nothing, or a half of one. A backup folder inside the document folder is kept as it is.
    if (IsSameOrInside(localRoot, backup) || IsSameOrInside(backup, localRoot / kStoreName) ||
        IsSameOrInside(backup, localRoot / kSafetyCopyName) || IsWorkingFolder(backup, localRoot)) {
        ShowMessage(Format("%s is the current datastore folder, a folder above it, or lies in its datastore or its "
                           "safety copy: it cannot be restored from.",
                           backupText.c_str()));
        return;
    }
    if (!IsFolder(backup / kStoreName)) {
        ShowMessage(Format("%s holds no datastore: nothing was restored.", backupText.c_str()));
        return;
    }
    std::string problem;
    if (!store_.CheckStoreFolder(backup / kStoreName, problem)) {
        ShowMessage(Format("The datastore of the backup %s fails its checks (%s): nothing was restored.",
                           backupText.c_str(), problem.c_str()),
                    MB_OK | MB_ICONWARNING);
        return;
    }
    const std::optional<std::string> chosenBytes = ReadBinaryFile(*chosen);
    if (!chosenBytes || !safetyCopy_.CheckDocument(*chosenBytes)) {
        ShowMessage(Format("%s cannot be read: nothing was restored.",
                           PathInFormOf(chosenPath, settings_.BackupDirectory).c_str()));
        return;
    }
    const std::vector<std::string> missing = documentDevices_ ? CTsxDataStore::MissingObjects(
                                                                    backup / kStoreName, documentDevices_(*chosenBytes))
                                                              : std::vector<std::string>();
    if (!missing.empty()) {
        std::string names;
        for (const std::string& device : missing)
            names += (names.empty() ? "" : ", ") + device;
        ShowMessage(Format("The datastore of the backup %s does not hold the devices %s that %s lists: nothing was "
                           "restored.",
                           backupText.c_str(), names.c_str(), fileName.c_str()),
                    MB_OK | MB_ICONWARNING);
        return;
    }
    if (!AskYesNo(Format("Do you want to restore the datastore : %s into this one: %s? Please note that this "
                         "operation will remove the existing data in the actual directory",
                         backupText.c_str(), WithoutSlash(root).c_str())))
        return;

    store_.CloseStore();
    // A restore cut short before is finished first: its folders are the ones used here.
    FinishCutRestore(root);
    DatedBackups::Failure failure;
    std::error_code& error = failure.error;
    fs::path& failed = failure.failed;
    std::vector<std::string> kept;
    // The save replaced goes on only once it is whole in its own backup; a store that fails its
    // checks (kept at the open) first as it is, as a close keeps it: its other records may hold
    // configurations. A backup that could not be made said so.
    const bool keeps = !SameFolder(root, kDefaultRoot) && IsFolder(localRoot / kStoreName);
    const bool damaged = keeps && SafetyCopyFolder::StoreHoldsFiles(root) &&
                         !store_.CheckStoreFolder(localRoot / kStoreName, problem);
    // Said one thing at a time: the backup completed, then what it keeps.
    std::string damagedBackup;
    if (damaged) {
        if (!backups_.KeepDamagedStoreInRecoveryBackup(root, false, &damagedBackup)) {
            store_.OpenStore(openRoot);
            return;
        }
        ShowMessage(DatedBackups::DamagedStoreKeptText(damagedBackup, root), MB_OK | MB_ICONWARNING);
    }
    // Whether the store holds the copy's save but for changes that were never saved, looked at
    // before anything moves: the restore drops those as a close does.
    const bool vouched = keeps && IsFolder(localRoot / kSafetyCopyName) && store_.CopyVouched(root);
    const bool keptAll = !keeps || backups_.KeepReplacedSaves(root, kept, failure);
    bool restored = keptAll;
    const fs::path staging = localRoot / kRestoreStagingName;
    std::string lacks;
    bool guarded = false;
    // Only the staging this restore made is its own to remove.
    bool madeStaging = false;
    if (restored) {
        // A backup's lock file names whoever held the folder then, and a safety copy belongs to
        // the folder it was made in: the current lock stays, and the open makes a new copy. A
        // backup folder inside the document folder stays as it is.
        std::vector<fs::path> exclude = NoPartOfTheSave(backup);
        exclude.insert(exclude.end(), {staging, backup / kLockFileName, backup / kSafetyCopyName});
        // Related as the file system resolves them: reached through a link, the backup's path
        // and the root's may share nothing but what they lead to.
        const fs::path backupInRoot = ResolvedPath(backup).lexically_relative(ResolvedPath(localRoot));
        if (IsSameOrInside(backup, localRoot) && !backupInRoot.empty() && *backupInRoot.begin() != "..")
            exclude.push_back(backup / *backupInRoot.begin());
        if (IsFolder(staging))
            RemoveWhole(staging, safetyCopy_.Guard().MayGoOn({.what = "Removing a restore's copy of a backup",
                                                              .doomed = staging,
                                                              .replacement = backup / kStoreName,
                                                              .root = localRoot,
                                                              .wholeFolder = true}));
        failed = staging;
        madeStaging = !IsFolder(staging) && fs::create_directory(staging, error);
        if (madeStaging)
            safetyCopy_.Guard().MadeByThisRun(staging);
        restored = madeStaging && CopyContents(backup, staging, exclude, error, failed) &&
                   SyncFolderTree(staging, error) && SyncFolder(localRoot, error);
        if (restored && !HoldsWholeSave(staging, fileName, lacks))
            restored = false;
        // What the store holds beyond the copy's save was never saved: it goes now, so that the
        // folder set aside holds the save kept in its backup and nothing else.
        if (restored && vouched && !store_.IsCopyEqual(root) && store_.CheckStoreFolder(localRoot / kStoreName, problem))
            safetyCopy_.RevertStoreFolder(root);
        // The save replaced must be whole in its backup (or in what comes in) before it moves.
        // The guard's steps of the swap compare the same folders, each file read once for all
        // of them; nothing opens those files to write until the swap is over.
        const SaveGuard::OneOperation oneSwap(safetyCopy_.Guard());
        guarded = restored && !MayDestroySaveIn(localRoot, "Restoring the backup", {}, staging / kStoreName);
        if (restored && !guarded)
            restored = SwapInRestoredFolder(localRoot, staging, backup, error);
    }
    if (madeStaging)
        RemoveWhole(staging, safetyCopy_.Guard().MayGoOn({.kind = SaveGuard::Step::Kind::OwnWork,
                                                          .what = "Removing the restore's copy of the backup",
                                                          .doomed = staging}));
    store_.OpenStore(restored ? root : openRoot);
    // The guard said why nothing was changed.
    if (guarded)
        return;
    if (!restored) {
        std::string text;
        if (!keptAll) {
            // The save the restore would replace exists nowhere else: it is not replaced.
            text = Format("No recovery backup of the current datastore could be made in %s, so the backup %s was not "
                          "restored; the current datastore was not changed.",
                          settings_.BackupDirectory.c_str(), backupText.c_str()) +
                   "\n" + failure.Text(settings_.BackupDirectory);
        } else if (!lacks.empty()) {
            text = Format("The backup %s could not be restored: %s; the current datastore was not changed.",
                          backupText.c_str(), lacks.c_str());
        } else {
            text = Format("The backup %s could not be restored (error %d); the current datastore was not changed.",
                          backupText.c_str(), error.value()) +
                   "\n" + FailureLineIn(failed, error, IsSameOrInside(failed, backup) ? backupText : root);
        }
        ShowMessage(text, MB_OK | MB_ICONWARNING);
        return;
    }
    // Beside a store that failed its checks (kept as it was, said above) only the safety copy's
    // save was kept whole.
    if (kept.size() == 1 && damaged)
        ShowMessage(Format("The safety copy's save that was replaced is kept in the backup %s.", kept.front().c_str()));
    if (kept.size() == 1 && !damaged)
        ShowMessage(Format("The configuration that was replaced is kept in the backup %s.", kept.front().c_str()));
    if (kept.size() > 1)
        ShowMessage(Format("The configurations that were replaced are kept in the backups %s and %s: the datastore "
                           "in the first, the safety copy's save in the second.",
                           kept.front().c_str(), kept.back().c_str()));
    if (openDocument_)
        openDocument_(JoinPath(root, fileName));
}


// Moves the current documents, store and safety copy (and whatever the backup brings a
// namesake of) aside, then the staged backup into the root, each step durable before the next:
// cut short while names go aside, an open puts them back (FinishCutRestore); once they are all
// aside, the staged folder takes its name "in" and the restore goes forward. A move that fails
// puts everything back as it was.
bool BackupRestore::SwapInRestoredFolder(const fs::path& root, const fs::path& staging, const fs::path& backup,
                                         std::error_code& error)
{
    const fs::path aside = root / kRestoreAsideName;
    const fs::path in = root / kRestoreInName;
    std::vector<fs::path> names;
    for (fs::directory_iterator it(staging, error); !error && it != fs::directory_iterator(); it.increment(error))
        names.push_back(it->path().filename());
    if (error)
        return false;
    std::vector<fs::path> displaced = {kStoreName, kSafetyCopyName};
    for (fs::directory_iterator it(root, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::path name = it->path().filename();
        // The folder that holds the backup stays, with it.
        if ((name.extension() == ".vlk" || std::find(names.begin(), names.end(), name) != names.end()) &&
            !IsSameOrInside(backup, root / name))
            displaced.push_back(name);
    }
    if (error)
        return false;
    fs::create_directory(aside, error);
    if (error || !SyncFolder(root, error))
        return false;

    std::vector<fs::path> movedAside;
    bool ok = true;
    for (const auto& name : displaced) {
        if (!fs::exists(root / name, error) || std::find(movedAside.begin(), movedAside.end(), name) != movedAside.end())
            continue;
        fs::rename(root / name, aside / name, error);
        if (error) {
            ok = false;
            break;
        }
        movedAside.push_back(name);
    }
    ok = ok && SyncFolder(aside, error) && SyncFolder(root, error);
    if (ok) {
        fs::rename(staging, in, error);
        ok = !error && SyncFolder(root, error);
    }
    if (!ok) {
        std::error_code ignored;
        fs::rename(in, staging, ignored);
        MoveEntries(aside, root);
        SyncFolder(root, ignored);
        // Only an empty folder goes: whatever could not be moved back stays for the engineer.
        fs::remove(aside, ignored);
        return false;
    }
    // From here the restore goes forward: a cut is finished by the next open.
    if (!MoveEntries(in, root) || !SyncFolder(root, error) || !SyncFolder(in, error)) {
        if (!error)
            error = std::make_error_code(std::errc::io_error);
        return false;
    }
    // Where the save set aside is kept nowhere else, both folders stay: the next open goes on
    // forward from them and asks again, and never puts the names set aside back.
    if (const SavePermit setAside = MayDestroySaveIn(aside, "Removing the configuration set aside by the restore")) {
        RemoveWhole(aside, setAside);
        RemoveWhole(in, MayDestroySaveIn(in, "Removing the restore's working folder", root));
    }
    return true;
}

// What came of the backup is checked where it lies, before anything in the root moves: a copy
// that lost the document or part of the store on the way replaces nothing.
bool BackupRestore::HoldsWholeSave(const fs::path& staging, const std::string& fileName, std::string& reason)
{
    std::error_code ignored;
    std::string problem;
    if (!fs::is_regular_file(staging / fileName, ignored))
        reason = Format("what was copied of the backup holds no document %s", fileName.c_str());
    else if (!IsFolder(staging / kStoreName))
        reason = "what was copied of the backup holds no datastore";
    else if (!store_.CheckStoreFolder(staging / kStoreName, problem))
        reason = Format("the datastore copied of the backup fails its checks (%s)", problem.c_str());
    return reason.empty();
}

// Every save the folder holds goes: its store, its safety copy and its document files, each
// weighed on its own. What a store held beyond its copy's save the restore dropped before its swap.
SavePermit BackupRestore::MayDestroySaveIn(const fs::path& folder, const std::string& what, const fs::path& root,
                                           const fs::path& replacement, bool quiet) const
{
    return safetyCopy_.Guard().MayGoOn(
        {.what = what, .doomed = folder, .replacement = replacement, .root = root, .quiet = quiet, .wholeFolder = true});
}

bool BackupRestore::MayRestoreNewDocumentInto(const std::string& root)
{
    const fs::path local = LocalPath(root);
    std::error_code ignored;
    if (SameFolder(root, kDefaultRoot) || IsSameOrInside(local, LocalPath(kDefaultRoot))) {
        ShowMessage(Format("A configuration cannot be restored into %s: that folder holds the store of new, unsaved "
                           "configurations. Please choose a folder of its own.",
                           root.c_str()));
        return false;
    }
    // Another computer may have the document there open: it is not written over unseen.
    if (fs::exists(local / kLockFileName, ignored)) {
        ShowMessage(Format("%s holds a lock file (%s): its document is open, or was left open. Open it first to "
                           "restore into it.",
                           root.c_str(), kLockFileName));
        return false;
    }
    return true;
}

bool BackupRestore::IsWorkingFolder(const fs::path& backup, const fs::path& root)
{
    for (const char* name : {kRestoreStagingName, kRestoreAsideName, kRestoreInName}) {
        if (IsSameOrInside(backup, root / name))
            return true;
    }
    return false;
}

bool BackupRestore::HasCutRestore(const std::string& root)
{
    const fs::path local = LocalPath(root);
    return IsFolder(local / kRestoreAsideName) || IsFolder(local / kRestoreInName) ||
           IsFolder(local / kRestoreStagingName);
}

SavePermit BackupRestore::RestoredFilesAreIn(const fs::path& in, const fs::path& root)
{
    std::error_code error;
    for (fs::directory_iterator it(in, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        if (it->path().extension() == ".vlk" && ReadBinaryFile(it->path()) != ReadBinaryFile(root / it->path().filename()))
            return {};
    }
    if (error)
        return {};
    return MayDestroySaveIn(in, "Removing the folder a restore was put together in", root, root / kStoreName);
}

void BackupRestore::FinishCutRestore(const std::string& root)
{
    const fs::path local = LocalPath(root);
    const fs::path aside = local / kRestoreAsideName;
    const fs::path in = local / kRestoreInName;
    const SaveGuard::OneOperation oneFinish(safetyCopy_.Guard());
    std::error_code error;
    const char* setAside = "Removing the configuration set aside by a restore cut short";
    if (IsFolder(aside) && IsFolder(in)) {
        // Everything replaced had gone aside: the backup takes the rest of its names.
        if (MoveEntries(in, local) && SyncFolder(local, error) && SyncFolder(in, error))
            RemoveWhole(aside, MayDestroySaveIn(aside, setAside));
    } else if (IsFolder(aside)) {
        // Cut while the names went aside: each goes back.
        if (MoveEntries(aside, local) && SyncFolder(local, error) && SyncFolder(aside, error))
            RemoveWhole(aside, MayDestroySaveIn(aside, setAside, local));
    }
    if (!IsFolder(aside)) {
        // Whatever order of steps a cut and a power loss left, the restored files under the
        // working name take their names first; the working folder goes only once its store is
        // whole in the folder (or elsewhere) and its documents are there, byte for byte.
        if (IsFolder(in) && MoveEntries(in, local))
            SyncFolder(local, error);
        if (IsFolder(in))
            RemoveWhole(in, RestoredFilesAreIn(in, local));
        // A copy of a backup that is still where it was copied from.
        const fs::path staging = local / kRestoreStagingName;
        if (!IsFolder(in) && IsFolder(staging))
            RemoveWhole(staging, MayDestroySaveIn(staging, "Removing a restore's copy of a backup", local, {}, true));
    }
    if (IsFolder(RemovalName(aside)))
        RemoveWhole(RemovalName(aside), MayDestroySaveIn(RemovalName(aside), "Finishing a removal cut short", local, {}, true));
}

}  // namespace velk
