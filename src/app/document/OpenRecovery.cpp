/*
 * Holds the open's recovery to its listed moves and each step to the states that call for it.
 * MoveTo looks up the current and next state as a pair and changes now_ only on a match; CallsFor
 * only tests. Both report a refusal as a program fault, worded through NameOf, and return false.
 */
#include "app/document/OpenRecovery.h"

#include <algorithm>
#include <iterator>

#include "platform/Format.h"
#include "platform/ProgramFault.h"

namespace velk {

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

bool OpenRecovery::MoveTo(Recovery next, const char* why)
{
    // Asked before the lookup because the table lists no state paired with itself.
    if (next == now_)
        return true;
    const std::pair<Recovery, Recovery> move{now_, next};
    // The pair has a direction: CopyToMake to KeptBesideCopy is listed, the reverse is refused. No
    // listed pair starts from Declined, so that state is final.
    if (std::find(std::begin(kRecoveryMoves), std::end(kRecoveryMoves), move) == std::end(kRecoveryMoves)) {
        ReportProgramFault(Format("%s did not move the open's recovery from \"%s\" to \"%s\": no such move.", why,
                                  NameOf(now_), NameOf(next)));
        return false;
    }
    now_ = next;
    return true;
}

bool OpenRecovery::CallsFor(std::initializer_list<Recovery> calledIn, const char* step) const
{
    return CallsFor(now_, calledIn, step);
}

bool OpenRecovery::CallsFor(Recovery now, std::initializer_list<Recovery> calledIn, const char* step)
{
    if (std::find(calledIn.begin(), calledIn.end(), now) != calledIn.end())
        return true;
    ReportProgramFault(Format("%s was not done: the open's recovery was in the state \"%s\", which does not call for it.",
                              step, NameOf(now)));
    return false;
}

}  // namespace velk
