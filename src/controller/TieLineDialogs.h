#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <QDialog>

#include "controller/TieLineDialogChecks.h"

class CTieLineSheet;
class CTSListCtrl;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QRadioButton;

// "Tieline Pool Definition" (108): a new pool or a changed one. Set the handed-in texts of
// Form, run it; after OK Form holds the results. The checks are CheckTiePool's.
class CAddTiePool : public QDialog {
public:
    CAddTiePool(const CTieLineSheet& sheet, TiePoolForm form, QWidget* parent = nullptr);
    TiePoolForm Form;

    void accept() override;  // OnOK
    QCheckBox* PercentBox() const { return percent_; }
    QListWidget* FromList() const { return fromList_; }
    QListWidget* ToList() const { return toList_; }

private:
    void FillLevelLists();
    void OnLevelClicked(QListWidget* clicked, QListWidget* other, int row);
    QWidget* Field(int id) const;

    const CTieLineSheet& sheet_;
    QLineEdit* index_;
    QLineEdit* name_;
    QLineEdit* capacity_;
    QLineEdit* threshold_;
    QCheckBox* percent_;
    QListWidget* fromList_;
    QListWidget* toList_;
};

// The two level lists of the tie-line and replication dialogs: level name and an editable
// number per level the pool uses, From side (list number 1) and To side (list number 0).
class CTieLevelLists {
public:
    CTieLevelLists(QWidget* parent, const char* fromTitle, const char* toTitle);
    void Fill(const CTieLineSheet& sheet, const std::vector<std::string>& toValues,
              const std::vector<std::string>& fromValues, const std::string& missing);
    std::vector<std::pair<std::string, std::string>> Rows(bool to) const;
    void SetRows(bool to, const std::vector<std::pair<std::string, std::string>>& rows);
    CTSListCtrl* From;
    CTSListCtrl* To;
};

// "Tielines" (110): a new tie line or a changed one. The value lists go in and come back.
class CAddTielineDlg : public QDialog {
public:
    CAddTielineDlg(const CTieLineSheet& sheet, const std::string& index, const std::string& name,
                   std::vector<std::string> toValues, std::vector<std::string> fromValues, QWidget* parent = nullptr);
    std::string Index;
    std::string Name;
    std::vector<std::string> ToValues;
    std::vector<std::string> FromValues;

    void accept() override;  // OnOK
    void OnFind();
    void OnCellEdited(CTSListCtrl* list, int packed);
    QLineEdit* NameEdit() const { return name_; }
    CTieLevelLists& Lists() { return lists_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const CTieLineSheet& sheet_;
    std::string handedName_;
    QLineEdit* name_;
    CTieLevelLists lists_;
};

// "Tieline Replication" (109): how many copies and how their numbers are chosen.
class CReplicateTielineDlg : public QDialog {
public:
    CReplicateTielineDlg(const CTieLineSheet& sheet, const std::string& index, const std::string& name,
                         int maxReplications, QWidget* parent = nullptr);
    int Count = 0;
    int Mode = 0;  // 0 Auto Increment, 1 Find
    std::vector<std::string> ToValues;
    std::vector<std::string> FromValues;

    void accept() override;  // OnOK
    void OnAutoIncrementClicked();
    void OnFindClicked();
    QLineEdit* CountEdit() const { return count_; }
    QRadioButton* FindButton() const { return find_; }
    CTieLevelLists& Lists() { return lists_; }

private:
    bool CheckCount();
    void FindNumbers();

    const CTieLineSheet& sheet_;
    int maxReplications_;
    bool searchDone_ = false;
    QLineEdit* count_;
    QRadioButton* auto_;
    QRadioButton* find_;
    CTieLevelLists lists_;
};
