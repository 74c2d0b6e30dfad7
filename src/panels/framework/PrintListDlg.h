#pragma once

#include <functional>
#include <string>

#include <QDialog>

#include "platform/Prompt.h"

class QLabel;
class QLineEdit;
class QRadioButton;

// "Printing Options" (505): before the source list (kind 7) or the destination list (kind 8)
// is printed, either the physical numbers per level (the default) or each device's long name
// and description; for the destination list also the width of the level columns (10..32).
//
// The column size is the application's setting: the caller hands it in by reference with the
// writer of the settings file, sets ListKind, runs the dialog and on IDOK reads LongName. The
// logic is headless (OnInitDialog, OnLevelsClicked, OnOK); the window shows it.
class CPrintListDlg : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 505;
    static constexpr int kSourceList = 7;
    static constexpr int kDestinationList = 8;
    static constexpr const char* kSizeMessage = "The Level column size must be <= %d and >= %d ";

    CPrintListDlg(int& columnSize, std::function<void()> saveSettings);

    int ListKind = kSourceList;
    int MinSize = 0;
    int MaxSize = 0;
    // After OK: 1 when "Print Long name and Description" was chosen.
    int LongName = 0;

    // --- the dialog's state ---
    bool LevelsChecked = true;
    bool LongNameChecked = false;
    bool SizeShown = false;
    std::string SizeText;

    int DialogId() const override { return kDialogId; }
    int RunModal() override;

    void OnInitDialog();
    // A click on "Print Levels (Default)" (levels true) or on the other radio button.
    void OnRadioClicked(bool levels);
    // false: the size is out of range, the message was shown and the dialog stays open.
    bool OnOK();

private:
    bool IsDestinationList() const { return ListKind == kDestinationList; }

    int& columnSize_;
    std::function<void()> saveSettings_;
};

// The window of CPrintListDlg: OK, Cancel, the radio buttons 1298 and 1299, the static 1300
// and the edit 1301 (two digits).
class CPrintListWindow : public QDialog {
public:
    explicit CPrintListWindow(CPrintListDlg& data, QWidget* parent = nullptr);

    QRadioButton* LevelsButton() const { return levels_; }
    QRadioButton* LongNameButton() const { return longName_; }
    QLineEdit* SizeEdit() const { return size_; }
    QLabel* SizeLabel() const { return sizeLabel_; }
    void accept() override;

private:
    void ShowState();

    CPrintListDlg& data_;
    QRadioButton* levels_ = nullptr;
    QRadioButton* longName_ = nullptr;
    QLabel* sizeLabel_ = nullptr;
    QLineEdit* size_ = nullptr;
};
