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
#include "platform/PathForm.h"
#include "platform/ProgramFault.h"
#include "platform/ProgramLog.h"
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

bool IsFolderThere(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

// The same path as the file system resolves it, whether or not anything is there.
bool SamePath(const fs::path& a, const fs::path& b)
{
    return ResolvedPath(a) == ResolvedPath(b);
}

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
    // Kept nowhere: a save where its files pass their checks, which read them again, or fail
    // them only as the last save known to fail them does (a copy made of a damaged store).
    const DSDamage damage = store_.SurveyStoreFolder(step.doomed);
    if (damage.Sound())
        return false;
    const DSDamage known = step.root.empty() ? DSDamage() : store_.CopyDamage(step.root.string() + "/");
    return known.Sound() || !damage.SameChecks(known);
}

bool SaveGuard::DocumentIn(const std::vector<fs::path>& folders, const std::string& bytes, const fs::path& leftOut)
{
    std::error_code error;
    for (const fs::path& folder : folders) {
        for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator(); it.increment(error)) {
            const fs::path& other = it->path();
            const bool isDocument = other.extension() == ".vlk" && it->is_regular_file(error);
            if (isDocument && (leftOut.empty() || !IsSameOrInside(other, leftOut)) &&
                fs::file_size(other, error) == bytes.size() && !error && ReadBinaryFile(other) == bytes)
                return true;
        }
        error.clear();
    }
    return false;
}

bool SaveGuard::DocumentKeptElsewhere(const Step& step, const std::vector<fs::path>& backups) const
{
    const fs::path document = step.doomed / kSafetyCopyDocumentName;
    std::error_code error;
    if (!fs::is_regular_file(document, error))
        return true;
    const std::optional<std::string> bytes = ReadBinaryFile(document);
    if (!bytes)
        return false;
    // One its binding does not name was put there from another save: it is no save's document.
    if (!CTsxDataStore::CopyBindingNames(step.doomed, *bytes))
        return true;
    // Wherever a document of the save may lie: beside a store, in a safety copy, in a backup.
    std::vector<fs::path> folders = backups;
    if (!step.root.empty())
        folders.insert(folders.end(), {step.root, step.root / kSafetyCopyName});
    if (!step.replacement.empty())
        folders.insert(folders.end(), {step.replacement, step.replacement.parent_path()});
    return DocumentIn(folders, *bytes, step.doomed);
}

bool SaveGuard::DocumentFileKeptElsewhere(const Step& step, const std::vector<fs::path>& backups) const
{
    if (step.document.empty())
        return true;
    const std::optional<std::string> bytes = ReadBinaryFile(step.document);
    // A file that is not there, or holds no document, keeps no save.
    if (!bytes || bytes->empty() || (checkDocument_ && !checkDocument_(*bytes)))
        return true;
    std::vector<fs::path> folders = backups;
    if (!step.replacement.empty())
        folders.push_back(step.replacement);
    if (!step.root.empty())
        folders.insert(folders.end(), {step.root, step.root / kSafetyCopyName});
    return DocumentIn(folders, *bytes, step.document);
}

bool SaveGuard::DestroysNoSave(const Step& step, fs::path& keptIn) const
{
    keptIn.clear();
    const std::vector<fs::path> backups = NamedBackups();
    return StoreKeptElsewhere(step, backups, keptIn) && DocumentKeptElsewhere(step, backups) &&
           DocumentFileKeptElsewhere(step, backups);
}

void SaveGuard::SayRefused(const Step& step, const std::string& text) const
{
    // Nothing stays held while the engineer reads why the step was not taken; a step after it
    // reads its files again.
    if (kept_)
        kept_->Forget();
    if (step.quiet)
        WriteProgramLog(text);
    else
        ShowMessage(text, MB_OK | MB_ICONWARNING);
}

