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
    const CDialogUnits units(*this);
    setFixedSize(units.Size(82, 187));
    struct Control {
        int id;
        const char* text;
        QRect place;
    };
    auto* programming = new QGroupBox("Programming", this);
    programming->setGeometry(units.Rect(7, 22, 68, 40));
    auto* copying = new QGroupBox("Copy Configuration", this);
    copying->setGeometry(units.Rect(7, 100, 68, 60));
    const Control controls[] = {
        {CDeviceActionDlg::kConfigure, "Configure", units.Rect(11, 7, 60, 14)},
        {CDeviceActionDlg::kProgram, "Program", units.Rect(11, 31, 60, 14)},
        {CDeviceActionDlg::kVerify, "Verify", units.Rect(11, 45, 60, 14)},
        {CDeviceActionDlg::kDeleteDevice, "Delete Device", units.Rect(11, 65, 60, 14)},
        {CDeviceActionDlg::kDeviceInfo, "Device Info", units.Rect(11, 82, 60, 14)},
        {CDeviceActionDlg::kCopy, "Copy", units.Rect(13, 109, 56, 14)},
        {CDeviceActionDlg::kPaste, "Paste", units.Rect(13, 126, 56, 14)},
        {CDeviceActionDlg::kPasteSources, "Paste Sources", units.Rect(13, 143, 56, 14)},
        {CDeviceActionDlg::kCancel, "Cancel", units.Rect(7, 166, 68, 14)},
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
