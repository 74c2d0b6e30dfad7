#include "app/document/OpenQuestions.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>

#include <sys/stat.h>

#include "app/document/DatedBackups.h"
#include "app/document/DocFiles.h"
#include "app/document/DocPaths.h"
#include "app/document/SafetyCopyFolder.h"
#include "app/document/SaveGuard.h"
#include "app/document/SettingsValues.h"
#include "platform/Format.h"
#include "platform/ProgramFault.h"
#include "platform/Prompt.h"
#include "platform/TextFile.h"

namespace fs = std::filesystem;

namespace velk {

using Recovery = OpenQuestions::Recovery;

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

const char* NameOf(Recovery state)
{
    switch (state) {
    case Recovery::CopyKept: return "the copy kept";
    case Recovery::CopyToMake: return "the copy to be made anew";
    case Recovery::KeptBesideCopy: return "the store kept beside the copy";
    case Recovery::Declined: return "declined";
    }
    return "unknown";
}

}  // namespace

OpenQuestions::OpenQuestions(StoreAccess& store, SafetyCopyFolder& safetyCopy, DatedBackups& backups)
    : store_(store), safetyCopy_(safetyCopy), backups_(backups)
{
}

bool OpenQuestions::StateCallsFor(Recovery now, std::initializer_list<Recovery> calledIn, const char* step)
{
    if (std::find(calledIn.begin(), calledIn.end(), now) != calledIn.end())
        return true;
    ReportProgramFault(Format("%s was not done: the open's recovery was in the state \"%s\", which does not call for it.",
                              step, NameOf(now)));
    return false;
}

OpenQuestions::Outcome OpenQuestions::AskAboutSafetyCopy(const std::string& folder, const std::string& path,
                                                         const std::string* document)
{
    Outcome outcome;
    safetyCopy_.PutBackOldSetAside(folder);
    // A safety copy is a leftover of a run that died unless this run keeps it (the same
    // document again) or a close sealed it.
    const SafetyCopyFound found = safetyCopy_.FindSafetyCopy(folder);
    if (found == SafetyCopyFound::None || found == SafetyCopyFound::Stale)
        outcome.recovery = Recovery::CopyToMake;
    if (found == SafetyCopyFound::None)
        SayDamagedStoreWithoutCopy(folder);
    if (found == SafetyCopyFound::Leftover) {
        // Each folder whole on its own first: the one may be copied over the other file by file.
        store_.FinishLeftJournals(folder);
        if (!AnswerLeftCopy(path, folder, outcome))
            return outcome;
    } else if (found == SafetyCopyFound::StoreChanged) {
        // A copy whose document is not the document file is not known to be the last save.
        outcome.SettleCopy(safetyCopy_.CopyDocumentDiffers(folder, path, true, document)
                               ? !OfferOtherSave(path, folder, outcome)
                               : !OfferLastSave(path, folder, outcome));
        if (outcome.recovery == Recovery::Declined)
            return outcome;
    } else if (found == SafetyCopyFound::Whole && !safetyCopy_.CopyDocumentBelongs(folder)) {
        // Another save's document put in the copy's place: the copy is made anew with the
        // document opened, as a copy written since its seal is. Unless the document file is not
        // the one saved with the store either: then the engineer decides whether to open it.
        if (safetyCopy_.NeitherDocumentIsBound(folder, path) && !AskToOpenUnboundDocument(path, folder)) {
            // Left as it was found: sealed again, for the next open to ask the same.
            store_.SealCopy(folder);
            outcome.recovery = Recovery::Declined;
            return outcome;
        }
        outcome.recovery = Recovery::CopyToMake;
    } else if ((found == SafetyCopyFound::Whole || found == SafetyCopyFound::Stale) &&
               safetyCopy_.CopyDocumentDiffers(folder, path, found == SafetyCopyFound::Whole, document)) {
        outcome.SettleCopy(!OfferOtherSave(path, folder, outcome));
    } else if (found == SafetyCopyFound::Stale && safetyCopy_.StoreDiffersFromSoundCopy(folder)) {
        // The seal does not vouch for the copy, but the copy is sound: a store that fails its
        // checks or differs from it is not taken over it unasked.
        outcome.SettleCopy(!OfferLastSave(path, folder, outcome));
    } else if (found == SafetyCopyFound::Stale) {
        SayDamagedStoreBesideDamagedCopy(folder);
    }
    if (outcome.recovery == Recovery::Declined)
        return outcome;
    if (outcome.recovery == Recovery::CopyToMake)
        OfferDocumentOnlyTheCopyKeeps(path, folder, outcome);
    outcome.leftover = found == SafetyCopyFound::Leftover;
    return outcome;
}

