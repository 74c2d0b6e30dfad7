#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/VelkApp.h"
#include "app/document/LocalClock.h"
#include "app/io/ControllerModel.h"

class CTsxDataStore;

namespace velk {

// Takes over the source and destination lists of a Datatek router configuration file (".cfg")
// into the controller's catalogues: the destination part ("CONFIGURATION FILE    DESTINATIONS
// FIRST") replaces the destinations, the source part ("=====  SOURCES") the sources. Names
// become this system's 8- and 4-character names (numbers get "XIN "/"XOUT ", the exclude list
// drops or replaces names, repeated "-" and "_" are removed). The whole file is read into a
// temporary controller model before the controller's configuration is stored, then the
// import log "LOGS/<yyyymmdd>_<hhmmss>_LOG.txt" beside the store lists every exclusion,
// replacement and correction and compares the catalogues before and after. A file that is no
// text or has no destination part is refused before anything is read: it would read nothing.
class DatatekImport {
public:
    static constexpr int kDestinationPart = 0;
    static constexpr int kSourcePart = 1;

    // The actions of a row not imported: its name, or its index, was listed before in its part.
    static constexpr const char* kNameRepeated = "N";
    static constexpr const char* kIndexRepeated = "I";
    // Shown after "Datatek File Imported" when rows were not imported: the file, the rows.
    static constexpr const char* kRefusedRows = "These rows of %s were not imported: %s.";

    // One log event: name as read, name as stored, action ("R" replaced, "E" excluded, "F"
    // filtered, kNameRepeated or kIndexRepeated not imported) and kind ("S" source, "D"
    // destination).
    struct LogEvent {
        std::string nameIn;
        std::string nameOut;
        std::string action;
        std::string kind;
    };

    // app, store and the factory's models must outlive this object.
    DatatekImport(CVelkApp& app, CTsxDataStore& store, ControllerModelFactory models);

    void SetClock(LocalClock clock) { clock_ = std::move(clock); }

    // The command: 1 after an import; 0 when refused, cancelled or the file could not be read.
    int ImportDatatekConfigFile();

    // Whether the file has the marker that begins a Datatek file's destination part: a file
    // without it reads nothing. True for a file that cannot be opened.
    static bool HoldsDestinationPart(const std::filesystem::path& path);
    // 0 when the file cannot be opened, else 1 after reading it into the model.
    int ParseDatatekFile(const std::filesystem::path& path, ControllerModel& model);
    // The marker loop over an open file.
    int ReadDatatekSections(FILE* file, ControllerModel& model);
    static std::string ReadDatatekToken(FILE* file);
    // 2 when the input ended inside the part, else 0.
    int ReadDatatekEntries(FILE* file, int part, ControllerModel& model);
    // Removes the second and later "-", then "_" after the first; 1 when it removed any.
    static int FilterDatatekName(std::string& name);
    // The 4-character name made from an 8-character name (never cut inside a letter).
    static std::string MakeName4(const std::string& name8);

    // The log file beside the store; its path (empty when it could not be written).
    std::string WriteDatatekLog(const CSrcDestDeviceList& oldSources, const CSrcDestDeviceList& oldDestinations,
                                ControllerModel& model, const std::string& importedPath);
    std::string WriteDatatekLogBody(const CSrcDestDeviceList& oldSources, const CSrcDestDeviceList& oldDestinations,
                                    ControllerModel& model, const std::string& importedPath) const;

    const std::vector<LogEvent>& Events() const { return events_; }

private:
    struct Line;
    // A row of the file that the catalogue could not take: its part, name, index and action.
    struct RefusedRow {
        int part = kDestinationPart;
        std::string name;
        int index = -1;
        const char* reason = kNameRepeated;
    };
    // The rows not imported in a person's words, and the device each one's index held before
    // the import that is gone with it.
    std::string RefusedRowsMessage(const std::string& path, const CSrcDestDeviceList& oldSources,
                                   const CSrcDestDeviceList& oldDestinations, ControllerModel& model) const;
    // The devices the import removed (no namesake in the new catalogues) replayed to the panels
    // by name, as the lists' deletions are: a panel row that named one is cleared rather than
    // left to the device the file gives its index.
    void ReplayRemovedDevices(const CSrcDestDeviceList& oldSources, const CSrcDestDeviceList& oldDestinations,
                              ControllerModel& model);
    // The name rules for a device name as read; false when the exclude list drops it.
    bool MakeNames(const std::string& field, int part, CSrcDestDeviceDef& device);
    bool ReadLine(FILE* file, int part, Line& line, bool& atEnd);

    CVelkApp& app_;
    CTsxDataStore& store_;
    ControllerModelFactory models_;
    LocalClock clock_;
    std::vector<LogEvent> events_;
    std::vector<RefusedRow> refused_;
};

}  // namespace velk
