// The device popup of the system diagram: its actions against a real data store, a recording
// transfer driver and the real main tab strip.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include "app/ControllerServices.h"
#include "app/VelkApp.h"
#include "app/document/DeviceSendRuns.h"
#include "app/document/VelkDoc.h"
#include "app/frame/MainWinTab.h"
#include "app/views/DeviceActionDlg.h"
#include "app/views/SystemDiagramView.h"
#include "app/views/WorkingView.h"
#include "controller/QX7Editor.h"
#include "RecordingEditor.h"
#include "SendRunHold.h"
#include "model/ConfNameFormatter.h"
#include "model/FakeDeviceDiscovery.h"
#include "model/ModelNames.h"
#include "store/StoreChoice.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFolder.h"
#include "app/dialogs/TargetDescDlg.h"

namespace velk::test {
namespace {

namespace fs = std::filesystem;

// Records what the popup asks of the transfer driver.
class RecordingSendRuns : public CDeviceSendRuns {
public:
    void ProgramDevice(const std::string& name) override { calls.push_back("program " + name); }
    void VerifyDevice(const std::string& name) override { calls.push_back("verify " + name); }
    void LocateDevice(const std::string& name, int nodeId, const std::string& address, int port, int on) override
    {
        calls.push_back("locate " + name + " " + std::to_string(nodeId) + " " + address + " " + std::to_string(port) +
                        " " + std::to_string(on));
    }
    std::vector<std::string> calls;
};

class DeviceActionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CConfNameFormatter::SetSmallIcons(0);
        app.CurrentViewName = "mainview";
        app.MainTabCtrl = &strip;
        app.InitTabList();
        app.FillMainTabs();
        app.ShowPanesForModel = [this](const std::string& model) { log.push_back("panes " + model); };
        ASSERT_EQ(doc.OnNewDocument(), 1);
        // Saved into a folder of its own, so that the "On Program" backup has something to copy.
        fs::create_directories(home.Folder().Path() / "studio");
        ASSERT_EQ(doc.OnSaveDocument((home.Folder().Path() / "studio" / "studio.vlk").string()), 1);
        doc.SetModifiedFlag(false);
        app.BackupDirectory = (home.Folder().Path() / "backups").string();
        doc.SendRuns = &sendRuns;
        strip.Editors().SetDeviceModelSource([this](const std::string& name) { return doc.Store.GetDeviceModel(name); });
        app.SetDocument(&doc);
        view().OnInitialUpdate();
        strip.Editors().Emplace<RecordingEditor>("CRlp32Editor", "rlp32", log);
        strip.resize(900, 700);
        strip.show();
        ASSERT_EQ(doc.Store.CreateDeviceWithModel("RLP1", 4, 1, "RLP-32"), 1);
        Draw();
        log.clear();
    }

    void TearDown() override
    {
        doc.OnCloseDocument();
        app.SetDocument(nullptr);
        app.MainTabCtrl = nullptr;
    }

    // One paint of the diagram: the rectangles are recorded.
    void Draw()
    {
        QImage image(view().viewport()->size(), QImage::Format_ARGB32);
        QPainter painter(&image);
        view().OnDraw(painter);
    }

    CWorkingView& view() { return strip.WorkingView(); }
    // The diagram the working view registered for "mainview".
    CSystemDiagramView& diagram() { return dynamic_cast<CSystemDiagramView&>(*view().Editors().Find(kSystemDiagramEntry)); }
    void RightClick(QPoint point) { view().OnRButtonDown(MK_RBUTTON, point); }

    // A right click on the first panel's picture (drawn at 101, 123) shows the popup, which the
    // user ends with the button given.
    // then queues the answers to what the action asks next.
    void Popup(int button, QPoint point = {120, 140}, const std::function<void()>& then = {})
    {
        Prompts().AnswerDialog([button](ModalDialog& dialog) {
            EXPECT_EQ(dialog.DialogId(), CDeviceActionDlg::kDialogId);
            return button;
        });
        if (then)
            then();
        RightClick(point);
    }

    static std::vector<std::string> Messages()
    {
        std::vector<std::string> texts;
        for (const PromptRecord& record : Prompts().Records())
            if (record.kind == "message")
                texts.push_back(record.text);
        return texts;
    }

    static void AnswerOk() { Prompts().AnswerMessage(IDOK); }

