// The template panels as the running program has them: MKP-48 and MKP-32 panels and their
// templates made by their editors, opened in their tabs (the source grid beside the keys),
// assigned, given a template through "Select Template", stored with OK, read back, and sent to
// a simulated device by "Send Configurations to All Devices" with what they inherit. (The 64-,
// 128- and 192-key panels have their own program test.)
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include <QCoreApplication>
#include <QImage>

#include "MkpTemplateProgramTest.h"
#include "ShellTestSupport.h"
#include "app/frame/MainTabStrip.h"
#include "app/PanelFamilies.h"
#include "app/VelkApp.h"
#include "app/VelkStartup.h"
#include "app/document/VelkDoc.h"
#include "app/frame/MainFrame.h"
#include "app/Navigation.h"
#include "app/views/EditorRegistry.h"
#include "app/views/WorkingView.h"
#include "controller/QX7Editor.h"
#include "model/FakeDeviceDiscovery.h"
#include "panels/PanelTestData.h"
#include "panels/mkp_template/MkpTemplateClasses.h"
#include "panels/mkp_template/MkpTemplateEditor.h"
#include "panels/mkp_template/TemplatePanelSelectDlg.h"
#include "support/ScriptedPrompt.h"
#include "support/SimulatedDevice.h"
#include "support/TestFolder.h"
#include "transfer/DeviceManager.h"

