// The built program at a real X server with a window manager, driven as a person drives it:
// the mouse and the keys through xdotool, the program started and ended as a process. Each step
// leaves a screenshot in the build's test-output folder (real-window/).
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <string>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "app/Navigation.h"
#include "app/ShellTestSupport.h"
#include "app/VelkApp.h"
#include "app/VelkStartup.h"
#include "app/document/VelkDoc.h"
#include "app/frame/MainMenu.h"
#include "app/views/DeviceActionDlg.h"
#include "app/views/EditorRegistry.h"
#include "controller/QX7Editor.h"
#include "e2e/ProgramMap.h"
#include "e2e/XSession.h"
#include "panels/PanelTestData.h"
#include "panels/framework/FunctionFileMgr.h"
#include "panels/framework/RlpEditor.h"
#include "panels/framework/StandardButtons.h"
#include "panels/mkp_template/MkpInheritingEditor.h"
#include "support/NamespacedProgram.h"
#include "support/SimulatedDevice.h"
#include "support/TestFolder.h"

namespace velk::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The program's main window on its document.
constexpr const char* kMainWindow = "^e2e.vlk - Velk$";

std::string FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The day of writing is the one line two renderings on different days would differ in.
std::string WithoutFileDate(const std::string& file)
{
    return std::regex_replace(file, std::regex("FILE_DATE:     @[0-9/]*"), "FILE_DATE:");
}

// The installation both the program and its map start from: the controller "QX7" with two
// sources and a destination.
void Installation(CVelkApp&, CVelkDoc& document)
{
    CQX7Editor controller(document.GetEditorContext());
    ASSERT_GE(controller.Sources.AddDevice(MakeDevice(1, "CAM    1", "C  1", {1})), 0);
    ASSERT_GE(controller.Sources.AddDevice(MakeDevice(2, "VTR    2", "V  2", {1})), 0);
    ASSERT_GE(controller.Destinations.AddDevice(MakeDevice(3, "MON    1", "M  1", {1})), 0);
    ASSERT_NE(document.Store.CreateDeviceWithModel("QX7", 1, 1, "QX7-REV-02"), 0);
    ASSERT_EQ(controller.SaveToDataStore("QX7"), 1);
}

// The program's document opened in this process, its own start-up's, to read what it stored.
class OpenedDocument {
public:
    OpenedDocument(const fs::path& home, const fs::path& vlk)
        : home_("VELK_HOME", (home / "home").string()), drives_("VELK_DRIVE_ROOT", (home / "drives").string())
    {
        startup_->CreateMainWindow();
        opened_ = startup_->ProcessCommandLine({QString::fromStdString(vlk.string())});
    }
    ~OpenedDocument()
    {
        if (opened_)
            startup_->Document()->OnCloseDocument();
    }
    bool Opened() const { return opened_; }
    CVelkDoc& Document() { return *startup_->Document(); }
    CRlpEditor& EditorOf(const std::string& model)
    {
        return dynamic_cast<CRlpEditor&>(*app_.Navigation.Editors()->ForModel(model));
    }

private:
    ScopedEnv home_;
    ScopedEnv drives_;
    SettingsSandbox settings_;
    CVelkApp app_;
    std::unique_ptr<CVelkStartup> startup_ = std::make_unique<CVelkStartup>(app_);
    bool opened_ = false;
};

class RealWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* folder : {"home", "drives", "config", "data", "studio", "runtime"})
            fs::create_directories(folder_ / folder);
        fs::permissions(folder_ / "runtime", fs::perms::owner_all);
        vlk = folder_ / "studio" / "e2e.vlk";
        share = folder_ / "drives" / "c" / "tsx";
        fs::create_directories(share / "temp");
        output = QCoreApplication::applicationDirPath().toStdString() + "/../test-output/real-window";
        fs::remove_all(output);
        fs::create_directories(output);
    }
    void TearDown() override
    {
        map.reset();
        if (program) {
            program->Signal(SIGTERM);
            program->WaitForExit(20s);
        }
    }

    // A document with the installation, its transfers going to the simulated device's share,
    // saved where the program opens it.
    void PrepareDocument(const std::function<void(CVelkApp&, CVelkDoc&)>& more = {})
    {
        ScopedEnv home("VELK_HOME", (folder_ / "home").string());
        ScopedEnv drives("VELK_DRIVE_ROOT", (folder_ / "drives").string());
        SettingsSandbox settings;
        CVelkApp app;
        CVelkStartup startup(app);
        startup.CreateMainWindow();
        ASSERT_TRUE(startup.ProcessCommandLine({}));
        Installation(app, *startup.Document());
        if (more)
            more(app, *startup.Document());
        startup.Document()->Transfer.MountPointIPAddress = "127.0.0.1";
        startup.Document()->Transfer.MountPoint = "127.0.0.1:/c/tsx";
        ASSERT_EQ(startup.Document()->OnSaveDocument(vlk.string()), 1);
        startup.Document()->OnCloseDocument();
    }

    std::map<std::string, std::string> ProgramEnvironment() const
    {
        return {{"VELK_HOME", (folder_ / "home").string()},
                {"VELK_DRIVE_ROOT", (folder_ / "drives").string()},
                {"XDG_CONFIG_HOME", (folder_ / "config").string()},
                {"XDG_DATA_HOME", (folder_ / "data").string()},
                // A running instance of its own only: another Velk on the machine is not asked.
                {"XDG_RUNTIME_DIR", (folder_ / "runtime").string()},
                {"QT_QPA_PLATFORM", "xcb"}};
    }

    // The program started on the document, its window shown by the window manager, and a map
    // of it made for the state the document is in (the map's layout read from the program's
    // saved one).
    void StartProgram(const std::function<void(ProgramMap&)>& state = {})
    {
        map.reset();
        program = std::make_unique<NamespacedProgram>(NamespacedProgram::ProgramBesideTests("velk"),
                                                      std::vector<std::string>{vlk.string()}, ProgramEnvironment(),
                                                      NamespacedProgram::Network::Inherited);
        ASSERT_EQ(program->Launch(), NamespacedProgram::Start::Running);
        const auto window = hands::WaitForWindow(kMainWindow, 30s);
        ASSERT_TRUE(window) << "the main window did not come";
        Settle();  // maximised, laid out, panes filled
        inside = hands::WindowGeometry(*window);
        ASSERT_GT(inside.width(), 1000) << "maximised by the window manager";
        mapSettings = std::make_unique<SettingsSandbox>();
        const fs::path saved = folder_ / "config" / "Torsane" / "Velk.conf";
        if (fs::exists(saved)) {
            fs::create_directories(mapSettings->Folder().Path() / "Torsane");
            fs::copy_file(saved, mapSettings->Folder().Path() / "Torsane" / "Velk.conf");
        }
        map = std::make_unique<ProgramMap>(inside.size(), Installation);
        if (state)
            state(*map);
    }

    // A point of the map's window on the screen.
    QPoint Screen(QPoint inWindow) const
    {
        EXPECT_GE(inWindow.x(), 0) << "not found in the program's window";
        return inside.topLeft() + inWindow;
    }

    void Shot(const std::string& name)
    {
        char number[8];
        std::snprintf(number, sizeof number, "%02d-", ++shots_);
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        screen.save(QString::fromStdString(output + "/" + number + name + ".png"), "PNG");
    }

    // Whether the diagram frames the device's picture in red (not on the network), as the
    // screen shows it.
    bool FramedRed(const std::string& name)
    {
        const QRect picture = map->DiagramPicture(name);
        EXPECT_FALSE(picture.isNull()) << name << " is not on the map's diagram";
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        const QPoint besideLeftEdge = Screen(QPoint(picture.left() - 2, picture.center().y()));
        return screen.pixelColor(besideLeftEdge) == QColor(255, 0, 0);
    }
    bool WaitUntilNotFramedRed(const std::string& name, std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (FramedRed(name)) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            hands::Pause(250ms);
        }
        return true;
    }

    // Waits until the screen stops changing: what the last step started is drawn whole.
    void Settle()
    {
        const auto deadline = std::chrono::steady_clock::now() + 15s;
        QImage last = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        int still = 0;
        while (still < 2 && std::chrono::steady_clock::now() < deadline) {
            hands::Pause(150ms);
            QImage now = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            still = now == last ? still + 1 : 0;
            last = std::move(now);
        }
    }

    bool WaitForExit()
    {
        const auto code = program->WaitForExit(30s);
        program.reset();
        return code == 0;
    }

    fs::path vlk;
    fs::path share;
    std::string output;
    SimulatedDevice device;
    std::unique_ptr<NamespacedProgram> program;
    QRect inside;
    std::unique_ptr<SettingsSandbox> mapSettings;
    std::unique_ptr<ProgramMap> map;
    // The program's folders; the map has a home of its own.
    TestFolder folder_;