    int BackupCount() const
    {
        const fs::path folder = home.Folder().Path() / "backups";
        if (!fs::exists(folder))
            return 0;
        return static_cast<int>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    TestHome home;
    // What the recording editor and the panes were asked; it outlives the strip.
    std::vector<std::string> log;
    CVelkApp app;
    CVelkDoc doc{app};
    CMainWinTab strip{app};
    RecordingSendRuns sendRuns;
    FakeDeviceDiscovery discovery;
};

TEST_F(DeviceActionTest, ProgramAndVerifyOnlyAnActiveDevice)
{
    app.BackupEvents[CVelkApp::kBackupOnProgram].Active = "1";
    Popup(CDeviceActionDlg::kProgram, {120, 140}, AnswerOk);
    Popup(CDeviceActionDlg::kVerify, {120, 140}, AnswerOk);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"The device: RLP1 is not Active in the local network. Program failed.",
                                        "The device: RLP1 is not Active in the local network. Verify failed."}));
    EXPECT_TRUE(sendRuns.calls.empty());
    EXPECT_EQ(BackupCount(), 0);
    // The right click selected the device.
    EXPECT_TRUE(doc.Store.IsDeviceSelected(doc.Store.FindDeviceIndex("RLP1")));

    discovery.Add(Discovered("RLP1", "RLP-32", 4, 1, "10.0.0.7", 5001, 9));
    app.TemplateLoadDepth = 4;
    Popup(CDeviceActionDlg::kVerify);
    EXPECT_EQ(app.TemplateLoadDepth, 0);
    EXPECT_EQ(BackupCount(), 0);
    Popup(CDeviceActionDlg::kProgram, {120, 140}, AnswerOk);
    EXPECT_EQ(sendRuns.calls, (std::vector<std::string>{"verify RLP1", "program RLP1"}));
    // The refresh took the device's address from the roll call.
    std::string address;
    doc.Store.GetDeviceAddress("RLP1", address);
    EXPECT_EQ(address, "10.0.0.7");
}

TEST_F(DeviceActionTest, DeleteFollowsEachAnswerAndAlwaysMarksTheDocument)
{
    struct Case {
        int answer;
        bool listed;
        bool stored;
    };
    const Case cases[] = {{IDCANCEL, true, true}, {CDSObjectDeleteConfirmDlg::kFromDocumentOnly, false, true},
                          {IDOK, false, false}};
    for (size_t i = 0; i < 3; ++i)
        ASSERT_EQ(doc.Store.CreateDeviceWithModel("DEV" + std::to_string(i), 4, 1, "RLP-32"), 1);
    Draw();
    for (size_t i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        const std::string name = "DEV" + std::to_string(i);
        SCOPED_TRACE(name);
        DeviceRect rect;
        ASSERT_EQ(doc.Store.GetDeviceRect(name, rect), 1);
        doc.SetModifiedFlag(false);
        Popup(CDeviceActionDlg::kDeleteDevice, {rect.left + 1, rect.top + 1}, [c] {
            Prompts().AnswerDialog([c](ModalDialog& dialog) {
                EXPECT_EQ(dialog.DialogId(), 327);
                return c.answer;
            });
        });
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(doc.Store.FindDeviceIndex(name) != -1 && !doc.Store.GetDeviceModel(name).empty(), c.listed);
        std::string data;
        EXPECT_EQ(doc.Store.ReadDeviceData(name, data) == 1, c.stored);
    }
}

