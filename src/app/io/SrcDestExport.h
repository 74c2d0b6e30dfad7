#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/document/LocalClock.h"
#include "app/io/ControllerModel.h"

class CTsxDataStore;
class CVelkApp;

namespace velk {

// The exports of the controller's source and destination catalogues into the export folder:
// the sectioned list "<folder>_VelkExport.txt" with a revision counter that grows with every
// export (the counter lives only in the previous export), and "<folder>_VelkCSVExport.csv".
// <folder> is the last component of the store's root, as backup names take it. Both files are
// text files of the system (CR LF on disk); each is built whole before anything is written and
// replaces the previous file only when complete. Per-level columns follow the level table's
// rows, and each holds the values of its row's level number.
//
// The list export runs from the menu (event row 0) or at the next commit or revert of the
// store after a changed catalogue was stored (row 1), each only while its row is active; the
// CSV export runs from the menu whatever the rows say.
class SrcDestExport {
public:
    static constexpr int kManual = 0;
    static constexpr int kAutomatic = 1;

    // app, store and the factory's models must outlive this object.
    SrcDestExport(CVelkApp& app, CTsxDataStore& store, ControllerModelFactory models);

    void SetClock(LocalClock clock) { clock_ = std::move(clock); }

    // The list export for an event row; every outcome is shown in a message box.
    void ExportSrcDestList(int row);
    // The CSV export; every outcome is shown in a message box.
    void ExportSrcDestCsv();

    // Items 1 to 13 of the list (memory line ends) appended to out: 1; 0 when the store has no
    // controller (nothing appended).
    int WriteSrcDestList(std::string& out, int revision);
    int WriteSrcDestCsv(std::string& out);

    // The revision of a new list export at that path: the previous export's "[REVISION]" plus
    // one, 1 when there is no such file or section.
    static int NextExportRevision(const std::filesystem::path& path);
    // The number of the "[REVISION]" section the file stands in (1 without a value).
    static int ReadExportRevision(FILE* file);

    // The export file's path text in the export folder.
    std::string ListPath() const;
    std::string CsvPath() const;

private:
    struct Header;
    // The controller's name, address and port; false when there is none. model is loaded.
    bool LoadController(ControllerModel& model, Header& header);
    // Creates the export folder (one level); false after its message.
    bool CreateExportFolder();
    void WriteExport(const std::string& path, const std::string& kind, const std::string& text, int written);

    CVelkApp& app_;
    CTsxDataStore& store_;
    ControllerModelFactory models_;
    LocalClock clock_;
};

}  // namespace velk
