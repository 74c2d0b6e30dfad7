#pragma once

#include <QDialog>

#include "platform/Prompt.h"

class QPushButton;

// "Data Store Delete?" (327): whether deleting a device also deletes its store object.
// Results: IDOK "From Data Store Also", 1133 "From Document Only", IDCANCEL "Cancel Delete"
// (the default button; closing the dialog counts as it).
class CDSObjectDeleteConfirmDlg : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 327;
    static constexpr int kFromDocumentOnly = 1133;

    int DialogId() const override { return kDialogId; }
    int RunModal() override;
};

class CDSObjectDeleteConfirmWindow : public QDialog {
public:
    explicit CDSObjectDeleteConfirmWindow(QWidget* parent = nullptr);
    // The button that ends the dialog with that result (IDOK, 1133, IDCANCEL), or nullptr.
    QPushButton* Button(int result) const;
};
