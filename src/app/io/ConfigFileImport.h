#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class CTsxDataStore;

namespace velk {

// Brings a system controller's configuration file (".conf", ".dat") into the document as its
// controller: a new controller device whose data are the file's text as the controller model
// reads and renders it, through the consistency step every store of the configuration runs (the
// rows that name a source or destination the file does not list are dropped, and named). So
// what is stored is what every send sends. "Import QX7 Config File" and "Import Panel Config File" run the same
// operation. A document holds at most one controller. A file that is no text (a picture, say)
// is refused before anything is asked or created.
//
// The file is read before anything is created: a file that cannot be read leaves the store
// as it was, and a device whose data could not be stored is taken back whole (the device and
// its data are stored in one durable step).
class ConfigFileImport {
public:
    static constexpr int kControllerType = 1;
    static constexpr int kControllerFamily = 1;
    static constexpr const char* kControllerModel = "QX7-REV-02";

    // store must outlive this object.
    explicit ConfigFileImport(CTsxDataStore& store) : store_(store) {}

    // The store's result of writing the device's data (nonzero on success); 0 when nothing
    // was stored.
    int ImportQX7ConfigFile();
    int ImportPanelConfigFile() { return ImportQX7ConfigFile(); }

    // 1 when the device was created with its model; 0 otherwise.
    int CreateControllerDevice(const std::string& name, int deviceType, int deviceFamily, const std::string& model);

    // The bytes that text mode reads from the file (each CR of a CR LF pair dropped), filled
    // with 0xFF up to the file's size, so the stored length is the file's size. nullopt when
    // the file cannot be read.
    static std::optional<std::string> ReadConfigImage(const std::filesystem::path& path);

    // Told after an import that dropped rows: the file, the rows ("salvo 5 take 0 (source
    // 40)").
    static constexpr const char* kDroppedRows =
        "These rows of %s name a source or destination that the file does not list and were not imported: %s";
    // That message for the file and rows (every import of a controller's catalogues tells it).
    static std::string DroppedRowsMessage(const std::string& path, const std::vector<std::string>& dropped);

private:
    // Creates the controller device and stores its data in one durable step; the store's
    // result of the write, 0 with the device taken back, -1 when it could not be created
    // (the name of a device or object already there included).
    int StoreControllerDevice(const std::string& name, const std::string& image);
    bool NameInUse(const std::string& name);
    // The image read into a controller model, the rows of missing devices dropped (dropped
    // says which), rendered.
    std::string ConsistentText(const std::string& image, const std::string& name, std::vector<std::string>& dropped);

    CTsxDataStore& store_;
};

// The document's controller, as the controller model finds it: the first listed device, not
// an edit copy, of type 1 and family 1; empty when none.
std::string FindControllerDevice(CTsxDataStore& store);

}  // namespace velk
