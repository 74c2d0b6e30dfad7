#pragma once

#include <QDialog>

#include "platform/Prompt.h"

class QPushButton;

// "Device" (259): the popup of one device of the system diagram. It only reports which button
// ended it; the working view's DeviceAction carries the action out. Every button is always
// enabled; "Cancel" and the close box end it with 2.
class CDeviceActionDlg : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 259;
    // The end codes: the buttons' ids.
    enum : int {
        kConfigure = 1,
        kCancel = 2,
        kDeleteDevice = 1004,
        kDeviceInfo = 1009,
        kProgram = 1082,
        kVerify = 1083,
        kCopy = 1125,
        kPaste = 1126,
        kPasteSources = 1129,
    };

    int DialogId() const override { return kDialogId; }
    int RunModal() override;
};

// The dialog's window, 82 x 187 dialog units. Each button's object name is its id.
class CDeviceActionWindow : public QDialog {
public:
    explicit CDeviceActionWindow(QWidget* parent = nullptr);
    QPushButton* Button(int id) const;
};
