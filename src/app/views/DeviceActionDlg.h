#pragma once

#include <QDialog>
#include <QRect>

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

    // The clicked device's picture on the screen (global coordinates): the popup opens beside
    // it. Empty: where the system places a dialog.
    QRect Beside;

    int DialogId() const override { return kDialogId; }
    int RunModal() override;
};

// The dialog's window: the buttons top to bottom in the order of the design, the programming
// and copying buttons framed by their groups, each button at least 60 x 14 dialog units, the
// window as large as its title and buttons need. Each button's object name is its id.
class CDeviceActionWindow : public QDialog {
public:
    explicit CDeviceActionWindow(QWidget* parent = nullptr);
    QPushButton* Button(int id) const;
    // Moves the window beside the rectangle (global coordinates): to its right where the
    // screen has room, else to its left, level with its top, and kept on the screen.
    void PlaceBeside(const QRect& device);
};