private:
    TestHome mapHome_;
    int shots_ = 0;
};

TEST_F(RealWindowTest, APanelAddedAndAssignedWithTheMouseIsSavedAndSent)
{
    PrepareDocument();
    StartProgram();
    Shot("started");

    // "Panel" dragged from the palette onto the diagram, named and given its model.
    hands::Drag(Screen(map->PaneItem(CMainFrame::kDeviceTypesPane, "Panel")), Screen(map->ViewCentre()));
    ASSERT_TRUE(hands::WaitForWindow("^Device Name$", 10s)) << "the drop asks for the name";
    hands::Type("P48");
    hands::Key("Return");
    ASSERT_TRUE(hands::WaitForWindow("^Panel Type$", 10s));
    hands::Type("MKP-48");
    Shot("panel-type");
    hands::Key("Return");
    ASSERT_TRUE(hands::WaitForNoWindow("^Panel Type$", 10s));
    map->AddPanel("P48", "MKP-48");
    Settle();
    Shot("panel-added");

    // Opened from the diagram's popup: the panes list the catalogue.
    hands::Click(Screen(map->DiagramDevice("P48")), 3);
    const auto popup = hands::WaitForWindow("^Device$", 10s);
    ASSERT_TRUE(popup) << "the device popup";
    Shot("popup");
    hands::Click(hands::WindowGeometry(*popup).topLeft() + map->PopupButton(CDeviceActionDlg::kConfigure));
    map->Configure("P48");
    Settle();
    Shot("opened");

    // A source, a destination and a key function dragged onto three keys.
    hands::Drag(Screen(map->PaneItem(CMainFrame::kDeviceTypesPane, "CAM    1")), Screen(map->Spot(KeySpot(0))));
    hands::Drag(Screen(map->PaneItem(CMainFrame::kActiveDevicesPane, "MON    1")), Screen(map->Spot(KeySpot(1))));
    hands::Click(Screen(map->PaneItem(CMainFrame::kFunctionPane, "Protect Keys")));
    hands::Key("Right");
    map->ExpandPaneItem(CMainFrame::kFunctionPane, "Protect Keys");
    Settle();
    hands::Drag(Screen(map->PaneItem(CMainFrame::kFunctionPane, "Protect Lock")), Screen(map->Spot(KeySpot(2, false))));
    Shot("assigned");
    // A drag given up with Escape assigns nothing.
    hands::Drag(Screen(map->PaneItem(CMainFrame::kDeviceTypesPane, "VTR    2")), Screen(map->Spot(KeySpot(3))), false);
    hands::Key("Escape");
    hands::Release();
    Shot("escaped");

    // The mouse still reaches everything: the System tab and back, then OK.
    hands::Click(Screen(map->Tab("System")));
    Settle();
    Shot("system-tab");
    hands::Click(Screen(map->Tab("P48")));
    Settle();
    Shot("panel-tab-again");
    hands::Click(Screen(map->StripButton(CStandardButtons::kOk)));
    map->Ok();
    Shot("ok");

    // Saved and ended from the keyboard.
    hands::Key("ctrl+s");
    Settle();
    hands::Key("alt+F4");
    ASSERT_TRUE(WaitForExit()) << "the program ends without a question once saved";

    std::string stored;
    std::string deviceForm;
    int deviceType = 0;
    int deviceFamily = 0;
    {
        OpenedDocument opened(folder_.Path(), vlk);
        ASSERT_TRUE(opened.Opened());
        ASSERT_EQ(opened.Document().Store.ReadDeviceData("P48", stored), 1);
        deviceType = opened.Document().Store.GetDeviceType("P48");
        deviceFamily = opened.Document().Store.GetDeviceFamily("P48");
        auto& editor = dynamic_cast<CMkpInheritingEditor&>(opened.EditorOf("MKP-48"));
        ASSERT_EQ(editor.LoadDevice("P48", CRlpEditor::kLoadStored), 1);
        CButtonList& keys = editor.GetButtons();
        EXPECT_EQ(keys.GetUpperDevice(0), 1) << "the source's index in the catalogue";
        EXPECT_EQ(keys.GetUpperDevice(1), 3) << "the destination's";
        EXPECT_EQ(keys.GetFunctionGroup(2), editor.GetCatalogue().GroupList.GetGroupNumber("Protect Keys"));
        EXPECT_EQ(keys.GetFunctionNumber(2), editor.GetCatalogue().FunctionList.GetOpcodeByName("Protect Lock"));
        EXPECT_EQ(keys.GetUpperDevice(3), -1) << "the drag given up with Escape";
        EXPECT_TRUE(WithoutFileDate(editor.RenderConfigFile("P48")) == WithoutFileDate(stored))
            << "the stored file is the family's own writing of the panel";
        deviceForm = editor.RenderDeviceForm("P48");
    }

    // Started again on the document, the panel answering the roll call: sent to all devices.
    ASSERT_TRUE(device.StartTransfer(share));
    device.SetProgressSteps({100});
    RollCallAnswer panel;
    panel.family = deviceFamily;
    panel.type = deviceType;
    panel.model = "MKP-48";
    panel.address = "127.0.0.1";
    panel.port = device.TransferPort();
    panel.name = "P48";
    panel.nodeId = 7;
    ASSERT_TRUE(device.StartRollCall("0.0.0.0", 5580));
    device.SetDevices({panel});
    StartProgram([](ProgramMap& started) { started.AddPanel("P48", "MKP-48"); });
    Shot("restarted");
    // The roll call finds the panel: its picture loses the red frame of a device not on the network.
    ASSERT_TRUE(WaitUntilNotFramedRed("P48", 60s)) << "the panel stays off the network";
    Shot("panel-on-the-network");
    hands::Click(Screen(map->ToolbarButton(ID_PROGRAM_DEVICES)));
    ASSERT_TRUE(device.WaitForTransfers(1, 60s)) << "the device was sent nothing";
    Shot("sent");
    const ReceivedTransfer transfer = device.Transfers().at(0);
    ASSERT_EQ(transfer.commandFiles.size(), 1u) << "the panel alone: the controller is not on the network";
    const std::string& command = transfer.commandFiles.at(0);
    const size_t run = command.find("temp/");
    ASSERT_NE(run, std::string::npos) << command;
    const std::string sent = FileBytes(share / (command.substr(run, command.find(".conf", run) - run) + ".conf"));
    EXPECT_NE(sent.find("ZLNK_NODE_ID:  @007"), std::string::npos) << "the node id from the roll call";
    const auto withoutNodeId = [](const std::string& file) {
        return WithoutFileDate(std::regex_replace(file, std::regex("ZLNK_NODE_ID:  @[0-9]*"), "ZLNK_NODE_ID:"));
    };
    EXPECT_TRUE(withoutNodeId(sent) == withoutNodeId(deviceForm))
        << "the device gets the family's device file of the panel as it was saved";
}

