#pragma once

#include <string>

#include <QDialog>

#include "platform/Prompt.h"

class QListWidget;

// "Panel Type" (270): the model of a new generic panel. It offers "Unknown" and every panel
// model of the model table, sorted; choosing an item (or OK) ends it with that item at once.
// Cancel leaves the chosen model empty.
class CRLPNewPanelTypeSelDlg : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 270;

    int DialogId() const override { return kDialogId; }
    int RunModal() override;

    std::string ChosenModel;
};

class CRLPNewPanelTypeSelWindow : public QDialog {
public:
    explicit CRLPNewPanelTypeSelWindow(CRLPNewPanelTypeSelDlg& data, QWidget* parent = nullptr);
    QListWidget* Models() const { return list_; }

private:
    void OnOK();

    CRLPNewPanelTypeSelDlg& data_;
    QListWidget* list_ = nullptr;
};
