/*
 * Carries the backup settings through a modal Qt dialog and back. LoadFrom copies the settings
 * values into the dialog's fields, RunModal builds the controls from those fields, and StoreTo
 * writes the fields back. Browse changes the folder field while the dialog is open, whereas the
 * check marks reach the fields only on OK. StoreTo therefore has to follow an accepted RunModal,
 * or a direct call of OnOK.
 */
#include "app/document/BackupSettingsDlg.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "app/document/DatedBackups.h"
#include "app/document/DocPaths.h"
#include "platform/DialogButtons.h"
#include "platform/DialogFit.h"
#include "platform/Paths.h"
#include "platform/QtPrompt.h"

void CBackupSettingsDlg::LoadFrom(const velk::CSettingsValues& settings)
{
    for (size_t i = 0; i < velk::CSettingsValues::kBackupEventCount; ++i) {
        EventNames[i] = settings.BackupEvents[i].Name;
        EventActive[i] = settings.BackupEvents[i].Active;
        // The raw active text and its meaning are held apart: IsActive decides the check mark, and
        // OnOK later rewrites the text from it.
        Checked[i] = settings.BackupEvents[i].IsActive();
    }
    Folder = settings.BackupDirectory;
    // Only 1 counts as allowed; a stored 2 would load as false and go back as 0.
    AllowRename = settings.AllowBackupRename == 1;
}

// Writes EventActive, not Checked, so a changed check is lost unless OnOK has run first.
void CBackupSettingsDlg::StoreTo(velk::CSettingsValues& settings) const
{
    for (size_t i = 0; i < velk::CSettingsValues::kBackupEventCount; ++i)
        settings.BackupEvents[i] = {EventNames[i], EventActive[i]};
    settings.BackupDirectory = Folder;
    settings.AllowBackupRename = AllowRename ? 1 : 0;
}

bool CBackupSettingsDlg::Browse()
{
    // Works on a copy, so a cancelled or refused choice leaves Folder as it was.
    std::string chosen = Folder;
    if (!BrowseFolder("Current backup folder is:", chosen))
        return false;
    const std::string refused = velk::DatedBackups::RefusedBackupFolder(chosen, DocumentRoot);
    if (!refused.empty()) {
        velk::ShowMessage("The folder " + refused + ". Please choose another backup folder.",
                          velk::MB_OK | velk::MB_ICONWARNING);
        return false;
    }
    Folder = chosen;
    return true;
}

bool CBackupSettingsDlg::BrowseFolder(const std::string& caption, std::string& folder)
{
    std::string start;
    if (!folder.empty()) {
        const auto local = velk::LocalPath(folder);
        // With an error code, a folder that cannot be reached or created does not throw, and the
        // browser still opens.
        std::error_code error;
        if (std::filesystem::exists(local, error))
            start = local.string();
        else
            std::filesystem::create_directories(local, error);
    }
    auto chosen = velk::AskFolder(caption, start);
    if (!chosen)
        return false;
    folder = velk::DisplayPath(*chosen);
    return true;
}

void CBackupSettingsDlg::OnOK()
{
    // The whole text is replaced by one character, "1" or "0", whatever it held before.
    for (size_t i = 0; i < velk::CSettingsValues::kBackupEventCount; ++i)
        EventActive[i].assign(1, Checked[i] ? '1' : '0');
}

int CBackupSettingsDlg::RunModal()
{
    QDialog dialog(velk::DialogOwner());
    dialog.setWindowTitle("Backup Datastore Settings");
    // The layout hands its widgets to the dialog, which deletes them when it goes out of scope.
    auto* layout = new QGridLayout(&dialog);

    layout->addWidget(new QLabel("Backup Directory: "), 0, 0);
    auto* folder = new QLineEdit(QString::fromStdString(Folder));
    folder->setObjectName("1256");
    velk::ShowAsReadOnly(*folder);
    layout->addWidget(folder, 0, 1);
    auto* browse = new QPushButton("Browse");
    browse->setObjectName("1257");
    layout->addWidget(browse, 0, 2);

    layout->addWidget(new QLabel("Backup Events:"), 1, 0, Qt::AlignTop);
    auto* events = new QListWidget;
    events->setObjectName("1011");
    for (size_t i = 0; i < velk::CSettingsValues::kBackupEventCount; ++i) {
        // Constructing the item with the list appends it, so row i stays event i, as the OK
        // handler expects.
        auto* item = new QListWidgetItem(QString::fromStdString(EventNames[i]), events);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Checked[i] ? Qt::Checked : Qt::Unchecked);
    }
    layout->addWidget(events, 1, 1, 1, 2);

    auto* rename = new QCheckBox("Allow Rename Folder");
    rename->setObjectName("1216");
    rename->setChecked(AllowRename);
    layout->addWidget(rename, 2, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons, 3, 0, 1, 3);

    QObject::connect(browse, &QPushButton::clicked, &dialog, [&] {
        if (Browse())
            folder->setText(QString::fromStdString(Folder));
    });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        // Checked must be filled before OnOK, which derives the active texts from it.
        for (size_t i = 0; i < velk::CSettingsValues::kBackupEventCount; ++i)
            Checked[i] = events->item(static_cast<int>(i))->checkState() == Qt::Checked;
        AllowRename = rename->isChecked();
        OnOK();
        dialog.accept();
    });
    // Cancel does not undo a folder already picked with Browse; Folder keeps it.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    velk::FitDialog(dialog);
    return dialog.exec() == QDialog::Accepted ? velk::IDOK : velk::IDCANCEL;
}
