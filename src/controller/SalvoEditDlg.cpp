/*
 * Edits the salvo store through a list of rows that name devices instead of carrying their
 * indexes. CSalvoEditDlg fills Rows from the store for one salvo or for all, lets drops, double
 * clicks, Copy, Delete and SaveSelection change the rows alone, and writes them back in WriteRows,
 * which first clears what the rows replace. CSalvoEditWindow holds the widgets: its handlers pass
 * the user's action to the data object and then call Refresh, which redraws the widgets from it.
 * refreshing_ keeps the signals of that redraw from being taken for the user's.
 */
#include "controller/SalvoEditDlg.h"

#include <algorithm>
#include <initializer_list>

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controller/ConfigTextScanner.h"
#include "controller/LevelRows.h"
#include "controller/QX7Editor.h"
#include "controller/SalvoBuffer.h"
#include "model/ConfNameFormatter.h"
#include "platform/DialogButtons.h"
#include "platform/DialogFit.h"
#include "platform/Format.h"
#include "platform/QtPrompt.h"

namespace {

// The salvo number of a label ("Salvo # 12" is 12); -1 when it has none.
int SalvoNumber(const std::string& label)
{
    // GetDecimalSuffix changes its argument, so it works on a copy of the label.
    std::string suffix = label;
    CConfNameFormatter::GetDecimalSuffix(suffix);
    return conftext::DecimalOr(suffix, -1);
}

// "One Salvo is not completed and won't be saved." or the count's form, with a tail.
std::string IncompleteText(int count, const char* tail)
{
    const std::string text = count == 1 ? std::string("One Salvo is not completed and won't be saved.")
                                        : velk::Format("%d Salvos are not completed and won't be saved.", count);
    return text + tail;
}

}  // namespace

CSalvoEditDlg::CSalvoEditDlg(EditorContext context, const CLevelRows& levels, CSalvoBuffer& salvos)
    : context_(std::move(context)), levels_(levels), salvos_(salvos)
{
}

std::string CSalvoEditDlg::SalvoLabel(int salvo)
{
    return "Salvo # " + std::to_string(salvo);
}

std::string CSalvoEditDlg::NameOf(const std::vector<TreeDevice>& tree, int index)
{
    // An index that is not in the tree, such as -1, gives an empty name.
    for (const TreeDevice& device : tree)
        if (device.index == index)
            return device.name;
    return {};
}