bool SaveGuard::WeighsFolder(const Step& step) const
{
    const fs::path& folder = step.doomed;
    for (const char* part : {kStoreName, kSafetyCopyName}) {
        Step weighed = step;
        weighed.wholeFolder = false;
        weighed.doomed = folder / part;
        weighed.replacement = std::string(part) == kStoreName ? step.replacement : fs::path();
        weighed.document.clear();
        if (IsFolderThere(weighed.doomed) && !WeighsSave(weighed))
            return false;
    }
    std::error_code error;
    std::vector<fs::path> documents;
    for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        if (it->path().extension() == ".vlk" && it->is_regular_file(error))
            documents.push_back(it->path());
    }
    const std::vector<fs::path> backups = NamedBackups();
    for (const fs::path& document : documents) {
        Step weighed = step;
        weighed.wholeFolder = false;
        weighed.doomed.clear();
        weighed.replacement = step.replacement.empty() ? fs::path() : step.replacement.parent_path();
        weighed.document = document;
        if (!WeighsDocumentFile(weighed, backups))
            return false;
    }
    return true;
}

bool SaveGuard::WeighsSave(const Step& step) const
{
    if (step.wholeFolder)
        return WeighsFolder(step);
    const std::vector<fs::path> backups = NamedBackups();
    fs::path keptIn;
    const fs::path folder = BackupFolder();
    const std::string where = folder.empty() ? "the backup folder" : folder.string();
    if (!StoreKeptElsewhere(step, backups, keptIn)) {
        SayRefused(step, Format("%s was not done: the datastore in %s passes its checks and is kept whole nowhere "
                                "else (not in the datastore, the safety copy or a backup in %s). Nothing was changed.",
                                step.what.c_str(), step.doomed.string().c_str(), where.c_str()));
        return false;
    }
    if (!DocumentKeptElsewhere(step, backups)) {
        SayRefused(step, Format("%s was not done: the document %s kept with that save is kept nowhere else (not "
                                "beside the datastore, in the safety copy or in a backup in %s). Nothing was changed.",
                                step.what.c_str(), (step.doomed / kSafetyCopyDocumentName).string().c_str(),
                                where.c_str()));
        return false;
    }
    return WeighsDocumentFile(step, backups);
}

bool SaveGuard::WeighsDocumentFile(const Step& step, const std::vector<fs::path>& backups) const
{
    if (DocumentFileKeptElsewhere(step, backups))
        return true;
    const fs::path folder = BackupFolder();
    SayRefused(step, Format("%s was not done: the document %s would go, and it is kept nowhere else (not in the "
                            "safety copy or a backup in %s). Nothing was changed.",
                            step.what.c_str(), step.document.string().c_str(),
                            folder.empty() ? "the backup folder" : folder.string().c_str()));
    return false;
}

bool SaveGuard::WeighsCommit(const Step& step) const
{
    // The store is weighed by the commit itself, record by record against the copy, as it takes
    // it (SafetyCopyFolder::CommitDataStore): no damage goes over what the copy holds whole.
    // The copy's document goes with the last save, where it is that of the document file the save
    // replaces; one of another save goes only where it is whole elsewhere. Without a document file
    // named, the store alone is weighed (its document was weighed before the save wrote it).
    if (step.document.empty())
        return true;
    // The copy's binding names the document saved with it: where it names the document file, the
    // copy keeps no other save's (a document it does not name is no save's, DocumentKeptElsewhere).
    const std::optional<std::string> file =
        step.documentBytes ? std::optional<std::string>(*step.documentBytes) : ReadBinaryFile(step.document);
    if (file && CTsxDataStore::CopyBindingNames(step.doomed, *file))
        return true;
    const std::optional<std::string> kept = ReadBinaryFile(step.doomed / kSafetyCopyDocumentName);
    if (!kept || file == kept)
        return true;
    const std::vector<fs::path> backups = NamedBackups();
    if (DocumentKeptElsewhere(step, backups))
        return true;
    const fs::path folder = BackupFolder();
    SayRefused(step, Format("%s was not done: the safety copy keeps the document %s of another save, and it is kept "
                            "nowhere else (not beside the datastore or in a backup in %s). Nothing was changed.",
                            step.what.c_str(), (step.doomed / kSafetyCopyDocumentName).string().c_str(),
                            folder.empty() ? "the backup folder" : folder.string().c_str()));
    return false;
}

