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

CatalogueListing CQX7ControllerServices::LoadCatalogue(const std::string& controller, bool destinations)
{
    CQX7Editor reader(context_);
    std::shared_ptr<const CQX7Editor> model = controller.empty() ? nullptr : reader.SharedStoredModel(controller);
    if (!model)
        return std::make_shared<const std::vector<CatalogueDevice>>();
    if (model != listedModel_) {
        listedModel_ = std::move(model);
        listings_ = {};
    }
    CatalogueListing& listing = listings_[destinations ? 1 : 0];
    if (listing)
        return listing;  // the model read from these bytes was listed before
    const CSrcDestDeviceList& catalogue = destinations ? listedModel_->Destinations : listedModel_->Sources;
    std::vector<CatalogueDevice> devices;
    // By slot, so that a repeated index (a hand-edited text) lists every device once.
    for (int slot = 0; slot < catalogue.GetSize(); ++slot)
        if (const CSrcDestDeviceDef* device = catalogue.GetDeviceAtSlot(slot))
            devices.push_back({device->deviceIndex, device->name8, device->description});
    std::stable_sort(devices.begin(), devices.end(),
                     [](const CatalogueDevice& a, const CatalogueDevice& b) { return a.deviceIndex < b.deviceIndex; });
    listing = std::make_shared<const std::vector<CatalogueDevice>>(std::move(devices));
    return listing;
}
