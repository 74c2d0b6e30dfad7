#pragma once

#include <QDialog>

#include "platform/Prompt.h"

class QPushButton;

// "WARNING!  Datastore Overwrite Alert" (330): shown when a configuration is saved into a
// folder that already holds a store. Results: IDOK "Copy All" (the default button), 1140
// "Prompt", IDCANCEL "Cancel" (closing the dialog counts as it).
class CDSOverwriteWarnDlg : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 330;
    static constexpr int kPrompt = 1140;
    static const char* const kText;

    int DialogId() const override { return kDialogId; }
    int RunModal() override;
};

class CDSOverwriteWarnWindow : public QDialog {
public:
    explicit CDSOverwriteWarnWindow(QWidget* parent = nullptr);
    // The button that ends the dialog with that result (IDOK, 1140, IDCANCEL), or nullptr.
    QPushButton* Button(int result) const;
};
