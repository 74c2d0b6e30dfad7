// The small MKP panels in the running program, through the editor the working view holds: made
// as a panel dropped from the palette is, assigned a function, a source, a destination and the
// default destination, stored with OK, reopened, and sent to a simulated device on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/PanelFamilies.h"
#include "app/ShellTestSupport.h"
#include "app/VelkApp.h"
#include "app/VelkStartup.h"
#include "app/document/DocTransfer.h"
#include "app/document/VelkDoc.h"
#include "app/frame/MainWinTab.h"
#include "app/Navigation.h"
#include "controller/QX7Editor.h"
#include "model/FakeDeviceDiscovery.h"
#include "panels/mkp_small/MkpSmallFixture.h"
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

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class MkpSmallAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        startup->CreateMainWindow();
        ASSERT_TRUE(startup->ProcessCommandLine({}));
        share = home.DriveRoot() / "c" / "tsx";
        fs::create_directories(share / "temp");
        ASSERT_TRUE(device.StartTransfer(share));
        device.SetProgressSteps({100});
        Document().Transfer.MountPointIPAddress = "127.0.0.1";
        Document().Transfer.MountPoint = "127.0.0.1:/c/tsx";
        ASSERT_TRUE(app.GetDeviceManager()->Start());

        CQX7Editor controller(Document().GetEditorContext());
        FillMkpCatalogue(controller);
        ASSERT_NE(Document().Store.CreateDeviceWithModel("QX7", 1, 1, "QX7-REV-02"), 0);
        ASSERT_EQ(controller.SaveToDataStore("QX7"), 1);
        Prompts().Reset();
    }
    void TearDown() override
    {
        app.GetDeviceManager()->Stop(true);
        startup->Document()->OnCloseDocument();
    }

    CVelkDoc& Document() { return *startup->Document(); }
    CHostedEditor& WorkingViewEditor() { return *app.Navigation.Editors()->ForModel("MKP-XY"); }

    // The configuration file a transfer named, as the device reads it from the share.
    std::string FileOf(const ReceivedTransfer& transfer)
    {
        const std::string& text = transfer.commandFiles.at(0);
        const size_t run = text.find("temp/");
        const size_t end = text.find(".conf", run);
        return ReadBytes(share / (text.substr(run, end - run) + ".conf"));
    }

    TestHome home;
    SettingsSandbox sandbox;
    CVelkApp app;
    std::unique_ptr<CVelkStartup> startup = std::make_unique<CVelkStartup>(app);
    FakeDeviceDiscovery discovery;
    SimulatedDevice device;
    fs::path share;
};

TEST_F(MkpSmallAppTest, AddedAssignedStoredReopenedAndSent)
{
    CHostedEditor& hosted = WorkingViewEditor();
    auto& editor = dynamic_cast<CMkpSmallEditor&>(hosted);
    // The device-type pane has the dropped panel made by its model's editor.
    ASSERT_EQ(hosted.CreateDeviceRecord("XY ONE", "MKP-XY"), 1);
    EXPECT_EQ(Document().Store.GetDeviceModel("XY ONE"), "MKP-XY");
    EXPECT_EQ(Document().Store.GetDeviceType("XY ONE"), 4);

    hosted.LoadDevice("XY ONE", "MKP-XY", CRlpEditor::kLoadEditCopy);  // the tab opens
    editor.SetCurrentButton(59);
    hosted.OnFunctionDblClk("Take", "Panel Functions");
    CRlpEditor::SetPaneMode(CRlpEditor::PaneMode::PanelKeys);
    editor.SetCurrentButton(23 | CMkpSmallEditor::kUpperHalf);
    hosted.OnSourceDblClk("VTR     ");
    editor.SetCurrentButton(20 | CMkpSmallEditor::kUpperHalf);
    hosted.OnDestinationDblClk("MON    2");
    ASSERT_EQ(editor.DropOnDefaultDestination(MkpDrag{DragKind::Destinations, {"MON    2"}, {}, {}}), 1);
    ASSERT_EQ(hosted.OnOK(0), 1);

    hosted.LoadDevice("XY ONE", "MKP-XY", CRlpEditor::kLoadStored);
    EXPECT_EQ(editor.GetButtons().GetFunctionNumber(60), 1);
    EXPECT_EQ(editor.GetButtons().GetUpperDevice(24), 5);
    EXPECT_EQ(editor.GetButtons().GetUpperDevice(21), 4);
    EXPECT_EQ(editor.GetDefaultDestination(), 4);

    discovery.Add(Discovered("XY ONE", "MKP-XY", 4, 1, "127.0.0.1", device.TransferPort(), 5));
    EXPECT_EQ(Document().SendConfigurationsToAllDevices(1), 1);
    ASSERT_TRUE(device.WaitForTransfers(1, 5s));
    const std::string sent = FileOf(device.Transfers().at(0));
    std::string stored;
    ASSERT_EQ(Document().Store.ReadDeviceData("XY ONE", stored), 1);
    EXPECT_EQ(sent, stored);
    for (const char* line : {"MON    2,M  2,   4,   4,", "VTR     ,VTR ,   5,", "051,   8,   1,  -1\r\n",
                             "012,   2,   1,   0\r\n", "015,   1,   1,   1\r\n", "ZLNK_NODE_ID:  @005\r\n"})
        EXPECT_NE(sent.find(line), std::string::npos) << line;
}

