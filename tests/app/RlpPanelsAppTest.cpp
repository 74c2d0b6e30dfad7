// The RLP panels in the running program: an RLP-SD16, an RLP-XY/16, an RLP-MX/16, an RLP-SX/16,
// an RLP-2, an RLP-32 and an RLP-64/8 added from the palette, assigned on their working-view editors, stored, the
// document saved and opened again, and all sent by "Send Configurations to All Devices" to a
// simulated device on loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <regex>
#include <vector>

#include <QDockWidget>
#include <QTreeWidget>

#include "PanelProgramTest.h"
#include "app/PanelFamilies.h"
#include "app/document/DocTransfer.h"
#include "app/frame/DevTypeDockingWnd.h"
#include "app/frame/DeviceNameDlg.h"
#include "app/frame/MainFrame.h"
#include "app/frame/MainWinTab.h"
#include "app/Navigation.h"
#include "app/frame/RLPNewPanelTypeSelDlg.h"
#include "panels/PanelTestData.h"
#include "panels/rlp_vdp/RlpClasses.h"
#include "panels/rlp_vdp/RlpFamilyEditor.h"
#include "support/ScriptedPrompt.h"

namespace velk::test {
namespace {

using DragKind = DeviceDrag::Kind;

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The day of writing is the one line two renderings on different days would differ in.
std::string WithoutFileDate(const std::string& file)
{
    return std::regex_replace(file, std::regex("FILE_DATE:     @[0-9/]*"), "FILE_DATE:");
}

class RlpPanelsAppTest : public PanelProgramTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartProgram("rlp.vlk"));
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
        ASSERT_NO_FATAL_FAILURE(StoreController(controller));
        Prompts().Reset();
    }

    CRlpFamilyEditor& EditorOf(const std::string& model)
    {
        return dynamic_cast<CRlpFamilyEditor&>(*app.Navigation.Editors()->ForModel(model));
    }

    // A "Panel" dragged from the palette and dropped: its name and model asked for.
    void AddFromPalette(const std::string& name, const std::string& model)
    {
        QDockWidget* dock = app.Navigation.MainFrame->DockPane(CMainFrame::kDeviceTypesPane);
        auto* pane = dynamic_cast<CDevTypeDockingWnd*>(dock->widget());
        ASSERT_NE(pane, nullptr);
        app.Navigation.CurrentViewName = "mainview";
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

    const fs::path vlk = DocumentPath("rlp.vlk");
};

// Each panel of the test: its model, how it is assigned on the working view's editor, and rows
// its stored file holds afterwards.
struct AppPanel {
    const char* name;
    const char* model;
    std::function<void(CRlpFamilyEditor&)> assign;
    std::vector<const char*> rows;
    int nodeId;
};

// The 70-key panels: keypad keys 1 and 2, "Src 1" and "Dest 1".
void AssignSeventyKeys(CRlpFamilyEditor& editor)
{
    EXPECT_EQ(editor.DropOnKey({DragKind::Sources, {"CAM    1", "CAM    2"}}, 10).assigned, 2) << "keypad keys 1 and 2";
    EXPECT_EQ(editor.DropOnKey({DragKind::Destinations, {"MON    1"}}, 10).assigned, 1);
    EXPECT_EQ(editor.DropOnKey({DragKind::Sources, {"CAM    2"}}, 34).assigned, 1) << "Src 1";
    EXPECT_EQ(editor.DropOnKey({DragKind::Destinations, {"MON    1"}}, 16).assigned, 1) << "Dest 1";
}

// The 38-key bodies: keypad keys 1 and 2, the default destination.
void AssignBody(CRlpFamilyEditor& editor)
{
    EXPECT_EQ(editor.DropOnKey({DragKind::Sources, {"CAM    1", "CAM    2"}}, 1).assigned, 2) << "keypad keys 1 and 2";
    EXPECT_EQ(editor.DropOnKey({DragKind::Destinations, {"MON    1"}}, 1).assigned, 1);
    EXPECT_EQ(editor.DropOnDefaultDestination({DragKind::Destinations, {"MON    1"}}).assigned, 1);
}

// RLP-2: keypad keys 1 and 2, the first direct source key, the upper half of "Dest".
void AssignRlp2(CRlpFamilyEditor& editor)
{
    EXPECT_EQ(editor.DropOnKey({DragKind::Sources, {"CAM    1", "CAM    2"}}, 7).assigned, 2) << "keypad keys 1 and 2";
    EXPECT_EQ(editor.DropOnKey({DragKind::Destinations, {"MON    1"}}, 7).assigned, 1);
    EXPECT_EQ(editor.DropOnKey({DragKind::Sources, {"CAM    2"}}, 18).assigned, 1) << "the first direct source key";
    EXPECT_EQ(editor.DropOnKey({DragKind::Destinations, {"MON    1"}}, 1).assigned, 1) << "Dest";
}

// RLP-32: two source keys from key 17 on (the second is key 22), the default destination.
void AssignRlp32(CRlpFamilyEditor& editor)
{
    EXPECT_EQ(editor.DropOnKey({DragKind::Sources, {"CAM    1", "CAM    2"}}, 17).assigned, 2);
    EXPECT_EQ(editor.DropOnDefaultDestination({DragKind::Destinations, {"MON    1"}}).assigned, 1);
}

