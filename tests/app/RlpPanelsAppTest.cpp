// The RLP panels in the running program: an RLP-SD16 and an RLP-XY/16 added from the palette,
// assigned on their working-view editors, stored, the document saved and opened again, and
// both sent by "Send Configurations to All Devices" to a simulated device on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <regex>

#include <QDockWidget>
#include <QTreeWidget>

#include "ShellTestSupport.h"
#include "app/PanelFamilies.h"
#include "app/VelkApp.h"
#include "app/VelkStartup.h"
#include "app/document/DocTransfer.h"
#include "app/document/VelkDoc.h"
#include "app/frame/DevTypeDockingWnd.h"
#include "app/frame/DeviceNameDlg.h"
#include "app/frame/MainFrame.h"
#include "app/frame/MainWinTab.h"
#include "app/frame/RLPNewPanelTypeSelDlg.h"
#include "controller/QX7Editor.h"
#include "model/FakeDeviceDiscovery.h"
#include "panels/PanelTestData.h"
#include "panels/rlp_vdp/RlpFamily.h"
#include "platform/Paths.h"
#include "support/ScriptedPrompt.h"
#include "support/SimulatedDevice.h"
#include "support/TestFolder.h"
#include "transfer/DeviceManager.h"

namespace velk::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The day of writing is the one line two renderings on different days would differ in.
std::string WithoutFileDate(const std::string& file)
{
    return std::regex_replace(file, std::regex("FILE_DATE:     @[0-9/]*"), "FILE_DATE:");
}

class RlpPanelsAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        startup->CreateMainWindow();
        ASSERT_TRUE(startup->ProcessCommandLine({}));
        vlk = home.Folder() / "studio" / "rlp.vlk";
        fs::create_directories(vlk.parent_path());
        share = home.DriveRoot() / "c" / "tsx";
        fs::create_directories(share / "temp");
        ASSERT_TRUE(device.StartTransfer(share));
        device.SetProgressSteps({100});
        ASSERT_TRUE(app.GetDeviceManager()->Start());

        CQX7Editor controller(Document().GetEditorContext());
        ASSERT_EQ(controller.SetGroupName({0, "CAM", -1}), 0);
        ASSERT_EQ(controller.SetGroupName({1, "MON", -1}), 1);
        for (const auto& [index, name] : std::vector<std::pair<int, std::string>>{{1, "CAM    1"}, {2, "CAM    2"}}) {
            CSrcDestDeviceDef source = MakeDevice(index, name, "C  " + name.substr(7), {1, 2});
            source.group = 0;
            ASSERT_GE(controller.Sources.AddDevice(source), 0);
        }
        CSrcDestDeviceDef monitor = MakeDevice(3, "MON    1", "M  1", {1});
        monitor.group = 1;
        ASSERT_GE(controller.Destinations.AddDevice(monitor), 0);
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
    CRlpFamilyEditor& EditorOf(const std::string& model)
    {
        return dynamic_cast<CRlpFamilyEditor&>(*app.MainTabCtrl->Editors().ForModel(model));
    }

    // A "Panel" dragged from the palette and dropped: its name and model asked for.
    void AddFromPalette(const std::string& name, const std::string& model)
    {
        auto* pane = dynamic_cast<CDevTypeDockingWnd*>(app.MainFrame->DockPane(CMainFrame::kDeviceTypesPane)->widget());
        ASSERT_NE(pane, nullptr);
        app.CurrentViewName = "mainview";
        pane->RefreshForView();
        const auto found = pane->Tree()->findItems("Panel", Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty());
        pane->Tree()->clearSelection();
        found.front()->setSelected(true);
        pane->OnBeginDrag();
        Prompts().AnswerDialog([name](ModalDialog& dialog) {
            auto& names = dynamic_cast<CDeviceNameDlg&>(dialog);
            names.Name = name;
            return names.OnOK() ? IDOK : IDCANCEL;
        });
        Prompts().AnswerDialog([model](ModalDialog& dialog) {
            dynamic_cast<CRLPNewPanelTypeSelDlg&>(dialog).ChosenModel = model;
            return IDOK;
        });
        pane->OnLButtonUp();
        EXPECT_EQ(Document().Store.GetDeviceModel(name), model);
    }

    std::string FileOf(const ReceivedTransfer& transfer, size_t command)
    {
        const std::string& text = transfer.commandFiles.at(command);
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
    fs::path vlk;
    fs::path share;
};