// One panel of each family, as a person adds and fills it: the device dragged from a pane and
// where on the face it is dropped.
struct WalkPanel {
    const char* name;
    const char* model;
    CMainFrame::Pane pane;
    const char* device;
    FaceSpot spot;
};
const WalkPanel kWalk[] = {
    {"RSD", "RLP-SD16", CMainFrame::kDeviceTypesPane, "CAM    1", KeySpot(10)},
    {"R64", "RLP-64/8", CMainFrame::kDeviceTypesPane, "CAM    1", KeySpot(3)},
    {"VDP", "VDP-1610", CMainFrame::kDeviceTypesPane, "CAM    1", GridRowSpot(AuxGrid::VdpSources, 1)},
    {"MK2", "MKP-2", CMainFrame::kDeviceTypesPane, "CAM    1", KeySpot(20)},
    {"L36", "MKP-36-2", CMainFrame::kDeviceTypesPane, "CAM    1", KeySpot(8)},
    {"T32", "MKP-32", CMainFrame::kDeviceTypesPane, "CAM    1", GridRowSpot(AuxGrid::Mkp32Sources, 1)},
    {"K128", "MKP-128", CMainFrame::kDeviceTypesPane, "CAM    1", KeySpot(0)},
    {"KMMA", "MKPMMA", CMainFrame::kDeviceTypesPane, "CAM    1", GridRowSpot(AuxGrid::KeypadSources, 5)},
    {"UMD", "MKPUMD", CMainFrame::kActiveDevicesPane, "MON    1", SectionSpot(0)},
};

