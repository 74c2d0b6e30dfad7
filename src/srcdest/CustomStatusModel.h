#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/Prompt.h"

class CQX7Editor;
class CDeviceListModel;

// The custom status dialog (486) and its edit dialog (116) without their widgets: two rows per
// device (8-character names on the top row, 4-character names below), the device tree of the
// stored controller, dropping and double-clicking devices in, deleting, editing names, and
// writing the model's table of the dialog's kind. RunModal shows it in CCustomStatusDlg.
class CCustomStatusModel : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 486;
    static constexpr int kFirstNameColumn = 3;

    struct Row {
        std::vector<std::string> cells;
        int deviceIndex = -1;  // the item data of both rows of a pair
        bool selected = false;
    };
    struct TreeItem {
        std::string name;
        int deviceIndex = -1;
    };
    // The names of one level column in the edit dialog.
    struct LevelNames {
        std::string level;
        std::string name8;
        std::string name4;
    };

    // kind 7: sources; any other: destinations. The model and the list are the editor's.
    CCustomStatusModel(CQX7Editor& model, const CDeviceListModel& list, int kind);

    int DialogId() const override { return kDialogId; }
    int RunModal() override;

    // Columns, the device tree from the stored controller, and the rows of the model's table.
    void Init();
    bool IsSources() const { return sources_; }
    const std::vector<std::string>& Titles() const { return titles_; }
    // "Sources" or "Destinations": the tree's root and its group box.
    std::string KindTitle() const { return sources_ ? "Sources" : "Destinations"; }
    const std::vector<TreeItem>& Tree() const { return tree_; }
    std::vector<Row>& Rows() { return rows_; }
    const std::vector<Row>& Rows() const { return rows_; }
    bool Changed() const { return changed_; }
    bool Saved() const { return saved_; }

    // Dropped tree names at a row (-1 or the row count: after the last pair).
    void Drop(const std::vector<std::string>& names, int startRow);
    // A double-click on a tree name: added at the insertion row of the last drop. false when
    // nothing was added (no drop yet, or the device is listed).
    bool AddByDoubleClick(const std::string& name);
    int GetLowestFreeIndex() const;

    // A click on a row selects its pair.
    void SelectPair(int row, bool alone = true);
    void DeleteSelected();
    // An in-place edit has left the new text in the cell: false with the message when a
    // 4-character name is longer than 4 (the cell keeps the text to be corrected).
    bool CellEdited(int row, int column);

    // The edit dialog: its index and device texts and one row per level column; false with
    // the message when no row is selected.
    bool EditSetup(std::string& index, std::string& device, std::vector<LevelNames>& names) const;
    // The edit dialog's OK: the names into every selected row.
    void ApplyEdit(const std::vector<LevelNames>& names);
    // Enter or Ctrl+E: the edit dialog (CEditCustomStatusModel) for the selected rows.
    void OnEdit();

    // "Save" and OK: the model's table rewritten from the rows. false (table untouched) with the
    // message when a name is longer than its field or holds a comma or a double quote.
    bool WriteCustomStatus();

private:
    int Table() const;
    void LoadCustomStatus();
    void BuildTree();
    int IndexOfName(const std::string& name) const;
    // The first row showing the device name, or -1.
    int RowOfName(const std::string& name) const;
    // Adds a name at the start row (a pair's top row or the end); the row after the pair, or
    // -1 when the name has no index.
    int AddAt(const std::string& name, int startRow);
    bool CheckNames() const;
    std::vector<size_t> SelectedRows() const;

    CQX7Editor& model_;
    const CDeviceListModel& list_;
    bool sources_;
    std::vector<std::string> titles_;
    std::vector<TreeItem> tree_;
    std::vector<Row> rows_;
    bool changed_ = false;
    bool saved_ = false;
    bool dropped_ = false;
    int insertRow_ = -1;
};

// "Edit Custom Status" (116) without its widgets: the index and device shown, and one row of
// names per level column. RunModal shows it in CEditCustomStatusDlg.
class CEditCustomStatusModel : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 116;

    int DialogId() const override { return kDialogId; }
    int RunModal() override;

    std::string index;
    std::string device;
    std::vector<CCustomStatusModel::LevelNames> names;
};
