#include "app/document/DatedBackups.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <vector>

#include "app/document/DocFiles.h"
#include "app/document/DocPaths.h"
#include "app/document/RenameBackupFileDlg.h"
#include "app/document/SafetyCopyFolder.h"
#include "app/document/SaveGuard.h"
#include "app/document/SettingsValues.h"
#include "platform/Format.h"
#include "platform/PathForm.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/TextFile.h"
#include "store/WorkingNames.h"

namespace fs = std::filesystem;

namespace velk {

using namespace docfiles;

namespace {

constexpr const char* kEventSuffixes[] = {"_MENU", "_OPEN", "_PGM", "_CLOSE"};
constexpr const char* kRecoverySuffix = "_AUTOSAVE";
// A recovery backup of a store that failed its checks, kept as it was found.
constexpr const char* kDamagedRecoverySuffix = "_AUTOSAVE_DAMAGED";

}  // namespace

DatedBackups::DatedBackups(CSettingsValues& settings, StoreAccess& store, SafetyCopyFolder& safetyCopy,
                           const LocalClock& clock)
    : settings_(settings), store_(store), safetyCopy_(safetyCopy), clock_(clock)
{
}

// Read back from the end to the nearest "\", "/" or blank; a component cut at a blank keeps
// one blank in front.
std::string DatedBackups::FolderName(const std::string& root)
{
    std::string text = root;
    while (!text.empty() && (text.back() == '\\' || text.back() == '/'))
        text.pop_back();
    const size_t cut = text.find_last_of("\\/ ");
    if (cut == std::string::npos)
        return text;
    return (text[cut] == ' ' ? " " : "") + text.substr(cut + 1);
}

std::string DatedBackups::RefusedBackupFolder(const std::string& folder, const std::string& root)
{
    const fs::path local = LocalPath(folder);
    for (const std::string& from : {root, std::string(kDefaultRoot)}) {
        const std::string store = JoinPath(from, kStoreName);
        const std::string copy = JoinPath(from, kSafetyCopyName);
        if (IsSameOrInside(local, LocalPath(store)))
            return Format("%s lies inside the datastore %s, which every save and close replaces, and the backups in it "
                          "with it",
                          folder.c_str(), store.c_str());
        if (IsSameOrInside(local, LocalPath(copy)))
            return Format("%s lies inside the safety copy %s, which every save and open makes anew, and the backups in "
                          "it with it",
                          folder.c_str(), copy.c_str());
    }
    return {};
}

std::string DatedBackups::FormatTwoDigits(int number)
{
    return number < 10 ? Format("0%d", number) : Format("%d", number);
}

std::string DatedBackups::BackupName(const std::string& root, const std::tm& time, const std::string& suffix)
{
    const std::string date = Format("%4u%2s%2s", static_cast<unsigned>(time.tm_year + 1900),
                                    FormatTwoDigits(time.tm_mon + 1).c_str(), FormatTwoDigits(time.tm_mday).c_str());
    const std::string clock = Format("%2s%2s%2s", FormatTwoDigits(time.tm_hour).c_str(),
                                     FormatTwoDigits(time.tm_min).c_str(), FormatTwoDigits(time.tm_sec).c_str());
    return FolderName(root) + "_" + date + "_" + clock + "_" + suffix;
}

// A file system names nothing longer than this.
constexpr size_t kLongestName = 255;

std::string DatedBackups::FittingName(const std::string& root, const std::tm& time, const std::string& suffix)
{
    std::string name = BackupName(root, time, suffix);
    // The folder's part gives way, from its end, so that the date, time and event stay.
    if (name.size() > kLongestName) {
        const size_t folder = FolderName(root).size();
        const size_t excess = name.size() - kLongestName;
        name.erase(folder - std::min(excess, folder), std::min(excess, folder));
    }
    return name;
}

// A name another backup has (two in one second, or two folders of the same last word) takes a
// counter after the event word, the folder's part giving way to it as to the rest.
std::string DatedBackups::FreeName(const std::string& root, const std::tm& time, const std::string& suffix) const
{
    const fs::path folder = LocalPath(settings_.BackupDirectory);
    std::string name = FittingName(root, time, suffix);
    std::error_code error;
    for (int counter = 2; fs::exists(folder / name, error) && counter < 10000; ++counter)
        name = FittingName(root, time, suffix + "_" + std::to_string(counter));
    return name;
}

bool DatedBackups::CopyIntoBackup(const std::string& source, const std::string& target, bool report,
                                  bool withSafetyCopy)
{
    if (!IsFolder(LocalPath(source)))
        return false;
    Failure failure;
    const bool copied = BuildBackup(source, LocalPath(target), withSafetyCopy, {}, failure);
    if (report)
        ReportBackup(copied, target, false, failure);
    return copied;
}

namespace {

// Why a backup could not be made, in the engineer's words.
std::string WhyNotMade(const DatedBackups::Failure& failure)
{
    if (!failure.reason.empty())
        return failure.reason;
    if (failure.inSource)
        return Format("%s cannot be read (%s)", failure.failed.c_str(), failure.error.message().c_str());
    switch (failure.error.value()) {
    case EROFS: return "the folder is read-only";
    case EACCES:
    case EPERM: return "the folder may not be written to";
    case ENOSPC:
    case EDQUOT: return "the disk is full";
    case EEXIST:
    case ENOTDIR: return "it is not a folder";
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case EIO:
    case ESTALE:
    case EHOSTDOWN:
    case EHOSTUNREACH: return "the folder cannot be reached";
    default: return failure.error.message();
    }
}

}  // namespace

std::string DatedBackups::Failure::Text(std::string_view folder) const
{
    if (!reason.empty())
        return "No backup was made: " + reason + ".";
    const std::string made = Format("\nNo backup was made in %s: %s.",
                                    folder.empty() ? "the backup folder" : std::string(folder).c_str(),
                                    WhyNotMade(*this).c_str());
    // Another backup folder, or space, helps only where the backup folder stood in the way.
    return Format("SHCOPY gave error %d", error.value()) + "\n" + FailureLineIn(failed, error, folder) + made +
           (BackupFolderAtFault()
                ? " Choose another backup folder in Backup DataStore Settings, or free space, and try again."
                : "");
}

// The target (and any other backup being built there) may lie inside the document folder, and
// so may the backup folder: none of them is copied into the backup. The backup folder is left
// out only there: at the document folder or above it, it holds the document, and the backups in
// it are left out by themselves, as is everything else that is no part of the save. The lock names
// whoever holds the document folder now; in a backup it would keep every other computer out of
// it. A backup is made only when it holds a document and its store. Durable, files and folders,
// when this returns true.
bool DatedBackups::BuildBackup(const std::string& source, const fs::path& to, bool withSafetyCopy,
                               const LastSaveSource& lastSave, Failure& failure)
{
    std::error_code& error = failure.error;
    fs::path& failed = failure.failed;
    const fs::path from = LocalPath(source);
    const fs::path backupFolder = LocalPath(settings_.BackupDirectory);
    std::vector<fs::path> exclude = NoPartOfTheSave(from);
    exclude.insert(exclude.end(), {to, from / kLockFileName});
    if (IsSameOrInside(backupFolder, from) && !IsSameOrInside(from, backupFolder))
        exclude.push_back(backupFolder);
    if (!withSafetyCopy || lastSave.fromSafetyCopy)
        exclude.push_back(from / kSafetyCopyName);
    if (lastSave.fromSafetyCopy)
        exclude.push_back(from / kStoreName);
    bool built = CopyContents(from, to, exclude, error, failed);
    if (built && lastSave.fromSafetyCopy) {
        // The last save: the safety copy's store in the store's place, with the document of
        // that save when the copy keeps it.
        const fs::path copy = from / kSafetyCopyName;
        const std::optional<std::string> document = store_.CopyDocument(copy);
        built = CopyContents(copy, to / kStoreName, CopyOnlyFiles(copy), error, failed);
        if (built && document && !lastSave.documentPath.empty()) {
            failed = to / LocalPath(lastSave.documentPath).filename();
            built = WriteBinaryFile(failed, *document, error);
        }
    }
    // A copy blames what it read where it could not read it.
    failure.inSource = !built && !IsSameOrInside(failed, to);
    if (built && lastSave.documentBytes) {
        failed = to / LocalPath(lastSave.documentPath).filename();
        built = WriteBinaryFile(failed, *lastSave.documentBytes, error);
    }
    if (built && lastSave.copyDocument) {
        const std::optional<std::string> kept = ReadBinaryFile(from / kSafetyCopyName / kSafetyCopyDocumentName);
        failed = to / kSafetyCopyDocumentName;
        built = !kept || WriteBinaryFile(failed, *kept, error);
    }
    if (built) {
        built = HoldsASave(to, source, lastSave, failure);
        // What the folder backed up holds decides that, not the backup folder.
        failure.inSource = !built;
    }
    if (built) {
        failed = to;
        built = SyncFolderTree(to, error);
    }
    if (built)
        SyncFolderChain(to);
    return built;
}

bool DatedBackups::HoldsASave(const fs::path& folder, const std::string& source, const LastSaveSource& lastSave,
                              Failure& failure)
{
    const std::string& documentPath = lastSave.documentPath;
    const char* from = source.c_str();
    std::string problem;
    failure.failed = folder / kStoreName;
    // Of a store folder that held no files the documents alone are kept.
    if (!lastSave.noStore && !IsFolder(folder / kStoreName)) {
        failure.reason = Format("what was copied of %s holds no datastore", from);
        return false;
    }
    if (!lastSave.noStore && !lastSave.damagedStore && !store_.CheckStoreFolder(folder / kStoreName, problem)) {
        failure.reason = Format("the datastore copied of %s fails its checks (%s)", from, problem.c_str());
        return false;
    }
    std::error_code error;
    bool document = false;
    if (!documentPath.empty()) {
        document = fs::is_regular_file(folder / LocalPath(documentPath).filename(), error);
    } else {
        for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator(); it.increment(error))
            document = document || (it->path().extension() == ".vlk" && it->is_regular_file(error));
    }
    if (!document && lastSave.storeAlone && !lastSave.noStore)
        return true;
    if (!document) {
        failure.failed = folder;
        failure.reason = Format("what was copied of %s holds no document file (.vlk)", from);
    }
    return document;
}