// A panel of the installation: what the store's header says of it.
void AddPanel48(CVelkApp& app, CVelkDoc&)
{
    ASSERT_EQ(app.Navigation.Editors()->ForModel("MKP-48")->CreateDeviceRecord("P48", "MKP-48"), 1);
}

// A device that comes back on the network, first as a device of another type: the diagram shows
// what the roll call heard without anyone touching the program.
TEST_F(RealWindowTest, TheDiagramFollowsTheRollCallWithoutATouch)
{
    PrepareDocument(AddPanel48);
    int deviceType = 0;
    int deviceFamily = 0;
    {
        OpenedDocument opened(folder_.Path(), vlk);
        ASSERT_TRUE(opened.Opened());
        deviceType = opened.Document().Store.GetDeviceType("P48");
        deviceFamily = opened.Document().Store.GetDeviceFamily("P48");
    }
    RollCallAnswer panel;
    panel.family = deviceFamily;
    panel.model = "MKP-48";
    panel.name = "P48";
    ASSERT_TRUE(device.StartRollCall("0.0.0.0", 5580));
    StartProgram([](ProgramMap& started) { started.AddPanel("P48", "MKP-48"); });
    Shot("nothing-on-the-network");
    EXPECT_TRUE(FramedRed("P48"));

    // The panel answers as a device of another type: it is not the listed one.
    panel.type = deviceType == 2 ? 3 : 2;
    device.SetDevices({panel});
    hands::Pause(4s);
    Shot("another-type");
    EXPECT_TRUE(FramedRed("P48")) << "a device of another type is not the panel";

    // It answers as the panel: the frame goes by itself. The roll call adopts what it heard at
    // the end of its three passes of more than three seconds each, and the first answer of a
    // device in a roll call wins: the diagram may wait for two roll calls.
    panel.type = deviceType;
    device.SetDevices({panel});
    EXPECT_TRUE(WaitUntilNotFramedRed("P48", 40s)) << "the diagram kept the red frame";
    Shot("on-the-network");
}