void OpenQuestions::OfferDocumentOnlyTheCopyKeeps(const std::string& path, const std::string& folder, Outcome& outcome)
{
    const fs::path local = LocalPath(folder);
    const fs::path copyDocument = local / kSafetyCopyName / kSafetyCopyDocumentName;
    if (!StateCallsFor(outcome.recovery, {Recovery::CopyToMake}, "Offering the safety copy's document")) {
        outcome.recovery = Recovery::Declined;
        return;
    }
    if (safetyCopy_.Guard().KeepsDocumentElsewhere({{}, local / kSafetyCopyName, local / kStoreName, local}))
        return;
    const std::optional<std::string> kept = ReadBinaryFile(copyDocument);
    if (!kept || !safetyCopy_.CheckDocument(*kept))
        return;
    const std::string copyText = JoinPath(JoinPath(WithSlash(folder), kSafetyCopyName), kSafetyCopyDocumentName);
    const bool putBack = AskYesNo(Format(
        "The safety copy keeps the document %s%s of a save, and it is kept nowhere else; the document %s%s is of "
        "another save. Yes puts the safety copy's document back and opens it with the datastore; No opens the "
        "document as it is and keeps the safety copy as it is. Either way the document and the datastore there now "
        "are kept in a recovery backup first. Do you want to put the safety copy's document back?",
        copyText.c_str(), WrittenOn(copyDocument).c_str(), path.c_str(), WrittenOn(LocalPath(path)).c_str()));
    // An open of another save's document over the store writes empty configurations into it.
    if (!backups_.KeepFolderInRecoveryBackup(folder) ||
        (putBack && !docfiles::RestoreDocumentFile(copyDocument, *kept, LocalPath(path))))
        outcome.recovery = Recovery::Declined;
}

// The document file is missing or damaged, but the safety copy beside the store may hold the
// document of a save: the engineer is told where and of when, and asked whether to put it back.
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
    const std::optional<std::string> document = safetyCopy_.LastSavedDocument(folder);
    if (!document)
        return CopyDocumentOffer::None;
    const std::string copyText = JoinPath(folder, kSafetyCopyName);
    const std::string copyDocument = JoinPath(copyText, kSafetyCopyDocumentName);
    // No seal has vouched for the copy yet: it is named with its date, never called the last save.
    if (!AskYesNo(problem + Format(" The safety copy %s keeps the document %s%s of a save. Yes puts that document "
                                   "back and opens it; the datastore there now is kept in a recovery backup first. "
                                   "Do you want to put it back and open it?",
                                   copyText.c_str(), copyDocument.c_str(), WrittenOn(LocalPath(copyDocument)).c_str())))
        return CopyDocumentOffer::Declined;
    // What the put-back may drop is kept first: the store (whatever is left of the document file
    // goes with it).
    std::string problemOfStore;
    const bool passes = safetyCopy_.StorePassesChecks(folder, problemOfStore);
    if (SafetyCopyFolder::StoreHoldsFiles(folder) &&
        !(passes ? backups_.KeepFolderInRecoveryBackup(folder, false) : backups_.KeepDamagedStoreInRecoveryBackup(folder)))
        return CopyDocumentOffer::Declined;
    return safetyCopy_.PutBackDocument(folder, path) ? CopyDocumentOffer::PutBack : CopyDocumentOffer::Declined;
}

