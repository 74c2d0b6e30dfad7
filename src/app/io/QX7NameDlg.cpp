/*
 * Asks for a device name in a modal box and hands it back in Name, which also fills the edit at
 * the start.
 */
#include "app/io/QX7NameDlg.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

bool CQX7NameDlg::OnOK()
{
    if (Name.find_first_not_of(' ') == std::string::npos) {
        velk::ShowMessage("QX-7 Name cannot be blank");
        return false;
    }
    return true;
}

int CQX7NameDlg::RunModal()
{
    QDialog dialog;
    dialog.setWindowTitle("QX-7 Device Name");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel("What is this new QX-7 device's name?"));
    auto* edit = new QLineEdit(QString::fromStdString(Name));
    // Qt also cuts a longer starting text to this limit.
    edit->setMaxLength(kMaxName);
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        // OnOK judges Name, so the edit's text goes in first. A refused blank stays in Name, and
        // only IDOK vouches for it.
        Name = edit->text().toStdString();
        if (OnOK())
            dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return dialog.exec() == QDialog::Accepted ? velk::IDOK : velk::IDCANCEL;
}
