#include "app/io/ConfigFileImport.h"

#include <new>

#include "controller/QX7NameDlg.h"
#include "controller/QX7Editor.h"
#include "model/ConfNameFormatter.h"
#include "platform/Format.h"
#include "platform/Prompt.h"
#include "platform/TextFile.h"
#include "store/TsxDataStore.h"

namespace velk {

std::string FindControllerDevice(CTsxDataStore& store)
{
    return CQX7Editor(EditorContext{&store, {}}).FindControllerName();
}

std::optional<std::string> ConfigFileImport::ReadConfigImage(const std::filesystem::path& path)
{
    std::optional<std::string> bytes = ReadBinaryFile(path);
    if (!bytes)
        return std::nullopt;
    std::string image = FromDiskText(*bytes);
    // The positions after the text read as the end of input.
    image.resize(bytes->size(), '\xFF');
    return image;
}

int ConfigFileImport::CreateControllerDevice(const std::string& name, int deviceType, int deviceFamily,
                                             const std::string& model)
{
    if (!store_.CreateDeviceWithModel(name, deviceType, deviceFamily, model))
        return 0;
    return store_.SetDeviceModel(name, model) ? 1 : 0;
}

int ConfigFileImport::ImportQX7ConfigFile()
{
    if (!FindControllerDevice(store_).empty()) {
        ShowMessage("An QX-7 configuration can only be added to a document that has no QX-7 defined");
        return 0;
    }
    FileDialogRequest request;
    request.caption = "Import QX-7 Configuration File";
    request.filter = "QX7 Config Files(*.conf, *.dat) (*.conf *.dat);;All files(*.*) (*)";
    const std::optional<std::string> path = AskFileName(request);
    if (!path)
        return 0;

    CQX7NameDlg nameDialog;
    if (RunDialog(nameDialog) != IDOK)
        return 0;
    std::string name = nameDialog.Name;
    CConfNameFormatter::Trim(name, 1);
    if (name.empty() || name == " ") {
        ShowMessage("Qx-7 name can not be blank");
        return 0;
    }

    std::optional<std::string> image;
    try {
        image = ReadConfigImage(*path);
    } catch (const std::bad_alloc&) {
        ShowMessage(Format("Intermediate Buffer Failure loading device %s.  Possibly out of memory", name.c_str()));
        return 0;
    }
    if (!image) {
        ShowMessage(Format("Configuration file %s could not be opened", path->c_str()));
        return 0;
    }
    if (!CreateControllerDevice(name, kControllerType, kControllerFamily, kControllerModel)) {
        ShowMessage(Format("Failed to create device object %s in datastore", name.c_str()));
        return 0;
    }
    const int stored = store_.WriteDeviceData(name, *image);
    // A controller without its configuration would block every later import.
    if (!stored)
        store_.RemoveDevice(name);
    return stored;
}

}  // namespace velk
