#include "app/io/KdxImport.h"

#include <algorithm>
#include <cctype>

#include "app/io/ConfigFileImport.h"
#include "app/io/ImportFileCheck.h"
#include "app/io/KdxToolbox.h"
#include "app/io/WaitCursor.h"
#include "controller/ConfigTextScanner.h"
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

// The names as the lists show them, the first ten of them and how many more.
std::string ShownNames(const std::vector<std::string>& names)
{
    constexpr size_t kShown = 10;
    std::string text;
    for (size_t i = 0; i < names.size() && i < kShown; ++i)
        text += (i == 0 ? "" : ", ") + conftext::ShownName(names[i]);
    if (names.size() > kShown)
        text += Format(" and %zu more", names.size() - kShown);
    return text;
}

std::string DeviceCount(size_t count)
{
    return count == 1 ? std::string("1 device") : Format("%zu devices", count);
}

// What the import says when records found no free index (their 8-character names): those, and
// the records left out because the list held their names already.
std::string NotAddedMessage(const std::vector<std::string>& unplaced, const std::vector<std::string>& listed)
{
    std::string text = Format("%s of the KDX file %s not added: all 2000 device indexes are in use (%s).",
                              DeviceCount(unplaced.size()).c_str(), unplaced.size() == 1 ? "was" : "were",
                              ShownNames(unplaced).c_str());
    // Those the list holds needed no index: a person looks for room only for the others.
    if (!listed.empty())
        text += Format(" %s of the file %s in the list already (%s).", DeviceCount(listed.size()).c_str(),
                       listed.size() == 1 ? "is" : "are", ShownNames(listed).c_str());
    return text;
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
    if (!toolbox.Unplaced().empty())
        ShowMessage(NotAddedMessage(toolbox.Unplaced(), toolbox.AlreadyListed()));
    if (!dropped.empty())
        ShowMessage(ConfigFileImport::DroppedRowsMessage(path, dropped));
    return kImported;
}

}  // namespace velk
