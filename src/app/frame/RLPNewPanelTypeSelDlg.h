#pragma once

#include <string>

#include <QDialog>

#include "platform/Prompt.h"

class QLineEdit;
class QListWidget;

// "Panel Type" (270): the model of a new generic panel. It offers "Unknown" and every panel
// model of the model table, sorted, in a simple combo box (1040): an edit field above a list
// that is always open. Choosing an item in the list, with the mouse or by moving the selection
// with the keys, ends the dialog at once with that item; typing in the edit field selects the
// first item that begins with the text and ends nothing. OK ends it with the selected item, or
// "Unknown" when the text typed selects none; the caller asks again for "Unknown". Cancel
// leaves the chosen model empty.
class CRLPNewPanelTypeSelDlg : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 270;
    static constexpr const char* kUnknown = "Unknown";

    int DialogId() const override { return kDialogId; }
    int RunModal() override;

    std::string ChosenModel;
};

class CRLPNewPanelTypeSelWindow : public QDialog {
public:
    explicit CRLPNewPanelTypeSelWindow(CRLPNewPanelTypeSelDlg& data, QWidget* parent = nullptr);
    QListWidget* Models() const { return list_; }
    QLineEdit* ModelText() const { return edit_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnOK();
    void OnTextEdited(const QString& text);
    // Selects a row (-1: none) without ending the dialog.
    void SelectQuietly(int row);

    CRLPNewPanelTypeSelDlg& data_;
    QLineEdit* edit_ = nullptr;
    QListWidget* list_ = nullptr;
    bool selectingQuietly_ = false;
    bool ended_ = false;
};
