#pragma once

#include <string>

#include <QDialog>

#include "model/QrtData.h"
#include "platform/Prompt.h"

class QLineEdit;
class QLabel;

// "Device Name" (258): asks for the name of a new device. The caller sets the prompt and
// empties the name; after OK the name is as typed, leading blanks included. A name takes at
// most 16 bytes of UTF-8, the most a device name can hold: the edit takes no letter past them,
// and OK refuses a longer name with its reason rather than let the store cut it.
//
// The data face (Prompt, Name, OnOK) is what the buttons run; tests answering the dialog set
// Name and call OnOK as OK would.
class CDeviceNameDlg : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 258;
    static constexpr size_t kMaxNameBytes = CQrtData::kNameChars;

    int DialogId() const override { return kDialogId; }
    int RunModal() override;

    // False (after "Name cannot be blank", or the name's length in bytes when it takes more
    // than 16) when the name is empty or blanks only, or too long: the dialog stays open.
    bool OnOK();

    std::string Prompt;  // static 1002
    std::string Name;    // edit 1001
};

// The dialog's window, 226 x 52 dialog units.
class CDeviceNameWindow : public QDialog {
public:
    explicit CDeviceNameWindow(CDeviceNameDlg& data, QWidget* parent = nullptr);
    QLineEdit* NameEdit() const { return edit_; }
    QLabel* PromptLabel() const { return prompt_; }
    // What OK does: the edit's text into the data, then the data's check.
    void OnOK();

private:
    CDeviceNameDlg& data_;
    QLineEdit* edit_ = nullptr;
    QLabel* prompt_ = nullptr;
};