void DatedBackups::ReportBackup(bool made, const std::string& target, bool lastSave, const Failure& failure,
                                bool recovery, const std::string& holds, const char* then)
{
    if (!made) {
        ShowMessage(recovery ? RecoveryFailureText(failure, then) : failure.Text(settings_.BackupDirectory),
                    MB_OK | MB_ICONWARNING);
        return;
    }
    std::string text = Format("Backup completed succesfully in: %s", target.c_str());
    if (lastSave)
        text += "\nThe configuration has changes that were not saved: the backup holds its last save.";
    if (!holds.empty())
        text += "\n" + holds;
    ShowMessage(text);
}

std::string DatedBackups::RecoveryFailureText(const Failure& failure, const char* then) const
{
    // Another backup folder, or space, helps only where the backup folder stood in the way.
    const std::string advice =
        failure.BackupFolderAtFault()
            ? Format("; choose another backup folder in Backup DataStore Settings, or free space, and %s.", then)
            : std::string(".");
    if (!changedBefore_.empty())
        return Format("No recovery backup could be made in %s: %s. %s; nothing else was changed%s",
                      settings_.BackupDirectory.c_str(), WhyNotMade(failure).c_str(), changedBefore_.c_str(),
                      advice.c_str());
    return Format("No recovery backup could be made in %s: %s. Nothing was changed%s",
                  settings_.BackupDirectory.c_str(), WhyNotMade(failure).c_str(), advice.c_str());
}

