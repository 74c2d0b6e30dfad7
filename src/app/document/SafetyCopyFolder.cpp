#include "app/document/SafetyCopyFolder.h"

#include <system_error>

#include "app/document/DocFiles.h"
#include "app/document/DocPaths.h"
#include "app/RefreshFlags.h"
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

SafetyCopyFolder::SafetyCopyFolder(CRefreshFlags& flags, StoreAccess& store, const SaveGuard& guard)
    : flags_(flags), store_(store), guard_(guard)
{
}

bool SafetyCopyFolder::Commit(const std::string& rootText, const DocumentFile& document, const SavePermit& permit,
                              std::error_code& error, fs::path& failed, bool follow, const DSDamage* known)
{
    const fs::path root = LocalPath(rootText);
    const fs::path store = root / kStoreName;
    const fs::path copy = root / kSafetyCopyName;
    if (!IsFolder(store)) {
        error = std::make_error_code(std::errc::no_such_file_or_directory);
        failed = store;
        return false;
    }
    // The safety copy is what a close puts back: it is replaced only by a complete copy, with
    // its document, durable before its name says it is there.
    const fs::path staged = root / working::kStagedCopy;
    // A stage left under the name (a commit cut short, of this run or an earlier one) goes to a
    // numbered removal name, which the open's tidying removes where the guard allows: it is
    // no save of its own, but nothing removes it on this step's word.
    failed = staged;
    if (!KeepEarlierLeftover(staged) || !fs::create_directory(staged, error)) {
        if (!error)
            error = std::make_error_code(std::errc::file_exists);
        return false;
    }
    guard_.MadeByThisRun(staged);
    const auto dropStaged = [&] {
        RemoveWhole(staged, guard_.MayGoOn({.kind = SaveGuard::Step::Kind::OwnWork,
                                            .what = "Removing the safety copy this save staged",
                                            .doomed = staged}));
    };
    // The store's own files; what a person put in the store's folder stays there, and what one put
    // in the copy's stays in the copy's.
    std::vector<fs::path> leftOut = CopyOnlyFiles(store);
    for (const fs::path& entry : EntriesNotOwnedIn(store))
        leftOut.push_back(entry);
    bool made = CopyContents(store, staged, leftOut, error, failed, &CopyStoreFile) &&
                (!IsFolder(copy) || CarryEntriesNotOwned(copy, staged, error));
    if (made) {
        failed = staged;
        made = document.bytes.empty() || CTsxDataStore::SetCopyDocument(staged, document.bytes, error);
    }
    if (!made || !SyncFolderTree(staged, error)) {
        dropStaged();
        return false;
    }
    // What the copy fails of its checks is known with it (a copy made of a store that fails them
    // is never sealed as whole): read as it was staged, before it takes the copy's name.
    const DSDamage damage = known ? known->Checked() : store_.SurveyStoreFolder(staged).Checked();
    if (!ReplaceFolder(staged, copy, permit, true)) {
        error = std::make_error_code(std::errc::io_error);
        failed = copy;
        dropStaged();
        return false;
    }
    // From here the store's changes are followed, so the next commit copies only those.
    if (!follow || store_.MarkCopyEqual(rootText))
        store_.SetCopyDamage(rootText, damage);
    return true;
}

SafetyCopyFolder::CopyRemake SafetyCopyFolder::MakeCopyAnew(const std::string& root, const DocumentFile& document)
{
    const fs::path local = LocalPath(root);
    if (!MergeWithCopy(root))
        return CopyRemake::Refused;
    const SavePermit permit =
        guard_.MayGoOn({.what = "Making the safety copy anew", .doomed = local / kSafetyCopyName,
                        .replacement = local / kStoreName, .root = local});
    if (!permit)
        return CopyRemake::Refused;
    std::error_code error;
    fs::path failed;
    return Commit(root, document, permit, error, failed) ? CopyRemake::Made : CopyRemake::Failed;
}

bool SafetyCopyFolder::MergeWithCopy(const std::string& root)
{
    const fs::path local = LocalPath(root);
    const fs::path store = local / kStoreName;
    if (!IsFolder(local / kSafetyCopyName) || !StoreHoldsFiles(root))
        return true;
    const DSDamage storeDamage = StoreDamage(root);
    if (storeDamage.Sound())
        return true;
    const DSDamage copyDamage = store_.SurveyStoreFolder(local / kSafetyCopyName);
    if (copyDamage.Sound())
        return true;
    const std::string copyText = JoinPath(WithSlash(root), kSafetyCopyName);
    const std::string found = Format("The datastore in %s fails its checks (%s), and its safety copy %s fails its "
                                     "checks too (%s)",
                                     WithSlash(root).c_str(), CTsxDataStore::DamageText(storeDamage).c_str(),
                                     copyText.c_str(), CTsxDataStore::DamageText(copyDamage).c_str());
    const auto opensAsItIs = [&](const std::string& why) {
        ShowMessage(found + why +
                        ": what can still be read of the datastore opens, and devices whose configuration cannot be "
                        "read open empty.",
                    MB_OK | MB_ICONWARNING);
    };
    std::error_code cause;
    std::vector<std::string> failed;
    std::vector<std::string> fromCopy;
    std::vector<std::string> fromNeither;
    // What the copy gives that the store cannot, looked at first: nothing, and the store opens as
    // it is.
    store_.MergeWithCopy(root, {}, fromCopy, fromNeither, true, failed, cause);
    if (fromCopy.empty()) {
        opensAsItIs("");
        return true;
    }
    fromCopy.clear();
    fromNeither.clear();
    // Both as they were found first: a configuration neither gives whole may still be read there by hand.
    const std::string keptStore = keepDamaged_ ? keepDamaged_(root, Kept::StoreAtClose) : std::string();
    const std::string keptCopy = keptStore.empty() || !keepDamaged_ ? std::string() : keepDamaged_(root, Kept::CopyAtClose);
    if (keptCopy.empty()) {
        opensAsItIs("; they could not be kept as they were found, so they were not put together");
        return false;
    }
    const fs::path work = MakeWorkFolder(root, cause);
    const SavePermit permit = guard_.MayGoOn({.what = "Putting together the datastore and its safety copy",
                                              .doomed = store,
                                              .replacement = work / kStoreName,
                                              .root = local});
    const bool built = !work.empty() && permit &&
                       store_.MergeWithCopy(root, work, fromCopy, fromNeither, false, failed, cause) &&
                       CarryEntriesNotOwned(store, work / kStoreName, cause) &&
                       ReplaceFolder(work / kStoreName, store, permit);
    DropWorkFolder(work);
    if (!built) {
        opensAsItIs(Format("; they could not be put together device by device (%s)",
                           failed.empty() ? "their files" : ListInWords(failed).c_str()));
        return false;
    }
    std::string said = found + ". Each configuration was taken from whichever of the two holds it whole.";
    if (!fromCopy.empty())
        said += Format(" The configuration%s of %s %s taken from the safety copy.", fromCopy.size() == 1 ? "" : "s",
                       ListInWords(fromCopy).c_str(), fromCopy.size() == 1 ? "was" : "were");
    if (!fromNeither.empty())
        said += Format(" The configuration%s of %s could be read in neither: %s empty.",
                       fromNeither.size() == 1 ? "" : "s", ListInWords(fromNeither).c_str(),
                       fromNeither.size() == 1 ? "it opens" : "they open");
    said += Format(" Both are kept as they were found, in the recovery backups %s and %s.", keptStore.c_str(),
                   keptCopy.c_str());
    ShowMessage(said, MB_OK | MB_ICONWARNING);
    return true;
}

