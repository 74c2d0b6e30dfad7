#pragma once

#include <string>

#include <QDialog>

#include "platform/Prompt.h"

class QLineEdit;
class QPushButton;

// "Object Already Exists!" (331): whether the store copy overwrites one object at the
// destination. Results: IDOK "Yes" (the default button), IDCANCEL "No" (closing the dialog
// counts as it), 1141 "Yes to All", 1142 "No to All".
class CCopyObjPromptDlg : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 331;
    static constexpr int kYesToAll = 1141;
    static constexpr int kNoToAll = 1142;

    std::string ObjectName;  // shown read-only in control 1010

    int DialogId() const override { return kDialogId; }
    int RunModal() override;
};

class CCopyObjPromptWindow : public QDialog {
public:
    explicit CCopyObjPromptWindow(const CCopyObjPromptDlg& data, QWidget* parent = nullptr);
    QLineEdit* NameField() const;
    // The button that ends the dialog with that result (IDOK, IDCANCEL, 1141, 1142), or nullptr.
    QPushButton* Button(int result) const;
};