std::string DatedBackups::MakeBackup(const std::string& source, std::string name, const LastSaveSource& lastSave,
                                     Failure& failure)
{
    const fs::path folder = LocalPath(settings_.BackupDirectory);
    // A working name of its own, no longer than the shortest name a backup folder can take, so
    // that it fits wherever the dated name does; unique beside another computer's.
    std::string working = (folder / working::kBackupPrefix).string() + "XXXXXX";
    failure.failed = folder;
    const std::string refused = RefusedBackupFolder(settings_.BackupDirectory, source);
    if (!refused.empty()) {
        failure.reason = "the backup folder " + refused + "; choose another backup folder in Backup DataStore Settings";
        return {};
    }
    fs::create_directories(folder, failure.error);
    if (failure.error)
        return {};
    if (!::mkdtemp(working.data())) {
        failure.error.assign(errno, std::generic_category());
        return {};
    }
    safetyCopy_.Guard().MadeByThisRun(working);
    bool made = BuildBackup(source, working, false, lastSave, failure);
    if (made) {
        failure.failed = folder / name;
        made = PublishBackup(working, folder, name, failure.error);
    }
    if (!made) {
        RemoveWhole(working, safetyCopy_.Guard().MayGoOn({.kind = SaveGuard::Step::Kind::OwnWork,
                                                          .what = "Removing a backup that could not be finished",
                                                          .doomed = working}));
        return {};
    }
    return JoinPath(settings_.BackupDirectory, name);
}

