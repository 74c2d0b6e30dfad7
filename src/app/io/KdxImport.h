#pragma once

#include "app/io/ControllerModel.h"

namespace velk {

// "Load KDX Device List": adds the devices of one KDX list file to the controller's source or
// destination catalogue, by the file's extension (".ksm", ".kdm", ".psn", ".pdn", in any
// letter case). The whole file is read into a temporary controller model before the
// controller's configuration is stored again. A chosen file that is no text is refused before
// anything is read.
class KdxImport {
public:
    enum Result {
        kCancelled = 0,      // also: the controller's configuration could not be loaded
        kImported = 1,
        kNoController = 2,   // after its message
        kNotRead = 3,        // the file could not be opened, is no text (after its message) or its
                             // extension names no kind
    };

    explicit KdxImport(ControllerModelFactory models) : models_(std::move(models)) {}

    int LoadKdxDeviceList();
    // The import of a chosen file (everything after the file dialog).
    int ImportFile(const std::string& path);

private:
    ControllerModelFactory models_;
};

}  // namespace velk
