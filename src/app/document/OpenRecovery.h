#pragma once

#include <initializer_list>
#include <utility>

namespace velk {

// Where the open's recovery of a document folder stands. What each answer's action came to
// moves it on (OpenQuestions::kActions), and the steps after the questions (the copy made anew,
// the store opened) follow from it; a save or a revert done brings it back to the copy kept.
enum class Recovery {
    // The copy holds the store's save, or stays as it is: nothing to make.
    CopyKept,
    // The safety copy is to be made anew from the store and the document file.
    CopyToMake,
    // Unsaved store changes stay beside a copy that still holds the last save: the document
    // counts as modified, so a close asks first.
    KeptBesideCopy,
    // The open goes no further: the engineer declined the open of a document that is not the one
    // saved with its store, or the recovery backup an answer needs could not be made (that was
    // said). Nothing was changed but what was said.
    Declined,
};

const char* NameOf(Recovery state);

// The moves the recovery may make, as a database's pager lists its lock states' moves: every
// other is a fault of the program.
inline constexpr std::pair<Recovery, Recovery> kRecoveryMoves[] = {
    // An answer settles the copy: made anew from what it kept, or the store kept beside it.
    {Recovery::CopyKept, Recovery::CopyToMake},
    {Recovery::CopyKept, Recovery::KeptBesideCopy},
    // A recovery backup an answer needs could not be made, a step of it was refused, or No to
    // the open.
    {Recovery::CopyKept, Recovery::Declined},
    // The copy made anew (or, failing that, left as it is), or the guard refused the remake, or
    // No to the document only the copy keeps leaves the copy as it is.
    {Recovery::CopyToMake, Recovery::CopyKept},
    {Recovery::CopyToMake, Recovery::KeptBesideCopy},
    // The recovery backup before the document only the copy keeps could not be made, or its
    // put-back was refused.
    {Recovery::CopyToMake, Recovery::Declined},
    // A save or a revert done: the store holds the copy's save again.
    {Recovery::KeptBesideCopy, Recovery::CopyKept},
    // A step refused as a fault of the program ends the open there.
    {Recovery::KeptBesideCopy, Recovery::Declined},
};

// One open's recovery: it moves only through MoveTo, which checks each move against
// kRecoveryMoves, and the steps that depend on it ask CallsFor on entry. The document takes the
// open's recovery whole where the open goes on, and keeps its own where it is declined. A step taken in a
// state that does not call for it, or a move not listed, is a fault of the program
// (ReportProgramFault): refused, with a line in velk.log, and nothing destroyed.
class OpenRecovery {
public:
    explicit OpenRecovery(Recovery start = Recovery::CopyKept) : now_(start) {}

    Recovery Now() const { return now_; }
    // The move to next; staying where it is is no move. why names the step, for the fault's words.
    bool MoveTo(Recovery next, const char* why);
    // Whether a step may be taken now: calledIn are the states that call for it.
    bool CallsFor(std::initializer_list<Recovery> calledIn, const char* step) const;
    static bool CallsFor(Recovery now, std::initializer_list<Recovery> calledIn, const char* step);

private:
    Recovery now_;
};

}  // namespace velk