SavePermit SafetyCopyFolder::MayCommit(const std::string& root, const std::string& documentPath,
                                       const std::string* documentBytes)
{
    const fs::path local = LocalPath(root);
    return guard_.MayGoOn({.kind = SameFolder(root, kDefaultRoot) ? SaveGuard::Step::Kind::NewDocuments
                                                                    : SaveGuard::Step::Kind::Commit,
                           .what = "Saving the configuration",
                           .doomed = local / kSafetyCopyName,
                           .replacement = local / kStoreName,
                           .root = local,
                           .document = documentPath.empty() ? fs::path() : LocalPath(documentPath),
                           .documentBytes = documentBytes});
}

bool SafetyCopyFolder::RefuseUnreadableStore(const std::string& root, const char* refused)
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

bool SafetyCopyFolder::BeginStoreStep(const std::string& root, const char* refused)
{
    // A store that vanished (deleted, unmounted) or cannot be read is neither copied over its
    // safety copy nor replaced by it, and is not reopened: that would make an empty one.
    if (RefuseUnreadableStore(root, refused))
        return false;
    if (flags_.ExportPending && automaticExport_) {
        automaticExport_();
        flags_.ExportPending = false;
    }
    return true;
}

bool SafetyCopyFolder::CommitOrRevertDataStore(const std::string& root, int revert, const DocumentFile& document,
                                               const SavePermit& permit)
{
    return revert ? RevertDataStore(root, document.path) : CommitDataStore(root, document, permit);
}

bool SafetyCopyFolder::CommitDataStore(const std::string& root, const DocumentFile& document, const SavePermit& given,
                                       bool builtWhole)
{
    if (!BeginStoreStep(root, "nothing was saved"))
        return false;
    // The commit's permit, asked now where the caller did not ask before it wrote the document.
    const SavePermit asked = given ? SavePermit() : MayCommit(root, {});
    const SavePermit& permit = given ? given : asked;
    if (!permit)
        return false;
    // A copy brought up to date by what changed needs no closed store: the store's committed
    // bytes are what it takes. Its edit copies go, as the store's reopening would drop them.
    const std::string bytes(document.bytes);
    if (store_.UpdateCopy(root, bytes.empty() ? nullptr : &bytes, permit)) {
        store_.DropEditCopies();
        // A save ends what a close could not put back: the store and the copy hold the new save.
        const DSDamage known = store_.CopyDamage(root);
        if (known != known.Checked())
            store_.SetCopyDamage(root, known.Checked());
        return true;
    }
    // What this run wrote since another program put other files in the store's place went into
    // files no one opens again: the files there now are not this document's to save.
    if (!store_.StoreFilesInPlace()) {
        SayStoreFilesReplaced(root, "Saving the configuration");
        return false;
    }
    store_.CloseStore();
    const bool done = CommitWhole(root, document, builtWhole);
    store_.OpenStore(root);
    return done;
}

namespace {

// "Failed to save document." with where, and why where the system said why.
std::string FailedToSave(const fs::path& failed, const std::error_code& error, const std::string& root)
{
    const fs::path where = failed.empty() ? LocalPath(root) : failed;
    return "Failed to save document.\n" + (error ? FailureLineIn(where, error, root) : PathInFormOf(where, root));
}

// The texts joined into one sentence's list, the first letter made a capital.
std::string SentenceOf(const std::vector<std::string>& texts)
{
    std::string joined = ListInWords(texts);
    if (!joined.empty())
        joined[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(joined[0])));
    return joined;
}

}  // namespace

