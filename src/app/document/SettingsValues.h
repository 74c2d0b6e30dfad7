#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

namespace velk {

// One row of an event table of the settings: the event's display name and its active text,
// "1" for active and "0" for not. Rows are known by their position, never by their name.
struct EventSetting {
    std::string Name;
    std::string Active;

    bool IsActive() const { return Active == "1"; }
};

// The values of the program's preferences ("velk.ini"), held by the application object.
// Writers: the settings file (SettingsFile, at every new document and on each change) and the
// dialogs that edit a setting, all on the user-interface thread. Readers: the user-interface
// thread, and the transfer thread for RestoreTieLines (hence atomic).
struct CSettingsValues {
    // A Datatek exclude-list row: the 8-character name and its replacement.
    struct DataExc {
        std::string Name;
        std::string Replace;
    };

    static constexpr size_t kBackupEventCount = 4;
    static constexpr size_t kExportEventCount = 2;
    // Backup rows by position.
    enum BackupEvent { kBackupOnMenu = 0, kBackupOnOpen = 1, kBackupOnProgram = 2, kBackupOnClose = 3 };
    // Export rows by position.
    enum ExportEvent { kExportManual = 0, kExportAutomatic = 1 };

    CSettingsValues()
    {
        SetDefaultBackupSettings();
        SetDefaultExportSettings();
    }

    // The backup rows ("On Select from Menu" active), the backup folder under the default
    // root, and the print column size 10.
    void SetDefaultBackupSettings();
    // The export rows ("Manual" active) and the export folder under the default root.
    void SetDefaultExportSettings();
    void ClearDatatekExcludeList() { DatatekExcludeList.clear(); }

    int EnableAddGroupMessage = 0;
    std::atomic<int> RestoreTieLines{0};  // read by the transfer thread
    int PrintDestColumnSize = 0;
    int ShowDeviceTooltips = 0;
    int Check4CharNames = 0;
    int AllowBackupRename = 0;

    std::array<EventSetting, kBackupEventCount> BackupEvents;
    std::string BackupDirectory;
    std::array<EventSetting, kExportEventCount> ExportEvents;
    std::string ExportDirectory;
    std::vector<DataExc> DatatekExcludeList;
};

}  // namespace velk
