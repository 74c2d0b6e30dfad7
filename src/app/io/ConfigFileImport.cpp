#include "app/io/ConfigFileImport.h"

#include <new>

#include "app/io/ImportFileCheck.h"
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
    request.defaultSuffix = "conf";  // a name typed without an extension opens "<name>.conf"
    const std::optional<std::string> path = AskFileName(request);
    if (!path)
        return 0;
    // A picture or any other binary file would become a controller whose every value is 0.
    if (!IsTextFile(*path)) {
        ShowMessage(Format("%s is not a QX-7 configuration file: nothing was imported.", path->c_str()));
        return 0;
    }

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
    std::vector<std::string> dropped;
    const std::string text = ConsistentText(*image, name, dropped);
    const int stored = StoreControllerDevice(name, text);
    if (stored < 0) {
        ShowMessage(Format("Failed to create device object %s in datastore", name.c_str()));
        return 0;
    }
    if (stored == 0)
        ShowMessage(Format("The configuration of %s could not be stored: nothing was imported.", name.c_str()));
    else if (!dropped.empty())
        ShowMessage(DroppedRowsMessage(*path, dropped));
    return stored;
}

std::string ConfigFileImport::ConsistentText(const std::string& image, const std::string& name,
                                             std::vector<std::string>& dropped)
{
    // Stored as every later store renders it, so that Send to All sends what Program sends: the
    // rows that name a device the file does not list go now, as any store drops them, and the
    // image's padding after the text with them.
    CQX7Editor model(EditorContext{&store_, {}});
    model.ParseConfigText(image, name);
    dropped = model.DropRowsOfMissingDevices();
    return model.RenderConfigText();
}

std::string ConfigFileImport::DroppedRowsMessage(const std::string& path, const std::vector<std::string>& dropped)
{
    std::string joined;
    for (const std::string& text : dropped)
        joined += (joined.empty() ? "" : ", ") + text;
    return Format(kDroppedRows, path.c_str(), joined.c_str());
}

// A device listed under the name, or a stored object of that name (any letter case).
bool ConfigFileImport::NameInUse(const std::string& name)
{
    CQrtData header;
    std::string data;
    return store_.GetDeviceData(name, header) == 1 || store_.ReadDeviceData(name, data) == 1;
}

int ConfigFileImport::StoreControllerDevice(const std::string& name, const std::string& image)
{
    // A device already there would have its configuration replaced by the controller's and,
    // when that fails, be taken back with it.
    if (NameInUse(name))
        return -1;
    bool created = false;
    int stored = 0;
    bool durable = false;
    {
        // The device and its data reach the disk together: a kill leaves no controller or the
        // controller with its whole configuration.
        CTsxDataStore::DurableStep step(store_);
        created = CreateControllerDevice(name, kControllerType, kControllerFamily, kControllerModel) != 0;
        stored = created ? store_.WriteDeviceData(name, image) : 0;
        // A controller without its configuration would block every later import.
        if (created && !stored)
            store_.RemoveDevice(name);
        durable = step.End();
    }
    if (!created)
        return -1;
    if (stored && !durable) {
        // Refused at the disk (no room): nothing of the step was stored, so only the device
        // list still names the device.
        store_.RemoveDevice(name);
        stored = 0;
    }
    return stored;
}

}  // namespace velk