DatedBackups::LastSaveSource DatedBackups::LastSaveOf(const std::string& source, int mode, int event,
                                                      const std::string& documentPath)
{
    if (mode == kRecoveryBackup)
        return {true, documentPath, std::nullopt};
    const std::string unsaved = unsavedDocument_ ? unsavedDocument_() : std::string();
    if (unsaved.empty())
        return {};
    // What is programmed is the document as it stands with its store: that is what its backup
    // holds, whole.
    if (event == CSettingsValues::kBackupOnProgram && documentAsItStands_)
        return {false, unsaved, documentAsItStands_()};
    // A document with unsaved edits has them in its store but not in its document file: the
    // backup takes its last save whole, from the safety copy, rather than a mix of the two.
    if (IsFolder(LocalPath(source) / kSafetyCopyName) && !store_.IsCopyEqual(source))
        return {true, unsaved, std::nullopt};
    return {};
}

void DatedBackups::BackupOnEvent(int event)
{
    if (event < 0 || event >= static_cast<int>(CSettingsValues::kBackupEventCount))
        return;
    if (!settings_.BackupEvents[event].IsActive())
        return;
    // A new document that was never saved is not backed up.
    if (SameFolder(store_.GetRootDirectory(), kDefaultRoot))
        return;
    BackupDataStore(kBackupOpenStore, {}, event);
}

bool DatedBackups::BackupDataStore(int mode, const std::string& root, int event, const std::string& documentPath,
                                   const std::string& holds)
{
    const std::tm now = clock_();
    const std::string rootText = mode == kRecoveryBackup ? root : store_.GetRootDirectory();
    const bool knownEvent = event >= 0 && event < static_cast<int>(CSettingsValues::kBackupEventCount);
    const std::string suffix = mode == kRecoveryBackup ? kRecoverySuffix : (knownEvent ? kEventSuffixes[event] : "");
    std::string name = FreeName(rootText, now, suffix);

    if (mode == kBackupOpenStore && event == CSettingsValues::kBackupOnMenu && settings_.AllowBackupRename == 1) {
        CRenameBackupFileDlg dialog(settings_.BackupDirectory, name);
        if (RunDialog(dialog) == IDOK && CRenameBackupFileDlg::IsSingleFolderName(dialog.Name))
            name = dialog.Name;
    }

    const std::string source = FolderOfPath(rootText);
    if (!IsFolder(LocalPath(source)))
        return false;

    if (mode == kBackupOpenStore && safetyCopy_.RefuseUnreadableStore(source, "no backup was made"))
        return false;

    store_.CloseStore();
    const LastSaveSource lastSave = LastSaveOf(source, mode, event, documentPath);
    Failure failure;
    // The recovery backup keeps the last saved state as its store; it is made only from a
    // safety copy.
    const bool made = (mode != kRecoveryBackup || IsFolder(LocalPath(source) / kSafetyCopyName));
    const std::string target = made ? MakeBackup(source, name, lastSave, failure) : std::string();
    if (made)
        ReportBackup(!target.empty(), target, mode == kBackupOpenStore && lastSave.fromSafetyCopy, failure,
                     mode == kRecoveryBackup, holds);
    // The recovery backup leaves the store closed for the open that called it.
    if (mode == kBackupOpenStore)
        store_.OpenStore(source);
    return !target.empty();
}

