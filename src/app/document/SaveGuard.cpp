#include "app/document/SaveGuard.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/document/DocPaths.h"
#include "app/document/StoreAccess.h"
#include "platform/Format.h"
#include "platform/Prompt.h"
#include "platform/TextFile.h"

namespace fs = std::filesystem;

namespace velk {

namespace {

// The files a store may have, its journal too: one that waits holds changes its three files do
// not, so a store with it is another save than the same three files without it.
constexpr const char* kStoreExtensions[] = {".dir", ".ndx", ".dat", ".jnl"};

std::vector<fs::path> StoreFilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (const char* extension : kStoreExtensions) {
        const fs::path file = folder / (std::string(kStoreName) + extension);
        if (fs::is_regular_file(file, error))
            files.push_back(file.filename());
    }
    return files;
}

// Whether keeper holds every one of the doomed store's files, the same length and CRC-64 of
// their bytes, and no store file the doomed one lacks (a journal waiting beside the same three
// files). Each doomed file is read once, at the first keeper whose files match in name and size,
// however many are tried.
class DoomedStore {
public:
    DoomedStore(fs::path folder, std::vector<fs::path> files, DSFileDigests& digests)
        : folder_(std::move(folder)), files_(std::move(files)), digests_(digests)
    {
    }

    bool IsHeldIn(const fs::path& keeper)
    {
        return StoreFilesIn(keeper) == files_ && SameBytesIn(keeper);
    }

private:
    // The one comparison of the doomed files' bytes with a keeper's.
    bool SameBytesIn(const fs::path& keeper)
    {
        std::error_code error;
        for (const fs::path& file : files_) {
            const uintmax_t size = fs::file_size(folder_ / file, error);
            if (error || fs::file_size(keeper / file, error) != size || error)
                return false;
        }
        if (doomed_.empty()) {
            for (const fs::path& file : files_)
                doomed_.push_back(digests_.Of(folder_ / file));
        }
        for (size_t i = 0; i < files_.size(); ++i) {
            if (!doomed_[i] || digests_.Of(keeper / files_[i]) != doomed_[i])
                return false;
        }
        return true;
    }

    fs::path folder_;
    std::vector<fs::path> files_;
    DSFileDigests& digests_;
    std::vector<std::optional<DSFileDigests::Digest>> doomed_;
};

bool SameFile(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    const bool same = fs::equivalent(a, b, error);
    return !error && same;
}

}  // namespace

SaveGuard::SaveGuard(StoreAccess& store, std::function<std::string()> backupFolder)
    : store_(store), backupFolder_(std::move(backupFolder))
{
}

fs::path SaveGuard::BackupFolder() const
{
    const std::string folder = backupFolder_ ? backupFolder_() : std::string();
    return folder.empty() ? fs::path() : LocalPath(folder);
}