bool SafetyCopyFolder::CommitWhole(const std::string& root, const DocumentFile& document, bool builtWhole)
{
    // A store this save built whole a moment ago, with no copy beside it yet, fails nothing and
    // puts nothing over a last save: it is not read for it.
    const CTsxDataStore::CommitWeighing weighing =
        builtWhole && !IsFolder(LocalPath(root) / kSafetyCopyName) ? CTsxDataStore::CommitWeighing()
                                                                   : store_.WeighAgainstCopy(root);
    LastSaveFallback lastSave{LocalPath(root) / kSafetyCopyName, {}, {}};
    if (weighing.PutsDamageOverWhole() && !RebuildFromLastSave(root, lastSave))
        return false;
    // Weighed again right before the copy is made: the document, the version file and the export
    // were written since the permit was asked.
    std::error_code error;
    fs::path failed;
    const SavePermit whole = MayCommit(root, {});
    // A store the weighing read whole and nothing rebuilt since: the copy takes the bytes it read.
    const bool done = whole && Commit(root, document, whole, error, failed, true,
                                      weighing.PutsDamageOverWhole() ? nullptr : &weighing.storeDamage);
    // A safety copy that was not refreshed still holds the previous save, which a close would
    // put back: the save did not happen whole. A refusal of the guard said why already.
    if (!done) {
        if (whole)
            ShowMessage(FailedToSave(failed, error, root), MB_OK | MB_ICONWARNING);
        return false;
    }
    std::string said;
    if (weighing.PutsDamageOverWhole()) {
        const std::string found = weighing.storeFault.fault != DSDamage::Fault::None
                                      ? CTsxDataStore::DamageText(weighing.storeFault)
                                      : SentenceOf(weighing.overWhole) +
                                            (weighing.overWhole.size() == 1 ? " is" : " are") + " damaged or missing";
        // Damage the open already found is not said to have come while the document was open.
        const char* when = weighing.storeDamage.SameChecks(store_.FoundAtOpen(root))
                               ? "failed its checks when the document was opened"
                               : "was damaged while the document was open";
        said = Format("The datastore in %s %s (%s): it was saved anew, device by device, and the damaged one is kept "
                      "as it was found in a recovery backup.",
                      WithSlash(root).c_str(), when, found.c_str());
        const std::string taken = SayTakenFromLastSave(root, lastSave);
        if (!taken.empty())
            said += " " + taken;
    } else if (!weighing.alike.empty() || !weighing.notInLastSave.empty()) {
        said = "The configuration was saved.";
        const auto sayDamaged = [&](const std::vector<std::string>& texts, const char* lastSave) {
            if (texts.empty())
                return;
            const bool one = texts.size() == 1;
            said += Format(" %s %s damaged in the datastore in %s%s: %s went into the save as %s.",
                           SentenceOf(texts).c_str(), one ? "is" : "are", WithSlash(root).c_str(), lastSave,
                           one ? "it" : "they", one ? "it is" : "they are");
        };
        sayDamaged(weighing.alike, ", as in the last save");
        sayDamaged(weighing.notInLastSave, " (the last save holds none of it)");
    }
    if (!said.empty())
        ShowMessage(said, MB_OK | MB_ICONWARNING);
    return true;
}

void SafetyCopyFolder::SayStoreFilesReplaced(const std::string& root, const std::string& step)
{
    ShowMessage(Format("%s was not done: another program replaced the files of the datastore in %s while the document "
                       "was open. What they hold now is not this document's, and what was changed since they were "
                       "replaced went into files that cannot be opened again. Nothing was changed: the safety copy %s "
                       "keeps the last save, which closing without saving keeps.",
                       step.c_str(), WithSlash(root).c_str(), JoinPath(WithSlash(root), kSafetyCopyName).c_str()),
                MB_OK | MB_ICONWARNING);
}

std::string SafetyCopyFolder::SayTakenFromLastSave(const std::string& root, const LastSaveFallback& lastSave)
{
    std::string said;
    const std::string store = JoinPath(WithSlash(root), kStoreName);
    if (!lastSave.taken.empty()) {
        const bool one = lastSave.taken.size() == 1;
        said = Format("The configuration%s of %s could not be read in the datastore %s: %s last saved one%s went into "
                      "the save in %s place.",
                      one ? "" : "s", ListInWords(lastSave.taken).c_str(), store.c_str(), one ? "its" : "their",
                      one ? "" : "s", one ? "its" : "their");
    }
    if (!lastSave.emptied.empty()) {
        const bool one = lastSave.emptied.size() == 1;
        said += Format("%sThe configuration%s of %s could be read neither in the datastore %s nor in its last save: "
                       "%s saved empty.",
                       said.empty() ? "" : " ", one ? "" : "s", ListInWords(lastSave.emptied).c_str(), store.c_str(),
                       one ? "it is" : "they are");
    }
    return said;
}

bool SafetyCopyFolder::RebuildFromLastSave(const std::string& root, LastSaveFallback& lastSave)
{
    const fs::path local = LocalPath(root);
    const fs::path work = local / working::kRebuiltStore;
    const auto dropWork = [&] {
        if (IsFolder(work))
            RemoveWhole(work, guard_.MayGoOn({.kind = SaveGuard::Step::Kind::OwnWork,
                                              .what = "Removing the datastore the save built anew",
                                              .doomed = work}));
    };
    // What an earlier run left under the working name is kept aside, never taken for this one's.
    std::vector<std::string> failed;
    std::error_code cause;
    if (!KeepEarlierLeftover(work) || !fs::create_directory(work, cause)) {
        if (!cause)
            cause = std::make_error_code(std::errc::file_exists);
    } else {
        guard_.MadeByThisRun(work);
    }
    if (cause || !store_.RebuildStore(root, work, lastSave, failed, cause)) {
        dropWork();
        std::string text = Format("Saving the configuration was not done: the datastore in %s was damaged while the "
                                  "document was open, and it could not be saved anew device by device (%s). Nothing "
                                  "was changed: the safety copy %s keeps the last save. Save As into another folder "
                                  "saves what can still be read of it, or close without saving to keep the last save.",
                                  WithSlash(root).c_str(), failed.empty() ? "its files" : ListInWords(failed).c_str(),
                                  JoinPath(WithSlash(root), kSafetyCopyName).c_str());
        if (cause)
            text += "\n" + FailureLineIn(work, cause, root);
        ShowMessage(text, MB_OK | MB_ICONWARNING);
        return false;
    }
    // The damaged store is kept as it was found first: a record the copy could not give back may
    // still be read there by hand.
    if (keepDamaged_ && keepDamaged_(root, Kept::StoreBeforeSave).empty()) {
        dropWork();
        return false;
    }
    const SavePermit permit = guard_.MayGoOn({.what = "Putting the datastore saved anew in the damaged one's place",
                                              .doomed = local / kStoreName,
                                              .replacement = work / kStoreName,
                                              .root = local});
    // What a person put in the store folder goes along, as a revert carries it.
    std::error_code error;
    const bool replaced = permit && CarryEntriesNotOwned(local / kStoreName, work / kStoreName, error) &&
                          ReplaceFolder(work / kStoreName, local / kStoreName, permit);
    dropWork();
    return replaced;
}

