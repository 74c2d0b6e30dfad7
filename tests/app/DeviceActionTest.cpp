// The device popup of the system diagram: its actions against a real data store, a recording
// transfer driver and the real main tab strip.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "RecordingSendRuns.h"
#include "app/ControllerServices.h"
#include "app/VelkApp.h"
#include "app/document/DeviceSendRuns.h"
#include "app/document/VelkDoc.h"
#include "app/frame/MainWinTab.h"
#include "app/Navigation.h"
#include "app/views/DeviceActionDlg.h"
#include "app/views/PasteProgress.h"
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
#include "support/TestOutput.h"
#include "app/dialogs/TargetDescDlg.h"

namespace velk::test {
namespace {

namespace fs = std::filesystem;

// Records what the popup asks of the transfer driver.

class DeviceActionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CConfNameFormatter::SetSmallIcons(0);
        app.Navigation.CurrentViewName = "mainview";
        strip.AttachToNavigation();
        app.Navigation.InitTabList();
        app.FillMainTabs();
        QObject::connect(&app.Navigation, &CNavigation::ShowPanesForModel,
                         [this](const std::string& model) { log.push_back("panes " + model); });
        QObject::connect(&app.Navigation, &CNavigation::ShowStatusMessage,
                         [this](const std::string& line) { statusLines.push_back(line); });
        ASSERT_EQ(doc.OnNewDocument(), 1);
        // Saved into a folder of its own, so that the "On Program" backup has something to copy.
        fs::create_directories(home.Folder().Path() / "studio");
        ASSERT_EQ(doc.OnSaveDocument((home.Folder().Path() / "studio" / "studio.vlk").string()), 1);
        doc.SetModifiedFlag(false);
        app.Settings.BackupDirectory = (home.Folder().Path() / "backups").string();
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
        app.Navigation.AttachStrip({});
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
    CVelkDoc doc{app.DocumentParts()};
    CMainWinTab strip{app};
    RecordingSendRuns sendRuns;
    FakeDeviceDiscovery discovery;
    // What the status bar was given to say.
    std::vector<std::string> statusLines;
};

TEST_F(DeviceActionTest, ProgramAndVerifyOnlyAnActiveDevice)
{
    app.Settings.BackupEvents[velk::CSettingsValues::kBackupOnProgram].Active = "1";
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
    app.Flags.TemplateLoadDepth = 4;
    Popup(CDeviceActionDlg::kVerify);
    EXPECT_EQ(app.Flags.TemplateLoadDepth, 0);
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
    EXPECT_EQ(app.Navigation.CurrentViewName, "RLP-32");
    EXPECT_EQ(log, (std::vector<std::string>{"panes RLP-32", "rlp32 LoadDevice RLP1 RLP-32 48879", "rlp32 AfterLoad"}));
    EXPECT_EQ(doc.EditSessions.GetSessions(), (std::vector<std::string>{"RLP1"}));

    // Again, with its tab open: the edit copy first, no new session.
    log.clear();
    diagram().Actions().Configure("RLP1");
    EXPECT_EQ(log, (std::vector<std::string>{"panes RLP-32", "rlp32 LoadDevice RLP1 RLP-32 65261", "rlp32 AfterLoad"}));
    EXPECT_EQ(app.Navigation.TabList.GetCount(), 5);
    EXPECT_EQ(doc.EditSessions.GetSessions(), (std::vector<std::string>{"RLP1"}));

    // A device without a model only marks the document.
    log.clear();
    app.Navigation.CurrentViewName = "mainview";
    doc.Store.CreateDeviceOfType("HMC", 3, 2);
    ASSERT_EQ(doc.Store.GetDeviceType("HMC"), 3);
    doc.SetModifiedFlag(false);
    diagram().Actions().Configure("HMC");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(app.Navigation.TabList.GetCount(), 5);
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
    // Nothing copied yet: both pastes do nothing, and say so.
    Popup(CDeviceActionDlg::kPaste);
    Popup(CDeviceActionDlg::kPasteSources);
    Popup(CDeviceActionDlg::kCopy);
    EXPECT_EQ(app.Drag.CopiedDeviceName, "RLP1");
    app.Flags.TemplateLoadDepth = 3;
    Popup(CDeviceActionDlg::kPaste);
    EXPECT_EQ(app.Flags.TemplateLoadDepth, 0);
    // No paste-sources rule for an RLP-32.
    Popup(CDeviceActionDlg::kPasteSources, {120, 140}, AnswerOk);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Paste sources Option is not defined for this device"}));
    EXPECT_TRUE(sendRuns.calls.empty());
    // The status bar says what Copy and each paste did, the refused ones included.
    EXPECT_EQ(statusLines, (std::vector<std::string>{
                               "Nothing was pasted: no device has been copied.",
                               "Nothing was pasted: no device has been copied.",
                               "Copied the configuration of RLP1",
                               "Pasted the configuration of RLP1 onto RLP1",
                               "Nothing was pasted onto RLP1: the source keys of RLP1 (RLP-32) cannot be pasted.",
                           }));
}

// A paste refused without a box (a target of another model, a copied device since deleted)
// still replaces the line of the paste before it, with what was not done and why.
TEST_F(DeviceActionTest, RefusedPasteReplacesTheEarlierLine)
{
    ASSERT_EQ(doc.Store.CreateDeviceWithModel("T48", 2, 2, "MKP-48"), 1);
    ASSERT_EQ(doc.Store.CreateDeviceWithModel("P36", 2, 2, "MKP-36"), 1);
    std::string before;
    ASSERT_EQ(doc.Store.ReadDeviceData("P36", before), 1);
    app.Drag.CopiedDeviceName = "T48";
    emit app.Navigation.ShowStatusMessage("Pasted the source keys of T48 onto P48");
    diagram().Actions().PasteDevice("P36");
    diagram().Actions().PasteSources("P36");
    // Deleted since the copy: no box either (its model is no more to be told).
    ASSERT_EQ(doc.Store.RemoveDevice("T48"), 1);
    diagram().Actions().PasteDevice("P36");
    diagram().Actions().PasteSources("P36");
    EXPECT_EQ(statusLines,
              (std::vector<std::string>{
                  "Pasted the source keys of T48 onto P48",
                  "Nothing was pasted onto P36 (MKP-36): it does not take the configuration of T48 (MKP-48).",
                  "Nothing was pasted onto P36 (MKP-36): it does not take the source keys of T48 (MKP-48).",
                  "Nothing was pasted: T48, the device copied, is no longer in the document.",
                  "Nothing was pasted: T48, the device copied, is no longer in the document.",
              }));
    EXPECT_TRUE(Messages().empty());
    std::string after;
    ASSERT_EQ(doc.Store.ReadDeviceData("P36", after), 1);
    EXPECT_EQ(after, before);
    EXPECT_FALSE(doc.IsModified());
}

// A paste writes the target through editors of its own (the working view's editor is not
// asked), shows the grey picture over the target while it writes, and marks the document
// modified; a target of another model is passed over and leaves the document as it was.
TEST_F(DeviceActionTest, PasteStoresTheTargetAndMarksTheDocument)
{
    ASSERT_EQ(doc.Store.CreateDeviceWithModel("RLP2", 4, 1, "RLP-32"), 1);
    ASSERT_EQ(doc.Store.CreateDeviceWithModel("MX1", 4, 1, "MKP-MX"), 1);
    Draw();
    Popup(CDeviceActionDlg::kCopy);
    log.clear();
    std::string before;
    ASSERT_EQ(doc.Store.ReadDeviceData("RLP2", before), 1);

    statusLines.clear();
    diagram().Actions().PasteDevice("MX1");
    EXPECT_FALSE(doc.IsModified()) << "an MKP-MX takes no RLP-32 configuration";
    EXPECT_TRUE(Messages().empty()) << "a refused target is passed over without a box";
    statusLines.clear();
    DeviceRect rect;
    ASSERT_EQ(doc.Store.GetDeviceRect("RLP2", rect), 1);
    diagram().Actions().PasteDevice("RLP2");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(statusLines, std::vector<std::string>{"Pasted the configuration of RLP1 onto RLP2"});
    std::string after;
    ASSERT_EQ(doc.Store.ReadDeviceData("RLP2", after), 1);
    EXPECT_NE(after, before);
    EXPECT_NE(after.find("[END_CONFIG_FILE]"), std::string::npos) << after;
    EXPECT_TRUE(log.empty()) << "the working view's editor is left alone";
    CPasteProgress* progress = nullptr;
    for (QObject* child : view().viewport()->children())
        progress = progress ? progress : dynamic_cast<CPasteProgress*>(child);
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->isVisible()) << "taken down once the target is written";
    EXPECT_EQ(progress->geometry(), QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
    EXPECT_EQ(progress->Shown(), CPasteProgress::Picture::Copying);

    doc.SetModifiedFlag(false);
    Popup(CDeviceActionDlg::kPasteSources, {120, 140}, AnswerOk);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Paste sources Option is not defined for this device"}));
}

TEST_F(DeviceActionTest, PasteIsRefusedWhileASendRunReadsTheStore)
{
    ASSERT_EQ(doc.Store.CreateDeviceWithModel("RLP2", 4, 1, "RLP-32"), 1);
    app.Drag.CopiedDeviceName = "RLP1";
    std::string before;
    ASSERT_EQ(doc.Store.ReadDeviceData("RLP2", before), 1);
    AnswerOk();
    DuringASendRun(doc, [this] { diagram().Actions().PasteDevice("RLP2"); });
    EXPECT_EQ(Messages(), (std::vector<std::string>{CSendRunLock::kRefusedText}));
    EXPECT_EQ(statusLines, std::vector<std::string>{
                               "Nothing was pasted onto RLP2: configurations are being sent to the devices."});
    std::string after;
    ASSERT_EQ(doc.Store.ReadDeviceData("RLP2", after), 1);
    EXPECT_EQ(after, before);
    EXPECT_FALSE(doc.IsModified());
}

// A paste onto several panels in one go lets the program's timers run between two targets:
// a queued call made before it runs once the first target is written and before the second.
TEST_F(DeviceActionTest, PasteOntoManyPanelsAnswersBetweenTargets)
{
    for (const char* name : {"RLP2", "RLP3", "MX1"})
        ASSERT_EQ(doc.Store.CreateDeviceWithModel(name, 4, 1, std::string(name) == "MX1" ? "MKP-MX" : "RLP-32"), 1);
    Draw();
    app.Drag.CopiedDeviceName = "RLP1";
    const auto stored = [this](const char* name) {
        std::string data;
        return doc.Store.ReadDeviceData(name, data) == 1 && !data.empty();
    };
    std::vector<bool> seen;
    QTimer::singleShot(0, [&] { seen = {stored("RLP2"), stored("RLP3")}; });
    EXPECT_EQ(diagram().Actions().Paste({"RLP2", "MX1", "RLP3"}, CDeviceAction::PasteKind::Whole), 2);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(stored("RLP3"));
    EXPECT_FALSE(stored("MX1")) << "an MKP-MX takes no RLP-32 configuration";
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(statusLines, std::vector<std::string>{"Pasted the configuration of RLP1 onto RLP2, RLP3; nothing was "
                                                    "pasted onto MX1 (MKP-MX): it does not take the configuration "
                                                    "of RLP1 (RLP-32)"});
}

// The picture over the target: light grey, the picture centred, clipped to the rectangle less
// 6 pixels when the rectangle is smaller than the picture. Saved to the test output folder.
TEST_F(DeviceActionTest, PastePictureIsGreyWithThePictureCentred)
{
    CPasteProgress progress(view().viewport());
    const QString output = velk::test::TestOutputFolder();
    QDir().mkpath(output);
    for (const auto picture : {CPasteProgress::Picture::Copying, CPasteProgress::Picture::CopyingSources}) {
        progress.PutOver(QRect(40, 30, 101, 70), picture);
        EXPECT_TRUE(progress.isVisible());
        const QImage shot = progress.grab().toImage();
        EXPECT_TRUE(shot.save(QString("%1/PastePicture_%2.png").arg(output).arg(static_cast<int>(picture)), "PNG"));
        EXPECT_EQ(shot.pixelColor(3, 3), QColor(200, 200, 200));
        EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::black)) << "the rectangle's outline";
        // Something dark inside the picture's area, nothing outside it.
        bool dark = false;
        for (int y = 11; y < 59; ++y)
            for (int x = 17; x < 84; ++x)
                dark = dark || shot.pixelColor(x, y).lightness() < 100;
        EXPECT_TRUE(dark);
        EXPECT_EQ(shot.pixelColor(10, 40), QColor(200, 200, 200));
        progress.TakeDown();
        EXPECT_FALSE(progress.isVisible());
    }
    // Smaller than the picture: clipped, never drawn past the rectangle.
    QImage small(30, 20, QImage::Format_ARGB32);
    small.fill(Qt::white);
    QPainter painter(&small);
    CPasteProgress::DrawCentred(painter, QRect(5, 5, 20, 10),
                                CPasteProgress::DrawPicture(CPasteProgress::Picture::Copying));
    painter.end();
    for (int x = 0; x < 30; ++x) {
        EXPECT_EQ(small.pixelColor(x, 0), QColor(Qt::white));
        EXPECT_EQ(small.pixelColor(x, 19), QColor(Qt::white));
    }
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
    EXPECT_EQ(app.Drag.CopiedDeviceName, "RLP1");

    // A left click on nothing keeps the selection; on the device selects it.
    view().OnLButtonDown(MK_LBUTTON, {80, 140});
    EXPECT_TRUE(doc.Store.IsDeviceSelected(doc.Store.FindDeviceIndex("RLP1")));
    // Elsewhere than the diagram the mouse goes past it.
    app.Navigation.CurrentViewName = "RLP-32";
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
    EXPECT_TRUE(controller.LoadCatalogue("QX", true)->empty());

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
    for (const CatalogueDevice& device : *controller.LoadCatalogue("QX", true))
        listed.push_back(std::to_string(device.deviceIndex) + " " + device.name + " " + device.description);
    EXPECT_EQ(listed, (std::vector<std::string>{"2 CAM 2    index 2", "7 VTR 7    index 7", "1999 LAST     index 1999"}));
    // Nothing stored since: the listing made before, not another look at the catalogue.
    const CatalogueListing shown = controller.LoadCatalogue("QX", true);
    EXPECT_EQ(controller.LoadCatalogue("QX", true), shown);
    CSrcDestDeviceDef added;
    added.deviceIndex = 8;
    added.name8 = "MON 8   ";
    model.Destinations.AddDevice(added);
    ASSERT_EQ(model.SaveToDataStore("QX"), 1);
    EXPECT_NE(controller.LoadCatalogue("QX", true), shown);
    EXPECT_EQ(controller.LoadCatalogue("QX", true)->size(), 4u);
    EXPECT_TRUE(controller.LoadCatalogue("QX", false)->empty());
    EXPECT_TRUE(controller.LoadCatalogue("NOSUCH", true)->empty());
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
