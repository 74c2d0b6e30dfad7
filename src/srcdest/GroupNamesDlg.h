#pragma once

#include <array>

#include <QDialog>

#include "srcdest/GroupNamesModel.h"

class CTSListCtrl;
class QLineEdit;

// "Edit Group Names" (114) on screen: a thin view over CGrpNamesModel, the 8-character groups
// on the left and the 4-character groups on the right, each with "Add" and "Delete" below it.
// Controls carry their ids as object names.
class CGrpNamesDlg : public QDialog {
public:
    enum Control { kList8 = 1283, kList4 = 1285, kMaximum8 = 1276, kMaximum4 = 1279, kAdd8 = 6, kDelete8 = 7,
                   kAdd4 = 8, kDelete4 = 9 };

    explicit CGrpNamesDlg(CGrpNamesModel& model, QWidget* parent = nullptr);

    void accept() override;  // OnOK
    void OnAdd(int table);
    void OnDelete(int table);
    // table 0: the 8-character list, 1: the 4-character list.
    CTSListCtrl* List(int table) const { return lists_[table == 1 ? 1 : 0]; }
    QLineEdit* MaximumEdit(int table) const { return maximum_[table == 1 ? 1 : 0]; }

private:
    void Fill(int table);
    void TakeSelection(int table);
    void OnExtSizeEdited(int table, int packed, const QString& previous);
    void OnSort(int table, int column);

    CGrpNamesModel& model_;
    std::array<CTSListCtrl*, 2> lists_{};
    std::array<QLineEdit*, 2> maximum_{};
};

// "Add Group Name" (115) on screen: a thin view over CAddGrpNameModel.
class CAddGrpNameDlg : public QDialog {
public:
    explicit CAddGrpNameDlg(CAddGrpNameModel& model, QWidget* parent = nullptr);

    void accept() override;  // OnOK
    QLineEdit* NameEdit() const { return name_; }
    QLineEdit* ExtSizeEdit() const { return extSize_; }

private:
    CAddGrpNameModel& model_;
    QLineEdit* name_ = nullptr;
    QLineEdit* extSize_ = nullptr;
};