bool SafetyCopyFolder::RevertDataStore(const std::string& root, const std::string& documentPath)
{
    if (!BeginStoreStep(root, "it was not put back to its last save"))
        return false;
    const bool copyThere = IsFolder(LocalPath(root) / kSafetyCopyName);
    // A new document's store is put back by its copy's folder taking its place: its own files
    // go, so they are not made durable first.
    if (SameFolder(root, kDefaultRoot) && copyThere)
        store_.CloseStoreToReplace();
    else
        store_.CloseStore();
    DSDamage left;
    const bool done = RevertStoreFolder(root, documentPath, {}, &left);
    // A revert that found no copy to put back leaves none: one is made of the store where there
    // is room, so that the close seals one for the next open to compare with, carrying what the
    // revert could not give back for that open to say.
    if (done && !documentPath.empty() && !SameFolder(root, kDefaultRoot) && !IsFolder(LocalPath(root) / kSafetyCopyName)) {
        const std::optional<std::string> saved = ReadBinaryFile(LocalPath(documentPath));
        std::error_code error;
        fs::path failed;
        if (Commit(root, {documentPath, saved.value_or(std::string())}, {}, error, failed) && !left.None()) {
            DSDamage known = store_.CopyDamage(root);
            known.records.insert(known.records.end(), left.records.begin(), left.records.end());
            known.lastSaveMissing = left.lastSaveMissing;
            store_.SetCopyDamage(root, known);
        }
    }
    store_.OpenStore(root);
    return done;
}

SavePermit SafetyCopyFolder::MayRevert(const std::string& root, const std::string& documentPath, bool quiet) const
{
    const fs::path local = LocalPath(root);
    return guard_.MayGoOn({.kind = SaveGuard::Step::Kind::Revert,
                           .what = "Putting the datastore back to its safety copy",
                           .doomed = local / kStoreName,
                           .replacement = local / kSafetyCopyName,
                           .root = local,
                           .document = documentPath.empty() ? fs::path() : LocalPath(documentPath),
                           .quiet = quiet});
}

SavePermit SafetyCopyFolder::RevertPermit(const std::string& root, const std::string& documentPath,
                                          const SavePermit& granted) const
{
    return granted && granted.StillHolds() ? granted : MayRevert(root, documentPath, false);
}

bool SafetyCopyFolder::RevertStoreFolder(const std::string& root, const std::string& documentPath,
                                         const SavePermit& granted, DSDamage* closing)
{
    const fs::path local = LocalPath(root);
    // A new document's store is emptied at every new document: its copy is not kept.
    if (SameFolder(root, kDefaultRoot)) {
        if (!IsFolder(local / kSafetyCopyName))
            return true;
        const SavePermit permit = guard_.MayGoOn({.kind = SaveGuard::Step::Kind::NewDocuments,
                                                  .what = "Putting the store of new documents back",
                                                  .doomed = local / kStoreName,
                                                  .root = local});
        return ReplaceFolder(local / kSafetyCopyName, local / kStoreName, permit);
    }
    if (!IsFolder(local / kSafetyCopyName)) {
        KeepStoreWithoutLastSave(root, closing);
        return true;
    }
    // By what changed, where this run vouches for the copy; the two are then read, and what
    // another process wrote to either meanwhile shows as a difference. The copy is read whole and
    // checked before any of its bytes go into the store: a write that moved no time of its files
    // (through a mapping, on a file system in memory) shows only there. With nothing changed
    // since the two were marked equal, none of its bytes go.
    const bool vouched = store_.CopyVouched(root);
    const bool takesNothing = vouched && store_.IsCopyEqual(root);
    DSDamage faults = CopyFaults(root, takesNothing);
    if (vouched && faults.Sound()) {
        const SavePermit permit = RevertPermit(root, documentPath, granted);
        // The document first: cut short after it, the store still holds the unsaved changes
        // beside the copy of the last save, which the next open offers to put back whole.
        if (!permit || !PutBackDocument(root, documentPath, permit))
            return false;
        if (store_.RevertToCopy(root, permit) && store_.CopyReadEqual(root))
            return true;
        faults = CopyFaults(root, false);
    }
    // A copy that fails its checks (or lacks a file) gives back what it holds whole, record by
    // record; the rest is the store's where it is the last save's, or said.
    if (!faults.Sound())
        return PutBackRecordByRecord(root, documentPath, vouched ? SavePermit() : granted, faults, closing);
    // A permit given for a copy vouched for stands only while the two were not read to differ. The
    // close keeps the copy (and what a person put in its folder); the folder a Save As left uses it
    // up, but where a person put something in the copy's folder.
    return PutCopyInStoresPlace(root, documentPath, vouched || !granted ? SavePermit() : granted,
                                closing || !EntriesNotOwnedIn(local / kSafetyCopyName).empty(), closing);
}

DSDamage SafetyCopyFolder::CopyFaults(const std::string& root, bool takesNothing)
{
    if (takesNothing)
        return {};
    // A copy made of a store that failed its checks fails them alike: that damage is its save's,
    // known since it was made, not another process's.
    const DSDamage found = store_.SurveyStoreFolder(LocalPath(root) / kSafetyCopyName);
    const DSDamage known = store_.CopyDamage(root);
    return !known.Sound() && found.SameChecks(known) ? DSDamage() : found.Checked();
}

fs::path SafetyCopyFolder::MakeWorkFolder(const std::string& root, std::error_code& cause)
{
    const fs::path work = LocalPath(root) / working::kRebuiltStore;
    // What an earlier run left under the working name is kept aside, never taken for this one's.
    if (!KeepEarlierLeftover(work) || !fs::create_directory(work, cause)) {
        if (!cause)
            cause = std::make_error_code(std::errc::file_exists);
        return {};
    }
    guard_.MadeByThisRun(work);
    return work;
}

void SafetyCopyFolder::DropWorkFolder(const fs::path& work)
{
    if (!work.empty() && IsFolder(work))
        RemoveWhole(work, guard_.MayGoOn({.kind = SaveGuard::Step::Kind::OwnWork,
                                          .what = "Removing the datastore built anew beside the store",
                                          .doomed = work}));
}

