#pragma once

#include <string>

#include <QDialog>

#include "platform/Prompt.h"

class QCheckBox;
class QLineEdit;

// "Change Device Name" (343): one text of at most 19 bytes of UTF-8 (fewer where the name is
// kept in fewer: MaxBytes). The caller sets Text, runs it with velk::RunDialog and on IDOK takes
// Text back. The edit takes no letter past MaxBytes, and OK refuses a longer text (one given
// in Text) with its reason.
class CNameChangeDlg : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 343;
    static constexpr int kMaxChars = 19;

    std::string Text;
    size_t MaxBytes = kMaxChars;

    int DialogId() const override { return kDialogId; }
    int RunModal() override;
};

// The window of CNameChangeDlg: the edit 1010, a hidden default OK (Enter confirms), Cancel.
// OK with a text over the data's MaxBytes shows why and keeps the window open.
class CNameChangeWindow : public QDialog {
public:
    explicit CNameChangeWindow(CNameChangeDlg& data, QWidget* parent = nullptr);
    QLineEdit* Edit() const { return edit_; }
    void accept() override;

private:
    CNameChangeDlg& data_;
    QLineEdit* edit_ = nullptr;
};

// "Change Passcode" (344): the pass code (digits; its length is not limited here) and its
// enable flag. The caller sets both, runs it and on IDOK takes both back; Cancel changes
// nothing.
class CPasscodeChangeDlg : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 344;

    std::string Passcode;
    int Enabled = 0;

    int DialogId() const override { return kDialogId; }
    int RunModal() override;
};

// The window of CPasscodeChangeDlg: the edit 1010 (digits only, its text selected), the check
// box 1144 "Enable Passcode", OK and Cancel.
class CPasscodeChangeWindow : public QDialog {
public:
    explicit CPasscodeChangeWindow(CPasscodeChangeDlg& data, QWidget* parent = nullptr);
    QLineEdit* Edit() const { return edit_; }
    QCheckBox* EnableBox() const { return enable_; }
    void accept() override;

private:
    CPasscodeChangeDlg& data_;
    QLineEdit* edit_ = nullptr;
    QCheckBox* enable_ = nullptr;
};