// RLP-64/8: the upper and the lower half of key 3, the upper half of the destination key.
void AssignRlp64(CRlpFamilyEditor& editor)
{
    EXPECT_EQ(editor.DropOnKey({DragKind::Sources, {"CAM    1"}}, 3).assigned, 1);
    EXPECT_EQ(editor.DropOnKey({DragKind::Sources, {"CAM    2"}}, 3, true).assigned, 1);
    EXPECT_EQ(editor.DropOnKey({DragKind::Destinations, {"MON    1"}}, 21).assigned, 1);
}

const AppPanel kPanels[] = {
    {"SD PANEL", "RLP-SD16", AssignSeventyKeys, {"CAM    2,C  2,26,Y\r\n", "MON    1,M  1,22,Y\r\n"}, 3},
    {"XY PANEL", "RLP-XY/16", AssignSeventyKeys, {"CAM    2,C  2,26,Y\r\n", "MON    1,M  1,22,Y\r\n"}, 4},
    {"MX PANEL", "RLP-MX/16", AssignBody, {"CAM     ,C   ,01\r\n", "MON    1,M  1,22,Y\r\n"}, 5},
    {"SX PANEL", "RLP-SX/16", AssignBody, {"CAM     ,C   ,01\r\n", "MON    1,M  1,22,Y\r\n"}, 6},
    {"RLP2 PANEL", "RLP-2", AssignRlp2, {"CAM    2,C  2,26,Y\r\n", "MON    1,M  1,22,Y\r\n"}, 7},
    {"RLP32 PANEL", "RLP-32", AssignRlp32,
     {"CAM    1,C  1,40,Y\r\nCAM    2,C  2,41,Y\r\n", "MON    1,M  1,22,Y\r\n", "CAM    1,C  1,1   ,1   ,-1  ,"}, 8},
    {"RLP64 PANEL", "RLP-64/8", AssignRlp64,
     {"CAM    1,C  1,26,Y\r\nCAM    2,C  2,85,Y\r\n", "MON    1,M  1,22,Y\r\n", "SYSTEM_NAME:   @RLP64 PANEL.RLP-64/8"},
     9},
};

TEST_F(RlpPanelsAppTest, PanelsAddedAssignedReopenedAndSentAreWhatTheEditorRenders)
{
    for (const AppPanel& panel : kPanels)
        AddFromPalette(panel.name, panel.model);

    // Assigned in the working view's editors, OK stores.
    for (const AppPanel& panel : kPanels) {
        SCOPED_TRACE(panel.model);
        CRlpFamilyEditor& editor = EditorOf(panel.model);
        ASSERT_EQ(editor.LoadDevice(panel.name, CRlpEditor::kLoadEditCopy), 1);
        panel.assign(editor);
        EXPECT_EQ(editor.OnOK(0), 1);
    }

    // The document saved and opened again.
    ASSERT_EQ(Document().OnSaveDocument(vlk.string()), 1);
    ASSERT_TRUE(Document().FileOpen(vlk.string()));
    for (const AppPanel& panel : kPanels) {
        std::string stored;
        ASSERT_EQ(Document().Store.ReadDeviceData(panel.name, stored), 1) << panel.name;
        for (const char* row : panel.rows)
            EXPECT_NE(stored.find(row), std::string::npos) << panel.name << ": " << row;
    }

    Document().Transfer.MountPointIPAddress = "127.0.0.1";
    Document().Transfer.MountPoint = "127.0.0.1:/c/tsx";
    for (const AppPanel& panel : kPanels)
        discovery.Add(Discovered(panel.name, panel.model, 4, 1, "127.0.0.1", device.TransferPort(), panel.nodeId));
    EXPECT_EQ(Document().SendConfigurationsToAllDevices(0), 1);
    ASSERT_TRUE(device.WaitForTransfers(1, 5s));
    const ReceivedTransfer transfer = device.Transfers().at(0);
    ASSERT_EQ(transfer.commandFiles.size(), std::size(kPanels));
    std::vector<std::string> sent;
    for (size_t command = 0; command < transfer.commandFiles.size(); ++command)
        sent.push_back(FileOf(transfer, command));
    for (const AppPanel& panel : kPanels) {
        SCOPED_TRACE(panel.name);
        std::string stored;
        ASSERT_EQ(Document().Store.ReadDeviceData(panel.name, stored), 1);
        const auto file = std::find(sent.begin(), sent.end(), stored);
        ASSERT_NE(file, sent.end()) << "the device gets the stored copy the run rendered";
        // What an editor of the model renders from that copy.
        auto editor = RlpFamily().make(*CModelNames::Find(panel.model), MakePanelEditorContext(app, Document()));
        ASSERT_EQ(editor->LoadDevice(panel.name, CRlpEditor::kLoadStored), 1);
        EXPECT_EQ(WithoutFileDate(editor->RenderConfigFile(panel.name)), WithoutFileDate(*file));
        EXPECT_NE(file->find("ZLNK_NODE_ID:  @00" + std::to_string(panel.nodeId)), std::string::npos)
            << "the node id from the roll call";
        for (const char* row : panel.rows)
            EXPECT_NE(file->find(row), std::string::npos) << row;
    }
}

}  // namespace
}  // namespace velk::test
