/*
 * Asks for a backup folder's name in a modal Qt dialog and leaves the answer in Name. RunModal
 * copies the edit's text into Name before OnOK checks it, and closes with IDOK only when the check
 * passes; a refused name leaves the dialog open. The Cancel button runs OnCancel, which restores
 * the proposed name.
 */
#include "app/document/RenameBackupFileDlg.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/document/DocPaths.h"
#include "platform/DialogFit.h"
#include "platform/Format.h"
#include "platform/QtPrompt.h"

// Name is declared before proposedName_, so it is initialised first and copies the parameter
// before that is moved from. Reordering the members would leave Name with a moved-from string.
CRenameBackupFileDlg::CRenameBackupFileDlg(std::string backupFolder, std::string proposedName)
    : Name(proposedName), backupFolder_(std::move(backupFolder)), proposedName_(std::move(proposedName))
{
}

bool CRenameBackupFileDlg::IsSingleFolderName(const std::string& name)
{
    // ".." is refused anywhere in the name, so "a..b" fails too, while a single dot fails only as
    // the whole name: "v1.2" passes.
    return !name.empty() && name.find_first_of("/\\:") == std::string::npos && name.find("..") == std::string::npos &&
           name != ".";
}

bool CRenameBackupFileDlg::OnOK()
{
    if (Name.empty()) {
        velk::ShowMessage("Backup folder name cannot be blank");
        return false;
    }
    // The name lands in a path: anything but one folder name could put the backup elsewhere.
    if (!IsSingleFolderName(Name)) {
        velk::ShowMessage("The backup folder name must be one folder name, without \"/\", \"\\\", \":\" or \"..\".");
        return false;
    }
    std::error_code ignored;
    // Runs after the single-name check, so the joined path names a direct entry of the backup
    // folder. A file of that name counts as a duplicate as well as a folder.
    if (std::filesystem::exists(velk::LocalPath(velk::JoinPath(backupFolder_, Name)), ignored)) {
        velk::ShowMessage("Backup folder name is duplicated, Choose a different one.");
        return false;
    }
    return true;
}

void CRenameBackupFileDlg::OnCancel()
{
    Name = proposedName_;
    velk::ShowMessage(velk::Format("The backup will be made with this name: %s", proposedName_.c_str()));
}

int CRenameBackupFileDlg::RunModal()
{
    // The dialog lives on the stack and owns the widgets through its layout, so they go when it
    // returns. The handlers may capture locals by reference because exec blocks until the dialog
    // closes.
    QDialog dialog(velk::DialogOwner());
    dialog.setWindowTitle("Rename Folder");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel("Backup Folder Name:"));
    auto* edit = new QLineEdit(QString::fromStdString(Name));
    edit->setObjectName("1250");
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);

    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        Name = edit->text().toStdString();
        if (OnOK()) {
            dialog.accept();
        } else {
            edit->setFocus();
            edit->selectAll();
        }
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, [&] {
        edit->setText(QString::fromStdString(proposedName_));
        OnCancel();
        dialog.reject();
    });
    velk::FitDialog(dialog);
    return dialog.exec() == QDialog::Accepted ? velk::IDOK : velk::IDCANCEL;
}
