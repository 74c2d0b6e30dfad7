#pragma once

#include <QDialog>

#include "platform/Prompt.h"

class QLabel;

// "About Velk" (100): the program icon, the version line and the OK button.
class CAboutDlg : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 100;

    int DialogId() const override { return kDialogId; }
    int RunModal() override;
};

class CAboutWindow : public QDialog {
public:
    // The version line's control id.
    static constexpr int kVersionControl = 1302;

    explicit CAboutWindow(QWidget* parent = nullptr);
    QLabel* VersionLine() const { return version_; }

private:
    QLabel* version_ = nullptr;
};
