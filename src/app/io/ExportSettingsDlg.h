#pragma once

#include <array>
#include <string>

#include "app/VelkApp.h"
#include "platform/Prompt.h"

// "Export Src/Dest List Settings": the export folder (chosen with "Browse" only) and the two
// export events, of which at most one is checked: checking one clears the other.
//
// The data face holds what the controls show; the caller copies the values in (LoadFrom)
// and, after OK, back (StoreTo) and saves the settings file.
class CExportSettings : public velk::ModalDialog {
public:
    static constexpr int kDialogId = 112;

    int DialogId() const override { return kDialogId; }
    int RunModal() override;

    void LoadFrom(const CVelkApp& app);
    void StoreTo(CVelkApp& app) const;

    // A row of the check-list box was selected: the other row's check is cleared.
    void OnSelectRow(int row);
    // "Browse": a folder chosen in the folder browser replaces Folder.
    bool Browse();
    // The checks become the rows' active texts; the names stay.
    void OnOK();

    std::array<std::string, velk::CSettingsValues::kExportEventCount> EventNames;
    std::array<std::string, velk::CSettingsValues::kExportEventCount> EventActive;
    std::array<bool, velk::CSettingsValues::kExportEventCount> Checked{};  // the check-list box (1011)
    std::string Folder;                                         // the read-only edit (1269)
};
