#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controller/QX7Editor.h"
#include "model/EditMessage.h"
#include "panels/framework/RlpEditor.h"
#include "store/TsxDataStore.h"

namespace velk::test {

// A deletion of queue 1: its kind and the deleted device's name.
inline edit_message Deletion(int kind, const std::string& name)
{
    edit_message message;
    message.kind = kind;
    message.name = name;
    return message;
}

// The source list's OK up to the panels' replay: the stored controller saved again without the
// devices of these indexes, and each one's deletion queued for the replay under the name the
// controller gave it, the sources first.
inline void DeleteFromCatalogue(CTsxDataStore& store, const std::string& controllerName, const std::vector<int>& sources,
                                const std::vector<int>& destinations)
{
    CQX7Editor controller(EditorContext{&store, {}});
    ASSERT_EQ(controller.LoadFromDataStore(CRlpEditor::kLoadStored, controllerName), 1);
    struct Catalogue {
        CSrcDestDeviceList* list;
        const std::vector<int>* gone;
        int kind;
    };
    std::vector<edit_message> deletions;
    for (const Catalogue& catalogue : {Catalogue{&controller.Sources, &sources, CEditMessageQueues::kSourceDeleted},
                                       Catalogue{&controller.Destinations, &destinations,
                                                 CEditMessageQueues::kDestinationDeleted}}) {
        std::vector<CSrcDestDeviceDef> kept;
        for (int slot = 0; slot < catalogue.list->GetSize(); ++slot) {
            const CSrcDestDeviceDef* device = catalogue.list->GetDeviceAtSlot(slot);
            if (device == nullptr)
                continue;
            if (std::find(catalogue.gone->begin(), catalogue.gone->end(), device->deviceIndex) == catalogue.gone->end())
                kept.push_back(*device);
            else
                deletions.push_back(Deletion(catalogue.kind, catalogue.list->GetName8(device->deviceIndex)));
        }
        catalogue.list->ClearAll();
        for (const CSrcDestDeviceDef& device : kept)
            ASSERT_GE(catalogue.list->AddDevice(device), 0);
    }
    ASSERT_EQ(controller.SaveToDataStore(controllerName), 1);
    for (const edit_message& deletion : deletions)
        store.QueueEditMessage(1, deletion);
}

}  // namespace velk::test
