// The VDP panels in the running program: each of the eleven models made as the device-type pane
// makes it, opened in its tab (the working view's one VDP editor on the screen's grids),
// assigned, stored with OK, reopened on a fresh editor, and sent by "Send Configurations to All
// Devices" to a simulated device on loopback; the working view with a VDP-16160 as a picture.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include <QCoreApplication>
#include <QDir>
#include <QImage>

#include "PanelProgramTest.h"
#include "ShellTestSupport.h"
#include "app/PanelFamilies.h"
#include "app/VelkApp.h"
#include "app/VelkStartup.h"
#include "app/document/DocTransfer.h"
#include "app/document/VelkDoc.h"
#include "app/frame/MainFrame.h"
#include "app/frame/MainWinTab.h"
#include "app/Navigation.h"
#include "app/views/AuxGridView.h"
#include "app/views/DeviceAction.h"
#include "app/views/WorkingView.h"
#include "controller/QX7Editor.h"
#include "model/FakeDeviceDiscovery.h"
#include "panels/PanelTestData.h"
#include "panels/rlp_vdp/CVdpEditor.h"
#include "panels/rlp_vdp/VdpClasses.h"
#include "platform/Paths.h"
#include "support/ScriptedPrompt.h"
#include "support/SimulatedDevice.h"
#include "support/TestFolder.h"
#include "support/TestOutput.h"
#include "transfer/DeviceManager.h"

namespace velk::test {
namespace {

using DragKind = DeviceDrag::Kind;

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The day of writing is the one line two renderings on different days would differ in.
std::string WithoutFileDate(const std::string& file)
{
    // The pattern takes in only the label, its spacing, the @ and the digits and slashes after it,
    // so "FILE_DATE:     @03/05/2012" becomes "FILE_DATE:". Anything else on that line is still
    // compared.
    return std::regex_replace(file, std::regex("FILE_DATE:     @[0-9/]*"), "FILE_DATE:");
}

// Runs the program on a document that already holds one source and one destination, the two
// devices the tests drop on the panel grids. A test gets the editor with EditorOf, makes a device
// record and then calls Configure to bring it on screen.
class VdpPanelsAppTest : public PanelProgramTest {
protected:
    void SetUp() override
    {
        // The program has to run first: the controller editor below works on the context of its
        // document.
        StartProgram("vdp.vlk");

        CQX7Editor controller(Document().GetEditorContext());
        // The calls give back the index of the group, and the devices below refer to their groups
        // by those indexes, so 0 and 1 are asserted here.
        ASSERT_EQ(controller.SetGroupName({0, "CAM", -1}), 0);
        ASSERT_EQ(controller.SetGroupName4({0, "C", -1}), 0);
        ASSERT_EQ(controller.SetGroupName({1, "MON", -1}), 1);
        ASSERT_EQ(controller.SetGroupName4({1, "M", -1}), 1);
        // The long names are padded to eight characters and the short ones to four. The spaces
        // belong to the name: drops and expected texts have to repeat them exactly.
        CSrcDestDeviceDef camera = MakeDevice(12, "CAM1    ", "CAM1", {1, 3});
        camera.group = camera.group4 = 0;
        ASSERT_GE(controller.Sources.AddDevice(camera), 0);
        CSrcDestDeviceDef monitor = MakeDevice(3, "MON    1", "M  1", {1});
        monitor.group = monitor.group4 = 1;
        ASSERT_GE(controller.Destinations.AddDevice(monitor), 0);
        StoreController(controller);
        // Forgets what the setup prompted, so that the empty list expected at the end of a test
        // speaks of the test's own steps.
        Prompts().Reset();
    }

