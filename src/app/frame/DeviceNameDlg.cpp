/*
 * Asks for a device name and keeps the dialog open until the name is acceptable or the person
 * cancels. The window copies its edit text into the CDeviceNameDlg it refers to and lets that
 * object's OnOK judge it, so the rules also hold when no window is shown.
 */
#include "app/frame/DeviceNameDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/DialogUnits.h"
#include "model/ConfNameFormatter.h"
#include "platform/DialogButtons.h"
#include "platform/DialogFit.h"
#include "platform/NameBytes.h"
#include "platform/NameBytesValidator.h"
#include "platform/QtPrompt.h"

bool CDeviceNameDlg::OnOK()
{
    // The name rules: a byte 0xFF, which would end the panel's configuration text, becomes "y".
    CConfNameFormatter::ReplaceEndOfInputByte(Name);
    if (Name.find_first_not_of(" \t\r\n\v\f") == std::string::npos) {
        velk::ShowMessage("Name cannot be blank");
        return false;
    }
    // The size counts bytes, not letters: eight "é" take 16 bytes and pass, nine take 18 and are
    // refused.
    if (Name.size() > kMaxNameBytes) {
        velk::ShowMessage(velk::NameTooLongText(Name, kMaxNameBytes));
        return false;
    }
    return true;
}

int CDeviceNameDlg::RunModal()
{
    CDeviceNameWindow window(*this, velk::DialogOwner());
    return velk::ExecForResult(window);
}

CDeviceNameWindow::CDeviceNameWindow(CDeviceNameDlg& data, QWidget* parent) : QDialog(parent), data_(data)
{
    setWindowTitle("Device Name");
    const CDialogUnits units(*this);
    setFixedSize(units.Size(226, 52));
    prompt_ = new QLabel(QString::fromStdString(data.Prompt), this);
    prompt_->setObjectName("1002");
    prompt_->setGeometry(units.Rect(7, 7, 160, 8));
    edit_ = new QLineEdit(QString::fromStdString(data.Name), this);
    edit_->setObjectName("1001");
    edit_->setGeometry(units.Rect(7, 20, 151, 17));
    edit_->setMaxLength(static_cast<int>(CDeviceNameDlg::kMaxNameBytes));
    // The length limit above counts UTF-16 units, so it alone would let 16 two-byte letters
    // through; the validator applies the limit in bytes.
    edit_->setValidator(new velk::NameBytesValidator(CDeviceNameDlg::kMaxNameBytes, edit_));
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("1");
    ok->setGeometry(units.Rect(169, 7, 50, 14));
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("2");
    cancel->setGeometry(units.Rect(169, 24, 50, 14));
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(velk::IDCANCEL); });
    edit_->setFocus();
    velk::FitDialog(*this);
}

// The data's Name is overwritten before the check, so after a refusal it holds the refused text
// until the next OK.
void CDeviceNameWindow::OnOK()
{
    data_.Name = edit_->text().toStdString();
    if (data_.OnOK()) {
        done(velk::IDOK);
        return;
    }
    edit_->setFocus();
}