TEST_F(RealWindowTest, EveryFamilyIsAddedFilledSavedAndSent)
{
    PrepareDocument();
    StartProgram();
    for (const WalkPanel& panel : kWalk) {
        SCOPED_TRACE(panel.model);
        hands::Drag(Screen(map->PaneItem(CMainFrame::kDeviceTypesPane, "Panel")), Screen(map->ViewCentre()));
        ASSERT_TRUE(hands::WaitForWindow("^Device Name$", 10s));
        hands::Type(panel.name);
        hands::Key("Return");
        ASSERT_TRUE(hands::WaitForWindow("^Panel Type$", 10s));
        hands::Type(panel.model);
        hands::Key("Return");
        ASSERT_TRUE(hands::WaitForNoWindow("^Panel Type$", 10s));
        map->AddPanel(panel.name, panel.model);
        Settle();

        hands::Click(Screen(map->DiagramDevice(panel.name)), 3);
        const auto popup = hands::WaitForWindow("^Device$", 10s);
        ASSERT_TRUE(popup);
        hands::Click(hands::WindowGeometry(*popup).topLeft() + map->PopupButton(CDeviceActionDlg::kConfigure));
        map->Configure(panel.name);
        Settle();
        hands::Drag(Screen(map->PaneItem(panel.pane, panel.device)), Screen(map->Spot(panel.spot)));
        Settle();
        Shot(std::string("filled-") + panel.name);
        hands::Click(Screen(map->StripButton(CStandardButtons::kOk)));
        map->Ok();
        Settle();
    }
    Shot("all-added");
    hands::Key("ctrl+s");
    Settle();
    hands::Key("alt+F4");
    ASSERT_TRUE(WaitForExit());

    std::vector<RollCallAnswer> answers;
    {
        OpenedDocument opened(folder_.Path(), vlk);
        ASSERT_TRUE(opened.Opened());
        for (const WalkPanel& panel : kWalk) {
            std::string stored;
            EXPECT_EQ(opened.Document().Store.ReadDeviceData(panel.name, stored), 1) << panel.name;
            EXPECT_NE(stored.find(panel.device), std::string::npos) << panel.name << " holds " << panel.device;
            RollCallAnswer answer;
            answer.family = opened.Document().Store.GetDeviceFamily(panel.name);
            answer.type = opened.Document().Store.GetDeviceType(panel.name);
            answer.model = panel.model;
            answer.name = panel.name;
            answers.push_back(answer);
        }
    }

    ASSERT_TRUE(device.StartTransfer(share));
    device.SetProgressSteps({100});
    for (RollCallAnswer& answer : answers)
        answer.port = device.TransferPort();
    ASSERT_TRUE(device.StartRollCall("0.0.0.0", 5580));
    device.SetDevices(answers);
    StartProgram([](ProgramMap& started) {
        for (const WalkPanel& panel : kWalk)
            started.AddPanel(panel.name, panel.model);
    });
    for (const WalkPanel& panel : kWalk)
        ASSERT_TRUE(WaitUntilNotFramedRed(panel.name, 40s)) << panel.name << " stays off the network";
    Shot("all-on-the-network");
    hands::Click(Screen(map->ToolbarButton(ID_PROGRAM_DEVICES)));
    // Every panel's file has reached the device, named after the panel.
    std::map<std::string, std::string> files;
    const auto sentFiles = [&] {
        files.clear();
        for (const ReceivedTransfer& transfer : device.Transfers())
            for (const std::string& command : transfer.commandFiles)
                if (const size_t run = command.find("temp/"); run != std::string::npos) {
                    const fs::path conf = share / (command.substr(run, command.find(".conf", run) - run) + ".conf");
                    files[QString::fromStdString(conf.stem().string()).toUpper().toStdString()] = FileBytes(conf);
                }
        return files.size();
    };
    const auto deadline = std::chrono::steady_clock::now() + 90s;
    while (sentFiles() < std::size(kWalk) && std::chrono::steady_clock::now() < deadline)
        hands::Pause(500ms);
    Shot("all-sent");
    hands::Click(Screen(map->Tab("Program")));
    Settle();
    Shot("program-status");
    for (const WalkPanel& panel : kWalk) {
        const auto file = files.find(panel.name);
        ASSERT_NE(file, files.end()) << panel.name << " was not sent";
        EXPECT_NE(file->second.find(panel.device), std::string::npos) << panel.name << " was sent without " << panel.device;
    }
}

}  // namespace
}  // namespace velk::test
