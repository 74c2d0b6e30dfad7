/*
 * Builds a mount point from an address and a directory, and hands the texts back through a plain
 * data object. The data object runs a window that holds a reference to it; the window loads its
 * controls from the data, recomputes the mount point from the controls, and copies their texts
 * back when OK is pressed. Cancel goes through reject() and leaves the data as it was.
 */
#include "app/dialogs/CommParamDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/dialogs/IpAddressEdit.h"
#include "model/ConfNameFormatter.h"
#include "platform/DialogButtons.h"
#include "platform/DialogFit.h"
#include "platform/QtPrompt.h"

namespace {

// The limit counts QString's UTF-16 units before the conversion to UTF-8, so the result can hold
// more bytes than maxChars.
std::string Cut(const QString& text, int maxChars)
{
    return text.left(maxChars).toStdString();
}

QLineEdit* ReadOnlyEdit(const char* id, const std::string& text, QWidget* parent)
{
    auto* edit = new QLineEdit(QString::fromStdString(text), parent);
    edit->setObjectName(id);
    velk::ShowAsReadOnly(*edit);
    return edit;
}

}  // namespace

int CCommParamDlg::RunModal()
{
    CCommParamWindow window(*this, velk::DialogOwner());
    return window.exec() == QDialog::Accepted ? velk::IDOK : velk::IDCANCEL;
}

CCommParamWindow::CCommParamWindow(CCommParamDlg& data, QWidget* parent) : QDialog(parent), data_(data)
{
    setWindowTitle("Device Communications Parameters");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    mountDirectory_ = ReadOnlyEdit("1010", data.MountDirectory, this);
    dataSubdirectory_ = ReadOnlyEdit("1154", data.DataSubdirectory, this);
    address_ = new IpAddressEdit(this);
    address_->setObjectName("1039");
    address_->SetText(data.MountPointAddress);
    mountPoint_ = ReadOnlyEdit("1038", std::string(), this);
    form->addRow("Mount Directory (DOS Format)", mountDirectory_);
    form->addRow("Data Subdirectory", dataSubdirectory_);
    form->addRow("Mount Point IP Address", address_);
    form->addRow("Mount Point", mountPoint_);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(address_, &IpAddressEdit::FieldChanged, this, [this] { UpdateMountPoint(); });
    connect(mountDirectory_, &QLineEdit::editingFinished, this, [this] { UpdateMountPoint(); });
    // SetText ran before the connections were made, so this call gives the first mount point; the
    // one passed in data is not shown.
    UpdateMountPoint();
    velk::FitDialog(*this);
}

void CCommParamWindow::UpdateMountPoint()
{
    const std::string address = Cut(QString::fromStdString(address_->Text()), 39);
    const std::string directory = Cut(mountDirectory_->text(), 290);
    mountPoint_->setText(QString::fromStdString(CConfNameFormatter::MakeHostPath(address, directory)));
}

// OK arrives here although it is connected to QDialog::accept, because that slot is virtual. The
// data is filled before the base call, so it is complete when exec() returns in RunModal.
void CCommParamWindow::accept()
{
    data_.MountPointAddress = Cut(QString::fromStdString(address_->Text()), 199);
    data_.MountPoint = Cut(mountPoint_->text(), 199);
    data_.DataSubdirectory = Cut(dataSubdirectory_->text(), 199);
    data_.MountDirectory = Cut(mountDirectory_->text(), 199);
    QDialog::accept();
}
