#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "app/document/StoreAccess.h"

namespace velk {

class SafetyCopyFolder;
class DatedBackups;

// The questions an open asks about the safety copy it finds beside the store: a copy left by a
// run that died, a store changed since its copy was sealed, a document file and a copy's
// document of two saves, a document that is not the one saved with the store, and a missing or
// damaged document file that the copy may give back. Whichever save an answer drops goes into a
// recovery backup first.
class OpenQuestions {
public:
    // All must outlive this object.
    OpenQuestions(StoreAccess& store, SafetyCopyFolder& safetyCopy, DatedBackups& backups);

    // Where the open's recovery stands: each question and answer moves it on, and the steps
    // after the questions (the copy made anew, the store opened, the close's revert) are taken
    // only in the state that calls for them.
    enum class Recovery {
        // The copy holds the store's save, or stays as it is: nothing to make.
        CopyKept,
        // The safety copy is to be made anew from the store and the document file.
        CopyToMake,
        // Unsaved store changes stay beside a copy that still holds the last save: the document
        // counts as modified, so a close asks first, and reverts only through the guard.
        KeptBesideCopy,
        // The open goes no further: the engineer declined the open of a document that is not
        // the one saved with its store, or the recovery backup an answer needs could not be
        // made (that was said, and nothing was changed).
        Declined,
    };
    // Whether a step of the recovery may be taken in the state now: calledIn are the states that
    // call for it. A step taken in another state is a fault of the program, not of the folder:
    // a debug build stops there; a release build refuses the step, with a line in the program's
    // log, rather than destroy anything.
    static bool StateCallsFor(Recovery now, std::initializer_list<Recovery> calledIn, const char* step);
    // What the open is to do after the questions.
    struct Outcome {
        Recovery recovery = Recovery::CopyKept;
        // The copy was left by a run that did not end normally.
        bool leftover = false;
        // After an answer that settled the copy: made anew, or kept where the answer set no
        // other state.
        void SettleCopy(bool anew)
        {
            if (anew)
                recovery = Recovery::CopyToMake;
            else if (recovery == Recovery::CopyToMake)
                recovery = Recovery::CopyKept;
        }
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
    // What an open found beside a safety copy: a store changed since its seal, failing its
    // checks, or differing from a copy no seal vouches for. true: the copy stays as it is.
    bool OfferLastSave(const std::string& path, const std::string& folder, Outcome& outcome);
    // A document file and a copy's document of two saves, neither known to be the last.
    bool OfferOtherSave(const std::string& path, const std::string& folder, Outcome& outcome);
    bool AskToOpenUnboundDocument(const std::string& path, const std::string& folder);
    // The answers of the two: true when the copy's save was put back, or the files were kept
    // with the copy's save in a recovery backup, so that the copy is to be made anew.
    // replacesDocument: the document file differs from the copy's, and the put-back replaces it.
    bool PutCopyBack(const std::string& path, const std::string& folder, bool storePasses, bool replacesDocument,
                     Outcome& outcome);
    bool KeepCopyInBackup(const std::string& path, const std::string& folder, bool storePasses, Outcome& outcome);
    // The store a put-back drops kept first (withDocument: with the document file beside it):
    // as a save where it passes its checks, else as it is in a backup named damaged. true when
    // kept, or when the store folder holds no files.
    bool KeepStoreInBackup(const std::string& folder, bool storePasses, bool withDocument);
    // Whether the store's bytes are whole in the safety copy or in a named backup already.
    bool StoreKeptElsewhere(const std::string& folder) const;
    // A store that fails its checks with no copy to offer opens as it is, said first.
    void SayDamagedStoreWithoutCopy(const std::string& folder);
    // The same beside a copy that fails its checks too.
    void SayDamagedStoreBesideDamagedCopy(const std::string& folder);
    // A copy about to be made anew keeps a document bound to it that is whole nowhere else,
    // beside a document file of another save (no question above named it: the copy's store is no
    // whole save, or one kept elsewhere). Yes puts that document back, No leaves both (the guard
    // then keeps the copy); either way the folder as it is goes into a recovery backup first.
    void OfferDocumentOnlyTheCopyKeeps(const std::string& path, const std::string& folder, Outcome& outcome);
    // The answers to "Program terminated abruptly": false when the open goes no further.
    bool AnswerLeftCopy(const std::string& path, const std::string& folder, Outcome& outcome);

    StoreAccess& store_;
    SafetyCopyFolder& safetyCopy_;
    DatedBackups& backups_;
};

}  // namespace velk