bool DatedBackups::KeepFolderInRecoveryBackup(const std::string& root, bool withDocument, bool withCopyDocument)
{
    LastSaveSource asItIs;
    asItIs.storeAlone = !withDocument;
    asItIs.copyDocument = withCopyDocument;
    asItIs.noStore = !SafetyCopyFolder::StoreHoldsFiles(root);
    return !KeepAsItIs(root, kRecoverySuffix, asItIs, {}).empty();
}

bool DatedBackups::KeepDamagedStoreInRecoveryBackup(const std::string& root, bool withCopyDocument, std::string* backup)
{
    LastSaveSource asItIs;
    asItIs.storeAlone = true;
    asItIs.damagedStore = true;
    asItIs.copyDocument = withCopyDocument;
    const char* holds = "Its datastore fails its checks and is kept as it was found; it cannot be restored as it is.";
    const std::string made = KeepAsItIs(root, kDamagedRecoverySuffix, asItIs, backup ? std::string() : holds);
    if (backup)
        *backup = made;
    return !made.empty();
}

std::string DatedBackups::KeepDamagedStoreBeforeSave(const std::string& root)
{
    LastSaveSource asItIs;
    asItIs.storeAlone = true;
    asItIs.damagedStore = true;
    return KeepAsItIs(root, kDamagedRecoverySuffix, asItIs,
                      "Its datastore fails its checks and is kept as it was found, before the save builds it anew.",
                      "save again");
}

std::string DatedBackups::DamagedStoreKeptText(const std::string& backup, const std::string& root)
{
    return Format("The backup %s keeps the datastore in %s as it was found, failing its checks: it cannot be restored "
                  "as it is.",
                  backup.c_str(), WithSlash(root).c_str());
}

std::string DatedBackups::KeepDamagedAtClose(const std::string& root, bool copy)
{
    LastSaveSource asItIs;
    asItIs.fromSafetyCopy = copy;
    asItIs.documentPath = copy && documentPath_ ? documentPath_() : std::string();
    asItIs.storeAlone = true;
    asItIs.damagedStore = true;
    return KeepAsItIs(root, kDamagedRecoverySuffix, asItIs, {}, "close the document again", false);
}

std::string DatedBackups::KeepAsItIs(const std::string& root, const char* suffix, const LastSaveSource& asItIs,
                                     const std::string& holds, const char* then, bool reportMade)
{
    const std::string name = FreeName(root, clock_(), suffix);
    // Copied closed; an open that asks about another folder leaves the open store as it is.
    if (SameFolder(store_.GetRootDirectory(), root))
        store_.CloseStore();
    Failure failure;
    const std::string target = MakeBackup(FolderOfPath(root), name, asItIs, failure);
    if (reportMade || target.empty())
        ReportBackup(!target.empty(), target, false, failure, true, holds, then);
    return target;
}

bool DatedBackups::KeepReplacedSaves(const std::string& root, std::vector<std::string>& kept, Failure& failure)
{
    const fs::path local = LocalPath(root);
    const std::string documentPath = documentPath_ ? documentPath_() : std::string();
    const auto keep = [&](const LastSaveSource& source) {
        const std::string made = MakeBackup(root, FreeName(root, clock_(), kRecoverySuffix), source, failure);
        if (!made.empty())
            kept.push_back(made);
        return !made.empty();
    };
    const bool hasCopy = IsFolder(local / kSafetyCopyName);
    // The copy holds the last save; what the store holds beyond it was never saved.
    if (hasCopy && store_.CopyVouched(root))
        return keep({true, documentPath, std::nullopt});
    std::string problem;
    if (store_.CheckStoreFolder(local / kStoreName, problem) && !keep({}))
        return false;
    // A copy of another save beside the store is a save of its own.
    fs::path keptIn;
    if (hasCopy && store_.CheckStoreFolder(local / kSafetyCopyName, problem) &&
        !safetyCopy_.Guard().DestroysNoSave({.doomed = local / kSafetyCopyName, .root = local}, keptIn))
        return keep({true, documentPath, std::nullopt});
    return true;
}

}  // namespace velk
