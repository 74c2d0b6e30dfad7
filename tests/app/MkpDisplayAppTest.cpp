// The display panel MKPUMD as the running program has it: made from the device-type pane's drop,
// opened in its tab, painted in the working view, a destination dropped and a section edited
// with the mouse, blinking on the main frame's ticks while it is shown, stored with OK, read
// back, and sent to a simulated device by "Send Configurations to All Devices".
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <QCoreApplication>
#include <QTabBar>
#include <QTest>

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
#include "app/views/VelkView.h"
#include "app/views/WorkingView.h"
#include "controller/QX7Editor.h"
#include "model/FakeDeviceDiscovery.h"
#include "panels/Artefacts.h"
#include "panels/PanelTestData.h"
#include "panels/framework/StandardButtons.h"
#include "panels/mkp_keypad/MkpUmdClasses.h"
#include "panels/mkp_keypad/MkpUmdEditor.h"
#include "panels/mkp_keypad/UmdSectionDlg.h"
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

// Works one display panel with real mouse events and follows its two edited sections into the
// stored record and the sent file. The fixture stores a controller with one source and one
// destination, and opens the tab in a shown window, because the clicks need the cell rectangles
// that a paint sets. The test drops the destination on one section, edits the other through a
// scripted dialog, and checks that timer ticks leave the panel alone while another view is
// current. It then stores, rereads with a new editor, and sends.
class MkpDisplayAppTest : public PanelProgramTest {
protected:
    void SetUp() override
    {
        StartProgram("display.vlk");

        // This editor is a local working copy; StoreController must put it in the document before
        // the panel can refer to devices 5 and 2.
        CQX7Editor controller(Document().GetEditorContext());
        ASSERT_GE(controller.Sources.AddDevice(MakeDevice(5, "VTR", "VTR", {1})), 0);
        ASSERT_GE(controller.Destinations.AddDevice(MakeDevice(2, "MON    1", "M  1", {1})), 0);
        StoreController(controller);
        Prompts().Reset();
    }

    CWorkingView& View() { return *app.GetWorkingView(); }
    // The cast gives null if the model is not registered or has another editor type, so the test
    // asserts the result before using it.
    CMkpUmdEditor* Editor() { return dynamic_cast<CMkpUmdEditor*>(app.Navigation.Editors()->ForModel("MKPUMD")); }

    // Opens the device's tab as the user does, with the program's window shown.
    void OpenTab(const std::string& name)
    {
        // The window must be visible before the repaint below, since Qt ignores repaint() on a
        // hidden widget.
        app.Navigation.MainFrame->resize(1400, 900);
        app.Navigation.MainFrame->show();
        app.Navigation.TabList.AddTab(name);
        app.FillMainTabs();
        // The strip is filled before this search by caption. If no caption matches, the current
        // tab stays as it was, and the test's check of CurrentViewName catches that.
        auto& tabs = dynamic_cast<CMainWinTab&>(*startup->View()->TabStrip());
        for (int i = 0; i < tabs.GetItemCount(); ++i)
            if (tabs.GetItemText(i) == name)
                tabs.TabBar()->setCurrentIndex(i);
        View().viewport()->repaint();
        // The paint, then what it queued (the strip's captions).
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }


};