namespace {

// The devices in the engineer's words, with "is" or "are".
std::string DevicesAre(const std::vector<std::string>& devices)
{
    return ListInWords(devices) + (devices.size() == 1 ? " is" : " are");
}

// What a close could not put back of the last save, in the engineer's words: the devices that
// kept changes never saved, and those made empty.
std::string CouldNotPutBack(const std::vector<std::string>& unsaved, const std::vector<std::string>& emptied)
{
    std::string said;
    if (!unsaved.empty())
        said += Format(" The last saved configuration of %s could not be read in the safety copy: %s as the "
                       "datastore held %s, with changes that were not saved.",
                       ListInWords(unsaved).c_str(), DevicesAre(unsaved).c_str(), unsaved.size() == 1 ? "it" : "them");
    if (!emptied.empty())
        said += Format(" The configuration of %s could be read neither in the safety copy nor in the datastore: %s "
                       "empty.",
                       ListInWords(emptied).c_str(), emptied.size() == 1 ? "it is" : "they are");
    return said;
}

}  // namespace

void SafetyCopyFolder::KeepStoreWithoutLastSave(const std::string& root, DSDamage* closing)
{
    // Only a copy this run kept beside the store it follows went missing behind its back; a
    // store with no copy of its own (one a restore brought in) has none to miss.
    if (!store_.StoreFollowed(root))
        return;
    const std::optional<std::vector<std::string>> changed = store_.ObjectsChangedSinceCopy(root);
    const std::string copy = JoinPath(WithSlash(root), kSafetyCopyName);
    std::string held = "nothing in it was changed since the last save";
    if (!changed)
        held = "it holds whatever was changed since the last save";
    else if (!changed->empty())
        held = Format("the configuration%s of %s %s changes that were not saved", changed->size() == 1 ? "" : "s",
                      ListInWords(*changed).c_str(), changed->size() == 1 ? "holds" : "hold");
    ShowMessage(Format("The safety copy %s is missing: there is no last save to put the datastore in %s back to, and it "
                       "was kept as it is: %s.",
                       copy.c_str(), WithSlash(root).c_str(), held.c_str()),
                MB_OK | MB_ICONWARNING);
    if (!closing)
        return;
    closing->lastSaveMissing = !changed;
    for (const std::string& object : changed.value_or(std::vector<std::string>()))
        closing->records.push_back({object, DSDamage::Kind::UnsavedWork});
}

bool SafetyCopyFolder::PutBackRecordByRecord(const std::string& root, const std::string& documentPath,
                                             const SavePermit& granted, const DSDamage& copyDamage, DSDamage* closing)
{
    const fs::path local = LocalPath(root);
    const fs::path store = local / kStoreName;
    const std::string copyText = JoinPath(WithSlash(root), kSafetyCopyName);
    const std::string found = Format("The safety copy %s fails its checks (%s).", copyText.c_str(),
                                     CTsxDataStore::DamageText(copyDamage).c_str());
    // Which of the store's records are still the last save's, read before anything changes. Where
    // this run did not follow the store, its records may hold another save than the copy's: the
    // copy is not put over them.
    const std::optional<std::vector<std::string>> changed = store_.ObjectsChangedSinceCopy(root);
    const SavePermit permit =
        !changed ? SavePermit()
        : granted && granted.StillHolds()
            ? granted
            : guard_.MayGoOn({.kind = SaveGuard::Step::Kind::Revert,
                              .what = "Putting the datastore back to its safety copy",
                              .doomed = store,
                              .replacement = local / kSafetyCopyName,
                              .root = local,
                              .document = documentPath.empty() ? fs::path() : LocalPath(documentPath),
                              .recordByRecord = true});
    if (!permit) {
        ShowMessage(found + Format(" It was not put back, and the datastore in %s was kept as it is.",
                                   WithSlash(root).c_str()),
                    MB_OK | MB_ICONWARNING);
        return false;
    }
    // A store that fails its checks is kept as it is first: its other records may hold the newer
    // configurations.
    std::string keptStore;
    const DSDamage storeDamage = StoreDamage(root);
    if (StoreHoldsFiles(root) && !storeDamage.Sound()) {
        keptStore = keepDamaged_ ? keepDamaged_(root, Kept::StoreAtClose) : std::string();
        if (keptStore.empty())
            return false;
    }
    // The copy's document first, where the copy still vouches for it; else the document file is
    // the last save's as it stands (no edit writes it).
    if (LastSavedDocument(root) && !PutBackDocument(root, documentPath, permit))
        return false;
    std::error_code cause;
    std::vector<std::string> failed;
    RecordRevert revert;
    const fs::path work = MakeWorkFolder(root, cause);
    bool built = !work.empty() && store_.RevertRecordByRecord(root, work, changed, revert, failed, cause);
    if (built && revert.rebuilt)
        built = CarryEntriesNotOwned(store, work / kStoreName, cause) && ReplaceFolder(work / kStoreName, store, permit);
    DropWorkFolder(work);
    if (!built) {
        std::string text = found + Format(" It was not put back, and the datastore in %s was kept as it is: it could "
                                          "not be put back device by device (%s).",
                                          WithSlash(root).c_str(),
                                          failed.empty() ? "its files" : ListInWords(failed).c_str());
        if (cause)
            text += "\n" + FailureLineIn(work.empty() ? local / working::kRebuiltStore : work, cause, root);
        ShowMessage(text, MB_OK | MB_ICONWARNING);
        return false;
    }
    DSDamage left;
    for (const std::string& device : revert.unsaved)
        left.records.push_back({device, DSDamage::Kind::UnsavedWork});
    for (const std::string& device : revert.emptied)
        left.records.push_back({device, DSDamage::Kind::Emptied});
    std::string said = found;
    if (revert.rebuilt)
        said += Format(" The datastore in %s was put back to the last save device by device, from what the safety copy "
                       "still holds.",
                       WithSlash(root).c_str());
    else
        said += Format(" The datastore in %s holds the last save as it is, but for what is named here: nothing the "
                       "safety copy still holds was changed since.",
                       WithSlash(root).c_str());
    said += CouldNotPutBack(revert.unsaved, revert.emptied);
    if (!keptStore.empty())
        said += Format(" The datastore as it was found, failing its checks (%s), is kept in the recovery backup %s.",
                       CTsxDataStore::DamageText(storeDamage).c_str(), keptStore.c_str());
    // The copy as it was found is kept before it is made anew: records it held whole may be read
    // there by hand.
    const std::string keptCopy = keepDamaged_ ? keepDamaged_(root, Kept::CopyAtClose) : std::string();
    bool remade = false;
    if (!keptCopy.empty()) {
        const SavePermit anew = guard_.MayGoOn(
            {.what = "Making the safety copy anew", .doomed = local / kSafetyCopyName, .replacement = store, .root = local});
        const std::optional<std::string> document =
            documentPath.empty() ? std::nullopt : ReadBinaryFile(LocalPath(documentPath));
        std::error_code error;
        fs::path where;
        remade = anew &&
                 Commit(root, {documentPath, document.value_or(std::string())}, anew, error, where, closing != nullptr);
    }
    if (remade) {
        said += Format(" The safety copy as it was found is kept in the recovery backup %s; it was made anew from the "
                       "datastore.",
                       keptCopy.c_str());
        DSDamage known = store_.CopyDamage(root);
        known.records.insert(known.records.end(), left.records.begin(), left.records.end());
        store_.SetCopyDamage(root, known);
    } else {
        said += " The safety copy was left as it was found.";
    }
    ShowMessage(said, MB_OK | MB_ICONWARNING);
    if (closing)
        closing->records.insert(closing->records.end(), left.records.begin(), left.records.end());
    return true;
}

