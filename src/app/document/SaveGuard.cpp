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

// Whether keeper holds every one of the doomed store's files, byte for byte. The doomed bytes
// are read once, at the first keeper whose sizes match, however many keepers are tried.
class DoomedStore {
public:
    DoomedStore(fs::path folder, std::vector<fs::path> files) : folder_(std::move(folder)), files_(std::move(files)) {}

    bool IsHeldIn(const fs::path& keeper)
    {
        std::error_code error;
        for (const fs::path& file : files_) {
            const uintmax_t size = fs::file_size(folder_ / file, error);
            if (error || fs::file_size(keeper / file, error) != size || error)
                return false;
        }
        if (bytes_.empty()) {
            for (const fs::path& file : files_)
                bytes_.push_back(ReadBinaryFile(folder_ / file));
        }
        for (size_t i = 0; i < files_.size(); ++i) {
            if (!bytes_[i] || ReadBinaryFile(keeper / files_[i]) != bytes_[i])
                return false;
        }
        return true;
    }

private:
    fs::path folder_;
    std::vector<fs::path> files_;
    std::vector<std::optional<std::string>> bytes_;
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

bool SaveGuard::DestroysNoSave(const Step& step, fs::path& keptIn) const
{
    keptIn.clear();
    const std::vector<fs::path> files = StoreFilesIn(step.doomed);
    std::string problem;
    if (files.empty() || !store_.CheckStoreFolder(step.doomed, problem))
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
    DoomedStore doomed(step.doomed, files);
    const auto keeps = [&](const fs::path& keeper) {
        return !keeper.empty() && !SameFile(keeper, step.doomed) && doomed.IsHeldIn(keeper);
    };
    const auto found = std::find_if(keepers.begin(), keepers.end(), keeps);
    if (found == keepers.end())
        return false;
    keptIn = *found;
    return true;
}

bool SaveGuard::MayGoOn(const Step& step) const
{
    fs::path keptIn;
    if (DestroysNoSave(step, keptIn))
        return true;
    const fs::path backups = BackupFolder();
    ShowMessage(Format("%s was not done: the datastore in %s passes its checks and is kept whole nowhere else "
                       "(not in the datastore, the safety copy or a backup in %s). Nothing was changed.",
                       step.what.c_str(), step.doomed.string().c_str(),
                       backups.empty() ? "the backup folder" : backups.string().c_str()),
                MB_OK | MB_ICONWARNING);
    return false;
}

}  // namespace velk
