#pragma once

#include <string>

#include "platform/Prompt.h"

// "Rename Folder": offered by a backup made from the menu when renaming is allowed. It shows
// the proposed backup name; OK takes the edited name once it is a single new folder name in
// the backup folder, Cancel keeps the proposed name and says so.
//
// The data face (Name, OnOK, OnCancel) is what the buttons run; tests answering the dialog
// set Name and call OnOK or OnCancel as the buttons would.
class CRenameBackupFileDlg : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 111;

    CRenameBackupFileDlg(std::string backupFolder, std::string proposedName);

    int DialogId() const override { return kDialogId; }
    int RunModal() override;

    // Checks the edited name; false (with the reason shown) keeps the dialog open.
    bool OnOK();
    // Puts the proposed name back and says that the backup takes it.
    void OnCancel();

    // A name the backup can take: not blank, one folder name (no "/", "\", ":" or "..").
    static bool IsSingleFolderName(const std::string& name);

    const std::string& BackupFolder() const { return backupFolder_; }
    const std::string& ProposedName() const { return proposedName_; }
    std::string Name;  // the edit (control 1250)

private:
    std::string backupFolder_;
    std::string proposedName_;
};
