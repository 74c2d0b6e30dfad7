#pragma once

#include <functional>
#include <string>

#include "app/document/OpenRecovery.h"
#include "app/document/StoreAccess.h"

namespace velk {

class SafetyCopyFolder;
class DatedBackups;

// The questions an open asks about the safety copy it finds beside the store: a copy left by a
// run that died, a store changed since its copy was sealed or left beside it by a close, a
// document file and a copy's document of two saves, a document that is not the one saved with
// the store, and a missing or damaged document file that the copy may give back. Whichever save an
// answer drops goes into a recovery backup first. What the open finds decides the question and
// what each answer does (kFindings); the recovery moves only as OpenRecovery allows.
class OpenQuestions {
public:
    // All must outlive this object.
    OpenQuestions(StoreAccess& store, SafetyCopyFolder& safetyCopy, DatedBackups& backups);

    // What the open finds of the safety copy beside the store.
    enum class Finding {
        NoCopy,                // no copy: one is made
        Whole,                 // sealed and as sealed, or this run's: nothing to do
        CopyDocumentUnbound,   // as sealed, but the copy's document is another save's
        NeitherDocumentBound,  // nor is the document file the one saved with the store
        OtherSave,             // the document file and the copy's document are of two saves
        StoreChanged,          // the copy as sealed, the store changed since the close
        LeftBeside,            // both as the last close sealed them: it left the store beside the copy
        StaleBesideSoundCopy,  // no seal vouches for the copy, which is sound; the store differs
        Stale,                 // no seal vouches for the copy: one is made anew
        Leftover,              // left by a run that did not end normally
    };
    // What an answer does.
    enum class Action {
        KeepCopy,                 // the copy holds the store's save: nothing to do
        MakeCopyAnew,             // the copy is made anew from the store and the document file
        PutCopyBack,              // the copy's store over the store, the store kept first
        PutCopyBackWithDocument,  // the same, and the copy's document over the document file
        KeepCopyInBackup,         // the copy's save kept in a recovery backup; the rest opens as it is
        PutLeftCopyBack,          // after an abrupt end: the store kept where it is nowhere else, the copy back
        KeepLastSaveInBackup,     // after an abrupt end: the copy's (last) save kept; the store opens
        Decline,                  // nothing opens; the copy is sealed again as it was found
    };
    enum class Question { None, OpenUnboundDocument, OtherSave, LastSave, LeftBeside, CopyChanged, LeftCopy };
    struct FindingRow {
        Finding finding;
        // None: nothing is asked, and onYes is done.
        Question question;
        Action onYes;
        Action onNo;
        // A journal that waits in the store (the store's own, left by a killed run) is finished
        // first; where not, the question says it waits, and the store is kept aside as found.
        bool finishesJournal;
    };
    static constexpr FindingRow kFindings[] = {
        {Finding::NoCopy, Question::None, Action::MakeCopyAnew, Action::MakeCopyAnew, true},
        {Finding::Whole, Question::None, Action::KeepCopy, Action::KeepCopy, true},
        {Finding::CopyDocumentUnbound, Question::None, Action::MakeCopyAnew, Action::MakeCopyAnew, true},
        {Finding::NeitherDocumentBound, Question::OpenUnboundDocument, Action::MakeCopyAnew, Action::Decline, true},
        {Finding::OtherSave, Question::OtherSave, Action::PutCopyBackWithDocument, Action::KeepCopyInBackup, false},
        {Finding::StoreChanged, Question::LastSave, Action::PutCopyBack, Action::KeepCopyInBackup, false},
        {Finding::LeftBeside, Question::LeftBeside, Action::PutCopyBack, Action::KeepCopyInBackup, false},
        {Finding::StaleBesideSoundCopy, Question::CopyChanged, Action::PutCopyBack, Action::KeepCopyInBackup, false},
        {Finding::Stale, Question::None, Action::MakeCopyAnew, Action::MakeCopyAnew, true},
        {Finding::Leftover, Question::LeftCopy, Action::PutLeftCopyBack, Action::KeepLastSaveInBackup, true},
    };

