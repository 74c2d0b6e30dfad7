#include "app/ControllerServices.h"

#include "model/ModelNames.h"
#include "store/TsxDataStore.h"

std::string CStoreControllerServices::FindControllerName()
{
    std::string name;
    for (int slot = store_.GetNextDevice(-1, name); slot != -1; slot = store_.GetNextDevice(slot, name)) {
        if (!CModelNames::IsEditCopyName(name) && store_.GetDeviceType(name) == 1 && store_.GetDeviceFamily(name) == 1)
            return name;
    }
    return {};
}

void CStoreControllerServices::CreateControllerDevice(const std::string& name)
{
    store_.CreateDeviceWithModel(name, 1, 1, "QX7-REV-02");
}
