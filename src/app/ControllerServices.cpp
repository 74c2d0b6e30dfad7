/*
 * Finds and creates the controller device and lists the sources or destinations it knows. Lookups
 * go through a short-lived CQX7Editor on the shared context, while creation writes straight to the
 * store. Finished listings are kept and handed out as shared read-only vectors until the editor
 * returns a different model.
 */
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
    // Without a store nothing happens, and the model is set only after creation has returned 1.
    CTsxDataStore* store = context_.store;
    if (store && store->CreateDeviceWithModel(name, kControllerType, kControllerFamily, kControllerModel) == 1)
        store->SetDeviceModel(name, kControllerModel);
}

CatalogueListing CQX7ControllerServices::LoadCatalogue(const std::string& controller, bool destinations)
{
    CQX7Editor reader(context_);
    std::shared_ptr<const CQX7Editor> model = controller.empty() ? nullptr : reader.SharedStoredModel(controller);
    // An empty name and a model that was not found both give an empty listing, not a null one.
    if (!model)
        return std::make_shared<const std::vector<CatalogueDevice>>();
    // Compares addresses, not contents. Holding listedModel_ keeps that model alive, so a new one
    // cannot reappear at its address and pass for it.
    if (model != listedModel_) {
        listedModel_ = std::move(model);
        listings_ = {};
    }
    CatalogueListing& listing = listings_[destinations ? 1 : 0];
    if (listing)
        return listing;  // the model read from these bytes was listed before
    const CSrcDestDeviceList& catalogue = destinations ? listedModel_->Destinations : listedModel_->Sources;
    // By slot, so that a repeated index (a hand-edited text) lists every device once; the
    // slots put in index order first, so that each device's texts are copied once.
    std::vector<const CSrcDestDeviceDef*> used;
    for (int slot = 0; slot < catalogue.GetSize(); ++slot)
        if (const CSrcDestDeviceDef* device = catalogue.GetDeviceAtSlot(slot))
            used.push_back(device);
    std::stable_sort(used.begin(), used.end(), [](const CSrcDestDeviceDef* a, const CSrcDestDeviceDef* b) {
        return a->deviceIndex < b->deviceIndex;
    });
    std::vector<CatalogueDevice> devices;
    devices.reserve(used.size());
    for (const CSrcDestDeviceDef* device : used)
        devices.push_back({device->deviceIndex, device->name8, device->description});
    listing = std::make_shared<const std::vector<CatalogueDevice>>(std::move(devices));
    return listing;
}