    // What the open is to do after the questions.
    struct Outcome {
        OpenRecovery recovery;
        // The copy was left by a run that did not end normally.
        bool leftover = false;
    };
    // Looks at the safety copy in folder (with its trailing separator) for the document at path,
    // with no store open, and asks what it finds. document: the document file's bytes as the
    // open read them, when nothing has changed the file since; null to read it where needed.
    Outcome AskAboutSafetyCopy(const std::string& folder, const std::string& path,
                               const std::string* document = nullptr);

    // Takes the lock of the folder an open goes to, once: false when another computer holds it.
    using LockFolder = std::function<bool()>;
    // What became of a missing or damaged document file (problem says which) whose folder's
    // safety copy may hold the last save's document: None, no such document (nothing said);
    // Declined, the engineer said No or another computer holds the folder (that was said);
    // PutBack, the copy's document is at path again. The copy is read only under the folder's
    // lock (reading it finishes what a process that died left staged there).
    enum class CopyDocumentOffer { None, Declined, PutBack };
    CopyDocumentOffer OfferCopyDocument(const std::string& path, const std::string& problem,
                                        const LockFolder& lockFolder);

private:
    // What the open finds; the copy's seal is taken (left on disk) on the way.
    Finding Classify(const std::string& folder, const std::string& path, const std::string* document);
    static const FindingRow& RowOf(Finding finding);
    // The question the finding asks; true for Yes (and where nothing is asked).
    bool Ask(Question question, Finding finding, const std::string& path, const std::string& folder);
    void Carry(Action action, const std::string& path, const std::string& folder, Outcome& outcome);
    // The journals a killed run left in the store and the copy finished; the recovery backups'
    // refusals say so from here on. true when the store's was.
    bool FinishJournals(const std::string& folder);
    // The answers. PutCopyBack: the store (and, replacesDocument, the document file) kept first,
    // then the copy's save put back. KeepCopyInBackup: the copy's save kept in a recovery backup.
    void PutCopyBack(const std::string& path, const std::string& folder, bool replacesDocument, Outcome& outcome);
    void KeepCopyInBackup(const std::string& path, const std::string& folder, Outcome& outcome);
    void PutLeftCopyBack(const std::string& path, const std::string& folder, Outcome& outcome);
    void KeepLastSaveInBackup(const std::string& path, const std::string& folder, Outcome& outcome);
    // The recovery backup of the copy's save, said with holds; of what of it is whole where its
    // store fails its checks.
    bool KeepWhatTheCopyHolds(const std::string& path, const std::string& folder, const char* holds);
    // The questions' words. The store changed since the close, or left beside the copy by it, or
    // the copy no longer the one the close left (question).
    bool AskToPutLastSaveBack(const std::string& folder, Question question);
    bool AskToOpenOtherSave(const std::string& path, const std::string& folder);
    bool AskToOpenUnboundDocument(const std::string& path, const std::string& folder);
    bool AskToRevertLeftCopy(const std::string& folder);
    // The store a put-back drops kept first (withDocument: with the document file beside it):
    // as a save where it passes its checks, else as it is in a backup named damaged. true when
    // kept, or when the store folder holds no files.
    bool KeepStoreInBackup(const std::string& folder, bool storePasses, bool withDocument);
    // Whether the store's bytes are whole in the safety copy or in a named backup already, and
    // the document file at path (when given) is too.
    bool StoreKeptElsewhere(const std::string& folder, const std::string& path = {}) const;
    // A store that fails its checks with no copy to offer opens as it is, said first.
    void SayDamagedStoreWithoutCopy(const std::string& folder);
    // The same beside a copy that fails its checks too.
    void SayDamagedStoreBesideDamagedCopy(const std::string& folder);
    // The same where the two hold the same bytes and a close sealed them failing their checks.
    void SayDamageSealedWithCopy(const std::string& folder);
    // A copy about to be made anew keeps a document bound to it that is whole nowhere else,
    // beside a document file of another save (no question above named it: the copy's store is no
    // whole save, or one kept elsewhere). Yes puts that document back, No leaves both (the guard
    // then keeps the copy); either way the folder as it is, with the copy's document, goes into a
    // recovery backup first.
    void OfferDocumentOnlyTheCopyKeeps(const std::string& path, const std::string& folder, Outcome& outcome);

    StoreAccess& store_;
    SafetyCopyFolder& safetyCopy_;
    DatedBackups& backups_;
};

}  // namespace velk
