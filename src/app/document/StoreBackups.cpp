#include "app/document/StoreBackups.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/document/DocPaths.h"
#include "app/document/RenameBackupFileDlg.h"
#include "app/document/SettingsValues.h"
#include "app/RefreshFlags.h"
#include "app/VelkVersion.h"
#include "platform/Format.h"
#include "platform/PathForm.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/TextFile.h"
#include "store/TsxDataStore.h"

namespace fs = std::filesystem;

namespace velk {

namespace {

constexpr const char* kEventSuffixes[] = {"_MENU", "_OPEN", "_PGM", "_CLOSE"};
constexpr const char* kRecoverySuffix = "_AUTOSAVE";
constexpr const char* kVersionFileName = "VelkVersion.txt";
// Working names inside a root while folders are swapped.
constexpr const char* kStagedCopyName = "velkdatastore_copy.new";
constexpr const char* kRestoreStagingName = ".velk_restore";
constexpr const char* kRestoreAsideName = ".velk_restore_old";
// The staged backup once every displaced name went aside: from here a restore goes forward.
constexpr const char* kRestoreInName = ".velk_restore_in";
// A backup is built under this prefix in the backup folder and takes its dated name only whole.
constexpr const char* kBackupWorkingPrefix = ".velk_backup_";
// Files that only the safety copy holds besides its save's document: the seal (kStoreName's).
constexpr const char* kStoreSealPrefix = "velkdatastore.seal";

void Remove(const fs::path& path)
{
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

bool IsFolder(const fs::path& path)
{
    std::error_code ignored;
    return fs::is_directory(path, ignored);
}

using FileCopy = bool (*)(const fs::path& from, const fs::path& to, std::error_code& error);

// Copies a store file into a new safety copy. The system moves the bytes itself, without
// passing them through this process, and starts writing each step to the disk as it goes, so
// that the sync of the whole copy afterwards has less to wait for. What it cannot copy so (a
// file system that does not take it, a file that is no plain file) CopyFileContents copies,
// and says why that fails.
bool CopyStoreFile(const fs::path& from, const fs::path& to, std::error_code& error)
{
    constexpr size_t kStep = size_t{8} << 20;
    constexpr int kNotSo = -1;
    const int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    int out = -1;
    if (in >= 0 && ::fstat(in, &status) == 0 && S_ISREG(status.st_mode))
        out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
    int failure = out < 0 ? kNotSo : 0;
    off_t done = 0;
    while (failure == 0 && done < status.st_size) {
        const ssize_t moved = ::copy_file_range(in, nullptr, out, nullptr, kStep, 0);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved <= 0) {
            failure = moved < 0 ? errno : kNotSo;
            break;
        }
        ::sync_file_range(out, done, moved, SYNC_FILE_RANGE_WRITE);
        done += moved;
    }
    if (out >= 0 && ::close(out) != 0 && failure == 0)
        failure = errno;
    if (in >= 0)
        ::close(in);
    if (failure == 0) {
        error.clear();
        return true;
    }
    if (failure == kNotSo || failure == EXDEV || failure == ENOSYS || failure == EOPNOTSUPP || failure == EINVAL)
        return CopyFileContents(from, to, error);
    error.assign(failure, std::generic_category());
    return false;
}

// Copies everything in from into to (created as needed), overwriting files, each with
// copyFile; the excluded paths (which may lie inside from, such as the target itself) are
// left out. On failure, failed names what could not be read or written.
bool CopyContents(const fs::path& from, const fs::path& to, const std::vector<fs::path>& exclude, std::error_code& error,
                  fs::path& failed, FileCopy copyFile = &CopyFileContents)
{
    failed = to;
    fs::create_directories(to, error);
    if (error)
        return false;
    failed = from;
    fs::directory_iterator it(from, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::path& source = it->path();
        if (std::any_of(exclude.begin(), exclude.end(), [&](const fs::path& e) { return IsSameOrInside(source, e); }))
            continue;
        const fs::path target = to / source.filename();
        failed = source;
        if (it->is_directory(error)) {
            if (!CopyContents(source, target, exclude, error, failed, copyFile))
                return false;
        } else if (!error) {
            copyFile(source, target, error);
            // A source that can be read puts the blame on the copy being written.
            std::error_code readable;
            if (error && CanOpenForReading(source, readable))
                failed = target;
        }
        if (error)
            return false;
    }
    if (error)
        failed = from;
    return !error;
}

bool CopyContents(const fs::path& from, const fs::path& to, const std::vector<fs::path>& exclude, std::error_code& error)
{
    fs::path failed;
    return CopyContents(from, to, exclude, error, failed);
}


// Removes a folder so that no part of it is ever left under its name, whatever cuts the removal
// short: it is renamed out of the way first, durably.
void RemoveWhole(const fs::path& folder)
{
    if (!IsFolder(folder))
        return;
    fs::path gone = folder;
    gone += ".gone";
    Remove(gone);
    std::error_code error;
    fs::rename(folder, gone, error);
    if (error || !SyncFolder(folder.parent_path(), error))
        return;
    Remove(gone);
    SyncFolder(folder.parent_path(), error);
}

// The names under which a removal of the store, the copy or one of them set aside leaves what it
// had not removed yet when it was cut short (RemoveWhole, DSCopyKeeper::Discard).
std::vector<fs::path> RemovalLeftovers(const fs::path& root)
{
    std::vector<fs::path> leftovers;
    for (const char* name : {kStoreName, kSafetyCopyName}) {
        leftovers.push_back(root / (std::string(name) + ".gone"));
        leftovers.push_back(root / (std::string(name) + ".old.gone"));
    }
    return leftovers;
}

// Where ReplaceFolder keeps the folder it replaces until the new one has its name.
fs::path SetAside(const fs::path& target)
{
    fs::path aside = target;
    aside += ".old";
    return aside;
}

// Puts the folder staged in the place of target. The old target is renamed aside first and
// deleted only once staged is in place; on failure the old target goes back. With exchange, the
// two change places in one step where the file system can, so that target is never missing (the
// old target is then at staged's name, and goes): only for a staged name that nothing reads.
// Without an exchange (a network share, a FAT stick), a cut between the two renames leaves the
// name empty and the old folder whole aside: PutBackSetAside finds it there.
bool ReplaceFolder(const fs::path& staged, const fs::path& target, bool exchange = false)
{
    std::error_code error;
    const fs::path aside = SetAside(target);
    const bool hadTarget = fs::exists(target, error);
    if (exchange && hadTarget && ::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        // The new name must outlast a power cut before the old folder goes.
        const bool synced = SyncFolder(target.parent_path(), error);
        Remove(staged);
        return SyncFolder(target.parent_path(), error) && synced;
    }
    if (hadTarget) {
        RemoveWhole(aside);
        fs::rename(target, aside, error);
        if (error)
            return false;
    }
    fs::rename(staged, target, error);
    if (error) {
        if (hadTarget) {
            std::error_code ignored;
            fs::rename(aside, target, ignored);
        }
        return false;
    }
    // The new name must outlast a power cut as much as the bytes behind it, and before the old
    // folder goes.
    if (!SyncFolder(target.parent_path(), error))
        return false;
    RemoveWhole(aside);
    return true;
}

// A folder that ReplaceFolder had set aside when it was cut short, before the new folder took
// its name, is still the folder: it gets its name back, durably. Beside a folder of that name it
// is the one replaced, and goes.
void PutBackSetAside(const fs::path& target)
{
    std::error_code error;
    const fs::path aside = SetAside(target);
    if (!IsFolder(aside))
        return;
    if (fs::exists(target, error) || error) {
        RemoveWhole(aside);
        return;
    }
    fs::rename(aside, target, error);
    if (!error)
        SyncFolder(target.parent_path(), error);
}

// The files of a safety copy's folder that are no store files: its document and the seal.
std::vector<fs::path> CopyOnlyFiles(const fs::path& copy)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(copy, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (CTsxDataStore::IsCopyDocumentFile(name) || name.rfind(kStoreSealPrefix, 0) == 0)
            files.push_back(it->path());
    }
    return files;
}

// The document file at target made to hold the bytes of from (the safety copy's document). A
// hard link put in place by a rename needs no room on the disk, so a full disk does not stop
// it; where links cannot be made, the bytes are written.
bool RestoreDocumentFile(const fs::path& from, const std::string& bytes, const fs::path& target)
{
    if (ReadBinaryFile(target) == bytes)
        return true;
    std::string staged = target.string() + ".XXXXXX";
    const int fd = ::mkstemp(staged.data());
    if (fd >= 0) {
        ::close(fd);
        ::unlink(staged.c_str());
        if (::link(from.c_str(), staged.c_str()) == 0) {
            std::error_code error;
            fs::rename(staged, target, error);
            // The link's new name needs both folders synced.
            if (!error)
                return SyncFolder(target.parent_path(), error) && SyncFolder(from.parent_path(), error);
            ::unlink(staged.c_str());
        }
    }
    return WriteBinaryFile(target, bytes);
}


// The first of name, name_2, name_3... that names nothing in folder.
std::string FreeBackupName(const fs::path& folder, const std::string& name)
{
    std::string free = name;
    std::error_code error;
    for (int counter = 2; fs::exists(folder / free, error) && counter < 10000; ++counter)
        free = name + "_" + std::to_string(counter);
    return free;
}

// The whole backup built at working takes the name in folder, or that name with a counter when
// it was taken meanwhile: a backup never goes over another. The name is durable when this
// returns true; name is then the one taken.
bool PublishBackup(const fs::path& working, const fs::path& folder, std::string& name, std::error_code& error)
{
    const std::string proposed = name;
    for (int counter = 2; counter < 10000; ++counter) {
        const fs::path target = folder / name;
        if (::renameat2(AT_FDCWD, working.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return SyncFolder(folder, error);
        const int refused = errno;
        // A file system without the flag: the name is looked at first.
        const bool noFlag = refused == EINVAL || refused == ENOSYS;
        if (noFlag && !fs::exists(target, error) && !error) {
            fs::rename(working, target, error);
            return !error && SyncFolder(folder, error);
        }
        if (!noFlag && refused != EEXIST && refused != ENOTEMPTY) {
            error.assign(refused, std::generic_category());
            return false;
        }
        name = FreeBackupName(folder, proposed + "_" + std::to_string(counter));
    }
    error = std::make_error_code(std::errc::file_exists);
    return false;
}

// Moves each entry of from into to that to does not hold; false when one could not be moved.
bool MoveEntries(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    std::vector<fs::path> names;
    for (fs::directory_iterator it(from, error); !error && it != fs::directory_iterator(); it.increment(error))
        names.push_back(it->path().filename());
    bool moved = !error;
    for (const fs::path& name : names) {
        std::error_code failed;
        if (!fs::exists(to / name, failed))
            fs::rename(from / name, to / name, failed);
        moved = moved && !failed;
    }
    return moved;
}

}  // namespace

StoreBackups::StoreBackups(CSettingsValues& settings, CRefreshFlags& flags, StoreAccess& store)
    : settings_(settings), flags_(flags), store_(store), clock_(&LocalNow)
{
}

// Read back from the end to the nearest "\", "/" or blank; a component cut at a blank keeps
// one blank in front.
std::string StoreBackups::FolderName(const std::string& root)
{
    std::string text = root;
    while (!text.empty() && (text.back() == '\\' || text.back() == '/'))
        text.pop_back();
    const size_t cut = text.find_last_of("\\/ ");
    if (cut == std::string::npos)
        return text;
    return (text[cut] == ' ' ? " " : "") + text.substr(cut + 1);
}

std::string StoreBackups::FormatTwoDigits(int number)
{
    return number < 10 ? Format("0%d", number) : Format("%d", number);
}

std::string StoreBackups::BackupName(const std::string& root, const std::tm& time, const std::string& suffix)
{
    const std::string date = Format("%4u%2s%2s", static_cast<unsigned>(time.tm_year + 1900),
                                    FormatTwoDigits(time.tm_mon + 1).c_str(), FormatTwoDigits(time.tm_mday).c_str());
    const std::string clock = Format("%2s%2s%2s", FormatTwoDigits(time.tm_hour).c_str(),
                                     FormatTwoDigits(time.tm_min).c_str(), FormatTwoDigits(time.tm_sec).c_str());
    return FolderName(root) + "_" + date + "_" + clock + "_" + suffix;
}

std::string StoreBackups::VersionFileText(const std::tm& date)
{
    const std::string day = FormatTwoDigits(date.tm_mon + 1) + "/" + FormatTwoDigits(date.tm_mday) + "/" +
                            Format("%d", date.tm_year + 1900);
    return Format("%6s", day.c_str()) + "\n\n" + Format("VELK %s\n", kVelkVersionText);
}

bool StoreBackups::CopyDataStore(const std::string& source, const std::string& target, int mode,
                                 const DocumentFile& document)
{
    std::error_code error;
    switch (mode) {
    case kCommit: {
        fs::path failed;
        return Commit(source, document, error, failed);
    }
    case kRevert:
        return RevertToLeftCopy(source, document.path) == LeftCopyRevert::Reverted;
    case kBackup:
    case kBackupQuiet:
        return CopyIntoBackup(source, target, mode == kBackup, true);
    default:
        return false;
    }
}

bool StoreBackups::Commit(const std::string& rootText, const DocumentFile& document, std::error_code& error,
                          fs::path& failed)
{
    const fs::path root = LocalPath(rootText);
    const fs::path store = root / kStoreName;
    if (!IsFolder(store))
        return false;
    // The safety copy is what a close puts back: it is replaced only by a complete copy, with
    // its document, durable before its name says it is there.
    const fs::path staged = root / kStagedCopyName;
    Remove(staged);
    bool made = CopyContents(store, staged, CopyOnlyFiles(store), error, failed, &CopyStoreFile);
    if (made) {
        failed = staged;
        made = document.bytes.empty() || CTsxDataStore::SetCopyDocument(staged, document.bytes, error);
    }
    if (!made || !SyncFolderTree(staged, error)) {
        Remove(staged);
        return false;
    }
    if (!ReplaceFolder(staged, root / kSafetyCopyName, true)) {
        error = std::make_error_code(std::errc::io_error);
        failed = root / kSafetyCopyName;
        Remove(staged);
        return false;
    }
    // From here the store's changes are followed, so the next commit copies only those.
    store_.MarkCopyEqual(rootText);
    return true;
}

bool StoreBackups::CopyIntoBackup(const std::string& source, const std::string& target, bool report,
                                  bool withSafetyCopy)
{
    if (!IsFolder(LocalPath(source)))
        return false;
    std::error_code error;
    fs::path failed;
    const bool copied = BuildBackup(source, LocalPath(target), withSafetyCopy, {}, error, failed);
    if (report)
        ReportBackup(copied, target, false, error, failed);
    return copied;
}

// The backup folder may lie inside the document folder: neither it nor the target is copied
// into the backup. The lock names whoever holds the document folder now; in a backup it would
// keep every other computer out of it. Durable, files and folders, when this returns true.
bool StoreBackups::BuildBackup(const std::string& source, const fs::path& to, bool withSafetyCopy,
                               const LastSaveSource& lastSave, std::error_code& error, fs::path& failed)
{
    const fs::path from = LocalPath(source);
    std::vector<fs::path> exclude = {to, LocalPath(settings_.BackupDirectory), from / kLockFileName};
    if (!withSafetyCopy || lastSave.fromSafetyCopy)
        exclude.push_back(from / kSafetyCopyName);
    if (lastSave.fromSafetyCopy)
        exclude.push_back(from / kStoreName);
    // What a removal cut short left behind is nobody's save.
    for (const fs::path& leftover : RemovalLeftovers(from))
        exclude.push_back(leftover);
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
    if (built) {
        failed = to;
        built = SyncFolderTree(to, error);
    }
    if (built)
        SyncFolderChain(to);
    return built;
}

void StoreBackups::ReportBackup(bool made, const std::string& target, bool lastSave, const std::error_code& error,
                                const fs::path& failed)
{
    if (!made) {
        ShowMessage(Format("SHCOPY gave error %d", error.value()) + "\n" +
                        FailureLineIn(failed, error, settings_.BackupDirectory),
                    MB_OK | MB_ICONWARNING);
        return;
    }
    std::string text = Format("Backup completed succesfully in: %s", target.c_str());
    if (lastSave)
        text += "\nThe configuration has changes that were not saved: the backup holds its last save.";
    ShowMessage(text);
}

std::string StoreBackups::MakeBackup(const std::string& source, std::string name, const LastSaveSource& lastSave,
                                     std::error_code& error, fs::path& failed)
{
    const fs::path folder = LocalPath(settings_.BackupDirectory);
    const fs::path working = folder / (kBackupWorkingPrefix + name);
    Remove(working);
    bool made = BuildBackup(source, working, false, lastSave, error, failed);
    if (made) {
        failed = folder / name;
        made = PublishBackup(working, folder, name, error);
    }
    if (!made) {
        Remove(working);
        return {};
    }
    return JoinPath(settings_.BackupDirectory, name);
}

StoreBackups::LastSaveSource StoreBackups::LastSaveOf(const std::string& source, int mode,
                                                      const std::string& documentPath)
{
    if (mode == kRecoveryBackup)
        return {true, documentPath};
    // A document with unsaved edits has them in its store but not in its document file: the
    // backup takes its last save whole, from the safety copy, rather than a mix of the two.
    const std::string unsaved = unsavedDocument_ ? unsavedDocument_() : std::string();
    if (!unsaved.empty() && IsFolder(LocalPath(source) / kSafetyCopyName) && !store_.IsCopyEqual(source))
        return {true, unsaved};
    return {};
}

bool StoreBackups::RefuseUnreadableStore(const std::string& root, const char* refused)
{
    fs::path failed;
    std::error_code error;
    if (CTsxDataStore::CheckStoreReadable(root, failed, error))
        return false;
    const std::string folder = WithSlash(root);
    std::string text = CTsxDataStore::UnreadableStoreText(folder, refused);
    const std::string copy = JoinPath(folder, kSafetyCopyName);
    if (IsFolder(LocalPath(copy)))
        text += Format(" The last saved configuration stays in %s.", copy.c_str());
    ShowMessage(text + "\n" + FailureLineIn(failed, error, folder), MB_OK | MB_ICONWARNING);
    return true;
}

bool StoreBackups::CommitOrRevertDataStore(const std::string& root, int revert, const DocumentFile& document)
{
    // A store that vanished (deleted, unmounted) or cannot be read is neither copied over its
    // safety copy nor replaced by it, and is not reopened: that would make an empty one.
    if (RefuseUnreadableStore(root, revert ? "it was not put back to its last save" : "nothing was saved"))
        return false;
    if (flags_.ExportPending && automaticExport_) {
        automaticExport_();
        flags_.ExportPending = false;
    }
    // A copy brought up to date by what changed needs no closed store: the store's committed
    // bytes are what it takes. Its edit copies go, as the store's reopening would drop them.
    const std::string bytes(document.bytes);
    if (!revert && store_.UpdateCopy(root, bytes.empty() ? nullptr : &bytes)) {
        store_.DropEditCopies();
        return true;
    }
    // A new document's store is put back by its copy's folder taking its place: its own files
    // go, so they are not made durable first.
    if (revert && SameFolder(root, kDefaultRoot) && IsFolder(LocalPath(root) / kSafetyCopyName))
        store_.CloseStoreToReplace();
    else
        store_.CloseStore();
    std::error_code error;
    fs::path failed;
    const bool done = revert ? RevertStoreFolder(root, document.path) : Commit(root, document, error, failed);
    store_.OpenStore(root);
    // A safety copy that was not refreshed still holds the previous save, which a close would
    // put back: the save did not happen whole.
    if (!revert && !done)
        ShowMessage("Failed to save document.\n" + FailureLineIn(failed, error, root), MB_OK | MB_ICONWARNING);
    return done;
}

bool StoreBackups::RevertStoreFolder(const std::string& root, const std::string& documentPath)
{
    const fs::path local = LocalPath(root);
    if (!IsFolder(local / kSafetyCopyName))
        return true;
    // The document first: cut short after it, the store still holds the unsaved changes beside
    // the copy of the last save, which the next open offers to put back whole.
    const std::optional<std::string> document =
        documentPath.empty() ? std::nullopt : ReadBinaryFile(LocalPath(documentPath));
    if (!PutBackDocument(root, documentPath))
        return false;
    // A new document's store is emptied at every new document: its copy is not kept.
    if (!SameFolder(root, kDefaultRoot) && store_.RevertToCopy(root))
        return true;
    // A copy the store cannot vouch for takes the store's place only when it passes its checks;
    // otherwise the document stays with the store it was saved with.
    if (!SameFolder(root, kDefaultRoot) && !CopyPassesChecks(root)) {
        std::error_code ignored;
        if (document)
            WriteBinaryFileIfChanged(LocalPath(documentPath), *document, ignored);
        return false;
    }
    if (!ReplaceFolder(local / kSafetyCopyName, local / kStoreName))
        return false;
    for (const fs::path& file : CopyOnlyFiles(local / kStoreName))
        Remove(file);
    std::error_code error;
    return SyncFolder(local / kStoreName, error);
}

bool StoreBackups::PutBackDocument(const std::string& root, const std::string& documentPath)
{
    const fs::path copy = LocalPath(root) / kSafetyCopyName;
    if (documentPath.empty() || !IsFolder(copy))
        return true;
    const fs::path document = copy / kSafetyCopyDocumentName;
    const std::optional<std::string> bytes = LastSavedDocument(root);
    std::error_code ignored;
    if (!bytes && !fs::exists(document, ignored))
        return true;
    // A document the copy does not vouch for would be put beside a store of another save.
    if (!bytes) {
        ShowMessage(Format("The safety copy %s keeps a document that does not belong to its datastore: neither was "
                           "put back.",
                           JoinPath(WithSlash(root), kSafetyCopyName).c_str()),
                    MB_OK | MB_ICONWARNING);
        return false;
    }
    return RestoreDocumentFile(document, *bytes, LocalPath(documentPath));
}

std::optional<std::string> StoreBackups::LastSavedDocument(const std::string& root)
{
    const fs::path copy = LocalPath(root) / kSafetyCopyName;
    if (!IsFolder(copy))
        return std::nullopt;
    std::optional<std::string> bytes = store_.CopyDocument(copy);
    if (bytes && checkDocument_ && !checkDocument_(*bytes))
        return std::nullopt;
    return bytes;
}

bool StoreBackups::CopyDocumentBelongs(const std::string& root)
{
    return CTsxDataStore::IsCopyDocumentBound(LocalPath(root) / kSafetyCopyName);
}

bool StoreBackups::CopyDocumentDiffers(const std::string& root, const std::string& documentPath, bool sealed)
{
    const fs::path copy = LocalPath(root) / kSafetyCopyName;
    std::optional<std::string> kept;
    if (!sealed)
        kept = LastSavedDocument(root);
    else if (CopyDocumentBelongs(root))
        kept = ReadBinaryFile(copy / kSafetyCopyDocumentName);
    return kept && ReadBinaryFile(LocalPath(documentPath)) != kept;
}

bool StoreBackups::NeitherDocumentIsBound(const std::string& root, const std::string& documentPath)
{
    const fs::path copy = LocalPath(root) / kSafetyCopyName;
    const std::optional<std::string> document = ReadBinaryFile(LocalPath(documentPath));
    std::error_code ignored;
    return !CopyDocumentBelongs(root) && fs::exists(copy / kSafetyCopyDocumentName, ignored) &&
           !(document && CTsxDataStore::CopyBindingNames(copy, *document));
}

bool StoreBackups::StoreDiffersFromSoundCopy(const std::string& root)
{
    const fs::path store = LocalPath(root) / kStoreName;
    const fs::path copy = LocalPath(root) / kSafetyCopyName;
    std::string problem;
    if (!store_.CheckStoreFolder(copy, problem))
        return false;
    if (!store_.CheckStoreFolder(store, problem))
        return true;
    for (const char* extension : {".dir", ".ndx", ".dat"}) {
        const std::string file = std::string(kStoreName) + extension;
        const std::optional<std::string> bytes = ReadBinaryFile(store / file);
        if (!bytes || bytes != ReadBinaryFile(copy / file))
            return true;
    }
    return false;
}

bool StoreBackups::CopyPassesChecks(const std::string& root)
{
    std::string problem;
    if (store_.CheckStoreFolder(LocalPath(root) / kSafetyCopyName, problem))
        return true;
    ShowMessage(Format("The safety copy %s fails its checks (%s): it was not put back, and the datastore was kept "
                       "as it is.",
                       JoinPath(WithSlash(root), kSafetyCopyName).c_str(), problem.c_str()),
                MB_OK | MB_ICONWARNING);
    return false;
}

bool StoreBackups::StorePassesChecks(const std::string& root, std::string& problem)
{
    return store_.CheckStoreFolder(LocalPath(root) / kStoreName, problem);
}

StoreBackups::LeftCopyRevert StoreBackups::RevertToLeftCopy(const std::string& root, const std::string& documentPath)
{
    const fs::path local = LocalPath(root);
    const fs::path copy = local / kSafetyCopyName;
    if (!IsFolder(copy))
        return LeftCopyRevert::Failed;
    if (!CopyPassesChecks(root))
        return LeftCopyRevert::CopyFailsChecks;
    std::error_code error;
    const fs::path store = local / kStoreName;
    const bool reverted = PutBackDocument(root, documentPath) && CopyContents(copy, store, CopyOnlyFiles(copy), error) &&
                          SyncFolderTree(store, error);
    return reverted ? LeftCopyRevert::Reverted : LeftCopyRevert::Failed;
}

bool StoreBackups::HoldLastSave(const std::string& root, const std::string& documentPath)
{
    switch (FindSafetyCopy(root)) {
    case SafetyCopyFound::Whole:
    case SafetyCopyFound::StoreChanged:
    case SafetyCopyFound::Leftover: return true;
    case SafetyCopyFound::None:
    case SafetyCopyFound::Stale: break;
    }
    const std::string document = ReadBinaryFile(LocalPath(documentPath)).value_or(std::string());
    std::error_code error;
    fs::path failed;
    if (Commit(root, {documentPath, document}, error, failed))
        return true;
    ShowMessage("Failed to save document.\n" + FailureLineIn(failed, error, root), MB_OK | MB_ICONWARNING);
    return false;
}

void StoreBackups::PutBackLastSave(const std::string& root, const std::string& documentPath, bool keepCopy)
{
    if (RevertToLeftCopy(root, documentPath) != LeftCopyRevert::Reverted)
        return;
    if (!keepCopy) {
        RemoveSafetyCopy(root);
        return;
    }
    store_.MarkCopyEqual(root);
    LeaveSafetyCopy(root);
}

void StoreBackups::LeaveSafetyCopy(const std::string& root, bool reopening)
{
    const fs::path copy = LocalPath(root) / kSafetyCopyName;
    if (!IsFolder(copy) || (reopening ? store_.IsCopyEqual(root) : store_.SealCopy(root)))
        return;
    RemoveSafetyCopy(root);
}

void StoreBackups::RemoveSafetyCopy(const std::string& root)
{
    const fs::path copy = LocalPath(root) / kSafetyCopyName;
    if (IsFolder(copy) && !store_.DiscardCopy(root))
        RemoveWhole(copy);
}

void StoreBackups::TidyFolder(const std::string& root)
{
    // A store or a copy whose replacement was cut short is found where it was set aside.
    for (const char* name : {kStoreName, kSafetyCopyName})
        PutBackSetAside(LocalPath(root) / name);
    // What a removal cut short left under its working name is nobody's any more.
    for (const fs::path& leftover : RemovalLeftovers(LocalPath(root)))
        Remove(leftover);
}

SafetyCopyFound StoreBackups::FindSafetyCopy(const std::string& root)
{
    TidyFolder(root);
    if (!IsFolder(LocalPath(root) / kSafetyCopyName))
        return SafetyCopyFound::None;
    if (store_.IsCopyEqual(root))
        return SafetyCopyFound::Whole;
    switch (store_.TakeCopySeal(root)) {
    case CTsxDataStore::CopySeal::Matches: return SafetyCopyFound::Whole;
    case CTsxDataStore::CopySeal::Stale: return SafetyCopyFound::Stale;
    case CTsxDataStore::CopySeal::StoreChanged: return SafetyCopyFound::StoreChanged;
    case CTsxDataStore::CopySeal::None: break;
    }
    return SafetyCopyFound::Leftover;
}

void StoreBackups::BackupOnEvent(int event)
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

bool StoreBackups::BackupDataStore(int mode, const std::string& root, int event, const std::string& documentPath)
{
    const std::tm now = clock_();
    const std::string rootText = mode == kRecoveryBackup ? root : store_.GetRootDirectory();
    const bool knownEvent = event >= 0 && event < static_cast<int>(CSettingsValues::kBackupEventCount);
    const std::string suffix = mode == kRecoveryBackup ? kRecoverySuffix : (knownEvent ? kEventSuffixes[event] : "");
    // A name another backup has (two in one second, or two folders of the same last word)
    // takes a counter.
    std::string name = FreeBackupName(LocalPath(settings_.BackupDirectory), BackupName(rootText, now, suffix));

    if (mode == kBackupOpenStore && event == CSettingsValues::kBackupOnMenu && settings_.AllowBackupRename == 1) {
        CRenameBackupFileDlg dialog(settings_.BackupDirectory, name);
        if (RunDialog(dialog) == IDOK && CRenameBackupFileDlg::IsSingleFolderName(dialog.Name))
            name = dialog.Name;
    }

    const std::string source = FolderOfPath(rootText);
    if (!IsFolder(LocalPath(source)))
        return false;

    if (mode == kBackupOpenStore && RefuseUnreadableStore(source, "no backup was made"))
        return false;

    store_.CloseStore();
    const LastSaveSource lastSave = LastSaveOf(source, mode, documentPath);
    std::error_code error;
    fs::path failed;
    // The recovery backup keeps the last saved state as its store; it is made only from a
    // safety copy.
    const bool made = (mode != kRecoveryBackup || IsFolder(LocalPath(source) / kSafetyCopyName));
    const std::string target = made ? MakeBackup(source, name, lastSave, error, failed) : std::string();
    if (made)
        ReportBackup(!target.empty(), target, mode == kBackupOpenStore && lastSave.fromSafetyCopy, error, failed);
    // The recovery backup leaves the store closed for the open that called it.
    if (mode == kBackupOpenStore)
        store_.OpenStore(source);
    return !target.empty();
}

bool StoreBackups::KeepFolderInRecoveryBackup(const std::string& root)
{
    const std::string name =
        FreeBackupName(LocalPath(settings_.BackupDirectory), BackupName(root, clock_(), kRecoverySuffix));
    store_.CloseStore();
    std::error_code error;
    fs::path failed;
    const std::string target = MakeBackup(FolderOfPath(root), name, {}, error, failed);
    ReportBackup(!target.empty(), target, false, error, failed);
    return !target.empty();
}

void StoreBackups::WriteVersionFile()
{
    const std::string path = JoinPath(JoinPath(store_.GetRootDirectory(), kStoreName), kVersionFileName);
    std::error_code error;
    if (!WriteBinaryFileIfChanged(LocalPath(path), ToDiskText(VersionFileText(clock_())), error))
        ShowMessage(Format("VELK version File failed in: %s", path.c_str()) + "\n" +
                        FailureLineIn(LocalPath(path), error, path),
                    MB_OK | MB_ICONWARNING);
}

void StoreBackups::RestoreDataStoreFromBackup()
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
    const std::string root = WithSlash(store_.GetRootDirectory());
    const fs::path localRoot = LocalPath(root);
    // The backup as the backup folder is written in the settings, the person's own choice.
    const std::string backupText = PathInFormOf(backup, settings_.BackupDirectory);

    // The current folder is replaced only by a copy of a backup that lies elsewhere and
    // holds a whole store and document; anything else would destroy the configuration and
    // restore nothing, or a half of one.
    if (IsSameOrInside(backup, localRoot)) {
        ShowMessage(Format("%s is the current datastore folder or lies inside it: it cannot be restored from.",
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
    if (!chosenBytes || (checkDocument_ && !checkDocument_(*chosenBytes))) {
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
    std::error_code error;
    fs::path failed;
    std::string kept;
    const bool keeps = !SameFolder(root, kDefaultRoot) && IsFolder(localRoot / kStoreName);
    if (keeps)
        kept = KeepReplacedSave(root, error, failed);
    bool restored = !keeps || !kept.empty();
    const fs::path staging = localRoot / kRestoreStagingName;
    if (restored) {
        // A backup's lock file names whoever held the folder then, and a safety copy belongs to
        // the folder it was made in: the current lock stays, and the open makes a new copy.
        Remove(staging);
        failed = staging;
        restored = CopyContents(backup, staging, {staging, backup / kLockFileName, backup / kSafetyCopyName}, error,
                                failed) &&
                   SyncFolderTree(staging, error) && SyncFolder(localRoot, error);
        if (restored)
            restored = SwapInRestoredFolder(localRoot, staging, error);
    }
    Remove(staging);
    store_.OpenStore(root);
    if (!restored) {
        ShowMessage(Format("The backup %s could not be restored (error %d); the current datastore was not changed.",
                           backupText.c_str(), error.value()) +
                        "\n" + FailureLineIn(failed, error, IsSameOrInside(failed, backup) ? backupText : root),
                    MB_OK | MB_ICONWARNING);
        return;
    }
    if (!kept.empty())
        ShowMessage(Format("The configuration that was replaced is kept in the backup %s.", kept.c_str()));
    if (openDocument_)
        openDocument_(JoinPath(root, fileName));
}

// The save a restore replaces, kept as a backup of its own ("_AUTOSAVE"): the last save whole,
// as a menu backup takes it. Its name, or empty when it could not be made.
std::string StoreBackups::KeepReplacedSave(const std::string& root, std::error_code& error, fs::path& failed)
{
    const std::string name =
        FreeBackupName(LocalPath(settings_.BackupDirectory), BackupName(root, clock_(), kRecoverySuffix));
    return MakeBackup(root, name, LastSaveOf(root, kBackupOpenStore, {}), error, failed);
}

// Moves the current documents, store and safety copy (and whatever the backup brings a
// namesake of) aside, then the staged backup into the root, each step durable before the next:
// cut short while names go aside, an open puts them back (FinishCutRestore); once they are all
// aside, the staged folder takes its name "in" and the restore goes forward. A move that fails
// puts everything back as it was.
bool StoreBackups::SwapInRestoredFolder(const fs::path& root, const fs::path& staging, std::error_code& error)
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
        if (name.extension() == ".vlk" || std::find(names.begin(), names.end(), name) != names.end())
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
    RemoveWhole(aside);
    Remove(in);
    return true;
}

bool StoreBackups::HasCutRestore(const std::string& root)
{
    const fs::path local = LocalPath(root);
    return IsFolder(local / kRestoreAsideName) || IsFolder(local / kRestoreInName) ||
           IsFolder(local / kRestoreStagingName);
}

void StoreBackups::FinishCutRestore(const std::string& root)
{
    const fs::path local = LocalPath(root);
    const fs::path aside = local / kRestoreAsideName;
    const fs::path in = local / kRestoreInName;
    std::error_code error;
    if (IsFolder(aside) && IsFolder(in)) {
        // Everything replaced had gone aside: the backup takes the rest of its names.
        if (MoveEntries(in, local) && SyncFolder(local, error) && SyncFolder(in, error))
            RemoveWhole(aside);
    } else if (IsFolder(aside)) {
        // Cut while the names went aside: each goes back.
        if (MoveEntries(aside, local) && SyncFolder(local, error) && SyncFolder(aside, error))
            RemoveWhole(aside);
    }
    if (!IsFolder(aside)) {
        Remove(in);
        Remove(local / kRestoreStagingName);
    }
    fs::path gone = aside;
    gone += ".gone";
    Remove(gone);
}

}  // namespace velk
