/*
 * Keeps the router list as rows of text cells and changes them through the router dialog or from
 * RouterConfigData records. Adding, editing and deleting each end with a sort by index, so a row
 * position held from before such a call may mean another router afterwards. The flags are kept as
 * the words "On" and "Off" and turned back into numbers when a row is read.
 */
#include "controller/RouterRows.h"

#include "controller/RouterDefDlg.h"
#include "platform/Format.h"
#include "platform/Prompt.h"

namespace {

// EditRouter and ReadRouterRow compare cells with exactly "On"; another spelling here would make
// every flag read as off.
const char* OnOff(bool on)
{
    return on ? "On" : "Off";
}

// The dialog's values as a row, under the index given.
CRouterRows::Row RowFromDialog(const CRouterDefDlg& dialog, const std::string& index)
{
    // The cells must stand in the order of the column constants kIndex to kRefresh, since the
    // readers pick them by those.
    return {index, dialog.Name, dialog.Type, dialog.Model, std::to_string(dialog.LevelValue()),
            OnOff(dialog.Simulate), OnOff(dialog.Refresh)};
}

}  // namespace

int CRouterRows::AddRouter()
{
    CRouterDefDlg dialog;
    dialog.Rows = this;
    if (velk::RunDialog(dialog) != velk::IDOK)
        return 0;
    AppendSelected(RowFromDialog(dialog, std::to_string(IndexForNewRow(dialog.Index))));
    SortByIndex();
    return 1;
}

// Returns 0 when no dialog was opened and 1 once it was, even if the user cancelled or the row was
// not found. A 1 is therefore no sign of a change.
int CRouterRows::EditRouter()
{
    if (Selected() < 0) {
        velk::ShowMessage("Select a router first");
        return 0;
    }
    const Row& row = At(Selected());
    if (row[kIndex].empty())
        return 0;
    CRouterDefDlg dialog;
    dialog.Rows = this;
    dialog.Index = row[kIndex];
    dialog.Name = row[kName];
    dialog.Type = row[kType];
    dialog.Model = row[kModel];
    dialog.Level = std::to_string(conftext::DecimalOr(row[kLevel], 0));
    dialog.Simulate = row[kSimulate] == "On";
    dialog.Refresh = row[kRefresh] == "On";
    if (velk::RunDialog(dialog) != velk::IDOK)
        return 1;
    // The row is looked up again by its index text after the dialog, rather than trusting the
    // position or reference taken before it.
    const int target = FindByIndexText(dialog.Index);
    if (target < 0) {
        velk::ShowMessage("Router not found");
        return 1;
    }
    MutableAt(target) = RowFromDialog(dialog, At(target)[kIndex]);
    Select(target);
    LastEditedRouterName = dialog.Name;
    SortByIndex();
    return 1;
}

int CRouterRows::DeleteRouter()
{
    if (Selected() < 0) {
        velk::ShowMessage("Select a router first");
        return 0;
    }
    const std::string name = At(Selected())[kName];
    // Three results: 0 with nothing selected, -1 when the user declines, 1 when the row is gone.
    if (velk::ShowMessage(velk::Format("Do you want to delete router: %s ?", name.c_str()), velk::MB_YESNO) != velk::IDYES)
        return -1;
    RemoveAt(Selected());
    SortByIndex();
    return 1;
}

int CRouterRows::InsertRouterRow(const RouterConfigData& router)
{
    // A name already in the list is passed over, so the first record with it wins. Rows are
    // appended as they come, without the sort the dialog methods do.
    if (HasName(router.name))
        return 0;
    Append({std::to_string(router.routerIndex), router.name, router.signalType, router.model,
            std::to_string(router.routerLevel), OnOff(router.simulate != 0), OnOff(router.refresh != 0)});
    return 1;
}

bool CRouterRows::ReadRouterRow(int row, RouterConfigData& router) const
{
    if (row < 0 || row >= GetCount())
        return false;
    const Row& cells = At(row);
    int index = 0;
    // Both refusals come before the first assignment, so router is untouched when the result is
    // false.
    if (!conftext::ParseDecimal(cells[kIndex], index))
        return false;
    router.routerIndex = index;
    router.name = cells[kName];
    router.signalType = cells[kType];
    router.model = cells[kModel];
    // An unreadable level becomes -1 here, whereas EditRouter shows it as 0.
    router.routerLevel = conftext::DecimalOr(cells[kLevel], -1);
    router.simulate = cells[kSimulate] == "On" ? 1 : 0;
    router.refresh = cells[kRefresh] == "On" ? 1 : 0;
    // The old per-router disconnect values have no column in the list.
    router.discInput = -1;
    router.mmDiscOutput = -1;
    return true;
}

std::string CRouterRows::GetRouterName(int row) const
{
    return row >= 0 && row < GetCount() ? At(row)[kName] : std::string();
}

std::vector<std::string> CRouterRows::GetRouterNames() const
{
    std::vector<std::string> names;
    for (int row = 0; row < GetCount(); ++row)
        names.push_back(At(row)[kName]);
    return names;
}