SavePermit SaveGuard::MayGoOn(const Step& step) const
{
    SavePermit granted(step.what, {step.doomed, step.document});
    switch (step.kind) {
    case Step::Kind::Weigh: return WeighsSave(step) ? granted : SavePermit::Refused(step.what);
    case Step::Kind::Revert: {
        // The store's bytes are the copy's but for what this run changed since the two were
        // marked equal: a close drops those, and the last save stays whole in the copy.
        const std::string root = step.root.string() + "/";
        const bool store = step.doomed == step.root / kStoreName;
        const bool vouchedCopy = store && store_.CopyVouched(root);
        if (vouchedCopy || (store && step.recordByRecord && store_.StoreFollowed(root))) {
            if (!WeighsDocumentFile(step, NamedBackups()))
                return SavePermit::Refused(step.what);
            // Granted on the strength of the copy (or the store) this run vouches for, not of bytes
            // read: it holds only while those files are the ones vouched for now.
            SavePermit vouched = granted;
            for (const char* extension : {".dir", ".ndx", ".dat"})
                vouched.ReliesOn(step.root / (vouchedCopy ? kSafetyCopyName : kStoreName) /
                                 (std::string(kStoreName) + extension));
            return vouched;
        }
        return WeighsSave(step) ? granted : SavePermit::Refused(step.what);
    }
    case Step::Kind::Commit: return WeighsCommit(step) ? granted : SavePermit::Refused(step.what);
    case Step::Kind::NewDocuments: return NewDocumentsPermit(step);
    case Step::Kind::OwnWork: return OwnWorkPermit(step);
    }
    return SavePermit::Refused(step.what);
}

SavePermit SaveGuard::NewDocumentsPermit(const Step& step) const
{
    const fs::path root = LocalPath(kDefaultRoot);
    const fs::path store = root / kStoreName;
    const fs::path copy = root / kSafetyCopyName;
    if (SamePath(step.doomed, root))
        return SavePermit(step.what, {store, copy, step.document});
    if (SamePath(step.doomed, store) || SamePath(step.doomed, copy))
        return SavePermit(step.what, {step.doomed, step.document});
    ReportProgramFault(Format("%s was not done: %s is not the store of new documents or its safety copy.",
                              step.what.c_str(), step.doomed.string().c_str()));
    return SavePermit::Refused(step.what);
}

void SaveGuard::MadeByThisRun(const fs::path& path) const
{
    if (const std::optional<DSFile::Identity> id = DSFile::IdentityAt(path.string()))
        made_.push_back({path, *id});
}

SavePermit SaveGuard::OwnWorkPermit(const Step& step) const
{
    const std::optional<DSFile::Identity> id = DSFile::IdentityAt(step.doomed.string());
    // Nothing there: nothing to destroy.
    if (!id)
        return SavePermit::Refused(step.what);
    if (std::any_of(made_.begin(), made_.end(), [&](const Made& made) { return made.id == *id; })) {
        WriteProgramLog(Format("%s: %s goes, made by this run and relied on by nothing.", step.what.c_str(),
                               step.doomed.string().c_str()));
        return SavePermit(step.what, {step.doomed, step.document});
    }
    // Made here by this run, but another is there now: whatever put it there may rely on it.
    if (std::any_of(made_.begin(), made_.end(), [&](const Made& made) { return SamePath(made.path, step.doomed); })) {
        WriteProgramLog(Format("%s was not done: %s is no longer what this run made there.", step.what.c_str(),
                               step.doomed.string().c_str()));
        return SavePermit::Refused(step.what);
    }
    ReportProgramFault(Format("%s was not done: %s was not made by this run, and what an earlier run left is never "
                              "removed on a step's word.",
                              step.what.c_str(), step.doomed.string().c_str()));
    return SavePermit::Refused(step.what);
}

}  // namespace velk
