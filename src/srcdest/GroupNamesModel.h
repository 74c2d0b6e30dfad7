#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/Prompt.h"

class CQX7Editor;
class CDeviceListModel;

// The group-name dialogs (114 and 115) without their widgets: the two group lists as working
// copies of the model's tables, adding with the name and size checks, deleting with the usage
// check, the extension-size edit with its limits, sorting, and OK rebuilding both tables.
// RunModal shows it in CGrpNamesDlg.
class CGrpNamesModel : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 114;

    // A list row: the cells as shown, and the model's table row it came from (-1 when added
    // here).
    struct Row {
        std::string index;
        std::string name;
        std::string extSize;
        int modelRow = -1;
        bool selected = false;
    };

    // listType: 7 sources, 8 destinations (the other catalogue is checked for use).
    CGrpNamesModel(CQX7Editor& model, const CDeviceListModel& list, int listType);

    int DialogId() const override { return kDialogId; }
    int RunModal() override;

    // Both lists from the model's tables, in table order; changed cleared.
    void FillLists();
    std::vector<Row>& List(int table) { return lists_[Table(table)]; }
    const std::vector<Row>& List(int table) const { return lists_[Table(table)]; }
    bool Changed() const { return changed_; }
    // The "Max. 8 Char. value:" (table 0) or "Max. 4 Char. value:" text.
    const std::string& Maximum(int table) const { return maximum_[Table(table)]; }
    // A click on a row: the group's maximum value shown.
    void RowClicked(int table, int row);

    // The add dialog's OK: the checks on the name and the size (messages shown, false when
    // refused; the refused field is emptied where the dialog empties it).
    static bool CheckName(std::string& name, const std::vector<Row>& list);
    static bool CheckExtSize(std::string& extSize, const std::string& name, int width);
    // "Add": the add dialog (CAddGrpNameModel) for the table; on its OK the group is appended.
    void OnAdd(int table);
    // Appends a group that passed the add dialog: the lowest free index; changed.
    void AddGroup(int table, const std::string& name, const std::string& extSize);
    int LowestFreeIndex(int table) const;

    // Deletes the selected rows after asking; groups in use are reported and kept.
    void DeleteSelectedGroups(int table);
    bool CanDeleteGroup(int table, int groupIndex) const;
    int MinimumExtSize(int groupIndex, int table) const;
    // An edited "Ext. Size" cell (the row already holds the new text): false with the message
    // and the previous text back when outside the limits.
    bool OnExtSizeEdited(int table, int row, const std::string& previous);

    // Sorts a list by column 0, 1 or 2; ascending first, then descending (shared directions).
    void SortList(int table, int column);
    // The sort mark of a column: 430 after an ascending sort, 431 after a descending one (the
    // direction flag flips after each sort).
    int SortMark(int column) const { return descending_[static_cast<size_t>(column)] ? 430 : 431; }
    // The direction flags outlive the dialog (the program keeps them for its whole run): the
    // opener hands in the flags of the last opening and takes them back.
    using SortDirections = std::array<bool, 3>;
    void SetSortDirections(const SortDirections& directions) { descending_ = directions; }
    const SortDirections& GetSortDirections() const { return descending_; }

    // OK: both model tables rebuilt from the lists.
    void ApplyToModel();

    static std::string MaximumValue(const std::string& name, int size, int width);

private:
    static int Table(int table) { return table == 1 ? 1 : 0; }
    static int Width(int table) { return table == 1 ? 4 : 8; }
    // Every used device of the list's records and of the other catalogue, as (group id, name).
    template <typename Visit>
    void ForEachDevice(int table, Visit visit) const;

    CQX7Editor& model_;
    const CDeviceListModel& list_;
    int listType_;
    std::array<std::vector<Row>, 2> lists_;
    std::array<std::string, 2> maximum_;
    SortDirections descending_{};
    bool changed_ = false;
};

// The add dialog (115) without its widgets: a group name and its extension size for one of
// the group-name dialog's lists, checked against that list. RunModal shows it in
// CAddGrpNameDlg.
class CAddGrpNameModel : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 115;
    enum Control { kNameEdit = 1248, kExtSizeEdit = 1286 };

    // table 0: the 8-character list, 1: the 4-character list.
    CAddGrpNameModel(const std::vector<CGrpNamesModel::Row>& list, int table) : list_(list), table_(table) {}

    int DialogId() const override { return kDialogId; }
    int RunModal() override;
    // In bytes of UTF-8: a letter such as é takes two.
    int NameLength() const { return table_ == 1 ? 4 : 8; }
    // 0 when the fields pass (a name over NameLength() bytes is refused with its reason); else
    // the control that gets the focus (message shown, the refused field emptied where the check
    // empties it).
    int OnOK();

    std::string name;
    std::string extSize;

private:
    const std::vector<CGrpNamesModel::Row>& list_;
    int table_;
};