    CWorkingView& View() { return *app.GetWorkingView(); }
    CVdpEditor* EditorOf(const std::string& model)
    {
        // Null when the editor for the model is not a CVdpEditor, so callers assert the pointer
        // before using it.
        return dynamic_cast<CVdpEditor*>(app.Navigation.Editors()->ForModel(model));
    }
    // The device's tab opened as the diagram's "Configure" opens it.
    void Configure(const std::string& name)
    {
        CDeviceAction action(app, View());
        action.Configure(name);
    }


};

TEST_F(VdpPanelsAppTest, EveryModelIsAddedAssignedStoredReopenedAndSent)
{
    // The devices in the order they are made; the count is also the number of command files
    // expected in the transfer.
    std::vector<std::string> names;
    for (const VdpModelRow& model : VdpFamilyTable().Rows()) {
        const std::string modelName(model.model);
        const std::string name = "V " + modelName;
        SCOPED_TRACE(name);
        CVdpEditor* editor = EditorOf(modelName);
        ASSERT_NE(editor, nullptr);
        // The record comes before Configure, which is given nothing but the device's name to find
        // it by.
        ASSERT_EQ(static_cast<CHostedEditor*>(editor)->CreateDeviceRecord(name, modelName), 1);
        EXPECT_EQ(Document().Store.GetDeviceModel(name), modelName);
        Configure(name);
        ASSERT_EQ(app.Navigation.CurrentViewName, modelName);
        // The same editor object showed the previous model a pass earlier, so this fails if
        // opening the tab did not switch it over.
        ASSERT_EQ(editor->GetModel(), modelName);
        // The working view's editor fills the grids on screen.
        EXPECT_EQ(&editor->GetGrid(VdpGrid::Sources), View().Grid(AuxGrid::VdpSources, CWorkingView::kShownSet));
        // The grid is reused from model to model: a row count left from the previous pass would
        // show here.
        EXPECT_EQ(View().Grid(AuxGrid::VdpSources, CWorkingView::kShownSet)->GetRowCount(), model.sourceRows);
        // Row 2 for the source and row 1 for the destination; the reopened editor is read at the
        // same rows below.
        ASSERT_EQ(editor->DropOnGrid(VdpGrid::Sources, 2, {DragKind::Sources, {"CAM1    "}}), 1);
        ASSERT_EQ(editor->DropOnGrid(VdpGrid::Destinations, 1, {DragKind::Destinations, {"MON    1"}}), 1);
        // A model whose table row gives 0 group rows has nothing to drop on, so the step is left
        // out for it.
        if (model.sourceGroupRows > 0) {
            ASSERT_EQ(editor->DropOnGrid(VdpGrid::SourceGroups, 1, {DragKind::Sources, {"CAM1    "}}), 1);
        }
        if (model.destinationGroupRows > 0) {
            ASSERT_EQ(editor->DropOnGrid(VdpGrid::DestGroups, 1, {DragKind::Destinations, {"MON    1"}}), 1);
        }
        ASSERT_EQ(editor->OnOK(0), 1);

        auto reopened = VdpFamily().make(*CModelNames::Find(modelName), MakePanelEditorContext(app, Document()));
        ASSERT_EQ(reopened->LoadDevice(name, CRlpEditor::kLoadStored), 1);
        auto& vdp = dynamic_cast<CVdpEditor&>(*reopened);
        // GetValue takes the row, then the column: column 1 has the eight-character name, column 2
        // the four-character one.
        EXPECT_EQ(vdp.GetGrid(VdpGrid::Sources).GetValue(2, 1), "CAM1    ");
        EXPECT_EQ(vdp.GetGrid(VdpGrid::Destinations).GetValue(1, 2), "M  1");
        // With grids of its own, the values just read came from the stored copy and not from the
        // drops still on screen.
        EXPECT_NE(&vdp.GetGrid(VdpGrid::Sources), View().Grid(AuxGrid::VdpSources, CWorkingView::kShownSet))
            << "a temporary editor keeps grids of its own";
        // Every device is announced at the same loopback address and port, so the one simulated
        // device receives them all, in a single transfer with a command file for each.
        discovery.Add(Discovered(name, modelName, 4, 1, "127.0.0.1", device.TransferPort(), 3));
        names.push_back(name);
    }
    // One editor object serves every VDP model.
    EXPECT_EQ(EditorOf("VDP-16160"), EditorOf("JD-4"));

    EXPECT_EQ(Document().SendConfigurationsToAllDevices(0), 1);
    // The transfer arrives while the test goes on; without this wait, at(0) could find an empty
    // list and throw.
    ASSERT_TRUE(device.WaitForTransfers(1, 5s));
    const ReceivedTransfer transfer = device.Transfers().at(0);
    ASSERT_EQ(transfer.commandFiles.size(), names.size());
    // All files are gathered before any is compared, so the order in which the devices were sent
    // does not matter.
    std::vector<std::string> sent;
    for (size_t command = 0; command < names.size(); ++command)
        sent.push_back(FileOf(transfer, command));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string stored;
        ASSERT_EQ(Document().Store.ReadDeviceData(name, stored), 1);
        const auto file = std::find(sent.begin(), sent.end(), stored);
        ASSERT_NE(file, sent.end()) << "the device gets the stored copy the run rendered";
        // The closing "." ends the name, so a longer name that merely begins with this one does
        // not match.
        EXPECT_NE(file->find("SYSTEM_NAME:   @" + name + "."), std::string::npos);
        // The leading line break ties the match to the start of a line. Numbers are padded to four
        // places: 12 is written as "  12", and the monitor's 3 as "   3".
        EXPECT_NE(file->find("\r\nCAM1    ,CAM1,  12,  -1,  12,  -1,"), std::string::npos);
        EXPECT_NE(file->find("\r\nMON    1,M  1,   3,  -1,"), std::string::npos);
        // What an editor of the model renders from that copy.
        const std::string model = Document().Store.GetDeviceModel(name);
        auto editor = VdpFamily().make(*CModelNames::Find(model), MakePanelEditorContext(app, Document()));
        ASSERT_EQ(editor->LoadDevice(name, CRlpEditor::kLoadStored), 1);
        EXPECT_EQ(WithoutFileDate(editor->RenderConfigFile(name)), WithoutFileDate(*file));
    }
    // No step from adding to sending may have put up a message.
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{});
}