bool SafetyCopyFolder::PutCopyInStoresPlace(const std::string& root, const std::string& documentPath,
                                            const SavePermit& granted, bool keepCopy, bool following)
{
    const fs::path local = LocalPath(root);
    const fs::path store = local / kStoreName;
    const fs::path copy = local / kSafetyCopyName;
    const SavePermit permit = RevertPermit(root, documentPath, granted);
    if (!permit)
        return false;
    // A store that fails its checks is kept as it is first: its other records may hold the newer
    // configurations.
    const DSDamage storeDamage = StoreDamage(root);
    std::string kept;
    if (StoreHoldsFiles(root) && !storeDamage.Sound()) {
        kept = keepDamaged_ ? keepDamaged_(root, Kept::StoreAtClose) : std::string();
        if (kept.empty())
            return false;
    }
    std::error_code error;
    bool replaced = false;
    if (keepCopy) {
        // The copy's store files, staged, take the store's place with what a person put in the
        // store folder; the copy stays as it is, with what a person put in its folder.
        const fs::path work = MakeWorkFolder(root, error);
        std::vector<fs::path> leftOut = CopyOnlyFiles(copy);
        for (const fs::path& entry : EntriesNotOwnedIn(copy))
            leftOut.push_back(entry);
        fs::path failed;
        replaced = !work.empty() && CopyContents(copy, work / kStoreName, leftOut, error, failed, &CopyStoreFile) &&
                   CarryEntriesNotOwned(store, work / kStoreName, error) && SyncFolderTree(work / kStoreName, error) &&
                   PutBackDocument(root, documentPath, permit) && ReplaceFolder(work / kStoreName, store, permit);
        DropWorkFolder(work);
        // The two hold the same bytes now: whatever the copy is known to fail, the store fails
        // alike.
        if (replaced && following) {
            const DSDamage known = store_.CopyDamage(root);
            if (store_.MarkCopyEqual(root))
                store_.SetCopyDamage(root, known);
        }
    } else {
        // What a person put in the store folder goes along with the copy that takes its place.
        replaced = CarryEntriesNotOwned(store, copy, error) && PutBackDocument(root, documentPath, permit) &&
                   ReplaceFolder(copy, store, permit);
        if (replaced) {
            for (const fs::path& file : CopyOnlyFiles(store))
                RemoveFile(file);
            replaced = SyncFolder(store, error);
        }
    }
    if (replaced && !kept.empty())
        ShowMessage(Format("The datastore in %s fails its checks (%s): it is kept as it was found in the recovery backup "
                           "%s, and the last save was put back from its safety copy %s.",
                           WithSlash(root).c_str(), CTsxDataStore::DamageText(storeDamage).c_str(), kept.c_str(),
                           JoinPath(WithSlash(root), kSafetyCopyName).c_str()),
                    MB_OK | MB_ICONWARNING);
    return replaced;
}

bool SafetyCopyFolder::StoreHoldsFiles(const std::string& root)
{
    std::error_code error;
    const fs::path store = LocalPath(root) / kStoreName;
    for (fs::directory_iterator it(store, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        if (it->is_regular_file(error))
            return true;
    }
    return false;
}

bool SafetyCopyFolder::PutBackDocument(const std::string& root, const std::string& documentPath,
                                       const SavePermit& permit)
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
    return RestoreDocumentFile(document, *bytes, LocalPath(documentPath), permit);
}

std::optional<std::string> SafetyCopyFolder::LastSavedDocument(const std::string& root)
{
    const fs::path copy = LocalPath(root) / kSafetyCopyName;
    if (!IsFolder(copy))
        return std::nullopt;
    std::optional<std::string> bytes = store_.CopyDocument(copy);
    if (bytes && checkDocument_ && !checkDocument_(*bytes))
        return std::nullopt;
    return bytes;
}

bool SafetyCopyFolder::CopyDocumentBelongs(const std::string& root)
{
    return CTsxDataStore::IsCopyDocumentBound(LocalPath(root) / kSafetyCopyName);
}

bool SafetyCopyFolder::CopyDocumentDiffers(const std::string& root, const std::string& documentPath, bool sealed,
                                           const std::string* document)
{
    const fs::path copy = LocalPath(root) / kSafetyCopyName;
    std::optional<std::string> kept;
    if (!sealed) {
        kept = LastSavedDocument(root);
    } else {
        // Read once: its binding checked against the bytes read (a copy without a binding keeps
        // its document as before).
        kept = ReadBinaryFile(copy / kSafetyCopyDocumentName);
        if (kept && !CTsxDataStore::CopyBindingNames(copy, *kept) && !CopyDocumentBelongs(root))
            kept.reset();
    }
    if (!kept)
        return false;
    return document ? *document != *kept : ReadBinaryFile(LocalPath(documentPath)) != kept;
}

