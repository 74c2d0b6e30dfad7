/*
 * Shows a modal form that explains a broadcast address and lets the person edit one, starting from
 * the address in the caller's data object. RunModal runs the window over that object and reports
 * IDOK or IDCANCEL. The edited text goes back only through accept, after the check for blank
 * fields, so the caller must set the address before RunModal and read it after IDOK.
 */
#include "app/dialogs/BroadcastSubnetDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/dialogs/IpAddressEdit.h"
#include "platform/QtPrompt.h"

int CBroadcastSubnetDlg::RunModal()
{
    CBroadcastSubnetWindow window(*this, velk::DialogOwner());
    return window.exec() == QDialog::Accepted ? velk::IDOK : velk::IDCANCEL;
}

CBroadcastSubnetWindow::CBroadcastSubnetWindow(CBroadcastSubnetDlg& data, QWidget* parent)
    : QDialog(parent), data_(data)
{
    setWindowTitle("Subnet Broadcast IP Address");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Specify Broadcast subnet", this);
    auto* groupLayout = new QVBoxLayout(group);
    // Three paragraphs, one label each: neighbouring literals without a comma between them join
    // into one string, so a comma added inside a paragraph would split it into two labels.
    const char* const paragraphs[] = {
        "The roll call that finds the devices is sent as a standard UDP broadcast.",
        "On a PC with several network cards the operating system chooses the card the broadcast "
        "leaves through.",
        "To find the devices on one subnet, enter that subnet's broadcast address: its first three "
        "fields followed by 255.",
    };
    for (const char* text : paragraphs) {
        auto* label = new QLabel(text, group);
        label->setWordWrap(true);
        groupLayout->addWidget(label);
    }
    auto* form = new QFormLayout;
    address_ = new IpAddressEdit(group);
    address_->setObjectName("1128");
    address_->SetText(data.GetAddress());
    form->addRow("Subnet Broadcast Address", address_);
    groupLayout->addLayout(form);
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Being virtual, accept reaches the override below, so OK cannot skip the blank-field check.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CBroadcastSubnetWindow::accept()
{
    // A blank field is no part of an address: the dialog stays open rather than broadcast to
    // an address with a 0 nobody typed.
    const int blank = address_->FirstBlankField();
    // Index 0 is the first field, so the test must include zero; a negative result lets the
    // address through.
    if (blank >= 0) {
        velk::ShowMessage(kBlankFieldText);
        address_->Field(blank)->setFocus();
        return;
    }
    data_.SetAddress(address_->Text());
    QDialog::accept();
}
