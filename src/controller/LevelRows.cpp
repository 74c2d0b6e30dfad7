/*
 * Keeps the controller's levels as rows of text and converts them to and from typed values. Adding
 * and editing pass through CLevelDefineDlg, whose fields RowFromDialog turns into a whole row, and
 * the list is then sorted by index. InsertLevelRow and ReadLevelRow are the opposite ends of the
 * exchange with the model's values. A delete removes only the level's own row; its returned number
 * is what DropFollowLevel needs to clear the other rows' follow texts.
 */
#include "controller/LevelRows.h"

#include <algorithm>

#include "controller/LevelDefineDlg.h"
#include "model/EditMessage.h"
#include "platform/Format.h"
#include "platform/Prompt.h"
#include "store/TsxDataStore.h"

namespace {

// The index fills two columns, the level number and the signal type, so the two can't drift apart:
// index "4" puts "4" in columns 0 and 3.
CLevelRows::Row RowFromDialog(const CLevelDefineDlg& dialog, const std::string& index)
{
    return {index, dialog.Name, dialog.LevelType, index, dialog.RouterName, dialog.FollowText, dialog.DiscInput};
}

// Empty parts are kept, so joining the parts with commas gives the text back: "2,,3" makes three
// parts and an empty text makes one empty part.
std::vector<std::string> SplitAtCommas(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return parts;
        start = comma + 1;
    }
}

}  // namespace

std::string RemoveFollowLevel(const std::string& followText, int levelNumber)
{
    if (followText.empty())
        return followText;
    std::string kept;
    bool first = true;
    for (const std::string& part : SplitAtCommas(followText)) {
        int value = 0;
        // Compares by value but keeps the other parts as written. "1,2,3" less 2 gives "1,3"; a
        // part that isn't a number stays.
        if (conftext::ParseDecimal(part, value) && value == levelNumber)
            continue;
        // A flag and not a test for an empty result, because a kept part may itself be empty: ",3"
        // less 5 has to stay ",3" and not become "3".
        if (!first)
            kept += ',';
        kept += part;
        first = false;
    }
    return kept;
}

int CLevelRows::AddLevel(const std::vector<std::string>& routerNames)
{
    CLevelDefineDlg dialog;
    dialog.RouterNames = routerNames;
    dialog.Levels = this;
    if (velk::RunDialog(dialog) != velk::IDOK)
        return velk::IDCANCEL;
    // The index is asked for only after OK, so a cancelled dialog never gets that far.
    AppendSelected(RowFromDialog(dialog, std::to_string(IndexForNewRow(dialog.Index))));
    SortByIndex();
    return velk::IDOK;
}

void CLevelRows::EditLevel(const std::vector<std::string>& routerNames)
{
    if (Selected() < 0) {
        velk::ShowMessage("Select a Level first");
        return;
    }
    const Row& row = At(Selected());
    if (row[kIndex].empty())
        return;
    CLevelDefineDlg dialog;
    dialog.Index = row[kIndex];
    dialog.Name = row[kName];
    dialog.LevelType = row[kType];
    dialog.RouterName = row[kRouter];
    dialog.FollowText = row[kFollow];
    dialog.DiscInput = row[kDiscInput];
    dialog.RouterNames = routerNames;
    // Gives the dialog the rows for its follow list and for the check on duplicate names.
    dialog.Levels = this;
    if (velk::RunDialog(dialog) != velk::IDOK)
        return;
    // The row is looked up again by its index after the dialog, so the write doesn't depend on the
    // earlier selection.
    const int target = FindByIndexText(dialog.Index);
    if (target < 0) {
        velk::ShowMessage("Level not found");
        return;
    }
    // The row is replaced whole but keeps its own index; the dialog shows the index read-only.
    MutableAt(target) = RowFromDialog(dialog, At(target)[kIndex]);
    Select(target);
    SortByIndex();
}

