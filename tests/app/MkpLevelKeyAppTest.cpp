// The level-key panels as the running program has them: each model made from the device-type
// pane's drop, opened in its tab, assigned, stored with OK, read back, and sent to a simulated
// device by "Send Configurations to All Devices".
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "PanelProgramTest.h"
#include "ShellTestSupport.h"
#include "app/PanelFamilies.h"
#include "app/VelkApp.h"
#include "app/VelkStartup.h"
#include "app/document/DocTransfer.h"
#include "app/document/VelkDoc.h"
#include "app/frame/MainWinTab.h"
#include "app/Navigation.h"
#include "app/views/WorkingView.h"
#include "controller/QX7Editor.h"
#include "model/FakeDeviceDiscovery.h"
#include "panels/PanelTestData.h"
#include "panels/mkp_template/MkpLevelKeyClasses.h"
#include "panels/mkp_template/MkpLevelKeyEditor.h"
#include "platform/Paths.h"
#include "support/ScriptedPrompt.h"
#include "support/SimulatedDevice.h"
#include "support/TestFolder.h"
#include "transfer/DeviceManager.h"

namespace velk::test {
namespace {

using DragKind = DeviceDrag::Kind;

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Puts one source and one destination on each of four level-key models and follows them through
// the stored record into the sent file. The fixture stores a controller holding the two devices,
// which must exist before a key can refer to them. For each model the test makes a record, loads
// it straight into the registered editor, assigns, stores, and rereads with a new editor. The
// panels are sent together only after the last one is stored.
class MkpLevelKeyAppTest : public PanelProgramTest {
protected:
    void SetUp() override
    {
        StartProgram("levels.vlk");

        CQX7Editor controller(Document().GetEditorContext());
        ASSERT_GE(controller.Sources.AddDevice(MakeDevice(5, "VTR", "VTR", {1})), 0);
        ASSERT_GE(controller.Destinations.AddDevice(MakeDevice(2, "MON    1", "M  1", {1})), 0);
        StoreController(controller);
        Prompts().Reset();
    }

    // The working view's editor object of a model (the program registered the family).
    CMkpLevelKeyEditor* EditorOf(const std::string& model)
    {
        // Gives null for a model without an editor of this type. Two models may give the same
        // object, so what it holds is whatever was loaded last.
        return dynamic_cast<CMkpLevelKeyEditor*>(app.Navigation.Editors()->ForModel(model));
    }


};

TEST_F(MkpLevelKeyAppTest, EveryModelIsAddedAssignedStoredReopenedAndSent)
{
    const std::vector<std::pair<std::string, std::string>> panels = {
        {"LK 36", "MKP-36"}, {"LK 36-2", "MKP-36-2"}, {"LK 72", "MKP-72"}, {"LK 72-2", "MKP-72-2"}};
    for (const auto& [name, model] : panels) {
        SCOPED_TRACE(model);
        CMkpLevelKeyEditor* editor = EditorOf(model);
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(static_cast<CHostedEditor*>(editor)->CreateDeviceRecord(name, model), 1);
        EXPECT_EQ(Document().Store.GetDeviceModel(name), model);
        // The model is passed along with the name because one editor object serves several models;
        // the next line checks that it switched.
        editor->LoadDevice(name, model, CRlpEditor::kLoadEditCopy);
        ASSERT_EQ(editor->GetModel(), model);
        // Keys 4 and 24 are both below 36, so the same two drops fit the 36-key and the 72-key
        // panels.
        editor->DropOnKey(4, true, {DragKind::Sources, {"VTR     "}});
        editor->DropOnKey(24, true, {DragKind::Destinations, {"MON    1"}});
        ASSERT_EQ(editor->OnOK(0), 1);

        // The shared editor would still show its own assignments; a new one has to read devices 5
        // and 2 from the record.
        auto reopened = MkpLevelKeyFamily().make(*CModelNames::Find(model), MakePanelEditorContext(app, Document()));
        ASSERT_EQ(reopened->LoadDevice(name, CRlpEditor::kLoadStored), 1);
        EXPECT_EQ(reopened->GetButtons().GetUpperDevice(4), 5);
        EXPECT_EQ(reopened->GetButtons().GetUpperDevice(24), 2);
        // Added once the panel is stored, with the simulated device's port, so that the send finds
        // a device for each record.
        discovery.Add(Discovered(name, model, 4, 1, "127.0.0.1", device.TransferPort(), 3));
    }
    // The editors of a class are one object: the 36-key panels share theirs.
    EXPECT_EQ(EditorOf("MKP-36"), EditorOf("MKP-36-2"));

    EXPECT_EQ(Document().SendConfigurationsToAllDevices(0), 1);
    // Waits up to five seconds for the one transfer, which holds a command file for each panel.
    ASSERT_TRUE(device.WaitForTransfers(1, 5s));
    const ReceivedTransfer transfer = device.Transfers().at(0);
    ASSERT_EQ(transfer.commandFiles.size(), panels.size());
    for (size_t command = 0; command < panels.size(); ++command) {
        const std::string sent = FileOf(transfer, command);
        EXPECT_NE(sent.find("[PANEL_KEY_FUNCTION_DEFINITIONS_START]"), std::string::npos);
        // Numbers are filled with blanks to four characters here, so device 5 reads "5   " and the
        // unused field "-1  ".
        EXPECT_NE(sent.find("VTR     ,VTR ,5   ,-1  "), std::string::npos) << command;
        EXPECT_NE(sent.find("MON    1,M  1,2   ,-1  "), std::string::npos) << command;
    }
    // Nothing may have been asked or reported since the fixture cleared the prompt record.
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{});
}

}  // namespace
}  // namespace velk::test