bool SafetyCopyFolder::NeitherDocumentIsBound(const std::string& root, const std::string& documentPath)
{
    const fs::path copy = LocalPath(root) / kSafetyCopyName;
    const std::optional<std::string> document = ReadBinaryFile(LocalPath(documentPath));
    std::error_code ignored;
    return !CopyDocumentBelongs(root) && fs::exists(copy / kSafetyCopyDocumentName, ignored) &&
           !(document && CTsxDataStore::CopyBindingNames(copy, *document));
}

bool SafetyCopyFolder::StoreDiffersFromSoundCopy(const std::string& root)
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

bool SafetyCopyFolder::CopyPassesChecks(const std::string& root)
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

bool SafetyCopyFolder::StorePassesChecks(const std::string& root, std::string& problem)
{
    return store_.CheckStoreFolder(LocalPath(root) / kStoreName, problem);
}

DSDamage SafetyCopyFolder::StoreDamage(const std::string& root)
{
    return store_.SurveyStoreFolder(LocalPath(root) / kStoreName);
}

std::string SafetyCopyFolder::SayKnownDamage(const std::string& root)
{
    const DSDamage known = store_.CopyDamage(root);
    std::string said;
    const std::vector<std::string> unsaved = known.RecordsOf(DSDamage::Kind::UnsavedWork);
    const std::vector<std::string> emptied = known.RecordsOf(DSDamage::Kind::Emptied);
    if (!unsaved.empty())
        said += Format(" When the document was last closed, the last saved configuration of %s could not be put back: "
                       "%s as it was then, with changes that were not saved.",
                       ListInWords(unsaved).c_str(), DevicesAre(unsaved).c_str());
    if (!emptied.empty())
        said += Format(" When the document was last closed, the configuration of %s could be read neither in the "
                       "safety copy nor in the datastore: %s empty.",
                       ListInWords(emptied).c_str(), emptied.size() == 1 ? "it is" : "they are");
    if (known.lastSaveMissing)
        said += Format(" When the document was last closed, its safety copy was missing: the datastore in %s is as it "
                       "was then, with whatever was changed since the last save and not saved.",
                       WithSlash(root).c_str());
    if (!said.empty())
        said.erase(0, 1);
    return said;
}

SafetyCopyFolder::LeftCopyRevert SafetyCopyFolder::RevertToLeftCopy(const std::string& root, const std::string& documentPath,
                                                                    SaveGuard::Step::Kind kind, bool storeAlone)
{
    const fs::path local = LocalPath(root);
    const fs::path copy = local / kSafetyCopyName;
    if (!IsFolder(copy))
        return LeftCopyRevert::Failed;
    if (!CopyPassesChecks(root))
        return LeftCopyRevert::CopyFailsChecks;
    const fs::path store = local / kStoreName;
    // A copy whose store passes its checks is a save though the document it keeps is not the
    // one saved with it: the store goes back, with the document its binding names.
    std::error_code ignored;
    const bool documentUnvouched = !documentPath.empty() &&
                                   fs::exists(copy / kSafetyCopyDocumentName, ignored) && !LastSavedDocument(root);
    const SavePermit permit =
        guard_.MayGoOn({.kind = kind,
                        .what = "Putting the safety copy's save back",
                        .doomed = store,
                        .replacement = copy,
                        .root = local,
                        .document = documentPath.empty() || documentUnvouched ? fs::path() : LocalPath(documentPath)});
    if (!permit)
        return LeftCopyRevert::Failed;
    if (documentUnvouched && !storeAlone && NeitherDocumentGoesWithCopy(root, documentPath))
        return LeftCopyRevert::Declined;
    std::error_code error;
    const bool reverted = (documentUnvouched || PutBackDocument(root, documentPath, permit)) &&
                          PutStoreFilesBack(copy, store, permit, error);
    return reverted ? LeftCopyRevert::Reverted : LeftCopyRevert::Failed;
}

bool SafetyCopyFolder::NeitherDocumentGoesWithCopy(const std::string& root, const std::string& documentPath)
{
    const fs::path copy = LocalPath(root) / kSafetyCopyName;
    const std::optional<std::string> document = ReadBinaryFile(LocalPath(documentPath));
    return !(document && CheckDocument(*document) && CTsxDataStore::CopyBindingNames(copy, *document));
}

bool SafetyCopyFolder::StoreGoesBackWithoutItsDocument(const std::string& root, const std::string& documentPath)
{
    const fs::path copy = LocalPath(root) / kSafetyCopyName;
    std::string problem;
    std::error_code ignored;
    return !documentPath.empty() && IsFolder(copy) && store_.CheckStoreFolder(copy, problem) &&
           fs::exists(copy / kSafetyCopyDocumentName, ignored) && !LastSavedDocument(root) &&
           NeitherDocumentGoesWithCopy(root, documentPath);
}

bool SafetyCopyFolder::HoldLastSave(const std::string& root, const std::string& documentPath)
{
    switch (FindSafetyCopy(root)) {
    case SafetyCopyFound::Whole:
    case SafetyCopyFound::StoreChanged:
    case SafetyCopyFound::LeftBeside:
        // Unsealed: a save cut short is offered back as after a run that died.
        DropSeal(root);
        return true;
    case SafetyCopyFound::Leftover: return true;
    case SafetyCopyFound::None:
    case SafetyCopyFound::Stale: break;
    }
    const std::string document = ReadBinaryFile(LocalPath(documentPath)).value_or(std::string());
    const fs::path local = LocalPath(root);
    const SavePermit permit = guard_.MayGoOn({.what = "Keeping the last save of the document there",
                                              .doomed = local / kSafetyCopyName,
                                              .replacement = local / kStoreName,
                                              .root = local});
    if (!permit)
        return false;
    std::error_code error;
    fs::path failed;
    if (Commit(root, {documentPath, document}, permit, error, failed))
        return true;
    ShowMessage(FailedToSave(failed, error, root), MB_OK | MB_ICONWARNING);
    return false;
}