// The store beside the safety copy was changed since the close that sealed the copy, or fails
// its checks, or differs from a sound copy that nothing vouches for: the copy is never put over
// it unasked, and neither is called the last save (each is named with the date it was written).
// Yes puts the copy's save back, the store there now kept in a recovery backup first (one that
// fails its checks as it is, in a backup named so: its other records may hold configurations);
// No keeps the store with the document file, the copy's save kept in a recovery backup first.
// The copy is then made anew from what the answer kept (false), but beside a store that fails
// its checks, which it stays beside until a save replaces it (true). Where a recovery backup
// cannot be made nothing changes, and the open goes no further (declined).
bool OpenQuestions::OfferLastSave(const std::string& path, const std::string& folder, Outcome& outcome)
{
    std::string problem;
    const bool passes = safetyCopy_.StorePassesChecks(folder, problem);
    const std::string store = WithSlash(folder);
    const std::string copy = JoinPath(store, kSafetyCopyName);
    const std::string data = std::string(kStoreName) + ".dat";
    const std::string storeWritten = WrittenOn(LocalPath(store) / kStoreName / data);
    const std::string copyWritten = WrittenOn(LocalPath(copy) / data);
    const std::string found = passes ? std::string() : Format(" and fails its checks (%s)", problem.c_str());
    // A store folder that holds no files has nothing to keep, and is not promised to be kept.
    const char* kept =
        SafetyCopyFolder::StoreHoldsFiles(folder) ? "; the datastore there now is kept in a recovery backup first" : "";
    const std::string text = Format(
        "The datastore in %s%s was changed since it was last closed%s. Its safety copy %s%s holds the configuration "
        "of another save. Yes puts the safety copy's save back%s. No keeps the datastore as it is; the safety copy's "
        "save is kept in a recovery backup first. Do you want to put the safety copy's save back?",
        store.c_str(), storeWritten.c_str(), found.c_str(), copy.c_str(), copyWritten.c_str(), kept);
    // The document file is the copy's: a put-back replaces only the store.
    if (AskYesNo(text))
        return !PutCopyBack(path, folder, passes, false, outcome);
    return !KeepCopyInBackup(path, folder, passes, outcome);
}

// The document file and the document the safety copy keeps are of two saves, and nothing shows
// which one is the last: each is named with the date it was written, and neither is called the
// last save. Yes puts the copy's save back, No keeps the files as they are; whichever save the
// answer drops is kept in a recovery backup first, and the copy is made anew from what it kept
// (false). Where that backup cannot be made, nothing is dropped: the files stay beside the copy,
// which a save replaces (true).
bool OpenQuestions::OfferOtherSave(const std::string& path, const std::string& folder, Outcome& outcome)
{
    const std::string copyDocument =
        JoinPath(JoinPath(WithSlash(folder), kSafetyCopyName), kSafetyCopyDocumentName);
    const std::string text = Format(
        "The document %s%s and the document %s%s that the safety copy keeps are of two different saves. Yes opens "
        "the safety copy's save; the document and the datastore there now are kept in a recovery backup first. No "
        "opens the document and the datastore as they are; the safety copy's save is kept in a recovery backup "
        "first. Do you want to open the safety copy's save?",
        path.c_str(), WrittenOn(LocalPath(path)).c_str(), copyDocument.c_str(),
        WrittenOn(LocalPath(copyDocument)).c_str());
    std::string problem;
    const bool passes = safetyCopy_.StorePassesChecks(folder, problem);
    if (AskYesNo(text))
        return !PutCopyBack(path, folder, passes, true, outcome);
    return !KeepCopyInBackup(path, folder, passes, outcome);
}

bool OpenQuestions::PutCopyBack(const std::string& path, const std::string& folder, bool storePasses,
                                bool replacesDocument, Outcome& outcome)
{
    if (!StateCallsFor(outcome.recovery, {Recovery::CopyKept, Recovery::CopyToMake},
                       "Putting the safety copy's save back")) {
        outcome.recovery = Recovery::Declined;
        return false;
    }
    if (!KeepStoreInBackup(folder, storePasses, replacesDocument)) {
        outcome.recovery = Recovery::Declined;
        return false;
    }
    // Only a copy put back whole is done: one that fails its checks or could not be put back
    // (that was said) leaves the store, kept above, beside the copy, which stays the save it
    // was until a save replaces it.
    switch (safetyCopy_.RevertToLeftCopy(folder, path)) {
    case SafetyCopyFolder::LeftCopyRevert::Reverted: return true;
    case SafetyCopyFolder::LeftCopyRevert::Declined: outcome.recovery = Recovery::Declined; return false;
    case SafetyCopyFolder::LeftCopyRevert::CopyFailsChecks:
    case SafetyCopyFolder::LeftCopyRevert::Failed: break;
    }
    outcome.recovery = Recovery::KeptBesideCopy;
    return false;
}

bool OpenQuestions::KeepCopyInBackup(const std::string& path, const std::string& folder, bool storePasses,
                                     Outcome& outcome)
{
    // The backup is of the copy's save; the answer kept the datastore and document as they are.
    const char* holds = "It holds the safety copy's save, whole; Restore brings it back. The datastore and the "
                        "document opened are as they were found.";
    if (!backups_.BackupDataStore(DatedBackups::kRecoveryBackup, folder, CSettingsValues::kBackupOnOpen, path,
                                  holds)) {
        outcome.recovery = Recovery::Declined;
        return false;
    }
    if (storePasses)
        return true;
    outcome.recovery = Recovery::KeptBesideCopy;
    return false;
}

