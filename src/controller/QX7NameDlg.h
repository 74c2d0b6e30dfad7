#pragma once

#include <string>

#include <QDialog>

#include "platform/Prompt.h"

class QLineEdit;

// "QX-7 Device Name" (352): the name of a new controller, asked when the document imports a
// controller configuration file. On IDOK Name holds the text as entered (leading blanks kept).
class CQX7NameDlg : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 352;
    static constexpr int kNameLength = 20;

    std::string Name;

    int DialogId() const override { return kDialogId; }
    int RunModal() override;
    // false (message shown) for a text that is empty once its leading blanks are gone.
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
