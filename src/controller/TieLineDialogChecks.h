#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class CTieLineSheet;

// The checks of the pool, tie-line and replication dialogs as plain functions of the texts
// the dialogs hold and the editor's sheet, so that every refusal and its message can be run
// without a window. A failed check names its message (exactly as shown) and the field that
// gets the focus; the dialog then stays open.

struct TieCheckResult {
    std::string message;  // the refusal's message; empty after a question answered No
    int field = -1;
    bool passed = true;
    bool Passed() const { return passed; }
};

// What the pool dialog shows and what the editor handed in.
struct TiePoolForm {
    enum Field { kIndexEdit = 1240, kNameEdit = 1237, kCapacityEdit = 1238, kThresholdEdit = 1239,
                 kFromList = 1012, kToList = 1011 };
    // handed in (all empty for a new pool)
    std::string handedIndex, handedName, handedCapacity, handedThreshold, handedToText;
    // typed and ticked
    std::string index, name, capacity, threshold;
    bool percent = false;
    std::vector<int> toLevels;    // ticked level numbers in list order
    std::vector<int> fromLevels;
    int levelItems = 0;           // items of each check list
    // results
    std::string toText, fromText;
    int32_t toMask = 0, fromMask = 0;
};

// The pool dialog's OK: the level texts and masks, then the checks in order index, name,
// capacity, alarm threshold, From levels, To levels. On success the form holds the results
// (index, name, capacity and threshold filled in as kept or chosen, "%" added to a percent);
// on failure the four texts are as typed. ask answers the changed-levels question.
TieCheckResult CheckTiePool(TiePoolForm& form, const CTieLineSheet& sheet,
                            const std::function<bool(const std::string&)>& ask);

// The tie-line dialog's name check at OK; on success name holds the name to keep.
TieCheckResult CheckTielineName(std::string& name, const std::string& handedName, const std::string& poolName,
                                const CTieLineSheet& sheet);
// Whether a digit typed into the name field with the name so far is refused.
bool RefusesLeadingDigit(const std::string& nameSoFar, char key);

// The message for a physical number typed into a cell of the tie-line dialog, or empty.
// toList: the To (source) list, else the From list; dialogRows: level and cell of every row of
// that list.
std::string CheckEditedTieCell(const CTieLineSheet& sheet, bool toList, const std::string& levelName,
                               const std::string& text,
                               const std::vector<std::pair<std::string, std::string>>& dialogRows);

// The tie-line dialog's Find: every empty cell of the To rows, then of the From rows, gets the
// lowest free number; cells without one stay empty.
void FindTieCells(const CTieLineSheet& sheet, std::vector<std::pair<std::string, std::string>>& toRows,
                  std::vector<std::pair<std::string, std::string>>& fromRows);

// The replication dialog's count check.
TieCheckResult CheckReplicateCount(const std::string& count, int maxReplications);
// Auto Increment: every step must be a number above 0 (a step of 0 never moves on).
TieCheckResult CheckReplicateSteps(const std::vector<std::pair<std::string, std::string>>& toRows,
                                   const std::vector<std::pair<std::string, std::string>>& fromRows);

// The replication dialog's search: count copies, To rows then From rows each copy, the lowest
// number free of devices and tie lines and not chosen earlier in this search. The rows' cells
// show the last copy's numbers; the values and their levels come back in order of choice.
struct ReplicaNumbers {
    std::vector<std::string> toValues, fromValues, toLevels, fromLevels;
};
ReplicaNumbers FindReplicaNumbers(const CTieLineSheet& sheet, int count,
                                  std::vector<std::pair<std::string, std::string>>& toRows,
                                  std::vector<std::pair<std::string, std::string>>& fromRows);

// A name that the controller text can hold: no comma and no double quote.
bool IsQuotableTieName(const std::string& name);
