#include "app/document/OpenQuestions.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include <sys/stat.h>

#include "app/document/DatedBackups.h"
#include "app/document/DocFiles.h"
#include "app/document/DocPaths.h"
#include "app/document/SafetyCopyFolder.h"
#include "app/document/SaveGuard.h"
#include "app/document/SettingsValues.h"
#include "platform/Format.h"
#include "platform/Prompt.h"
#include "platform/TextFile.h"
#include "store/TsxDataStore.h"
#include "store/WorkingNames.h"

namespace fs = std::filesystem;

namespace velk {

namespace {

// " (written <date> <time>)" of a file's last change, local time; empty when unknown.
std::string WrittenOn(const fs::path& file)
{
    struct stat status {};
    std::tm local {};
    if (::stat(file.c_str(), &status) != 0 || !::localtime_r(&status.st_mtime, &local))
        return {};
    char text[32];
    return std::strftime(text, sizeof text, " (written %Y-%m-%d %H:%M:%S)", &local) ? text : std::string();
}

// Whether the safety copy in folder keeps a document (its own, "velkdatastore.vlk").
bool CopyKeepsADocument(const std::string& folder)
{
    std::error_code error;
    return fs::exists(LocalPath(folder) / kSafetyCopyName / kSafetyCopyDocumentName, error);
}

}  // namespace

OpenQuestions::OpenQuestions(StoreAccess& store, SafetyCopyFolder& safetyCopy, DatedBackups& backups)
    : store_(store), safetyCopy_(safetyCopy), backups_(backups)
{
}

const OpenQuestions::FindingRow& OpenQuestions::RowOf(Finding finding)
{
    for (const FindingRow& row : kFindings) {
        if (row.finding == finding)
            return row;
    }
    return kFindings[0];
}

const OpenQuestions::ActionRow& OpenQuestions::RowOf(Action action)
{
    for (const ActionRow& row : kActions) {
        if (row.action == action)
            return row;
    }
    return kActions[0];
}

OpenQuestions::Outcome OpenQuestions::AskAboutSafetyCopy(const std::string& folder, const std::string& path,
                                                         const std::string* document)
{
    Outcome outcome;
    // The folder's names are put right first: a question about a folder set aside by hand taking a
    // missing name, asked before anything is classified, of names and not of a save, and moving
    // no recovery. It is no finding of kFindings.
    safetyCopy_.PutBackOldSetAside(folder);
    // What this open finished before its recovery backups is said where one cannot be made.
    const std::unique_ptr<DatedBackups, void (*)(DatedBackups*)> changes(&backups_, [](DatedBackups* backups) {
        backups->SetChangedBefore({});
    });
    const Finding finding = Classify(folder, path, document);
    const FindingRow& row = RowOf(finding);
    // Where no question says what the store holds, the finished journal is said.
    if (row.finishesJournal && FinishJournals(folder) && row.question == Question::None)
        ShowMessage(Format("A run that ended abruptly left changes in the journal of the datastore in %s; they were "
                           "finished, and what opens may hold changes made after the last save.",
                           WithSlash(folder).c_str()),
                    MB_OK | MB_ICONWARNING);
    const Place place{path, folder};
    Answer(finding, place, outcome.recovery);
    // Whether the copy is made anew follows from the answer: only then is it known whether it
    // takes a document whole nowhere else with it.
    if (outcome.recovery.Now() == Recovery::CopyToMake && KeepsDocumentOnlyInCopy(folder))
        Answer(Finding::DocumentOnlyInCopy, place, outcome.recovery);
    // Said only once it is true: the store opens as it is.
    if (outcome.recovery.Now() != Recovery::Declined)
        SayDamagedStore(finding, folder, outcome.recovery.Now() == Recovery::CopyToMake);
    outcome.leftover = finding == Finding::Leftover;
    // What a quit signal said of its end has been asked about where it still held.
    SafetyCopyFolder::DropEndedMark(folder);
    return outcome;
}

std::optional<std::string> OpenQuestions::AskAboutEndedNewDocument(OpenRecovery& recovery)
{
    const std::string folder = WithSlash(kDefaultRoot);
    if (!SafetyCopyFolder::EndedWithUnsavedChanges(folder))
        return std::nullopt;
    const std::string path = JoinPath(folder, working::kEndedUntitledDocument);
    std::optional<std::string> document = ReadBinaryFile(LocalPath(path));
    // Without a document that reads as one, the changes have no device list to come back with.
    if (document && safetyCopy_.CheckDocument(*document))
        Answer(Finding::EndedNewDocument, Place{path, folder}, recovery);
    SafetyCopyFolder::DropEndedMark(folder);
    std::error_code error;
    fs::remove(LocalPath(path), error);
    if (recovery.Now() != Recovery::KeptBesideCopy)
        return std::nullopt;
    return document;
}

// A safety copy is a leftover of a run that died unless this run keeps it (the same document
// again) or a close sealed it.
OpenQuestions::Finding OpenQuestions::Classify(const std::string& folder, const std::string& path,
                                               const std::string* document)
{
    const SafetyCopyFound found = safetyCopy_.FindSafetyCopy(folder);
    switch (found) {
    case SafetyCopyFound::None: return Finding::NoCopy;
    case SafetyCopyFound::Leftover:
        // Every copy a run of this program makes in a document's folder keeps the document saved
        // with it: one without any was put there, and is no leftover of a run that died.
        if (SameFolder(folder, kDefaultRoot) || CopyKeepsADocument(folder))
            return Finding::Leftover;
        return safetyCopy_.StoreDiffersFromSoundCopy(folder) ? Finding::StaleBesideSoundCopy : Finding::Stale;
    case SafetyCopyFound::StoreChanged:
    case SafetyCopyFound::LeftBeside: {
        // A copy whose document is not the document file is not known to be the last save.
        if (safetyCopy_.CopyDocumentDiffers(folder, path, true, document))
            return Finding::OtherSave;
        // A close may leave the store beside a copy that fails its checks: that holds no save to
        // offer, and is made anew as any copy no seal vouches for, which is said.
        if (found == SafetyCopyFound::LeftBeside && !store_.SurveyStoreFolder(LocalPath(folder) / kSafetyCopyName).Sound())
            return Finding::LeftBesideFailingCopy;
        return found == SafetyCopyFound::StoreChanged ? Finding::StoreChanged : Finding::LeftBeside;
    }
    case SafetyCopyFound::Whole:
        // Another save's document put in the copy's place: the copy is made anew with the document
        // opened, as a copy written since its seal is. Unless the document file is not the one
        // saved with the store either: then the engineer decides whether to open it.
        if (!safetyCopy_.CopyDocumentBelongs(folder))
            return safetyCopy_.NeitherDocumentIsBound(folder, path) ? Finding::NeitherDocumentBound
                                                                    : Finding::CopyDocumentUnbound;
        return safetyCopy_.CopyDocumentDiffers(folder, path, true, document) ? Finding::OtherSave : Finding::Whole;
    case SafetyCopyFound::Stale:
        if (safetyCopy_.CopyDocumentDiffers(folder, path, false, document))
            return Finding::OtherSave;
        // The seal does not vouch for the copy, but the copy is sound: a store that fails its
        // checks or differs from it is not taken over it unasked.
        return safetyCopy_.StoreDiffersFromSoundCopy(folder) ? Finding::StaleBesideSoundCopy : Finding::Stale;
    }
    return Finding::Stale;
}

bool OpenQuestions::FinishJournals(const std::string& folder)
{
    const fs::path local = LocalPath(folder);
    std::vector<std::string> waiting;
    for (const char* place : {kStoreName, kSafetyCopyName}) {
        std::error_code error;
        if (fs::exists(local / place / (std::string(kStoreName) + ".jnl"), error))
            waiting.push_back(place);
    }
    // Each folder whole on its own first: the one may be copied over the other file by file. A
    // journal written for other files is kept aside instead, which the store said.
    const std::vector<fs::path> replayed = store_.FinishLeftJournals(folder);
    std::string finished;
    std::string keptAside;
    for (const std::string& place : waiting) {
        std::error_code error;
        const std::string text = JoinPath(WithSlash(folder), place);
        if (std::any_of(replayed.begin(), replayed.end(), [&](const fs::path& p) { return p.filename() == place; }))
            finished += (finished.empty() ? "" : " and ") + text;
        else if (!fs::exists(local / place / (std::string(kStoreName) + ".jnl"), error))
            keptAside += (keptAside.empty() ? "" : " and ") + text;
    }
    std::string changed;
    if (!finished.empty())
        changed = Format("The journal a run that ended abruptly left in %s was finished", finished.c_str());
    if (!keptAside.empty())
        changed += Format("%s journal found in %s, written for other files, was kept aside unreplayed",
                          changed.empty() ? "The" : "; the", keptAside.c_str());
    if (!changed.empty())
        backups_.SetChangedBefore(changed);
    return std::any_of(replayed.begin(), replayed.end(), [](const fs::path& p) { return p.filename() == kStoreName; });
}

void OpenQuestions::Answer(Finding finding, const Place& place, OpenRecovery& recovery)
{
    const FindingRow& row = RowOf(finding);
    Carry(Ask(row.question, place) ? row.onYes : row.onNo, place, recovery);
}

bool OpenQuestions::Ask(Question question, const Place& place)
{
    switch (question) {
    case Question::None: return true;
    case Question::OpenUnboundDocument: return AskToOpenUnboundDocument(place.path, place.folder);
    case Question::OtherSave: return AskToOpenOtherSave(place.path, place.folder);
    case Question::LastSave:
    case Question::LeftBeside:
    case Question::CopyChanged: return AskToPutLastSaveBack(place.folder, question);
    case Question::LeftCopy: return AskToRevertLeftCopy(place.folder);
    case Question::DocumentOnlyInCopy: return AskToPutCopyDocumentBack(place.path, place.folder);
    case Question::StoreWithoutItsDocument: return AskToPutStoreBackAlone(place.path, place.folder);
    case Question::CopyDocument: return AskToPutDocumentBack(place);
    case Question::EndedNewDocument: return AskToStartEmpty(place.folder);
    }
    return false;
}

void OpenQuestions::Carry(Action action, const Place& place, OpenRecovery& recovery)
{
    // The copy's store going back without the document it keeps is asked about first, where the
    // put-back is about to be made: Yes lets it go on, the store alone.
    bool storeAlone = false;
    if (RowOf(action).putsCopysStoreBack && safetyCopy_.StoreGoesBackWithoutItsDocument(place.folder, place.path)) {
        const FindingRow& row = RowOf(Finding::StoreWithoutItsDocument);
        const Action answered = Ask(row.question, place) ? row.onYes : row.onNo;
        storeAlone = answered == Action::GoOn;
        if (!storeAlone)
            action = answered;
    }
    const ActionRow& row = RowOf(action);
    switch (Do(action, place, recovery, storeAlone)) {
    case Came::Done: recovery.MoveTo(row.done, row.step); return;
    case Came::StoreKept: recovery.MoveTo(row.storeKept, row.step); return;
    case Came::NotDone: recovery.MoveTo(row.notDone, row.step); return;
    }
}

OpenQuestions::Came OpenQuestions::Do(Action action, const Place& place, const OpenRecovery& recovery, bool storeAlone)
{
    switch (action) {
    case Action::KeepCopy:
    case Action::MakeCopyAnew:
    case Action::OpenNothing: return Came::Done;
    case Action::PutCopyBack: return PutCopyBack(place, recovery, false, storeAlone);
    case Action::PutCopyBackWithDocument: return PutCopyBack(place, recovery, true, storeAlone);
    case Action::KeepCopyInBackup: return KeepCopyInBackup(place);
    case Action::PutLeftCopyBack: return PutLeftCopyBack(place, recovery, storeAlone);
    case Action::KeepLastSaveInBackup: return KeepLastSaveInBackup(place);
    case Action::Decline:
        // Left as it was found: sealed again, for the next open to ask the same.
        store_.SealCopy(place.folder);
        return Came::Done;
    case Action::PutCopyDocumentBack: return KeepFolderForCopyDocument(place, recovery, true);
    case Action::KeepCopyAsItIs: return KeepFolderForCopyDocument(place, recovery, false);
    case Action::PutDocumentBack: return PutDocumentBack(place);
    case Action::StartEmpty: return StartEmpty(place);
    case Action::KeepEndedChanges: return Came::Done;
    // Never carried on its own: the put-back it lets go on is.
    case Action::GoOn: break;
    }
    return Came::NotDone;
}

namespace {

// What a put-back of the copy's save came to: one that fails its checks is not put back (that was
// said), and the store stays, to get a sound copy of its own; one that could not be put back
// leaves the store beside the copy, which stays the save it was until a save replaces it.
OpenQuestions::Came CameOf(SafetyCopyFolder::LeftCopyRevert reverted)
{
    switch (reverted) {
    case SafetyCopyFolder::LeftCopyRevert::Reverted:
    case SafetyCopyFolder::LeftCopyRevert::CopyFailsChecks: return OpenQuestions::Came::Done;
    case SafetyCopyFolder::LeftCopyRevert::Failed: return OpenQuestions::Came::StoreKept;
    case SafetyCopyFolder::LeftCopyRevert::Declined: break;
    }
    return OpenQuestions::Came::NotDone;
}

}  // namespace

bool OpenQuestions::KeepsDocumentOnlyInCopy(const std::string& folder)
{
    const fs::path local = LocalPath(folder);
    if (safetyCopy_.Guard().KeepsDocumentElsewhere(
            {.doomed = local / kSafetyCopyName, .replacement = local / kStoreName, .root = local}))
        return false;
    const std::optional<std::string> kept = ReadBinaryFile(local / kSafetyCopyName / kSafetyCopyDocumentName);
    return kept && safetyCopy_.CheckDocument(*kept);
}

// An open of another save's document over the store writes empty configurations into it. The
// backup holds the copy's document as well, the only one of it: a save may then commit over the
// copy, whichever the answer. No keeps the safety copy as it is: it is not made anew, and the
// store stays beside it.
OpenQuestions::Came OpenQuestions::KeepFolderForCopyDocument(const Place& place, const OpenRecovery& recovery,
                                                            bool putBack)
{
    if (!recovery.CallsFor({Recovery::CopyToMake}, "Offering the safety copy's document"))
        return Came::NotDone;
    const fs::path local = LocalPath(place.folder);
    const fs::path copyDocument = local / kSafetyCopyName / kSafetyCopyDocumentName;
    const std::optional<std::string> kept = ReadBinaryFile(copyDocument);
    if (!kept || !safetyCopy_.CheckDocument(*kept) || !KeepFolderWithCopyDocument(place.folder))
        return Came::NotDone;
    if (!putBack)
        return Came::Done;
    const SavePermit permit = safetyCopy_.Guard().MayGoOn({.what = "Putting the safety copy's document back",
                                                           .replacement = local / kSafetyCopyName,
                                                           .root = local,
                                                           .document = LocalPath(place.path)});
    return permit && docfiles::RestoreDocumentFile(copyDocument, *kept, LocalPath(place.path), permit) ? Came::Done
                                                                                                       : Came::NotDone;
}

bool OpenQuestions::KeepFolderWithCopyDocument(const std::string& folder)
{
    // A store that fails its checks is kept as it is, in a backup named so; the documents with it.
    std::string problem;
    if (SafetyCopyFolder::StoreHoldsFiles(folder) && !safetyCopy_.StorePassesChecks(folder, problem))
        return backups_.KeepDamagedStoreInRecoveryBackup(folder, true);
    return backups_.KeepFolderInRecoveryBackup(folder, true, true);
}

bool OpenQuestions::AskToPutCopyDocumentBack(const std::string& path, const std::string& folder)
{
    const fs::path copyDocument = LocalPath(folder) / kSafetyCopyName / kSafetyCopyDocumentName;
    const std::string copyText = JoinPath(JoinPath(WithSlash(folder), kSafetyCopyName), kSafetyCopyDocumentName);
    return AskYesNo(Format(
        "The safety copy keeps the document %s%s of a save, and it is kept nowhere else; the document %s%s is of "
        "another save. Yes puts the safety copy's document back and opens it with the datastore; No opens the "
        "document as it is and keeps the safety copy as it is. Either way the document and the datastore there now "
        "are kept in a recovery backup first. Do you want to put the safety copy's document back?",
        copyText.c_str(), WrittenOn(copyDocument).c_str(), path.c_str(), WrittenOn(LocalPath(path)).c_str()));
}

// The copy's store passes its checks, and its save is whole there, but the document it keeps is
// not the one saved with it, and neither is the document file: Yes puts the store back alone.
bool OpenQuestions::AskToPutStoreBackAlone(const std::string& path, const std::string& folder)
{
    const std::string copyText = JoinPath(WithSlash(folder), kSafetyCopyName);
    return AskYesNo(Format("The safety copy %s holds a datastore that passes its checks, but neither the document it "
                           "keeps nor the document %s is the one saved with that datastore. Yes puts the safety "
                           "copy's datastore back and opens it with the document %s; No opens nothing and leaves the "
                           "folder as it is. Do you want to put the safety copy's datastore back?",
                           copyText.c_str(), path.c_str(), path.c_str()));
}

std::optional<std::string> OpenQuestions::CopyDocumentToOffer(const std::string& folder)
{
    if (std::optional<std::string> document = safetyCopy_.LastSavedDocument(folder))
        return document;
    const fs::path local = LocalPath(folder);
    const std::optional<std::string> kept = ReadBinaryFile(local / kSafetyCopyName / kSafetyCopyDocumentName);
    if (kept && safetyCopy_.CheckDocument(*kept) &&
        CTsxDataStore::CopyBindingNamesStore(local / kSafetyCopyName, local / kStoreName, *kept))
        return kept;
    return std::nullopt;
}

// The document file is missing or damaged, but the safety copy beside the store may hold the
// document of a save: the engineer is told where and of when, and asked whether to put it back.
// Asked before any store is looked at (the store opens only with a document that reads), with
// the open's own recovery not yet begun: what its answer came to says whether the open goes on.
OpenQuestions::CopyDocumentOffer OpenQuestions::OfferCopyDocument(const std::string& path, const std::string& problem,
                                                                  const LockFolder& lockFolder)
{
    const std::string folder = WithSlash(FolderOfPath(path));
    const fs::path copy = LocalPath(folder) / kSafetyCopyName;
    std::error_code ignored;
    // A copy that a replacement cut short had set aside is offered as well: the open puts it
    // back first (one under the name earlier versions used once the engineer says so).
    if (!fs::exists(copy / kSafetyCopyDocumentName, ignored) &&
        !fs::exists(docfiles::SetAside(copy) / kSafetyCopyDocumentName, ignored) &&
        !fs::exists(docfiles::OldSetAside(copy) / kSafetyCopyDocumentName, ignored))
        return CopyDocumentOffer::None;
    if (!lockFolder())
        return CopyDocumentOffer::Declined;
    safetyCopy_.PutBackOldSetAside(folder);
    safetyCopy_.TidyFolder(folder);
    if (!CopyDocumentToOffer(folder))
        return CopyDocumentOffer::None;
    OpenRecovery recovery;
    Answer(Finding::DocumentUnreadable, {path, folder, problem}, recovery);
    return recovery.Now() == Recovery::Declined ? CopyDocumentOffer::Declined : CopyDocumentOffer::PutBack;
}

// No seal has vouched for the copy yet: it is named with its date, never called the last save.
bool OpenQuestions::AskToPutDocumentBack(const Place& place)
{
    const std::string copyText = JoinPath(place.folder, kSafetyCopyName);
    const std::string copyDocument = JoinPath(copyText, kSafetyCopyDocumentName);
    return AskYesNo(place.problem +
                    Format(" The safety copy %s keeps the document %s%s of a save. Yes puts that document back and "
                           "opens it; the datastore there now is kept in a recovery backup first. Do you want to put "
                           "it back and open it?",
                           copyText.c_str(), copyDocument.c_str(), WrittenOn(LocalPath(copyDocument)).c_str()));
}

// What the put-back may drop is kept first: the store (whatever is left of the document file
// goes with it).
OpenQuestions::Came OpenQuestions::PutDocumentBack(const Place& place)
{
    const std::string& folder = place.folder;
    std::string problemOfStore;
    const bool passes = safetyCopy_.StorePassesChecks(folder, problemOfStore);
    if (SafetyCopyFolder::StoreHoldsFiles(folder) &&
        !(passes ? backups_.KeepFolderInRecoveryBackup(folder, false) : backups_.KeepDamagedStoreInRecoveryBackup(folder)))
        return Came::NotDone;
    const std::optional<std::string> document = CopyDocumentToOffer(folder);
    const fs::path local = LocalPath(folder);
    const SavePermit permit = safetyCopy_.Guard().MayGoOn({.what = "Putting the safety copy's document back",
                                                           .replacement = local / kSafetyCopyName,
                                                           .root = local,
                                                           .document = LocalPath(place.path)});
    return document && permit &&
                   docfiles::RestoreDocumentFile(local / kSafetyCopyName / kSafetyCopyDocumentName, *document,
                                                 LocalPath(place.path), permit)
               ? Came::Done
               : Came::NotDone;
}

// The changes go into a recovery backup with their document; where it cannot be made (that was
// said), they stay, as the new document.
OpenQuestions::Came OpenQuestions::StartEmpty(const Place& place)
{
    return backups_.KeepFolderInRecoveryBackup(place.folder) ? Came::Done : Came::StoreKept;
}

// The store beside the safety copy was changed since the close that sealed the copy, or left
// beside it by a close that could not put it back, or fails its checks, or differs from a sound
// copy that nothing vouches for: the copy is never put over it unasked, and neither is called
// the last save (each is named with the date it was written). Yes puts the copy's save back, the
// store there now kept in a recovery backup first (one that fails its checks as it is, in a
// backup named so: its other records may hold configurations); No keeps the store with the
// document file, the copy's save kept in a recovery backup first.
bool OpenQuestions::AskToPutLastSaveBack(const std::string& folder, Question question)
{
    const DSDamage damage = safetyCopy_.StoreDamage(folder);
    store_.SetFoundAtOpen(folder, damage.Checked());
    const bool passes = damage.Sound();
    const std::string problem = CTsxDataStore::DamageText(damage);
    const std::string store = WithSlash(folder);
    const std::string copy = JoinPath(store, kSafetyCopyName);
    const std::string data = std::string(kStoreName) + ".dat";
    const std::string storeWritten = WrittenOn(LocalPath(store) / kStoreName / data);
    const std::string copyWritten = WrittenOn(LocalPath(copy) / data);
    const std::string found = passes ? std::string() : Format(" and fails its checks (%s)", problem.c_str());
    // A store folder that holds no files has nothing to keep, and is not promised to be kept.
    const char* kept =
        SafetyCopyFolder::StoreHoldsFiles(folder) ? "; the datastore there now is kept in a recovery backup first" : "";
    // A close that could not put the store back to its copy left the two as they were, and said so;
    // a copy that is no longer the one a close left is named as the one that changed. The copy is
    // called the last save only where the close that sealed it knew it was.
    const char* copyHolds = question != Question::CopyChanged && store_.SealedCopyWasLastSave(folder)
                                ? "the last save"
                                : "the configuration of another save";
    std::string situation;
    switch (question) {
    case Question::LeftBeside:
        situation = Format("The last close left the datastore in %s%s%s as it was, beside its safety copy %s%s, which "
                           "holds %s.",
                           store.c_str(), storeWritten.c_str(), found.c_str(), copy.c_str(), copyWritten.c_str(),
                           copyHolds);
        break;
    case Question::CopyChanged:
        situation = Format("The safety copy %s%s is not the one the last close left beside the datastore in %s%s%s: it "
                           "holds the configuration of another save.",
                           copy.c_str(), copyWritten.c_str(), store.c_str(), storeWritten.c_str(), found.c_str());
        break;
    default:
        situation = Format("The datastore in %s%s was changed since it was last closed%s. Its safety copy %s%s holds "
                           "%s.",
                           store.c_str(), storeWritten.c_str(), found.c_str(), copy.c_str(), copyWritten.c_str(),
                           copyHolds);
        break;
    }
    return AskYesNo(Format("%s Yes puts the safety copy's save back%s. No keeps the datastore as it is; the safety "
                           "copy's save is kept in a recovery backup first. Do you want to put the safety copy's save "
                           "back?",
                           situation.c_str(), kept));
}

// The document file and the document the safety copy keeps are of two saves, and nothing shows
// which one is the last: each is named with the date it was written, and neither is called the
// last save. Yes puts the copy's save back, No keeps the files as they are; whichever save the
// answer drops is kept in a recovery backup first.
bool OpenQuestions::AskToOpenOtherSave(const std::string& path, const std::string& folder)
{
    const std::string copyDocument = JoinPath(JoinPath(WithSlash(folder), kSafetyCopyName), kSafetyCopyDocumentName);
    return AskYesNo(Format(
        "The document %s%s and the document %s%s that the safety copy keeps are of two different saves. Yes opens "
        "the safety copy's save; the document and the datastore there now are kept in a recovery backup first. No "
        "opens the document and the datastore as they are; the safety copy's save is kept in a recovery backup "
        "first. Do you want to open the safety copy's save?",
        path.c_str(), WrittenOn(LocalPath(path)).c_str(), copyDocument.c_str(),
        WrittenOn(LocalPath(copyDocument)).c_str()));
}

bool OpenQuestions::AskToStartEmpty(const std::string& folder)
{
    const std::string when = SafetyCopyFolder::EndedWithUnsavedChanges(folder).value_or(std::string());
    return AskYesNo(Format("The program was ended at %s (a logout, a shutdown or a quit signal) with changes to a new "
                           "document that was never saved; they were left in %s. Yes starts an empty document (the "
                           "changes are kept in a recovery backup first); No opens the changes as the new document. "
                           "Do you want to start an empty document?",
                           when.c_str(), folder.c_str()));
}

// After an abrupt end the store is looked at first: what fails its checks is said after the
// question. A program that a quit signal ended with changes not saved (a logout, a shutdown) did
// not end abruptly: the question says so, and what each answer keeps.
bool OpenQuestions::AskToRevertLeftCopy(const std::string& folder)
{
    std::string problem;
    std::string text = "Program terminated abruptly. Do you want to revert to your last saved datastore?";
    if (const std::optional<std::string> ended = SafetyCopyFolder::EndedWithUnsavedChanges(folder))
        text = Format("The program was ended at %s (a logout, a shutdown or a quit signal) with changes to the "
                      "datastore in %s that were not saved; nothing was saved over the last save. Yes reverts to "
                      "your last saved datastore, the changes kept in a recovery backup first; No keeps the changes, "
                      "the last save kept in a recovery backup. Do you want to revert to your last saved datastore?",
                      ended->c_str(), WithSlash(folder).c_str());
    if (!safetyCopy_.StorePassesChecks(folder, problem))
        text += Format("\nThe datastore in %s fails its checks (%s).", WithSlash(folder).c_str(), problem.c_str());
    return AskYesNo(text);
}

// Only a copy put back whole is done; the copy is then made anew from it, bound to the document
// it went back with. One that fails its checks is not put back (that was said): the store, kept
// above, stays, and a sound copy is made of it where the guard finds nothing lost. Where the
// store cannot be kept first nothing changes, and the open goes no further.
OpenQuestions::Came OpenQuestions::PutCopyBack(const Place& place, const OpenRecovery& recovery, bool replacesDocument,
                                               bool storeAlone)
{
    if (!recovery.CallsFor({Recovery::CopyKept, Recovery::CopyToMake}, "Putting the safety copy's save back"))
        return Came::NotDone;
    std::string problem;
    const bool storePasses = safetyCopy_.StorePassesChecks(place.folder, problem);
    if (!KeepStoreInBackup(place.folder, storePasses, replacesDocument))
        return Came::NotDone;
    return CameOf(safetyCopy_.RevertToLeftCopy(place.folder, place.path, SaveGuard::Step::Kind::Weigh, storeAlone));
}

// The copy's save kept in a recovery backup; the answer keeps the datastore and document as they
// are, and the copy is made anew from them, but beside a store that fails its checks, which it
// stays beside until a save replaces it. A store folder that holds no files (the open makes one)
// has nothing to fail. Where the backup cannot be made nothing changes, and the open goes no
// further.
OpenQuestions::Came OpenQuestions::KeepCopyInBackup(const Place& place)
{
    const char* holds = "It holds the safety copy's save, whole; Restore brings it back. The datastore and the "
                        "document opened are as they were found.";
    if (!KeepWhatTheCopyHolds(place.path, place.folder, holds))
        return Came::NotDone;
    std::string problem;
    const bool keptAsItIs =
        !SafetyCopyFolder::StoreHoldsFiles(place.folder) || safetyCopy_.StorePassesChecks(place.folder, problem);
    return keptAsItIs ? Came::Done : Came::StoreKept;
}

// A copy left by a run that did not end normally, answered Yes: the store kept in a recovery
// backup first where it holds a save found nowhere else, then the copy's save put back. Where
// that backup cannot be made nothing changes and the open goes no further, so the next open asks
// the same. One put back is made anew, bound to the document it went back with, for the close to
// seal.
OpenQuestions::Came OpenQuestions::PutLeftCopyBack(const Place& place, const OpenRecovery& recovery, bool storeAlone)
{
    if (!recovery.CallsFor({Recovery::CopyKept}, "Answering for the safety copy left behind"))
        return Came::NotDone;
    std::string problem;
    const bool passes = safetyCopy_.StorePassesChecks(place.folder, problem);
    if (passes && !StoreKeptElsewhere(place.folder, place.path) && !backups_.KeepFolderInRecoveryBackup(place.folder))
        return Came::NotDone;
    return CameOf(safetyCopy_.RevertToLeftCopy(place.folder, place.path, SaveGuard::Step::Kind::Weigh, storeAlone));
}

// Answered No: the store is kept, the copy's save (the last one) kept in a recovery backup first,
// and the copy made anew from the store.
OpenQuestions::Came OpenQuestions::KeepLastSaveInBackup(const Place& place)
{
    std::string problem;
    const bool passes = safetyCopy_.StorePassesChecks(place.folder, problem);
    const char* holds = passes ? "It holds the last save, whole; Restore brings it back."
                               : "It holds the last save, whole; Restore brings it back. The datastore opened fails "
                                 "its checks.";
    return KeepWhatTheCopyHolds(place.path, place.folder, holds) ? Came::Done : Came::NotDone;
}

// A copy whose store fails its checks holds no whole save to keep: only its document may be
// whole, and goes into a backup of the folder as it is where the datastore there passes its
// checks (else the copy made anew weighs it, as any copy's document).
bool OpenQuestions::KeepWhatTheCopyHolds(const std::string& path, const std::string& folder, const char* holds)
{
    std::string problem;
    if (store_.CheckStoreFolder(LocalPath(folder) / kSafetyCopyName, problem))
        return backups_.BackupDataStore(DatedBackups::kRecoveryBackup, folder, CSettingsValues::kBackupOnOpen, path,
                                        holds);
    return !safetyCopy_.StorePassesChecks(folder, problem) || backups_.KeepFolderInRecoveryBackup(folder, true, true);
}

void OpenQuestions::SayDamagedStore(Finding finding, const std::string& folder, bool copyToMake)
{
    // Sealed with what both fail, two that hold the same bytes are not read again: the seal says it,
    // and what the last close could not put back of the last save.
    if (finding == Finding::Whole) {
        const DSDamage damage = store_.CopyDamage(folder);
        store_.SetFoundAtOpen(folder, damage.Checked());
        std::string said;
        if (!damage.Sound())
            said = Format("The datastore in %s fails its checks (%s), and so does its safety copy %s, which holds "
                          "the same: what can still be read of the datastore opens, and devices whose "
                          "configuration cannot be read open empty.",
                          WithSlash(folder).c_str(), CTsxDataStore::DamageText(damage).c_str(),
                          JoinPath(WithSlash(folder), kSafetyCopyName).c_str());
        const std::string left = safetyCopy_.SayKnownDamage(folder);
        if (!left.empty())
            said += (said.empty() ? "" : "\n") + left;
        if (!said.empty())
            ShowMessage(said, MB_OK | MB_ICONWARNING);
        return;
    }
    if ((finding != Finding::NoCopy && finding != Finding::Stale && finding != Finding::LeftBesideFailingCopy) ||
        !SafetyCopyFolder::StoreHoldsFiles(folder))
        return;
    const DSDamage damage = safetyCopy_.StoreDamage(folder);
    store_.SetFoundAtOpen(folder, damage.Checked());
    // The last close could not put this store back to its copy: it may hold what was never saved.
    if (finding == Finding::LeftBesideFailingCopy && damage.Sound()) {
        const std::string copy = JoinPath(WithSlash(folder), kSafetyCopyName);
        ShowMessage(Format("The last close left the datastore in %s as it was, beside its safety copy %s, which fails its "
                           "checks (%s): the datastore opens as it is, and may hold changes that were not saved; the "
                           "safety copy is made anew from it.",
                           WithSlash(folder).c_str(), copy.c_str(),
                           CTsxDataStore::DamageText(store_.SurveyStoreFolder(LocalPath(copy))).c_str()),
                    MB_OK | MB_ICONWARNING);
        return;
    }
    if (damage.Sound())
        return;
    if (finding == Finding::NoCopy) {
        ShowMessage(Format("The datastore in %s fails its checks (%s), and there is no safety copy beside it: what can "
                           "still be read of it opens, and devices whose configuration cannot be read open empty.",
                           WithSlash(folder).c_str(), CTsxDataStore::DamageText(damage).c_str()),
                    MB_OK | MB_ICONWARNING);
        return;
    }
    // Beside a copy that fails its checks too, the copy made anew first takes from it what the
    // store cannot give, and says what it found (SafetyCopyFolder::MergeWithCopy).
    const DSDamage copyDamage = store_.SurveyStoreFolder(LocalPath(folder) / kSafetyCopyName);
    if (copyDamage.Sound() || copyToMake)
        return;
    ShowMessage(Format("The datastore in %s fails its checks (%s), and its safety copy %s fails its checks too (%s): "
                       "what can still be read of the datastore opens, and devices whose configuration cannot be "
                       "read open empty.",
                       WithSlash(folder).c_str(), CTsxDataStore::DamageText(damage).c_str(),
                       JoinPath(WithSlash(folder), kSafetyCopyName).c_str(),
                       CTsxDataStore::DamageText(copyDamage).c_str()),
                MB_OK | MB_ICONWARNING);
}

bool OpenQuestions::KeepStoreInBackup(const std::string& folder, bool storePasses, bool withDocument)
{
    // A store already whole in a named backup (the put-back of a missing document kept it a
    // moment ago) or in the copy is not kept twice, unless the document beside it goes too.
    if (storePasses)
        return (!withDocument && StoreKeptElsewhere(folder)) || backups_.KeepFolderInRecoveryBackup(folder);
    return !SafetyCopyFolder::StoreHoldsFiles(folder) || backups_.KeepDamagedStoreInRecoveryBackup(folder);
}

bool OpenQuestions::StoreKeptElsewhere(const std::string& folder, const std::string& path) const
{
    const fs::path local = LocalPath(folder);
    fs::path keptIn;
    return safetyCopy_.Guard().DestroysNoSave({.doomed = local / kStoreName,
                                               .replacement = local / kSafetyCopyName,
                                               .root = local,
                                               .document = path.empty() ? fs::path() : LocalPath(path)},
                                              keptIn);
}

// Neither the document file nor the document the safety copy keeps is the one its binding says
// was saved with the store (both put back from an older save, say): opening would show an older
// device list over the store. true to open all the same.
bool OpenQuestions::AskToOpenUnboundDocument(const std::string& path, const std::string& folder)
{
    const std::string copy = JoinPath(WithSlash(folder), kSafetyCopyName);
    return AskYesNo(Format(
        "Neither the document %s%s nor the document that the safety copy %s keeps is the document that was saved "
        "with the datastore in %s. Yes opens the document with the datastore as they are, and makes the safety copy "
        "anew from them; No opens nothing and leaves the folder as it is. Do you want to open it all the same?",
        path.c_str(), WrittenOn(LocalPath(path)).c_str(), copy.c_str(), WithSlash(folder).c_str()));
}


}  // namespace velk
