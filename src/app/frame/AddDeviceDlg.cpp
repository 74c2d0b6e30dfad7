/*
 * Runs a small captionless popup at the mouse pointer and returns the number of the button that
 * closed it. RunModal builds the window on the stack for a single showing, and the window's
 * constructor places its four buttons from a table that pairs a result with a text and a place.
 */
#include "app/frame/AddDeviceDlg.h"

#include <QCursor>
#include <QPushButton>

#include "app/DialogUnits.h"
#include "platform/DialogButtons.h"
#include "platform/DialogFit.h"
#include "platform/QtPrompt.h"

int CAddDeviceDlg::RunModal()
{
    CAddDeviceWindow window(velk::DialogOwner());
    window.move(QCursor::pos() - window.rect().center());
    return velk::ExecForResult(window);
}

CAddDeviceWindow::CAddDeviceWindow(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName("AddDevice");
    const CDialogUnits units(*this);
    setFixedSize(units.Size(104, 106));
    // The border a captionless popup keeps.
    setStyleSheet("#AddDevice { border: 1px solid palette(shadow); }");
    struct Control {
        int result;
        const char* text;
        QRect place;
    };
    const Control controls[] = {
        {CAddDeviceDlg::kAdd, "Add Device to System", units.Rect(6, 6, 91, 14)},
        {CAddDeviceDlg::kLocateOn, "Locate - ON", units.Rect(25, 29, 50, 14)},
        {CAddDeviceDlg::kLocateOff, "Locate - OFF", units.Rect(25, 53, 50, 14)},
        {CAddDeviceDlg::kCancel, "Cancel", units.Rect(25, 78, 50, 14)},
    };
    for (const Control& control : controls)
        velk::PlaceResultButton(*this, control.text, control.result, control.place);
    Button(CAddDeviceDlg::kAdd)->setDefault(true);
    velk::FitDialog(*this);
}

// The lookup goes by object name, the result written as decimal text: 4747 finds the button named
// "4747". A number that no button carries gives null.
QPushButton* CAddDeviceWindow::Button(int result) const
{
    return findChild<QPushButton*>(QString::number(result));
}
