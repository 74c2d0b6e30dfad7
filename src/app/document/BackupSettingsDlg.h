#pragma once

#include <array>
#include <string>

#include "app/document/SettingsValues.h"
#include "platform/Prompt.h"

// "Backup Datastore Settings": the backup folder (chosen with "Browse" only), the four backup
// events with a check each, and whether menu backups may be renamed.
//
// The data face holds the values the controls show; the caller copies them in from the
// settings values (LoadFrom) and, after OK, back (StoreTo) and saves the settings file. Tests
// answering the dialog set the fields and call OnOK as the OK button would.
class CBackupSettingsDlg : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 414;

    int DialogId() const override { return kDialogId; }
    int RunModal() override;

    void LoadFrom(const velk::CSettingsValues& settings);
    void StoreTo(velk::CSettingsValues& settings) const;

    // The "Browse" button: picks a folder in the folder browser. A folder that does not exist
    // yet is created first. true when a folder was chosen (it replaces Folder); a folder inside
    // the open document's store or safety copy is refused with the reason, and Folder stays.
    bool Browse();
    // The same for any settings folder: the browser titled caption, the folder text replaced.
    static bool BrowseFolder(const std::string& caption, std::string& folder);
    // The checks become the rows' active texts; the names stay.
    void OnOK();

    std::array<std::string, velk::CSettingsValues::kBackupEventCount> EventNames;
    std::array<std::string, velk::CSettingsValues::kBackupEventCount> EventActive;
    std::array<bool, velk::CSettingsValues::kBackupEventCount> Checked{};  // the check-list box (1011)
    std::string Folder;                                         // the read-only edit (1256)
    bool AllowRename = false;                                   // "Allow Rename Folder" (1216)
    std::string DocumentRoot;                                   // the open document's folder
};
