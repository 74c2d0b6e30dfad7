/*
 * Lets the user choose the export folder and at most one export event, working on copies of the
 * settings. LoadFrom fills the copies, RunModal shows them, and StoreTo writes them back after OK.
 * While the dialog is open the choice lives in Checked; OnOK turns it into the EventActive texts
 * that StoreTo stores, so it has to run first. Each change in the list is read into Checked,
 * reduced by OnSelectRow and shown again.
 */
#include "app/io/ExportSettingsDlg.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "app/document/BackupSettingsDlg.h"
#include "platform/DialogButtons.h"
#include "platform/DialogFit.h"
#include "platform/QtPrompt.h"

void CExportSettings::LoadFrom(const CVelkApp& app)
{
    for (size_t i = 0; i < velk::CSettingsValues::kExportEventCount; ++i) {
        EventNames[i] = app.Settings.ExportEvents[i].Name;
        EventActive[i] = app.Settings.ExportEvents[i].Active;
        // Checked is derived from the stored text through IsActive(), while EventActive keeps the
        // text itself until OnOK replaces it.
        Checked[i] = app.Settings.ExportEvents[i].IsActive();
    }
    Folder = app.Settings.ExportDirectory;
}

void CExportSettings::StoreTo(CVelkApp& app) const
{
    for (size_t i = 0; i < velk::CSettingsValues::kExportEventCount; ++i)
        app.Settings.ExportEvents[i] = {EventNames[i], EventActive[i]};
    app.Settings.ExportDirectory = Folder;
}

// Clears the other rows but does not check the given one, so selecting an unchecked row leaves no
// event checked. Row -1, which Qt reports when no row is current, clears them all.
void CExportSettings::OnSelectRow(int row)
{
    for (size_t i = 0; i < velk::CSettingsValues::kExportEventCount; ++i) {
        if (static_cast<int>(i) != row)
            Checked[i] = false;
    }
}

bool CExportSettings::Browse()
{
    return CBackupSettingsDlg::BrowseFolder("Current Export folder is:", Folder);
}

void CExportSettings::OnOK()
{
    // Each text becomes exactly one character, "1" or "0", whatever it held before.
    for (size_t i = 0; i < velk::CSettingsValues::kExportEventCount; ++i)
        EventActive[i].assign(1, Checked[i] ? '1' : '0');
}

int CExportSettings::RunModal()
{
    QDialog dialog(velk::DialogOwner());
    dialog.setWindowTitle("Export Src/Dest List Settings");
    auto* layout = new QGridLayout(&dialog);

    layout->addWidget(new QLabel("Export Directory: "), 0, 0);
    auto* folder = new QLineEdit(QString::fromStdString(Folder));
    folder->setObjectName("1269");
    velk::ShowAsReadOnly(*folder);
    layout->addWidget(folder, 0, 1);
    auto* browse = new QPushButton("Browse");
    browse->setObjectName("1268");
    layout->addWidget(browse, 0, 2);

    layout->addWidget(new QLabel("Export Events:"), 1, 0, Qt::AlignTop);
    auto* events = new QListWidget;
    events->setObjectName("1011");
    // The items get their check states before the handlers below are connected, so filling the
    // list does not run the one-check rule.
    for (size_t i = 0; i < velk::CSettingsValues::kExportEventCount; ++i) {
        auto* item = new QListWidgetItem(QString::fromStdString(EventNames[i]), events);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Checked[i] ? Qt::Checked : Qt::Unchecked);
    }
    layout->addWidget(events, 1, 1, 1, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons, 2, 0, 1, 3);

    const auto readChecks = [&] {
        for (size_t i = 0; i < velk::CSettingsValues::kExportEventCount; ++i)
            Checked[i] = events->item(static_cast<int>(i))->checkState() == Qt::Checked;
    };
    const auto showChecks = [&] {
        // setCheckState emits itemChanged, which would run the handler below again. Say row 0 is
        // checked and the user checks row 1: clearing row 0 would call OnSelectRow(0), which would
        // clear row 1 too and leave nothing checked.
        const QSignalBlocker block(events);
        for (size_t i = 0; i < velk::CSettingsValues::kExportEventCount; ++i)
            events->item(static_cast<int>(i))->setCheckState(Checked[i] ? Qt::Checked : Qt::Unchecked);
    };
    // Selecting a row, or checking it, leaves at most that row checked.
    QObject::connect(events, &QListWidget::currentRowChanged, &dialog, [&](int row) {
        readChecks();
        OnSelectRow(row);
        showChecks();
    });
    QObject::connect(events, &QListWidget::itemChanged, &dialog, [&](QListWidgetItem* item) {
        readChecks();
        OnSelectRow(events->row(item));
        showChecks();
    });
    QObject::connect(browse, &QPushButton::clicked, &dialog, [&] {
        if (Browse())
            folder->setText(QString::fromStdString(Folder));
    });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        // The checks are read once more and turned into texts before accept() ends the dialog, so
        // the caller finds EventActive ready for StoreTo.
        readChecks();
        OnOK();
        dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    velk::FitDialog(dialog);
    return dialog.exec() == QDialog::Accepted ? velk::IDOK : velk::IDCANCEL;
}
