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

namespace fs = std::filesystem;

namespace velk {

namespace {

// The files of a store in folder: its journal too, which holds committed changes.
std::vector<fs::path> StoreFilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (const char* extension : {".dir", ".ndx", ".dat", ".jnl"}) {
        const fs::path file = folder / (std::string(kStoreName) + extension);
        if (fs::is_regular_file(file, error))
            files.push_back(file.filename());
    }
    return files;
}

// Whether keeper holds every one of the doomed store's files: the same length and CRC-64 of
// their bytes. Each file is read once, at the first keeper whose sizes match, however
// many keepers are tried.
class DoomedStore {
public:
    DoomedStore(fs::path folder, std::vector<fs::path> files, DSFileDigests& digests)
        : folder_(std::move(folder)), files_(std::move(files)), digests_(digests)
    {
    }

    bool IsHeldIn(const fs::path& keeper)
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

private:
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

bool SaveGuard::DestroysNoSave(const Step& step, fs::path& keptIn) const
{
    keptIn.clear();
    const std::vector<fs::path> files = StoreFilesIn(step.doomed);
    if (files.empty())
        return true;
    std::vector<fs::path> keepers = {step.replacement};
    if (!step.root.empty()) {
        keepers.push_back(step.root / kStoreName);
        keepers.push_back(step.root / kSafetyCopyName);
    }
    // A backup is named only once it is whole and synced; one still under its working name
    // (a dot first) is not yet a backup.
    const fs::path backups = BackupFolder();
    std::error_code error;
    if (!backups.empty()) {
        for (fs::directory_iterator it(backups, error); !error && it != fs::directory_iterator(); it.increment(error)) {
            if (!it->path().filename().string().starts_with(".") && it->is_directory(error))
                keepers.push_back(it->path() / kStoreName);
        }
    }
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

bool SaveGuard::MayGoOn(const Step& step) const
{
    fs::path keptIn;
    if (DestroysNoSave(step, keptIn))
        return true;
    // Nothing stays held while the engineer reads why the step was not taken; a step after it
    // reads its files again.
    if (kept_)
        kept_->Forget();
    const fs::path backups = BackupFolder();
    ShowMessage(Format("%s was not done: the datastore in %s passes its checks and is kept whole nowhere else "
                       "(not in the datastore, the safety copy or a backup in %s). Nothing was changed.",
                       step.what.c_str(), step.doomed.string().c_str(),
                       backups.empty() ? "the backup folder" : backups.string().c_str()),
                MB_OK | MB_ICONWARNING);
    return false;
}

}  // namespace velk