// A "VDP-16160" opened in its tab: the face over the four grids of the screen, as a picture in
// the build tree's test-output folder.
TEST_F(VdpPanelsAppTest, WorkingViewShowsTheFaceOverTheFourGrids)
{
    CVdpEditor* editor = EditorOf("VDP-16160");
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(static_cast<CHostedEditor*>(editor)->CreateDeviceRecord("STUDIO VDP", "VDP-16160"), 1);
    Configure("STUDIO VDP");
    ASSERT_EQ(app.Navigation.CurrentViewName, "VDP-16160");
    editor->DropOnGrid(VdpGrid::Sources, 1, {DragKind::Sources, {"CAM1    "}});
    editor->DropOnGrid(VdpGrid::Destinations, 2, {DragKind::Destinations, {"MON    1"}});
    editor->DropOnGrid(VdpGrid::SourceGroups, 1, {DragKind::Sources, {"CAM1    "}});
    editor->DropOnGrid(VdpGrid::DestGroups, 1, {DragKind::Destinations, {"MON    1"}});

    CMainFrame& frame = *startup->MainFrame();
    // Back to a normal window first, since a maximised one need not take the size set next; the
    // fixed size keeps the layout the same from run to run.
    frame.showNormal();
    frame.setGeometry(0, 0, 1600, 900);
    // The refresh timer is called by hand instead of waited for. Each round handles pending events
    // and then ticks; the call after the loop handles what the last tick left.
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
        frame.OnTimer(CMainFrame::kRefreshTimerId);
    }
    QCoreApplication::processEvents();
    const QImage shot = View().grab().toImage();
    const QString output = velk::test::TestOutputFolder();
    // Saving an image does not create folders, so the path is made first; mkpath also succeeds
    // when it already exists.
    QDir().mkpath(output);
    EXPECT_TRUE(shot.save(output + "/VdpWorkingView.png", "PNG"));

    const CVdpEditor::FaceLayout& layout = editor->GetFaceLayout();
    for (AuxGrid grid : {AuxGrid::VdpSources, AuxGrid::VdpDestinations, AuxGrid::VdpSourceGroups, AuxGrid::VdpDestGroups}) {
        CAuxGridView* shown = View().GridView(grid);
        ASSERT_NE(shown, nullptr);
        // Qt reports a widget visible only when its parents are shown too, so the frame has to be
        // on screen by now.
        EXPECT_TRUE(shown->isVisible()) << static_cast<int>(grid);
        // Vertical positions grow downwards: a top greater than the bottom of the layout's free
        // area means the grid starts below it.
        EXPECT_GT(shown->geometry().top(), layout.free.bottom());
    }
    // Row 1 of the view's model is the row 1 the source was dropped on, with no shift between
    // them; column 0 carries the row's label.
    EXPECT_EQ(View().GridView(AuxGrid::VdpSources)->model()->index(1, 1).data().toString(), "CAM1    ");
    EXPECT_EQ(View().GridView(AuxGrid::VdpSources)->model()->index(1, 0).data().toString(), "Entry 1");
    // A grid that is not one of the four stays hidden while the panel is open.
    EXPECT_FALSE(View().GridView(AuxGrid::SourceExclude)->isVisible());
}

}  // namespace
}  // namespace velk::test
