// The keypad panels as the running program has them: each model made from the device-type
// pane's drop, opened in its tab (its page lists shown beside the panel), assigned on keys and
// pages, stored with OK, read back, and sent to a simulated device by "Send Configurations to
// All Devices".
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <QCoreApplication>
#include <QEvent>
#include <QDir>
#include <QImage>

#include "PanelProgramTest.h"
#include "ShellTestSupport.h"
#include "app/PanelFamilies.h"
#include "app/frame/MainTabStrip.h"
#include "app/TabList.h"
#include "app/VelkApp.h"
#include "app/VelkStartup.h"
#include "app/document/VelkDoc.h"
#include "app/frame/MainFrame.h"
#include "app/frame/MainWinTab.h"
#include "app/Navigation.h"
#include "app/views/VelkView.h"
#include "app/views/WorkingView.h"
#include "controller/QX7Editor.h"
#include "model/FakeDeviceDiscovery.h"
#include "panels/PanelTestData.h"
#include "panels/mkp_keypad/MkpKeypadClasses.h"
#include "panels/mkp_keypad/MkpKeypadEditor.h"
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

// Counts the paints of a widget it filters.
class CPaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint ? 1 : 0;
        // False lets the event go on to the widget, so counting does not change what is painted.
        return false;
    }
    int count = 0;
};

// Fixture with two sources and two destinations, so that keys and page lists can hold different
// devices and a mix-up between them shows in the stored and sent rows.
class MkpKeypadAppTest : public PanelProgramTest {
protected:
    void SetUp() override
    {
        StartProgram("keypads.vlk");

        CQX7Editor controller(Document().GetEditorContext());
        ASSERT_GE(controller.Sources.AddDevice(MakeDevice(5, "VTR", "VTR", {1})), 0);
        // CAM has two entries in its last list and VTR one. In the sent rows this shows as "6,
        // 6,  -1" for CAM against "5,  -1" for VTR.
        ASSERT_GE(controller.Sources.AddDevice(MakeDevice(6, "CAM", "CAM", {1, 2})), 0);
        ASSERT_GE(controller.Destinations.AddDevice(MakeDevice(2, "MON    1", "M  1", {1})), 0);
        ASSERT_GE(controller.Destinations.AddDevice(MakeDevice(3, "REC    2", "R  2", {1})), 0);
        StoreController(controller);
        // Clears the prompt record after set-up, because the test ends by requiring that no prompt
        // text was recorded.
        Prompts().Reset();
    }

    // The working view's editor object of a model (the program registered the family).
    CMkpKeypadEditor* EditorOf(const std::string& model)
    {
        // Null when the model has no editor of this type; the test asserts that before using the
        // pointer.
        return dynamic_cast<CMkpKeypadEditor*>(app.Navigation.Editors()->ForModel(model));
    }


};

