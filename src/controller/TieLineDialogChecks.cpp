/*
 * Validates what the user entered in the tie-line dialogs and proposes free router numbers,
 * reading the sheet and writing only into the form, name or rows handed in. A check gives either a
 * default result or a refusal with a message and a field; in the pool and tie-line name checks a
 * blank field falls back to the handed value where there is one. CheckTiePool runs its checks in a
 * fixed order on a copy of the form. FindTieCells and FindReplicaNumbers share the search helper
 * LowestFree, which is given the dialog's own rows along with the sheet.
 */
#include "controller/TieLineDialogChecks.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "controller/TieLineSheet.h"
#include "platform/Format.h"
#include "platform/NameBytes.h"

namespace {

// Text that does not start with a number gives 0, which the lower bound of 1 in the pool checks
// refuses. Reading stops at the first other character, so "80%" gives 80.
int Number(const std::string& text)
{
    return std::atoi(text.c_str());
}

TieCheckResult Refuse(const std::string& message, int field)
{
    return {message, field, false};
}

// Pool and tie-line names are kept in 10 bytes of UTF-8, where a letter such as é takes two.
bool IsTooLong(const std::string& name)
{
    return name.size() > static_cast<size_t>(CTieLineSheet::kMaxNameLength);
}

std::string TooLongText(const std::string& name)
{
    return velk::NameTooLongText(name, static_cast<size_t>(CTieLineSheet::kMaxNameLength));
}

// Level n sets bit n-1: levels 1 and 3 give the text "1,3" and the mask 1 + 4 = 5. The bits are
// added, not or-ed, so a level may occur just once in the list; level 2 given twice would make 4,
// the bit of level 3.
std::string Joined(const std::vector<int>& levels, int32_t& mask)
{
    std::string text;
    mask = 0;
    for (int level : levels) {
        text += (text.empty() ? "" : ",") + std::to_string(level);
        mask += 1 << (level - 1);
    }
    return text;
}

// Splits at commas and drops empty pieces, so "3,,1" gives 1 and 3. The result is sorted because
// CheckTiePool compares it with a sorted list of ticked levels.
std::vector<int> Numbers(const std::string& text)
{
    std::vector<int> numbers;
    size_t start = 0;
    while (start < text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        if (comma > start)
            numbers.push_back(Number(text.substr(start, comma - start)));
        start = comma + 1;
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

TieCheckResult CheckIndex(TiePoolForm& form, const CTieLineSheet& sheet)
{
    auto shown = [&sheet](int index) { return sheet.FindPoolRowByIndex(index) >= 0; };
    // A blank index on a form that was handed one means no change. Otherwise the pool gets the
    // lowest index the sheet does not show: with 1, 2 and 4 taken it becomes 3.
    if (form.index.empty()) {
        if (!form.handedIndex.empty()) {
            form.index = form.handedIndex;
            return {};
        }
        for (int index = 1; index <= CTieLineSheet::kMaxPools; ++index) {
            if (!shown(index)) {
                form.index = std::to_string(index);
                break;
            }
        }
        return {};
    }
    // An unchanged index is accepted before the duplicate test, because the pool's own row in the
    // sheet would otherwise count as the duplicate.
    if (form.index == form.handedIndex)
        return {};
    const int index = Number(form.index);
    if (index < 1 || index > CTieLineSheet::kMaxPools)
        return Refuse("Index number has to be between 1 and 32", TiePoolForm::kIndexEdit);
    if (shown(index))
        return Refuse("Index number is duplicate", TiePoolForm::kIndexEdit);
    return {};
}

TieCheckResult CheckName(TiePoolForm& form, const CTieLineSheet& sheet)
{
    // Trimming comes first, so a name of blanks alone counts as empty and the later tests see the
    // name in the form in which it is handed back.
    form.name = CTieLineSheet::TrimLeft(form.name);
    if (form.name.empty()) {
        if (form.handedName.empty())
            return Refuse("Pool name can't be blank", TiePoolForm::kNameEdit);
        form.name = form.handedName;
        return {};
    }
    if (!IsQuotableTieName(form.name))
        return Refuse("The Pool name can't contain a comma or a double quote", TiePoolForm::kNameEdit);
    if (IsTooLong(form.name))
        return Refuse(TooLongText(form.name), TiePoolForm::kNameEdit);
    if (form.name != form.handedName && sheet.FindPoolRowByName(form.name) >= 0)
        return Refuse("Pool Name is duplicate", TiePoolForm::kNameEdit);
    return {};
}

TieCheckResult CheckCapacity(TiePoolForm& form, const CTieLineSheet& sheet)
{
    if (form.capacity.empty()) {
        if (form.handedCapacity.empty())
            return Refuse("Pool capacity can't be blank", TiePoolForm::kCapacityEdit);
        form.capacity = form.handedCapacity;
        return {};
    }
    const int capacity = Number(form.capacity);
    if (capacity < 1 || capacity > CTieLineSheet::kMaxTotalCapacity)
        return Refuse("Pool Capacity  has to be between 1 and 500", TiePoolForm::kCapacityEdit);
    // The sheet's total includes this pool's handed capacity, so that is taken out before the new
    // one is added. With a total of 480 and a handed capacity of 100 the other pools hold 380, so
    // 120 passes and 121 is refused with the limit 120.
    const int others = Number(sheet.MaxTielinesText) - (form.handedCapacity.empty() ? 0 : Number(form.handedCapacity));
    if (capacity + others > CTieLineSheet::kMaxTotalCapacity)
        return Refuse(velk::Format("Pool capacity limit is: %d ", CTieLineSheet::kMaxTotalCapacity - others),
                      TiePoolForm::kCapacityEdit);
    // A pool without a handed capacity is new and skips this test. For an existing one a changed
    // capacity must still hold the tie lines it has: with 20 of them, 15 is refused.
    if (!form.handedCapacity.empty() && form.capacity != form.handedCapacity) {
        const int tielines = sheet.TielineCount();
        if (capacity < tielines)
            return Refuse(velk::Format("The Pool already has %d tielines, so the capacity limit has to be > %d ", tielines,
                                       tielines),
                          TiePoolForm::kCapacityEdit);
    }
    return {};
}

// Has to run after CheckCapacity, because an alarm that is not a percentage is measured against
// the capacity text, which that check may just have filled in from the handed value.
TieCheckResult CheckAlarm(TiePoolForm& form)
{
    if (form.threshold.empty()) {
        if (form.handedThreshold.empty())
            return Refuse("Pool alarm can't be blank", TiePoolForm::kThresholdEdit);
        form.threshold = form.handedThreshold;
        return {};
    }
    if (form.capacity.empty())
        return Refuse("Pool Capacity has to be define before the alarm", TiePoolForm::kThresholdEdit);
    const int alarm = Number(form.threshold);
    if (form.percent) {
        if (alarm < 1 || alarm > 100)
            return Refuse("Pool Alarm (%)  has to be <= 100 %", TiePoolForm::kThresholdEdit);
        // Rebuilding the text from the number keeps the sign single: "80" becomes "80%", and
        // checking "80%" again gives "80%" once more.
        form.threshold = std::to_string(alarm) + "%";
    } else if (alarm < 1 || alarm > Number(form.capacity)) {
        return Refuse("Pool Alarm  has to be between 1 and capacity", TiePoolForm::kThresholdEdit);
    }
    return {};
}

TieCheckResult CheckLevels(const std::vector<int>& ticked, int items, bool from)
{
    const int field = from ? TiePoolForm::kFromList : TiePoolForm::kToList;
    if (ticked.empty())
        return Refuse(from ? " You have to select at least 1 From (Dest) level." : " You have to select at least 1 To (Src level).",
                      field);
    // Of 4 list items, 1 to 3 may be ticked. A list with a single item cannot pass at all, since 0
    // ticks are refused above and 1 tick here.
    if (static_cast<int>(ticked.size()) >= items)
        return Refuse(from ? " You have to leave unselected at least 1 From (Dest) level."
                           : " You have to leave unselected at least 1 To (Src level).",
                      field);
    return {};
}

}  // namespace

bool IsQuotableTieName(const std::string& name)
{
    // An empty name passes, so callers have to deal with blank names before this test, as both
    // name checks do.
    return name.find_first_of(",\"") == std::string::npos;
}

TieCheckResult CheckTiePool(TiePoolForm& form, const CTieLineSheet& sheet,
                            const std::function<bool(const std::string&)>& ask)
{
    // The checks change the form as they go, filling blanks and adding the percent sign. On a
    // copy, those changes reach the caller's form only after everything has passed.
    TiePoolForm work = form;
    work.toText = Joined(work.toLevels, work.toMask);
    work.fromText = Joined(work.fromLevels, work.fromMask);
    // The loop stops at the first refusal, so this order decides which message the user sees when
    // several fields are wrong.
    const std::function<TieCheckResult()> checks[] = {
        [&] { return CheckIndex(work, sheet); },
        [&] { return CheckName(work, sheet); },
        [&] { return CheckCapacity(work, sheet); },
        [&] { return CheckAlarm(work); },
        [&] { return CheckLevels(work.fromLevels, work.levelItems, true); },
        [&] { return CheckLevels(work.toLevels, work.levelItems, false); },
    };
    for (const auto& check : checks) {
        const TieCheckResult result = check();
        if (!result.Passed()) {
            // Even a refused form gets the level texts and masks that match its current ticks;
            // index, name, capacity and alarm stay as the user typed them.
            form.toText = work.toText;
            form.fromText = work.fromText;
            form.toMask = work.toMask;
            form.fromMask = work.fromMask;
            return result;
        }
    }
    // Only a pool handed in with To levels leads to the question. Both sides are sorted before
    // they are compared, so ticking 3 and then 1 equals a handed "1,3" and asks nothing.
    if (!form.handedToText.empty()) {
        std::vector<int> ticked = work.toLevels;
        std::sort(ticked.begin(), ticked.end());
        // The question is put only when the levels differ. Answering no returns the To list as the
        // field with an empty message, and the caller's form is left unchanged.
        if (ticked != Numbers(form.handedToText) &&
            !ask("The Pool: " + form.handedName +
                 "  has tielines that uses the previous levels. Do you want to change them anyway?"))
            return {std::string(), TiePoolForm::kToList, false};
    }
    form = work;
    return {};
}

TieCheckResult CheckTielineName(std::string& name, const std::string& handedName, const std::string& poolName,
                                const CTieLineSheet& sheet)
{
    // The tests use a trimmed copy, and name is written only on acceptance, so a refused name
    // stays as it was typed.
    const std::string typed = CTieLineSheet::TrimLeft(name);
    if (typed.empty()) {
        if (handedName.empty())
            return Refuse("Tieline name can't be blank", 1248);
        name = handedName;
        return {};
    }
    if (typed[0] >= '0' && typed[0] <= '9')
        return Refuse("Tieline name can not start with a number.", 1248);
    if (!IsQuotableTieName(typed))
        return Refuse("The Tieline name can't contain a comma or a double quote", 1248);
    if (IsTooLong(typed))
        return Refuse(TooLongText(typed), 1248);
    if (typed != handedName) {
        // Reads every second row, with the pool's name in column 1 and the tie line's in column 2,
        // so the sheet must keep these names at even row positions. The same name in another pool
        // is allowed.
        for (size_t row = 0; row < sheet.Rows.size(); row += 2) {
            if (sheet.Rows[row][1] == poolName && sheet.Rows[row][2] == typed)
                return Refuse("Tieline Name is duplicate in the pool", 1248);
        }
    }
    name = typed;
    return {};
}

bool RefusesLeadingDigit(const std::string& nameSoFar, char key)
{
    // Judges a single key press: a digit is refused while only leading blanks have been typed, but
    // accepted after "A". If the "A" of "A1" is deleted later, the remaining "1" is refused by
    // CheckTielineName.
    return key >= '0' && key <= '9' && CTieLineSheet::TrimLeft(nameSoFar).empty();
}

// Returns the message to show, or an empty string when the cell may stay, which includes a blank
// cell. To rows are inputs on the source side, From rows outputs on the destination side.
std::string CheckEditedTieCell(const CTieLineSheet& sheet, bool toList, const std::string& levelName,
                               const std::string& text,
                               const std::vector<std::pair<std::string, std::string>>& dialogRows)
{
    if (text.empty())
        return {};
    const int number = Number(text);
    const int side = toList ? CTieLineSheet::kSourceSide : CTieLineSheet::kDestinationSide;
    const char* what = toList ? "input" : "output";
    if (!sheet.IsFreeOfDevices(number, levelName, side))
        return velk::Format("The physical %s: %d already exists in level: %s. Choose a different one.", what, number,
                            levelName.c_str());
    if (sheet.IsUsedByTielinesInDialog(levelName, number, side, dialogRows))
        return velk::Format("The physical %s: %d already exists in tielines in level: %s. Choose a different one.", what,
                            number, levelName.c_str());
    return {};
}

namespace {

std::string LowestFree(const CTieLineSheet& sheet, const std::string& levelName, int side, int limit,
                       const std::vector<std::pair<std::string, std::string>>& dialogRows,
                       const std::function<bool(int)>& chosen)
{
    const int number = sheet.LowestFreeNumber(levelName, side, limit, std::string(), &dialogRows, chosen);
    // The search reports failure as a negative number; callers get an empty text instead, which
    // works directly as a blank cell.
    return number < 0 ? std::string() : std::to_string(number);
}

}  // namespace

void FindTieCells(const CTieLineSheet& sheet, std::vector<std::pair<std::string, std::string>>& toRows,
                  std::vector<std::pair<std::string, std::string>>& fromRows)
{
    CTieLineSheet::ScanScope scope(sheet);
    for (auto& [level, cell] : toRows) {
        // Numbers already entered are kept and only blank cells are searched for. Each result is
        // stored in toRows at once, and the same rows go into the next search, so that search is
        // given the number just filled in. When nothing is free the cell ends up empty.
        if (CTieLineSheet::TrimLeft(cell).empty())
            cell = LowestFree(sheet, level, CTieLineSheet::kSourceSide, sheet.MaxInputs(), toRows, {});
    }
    for (auto& [level, cell] : fromRows) {
        if (CTieLineSheet::TrimLeft(cell).empty())
            cell = LowestFree(sheet, level, CTieLineSheet::kDestinationSide, sheet.MaxOutputs(), fromRows, {});
    }
}

TieCheckResult CheckReplicateCount(const std::string& count, int maxReplications)
{
    if (count.empty())
        return Refuse("Tieline number of replications can't be blank", 1079);
    const int number = Number(count);
    if (number == 0)
        return Refuse("Replicate number must be >0", 1079);
    if (number > maxReplications)
        return Refuse(velk::Format("The max number of replications is: %d", maxReplications), 1079);
    return {};
}

TieCheckResult CheckReplicateSteps(const std::vector<std::pair<std::string, std::string>>& toRows,
                                   const std::vector<std::pair<std::string, std::string>>& fromRows)
{
    // The To rows are tested first, and the address of the list tells which field the refusal
    // names. A blank step reads as 0 and is refused too.
    for (const auto* rows : {&toRows, &fromRows}) {
        for (const auto& [level, cell] : *rows) {
            if (Number(cell) <= 0)
                return Refuse("The Auto Increment step of level: " + level + " has to be greater than 0",
                              rows == &toRows ? 1213 : 1252);
        }
    }
    return {};
}

// Works copy by copy and, within a copy, row by row, appending one value and one level for each
// row. The result lists are flat: with 2 To rows, copy c, counted from 0, has its To values at
// positions 2c and 2c+1, so 3 copies fill 6 entries.
ReplicaNumbers FindReplicaNumbers(const CTieLineSheet& sheet, int count,
                                  std::vector<std::pair<std::string, std::string>>& toRows,
                                  std::vector<std::pair<std::string, std::string>>& fromRows)
{
    CTieLineSheet::ScanScope scope(sheet);
    ReplicaNumbers found;
    // Earlier choices of this search: on the To side per router (a level shares its router's
    // entry), on the From side whatever the level.
    std::map<int, std::set<int>> chosenTo;
    std::set<int> chosenFrom;
    // Looked up once for each row, outside the copy loop, because a level's router does not change
    // from copy to copy.
    std::vector<int> toRouters;
    for (const auto& row : toRows)
        toRouters.push_back(sheet.RouterIndexOfLevel(row.first));
    for (int copy = 0; copy < count; ++copy) {
        for (size_t row = 0; row < toRows.size(); ++row) {
            std::set<int>& chosen = chosenTo[toRouters[row]];
            const std::string value =
                LowestFree(sheet, toRows[row].first, CTieLineSheet::kSourceSide, sheet.MaxInputs(), toRows,
                           [&chosen](int number) { return chosen.count(number) > 0; });
            // A row without a free number keeps its place with an empty value.
            if (!value.empty()) {
                // Each copy overwrites the row's previous number, so the rows end up with the last
                // numbers found. Earlier ones survive only in the chosen set, without which the
                // next copy could be given them again.
                toRows[row].second = value;
                chosen.insert(Number(value));
            }
            found.toValues.push_back(value);
            found.toLevels.push_back(toRows[row].first);
        }
        for (auto& [level, cell] : fromRows) {
            const std::string value =
                LowestFree(sheet, level, CTieLineSheet::kDestinationSide, sheet.MaxOutputs(), fromRows,
                           [&chosenFrom](int number) { return chosenFrom.count(number) > 0; });
            // After a failed search the cell keeps its earlier number, but the empty value is
            // still appended below, so that positions in the result lists stay in step with rows
            // and copies.
            if (!value.empty()) {
                cell = value;
                chosenFrom.insert(Number(value));
            }
            found.fromValues.push_back(value);
            found.fromLevels.push_back(level);
        }
    }
    return found;
}