int CSalvoEditDlg::IndexOf(const std::vector<TreeDevice>& tree, const std::string& name)
{
    // Of two devices with the same name, the first in the tree is found.
    for (const TreeDevice& device : tree)
        if (device.name == name)
            return device.index;
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Opening and the two views

void CSalvoEditDlg::OnInitDialog()
{
    // The order matters: rows take their device names from the trees, and their level text
    // compares the take's mask with AllLevelsMask, so both must be ready before LoadSalvo.
    LoadTrees();
    LevelItems.clear();
    AllLevelsMask = 0;
    for (int level = 1; level <= kControllerLevels; ++level) {
        const std::string* name = levels_.FindLevelName(level);
        if (!name)
            continue;
        LevelItems.push_back({*name, level, true, kClear});
        // Level n is bit n - 1. With levels 1, 2 and 4 defined the mask becomes 1 + 2 + 8 = 11.
        AllLevelsMask |= 1 << (level - 1);
    }
    CurrentSalvo = 0;
    LoadSalvo(0);
    Dirty = false;
    CurrentRow = -1;
    LastFilledRow = -1;
}

void CSalvoEditDlg::LoadTrees()
{
    Sources.clear();
    Destinations.clear();
    // The names come from the stored controller, loaded into an editor of its own. When no
    // controller is found or the load fails, both trees stay empty.
    CQX7Editor stored(context_);
    const std::string controller = stored.FindControllerName();
    if (controller.empty() || stored.LoadByName(controller) != 1)
        return;
    auto fill = [](const CSrcDestDeviceList& catalogue, std::vector<TreeDevice>& tree) {
        // -1 both starts the walk through the catalogue and ends it.
        for (int index = catalogue.GetNextDeviceIndex(-1); index != -1; index = catalogue.GetNextDeviceIndex(index))
            tree.push_back({std::string(conftext::TrimBoth(catalogue.GetName8(index))), index});
        // A stable sort keeps devices of the same name in catalogue order, which decides the one
        // IndexOf finds.
        std::stable_sort(tree.begin(), tree.end(), [](const TreeDevice& a, const TreeDevice& b) { return a.name < b.name; });
    };
    fill(stored.Sources, Sources);
    fill(stored.Destinations, Destinations);
}

std::string CSalvoEditDlg::LevelText(int32_t mask) const
{
    // Only an exact match counts as all levels; a mask with a bit for an undefined level reads
    // "Customized".
    return mask == AllLevelsMask ? "All" : "Customized";
}

CSalvoEditDlg::Row CSalvoEditDlg::RowFromTake(int salvo, int destination, int source, int32_t mask, bool oneSalvo) const
{
    // The two views can word the same take differently. With levels 1, 2 and 4 defined (11), a
    // mask of 12 is not below 11 and reads "All" for one salvo, but "Customized" among all salvos
    // because it is not equal to 11. A mask of 3 reads "Customized" in both.
    Row row{SalvoLabel(salvo), DestinationName(destination), SourceName(source), mask, {}};
    // One salvo alone reads "All" for any mask that is not below the levels defined.
    row.levelText = oneSalvo ? (mask < AllLevelsMask ? "Customized" : "All") : LevelText(mask);
    return row;
}

void CSalvoEditDlg::LoadSalvo(int salvo)
{
    Rows.clear();
    SelectedRows.clear();
    // Free takes are passed over, so after a hole a row's number is lower than the take's position
    // in the store.
    for (int position = 0; position < kMaxTakes; ++position) {
        const SalvoTake* take = salvos_.GetTake(salvo, position);
        if (take && take->InUse())
            Rows.push_back(RowFromTake(salvo, take->Destination, take->Source, take->Levels, true));
    }
    if (static_cast<int>(Rows.size()) > kBlankRowAbove)
        Rows.push_back({});
    // WriteRows goes by this flag and not by ViewAll, because ViewAll changes before the rows are
    // reloaded. It has to change together with Rows, or a save would clear the wrong part of the
    // store.
    filledAll_ = false;
}

void CSalvoEditDlg::ShowAllSalvos()
{
    Rows.clear();
    SelectedRows.clear();
    // Every take in use, holes included, so that Save writes back all that the store holds.
    for (int salvo = 0; salvo < kSalvos; ++salvo) {
        for (int position = 0; position < kMaxTakes; ++position) {
            const SalvoTake* take = salvos_.GetTake(salvo, position);
            if (take && take->InUse())
                Rows.push_back(RowFromTake(salvo, take->Destination, take->Source, take->Levels, false));
        }
    }
    filledAll_ = true;
}

void CSalvoEditDlg::ResetAfterViewChange()
{
    // The remembered row, text and level states belong to rows that are no longer shown. The ticks
    // for new takes (selectTicked) are kept.
    CurrentRow = -1;
    Dirty = false;
    StaticText.clear();
    for (LevelItem& item : LevelItems)
        item.selectedState = kClear;
}

void CSalvoEditDlg::ChangeSalvo(int salvo)
{
    // Saving has to come before CurrentSalvo changes. If all rows of salvo 5 were deleted,
    // WriteRows has no label to read and clears the buffer of CurrentSalvo, which must still be 5
    // at that point.
    if (Dirty && velk::ShowMessage("Do you want to saved the data before changing the salvo? Otherwise it will be lost",
                                   velk::MB_YESNO)
                     == velk::IDYES)
        Save();
    // A number outside the salvos is moved to the nearest one, so -1 becomes 0.
    CurrentSalvo = std::clamp(salvo, 0, kSalvos - 1);
    if (!ViewAll)
        LoadSalvo(CurrentSalvo);
    ResetAfterViewChange();
}

void CSalvoEditDlg::SetViewAll(bool all)
{
    if (Dirty && velk::ShowMessage("Do you want to saved the data before viewing all the salvos? Otherwise it will be lost",
                                   velk::MB_YESNO)
                     == velk::IDYES)
        Save();
    // Set before ChangeSalvo runs, since that loads the single salvo's rows only when ViewAll is
    // false.
    ViewAll = all;
    if (all)
        ShowAllSalvos();
    else
        ChangeSalvo(CurrentSalvo);
    ResetAfterViewChange();
}

// ---------------------------------------------------------------------------------------------
// Building takes

int32_t CSalvoEditDlg::SelectLevelsMask() const
{
    // Ticks on levels 1 and 3 give 1 + 4 = 5.
    int32_t mask = 0;
    for (const LevelItem& item : LevelItems)
        if (item.selectTicked)
            mask |= 1 << (item.level - 1);
    return mask;
}

void CSalvoEditDlg::EnsureLabelledRow(int row)
{
    // Makes sure there is a row to fill at this place. Past the end one labelled row is added, so
    // row may be at most Rows.size(). On an unlabelled row a new one is inserted before it, which
    // keeps the blank row at the end of the list. A row that already has a label is left alone.
    const Row labelled{SalvoLabel(CurrentSalvo), {}, {}, 0, {}};
    if (row >= static_cast<int>(Rows.size()))
        Rows.push_back(labelled);
    else if (Rows[static_cast<size_t>(row)].label.empty())
        Rows.insert(Rows.begin() + row, labelled);
}

void CSalvoEditDlg::FillRow(Row& row, int kind, const std::string& name)
{
    // A blank row can be filled directly when it is part of the selection, and then gets its label
    // here.
    if (row.label.empty())
        row.label = SalvoLabel(CurrentSalvo);
    (kind == kSourceDrag ? row.source : row.destination) = name;
    // Each fill replaces the row's levels with those ticked now, so dropping a new source on a row
    // also drops any levels set for it earlier.
    row.mask = SelectLevelsMask();
    row.levelText = LevelText(row.mask);
    Dirty = true;
}

void CSalvoEditDlg::DropNames(int kind, const std::vector<std::string>& names, int rowUnderCursor)
{
    // Works in two ways. Without a selection the names fill consecutive rows from the cursor on,
    // adding rows as needed; with one they go to the selected rows only, and no row is added.
    if ((kind != kSourceDrag && kind != kDestinationDrag) || names.empty())
        return;
    if (SelectedRows.empty()) {
        // Three names dropped on row 4 fill rows 4, 5 and 6. Dropped below the last row, where the
        // row is -1, they start right after it.
        const int start = rowUnderCursor >= 0 && rowUnderCursor < static_cast<int>(Rows.size())
                              ? rowUnderCursor
                              : static_cast<int>(Rows.size());
        for (size_t i = 0; i < names.size(); ++i) {
            const int row = start + static_cast<int>(i);
            // Rows filled before the limit or a missing destination stops the loop keep their new
            // names.
            if (row >= kMaxTakes) {
                velk::ShowMessage(velk::Format("The limit of takes for each buffer is: %d", kMaxTakes));
                return;
            }
            if (kind == kSourceDrag
                && (row >= static_cast<int>(Rows.size()) || Rows[static_cast<size_t>(row)].destination.empty())) {
                velk::ShowMessage("You must choose the destination device first");
                return;
            }
            // Double clicks carry on from this row; a drop on selected rows does not move it.
            LastFilledRow = row;
            EnsureLabelledRow(row);
            FillRow(Rows[static_cast<size_t>(row)], kind, names[i]);
        }
        return;
    }
    // The names are dealt out in turn and start again when they run out: A and B on rows 1, 2 and
    // 5 give A, B, A. The count also moves on for a row skipped for want of a destination, so if
    // row 2 is skipped, row 5 still gets A.
    size_t next = 0;
    for (int row : SelectedRows) {
        const std::string& name = names[next++ % names.size()];
        Row& target = Rows[static_cast<size_t>(row)];
        if (kind == kSourceDrag && target.destination.empty())
            continue;
        FillRow(target, kind, name);
    }
    // After a destination drop the selection stays, so the next drop of sources can go to the same
    // rows.
    if (kind == kSourceDrag)
        SelectedRows.clear();
}

void CSalvoEditDlg::AfterMouseRelease()
{
    // Keeps one blank row at the end of a longer list as a place to drop on. The label check stops
    // a second one from being added after each mouse action.
    if (static_cast<int>(Rows.size()) > kBlankRowAbove && !Rows.back().label.empty())
        Rows.push_back({});
}

int CSalvoEditDlg::RowAfterLastFilled(const std::string& name) const
{
    // Nothing follows until a drop without a selection has set LastFilledRow. An empty name comes
    // from a double click on a tree's root.
    if (LastFilledRow < 0 || name.empty())
        return -1;
    const int row = LastFilledRow + 1;
    if (row >= kMaxTakes) {
        velk::ShowMessage(velk::Format("The limit of takes for each salvo is: %d", kMaxTakes));
        return -1;
    }
    return row;
}

void CSalvoEditDlg::DoubleClickDestination(const std::string& name)
{
    // Adds destinations downwards, one row for each double click, after the row filled last.
    const int row = RowAfterLastFilled(name);
    if (row < 0)
        return;
    LastFilledRow = row;
    EnsureLabelledRow(row);
    FillRow(Rows[static_cast<size_t>(row)], kDestinationDrag, name);
}

void CSalvoEditDlg::DoubleClickSource(const std::string& name)
{
    // Sources share LastFilledRow with destinations and need a row that already has one. With
    // destinations in rows 0 to 2, dropping a source on row 0 sets LastFilledRow to 0, and two
    // double clicks then fill rows 1 and 2. Where the next row has no destination, the click is
    // ignored without a message.
    const int row = RowAfterLastFilled(name);
    if (row < 0 || row >= static_cast<int>(Rows.size()) || Rows[static_cast<size_t>(row)].destination.empty())
        return;
    LastFilledRow = row;
    FillRow(Rows[static_cast<size_t>(row)], kSourceDrag, name);
}

// ---------------------------------------------------------------------------------------------
// Rows

void CSalvoEditDlg::SetSelection(std::vector<int> rows)
{
    // The other methods index Rows with SelectedRows unchecked and rely on it being ascending,
    // free of duplicates and in range. Delete above all needs this: a number listed twice would
    // erase two rows.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::erase_if(rows, [this](int row) { return row < 0 || row >= static_cast<int>(Rows.size()); });
    SelectedRows = std::move(rows);
}

void CSalvoEditDlg::ClickRow(int row)
{
    // Expects SetSelection to have run for the same click, because the number of selected rows
    // decides what is shown.
    if (row < 0 || row >= static_cast<int>(Rows.size()))
        return;
    CurrentRow = row;
    const Row& current = Rows[static_cast<size_t>(row)];
    // For one row the boxes show its mask: 5 ticks levels 1 and 3. The take number in the text is
    // the row's place in the list, counted from 0.
    if (SelectedRows.size() == 1 && !current.label.empty()) {
        StaticText = current.label + ", Take:" + std::to_string(row);
        for (LevelItem& item : LevelItems)
            item.selectedState = (current.mask & (1 << (item.level - 1))) ? kTicked : kClear;
    } else if (SelectedRows.size() > 1) {
        StaticText = current.label + ", Take:";
        for (LevelItem& item : LevelItems) {
            const int32_t bit = 1 << (item.level - 1);
            // A level held by all selected rows is ticked, one held by none is clear, and one held
            // by two of three is indeterminate.
            const auto holding = std::count_if(SelectedRows.begin(), SelectedRows.end(), [&](int selected) {
                return (Rows[static_cast<size_t>(selected)].mask & bit) != 0;
            });
            item.selectedState = holding == 0 ? kClear
                                 : holding == static_cast<long>(SelectedRows.size()) ? kTicked
                                                                                     : kIndeterminate;
        }
    }
}

void CSalvoEditDlg::SaveSelection()
{
    // Gives the levels in the selected-levels boxes to the selected rows. Only Rows change here;
    // the store follows with Save or OK.
    if (CurrentRow < 0 || SelectedRows.empty())
        return;
    const bool one = SelectedRows.size() == 1;
    if (velk::ShowMessage(one ? "Do you want to save the changes in the levels of this salvo?"
                              : "Do you want to save the changes in the levels of these salvos?",
                          velk::MB_YESNO)
        != velk::IDYES)
        return;
    int32_t mask = 0;
    // An indeterminate box counts as ticked. If two of three selected rows hold level 2 and its
    // box is left as it is, all three hold level 2 afterwards.
    for (const LevelItem& item : LevelItems)
        if (item.selectedState != kClear)
            mask |= 1 << (item.level - 1);
    auto apply = [&](int row) {
        Rows[static_cast<size_t>(row)].mask = mask;
        Rows[static_cast<size_t>(row)].levelText = LevelText(mask);
    };
    if (one)
        apply(CurrentRow);
    else
        std::for_each(SelectedRows.begin(), SelectedRows.end(), apply);
    Dirty = true;
}

void CSalvoEditDlg::Copy()
{
    if (CurrentRow < 0 || CurrentRow >= static_cast<int>(Rows.size()))
        return;
    // With several rows selected the selection is copied; otherwise it is the current row.
    const bool one = SelectedRows.size() <= 1;
    const std::string question =
        one ? velk::Format("Do you want to copy this salvo: %s?", StaticText.c_str()) : "Do you want to copy these salvos?";
    if (velk::ShowMessage(question, velk::MB_YESNO) != velk::IDYES)
        return;
    // The rows are gathered first because inserting into Rows from its own elements is not
    // allowed: the vector may move them while it grows.
    std::vector<Row> copies;
    if (one)
        copies.push_back(Rows[static_cast<size_t>(CurrentRow)]);
    else
        for (int row : SelectedRows)
            copies.push_back(Rows[static_cast<size_t>(row)]);
    // Copies keep their salvo label and go to the very end, after a blank row if there is one. The
    // limit of takes is not checked here; WriteRows leaves out rows that no longer fit.
    Rows.insert(Rows.end(), copies.begin(), copies.end());
    Dirty = true;
    // With no current row, Copy, Delete and SaveSelection do nothing until a click, the row menu
    // or a key press in the list sets one again.
    CurrentRow = -1;
}

void CSalvoEditDlg::Delete()
{
    // The blank row at the end has no label and so cannot be deleted as the current row.
    if (CurrentRow < 0 || CurrentRow >= static_cast<int>(Rows.size()) || Rows[static_cast<size_t>(CurrentRow)].label.empty())
        return;
    const bool one = SelectedRows.size() <= 1;
    if (velk::ShowMessage(one ? "Do you want to delete this salvo?" : "Do you want to delete these salvos?", velk::MB_YESNO)
        != velk::IDYES)
        return;
    if (SelectedRows.size() < 2) {
        Rows.erase(Rows.begin() + CurrentRow);
    } else {
        // Erasing from the highest row down keeps the remaining numbers right: for rows 2 and 5,
        // erasing 2 first would move row 5 to 4.
        for (auto row = SelectedRows.rbegin(); row != SelectedRows.rend(); ++row)
            Rows.erase(Rows.begin() + *row);
    }
    // The numbers point at other rows, or past the end, once rows are gone.
    SelectedRows.clear();
    Dirty = true;
    CurrentRow = -1;
}

// ---------------------------------------------------------------------------------------------
// Level boxes

bool CSalvoEditDlg::LevelBoxesLeaveOneTicked(int item, bool ticked, bool selectedList) const
{
    // Judges the boxes as if the change had been made, without making it: the changed item counts
    // with its new state, the others with their present one. An indeterminate box counts as
    // ticked. item is a place in LevelItems, not a level number.
    for (size_t i = 0; i < LevelItems.size(); ++i) {
        const bool on = static_cast<int>(i) == item
                            ? ticked
                            : (selectedList ? LevelItems[i].selectedState != kClear : LevelItems[i].selectTicked);
        if (on)
            return true;
    }
    velk::ShowMessage(" You have to select at least 1 level.");
    return false;
}

bool CSalvoEditDlg::SetSelectLevel(int item, bool ticked)
{
    if (item < 0 || item >= static_cast<int>(LevelItems.size()))
        return false;
    // On a refusal selectTicked keeps its value, and the window's Refresh then puts the tick back
    // in the box.
    if (!LevelBoxesLeaveOneTicked(item, ticked, false))
        return false;
    LevelItems[static_cast<size_t>(item)].selectTicked = ticked;
    return true;
}

bool CSalvoEditDlg::SetSelectedLevel(int item, int state)
{
    if (item < 0 || item >= static_cast<int>(LevelItems.size()))
        return false;
    if (!LevelBoxesLeaveOneTicked(item, state != kClear, true)) {
        // The last box left is set to a full tick, even if it was indeterminate before.
        LevelItems[static_cast<size_t>(item)].selectedState = kTicked;
        return false;
    }
    LevelItems[static_cast<size_t>(item)].selectedState = state;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Writing

int CSalvoEditDlg::WriteRows()
{
    // Replaces takes in the store with the rows. One salvo's rows clear and refill only that
    // buffer, and rows of all salvos clear and refill the whole store. Returns how many rows were
    // left out as incomplete.
    int incomplete = 0;
    bool overLimit = false;
    int salvo = -1;
    int position = -1;
    if (!filledAll_) {
        // The first row's label names the salvo to clear. Without rows, or with a label that has
        // no number, CurrentSalvo is used, so deleting all rows empties the salvo on a save.
        salvo = Rows.empty() || SalvoNumber(Rows.front().label) < 0 ? CurrentSalvo : SalvoNumber(Rows.front().label);
        salvos_.ClearBuffer(salvo);
    } else {
        salvos_.ClearAll();
    }
    for (const Row& row : Rows) {
        if (row.Blank())
            continue;
        if (!row.label.empty()) {
            const int number = SalvoNumber(row.label);
            if (filledAll_) {
                position = 0;
                // Rows of one salvo need not stand together in the view of all salvos, as copies
                // go to the end. Each row therefore takes the first free position of its own
                // salvo: with 0 and 1 written, the next goes to 2. The search also stops where
                // GetTake gives nullptr, and the range check below then refuses the row.
                while (position < kMaxTakes && salvos_.GetTake(number, position) && salvos_.GetTake(number, position)->InUse())
                    ++position;
            } else {
                // position starts at -1, so the first row lands on 0. The step comes before the
                // check for completeness, so an incomplete second row of three leaves a hole: the
                // others go to 0 and 2.
                position = number == salvo ? position + 1 : 0;
            }
            salvo = number;
        }
        if (!row.Complete()) {
            ++incomplete;
            continue;
        }
        // No salvo holds more than 128 takes: rows beyond are refused, as a drop is.
        if (!CSalvoBuffer::IsInStore(salvo, position)) {
            overLimit = true;
            continue;
        }
        salvos_.SetTake(salvo, position,
                        SalvoTake{SourceIndex(row.source), DestinationIndex(row.destination), row.mask, std::string()});
    }
    // Shown once, however many rows were refused. These rows are not part of the returned count.
    if (overLimit)
        velk::ShowMessage(velk::Format("The limit of takes for each buffer is: %d", kMaxTakes));
    // Incomplete rows are not in the store but stay in the list, where they can be completed and
    // saved again.
    Dirty = false;
    return incomplete;
}

int CSalvoEditDlg::Save()
{
    const int incomplete = WriteRows();
    if (incomplete > 0)
        velk::ShowMessage(IncompleteText(incomplete, ""));
    return incomplete;
}

bool CSalvoEditDlg::OnOK()
{
    // The complete rows are already in the store when the question is asked. Answering No keeps
    // the dialog open but does not take the write back.
    const int incomplete = WriteRows();
    if (incomplete == 0)
        return true;
    return velk::ShowMessage(IncompleteText(incomplete, " Do you want to continue?"), velk::MB_YESNO) == velk::IDYES;
}

int CSalvoEditDlg::RunModal()
{
    // The window's constructor runs OnInitDialog, so each run starts from the store as it is.
    // Cancel drops only changes made since the last save, since Save writes straight to the store.
    CSalvoEditWindow window(*this, velk::DialogOwner());
    return velk::ExecForResult(window) == QDialog::Accepted ? velk::IDOK : velk::IDCANCEL;
}

// ---------------------------------------------------------------------------------------------
// Window

namespace {

constexpr const char* kDeviceMime = "application/x-velk-salvo-devices";
// The least height of each of the level lists and device trees right of the takes.
constexpr int kRightListMinimumHeight = 60;

// The names of the selected devices of a tree (never the root).
std::vector<std::string> SelectedLeaves(const QTreeWidget& tree)
{
    std::vector<std::string> names;
    // The root has no parent and is left out, even in an empty tree where it has no children
    // either.
    for (QTreeWidgetItem* item : tree.selectedItems())
        if (item->childCount() == 0 && item->parent())
            names.push_back(item->text(0).toStdString());
    return names;
}

// A device tree whose drags carry its kind; the takes list reads the selection on the drop.
class DeviceTree : public QTreeWidget {
public:
    DeviceTree(int kind, QWidget* parent) : QTreeWidget(parent), kind_(kind)
    {
        setDragEnabled(true);
        setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    int Kind() const { return kind_; }

protected:
    // Only this format is offered, so the takes list can tell these drags from others by the
    // format alone.
    QStringList mimeTypes() const override { return {kDeviceMime}; }
    QMimeData* mimeData(const QList<QTreeWidgetItem*>&) const override
    {
        auto* data = new QMimeData;
        data->setData(kDeviceMime, QByteArray::number(kind_));
        return data;
    }

private:
    int kind_;
};

// The takes list: accepts the trees' drags.
class TakeListWidget : public QTableWidget {
public:
    TakeListWidget(CSalvoEditWindow& window, QWidget* parent) : QTableWidget(0, 4, parent), window_(window)
    {
        setAcceptDrops(true);
        viewport()->setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DropOnly);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        // An event that is not accepted shows the user that the list takes no such drop.
        if (event->mimeData()->hasFormat(kDeviceMime))
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        if (event->mimeData()->hasFormat(kDeviceMime))
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        // The source is null for a drag from another application, which is refused here.
        auto* tree = dynamic_cast<QTreeWidget*>(event->source());
        if (!tree || !event->mimeData()->hasFormat(kDeviceMime))
            return;
        event->acceptProposedAction();
        // The position is relative to the viewport, as rowAt expects it.
        window_.DropFromTree(tree, event->position().toPoint());
    }

private:
    CSalvoEditWindow& window_;
};

}  // namespace

CSalvoEditWindow::CSalvoEditWindow(CSalvoEditDlg& data, QWidget* parent) : QDialog(parent), data_(data)
{
    setWindowTitle("Salvos");
    setMinimumSize(814, 536);
    // Has to come first: the level lists and trees below are built from the data it loads.
    data_.OnInitDialog();

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* salvoRow = new QHBoxLayout;
    salvoRow->addWidget(new QLabel("Salvo:", this));
    salvo_ = new QComboBox(this);
    salvo_->setObjectName("1177");
    for (int salvo = 0; salvo < CSalvoEditDlg::kSalvos; ++salvo)
        salvo_->addItem(QString::fromStdString(CSalvoEditDlg::SalvoLabel(salvo)));
    salvoRow->addWidget(salvo_);
    viewAll_ = new QCheckBox("View All Salvos", this);
    viewAll_->setObjectName("1216");
    salvoRow->addWidget(viewAll_);
    left->addLayout(salvoRow);

    takes_ = new TakeListWidget(*this, this);
    takes_->setObjectName("1214");
    takes_->setHorizontalHeaderLabels({"Salvo", "Destination", "Source", "Level"});
    const int widths[] = {90, 130, 130, 130};
    for (int column = 0; column < 4; ++column)
        takes_->setColumnWidth(column, widths[column]);
    takes_->verticalHeader()->hide();
    takes_->setSelectionBehavior(QAbstractItemView::SelectRows);
    takes_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    takes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets eventFilter see Delete and Ctrl+C before the table handles them.
    takes_->installEventFilter(this);
    left->addWidget(takes_);
    takeText_ = new QLabel(this);
    takeText_->setObjectName("1217");
    left->addWidget(takeText_);

    auto* buttons = new QHBoxLayout;
    auto addButton = [&](const char* text, int id, auto action) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QString::number(id));
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
        return button;
    };
    addButton("Save Selection", 1218, [this] {
        data_.SaveSelection();
        Refresh();
    });
    addButton("Save", 1215, [this] {
        data_.Save();
        Refresh();
    });
    addButton("Delete", 7, [this] {
        data_.Delete();
        Refresh();
    });
    addButton("OK", velk::IDOK, [this] { accept(); });
    velk::AddResultButton(*this, *buttons, "Cancel", velk::IDCANCEL);
    left->addLayout(buttons);
    layout->addLayout(left, 3);

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel("Select Levels:", this));
    selectLevels_ = new QListWidget(this);
    selectLevels_->setObjectName("1011");
    right->addWidget(selectLevels_);
    right->addWidget(new QLabel("Selected Levels:", this));
    selectedLevels_ = new QListWidget(this);
    selectedLevels_->setObjectName("1012");
    right->addWidget(selectedLevels_);
    // Both lists get their items in the order of LevelItems, and the handlers and Refresh use the
    // list row as the index into it. Sorting either list would break that.
    for (const CSalvoEditDlg::LevelItem& level : data_.LevelItems) {
        auto* select = new QListWidgetItem(QString::fromStdString(level.name), selectLevels_);
        select->setData(Qt::UserRole, level.level);
        select->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        auto* selected = new QListWidgetItem(QString::fromStdString(level.name), selectedLevels_);
        selected->setData(Qt::UserRole, level.level);
        // The third state is needed for levels that only some of the selected rows hold.
        selected->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsUserTristate);
    }
    sourceTree_ = MakeTree("Source Devices", "Sources", data_.Sources, 1213);
    destTree_ = MakeTree("Destination Devices", "Destinations", data_.Destinations, 1212);
    right->addWidget(sourceTree_);
    right->addWidget(destTree_);
    // The two level lists and the two trees share the dialog's height alike, whatever their
    // own wish: the dialog keeps its size and fits a laptop's screen.
    for (QWidget* list : std::initializer_list<QWidget*>{selectLevels_, selectedLevels_, sourceTree_, destTree_}) {
        list->setSizePolicy(list->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
        list->setMinimumHeight(kRightListMinimumHeight);
        right->setStretchFactor(list, 1);
    }
    layout->addLayout(right, 2);

    // Connected after the box is filled, because adding the first item already changes the current
    // index and would run ChangeSalvo.
    connect(salvo_, &QComboBox::currentIndexChanged, this, [this](int salvo) {
        if (refreshing_)
            return;
        data_.ChangeSalvo(salvo);
        Refresh();
    });
    connect(viewAll_, &QCheckBox::toggled, this, [this](bool all) {
        if (refreshing_)
            return;
        data_.SetViewAll(all);
        Refresh();
    });
    // Refresh clears the table's selection before restoring it. Without the guard, that would
    // empty SelectedRows on the way.
    connect(takes_, &QTableWidget::itemSelectionChanged, this, [this] {
        if (!refreshing_)
            ReadSelection();
    });
    connect(takes_, &QTableWidget::cellClicked, this, [this](int row, int) {
        // ClickRow goes by the number of selected rows, so the selection is read first.
        ReadSelection();
        data_.ClickRow(row);
        Refresh();
    });
    // The row's popup menu (413, "Item"), placed at the click.
    takes_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(takes_, &QTableWidget::customContextMenuRequested, this, [this](QPoint point) {
        const int row = takes_->rowAt(point.y());
        if (row < 0)
            return;
        ReadSelection();
        // The clicked row becomes current, but with several rows selected Copy and Delete work on
        // the selection.
        data_.CurrentRow = row;
        QMenu menu(this);
        QAction* copy = menu.addAction("Copy Item (Ctrl + C)");
        QAction* remove = menu.addAction("Delete Item (Del)");
        QAction* chosen = menu.exec(takes_->viewport()->mapToGlobal(point));
        if (chosen == copy)
            data_.Copy();
        else if (chosen == remove)
            data_.Delete();
        Refresh();
    });
    connect(selectLevels_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (refreshing_)
            return;
        data_.SetSelectLevel(selectLevels_->row(item), item->checkState() == Qt::Checked);
        // Also needed after a refusal, to show the box as the data still has it.
        Refresh();
    });
    connect(selectedLevels_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (refreshing_)
            return;
        const int state = item->checkState() == Qt::Checked          ? CSalvoEditDlg::kTicked
                          : item->checkState() == Qt::PartiallyChecked ? CSalvoEditDlg::kIndeterminate
                                                                       : CSalvoEditDlg::kClear;
        data_.SetSelectedLevel(selectedLevels_->row(item), state);
        Refresh();
    });
    // The first Refresh fills the table, so that the fitting calls below work on its real
    // contents.
    Refresh();
    velk::FitTable(*takes_);
    velk::FitDialog(*this);
}

