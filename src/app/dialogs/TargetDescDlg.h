#pragma once

#include <string>

#include <QDialog>

#include "platform/Prompt.h"

class QLineEdit;

// "Target Description" (260): what is known about one device. The caller fills every field
// (the type and family as DeviceTypeToText and FamilyToText give them); nothing is read back.
class CTargetDescDlg : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 260;

    std::string Name;
    std::string Address;
    std::string Model;
    std::string TypeText;
    std::string FamilyText;
    int Port = 0;
    int NodeId = 0;

    int DialogId() const override { return kDialogId; }
    int RunModal() override;
};

class CTargetDescWindow : public QDialog {
public:
    explicit CTargetDescWindow(const CTargetDescDlg& data, QWidget* parent = nullptr);
    // The read-only edit of a control id (1005 to 1011), or nullptr.
    QLineEdit* Field(int controlId) const;
};
