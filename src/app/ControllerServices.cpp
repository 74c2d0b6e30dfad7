#include "app/ControllerServices.h"

#include <algorithm>

#include "controller/QX7Editor.h"
#include "store/TsxDataStore.h"

namespace {

constexpr const char* kControllerModel = "QX7-REV-02";
constexpr int kControllerType = 1;
constexpr int kControllerFamily = 1;

}  // namespace

std::string CQX7ControllerServices::FindControllerName()
{
    return CQX7Editor(context_).FindControllerName();
}

void CQX7ControllerServices::CreateControllerDevice(const std::string& name)
{
    CTsxDataStore* store = context_.store;
    if (store && store->CreateDeviceWithModel(name, kControllerType, kControllerFamily, kControllerModel) == 1)
        store->SetDeviceModel(name, kControllerModel);
}

std::vector<CatalogueDevice> CQX7ControllerServices::LoadCatalogue(const std::string& controller, bool destinations)
{
    std::string text;
    bool unreadable = false;
    if (!context_.store || controller.empty() || context_.store->ReadDeviceData(controller, text, &unreadable) != 1 ||
        unreadable)
        return {};
    // The model read from these bytes before (by the list just opened, or the last tick) is
    // looked at where it is kept: a pane refresh reads no text and copies no model.
    std::vector<CatalogueDevice> devices;
    context_.controllerTexts->Look(text, controller, [&](const CQX7Editor& model) {
        const CSrcDestDeviceList& catalogue = destinations ? model.Destinations : model.Sources;
        // By slot, so that a repeated index (a hand-edited text) lists every device once.
        for (int slot = 0; slot < catalogue.GetSize(); ++slot)
            if (const CSrcDestDeviceDef* device = catalogue.GetDeviceAtSlot(slot))
                devices.push_back({device->deviceIndex, device->name8, device->description});
    });
    std::stable_sort(devices.begin(), devices.end(),
                     [](const CatalogueDevice& a, const CatalogueDevice& b) { return a.deviceIndex < b.deviceIndex; });
    return devices;
}
