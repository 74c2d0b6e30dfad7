/*
 * Builds the device popup and runs it modally, handing back the id of the button that ended it.
 * Each run makes a fresh window, whose constructor adds the buttons and fits it; only then is it
 * placed, because the placement works with the window's size.
 */
#include "app/views/DeviceActionDlg.h"

#include <algorithm>

#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/DialogUnits.h"
#include "platform/DialogButtons.h"
#include "platform/DialogFit.h"
#include "platform/QtPrompt.h"

namespace {

// Between the device's picture and the popup.
constexpr int kGap = 8;

}  // namespace

int CDeviceActionDlg::RunModal()
{
    CDeviceActionWindow window(velk::DialogOwner());
    if (!Beside.isEmpty())
        window.PlaceBeside(Beside);
    return velk::ExecForResult(window);
}

CDeviceActionWindow::CDeviceActionWindow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Device");
    const CDialogUnits units(*this);
    const QSize button = units.Size(60, 14);
    auto* layout = new QVBoxLayout(this);
    auto add = [&](QBoxLayout& column, const char* text, int id) {
        velk::AddResultButton(*this, column, text, id)->setMinimumSize(button);
    };
    // A group frames its buttons; its title sits above them, never across one.
    auto group = [&](const char* title) {
        auto* box = new QGroupBox(title, this);
        auto* column = new QVBoxLayout(box);
        layout->addWidget(box);
        return column;
    };
    add(*layout, "Configure", CDeviceActionDlg::kConfigure);
    QVBoxLayout* programming = group("Programming");
    add(*programming, "Program", CDeviceActionDlg::kProgram);
    add(*programming, "Verify", CDeviceActionDlg::kVerify);
    add(*layout, "Delete Device", CDeviceActionDlg::kDeleteDevice);
    add(*layout, "Device Info", CDeviceActionDlg::kDeviceInfo);
    QVBoxLayout* copying = group("Copy Configuration");
    add(*copying, "Copy", CDeviceActionDlg::kCopy);
    add(*copying, "Paste", CDeviceActionDlg::kPaste);
    add(*copying, "Paste Sources", CDeviceActionDlg::kPasteSources);
    add(*layout, "Cancel", CDeviceActionDlg::kCancel);
    // Button finds its button by object name, so this has to come after the button was added: the
    // result is used without a null test.
    Button(CDeviceActionDlg::kDeviceInfo)->setDefault(true);
    velk::FitDialog(*this);
}

QPushButton* CDeviceActionWindow::Button(int id) const
{
    return findChild<QPushButton*>(QString::number(id));
}

void CDeviceActionWindow::PlaceBeside(const QRect& device)
{
    const QScreen* screen = QGuiApplication::screenAt(device.center());
    if (!screen)
        screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // Without any screen the area is just the window's own size at the device's corner, so both
    // clamps below put the window exactly there.
    const QRect area = screen ? screen->availableGeometry() : QRect(device.topLeft(), size());
    const QSize shown = frameGeometry().size().expandedTo(size());
    int x = device.right() + 1 + kGap;
    // QRect::right() is the last pixel inside, hence the + 1. On an area of x 0 to 1919, a device
    // spanning 1740 to 1799 and a window 200 wide, 1808 + 200 passes 1920, so x becomes 1740 - 8 -
    // 200 = 1532.
    if (x + shown.width() > area.right() + 1)
        x = device.left() - kGap - shown.width();
    // std::clamp needs its low bound not above its high one. The max keeps that true for a window
    // wider than the screen, which then starts at the left edge.
    x = std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - shown.width()));
    const int y = std::clamp(device.top(), area.top(), std::max(area.top(), area.bottom() + 1 - shown.height()));
    move(x, y);
}