QTreeWidget* CSalvoEditWindow::MakeTree(const char* title, const char* root,
                                        const std::vector<CSalvoEditDlg::TreeDevice>& devices, int id)
{
    // The id decides the kind: 1213 is the source tree, and another id makes a destination tree.
    auto* tree = new DeviceTree(id == 1213 ? CSalvoEditDlg::kSourceDrag : CSalvoEditDlg::kDestinationDrag, this);
    tree->setObjectName(QString::number(id));
    tree->setHeaderLabel(title);
    auto* top = new QTreeWidgetItem(tree, {root});
    top->setData(0, Qt::UserRole, -1);
    for (const CSalvoEditDlg::TreeDevice& device : devices) {
        auto* item = new QTreeWidgetItem(top, {QString::fromStdString(device.name)});
        item->setData(0, Qt::UserRole, device.index);
    }
    top->setExpanded(true);
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this, tree] { OnTreeDoubleClick(tree); });
    return tree;
}

void CSalvoEditWindow::OnTreeDoubleClick(QTreeWidget* tree)
{
    QTreeWidgetItem* item = tree->currentItem();
    // The root gives an empty name, which the double-click methods ignore.
    const std::string name = item && item->parent() ? item->text(0).toStdString() : std::string();
    if (tree == destTree_)
        data_.DoubleClickDestination(name);
    else
        data_.DoubleClickSource(name);
    data_.AfterMouseRelease();
    Refresh();
}