TEST_F(MkpDisplayAppTest, AddedEditedWithTheMouseStoredReopenedAndSent)
{
    CMkpUmdEditor* editor = Editor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(static_cast<CHostedEditor*>(editor)->CreateDeviceRecord("UMD 1", "MKPUMD"), 1);
    EXPECT_EQ(Document().Store.GetDeviceModel("UMD 1"), "MKPUMD");
    OpenTab("UMD 1");
    ASSERT_EQ(app.Navigation.CurrentViewName, "MKPUMD");
    ASSERT_EQ(editor->GetDeviceName(), "UMD 1");
    // Cell 3 lies in Section(0) and cell 15 in Section(1), as the clicks below show. The code
    // counts sections from 0, the comments from 1.
    const QRect first = editor->GetDisplayTable().Cell(3).characterRect;
    const QRect second = editor->GetDisplayTable().Cell(15).characterRect;
    ASSERT_FALSE(first.isEmpty()) << "the view painted the face";
    ASSERT_NE(editor->GetStrip(), nullptr);
    EXPECT_EQ(editor->GetStrip()->GetDeviceType(), "MKP UMD") << "set after the paint, not inside it";
    EXPECT_EQ(editor->GetStrip()->GetDeviceName(), "UMD 1");

    // A destination dragged from the pane onto section 1; then section 2's dialog.
    app.Drag.DragKind = DragKind::Destinations;
    app.Drag.DraggedDeviceNames = {"MON    1"};
    // The drag state is set by hand in place of a drag from the pane. With it at 1 the click acts
    // as the drop, which must set it back to 0.
    app.Drag.DragInProgress = 1;
    QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(app.Drag.DragInProgress, 0);
    // The answer is queued before the click, because the dialog opens and closes within it. The
    // reference cast throws if some other dialog appears.
    Prompts().AnswerDialog([](ModalDialog& dialog) {
        auto& section = dynamic_cast<CMkpUmdCharSegmentDlg&>(dialog);
        section.Label = "On Air";
        section.ColourText = "Orange";
        section.Flashing = 1;
        section.Enable = 1;
        return int(IDOK);
    });
    // No drag is in progress now, so the same kind of click opens the section's dialog.
    QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, second.center());
    const CUmdSection& onAir = *editor->GetDisplayTable().Section(1);
    EXPECT_EQ(onAir.label, "ON AIR");
    EXPECT_EQ(editor->GetDisplayTable().Section(0)->deviceIndex, 2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(SaveArtefact(View().grab().toImage(), "mkpumd_working_view.png"));

    // The main frame's ticks blink the panel only while it is shown.
    for (int tick = 0; tick < 14; ++tick)
        View().OnTimer(1);
    EXPECT_EQ(editor->GetBlinkState(), 0);
    // Only the name of the current view changes, and the tab stays as it is; that is enough for
    // the ticks to pass the panel by.
    app.Navigation.CurrentViewName = "mainview";
    for (int tick = 0; tick < 5; ++tick)
        View().OnTimer(1);
    EXPECT_EQ(editor->GetBlinkState(), 0);
    // The panel is made current again before it is stored.
    app.Navigation.CurrentViewName = "MKPUMD";

    ASSERT_EQ(editor->OnOK(0), 1);
    auto reopened = MkpDisplayFamily().make(*CModelNames::Find("MKPUMD"), MakePanelEditorContext(app, Document()));
    ASSERT_EQ(reopened->LoadDevice("UMD 1", CRlpEditor::kLoadStored), 1);
    const auto& display = dynamic_cast<CMkpUmdEditor&>(*reopened).GetDisplayTable();
    EXPECT_EQ(display.Section(0)->deviceIndex, 2);
    // The label comes back from the record filled to eight characters: "ON AIR" has six, so two
    // blanks follow. Before storing it had none.
    EXPECT_EQ(display.Section(1)->label, "ON AIR  ");
    EXPECT_EQ(display.Section(1)->colour, CUmdCell::kOrange);

    discovery.Add(Discovered("UMD 1", "MKPUMD", 4, 1, "127.0.0.1", device.TransferPort(), 3));
    EXPECT_EQ(Document().SendConfigurationsToAllDevices(0), 1);
    ASSERT_TRUE(device.WaitForTransfers(1, 5s));
    const std::string sent = FileOf(device.Transfers().at(0), 0);
    EXPECT_NE(sent.find("\r\nMON    1,M  1,2   ,-1  ,"), std::string::npos);
    // This section has text but no device, so its short name is blank and its device field is -1,
    // where the row above has "M  1" and 2.
    EXPECT_NE(sent.find("\r\nON AIR  ,    ,-1  ,"), std::string::npos);
    EXPECT_NE(sent.find("\r\nFlags   ,    ,3   ,1   ,11  ,11  ,20  , -1 "), std::string::npos);
    EXPECT_NE(sent.find("\r\nT-all-yy,"), std::string::npos);
    // No answer left over means that the section dialog did open and used the scripted one.
    EXPECT_EQ(Prompts().PendingAnswers(), 0u);
    app.Navigation.MainFrame->hide();
}

}  // namespace
}  // namespace velk::test
