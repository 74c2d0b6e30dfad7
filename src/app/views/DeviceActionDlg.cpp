#include "app/views/DeviceActionDlg.h"

#include <QGroupBox>
#include <QPushButton>

#include "app/DialogUnits.h"
#include "platform/DialogButtons.h"

int CDeviceActionDlg::RunModal()
{
    CDeviceActionWindow window;
    return velk::ExecForResult(window);
}

CDeviceActionWindow::CDeviceActionWindow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Device");
    setFixedSize(DialogUnitRect(0, 0, 82, 187).size());
    struct Control {
        int id;
        const char* text;
        QRect place;
    };
    auto* programming = new QGroupBox("Programming", this);
    programming->setGeometry(DialogUnitRect(7, 22, 68, 40));
    auto* copying = new QGroupBox("Copy Configuration", this);
    copying->setGeometry(DialogUnitRect(7, 100, 68, 60));
    const Control controls[] = {
        {CDeviceActionDlg::kConfigure, "Configure", DialogUnitRect(11, 7, 60, 14)},
        {CDeviceActionDlg::kProgram, "Program", DialogUnitRect(11, 31, 60, 14)},
        {CDeviceActionDlg::kVerify, "Verify", DialogUnitRect(11, 45, 60, 14)},
        {CDeviceActionDlg::kDeleteDevice, "Delete Device", DialogUnitRect(11, 65, 60, 14)},
        {CDeviceActionDlg::kDeviceInfo, "Device Info", DialogUnitRect(11, 82, 60, 14)},
        {CDeviceActionDlg::kCopy, "Copy", DialogUnitRect(13, 109, 56, 14)},
        {CDeviceActionDlg::kPaste, "Paste", DialogUnitRect(13, 126, 56, 14)},
        {CDeviceActionDlg::kPasteSources, "Paste Sources", DialogUnitRect(13, 143, 56, 14)},
        {CDeviceActionDlg::kCancel, "Cancel", DialogUnitRect(7, 166, 68, 14)},
    };
    for (const Control& control : controls)
        velk::PlaceResultButton(*this, control.text, control.id, control.place);
    Button(CDeviceActionDlg::kDeviceInfo)->setDefault(true);
    // The group boxes sit behind the buttons they frame.
    programming->lower();
    copying->lower();
}

QPushButton* CDeviceActionWindow::Button(int id) const
{
    return findChild<QPushButton*>(QString::number(id));
}