TEST_F(MkpKeypadAppTest, EveryModelIsAddedAssignedStoredReopenedAndSent)
{
    const std::vector<std::pair<std::string, std::string>> panels = {
        {"KP DTA", "MKPDTA"}, {"KP DTB", "MKPDTB"}, {"KP MMA", "MKPMMA"}, {"KP MMB", "MKPMMB"}};
    // The test builds its own tab list: four fixed tabs, then one per panel as its record is made.
    // The strip is filled once, when all the records exist.
    CTabList tabs;
    for (const char* name : {"System", "Program", "Sources", "Destinations"})
        tabs.AddTab(name);
    for (const auto& [name, model] : panels) {
        SCOPED_TRACE(model);
        CMkpKeypadEditor* editor = EditorOf(model);
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(static_cast<CHostedEditor*>(editor)->CreateDeviceRecord(name, model), 1);
        EXPECT_EQ(Document().Store.GetDeviceModel(name), model);
        tabs.AddTab(name);
    }
    CMainTabStrip& strip = dynamic_cast<CMainWinTab&>(*startup->View()->TabStrip());
    strip.Fill(tabs);
    CWorkingView& view = strip.WorkingView();
    startup->ShowMainWindow();
    // The window leaves any maximised state first, so that the 1400 by 900 geometry takes effect.
    startup->MainFrame()->showNormal();
    startup->MainFrame()->setGeometry(0, 0, 1400, 900);

    for (const auto& [name, model] : panels) {
        SCOPED_TRACE(model);
        ASSERT_TRUE(strip.SelectTab(name));
        // Selecting the tab is not enough: activating it loads the panel's edit copy and makes its
        // model the current view.
        strip.ActivateSelectedTab(CMainWinTab::kLoadEditCopy);
        EXPECT_EQ(app.Navigation.CurrentViewName, model);
        CMkpKeypadEditor* editor = EditorOf(model);
        ASSERT_EQ(editor->GetModel(), model);
        // Key 3 is a function key on every face: it becomes a source key; key 0 a destination key.
        editor->DropOnKey(3, true, {DragKind::Functions, {"Sources"}});
        editor->DropOnKey(3, true, {DragKind::Sources, {"VTR     "}});
        editor->DropOnKey(0, true, {DragKind::Functions, {"Destinations"}});
        editor->DropOnKey(0, true, {DragKind::Destinations, {"MON    1"}});
        // The first argument picks the list, 1 for sources and 2 for destinations, and the second
        // the row. CAM goes to source row 2, so row 1 stays empty and must be sent as a blank row
        // with -1 fields.
        editor->DropOnPages(1, 2, {"CAM     "});
        editor->DropOnPages(2, 1, {"REC    2"});
        // The grid is asked for with the same kLoadEditCopy value the tab was activated with, so
        // it is the set the drops went into.
        CAuxGridTable* shown = view.GetAuxGrid(AuxGrid::KeypadSources, CMainWinTab::kLoadEditCopy);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->GetValue(2, 1), "CAM     ") << "the pages on screen are the editor's";
        // Column 0 holds the row's caption, column 1 the device name, and column 2 the short name,
        // as the "R  2" check below shows.
        EXPECT_EQ(shown->GetValue(2, 0), "Page  1 Source    2");
        if (model == "MKPMMA") {
            // Paints still queued from the tab change and the drops are worked off first;
            // otherwise the counter would take them for repeated ones.
            for (int i = 0; i < 4; ++i)
                QCoreApplication::processEvents();
            // A face once painted stays painted: the paint sets nothing that paints it again.
            CPaintCounter paints;
            // The filter sits on the viewport because a Qt scroll area receives its paint events
            // there, not on the view itself.
            view.viewport()->installEventFilter(&paints);
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            EXPECT_EQ(paints.count, 0);
            view.viewport()->removeEventFilter(&paints);
            const QString output = velk::test::TestOutputFolder();
            // The folder is made first, since saving an image does not create it.
            QDir().mkpath(output);
            EXPECT_TRUE(startup->MainFrame()->grab().toImage().save(output + "/KeypadPanel_MKPMMA.png", "PNG"));
            EXPECT_TRUE(shown->IsVisible());
        }
        ASSERT_EQ(editor->OnOK(0), 1);

        // A new editor has none of the shared editor's state, so the values checked below can only
        // come from the stored record.
        auto reopened = MkpKeypadFamily().make(*CModelNames::Find(model), MakePanelEditorContext(app, Document()));
        ASSERT_EQ(reopened->LoadDevice(name, CRlpEditor::kLoadStored), 1);
        EXPECT_EQ(reopened->GetButtons().GetUpperDevice(3), 5);
        EXPECT_EQ(reopened->GetButtons().GetUpperDevice(0), 2);
        // The pages need the keypad type. The cast is unchecked and relies on this family making
        // CMkpKeypadEditor objects.
        auto& keypad = static_cast<CMkpKeypadEditor&>(*reopened);
        EXPECT_EQ(keypad.GetPages(1).GetValue(2, 1), "CAM     ");
        EXPECT_EQ(keypad.GetPages(2).GetValue(1, 2), "R  2");
        EXPECT_NE(&keypad.GetPages(1), shown) << "an editor without the view keeps its own pages";
        // The discovery entry points at the simulated device's port on this machine, so the send
        // below ends there.
        discovery.Add(Discovered(name, model, 4, 1, "127.0.0.1", device.TransferPort(), 3));
    }

    EXPECT_EQ(Document().SendConfigurationsToAllDevices(0), 1);
    ASSERT_TRUE(device.WaitForTransfers(1, 5s));
    const ReceivedTransfer transfer = device.Transfers().at(0);
    ASSERT_EQ(transfer.commandFiles.size(), panels.size());
    // Every model got the same drops, so each file must hold the same rows, and the check does not
    // depend on the order in which the panels were sent.
    for (size_t command = 0; command < panels.size(); ++command) {
        SCOPED_TRACE(command);
        const std::string sent = FileOf(transfer, command);
        EXPECT_NE(sent.find("[PANEL_KEYPAD_DESTINATIONS_BUTTON_DEFINITIONS_START]"), std::string::npos);
        EXPECT_NE(sent.find("\r\nVTR     ,VTR ,   5,  -1,"), std::string::npos);
        EXPECT_NE(sent.find("\r\n        ,    ,  -1,  -1,"), std::string::npos) << "the empty first page row";
        EXPECT_NE(sent.find("\r\nCAM     ,CAM ,   6,   6,  -1,"), std::string::npos);
        EXPECT_NE(sent.find("\r\nMON    1,M  1,   2,  -1,"), std::string::npos);
        EXPECT_NE(sent.find("\r\nREC    2,R  2,   3,  -1,"), std::string::npos);
    }
    // The whole run, from making the records to sending them, must have raised no prompt text.
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{});
}

}  // namespace
}  // namespace velk::test
