#pragma once

#include <string>
#include <vector>

#include "controller/QX7Editor.h"
#include "panels/PanelTestData.h"
#include "panels/framework/RlpEditor.h"
#include "panels/mkp_common/MkpTestCatalogue.h"
#include "store/TsxDataStoreFixture.h"
#include "support/LocalTime.h"
#include "support/ScriptedPrompt.h"

namespace velk::test {

// A configuration in a real store for the MKP panels: the document's two logical device objects
// and a controller "QX7" whose catalogue holds the sources VTR 3 (index 3, level 1), CAM1 (12,
// levels 1 and 2) and SRV 7 (7, levels 2 and 16), in that slot order, and the destinations
// MON 1 (5, level 1) and REC 2 (8, levels 1 and 3). The controller is saved, so an editor reads
// its catalogue as the controller's text reader leaves it: names filled with blanks to 8 and 4
// characters, each device in the 8-character group of its padded name's base ("VTR", "CAM1"...). The
// panels' clock reads 2024-03-05.
class MkpStoreFixture : public TsxDataStoreFixture {
protected:
    static constexpr const char* kController = "QX7";

    void SetUp() override
    {
        TsxDataStoreFixture::SetUp();
        ASSERT_EQ(store.CreateNamedObject(CRlpEditor::kLogicalSourceDevices, "devlisteditor"), 1);
        ASSERT_EQ(store.CreateNamedObject(CRlpEditor::kLogicalDestDevices, "devlisteditor"), 1);
        ASSERT_EQ(store.CreateDeviceWithModel(kController, 1, 1, "QX7-REV-02"), 1);
        CQX7Editor controller(StoreContext());
        ASSERT_NO_FATAL_FAILURE(AddMkpCatalogue(controller));
        ASSERT_EQ(controller.SaveToDataStore(kController), 1);
        Prompts().Reset();
    }

    EditorContext StoreContext()
    {
        EditorContext context;
        context.store = &store;
        return context;
    }

    PanelEditorContext Context(std::tm today = LocalTime(2024, 3, 5, 10, 0, 0))
    {
        PanelEditorContext context;
        context.store = &store;
        context.localTime = [today] { return today; };
        context.backupOnEvent = [this](int event) { calls.push_back("backup " + std::to_string(event)); };
        context.programDevice = [this](const std::string& name) { calls.push_back("program " + name); };
        return context;
    }

    // A listed panel device of the model (type 4, family 1) with the node-id byte.
    void AddPanel(const std::string& name, const std::string& model, int nodeId = 0)
    {
        CQrtData header;
        header.SetName(name);
        header.SetModel(model);
        header.SetDeviceType(4);
        header.SetDeviceFamily(1);
        header.SetNodeId(nodeId);
        ASSERT_EQ(store.AddDevice(header, model), 1);
    }

    // The controller saved again without one of its devices (kind 1 a source, else a
    // destination), as the source/destination list saves it before the panels replay.
    void RemoveFromController(int kind, int deviceIndex)
    {
        CQX7Editor controller(StoreContext());
        ASSERT_EQ(controller.LoadFromDataStore(CRlpEditor::kLoadStored, kController), 1);
        CSrcDestDeviceDef* device = (kind == 1 ? controller.Sources : controller.Destinations).GetDevice(deviceIndex);
        ASSERT_NE(device, nullptr);
        device->inUse = 0;
        ASSERT_EQ(controller.SaveToDataStore(kController), 1);
    }

    // The program's calls: "backup n", "program name".
    std::vector<std::string> calls;
};

}  // namespace velk::test
