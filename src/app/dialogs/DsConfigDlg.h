#pragma once

#include <string>
#include <utility>
#include <vector>

#include <QDialog>

#include "platform/Prompt.h"

class CTsxDataStore;
class QLineEdit;
class QTableWidget;

// "Datastore Configuration Name" (309): the open store's name and place and the objects in
// it. It only informs; OK is its one button.
class CDsConfigDlg : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 309;

    std::string StoreName;      // control 1010
    std::string RootDirectory;  // control 1130
    // One row per object: its name and its type name (list control 1011).
    std::vector<std::pair<std::string, std::string>> Objects;

    // Fills Objects by enumerating the front end's store from the start; objects whose
    // header cannot be read are left out.
    void ListObjects(CTsxDataStore& store);

    int DialogId() const override { return kDialogId; }
    int RunModal() override;
};

class CDsConfigWindow : public QDialog {
public:
    explicit CDsConfigWindow(const CDsConfigDlg& data, QWidget* parent = nullptr);
    // The read-only edits 1010 and 1130, or nullptr.
    QLineEdit* Field(int controlId) const;
    QTableWidget* ObjectList() const;
};
