#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

#include "app/document/SaveGuard.h"
#include "app/document/StoreAccess.h"

struct CRefreshFlags;

namespace velk {

// What an open finds of the safety copy in a document folder.
enum class SafetyCopyFound {
    None,          // no copy: one is to be made
    Whole,         // this run's, or sealed by a close and matching: nothing to do
    Stale,         // the copy was written since its seal: one is to be made anew
    StoreChanged,  // the copy is as sealed, the store changed since the close
    LeftBeside,    // both as the last close sealed them, which left the store beside a copy of another save
    Leftover,      // left by a run that did not end normally
};

// The safety copy "velkdatastore_copy" beside the store holds the state of the last save: a
// commit refreshes it from the store, a revert puts it back in the store's place, so store
// changes that were not saved are dropped; where the store follows its changes both take only
// what changed and the copy stays (whole copies and renaming otherwise). The copy keeps the
// document file of the same save, and a revert puts both back, document first, so that a
// document file and a store of two saves are never left together. Roots are folder texts with
// their trailing separator, in the drive form or as POSIX paths.
class SafetyCopyFolder {
public:
    // The flags' ExportPending asks for the automatic export; every step that destroys a save
    // goes through guard. All must outlive this object.
    SafetyCopyFolder(CRefreshFlags& flags, StoreAccess& store, const SaveGuard& guard);
    const SaveGuard& Guard() const { return guard_; }

    // The automatic source/destination export, run by the next commit or revert while
    // CRefreshFlags::ExportPending is set.
    void SetAutomaticExport(std::function<void()> run) { automaticExport_ = std::move(run); }
    // Whether a document file's bytes read cleanly; a revert checks the safety copy's before it
    // puts it back.
    void SetCheckDocument(std::function<bool(const std::string& bytes)> check) { checkDocument_ = std::move(check); }
    bool CheckDocument(const std::string& bytes) const { return !checkDocument_ || checkDocument_(bytes); }
    // Keeps the store in root (or the safety copy in the store's place) as it is, failing its
    // checks, in a recovery backup named so: the backup's path, or empty when it could not be kept
    // (that was said). Before a save builds the store anew, the backup is said as well; at a
    // close, the close says it.
    enum class Kept { StoreBeforeSave, StoreAtClose, CopyAtClose };
    using KeepDamaged = std::function<std::string(const std::string& root, Kept what)>;
    void SetKeepDamaged(KeepDamaged keep) { keepDamaged_ = std::move(keep); }

