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
    CQX7Editor model(context_);
    if (model.LoadByName(controller) != 1)
        return {};
    const CSrcDestDeviceList& catalogue = destinations ? model.Destinations : model.Sources;
    // By slot, so that a repeated index (a hand-edited text) lists every device once.
    std::vector<CatalogueDevice> devices;
    for (int slot = 0; slot < catalogue.GetSize(); ++slot)
        if (const CSrcDestDeviceDef* device = catalogue.GetDeviceAtSlot(slot))
            devices.push_back({device->deviceIndex, device->name8, device->description});
    std::stable_sort(devices.begin(), devices.end(),
                     [](const CatalogueDevice& a, const CatalogueDevice& b) { return a.deviceIndex < b.deviceIndex; });
    return devices;
}
