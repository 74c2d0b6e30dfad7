#pragma once

#include <string>

#include <QDialog>

#include "model/QrtData.h"
#include "platform/Prompt.h"

class QLineEdit;

// "QX-7 Device Name" (352): the name of a new controller, asked when the document imports a
// controller configuration file. On IDOK Name holds the text as entered (leading blanks kept).
// The edit takes 20 characters, but a device name holds 16 bytes of UTF-8 (the store refuses
// a longer one): the edit takes no letter past them and OK refuses a longer name with its reason.
class CQX7NameDlg : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 352;
    static constexpr int kNameLength = 20;
    static constexpr size_t kMaxNameBytes = CQrtData::kNameChars;

    std::string Name;

    int DialogId() const override { return kDialogId; }
    int RunModal() override;
    // false (message shown) for a text that is empty once its leading blanks are gone, or that
    // takes more than 16 bytes.
    bool OnOK(const std::string& text);
};

// The window of CQX7NameDlg.
class CQX7NameWindow : public QDialog {
public:
    explicit CQX7NameWindow(CQX7NameDlg& data, QWidget* parent = nullptr);
    QLineEdit* NameEdit() const { return name_; }
    void accept() override;

private:
    CQX7NameDlg& data_;
    QLineEdit* name_ = nullptr;
};