    // The store under the root into a complete new safety copy, with the document's bytes; the
    // old one stays when that fails, and failed and error say where and why. A copy there goes
    // only under the permit (which must cover it).
    // The copy takes the store's own files alone, and keeps what a person put in the copy's folder.
    // follow: the store's changes are followed from the copy on (the open document's folder; not
    // the one a Save As left, whose copy the caller seals).
    // known: what the store fails of its checks as just read whole, closed since: the copy takes
    // those very bytes, and is not read again for it.
    bool Commit(const std::string& root, const DocumentFile& document, const SavePermit& permit, std::error_code& error,
                std::filesystem::path& failed, bool follow = true, const DSDamage* known = nullptr);
    // The permit a save's commit into the copy under root needs: asked of the guard before the
    // save writes its document file at documentPath, so that the document the copy keeps is
    // weighed against the one the save replaces (documentBytes: that file's bytes, where the save
    // has read them). Empty (that was said) where the copy keeps another save's document that is
    // whole nowhere else.
    SavePermit MayCommit(const std::string& root, const std::string& documentPath,
                         const std::string* documentBytes = nullptr);
    // A save's commit: a pending automatic export runs, then the safety copy takes the store's
    // committed state with the document's bytes, by what changed where it follows the store (the
    // records this run changed are read, and only those), else whole (the store closed for it and
    // opened again), weighed against the copy record by record first (CommitWhole). It goes under
    // permit where one is given (MayCommit, asked before the save wrote its document file), else
    // asks for it. A store under root that is missing or cannot be read is refused with a message
    // that names the folder and why, and nothing is copied. A commit that could not be made whole
    // says "Failed to save document." with its cause. true when the copy holds the new save.
    // builtWhole: the store under root is one this save has just built whole, object by object,
    // into a folder that held none (a Save As into a new folder): it has nothing to be weighed
    // against, and its copy is made without reading it again.
    bool CommitDataStore(const std::string& root, const DocumentFile& document, const SavePermit& permit = {},
                         bool builtWhole = false);
    // A close's revert: a pending automatic export runs, the store is closed, put back to its
    // safety copy (RevertStoreFolder; the copy's document back to documentPath first) and opened
    // again; a copy the revert used up is made anew. Refused as the commit is for a store that
    // cannot be read. true when the store holds the copy's save again.
    bool RevertDataStore(const std::string& root, const std::string& documentPath);
    // The two by the flag of the document's interface: revert 1 is RevertDataStore (document's
    // path), 0 CommitDataStore.
    bool CommitOrRevertDataStore(const std::string& root, int revert, const DocumentFile& document = {},
                                 const SavePermit& permit = {});
    // When the store under root is missing or cannot be read, says so ("The datastore in ...
    // is missing or cannot be read: <refused>.", where the last save stays, the path and the
    // system's reason) and returns true.
    bool RefuseUnreadableStore(const std::string& root, const char* refused);
    // The revert alone, for a root whose store is closed, through the guard like every step that
    // destroys: where this run vouches for the copy (the store holds its bytes but for this run's
    // changes), the store takes back what changed, and the two are then read: what another
    // process wrote meanwhile shows there. Otherwise, or where they still differ, the copy takes
    // the store's place by renaming (and is made anew by the caller) only where the guard finds
    // the store's save whole elsewhere or the store fails its checks (then kept as it is first,
    // SetKeepDamagedStore), and the copy passes its checks; a copy that fails them beside a store
    // the revert brought back is made anew from the store. The copy's document goes back to
    // documentPath first. false, with what was found said, where the store stays as it is: the
    // close then seals the two as they are, apart, for the next open to ask about.
    // permit: the guard's for this revert, asked before (MayRevert) while this run still vouched
    // for the copy; asked here where none is given.
    // A copy that fails its checks, or lacks a file, puts back record by record what it holds
    // whole (PutBackRecordByRecord); a copy that is missing leaves the store as it is, said
    // (KeepStoreWithoutLastSave). closing: the close's revert, whose copy this run goes on
    // following and which makes a copy of the store where none is left, with what the revert
    // could not give (in closing, for its seal); without it (the folder a Save As leaves), a
    // copy left there is the caller's to seal.
    bool RevertStoreFolder(const std::string& root, const std::string& documentPath = {},
                           const SavePermit& permit = {}, DSDamage* closing = nullptr);
    // Says that step was not done: the store's files under root were replaced by another program
    // while the document was open.
    static void SayStoreFilesReplaced(const std::string& root, const std::string& step);
    // What a store copy took from the last save where the store under root could not give a
    // configuration, in the engineer's words; empty when nothing.
    static std::string SayTakenFromLastSave(const std::string& root, const LastSaveFallback& lastSave);
    // The guard's permit for RevertStoreFolder, asked now and quietly (a refusal is only logged):
    // a Save As asks it before its commit moves what the store follows to the new folder.
    SavePermit MayRevert(const std::string& root, const std::string& documentPath, bool quiet = true) const;
    // A permit asked before goes only while what it relied on is as it was; else the guard is
    // asked again, and weighs the store as it is (a refusal said).
    SavePermit RevertPermit(const std::string& root, const std::string& documentPath,
                            const SavePermit& granted) const;
    // The document file at documentPath made the safety copy's again, as after a save that did
    // not happen whole, under the permit (which must cover the document file). true when done or
    // when the copy keeps no document.
    bool PutBackDocument(const std::string& root, const std::string& documentPath, const SavePermit& permit);
    // The open's revert to a safety copy left behind: the copy (its journal finished) must pass
    // its own checks, else that is said and the store is kept (CopyFailsChecks); then the copy's
    // document goes to documentPath and its files over the store's, durable. A copy whose store
    // passes its checks is a save even where it does not vouch for the document it keeps: its
    // store goes back with the document its binding names (the one at documentPath), or, where
    // that is not it either (StoreGoesBackWithoutItsDocument), only where the caller asked the
    // engineer and was told to (storeAlone; else Declined, nothing changed). The store and the
    // document file go only where the guard finds their save whole elsewhere (else Failed); the
    // store of a save this program just failed to make is its own work (PutBackLastSave).
    enum class LeftCopyRevert { Reverted, CopyFailsChecks, Failed, Declined };
    LeftCopyRevert RevertToLeftCopy(const std::string& root, const std::string& documentPath,
                                    SaveGuard::Step::Kind kind = SaveGuard::Step::Kind::Weigh, bool storeAlone = false);
    // Whether RevertToLeftCopy would put the copy's store back without the document the copy
    // keeps (its binding does not vouch for it) beside a document file at documentPath that is
    // not the one saved with that store either. Reads only, and says nothing.
    bool StoreGoesBackWithoutItsDocument(const std::string& root, const std::string& documentPath);
    // The open's remake of the safety copy from the store under root and the document: only
    // where the guard finds the copy's save whole elsewhere (or the copy holds none). A store that
    // fails its checks beside a copy that fails them too takes first, device by device, what the
    // copy holds whole and the store does not (MergeWithCopy). false, with the cause shown, when
    // it was not made.
    enum class CopyRemake { Made, Refused, Failed };
    CopyRemake MakeCopyAnew(const std::string& root, const DocumentFile& document);
    // Whether the store folder in root holds any file.
    static bool StoreHoldsFiles(const std::string& root);
    // Before a save writes over the store of a document closed in root: that document's last
    // save is made the folder's safety copy, unsealed, so that whatever cuts the save short,
    // the next open offers it back whole, as after a run that died. A copy that does not hold
    // the last save (none, or one written since its seal) is made from the store and the
    // document at documentPath. false, with the cause shown, when it cannot be made.
    bool HoldLastSave(const std::string& root, const std::string& documentPath);
    // A save that HoldLastSave prepared did not go through: the store and the document go back
    // to the copy; the copy stays, sealed as a close leaves it, or (keepCopy false) is removed.
    void PutBackLastSave(const std::string& root, const std::string& documentPath, bool keepCopy);
    // The document the safety copy under root keeps of its save, when it has one that reads
    // as a document.
    std::optional<std::string> LastSavedDocument(const std::string& root);
    // Whether the safety copy under root keeps no document, or the one saved with it (by its
    // checksum: for a copy a seal has just vouched for).
    bool CopyDocumentBelongs(const std::string& root);
    // Whether the safety copy under root keeps a document of its own (bound to its store, or
    // kept before bindings were) other than the document file at documentPath: one of the two
    // was changed or put back by hand. Sealed: a seal vouched for the copy's store, so the
    // document is checked by its checksum alone. document: the document file's bytes when
    // the caller has read them, else null and it is read here.
    bool CopyDocumentDiffers(const std::string& root, const std::string& documentPath, bool sealed,
                             const std::string* document = nullptr);
    // Whether the safety copy under root keeps another save's document while its binding
    // names one that the document file at documentPath is not either: neither document is the
    // one saved with the copy's store.
    bool NeitherDocumentIsBound(const std::string& root, const std::string& documentPath);
    // For a copy its seal cannot vouch for: whether the copy passes its checks while the
    // store under root fails them or holds other bytes (said of neither).
    bool StoreDiffersFromSoundCopy(const std::string& root);
    // Whether the safety copy under root passes its checks; when not, that is said.
    bool CopyPassesChecks(const std::string& root);
    // Whether the store under root passes its checks; problem says what was found.
    bool StorePassesChecks(const std::string& root, std::string& problem);
    // What a check of the store under root finds.
    DSDamage StoreDamage(const std::string& root);
    // What the document says of what is known against its store and copy (a close that could not
    // put every configuration back, the two failing their checks alike), in the engineer's
    // words; empty where nothing is.
    std::string SayKnownDamage(const std::string& root);
    // The end of a document's store (close, new document, open of another): the store (closed)
    // and its safety copy are sealed as they were read, equal after a revert that went through, so
    // that the next open finds the copy whole and need not make it again, or apart, so that it
    // asks about the two instead of taking the copy for the leftover of a run that died;
    // reopening the same document at once, a copy known equal is kept as it is.
    void LeaveSafetyCopy(const std::string& root, bool reopening = false);
    // Removes the safety copy under root under the permit; a removal cut short leaves none of it
    // in its place.
    void RemoveSafetyCopy(const std::string& root, const SavePermit& permit);
    // Puts back a store or a copy that a replacement cut short had set aside, and finishes
    // removing what a removal cut short left in the folder, both under the program's own working
    // names; nothing else goes. Only under the folder's lock.
    void TidyFolder(const std::string& root);
    // A store or copy missing beside a folder of its name with ".old" (what earlier versions set
    // aside under, and what a person may call a copy kept by hand): the engineer is asked before
    // it takes the name. Only under the folder's lock.
    void PutBackOldSetAside(const std::string& root);
    // What the folder's safety copy is: this run's or one a close sealed (the seal taken
    // then) holds the store's bytes; a copy without a seal is a leftover of a run that died.
    // A store or copy that a replacement cut short had set aside is put back first.
    // The seal found stays on disk until DropSeal, or until the copy is made anew.
    SafetyCopyFound FindSafetyCopy(const std::string& root);
    // The seal of the copy under root removed, durably, once what it says is no longer true.
    bool DropSeal(const std::string& root);
    // A quit signal ended the program with changes not saved: the store under root was left as
    // it stood (closed), its safety copy holding the last save, unsealed, so that the next open
    // asks as after an abrupt end; this mark, with when (the local time), gives that question
    // its true words. false when it could not be written (the question then says an abrupt end).
    // In the root of new documents it says that the document beside it is to be offered back
    // (OpenQuestions::AskAboutEndedNewDocument).
    bool MarkEndedWithUnsavedChanges(const std::string& root, const std::string& when);
    // When the program that last had root open was ended by a quit signal with changes not
    // saved (the mark's text); none otherwise.
    static std::optional<std::string> EndedWithUnsavedChanges(const std::string& root);
    // The mark removed, once an open has looked at the copy.
    static void DropEndedMark(const std::string& root);

private:
    // Whether the copy keeps a document its binding does not vouch for, and the document file
    // at documentPath is not the one its binding names either.
    bool NeitherDocumentGoesWithCopy(const std::string& root, const std::string& documentPath);
    // The commit of a store (closed) that no copy follows: weighed against the copy first, record
    // by record. Damage the last save has alike (or a record it lacks) goes into the save as it
    // is, and is said; where the store fails its checks where the copy passes them, or a record
    // whole in the copy is damaged or missing in the store, the store is built anew first
    // (RebuildFromLastSave), so that no damage goes over what the last save holds whole.
    bool CommitWhole(const std::string& root, const DocumentFile& document, bool builtWhole = false);
    // The store under root (closed) built anew beside itself, object by object, what it cannot
    // give taken from the copy (its last save, told back in lastSave), and put in its place; the
    // damaged store is kept as it is in a recovery backup first. false, said, where it was not.
    bool RebuildFromLastSave(const std::string& root, LastSaveFallback& lastSave);
    // What a commit and a revert do first: the store under root refused where it cannot be read
    // (refused says what was not done), then a pending automatic export. false when refused.
    bool BeginStoreStep(const std::string& root, const char* refused);
    // A store that fails its checks beside a copy that fails them too, built anew from whichever
    // holds each configuration whole, both kept as they were found in recovery backups first, and
    // said. false (said) where it was not; true too where there was nothing to do.
    bool MergeWithCopy(const std::string& root);
    // The whole revert, where the guard permits it: the copy's store in the store's place, by a
    // copy of its files (keepCopy: the copy stays, with what a person put in its folder, and, where
    // following, is marked the same as the store) or by renaming the copy (it is used up).
    bool PutCopyInStoresPlace(const std::string& root, const std::string& documentPath, const SavePermit& granted,
                              bool keepCopy, bool following);
    // The revert of a store beside a copy that fails its checks or lacks a file: the store built
    // anew, object by object, from what the copy holds whole, else from its own records where they
    // are the last save's (this run followed them), else its own said to hold unsaved work, else
    // empty, said; the copy as it was found kept in a recovery backup, then made anew of the store
    // put back, with what it could not give (closing, where given, gets that too). false, said,
    // where the store was left as it is.
    bool PutBackRecordByRecord(const std::string& root, const std::string& documentPath, const SavePermit& granted,
                               const DSDamage& copyDamage, DSDamage* closing);
    // A revert with no copy to put back: the store stays as it is, and that is said, with what it
    // holds that was never saved, where this run knows (closing, where given, gets it).
    void KeepStoreWithoutLastSave(const std::string& root, DSDamage* closing);
    // Where the copy to be put back lacks a file or fails its checks (otherwise than known of its
    // save): what it fails; none where it passes.
    DSDamage CopyFaults(const std::string& root, bool takesNothing);
    // A working folder for a store built anew beside the one in root: made, registered as this
    // run's; empty (cause says why) where it could not be made.
    std::filesystem::path MakeWorkFolder(const std::string& root, std::error_code& cause);
    void DropWorkFolder(const std::filesystem::path& work);
    // The guard's permit for a removal of a folder under a working name in root, asked quietly.
    SavePermit MayTidy(const std::string& root, const std::filesystem::path& folder, const char* what) const;

    CRefreshFlags& flags_;
    StoreAccess& store_;
    const SaveGuard& guard_;
    std::function<void()> automaticExport_;
    std::function<bool(const std::string&)> checkDocument_;
    KeepDamaged keepDamaged_;
};

}  // namespace velk