void CSalvoEditWindow::DropFromTree(QTreeWidget* tree, QPoint point)
{
    const int kind = tree == sourceTree_ ? CSalvoEditDlg::kSourceDrag
                     : tree == destTree_ ? CSalvoEditDlg::kDestinationDrag
                                         : 0;
    // DropNames chooses between the selected rows and the row under the cursor, so it needs the
    // selection as it is now.
    ReadSelection();
    data_.DropNames(kind, SelectedLeaves(*tree), takes_->rowAt(point.y()));
    data_.AfterMouseRelease();
    Refresh();
}

void CSalvoEditWindow::ReadSelection()
{
    std::vector<int> rows;
    // Qt gives the rows in no promised order; SetSelection sorts them.
    for (const QModelIndex& index : takes_->selectionModel()->selectedRows())
        rows.push_back(index.row());
    data_.SetSelection(std::move(rows));
}

void CSalvoEditWindow::Refresh()
{
    // Setting the widgets below sends the same signals as the user's actions. The handlers return
    // at once while this is true, or a redraw could ask to save or call Refresh again. It must be
    // false again on leaving.
    refreshing_ = true;
    salvo_->setCurrentIndex(data_.CurrentSalvo);
    salvo_->setEnabled(!data_.ViewAll);
    viewAll_->setChecked(data_.ViewAll);
    takes_->clearSelection();
    takes_->setRowCount(static_cast<int>(data_.Rows.size()));
    for (int row = 0; row < takes_->rowCount(); ++row) {
        const CSalvoEditDlg::Row& cells = data_.Rows[static_cast<size_t>(row)];
        const std::string texts[] = {cells.label, cells.destination, cells.source, cells.levelText};
        // The table owns the new item and deletes the one it replaces.
        for (int column = 0; column < 4; ++column)
            takes_->setItem(row, column, new QTableWidgetItem(QString::fromStdString(texts[column])));
    }
    // Comes after the loop above because the selection is set on the items that it creates.
    for (int row : data_.SelectedRows)
        for (int column = 0; column < 4; ++column)
            takes_->item(row, column)->setSelected(true);
    takeText_->setText(QString::fromStdString(data_.StaticText));
    velk::FitColumns(*takes_);
    for (int i = 0; i < selectLevels_->count() && i < static_cast<int>(data_.LevelItems.size()); ++i) {
        const CSalvoEditDlg::LevelItem& level = data_.LevelItems[static_cast<size_t>(i)];
        selectLevels_->item(i)->setCheckState(level.selectTicked ? Qt::Checked : Qt::Unchecked);
        selectedLevels_->item(i)->setCheckState(level.selectedState == CSalvoEditDlg::kTicked ? Qt::Checked
                                                : level.selectedState == CSalvoEditDlg::kIndeterminate
                                                    ? Qt::PartiallyChecked
                                                    : Qt::Unchecked);
    }
    refreshing_ = false;
}

bool CSalvoEditWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == takes_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        ReadSelection();
        // Arrow keys select rows without a click, and Copy and Delete leave no current row, so the
        // first selected row stands in for it.
        if (!data_.SelectedRows.empty() && data_.CurrentRow < 0)
            data_.CurrentRow = data_.SelectedRows.front();
        if (key->key() == Qt::Key_Delete) {
            data_.Delete();
            Refresh();
            // The key is used up here; other keys go on to the table.
            return true;
        }
        if (key->key() == Qt::Key_C && (key->modifiers() & Qt::ControlModifier)) {
            data_.Copy();
            Refresh();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CSalvoEditWindow::accept()
{
    // OK closes the dialog only if OnOK agrees; otherwise it stays open with its rows.
    if (data_.OnOK())
        QDialog::accept();
}