int CLevelRows::DeleteLevel(CTsxDataStore* store)
{
    if (Selected() < 0) {
        velk::ShowMessage("Select a Level first");
        return -1;
    }
    const Row row = At(Selected());
    if (velk::ShowMessage(velk::Format("Do you want to delete level: %s ?", row[kName].c_str()), velk::MB_YESNO)
        != velk::IDYES)
        return -1;
    int level = -1;
    // Even after a Yes, a row whose index is not a number of 0 or more stays in the list, and no
    // message is queued.
    if (!conftext::ParseDecimal(row[kIndex], level) || level < 0)
        return -1;
    // Without a store the row is still deleted, but no edit message is queued.
    if (store) {
        edit_message message;
        message.kind = CEditMessageQueues::kLevelDeleted;
        message.number1 = level;
        message.text = row[kName];
        store->QueueEditMessage(2, message);
    }
    RemoveAt(Selected());
    SortByIndex();
    return level;
}

// A discInput of -1 becomes an empty cell and 5 becomes "5"; ReadLevelRow makes the same exchange
// backwards.
int CLevelRows::InsertLevelRow(int levelNumber, const std::string& name, const std::string& levelType,
                               const std::string& routerName, const std::string& followText, int discInput)
{
    if (HasName(name))
        return 0;
    const std::string number = std::to_string(levelNumber);
    Append({number, name, levelType, number, routerName, std::string(conftext::TrimLeading(followText)),
            discInput == -1 ? std::string() : std::to_string(discInput)});
    return 1;
}

bool CLevelRows::ReadLevelRow(int row, LevelConfigData& level, std::string& routerName) const
{
    if (row < 0 || row >= GetCount())
        return false;
    const Row& cells = At(row);
    // The index is parsed before anything is written, so a false result leaves both output
    // arguments as they were.
    int number = 0;
    if (!conftext::ParseDecimal(cells[kIndex], number))
        return false;
    level.levelNumber = number;
    level.name = cells[kName];
    level.levelType = cells[kType];
    level.signalType = conftext::DecimalOr(cells[kSignalType], -1);
    routerName = cells[kRouter];
    level.followLevels = cells[kFollow];
    level.discInput = cells[kDiscInput].empty() ? -1 : conftext::DecimalOr(cells[kDiscInput], -1);
    return true;
}

// If the names are now "A" and "C" and the last edited one is "C", a row with "B" gets "C" while a
// row with "A" stays.
void CLevelRows::RefreshRouterNames(const std::vector<std::string>& routerNames, std::string& lastEditedRouterName)
{
    for (int row = 0; row < GetCount(); ++row) {
        std::string& router = MutableAt(row)[kRouter];
        // A level without a router does not take over a renamed router's name.
        if (!router.empty() && std::find(routerNames.begin(), routerNames.end(), router) == routerNames.end())
            router = lastEditedRouterName;
    }
    // Cleared only after the loop, since several rows may need the name; the next call then can't
    // apply it again.
    lastEditedRouterName.clear();
}

std::vector<int> CLevelRows::LevelNumbers() const
{
    std::vector<int> numbers;
    for (int row = 0; row < GetCount(); ++row) {
        int number = 0;
        if (conftext::ParseDecimal(At(row)[kIndex], number))
            numbers.push_back(number);
    }
    return numbers;
}

// The pointer leads into the row itself, so use or copy the name before the rows change. A row
// whose index isn't a number counts as -1 here.
const std::string* CLevelRows::FindLevelName(int levelNumber) const
{
    for (int row = 0; row < GetCount(); ++row)
        if (conftext::DecimalOr(At(row)[kIndex], -1) == levelNumber)
            return &At(row)[kName];
    return nullptr;
}

void CLevelRows::DropFollowLevel(int levelNumber)
{
    for (int row = 0; row < GetCount(); ++row) {
        std::string& follow = MutableAt(row)[kFollow];
        follow = RemoveFollowLevel(follow, levelNumber);
    }
}