void SafetyCopyFolder::PutBackLastSave(const std::string& root, const std::string& documentPath, bool keepCopy)
{
    // The store being replaced is what the save that did not go through wrote there; the document
    // file there, which such a save writes last, is as it was: the store goes back without asking.
    if (RevertToLeftCopy(root, documentPath, SaveGuard::Step::Kind::OwnWork, true) != LeftCopyRevert::Reverted)
        return;
    if (!keepCopy) {
        RemoveSafetyCopy(root, guard_.MayGoOn({.kind = SaveGuard::Step::Kind::OwnWork,
                                               .what = "Removing the safety copy the save made",
                                               .doomed = LocalPath(root) / kSafetyCopyName}));
        return;
    }
    store_.MarkCopyEqual(root);
    LeaveSafetyCopy(root);
}

void SafetyCopyFolder::LeaveSafetyCopy(const std::string& root, bool reopening)
{
    const fs::path copy = LocalPath(root) / kSafetyCopyName;
    if (!IsFolder(copy) || (reopening && store_.IsCopyEqual(root)))
        return;
    // Damage the two were found with may have been stored over since (a device configured
    // again): read again before the seal carries it to the next open. What a close could not put
    // back stays known until a save.
    const DSDamage known = store_.CopyDamage(root);
    if (!known.None()) {
        DSDamage now = StoreDamage(root).Checked();
        for (const DSDamage::Record& record : known.records) {
            if (record.kind != DSDamage::Kind::Unsound)
                now.records.push_back(record);
        }
        now.lastSaveMissing = known.lastSaveMissing;
        store_.SetCopyDamage(root, now);
    }
    // Unsealed (a file could not be read), the next open takes it for a run's that died, and asks.
    store_.SealCopy(root);
}

bool SafetyCopyFolder::DropSeal(const std::string& root)
{
    const fs::path copy = LocalPath(root) / kSafetyCopyName;
    if (!IsFolder(copy))
        return true;
    // Taken by the store, whose seam every change of its files goes through; a store that
    // keeps no seals leaves it to be removed here.
    store_.TakeCopySeal(root);
    std::error_code error;
    bool dropped = true;
    for (const fs::path& file : CopyOnlyFiles(copy)) {
        if (file.filename().string().starts_with(std::string(kStoreName) + working::kSealSuffix))
            dropped = fs::remove(file, error) && SyncFolder(copy, error) && dropped;
    }
    return dropped;
}

bool SafetyCopyFolder::MarkEndedWithUnsavedChanges(const std::string& root, const std::string& when)
{
    return WriteBinaryFile(LocalPath(root) / working::kEndedUnsavedMark, when);
}

std::optional<std::string> SafetyCopyFolder::EndedWithUnsavedChanges(const std::string& root)
{
    return ReadBinaryFile(LocalPath(root) / working::kEndedUnsavedMark);
}

void SafetyCopyFolder::DropEndedMark(const std::string& root)
{
    std::error_code error;
    if (fs::remove(LocalPath(root) / working::kEndedUnsavedMark, error))
        SyncFolder(LocalPath(root), error);
}

void SafetyCopyFolder::RemoveSafetyCopy(const std::string& root, const SavePermit& permit)
{
    const fs::path copy = LocalPath(root) / kSafetyCopyName;
    if (IsFolder(copy) && !store_.DiscardCopy(root, permit))
        RemoveWhole(copy, permit);
}

SavePermit SafetyCopyFolder::MayTidy(const std::string& root, const fs::path& folder, const char* what) const
{
    return guard_.MayGoOn({.what = what, .doomed = folder, .root = LocalPath(root), .quiet = true});
}

void SafetyCopyFolder::TidyFolder(const std::string& root)
{
    // A store or a copy whose replacement was cut short is found where it was set aside; beside a
    // folder of its name it is the one replaced, and goes where its save is kept elsewhere.
    for (const char* name : {kStoreName, kSafetyCopyName}) {
        PutBackSetAside(LocalPath(root) / name, [&](const fs::path& aside) {
            return MayTidy(root, aside, "Removing a folder a replacement cut short had set aside");
        });
    }
    // What a removal cut short left under its working name goes, as that removal was permitted
    // to do, where its save is still kept elsewhere.
    for (const fs::path& leftover : RemovalLeftovers(LocalPath(root))) {
        if (IsFolder(leftover))
            RemoveWhole(leftover, MayTidy(root, leftover, "Finishing a removal cut short"));
        else
            RemoveFile(leftover);
    }
}

void SafetyCopyFolder::PutBackOldSetAside(const std::string& root)
{
    for (const char* name : {kStoreName, kSafetyCopyName}) {
        const fs::path target = LocalPath(root) / name;
        const fs::path old = OldSetAside(target);
        std::error_code error;
        if (!IsFolder(old) || fs::exists(target, error) || error)
            continue;
        const std::string targetText = JoinPath(WithSlash(root), name);
        const std::string oldText = targetText + working::kOldSuffix;
        if (!AskYesNo(Format("The folder %s is missing, and %s is beside it: a folder an earlier version of the program "
                             "set aside, or a copy kept by hand. Yes gives it the name %s again; No leaves both names "
                             "as they are. Do you want to put %s back?",
                             targetText.c_str(), oldText.c_str(), name, oldText.c_str())))
            continue;
        fs::rename(old, target, error);
        if (!error)
            SyncFolder(target.parent_path(), error);
    }
}

SafetyCopyFound SafetyCopyFolder::FindSafetyCopy(const std::string& root)
{
    TidyFolder(root);
    if (!IsFolder(LocalPath(root) / kSafetyCopyName))
        return SafetyCopyFound::None;
    if (store_.IsCopyEqual(root))
        return SafetyCopyFound::Whole;
    // The seal stays on disk until the open has done what it found calls for (DropSeal, or the
    // copy made anew): a cut meanwhile finds the same again, never a copy that no seal
    // vouches for taken as a run that died.
    switch (store_.TakeCopySeal(root, true)) {
    case CTsxDataStore::CopySeal::Matches: return SafetyCopyFound::Whole;
    case CTsxDataStore::CopySeal::Apart: return SafetyCopyFound::LeftBeside;
    case CTsxDataStore::CopySeal::Stale: return SafetyCopyFound::Stale;
    case CTsxDataStore::CopySeal::StoreChanged: return SafetyCopyFound::StoreChanged;
    case CTsxDataStore::CopySeal::None: break;
    }
    return SafetyCopyFound::Leftover;
}

}  // namespace velk