TEST_F(DeviceActionTest, DeleteIsRefusedWhileASendRunReadsTheStore)
{
    DuringASendRun(doc, [this] { Popup(CDeviceActionDlg::kDeleteDevice, {120, 140}, AnswerOk); });
    EXPECT_EQ(Messages(), (std::vector<std::string>{CSendRunLock::kRefusedText}));
    EXPECT_NE(doc.Store.FindDeviceIndex("RLP1"), -1);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(DeviceActionTest, ConfigureOpensTheDeviceInItsTab)
{
    Popup(CDeviceActionDlg::kConfigure);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(strip.GetItemText(strip.GetCurSel()), "RLP1");
    EXPECT_EQ(app.CurrentViewName, "RLP-32");
    EXPECT_EQ(log, (std::vector<std::string>{"panes RLP-32", "rlp32 LoadDevice RLP1 RLP-32 48879", "rlp32 AfterLoad"}));
    EXPECT_EQ(doc.EditSessions.GetSessions(), (std::vector<std::string>{"RLP1"}));

    // Again, with its tab open: the edit copy first, no new session.
    log.clear();
    diagram().Actions().Configure("RLP1");
    EXPECT_EQ(log, (std::vector<std::string>{"panes RLP-32", "rlp32 LoadDevice RLP1 RLP-32 65261", "rlp32 AfterLoad"}));
    EXPECT_EQ(app.TabList.GetCount(), 5);
    EXPECT_EQ(doc.EditSessions.GetSessions(), (std::vector<std::string>{"RLP1"}));

    // A device without a model only marks the document.
    log.clear();
    app.CurrentViewName = "mainview";
    doc.Store.CreateDeviceOfType("HMC", 3, 2);
    ASSERT_EQ(doc.Store.GetDeviceType("HMC"), 3);
    doc.SetModifiedFlag(false);
    diagram().Actions().Configure("HMC");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(app.TabList.GetCount(), 5);
}

TEST_F(DeviceActionTest, DeviceInfoShowsTheRefreshedHeader)
{
    discovery.Add(Discovered("RLP1", "RLP-32", 4, 1, "10.0.0.7", 5001, 9));
    Prompts().AnswerDialog([](ModalDialog& dialog) {
        EXPECT_EQ(dialog.DialogId(), CDeviceActionDlg::kDialogId);
        return CDeviceActionDlg::kDeviceInfo;
    });
    Prompts().AnswerDialog([](ModalDialog& dialog) {
        auto& info = dynamic_cast<CTargetDescDlg&>(dialog);
        EXPECT_EQ(info.Name, "RLP1");
        EXPECT_EQ(info.Address, "10.0.0.7");
        EXPECT_EQ(info.Port, 5001);
        EXPECT_EQ(info.Model, "RLP-32");
        EXPECT_EQ(info.TypeText, "RLP Panel");
        EXPECT_EQ(info.FamilyText, "Router");
        EXPECT_EQ(info.NodeId, 9);
        return IDOK;
    });
    RightClick({120, 140});
}

TEST_F(DeviceActionTest, CopyThenPaste)
{
    // Nothing copied yet: both pastes do nothing.
    Popup(CDeviceActionDlg::kPaste);
    Popup(CDeviceActionDlg::kPasteSources);
    Popup(CDeviceActionDlg::kCopy);
    EXPECT_EQ(app.CopiedDeviceName, "RLP1");
    app.TemplateLoadDepth = 3;
    Popup(CDeviceActionDlg::kPaste);
    EXPECT_EQ(app.TemplateLoadDepth, 0);
    // No paste-sources rule for an RLP-32.
    Popup(CDeviceActionDlg::kPasteSources, {120, 140}, AnswerOk);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Paste sources Option is not defined for this device"}));
    EXPECT_TRUE(sendRuns.calls.empty());
}

TEST_F(DeviceActionTest, TheClickIsTakenInDiagramCoordinates)
{
    // Outside every picture, and in the label under it: no popup.
    RightClick({50, 300});
    RightClick({138, 180});
    EXPECT_EQ(diagram().HitTest({101, 123}), doc.Store.FindDeviceIndex("RLP1"));
    EXPECT_EQ(diagram().HitTest({176, 140}), -1);

    // Scrolled by 40 to the right: the picture is 40 pixels further left on the screen.
    view().SetScrollSizes({5000, 5000});
    view().horizontalScrollBar()->setValue(40);
    EXPECT_EQ(diagram().HitTest({150, 140}), -1);
    Popup(CDeviceActionDlg::kCopy, {80, 140});
    EXPECT_EQ(app.CopiedDeviceName, "RLP1");

    // A left click on nothing keeps the selection; on the device selects it.
    view().OnLButtonDown(MK_LBUTTON, {80, 140});
    EXPECT_TRUE(doc.Store.IsDeviceSelected(doc.Store.FindDeviceIndex("RLP1")));
    // Elsewhere than the diagram the mouse goes past it.
    app.CurrentViewName = "RLP-32";
    RightClick({80, 140});
}

TEST_F(DeviceActionTest, DiagramReadsTheStoreAndTheRollCall)
{
    ASSERT_EQ(doc.Store.CreateDeviceWithModel("BIG", 4, 1, "MKP-192"), 1);
    ASSERT_EQ(doc.Store.CreateDeviceWithModel(CModelNames::MakeEditCopyName("RLP1"), 4, 1, "RLP-32"), 1);
    doc.Store.CreateDeviceOfType("ODD", 7, 1);
    ASSERT_EQ(doc.Store.SetDeviceRect("ODD", {0, 0, 1000, 1000}), 1);
    discovery.Add(Discovered("BIG", "MKP-192", 4, 1, "10.0.0.8", 5001, 3));
    Draw();

    const std::vector<DiagramDevice> devices = CSystemDiagram::Gather(doc.Store);
    ASSERT_EQ(devices.size(), 4u);
    EXPECT_FALSE(devices[0].active);
    EXPECT_TRUE(devices[1].active);
    EXPECT_EQ(devices[1].model, "MKP-192");
    EXPECT_TRUE(devices[2].editCopy);
    EXPECT_EQ(devices[3].effectiveType, 7);

    // The edit copy never gets a rectangle; a device of another type cannot be hit.
    DeviceRect rect;
    doc.Store.GetDeviceRect(CModelNames::MakeEditCopyName("RLP1"), rect);
    EXPECT_EQ(rect, DeviceRect{});
    doc.Store.GetDeviceRect("ODD", rect);
    EXPECT_EQ(rect, DeviceRect{});
    doc.Store.GetDeviceRect("BIG", rect);
    EXPECT_EQ(rect, (DeviceRect{232, 123, 307, 181}));
    EXPECT_EQ(diagram().CellSize(), (DeviceRect{0, 0, 170, 146}));
}

TEST_F(DeviceActionTest, ControllerIsTheFirstListedDeviceOfTypeOneAndFamilyOne)
{
    CQX7ControllerServices controller(EditorContext{&doc.Store, {}});
    EXPECT_EQ(controller.FindControllerName(), "");
    ASSERT_EQ(doc.Store.CreateDeviceWithModel(CModelNames::MakeEditCopyName("QX A"), 1, 1, "QX7-REV-02"), 1);
    ASSERT_EQ(doc.Store.CreateDeviceWithModel("QX FAMILY 2", 1, 2, "QX7-REV-02"), 1);
    EXPECT_EQ(controller.FindControllerName(), "");
    controller.CreateControllerDevice("QX B");
    EXPECT_EQ(controller.FindControllerName(), "QX B");
    EXPECT_EQ(doc.Store.GetDeviceModel("QX B"), "QX7-REV-02");
    // A name longer than a device name holds is not created.
    controller.CreateControllerDevice("QX NAME OF 17 CHR");
    EXPECT_EQ(doc.Store.FindDeviceIndex("QX NAME OF 17 CH"), -1);
}

TEST_F(DeviceActionTest, CatalogueComesFromTheStoredControllerInIndexOrder)
{
    CQX7ControllerServices controller(EditorContext{&doc.Store, {}});
    controller.CreateControllerDevice("QX");
    // Nothing stored yet: no catalogue.
    EXPECT_TRUE(controller.LoadCatalogue("QX", true).empty());

    CQX7Editor model(EditorContext{&doc.Store, {}});
    for (const auto& [index, name] : {std::pair{7, "VTR 7   "}, std::pair{2, "CAM 2   "}, std::pair{1999, "LAST    "}}) {
        CSrcDestDeviceDef device;
        device.deviceIndex = index;
        device.name8 = name;
        device.description = "index " + std::to_string(index);
        model.Destinations.AddDevice(device);
    }
    ASSERT_EQ(model.SaveToDataStore("QX"), 1);
    std::vector<std::string> listed;
    for (const CatalogueDevice& device : controller.LoadCatalogue("QX", true))
        listed.push_back(std::to_string(device.deviceIndex) + " " + device.name + " " + device.description);
    EXPECT_EQ(listed, (std::vector<std::string>{"2 CAM 2    index 2", "7 VTR 7    index 7", "1999 LAST     index 1999"}));
    EXPECT_TRUE(controller.LoadCatalogue("QX", false).empty());
    EXPECT_TRUE(controller.LoadCatalogue("NOSUCH", true).empty());
}

// The popup is told where the clicked device's picture is on the screen, scrolled as shown.
TEST_F(DeviceActionTest, PopupOpensBesideTheClickedDevice)
{
    DeviceRect rect;
    ASSERT_EQ(doc.Store.GetDeviceRect("RLP1", rect), 1);
    QRect beside;
    Prompts().AnswerDialog([&beside](ModalDialog& dialog) {
        beside = dynamic_cast<CDeviceActionDlg&>(dialog).Beside;
        return int(CDeviceActionDlg::kCancel);
    });
    RightClick({120, 140});
    const QPoint topLeft = view().viewport()->mapToGlobal(QPoint(rect.left, rect.top) - view().ScrollPosition());
    EXPECT_EQ(beside, QRect(topLeft, QSize(rect.right - rect.left, rect.bottom - rect.top)));
}

}  // namespace
}  // namespace velk::test
