#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/document/OpenRecovery.h"
#include "app/document/StoreAccess.h"

namespace velk {

class SafetyCopyFolder;
class DatedBackups;

// The questions an open asks about the safety copy it finds beside the store: a copy left by a
// run that died, a store changed since its copy was sealed or left beside it by a close, a
// document file and a copy's document of two saves, a document that is not the one saved with
// the store, and a missing or damaged document file that the copy may give back; and the one
// question of a new document, about changes to a new document that a quit signal left. Whichever
// save an answer drops goes into a recovery backup first. What the open finds decides the question and
// what each answer does (kFindings); what each action came to decides, by one look-up, where the
// recovery goes next (kActions), and OpenRecovery checks the move.
class OpenQuestions {
public:
    // All must outlive this object.
    OpenQuestions(StoreAccess& store, SafetyCopyFolder& safetyCopy, DatedBackups& backups);

    // What the open finds. The first eleven are of the safety copy beside the store, classified once,
    // with no store open; the others are looked for at one point each, named with them.
    enum class Finding {
        NoCopy,                // no copy: one is made
        Whole,                 // sealed and as sealed, or this run's: nothing to do
        CopyDocumentUnbound,   // as sealed, but the copy's document is another save's
        NeitherDocumentBound,  // nor is the document file the one saved with the store
        OtherSave,             // the document file and the copy's document are of two saves
        StoreChanged,          // the copy as sealed, the store changed since the close
        LeftBeside,            // both as the last close sealed them: it left the store beside the copy
        LeftBesideFailingCopy, // the same, beside a copy that fails its checks: it is made anew
        StaleBesideSoundCopy,  // no seal vouches for the copy, which is sound; the store differs
        Stale,                 // no seal vouches for the copy: one is made anew
        Leftover,              // left by a run that did not end normally
        // Once the answer is carried out, where the copy is to be made anew: the copy keeps a
        // document of a save that is whole nowhere else, beside a document file of another save.
        DocumentOnlyInCopy,
        // Before an action that puts the copy's store back: the document the copy keeps is not the
        // one saved with its store, and the document file is not either.
        StoreWithoutItsDocument,
        // Before any store is looked at (OfferCopyDocument): the document file is missing or
        // cannot be read, and the copy keeps the document of a save.
        DocumentUnreadable,
        // At a new document's start, before the store of new documents is emptied
        // (AskAboutEndedNewDocument): a quit signal ended the program with changes to a new
        // document, never saved, left there with its document.
        EndedNewDocument,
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
        PutCopyDocumentBack,      // the folder kept in a recovery backup, then the copy's document put back
        KeepCopyAsItIs,           // the folder kept in a recovery backup; the copy is not made anew
        PutDocumentBack,          // the store kept first, then the copy's document where the document file was
        OpenNothing,              // nothing opens, and nothing changes
        StartEmpty,               // the changes a quit left kept in a recovery backup; the new document starts empty
        KeepEndedChanges,         // the changes a quit left are the new document
        // The action the question was asked before goes on, the copy's store without its document:
        // no step of its own.
        GoOn,
    };
    enum class Question {
        None,
        OpenUnboundDocument,
        OtherSave,
        LastSave,
        LeftBeside,
        CopyChanged,
        LeftCopy,
        DocumentOnlyInCopy,
        StoreWithoutItsDocument,
        CopyDocument,
        EndedNewDocument,
    };
    struct FindingRow {
        Finding finding;
        // None: nothing is asked, and onYes is done.
        Question question;
        Action onYes;
        Action onNo;
        // A journal that waits in the store (the store's own, left by a killed run) is finished
        // first; where not, the question says it waits, and the store is kept aside as found.
        // Only the findings of the copy, classified once, finish journals.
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
        {Finding::LeftBesideFailingCopy, Question::None, Action::MakeCopyAnew, Action::MakeCopyAnew, true},
        {Finding::StaleBesideSoundCopy, Question::CopyChanged, Action::PutCopyBack, Action::KeepCopyInBackup, false},
        {Finding::Stale, Question::None, Action::MakeCopyAnew, Action::MakeCopyAnew, true},
        {Finding::Leftover, Question::LeftCopy, Action::PutLeftCopyBack, Action::KeepLastSaveInBackup, true},
        {Finding::DocumentOnlyInCopy, Question::DocumentOnlyInCopy, Action::PutCopyDocumentBack, Action::KeepCopyAsItIs,
         false},
        {Finding::StoreWithoutItsDocument, Question::StoreWithoutItsDocument, Action::GoOn, Action::OpenNothing, false},
        {Finding::DocumentUnreadable, Question::CopyDocument, Action::PutDocumentBack, Action::OpenNothing, false},
        {Finding::EndedNewDocument, Question::EndedNewDocument, Action::StartEmpty, Action::KeepEndedChanges, false},
    };