namespace velk::test {
namespace {

using DragKind = DeviceDrag::Kind;

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class MkpTemplateAppTest : public MkpTemplateProgramTest<CMkpTemplateEditor> {
protected:
    void SetUp() override { StartWithController("templates.vlk"); }
};

TEST_F(MkpTemplateAppTest, TemplatePanelsAreAssignedStoredReopenedAndSentWithWhatTheyInherit)
{
    struct Panel {
        std::string model;
        std::string name;
        std::string templateName;
        AuxGrid grid;
    };
    const Panel panels[] = {{"MKP-48", "P48", "T48", AuxGrid::Mkp48Sources},
                            {"MKP-32", "P32", "T32", AuxGrid::Mkp32Sources}};
    for (const Panel& panel : panels) {
        SCOPED_TRACE(panel.model);
        CMkpTemplateEditor* editor = EditorOf(panel.model);
        ASSERT_NE(editor, nullptr);
        for (const std::string& name : {panel.templateName, panel.name}) {
            ASSERT_EQ(static_cast<CHostedEditor*>(editor)->CreateDeviceRecord(name, panel.model), 1);
            discovery.Add(Discovered(name, panel.model, 4, 1, "127.0.0.1", device.TransferPort(), 3));
        }

        // The template: VTR on source row 1, and on the MKP-48 VTR on source key 0, on the
        // MKP-32 MON 1 on key 0.
        OpenTab(panel.templateName);
        ASSERT_EQ(app.Navigation.CurrentViewName, panel.model);
        if (panel.model == "MKP-48")
            editor->DropOnKey(0, true, {DragKind::Sources, {"VTR     "}});
        else
            editor->DropOnKey(0, true, {DragKind::Destinations, {"MON    1"}});
        editor->DropOnGrid(1, {"VTR     "});
        ASSERT_EQ(editor->OnOK(0), 1);

        // The panel: its own on key 1 and source row 5, key 0 and row 1 inherit.
        OpenTab(panel.name);
        SelectTemplate(panel.templateName);
        EXPECT_EQ(editor->GetTemplateName(), panel.templateName);
        if (panel.model == "MKP-48")
            editor->DropOnKey(1, true, {DragKind::Sources, {"CAM     "}});
        else
            editor->DropOnKey(1, true, {DragKind::Destinations, {"REC    2"}});
        editor->DropOnGrid(5, {"VTR     "});
        editor->ToggleKeyInherit(0);
        // The grid's own command reaches the editor that holds its rows.
        CAuxGridTable* grid = View().Grid(panel.grid, CWorkingView::kShownSet);
        ASSERT_NE(grid, nullptr);
        grid->SetInheritOnRows({{}, 1, 1}, 1, true);
        EXPECT_EQ(editor->GetButtons().IsInherited(16), 1);
        EXPECT_EQ(grid->GetValue(1, 3), "Inheriting");
        EXPECT_EQ(grid->GetValue(1, 1), "VTR     ");
        // The main window (not shown) with the strip, the keys and the source grid in the working
        // view, for a person to look at.
        startup->MainFrame()->resize(1400, 900);
        QImage face(startup->MainFrame()->size(), QImage::Format_RGB32);
        startup->MainFrame()->render(&face);
        EXPECT_TRUE(grid->IsVisible());
        EXPECT_EQ(grid->GetPlacement().x, 20);
        fs::create_directories(VELK_TEST_ARTEFACTS);
        const std::string picture = std::string(VELK_TEST_ARTEFACTS) + "/working_view_" + panel.model + ".png";
        EXPECT_TRUE(face.save(QString::fromStdString(picture)));
        ASSERT_EQ(editor->OnOK(0), 1);

        std::string stored;
        ASSERT_EQ(Document().Store.ReadDeviceData(panel.name, stored), 1);
        EXPECT_NE(stored.find("\r\n      20,       5\r\n"), std::string::npos) << "the aux row of source row 5";
        EXPECT_NE(stored.find("[PANEL_TEMPLATE_ASSIGNMENT]\r\n" + panel.templateName + "\r\n"), std::string::npos);
        auto reopened = MkpTemplateFamily().make(*CModelNames::Find(panel.model), MakePanelEditorContext(app, Document()));
        auto* reread = dynamic_cast<CMkpTemplateEditor*>(reopened.get());
        ASSERT_EQ(reread->LoadDevice(panel.name, CRlpEditor::kLoadStored), 1);
        ASSERT_NE(reread->GetTemplateEditor(), nullptr);
        EXPECT_EQ(reread->GetButtons().GetAuxDevice(20), 5);
        EXPECT_EQ(reread->EffectiveEntry(0)->GetUpperDevice(), panel.model == "MKP-48" ? 5 : 2);
    }

    EXPECT_EQ(Document().SendConfigurationsToAllDevices(0), 1);
    ASSERT_TRUE(device.WaitForTransfers(1, 5s));
    const ReceivedTransfer transfer = device.Transfers().at(0);
    ASSERT_EQ(transfer.commandFiles.size(), 4u);
    std::map<std::string, std::string> sent;
    for (const std::string& text : transfer.commandFiles) {
        const size_t run = text.find("temp/");
        const size_t end = text.find(".conf", run);
        const std::string file = ReadBytes(share / (text.substr(run, end - run) + ".conf"));
        const std::string label = "\nSYSTEM_NAME:   @";
        const size_t name = file.find(label);
        const size_t from = name + label.size();
        ASSERT_NE(name, std::string::npos);
        sent[file.substr(from, file.find('.', from) - from)] = file;
    }
    const std::string& p48 = sent["P48"];
    EXPECT_EQ(p48.find("[PANEL_TEMPLATE_ASSIGNMENT]"), std::string::npos);
    EXPECT_EQ(p48.find("[AUX_BUTTON_LIST_DEFINITIONS_START]"), std::string::npos);
    EXPECT_NE(p48.find("\r\n000,       1,       0,       1\r\n"), std::string::npos) << "key 0 the template's VTR";
    EXPECT_NE(p48.find("\r\n001,       1,       1,       2\r\n"), std::string::npos) << "key 1 its own CAM";
    EXPECT_NE(p48.find("ZLNK_NODE_ID:  @003"), std::string::npos) << "the node id from the roll call";
    const std::string& p32 = sent["P32"];
    EXPECT_EQ(p32.find("[PANEL_BUTTON_INHERIT_LIST]"), std::string::npos);
    EXPECT_NE(p32.find("----\r\nMON    1,M  1,2   ,"), std::string::npos) << "key 0 the template's MON 1 first";
    EXPECT_NE(p32.find("\r\nREC    2,R  2,3   ,"), std::string::npos) << "key 1 its own REC 2";
    for (const PromptRecord& record : Prompts().Records())
        EXPECT_EQ(record.kind, "dialog") << record.text;
}

}  // namespace
}  // namespace velk::test
