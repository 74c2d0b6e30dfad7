#pragma once

#include <QDialog>

#include "platform/Prompt.h"

class QCheckBox;
class QLineEdit;

// "Diagnostic Automatic Reprogramming" (329): the scheduler's automatic cycle switch and its
// interval in minutes. The caller fills both, shows it with velk::RunDialog and on IDOK takes
// both back; the interval is then between 1 and 60.
class CAutoReprogramDlg : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 329;
    static constexpr unsigned kMinMinutes = 1;
    static constexpr unsigned kMaxMinutes = 60;

    bool Enable = false;
    unsigned Minutes = 10;

    int DialogId() const override { return kDialogId; }
    int RunModal() override;
};

// The dialog's window. OK checks the interval; outside 1 to 60 (or not a number) the
// framework's message is shown and the dialog stays open with the field selected.
class CAutoReprogramWindow : public QDialog {
public:
    explicit CAutoReprogramWindow(CAutoReprogramDlg& data, QWidget* parent = nullptr);

    void accept() override;

    QCheckBox* EnableBox() const { return enable_; }
    QLineEdit* MinutesEdit() const { return minutes_; }

private:
    CAutoReprogramDlg& data_;
    QCheckBox* enable_ = nullptr;
    QLineEdit* minutes_ = nullptr;
};