    // What carrying an action out came to.
    enum class Came {
        // Done as the action says (a copy that fails its checks is not put back, which was said:
        // the store stays, and the copy is made anew from it).
        Done,
        // The store kept as it is beside the copy, which stays the save it was: a put-back that
        // could not be made (the guard said why), or a store that fails its checks kept.
        StoreKept,
        // Nothing changed, and the open goes no further: a recovery backup the action needed first
        // could not be made, or a step of it was refused (each said), or the recovery did not call
        // for it (a fault of the program).
        NotDone,
    };
    // Where the recovery goes next, by what the action came to. An action that never comes to
    // an outcome has Declined there: should it, the open goes no further.
    struct ActionRow {
        Action action;
        // The copy's store goes back over the store: where it would go without the document the
        // copy keeps, StoreWithoutItsDocument is asked first.
        bool putsCopysStoreBack;
        Recovery done;
        Recovery storeKept;
        Recovery notDone;
        // The step, as a fault of the program names it.
        const char* step;
    };
    static constexpr ActionRow kActions[] = {
        {Action::KeepCopy, false, Recovery::CopyKept, Recovery::Declined, Recovery::Declined, "Keeping the copy"},
        {Action::MakeCopyAnew, false, Recovery::CopyToMake, Recovery::Declined, Recovery::Declined,
         "The copy to be made anew"},
        {Action::PutCopyBack, true, Recovery::CopyToMake, Recovery::KeptBesideCopy, Recovery::Declined,
         "Putting the safety copy's save back"},
        {Action::PutCopyBackWithDocument, true, Recovery::CopyToMake, Recovery::KeptBesideCopy, Recovery::Declined,
         "Putting the safety copy's save back"},
        {Action::KeepCopyInBackup, false, Recovery::CopyToMake, Recovery::KeptBesideCopy, Recovery::Declined,
         "Keeping the safety copy's save"},
        {Action::PutLeftCopyBack, true, Recovery::CopyToMake, Recovery::KeptBesideCopy, Recovery::Declined,
         "Answering for the safety copy left behind"},
        {Action::KeepLastSaveInBackup, false, Recovery::CopyToMake, Recovery::Declined, Recovery::Declined,
         "Answering for the safety copy left behind"},
        {Action::Decline, false, Recovery::Declined, Recovery::Declined, Recovery::Declined, "No to the open"},
        {Action::PutCopyDocumentBack, false, Recovery::CopyToMake, Recovery::Declined, Recovery::Declined,
         "Putting the safety copy's document back"},
        {Action::KeepCopyAsItIs, false, Recovery::KeptBesideCopy, Recovery::Declined, Recovery::Declined,
         "Keeping the safety copy as it is"},
        {Action::PutDocumentBack, false, Recovery::CopyKept, Recovery::Declined, Recovery::Declined,
         "Putting the safety copy's document back"},
        {Action::OpenNothing, false, Recovery::Declined, Recovery::Declined, Recovery::Declined, "No to the open"},
        {Action::GoOn, false, Recovery::Declined, Recovery::Declined, Recovery::Declined,
         "An answer that is no step of its own"},
        // The changes stay where the recovery backup cannot be made: the new document is them.
        {Action::StartEmpty, false, Recovery::CopyToMake, Recovery::KeptBesideCopy, Recovery::Declined,
         "Starting an empty document"},
        {Action::KeepEndedChanges, false, Recovery::KeptBesideCopy, Recovery::Declined, Recovery::Declined,
         "Keeping the changes the program was ended with"},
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
    // safety copy may hold a save's document (DocumentUnreadable): None, no such document
    // (nothing said); Declined, the engineer said No or another computer holds the folder (that
    // was said); PutBack, the copy's document is at path again. The copy is read only under the
    // folder's lock (reading it finishes what a process that died left staged there).
    enum class CopyDocumentOffer { None, Declined, PutBack };
    CopyDocumentOffer OfferCopyDocument(const std::string& path, const std::string& problem,
                                        const LockFolder& lockFolder);

    // At a new document's start (its recovery afresh), before the store of new documents is
    // emptied: where a quit signal ended the program with changes to a new document, never saved
    // (EndedNewDocument), asks whether to start empty or keep them. Their document, which the quit
    // left beside the store, is given back where the new document is to be them (the recovery
    // then KeptBesideCopy: the store as it is beside the copy of an empty one, counting as
    // modified); otherwise none, and the store is to be emptied. The mark and the document are
    // taken either way.
    std::optional<std::string> AskAboutEndedNewDocument(OpenRecovery& recovery);

private:
    // The document at path and its folder (with its trailing separator), and what the open said
    // of the document file before it asked (DocumentUnreadable's question begins with it).
    struct Place {
        const std::string& path;
        const std::string& folder;
        std::string problem = {};
    };
    // What the open finds; the copy's seal is taken (left on disk) on the way.
    Finding Classify(const std::string& folder, const std::string& path, const std::string* document);
    static const FindingRow& RowOf(Finding finding);
    static const ActionRow& RowOf(Action action);
    // The finding's question asked and its answer carried out.
    void Answer(Finding finding, const Place& place, OpenRecovery& recovery);
    // The question; true for Yes (and where nothing is asked).
    bool Ask(Question question, const Place& place);
    // The action carried out, and the recovery moved as kActions says for what it came to.
    void Carry(Action action, const Place& place, OpenRecovery& recovery);
    Came Do(Action action, const Place& place, const OpenRecovery& recovery, bool storeAlone);
    // The journals a killed run left in the store and the copy finished; the recovery backups'
    // refusals say so from here on. true when the store's was.
    bool FinishJournals(const std::string& folder);
    // The actions. PutCopyBack: the store (and, replacesDocument, the document file) kept first,
    // then the copy's save put back. KeepCopyInBackup: the copy's save kept in a recovery backup.
    // storeAlone: the engineer said the copy's store goes back without its document.
    Came PutCopyBack(const Place& place, const OpenRecovery& recovery, bool replacesDocument, bool storeAlone);
    Came KeepCopyInBackup(const Place& place);
    Came PutLeftCopyBack(const Place& place, const OpenRecovery& recovery, bool storeAlone);
    Came KeepLastSaveInBackup(const Place& place);
    // The copy's document that is whole nowhere else: the folder kept first, with it; then put
    // back (putBack), or the copy kept as it is.
    Came KeepFolderForCopyDocument(const Place& place, const OpenRecovery& recovery, bool putBack);
    Came PutDocumentBack(const Place& place);
    Came StartEmpty(const Place& place);
    // The recovery backup of the copy's save, said with holds; of what of it is whole where its
    // store fails its checks.
    bool KeepWhatTheCopyHolds(const std::string& path, const std::string& folder, const char* holds);
    // The questions' words. The store changed since the close, or left beside the copy by it, or
    // the copy no longer the one the close left (question).
    bool AskToPutLastSaveBack(const std::string& folder, Question question);
    bool AskToOpenOtherSave(const std::string& path, const std::string& folder);
    bool AskToOpenUnboundDocument(const std::string& path, const std::string& folder);
    bool AskToRevertLeftCopy(const std::string& folder);
    bool AskToPutCopyDocumentBack(const std::string& path, const std::string& folder);
    bool AskToPutStoreBackAlone(const std::string& path, const std::string& folder);
    bool AskToPutDocumentBack(const Place& place);
    bool AskToStartEmpty(const std::string& folder);
    // The store a put-back drops kept first (withDocument: with the document file beside it):
    // as a save where it passes its checks, else as it is in a backup named damaged. true when
    // kept, or when the store folder holds no files.
    bool KeepStoreInBackup(const std::string& folder, bool storePasses, bool withDocument);
    // The folder as it is, with the copy's document, in a recovery backup: named damaged where
    // its store fails its checks.
    bool KeepFolderWithCopyDocument(const std::string& folder);
    // Whether the store's bytes are whole in the safety copy or in a named backup already, and
    // the document file at path (when given) is too.
    bool StoreKeptElsewhere(const std::string& folder, const std::string& path = {}) const;
    // Whether the copy to be made anew keeps a document of a save that is whole nowhere else
    // (DocumentOnlyInCopy): no question above named it, as the copy's store is no whole save, or
    // one kept elsewhere.
    bool KeepsDocumentOnlyInCopy(const std::string& folder);
    // The document the safety copy in folder keeps of a save: the one bound to its store, or,
    // where the copy's own store files were damaged since, the one its binding names with the
    // store beside it as that is now. None when it keeps none that reads as a document.
    std::optional<std::string> CopyDocumentToOffer(const std::string& folder);
    // A store that fails its checks and opens as it is, said once the answers let the open go on:
    // with no copy to offer (NoCopy), beside a copy that fails its checks too (Stale), or beside a
    // copy that holds the same bytes, sealed by a close with what both fail (Whole).
    // copyToMake: the copy is made anew next, which beside a copy that fails its checks too says
    // what it takes from it (SafetyCopyFolder::MergeWithCopy).
    void SayDamagedStore(Finding finding, const std::string& folder, bool copyToMake);

    StoreAccess& store_;
    SafetyCopyFolder& safetyCopy_;
    DatedBackups& backups_;
};

}  // namespace velk