void OpenQuestions::SayDamagedStoreWithoutCopy(const std::string& folder)
{
    std::string problem;
    if (!SafetyCopyFolder::StoreHoldsFiles(folder) || safetyCopy_.StorePassesChecks(folder, problem))
        return;
    ShowMessage(Format("The datastore in %s fails its checks (%s), and there is no safety copy beside it: what can "
                       "still be read of it opens, and devices whose configuration cannot be read open empty.",
                       WithSlash(folder).c_str(), problem.c_str()),
                MB_OK | MB_ICONWARNING);
}

void OpenQuestions::SayDamagedStoreBesideDamagedCopy(const std::string& folder)
{
    std::string problem;
    std::string copyProblem;
    const fs::path copy = LocalPath(folder) / kSafetyCopyName;
    if (!SafetyCopyFolder::StoreHoldsFiles(folder) || safetyCopy_.StorePassesChecks(folder, problem) ||
        store_.CheckStoreFolder(copy, copyProblem))
        return;
    ShowMessage(Format("The datastore in %s fails its checks (%s), and its safety copy %s fails its checks too (%s): "
                       "what can still be read of the datastore opens, and devices whose configuration cannot be "
                       "read open empty.",
                       WithSlash(folder).c_str(), problem.c_str(), JoinPath(WithSlash(folder), kSafetyCopyName).c_str(),
                       copyProblem.c_str()),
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

bool OpenQuestions::StoreKeptElsewhere(const std::string& folder) const
{
    const fs::path local = LocalPath(folder);
    fs::path keptIn;
    return safetyCopy_.Guard().DestroysNoSave({{}, local / kStoreName, local / kSafetyCopyName, local}, keptIn);
}

// A copy left by a run that did not end normally: the store is looked at first, and what
// fails its checks is said after the question. Yes puts the copy's save back, the store kept
// in a recovery backup first where it holds a save found nowhere else; No keeps the store, the
// copy's save (the last one) kept in a recovery backup first, and the copy is made anew from
// the store. Where that backup cannot be made nothing changes and the open goes no further
// (false), so the next open asks the same.
bool OpenQuestions::AnswerLeftCopy(const std::string& path, const std::string& folder, Outcome& outcome)
{
    if (!StateCallsFor(outcome.recovery, {Recovery::CopyKept}, "Answering for the safety copy left behind")) {
        outcome.recovery = Recovery::Declined;
        return false;
    }
    std::string problem;
    const bool passes = safetyCopy_.StorePassesChecks(folder, problem);
    std::string text = "Program terminated abruptly. Do you want to revert to your last saved datastore?";
    if (!passes)
        text += Format("\nThe datastore in %s fails its checks (%s).", WithSlash(folder).c_str(), problem.c_str());
    if (AskYesNo(text)) {
        if (passes && !StoreKeptElsewhere(folder) && !backups_.KeepFolderInRecoveryBackup(folder)) {
            outcome.recovery = Recovery::Declined;
            return false;
        }
        // A copy that fails its own checks is not put back (that was said): the store stays,
        // and gets a sound safety copy of its own. One that could not be put back stays the
        // last save until a save replaces it. One put back is made anew, bound to the document
        // it went back with, for the close to seal.
        switch (safetyCopy_.RevertToLeftCopy(folder, path)) {
        case SafetyCopyFolder::LeftCopyRevert::Reverted:
        case SafetyCopyFolder::LeftCopyRevert::CopyFailsChecks: outcome.recovery = Recovery::CopyToMake; break;
        case SafetyCopyFolder::LeftCopyRevert::Failed: outcome.recovery = Recovery::KeptBesideCopy; break;
        case SafetyCopyFolder::LeftCopyRevert::Declined: outcome.recovery = Recovery::Declined; return false;
        }
        return true;
    }
    const char* holds = passes ? "It holds the last save, whole; Restore brings it back."
                               : "It holds the last save, whole; Restore brings it back. The datastore opened fails "
                                 "its checks.";
    if (!backups_.BackupDataStore(DatedBackups::kRecoveryBackup, folder, CSettingsValues::kBackupOnOpen, path, holds)) {
        outcome.recovery = Recovery::Declined;
        return false;
    }
    // The last save is whole in the backup: the copy is made anew from the store kept.
    outcome.recovery = Recovery::CopyToMake;
    return true;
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
