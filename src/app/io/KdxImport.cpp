#include "app/io/KdxImport.h"

#include <algorithm>
#include <cctype>

#include "app/io/ConfigFileImport.h"
#include "app/io/ImportFileCheck.h"
#include "app/io/KdxToolbox.h"
#include "app/io/WaitCursor.h"
#include "model/ConfNameFormatter.h"
#include "platform/Format.h"
#include "platform/Prompt.h"

namespace velk {

namespace {

// The text after the last dot of the file name, in lower case (lists come from Windows
// shares as ".KSM" too).
std::string Extension(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return extension;
}

}  // namespace

int KdxImport::LoadKdxDeviceList()
{
    FileDialogRequest request;
    request.caption = "Import KDX Source and Destination Device Lists";
    request.filter = "KDX Files(*.kdm, *ksm, *pdn, *psn) (*.kdm *.ksm *.pdn *.psn *.KDM *.KSM *.PDN *.PSN);;"
                     "All files(*.*) (*)";
    const std::optional<std::string> path = AskFileName(request);
    if (!path)
        return kCancelled;
    // A binary file read as a list gives devices named after its bytes.
    if (!IsTextFile(*path)) {
        ShowMessage(Format("%s is not a KDX device list: nothing was imported.", path->c_str()));
        return kNotRead;
    }
    return ImportFile(*path);
}

int KdxImport::ImportFile(const std::string& path)
{
    std::unique_ptr<ControllerModel> model = models_ ? models_() : nullptr;
    std::string controller = model ? model->FindControllerName() : std::string();
    CConfNameFormatter::Trim(controller, 1);
    if (controller.empty() || controller == " ") {
        ShowMessage("KDX file can only be loaded to a document that has a QX-7 defined");
        return kNoController;
    }
    WaitCursor wait;
    if (!model->LoadFromDataStore(ControllerModel::kLoadStored, controller))
        return kCancelled;

    const std::string extension = Extension(path);
    CKdxToolbox toolbox;
    int read = 0;
    if (extension == "ksm" || extension == "kdm") {
        read = toolbox.ImportLevelList(path, *model, extension == "ksm" ? CKdxToolbox::kSources : CKdxToolbox::kDestinations);
    } else if (extension == "psn" || extension == "pdn") {
        read = toolbox.ImportCodedList(path, *model, extension == "psn" ? CKdxToolbox::kSources : CKdxToolbox::kDestinations);
    }
    if (!read)
        return kNotRead;
    // Takes and custom status stay with their index; those of an index the list no longer
    // gives a device go, and are named.
    const std::vector<std::string> dropped = model->DropRowsOfMissingDevices();
    if (!model->SaveToDataStore(controller))
        return kCancelled;
    if (toolbox.Unplaced() > 0)
        ShowMessage(Format("%d devices of the KDX file were not added: all 2000 device indexes are in use.",
                           toolbox.Unplaced()));
    if (!dropped.empty())
        ShowMessage(ConfigFileImport::DroppedRowsMessage(path, dropped));
    return kImported;
}

}  // namespace velk