std::vector<fs::path> SaveGuard::NamedBackups() const
{
    // A backup is named only once it is whole and synced; one still under its working name
    // (a dot first) is not yet a backup.
    std::vector<fs::path> named;
    const fs::path backups = BackupFolder();
    std::error_code error;
    if (backups.empty())
        return named;
    for (fs::directory_iterator it(backups, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        if (!it->path().filename().string().starts_with(".") && it->is_directory(error))
            named.push_back(it->path());
    }
    return named;
}

SaveGuard::OneOperation::OneOperation(const SaveGuard& guard) : guard_(guard), outermost_(!guard.kept_)
{
    if (outermost_)
        guard_.kept_ = &digests_;
}

SaveGuard::OneOperation::~OneOperation()
{
    if (outermost_)
        guard_.kept_ = nullptr;
}

bool SaveGuard::StoreKeptElsewhere(const Step& step, const std::vector<fs::path>& backups, fs::path& keptIn) const
{
    const std::vector<fs::path> files = StoreFilesIn(step.doomed);
    if (files.empty())
        return true;
    std::vector<fs::path> keepers = {step.replacement};
    if (!step.root.empty()) {
        keepers.push_back(step.root / kStoreName);
        keepers.push_back(step.root / kSafetyCopyName);
    }
    for (const fs::path& backup : backups)
        keepers.push_back(backup / kStoreName);
    DSFileDigests ownDigests;
    DoomedStore doomed(step.doomed, files, kept_ ? *kept_ : ownDigests);
    const auto keeps = [&](const fs::path& keeper) {
        return !keeper.empty() && !SameFile(keeper, step.doomed) && doomed.IsHeldIn(keeper);
    };
    const auto found = std::find_if(keepers.begin(), keepers.end(), keeps);
    if (found != keepers.end()) {
        keptIn = *found;
        return true;
    }
    // Kept nowhere: a save only where its files pass their checks, which read them again.
    std::string problem;
    return !store_.CheckStoreFolder(step.doomed, problem);
}

bool SaveGuard::DocumentKeptElsewhere(const Step& step, const std::vector<fs::path>& backups) const
{
    const fs::path document = step.doomed / kSafetyCopyDocumentName;
    std::error_code error;
    if (!fs::is_regular_file(document, error))
        return true;
    // Wherever a document of the save may lie: beside a store, in a safety copy, in a backup.
    std::vector<fs::path> folders = backups;
    if (!step.root.empty())
        folders.insert(folders.end(), {step.root, step.root / kSafetyCopyName});
    if (!step.replacement.empty())
        folders.insert(folders.end(), {step.replacement, step.replacement.parent_path()});
    const std::optional<std::string> bytes = ReadBinaryFile(document);
    const uintmax_t size = fs::file_size(document, error);
    if (!bytes || error)
        return false;
    // One its binding does not name was put there from another save: it is no save's document.
    if (!CTsxDataStore::CopyBindingNames(step.doomed, *bytes))
        return true;
    for (const fs::path& folder : folders) {
        for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator(); it.increment(error)) {
            const fs::path& other = it->path();
            const bool isDocument = other.extension() == ".vlk" && it->is_regular_file(error);
            if (isDocument && !IsSameOrInside(other, step.doomed) && fs::file_size(other, error) == size && !error &&
                ReadBinaryFile(other) == bytes)
                return true;
        }
        error.clear();
    }
    return false;
}

bool SaveGuard::DestroysNoSave(const Step& step, fs::path& keptIn) const
{
    keptIn.clear();
    const std::vector<fs::path> backups = NamedBackups();
    return StoreKeptElsewhere(step, backups, keptIn) && DocumentKeptElsewhere(step, backups);
}

bool SaveGuard::MayGoOn(const Step& step) const
{
    const std::vector<fs::path> backups = NamedBackups();
    fs::path keptIn;
    const bool storeKept = StoreKeptElsewhere(step, backups, keptIn);
    if (storeKept && DocumentKeptElsewhere(step, backups))
        return true;
    // Nothing stays held while the engineer reads why the step was not taken; a step after it
    // reads its files again.
    if (kept_)
        kept_->Forget();
    const fs::path folder = BackupFolder();
    const std::string where = folder.empty() ? "the backup folder" : folder.string();
    if (!storeKept) {
        ShowMessage(Format("%s was not done: the datastore in %s passes its checks and is kept whole nowhere else "
                           "(not in the datastore, the safety copy or a backup in %s). Nothing was changed.",
                           step.what.c_str(), step.doomed.string().c_str(), where.c_str()),
                    MB_OK | MB_ICONWARNING);
    } else {
        ShowMessage(Format("%s was not done: the document %s kept with that save is kept nowhere else (not beside "
                           "the datastore, in the safety copy or in a backup in %s). Nothing was changed.",
                           step.what.c_str(), (step.doomed / kSafetyCopyDocumentName).string().c_str(),
                           where.c_str()),
                    MB_OK | MB_ICONWARNING);
    }
    return false;
}

}  // namespace velk