TEST_F(RlpPanelsAppTest, PanelsAddedAssignedReopenedAndSentAreWhatTheEditorRenders)
{
    AddFromPalette("SD PANEL", "RLP-SD16");
    AddFromPalette("XY PANEL", "RLP-XY/16");

    // Assigned in the working view's editors, OK stores.
    for (const auto& [name, model] : {std::pair{"SD PANEL", "RLP-SD16"}, std::pair{"XY PANEL", "RLP-XY/16"}}) {
        CRlpFamilyEditor& editor = EditorOf(model);
        ASSERT_EQ(editor.LoadDevice(name, CRlpEditor::kLoadEditCopy), 1);
        EXPECT_EQ(editor.DropOnKey({1, {"CAM    1", "CAM    2"}}, 10).assigned, 2) << "keypad keys 1 and 2";
        EXPECT_EQ(editor.DropOnKey({2, {"MON    1"}}, 10).assigned, 1);
        EXPECT_EQ(editor.DropOnKey({1, {"CAM    2"}}, 34).assigned, 1) << "Src 1";
        EXPECT_EQ(editor.DropOnKey({2, {"MON    1"}}, 16).assigned, 1) << "Dest 1";
        EXPECT_EQ(editor.OnOK(0), 1);
    }

    // The document saved and opened again.
    ASSERT_EQ(Document().OnSaveDocument(vlk.string()), 1);
    ASSERT_TRUE(Document().FileOpen(vlk.string()));
    for (const char* name : {"SD PANEL", "XY PANEL"}) {
        std::string stored;
        ASSERT_EQ(Document().Store.ReadDeviceData(name, stored), 1) << name;
        EXPECT_NE(stored.find("CAM    2,C  2,26,Y\r\n"), std::string::npos) << name;
        EXPECT_NE(stored.find("MON    1,M  1,22,Y\r\n"), std::string::npos) << name;
    }

    Document().Transfer.MountPointIPAddress = "127.0.0.1";
    Document().Transfer.MountPoint = "127.0.0.1:/c/tsx";
    discovery.Add(Discovered("SD PANEL", "RLP-SD16", 4, 1, "127.0.0.1", device.TransferPort(), 3));
    discovery.Add(Discovered("XY PANEL", "RLP-XY/16", 4, 1, "127.0.0.1", device.TransferPort(), 4));
    EXPECT_EQ(Document().SendConfigurationsToAllDevices(0), 1);
    ASSERT_TRUE(device.WaitForTransfers(1, 5s));
    const ReceivedTransfer transfer = device.Transfers().at(0);
    ASSERT_EQ(transfer.commandFiles.size(), 2u);
    const std::vector<std::string> sent = {FileOf(transfer, 0), FileOf(transfer, 1)};
    for (const auto& [name, model] : {std::pair{"SD PANEL", "RLP-SD16"}, std::pair{"XY PANEL", "RLP-XY/16"}}) {
        SCOPED_TRACE(name);
        std::string stored;
        ASSERT_EQ(Document().Store.ReadDeviceData(name, stored), 1);
        const auto file = std::find(sent.begin(), sent.end(), stored);
        ASSERT_NE(file, sent.end()) << "the device gets the stored copy the run rendered";
        // What an editor of the model renders from that copy.
        auto editor = RlpFamily().make(*CModelNames::Find(model), MakePanelEditorContext(app, Document()));
        ASSERT_EQ(editor->LoadDevice(name, CRlpEditor::kLoadStored), 1);
        EXPECT_EQ(WithoutFileDate(editor->RenderConfigFile(name)), WithoutFileDate(*file));
        EXPECT_NE(file->find("ZLNK_NODE_ID:  @00"), std::string::npos) << "the node id from the roll call";
    }
}

}  // namespace
}  // namespace velk::test
