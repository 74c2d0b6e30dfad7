#pragma once

#include <QDialog>

#include "platform/Prompt.h"

class QPushButton;

// The add-device popup (257): opens centred on the mouse pointer when a discovered device or a
// device type is clicked. What a result means is the caller's: OK (1) "Add Device to System",
// 4747 "Locate - ON", 4848 "Locate - OFF", 2 Cancel (also Esc).
class CAddDeviceDlg : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 257;
    enum : int { kAdd = 1, kCancel = 2, kLocateOn = 4747, kLocateOff = 4848 };

    int DialogId() const override { return kDialogId; }
    int RunModal() override;
};

// The popup's window: a border, no caption, 104 x 106 dialog units. Each button's object name
// is the result it ends the popup with.
class CAddDeviceWindow : public QDialog {
public:
    explicit CAddDeviceWindow(QWidget* parent = nullptr);
    QPushButton* Button(int result) const;
};
