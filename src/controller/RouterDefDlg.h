#pragma once

#include <string>
#include <vector>

#include <QDialog>

#include "platform/Prompt.h"

class CRouterRows;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

// "Router Definition" (313): one router of the controller page's router list. The opener
// fills the fields, runs it with velk::RunDialog and on IDOK reads them back. OnOK checks the
// fields in the order the user meets the messages; the window calls it with what its controls
// hold.
class CRouterDefDlg : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 313;
    static constexpr size_t kNameLength = 16;  // bytes of UTF-8: a letter such as é takes two
    static constexpr int kLevelMax = 32;
    // The control ids the checks put the focus on (0: none, the dialog closes).
    enum Control { kIndexEdit = 1010, kNameEdit = 1103, kTypeList = 1098, kModelList = 1093, kLevelEdit = 1104 };

    static const std::vector<std::string>& RouterTypes();
    static const std::vector<std::string>& RouterModels();

    std::string Index;
    std::string Name;
    std::string Type;
    std::string Model;
    std::string Level;  // the level edit's text; a number on IDOK
    bool Simulate = false;
    bool Refresh = true;
    std::string DiscInput;
    std::string MmDiscOutput;
    const CRouterRows* Rows = nullptr;

    int DialogId() const override { return kDialogId; }
    int RunModal() override;

    // 0 when the fields are acceptable; else the control that gets the focus (the message shown).
    int OnOK() const;
    int LevelValue() const;
};

// The window of CRouterDefDlg.
class CRouterDefWindow : public QDialog {
public:
    explicit CRouterDefWindow(CRouterDefDlg& data, QWidget* parent = nullptr);

    QLineEdit* IndexEdit() const { return index_; }
    QLineEdit* NameEdit() const { return name_; }
    QComboBox* TypeList() const { return type_; }
    QComboBox* ModelList() const { return model_; }
    QSpinBox* LevelSpin() const { return level_; }
    QCheckBox* SimulateBox() const { return simulate_; }
    QCheckBox* RefreshBox() const { return refresh_; }
    void accept() override;

private:
    CRouterDefDlg& data_;
    QLineEdit* index_ = nullptr;
    QLineEdit* name_ = nullptr;
    QComboBox* type_ = nullptr;
    QComboBox* model_ = nullptr;
    QSpinBox* level_ = nullptr;
    QCheckBox* simulate_ = nullptr;
    QCheckBox* refresh_ = nullptr;
    QLineEdit* disc_ = nullptr;
    QLineEdit* mmDisc_ = nullptr;
};