// An entry as "group/function/upper/lower/upper label/lower label". A pair key's function
// number is not kept by the file (its row holds the rows of its halves there): "*".
std::string Describe(const CMkpSmallEditor& editor, int entry)
{
    const CButtonList& keys = editor.GetButtons();
    const int group = keys.GetFunctionGroup(entry);
    const std::string function = group == 13 || group == 17 ? "*" : std::to_string(keys.GetFunctionNumber(entry));
    return std::to_string(group) + "/" + function + "/" +
           std::to_string(keys.GetUpperDevice(entry)) + "/" + std::to_string(keys.GetLowerDevice(entry)) + "/" +
           keys.GetUpperLabel(entry) + "/" + keys.GetLowerLabel(entry);
}

// MKP-MX, MKP-SX, MKP-1 and MKP-2 the same way, each with its own keys.
struct ModelCase {
    const char* model;
    int functionAfter;  // the entry selected before the function double click
    int sourceEntry;
    int destinationEntry;
    const char* functionRow;
};

class MkpSmallModelAppTest : public MkpSmallAppTest, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(MkpSmallModelAppTest, AddedAssignedStoredReopenedAndSent)
{
    const ModelCase& c = GetParam();
    CHostedEditor& hosted = *app.Navigation.Editors()->ForModel(c.model);
    auto& editor = dynamic_cast<CMkpSmallEditor&>(hosted);
    const std::string name = std::string("P ") + c.model;
    ASSERT_EQ(hosted.CreateDeviceRecord(name, c.model), 1);
    EXPECT_EQ(Document().Store.GetDeviceModel(name), c.model);

    hosted.LoadDevice(name, c.model, CRlpEditor::kLoadEditCopy);  // the tab opens
    editor.SetCurrentButton(c.functionAfter);
    hosted.OnFunctionDblClk("Take", "Panel Functions");
    editor.DropOnEntry(MkpDrag{DragKind::Sources, {"VTR     "}, {}, {}}, c.sourceEntry, true);
    editor.DropOnEntry(MkpDrag{DragKind::Destinations, {"MON    2"}, {}, {}}, c.destinationEntry, false);
    ASSERT_EQ(editor.DropOnDefaultDestination(MkpDrag{DragKind::Destinations, {"MON    2"}, {}, {}}), 1);
    std::vector<std::string> assigned;
    for (int entry = 0; entry < editor.GetButtons().GetButtonCount(); ++entry)
        assigned.push_back(Describe(editor, entry));
    ASSERT_EQ(hosted.OnOK(0), 1);

    hosted.LoadDevice(name, c.model, CRlpEditor::kLoadStored);
    std::vector<std::string> reopened;
    for (int entry = 0; entry < editor.GetButtons().GetButtonCount(); ++entry)
        reopened.push_back(Describe(editor, entry));
    EXPECT_EQ(reopened, assigned);
    EXPECT_EQ(editor.GetDefaultDestination(), 4);

    discovery.Add(Discovered(name, c.model, 4, 1, "127.0.0.1", device.TransferPort(), 5));
    EXPECT_EQ(Document().SendConfigurationsToAllDevices(1), 1);
    ASSERT_TRUE(device.WaitForTransfers(1, 5s));
    const std::string sent = FileOf(device.Transfers().at(0));
    std::string stored;
    ASSERT_EQ(Document().Store.ReadDeviceData(name, stored), 1);
    EXPECT_EQ(sent, stored);
    for (const char* line : {"MON    2,M  2,   4,   4,", "VTR     ,VTR ,   5,", c.functionRow, "ZLNK_NODE_ID:  @005\r\n"})
        EXPECT_NE(sent.find(line), std::string::npos) << line;
}

// MKP-MX and MKP-SX: a device key takes the source's and the destination's groups. MKP-1: a
// source key and a destination key. MKP-2: a source key and the pair key's lower half.
INSTANTIATE_TEST_SUITE_P(Models, MkpSmallModelAppTest,
                         ::testing::Values(ModelCase{"MKP-MX", 0, 2, 2, "001,   8,   1,  -1\r\n"},
                                           ModelCase{"MKP-SX", 0, 2, 2, "001,   8,   1,  -1\r\n"},
                                           ModelCase{"MKP-1", 5, 21, 3, "005,   8,   1,  -1\r\n"},
                                           ModelCase{"MKP-2", 5, 20, 1, "005,   8,   1,  -1\r\n"}),
                         [](const auto& info) {
                             std::string name = info.param.model;
                             name.erase(name.find('-'), 1);
                             return name;
                         });

}  // namespace
}  // namespace velk::test
