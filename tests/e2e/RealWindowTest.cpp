// The built program at a real X server with a window manager, driven as a person drives it:
// the mouse and the keys through xdotool, the program started and ended as a process. After each
// step the program's own window is read (its title, whether it has the keys, the pixels of what
// the step changed) and held against the map; a step that diverges is named. Each test leaves a
// screenshot of its steps in real-window/<test> in the run's own test output folder.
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
#include <sstream>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "app/FaceDrops.h"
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
#include "panels/framework/PanelMessages.h"
#include "panels/framework/StandardButtons.h"
#include "panels/mkp_template/Mkp64Editor.h"
#include "panels/mkp_template/MkpInheritingEditor.h"
#include "panels/mkp_template/MkpLevelKeyEditor.h"
#include "platform/Format.h"
#include "support/NamespacedProgram.h"
#include "support/SimulatedDevice.h"
#include "support/TestFolder.h"
#include "support/TestOutput.h"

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

// The files without what two writings on different days or from different roll calls differ in.
std::string WithoutDateAndNodeId(const std::string& file)
{
    return WithoutFileDate(std::regex_replace(file, std::regex("ZLNK_NODE_ID:  @[0-9]*"), "ZLNK_NODE_ID:"));
}

// Where two files part: the first line that differs in each, for a failure's message.
std::string FirstDifference(const std::string& one, const std::string& other)
{
    std::istringstream a(one);
    std::istringstream b(other);
    std::string lineA;
    std::string lineB;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB)
            return "no difference";
        if (!moreA || !moreB || lineA != lineB)
            return "line " + std::to_string(line) + ": '" + (moreA ? lineA : "<end>") + "' against '" +
                   (moreB ? lineB : "<end>") + "'";
    }
}

// The installation both the program and its map start from: the controller "QX7" with two
// sources and two destinations.
void Installation(CVelkApp&, CVelkDoc& document)
{
    CQX7Editor controller(document.GetEditorContext());
    ASSERT_GE(controller.Sources.AddDevice(MakeDevice(1, "CAM    1", "C  1", {1})), 0);
    ASSERT_GE(controller.Sources.AddDevice(MakeDevice(2, "VTR    2", "V  2", {1})), 0);
    ASSERT_GE(controller.Destinations.AddDevice(MakeDevice(3, "MON    1", "M  1", {1})), 0);
    ASSERT_GE(controller.Destinations.AddDevice(MakeDevice(4, "MON    2", "M  2", {1})), 0);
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

// How many pixels of a region may differ between the program's window and the map's: the
// program's window has the keyboard focus and the map's never has, which changes no more than
// a focus frame.
constexpr double kAllowedDifference = 0.02;

// The title of the program's message boxes.
constexpr const char* kMessageBox = "^Velk$";

int DifferingPixels(const QImage& one, const QImage& other, QRect region)
{
    int differing = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (one.pixel(x, y) != other.pixel(x, y))
                ++differing;
    return differing;
}

class RealWindowTest : public ::testing::Test {
protected:
    // The screenshot folders of the tests run so far.
    static std::vector<std::string>& ShotFolders()
    {
        static std::vector<std::string> folders;
        return folders;
    }

    void SetUp() override
    {
        for (const char* folder : {"home", "drives", "config", "data", "studio", "runtime"})
            fs::create_directories(folder_ / folder);
        fs::permissions(folder_ / "runtime", fs::perms::owner_all);
        vlk = folder_ / "studio" / "e2e.vlk";
        share = folder_ / "drives" / "c" / "tsx";
        fs::create_directories(share / "temp");
        // Each test's screenshots in a folder of its own: a run keeps every test's.
        output = velk::test::TestOutputFolder().toStdString() + "/real-window/" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(output);
        fs::create_directories(output);
        for (const std::string& earlier : ShotFolders())
            EXPECT_TRUE(fs::exists(earlier) && !fs::is_empty(earlier))
                << "the screenshots of an earlier test are gone: " << earlier;
    }
    void TearDown() override
    {
        if (!fs::is_empty(output))
            ShotFolders().push_back(output);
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
        Step("start the program");
        program = std::make_unique<NamespacedProgram>(NamespacedProgram::ProgramBesideTests("velk"),
                                                      std::vector<std::string>{vlk.string()}, ProgramEnvironment(),
                                                      NamespacedProgram::Network::Inherited);
        ASSERT_EQ(program->Launch(), NamespacedProgram::Start::Running);
        const auto window = hands::WaitForWindow(kMainWindow, 30s);
        ASSERT_TRUE(window) << "the main window did not come";
        mainWindow = *window;
        Settle();  // maximised, laid out, panes filled
        inside = hands::WindowGeometry(mainWindow);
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

    // --- steps ---

    // Names the step the hands carry out next: every failure until the next one names it.
    void Step(std::string name) { step_ = std::move(name); }
    std::string AtStep() const { return "at step '" + step_ + "'"; }
    // A gesture of the hands: when xdotool failed, the step fails.
    bool Did(bool done) const
    {
        if (!done)
            ADD_FAILURE() << "xdotool failed " << AtStep() << ": " << hands::LastFailure();
        return done;
    }

    // A point of the map's window on the screen: one the map does not find, or finds outside
    // the window, fails the step.
    QPoint Screen(QPoint inWindow) const
    {
        EXPECT_TRUE(QRect(QPoint(), inside.size()).contains(inWindow))
            << "not found in the map of the program's window " << AtStep();
        return inside.topLeft() + inWindow;
    }

    void Shot(const std::string& name)
    {
        char number[8];
        std::snprintf(number, sizeof number, "%02d-", ++shots_);
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        screen.save(QString::fromStdString(output + "/" + number + name + ".png"), "PNG");
    }

    // The program's window as the screen shows it now, in the window's inside coordinates; a
    // region of it alone.
    QImage ProgramShot() const { return ProgramShot(QRect(QPoint(), inside.size())); }
    QImage ProgramShot(QRect region) const
    {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, inside.x() + region.x(), inside.y() + region.y(), region.width(), region.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The part of a region that lies in the program's window; a failure of the step when none.
    QRect InWindow(QRect region, const std::string& what) const
    {
        const QRect within = region.intersected(QRect(QPoint(), inside.size()));
        if (within.isEmpty())
            ADD_FAILURE() << what << " is not in the map of the program's window " << AtStep();
        return within;
    }

    // After a step: the program comes to where the map is. Its main window, with the document's
    // title, has the keys (no box or dialog is left open), and each region of it (window
    // coordinates) shows what the map's does. Read from the screen until it does, for a while; a
    // region that diverges then is kept beside the screenshots.
    void ExpectWhereTheMapIs(const std::vector<std::pair<std::string, QRect>>& regions)
    {
        struct Region {
            std::string what;
            QRect within;
            QImage mapped;
            QImage shown;
            int differing = 0;
        };
        std::vector<Region> compared;
        for (const auto& [what, region] : regions)
            if (const QRect within = InWindow(region, what); !within.isEmpty())
                compared.push_back({what, within, map->Shot(within), {}, 0});
        const auto allowed = [](const Region& one) {
            return one.differing <= kAllowedDifference * one.within.width() * one.within.height();
        };
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        for (bool first = true;; first = false) {
            if (!first)
                hands::Pause(100ms);
            bool all = true;
            for (Region& one : compared) {
                one.shown = ProgramShot(one.within);
                one.differing = DifferingPixels(one.shown, one.mapped, one.shown.rect());
                all = all && allowed(one);
            }
            if (all || std::chrono::steady_clock::now() >= deadline)
                break;
        }
        EXPECT_EQ(hands::WindowName(mainWindow), std::optional<std::string>("e2e.vlk - Velk")) << AtStep();
        EXPECT_EQ(hands::ActiveWindow(), std::optional<std::string>(mainWindow))
            << "another window has the keys " << AtStep();
        // The steps after a divergence would act on a window that is not where the map is.
        std::ostringstream diverged;
        for (const Region& one : compared) {
            if (allowed(one))
                continue;
            const std::string name = output + "/diverged-" + std::to_string(++diverged_);
            one.shown.save(QString::fromStdString(name + "-program.png"));
            one.mapped.save(QString::fromStdString(name + "-map.png"));
            diverged << "the program's " << one.what << " is not what the map shows " << AtStep() << ": "
                     << one.differing << " of " << one.within.width() * one.within.height() << " pixels differ ("
                     << name << "-*.png)\n";
        }
        if (!diverged.str().empty())
            FAIL() << diverged.str();
    }
    // After a step: the region of the program's window comes to show something else than it did
    // in before (changed), or the same (unchanged). Read from the screen until it does, for a while.
    void ExpectChange(const QImage& before, QRect region, const std::string& what, bool changed = true)
    {
        const QRect within = InWindow(region, what);
        if (within.isEmpty())
            return;
        const QImage was = before.copy(within);
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while ((ProgramShot(within) != was) != changed) {
            if (std::chrono::steady_clock::now() >= deadline)
                FAIL() << what << (changed ? " did not change " : " did not come back ") << AtStep();
            hands::Pause(100ms);
        }
    }
    // A region of the program's window that the step must leave as it was: once the screen has
    // settled, it shows what it did in before.
    void ExpectUnchanged(const QImage& before, QRect region, const std::string& what)
    {
        Settle();
        const QRect within = InWindow(region, what);
        EXPECT_TRUE(within.isEmpty() || ProgramShot(within) == before.copy(within)) << what << " changed " << AtStep();
    }

    // The device's picture on the diagram with its frame.
    QRect PictureArea(const std::string& name) { return map->DiagramPicture(name).adjusted(-3, -3, 3, 3); }

    // --- gestures of several steps ---

    // "Panel" dragged from the palette onto the diagram, named and given its model.
    void AddPanel(const std::string& name, const std::string& model)
    {
        Step("add " + name + " (" + model + ") from the palette");
        const QPoint palette = Screen(map->PaneItem(CMainFrame::kDeviceTypesPane, "Panel"));
        ASSERT_TRUE(Did(hands::Drag(palette, Screen(map->ViewCentre()))));
        ASSERT_TRUE(hands::WaitForWindow("^Device Name$", 10s)) << "the drop asks for the name " << AtStep();
        ASSERT_TRUE(Did(hands::Type(name)));
        ASSERT_TRUE(Did(hands::Key("Return")));
        ASSERT_TRUE(hands::WaitForWindow("^Panel Type$", 10s)) << AtStep();
        ASSERT_TRUE(Did(hands::Type(model)));
        ASSERT_TRUE(Did(hands::Key("Return")));
        ASSERT_TRUE(hands::WaitForNoWindow("^Panel Type$", 10s)) << AtStep();
        map->AddPanel(name, model);
        ASSERT_FALSE(map->DiagramPicture(name).isNull()) << name << " is not on the map's diagram";
        ExpectWhereTheMapIs({{"picture of " + name + " on the diagram", PictureArea(name)}});
    }
    // Opened from the diagram's popup: the panel's tab, and the panes list the catalogue.
    void Configure(const std::string& name)
    {
        Step("configure " + name + " from its popup");
        ASSERT_TRUE(Did(hands::Click(Screen(map->DiagramDevice(name)), 3)));
        const auto popup = hands::WaitForWindow("^Device$", 10s);
        ASSERT_TRUE(popup) << "the device popup " << AtStep();
        const QPoint popupAt = hands::WindowGeometry(*popup).topLeft();
        ASSERT_TRUE(Did(hands::Click(popupAt + map->PopupButton(CDeviceActionDlg::kConfigure))));
        map->Configure(name);
        // The face and the panes' lists drawn whole: the next steps drag from the lists.
        Settle();
        ExpectWhereTheMapIs({{"tab strip", map->TabBar()},
                             {"sources pane's heading", map->PaneHeading(CMainFrame::kDeviceTypesPane)},
                             {"destinations pane's heading", map->PaneHeading(CMainFrame::kActiveDevicesPane)}});
    }
    // A pane's item dragged onto a spot of the face, which shows it there.
    void DropOnFace(CMainFrame::Pane pane, const std::string& item, const FaceSpot& spot, const std::string& where)
    {
        Step("drop " + item + " on " + where);
        const QImage before = ProgramShot();
        ASSERT_TRUE(Did(hands::Drag(Screen(map->PaneItem(pane, item)), Screen(map->Spot(spot)))));
        ExpectChange(before, map->SpotArea(spot), where);
    }
    // A drop the face refuses with a message box; the box is closed with close (a click on its
    // OK button, Escape) and leaves the face as it was.
    enum class CloseBox { OkButton, Escape };
    void RefusedDrop(CMainFrame::Pane pane, const std::string& item, const FaceSpot& spot, const std::string& where,
                     const std::string& message, CloseBox close)
    {
        Step("drop " + item + " on " + where + ", which refuses it");
        const QImage before = ProgramShot();
        ASSERT_TRUE(Did(hands::Drag(Screen(map->PaneItem(pane, item)), Screen(map->Spot(spot)))));
        const auto box = hands::WaitForWindow(kMessageBox, 10s);
        ASSERT_TRUE(box) << "the refusal's box " << AtStep();
        Settle();
        Shot("refused-box");
        if (close == CloseBox::OkButton) {
            Step("click OK of the box " + where + " raised");
            ASSERT_TRUE(Did(hands::Click(hands::WindowGeometry(*box).topLeft() + map->MessageBoxOk(message))));
        } else {
            Step("Escape at the box " + where + " raised");
            ASSERT_TRUE(Did(hands::Key("Escape")));
        }
        if (!hands::WaitForNoWindow(kMessageBox, 5s)) {
            Shot("box-stays");
            ADD_FAILURE() << "the box stays open " << AtStep();
            // Return alone closes it then; the rest of the test still runs.
            ASSERT_TRUE(Did(hands::Key("Return")));
            ASSERT_TRUE(hands::WaitForNoWindow(kMessageBox, 5s)) << "the box does not close by Return either";
        }
        ExpectWhereTheMapIs({{"tab strip", map->TabBar()}});
        ExpectUnchanged(before, map->SpotArea(spot), where);
    }
    // The strip's OK: the panel stored, its tab closed, the diagram shown.
    void Ok(const std::string& name)
    {
        Step("OK of " + name);
        ASSERT_TRUE(Did(hands::Click(Screen(map->StripButton(CStandardButtons::kOk)))));
        map->Ok();
        ExpectWhereTheMapIs({{"tab strip", map->TabBar()},
                             {"palette's heading", map->PaneHeading(CMainFrame::kDeviceTypesPane)},
                             {"picture of " + name + " on the diagram", PictureArea(name)}});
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
    std::string mainWindow;
    QRect inside;
    std::unique_ptr<SettingsSandbox> mapSettings;
    std::unique_ptr<ProgramMap> map;
    // The program's folders; the map has a home of its own.
    TestFolder folder_;

private:
    TestHome mapHome_;
    std::string step_;
    int shots_ = 0;
    int diverged_ = 0;
};

// A gesture that xdotool could not make is not done: the step that made it fails.
TEST(RealWindowHands, AGestureXdotoolCannotMakeIsNotDone)
{
    // Left of the screen, xdotool takes the coordinate for an option and refuses it.
    EXPECT_FALSE(hands::MoveTo({-20, 10}));
    EXPECT_FALSE(hands::Click({-20, 10}));
    EXPECT_FALSE(hands::Drag({-20, 10}, {30, 30}));
    {
        // At a display that is not there, no key, text or release is made.
        ScopedEnv gone("DISPLAY", ":9999");
        EXPECT_FALSE(hands::Key("Escape"));
        EXPECT_FALSE(hands::Type("x"));
        EXPECT_FALSE(hands::Release());
        EXPECT_FALSE(hands::Click({30, 30}));
    }
    EXPECT_TRUE(hands::MoveTo({30, 30}));
}

TEST_F(RealWindowTest, APanelAddedAndAssignedWithTheMouseIsSavedAndSent)
{
    PrepareDocument();
    StartProgram();
    Shot("started");
    ASSERT_NO_FATAL_FAILURE(AddPanel("P48", "MKP-48"));
    Shot("panel-added");
    ASSERT_NO_FATAL_FAILURE(Configure("P48"));
    Shot("opened");

    // A source, a destination and a key function dragged onto three keys; a second destination
    // refused on the default-destination box, whose box Escape closes.
    ASSERT_NO_FATAL_FAILURE(DropOnFace(CMainFrame::kDeviceTypesPane, "CAM    1", KeySpot(0), "key 0"));
    ASSERT_NO_FATAL_FAILURE(DropOnFace(CMainFrame::kActiveDevicesPane, "MON    1", KeySpot(1), "key 1"));
    ASSERT_NO_FATAL_FAILURE(RefusedDrop(CMainFrame::kActiveDevicesPane, "MON    2", DefaultDestinationSpot(),
                                        "the default destination", RefusedDefaultDestinationText("MON    2"),
                                        CloseBox::Escape));
    Step("open the function group Protect Keys");
    ASSERT_TRUE(Did(hands::Click(Screen(map->PaneItem(CMainFrame::kFunctionPane, "Protect Keys")))));
    ASSERT_TRUE(Did(hands::Key("Right")));
    map->ExpandPaneItem(CMainFrame::kFunctionPane, "Protect Keys");
    ASSERT_NO_FATAL_FAILURE(ExpectWhereTheMapIs(
        {{"function pane's row of Protect Lock", map->PaneItemRow(CMainFrame::kFunctionPane, "Protect Lock")}}));
    ASSERT_NO_FATAL_FAILURE(
        DropOnFace(CMainFrame::kFunctionPane, "Protect Lock", KeySpot(2, false), "the lower half of key 2"));
    Shot("assigned");
    // A drag given up with Escape assigns nothing.
    Step("drag VTR 2 over key 3, given up with Escape");
    const QImage beforeEscape = ProgramShot();
    const QPoint vtr = Screen(map->PaneItem(CMainFrame::kDeviceTypesPane, "VTR    2"));
    ASSERT_TRUE(Did(hands::Drag(vtr, Screen(map->Spot(KeySpot(3))), false)));
    ASSERT_TRUE(Did(hands::Key("Escape")));
    ASSERT_TRUE(Did(hands::Release()));
    ASSERT_NO_FATAL_FAILURE(ExpectUnchanged(beforeEscape, map->SpotArea(KeySpot(3)), "key 3"));
    Shot("escaped");

    // The mouse still reaches everything: the System tab and back, then OK.
    Step("click the System tab");
    const QImage face = ProgramShot();
    ASSERT_TRUE(Did(hands::Click(Screen(map->Tab("System")))));
    ASSERT_NO_FATAL_FAILURE(ExpectChange(face, map->TabBar(), "tab strip"));
    ASSERT_NO_FATAL_FAILURE(ExpectChange(face, map->SpotArea(KeySpot(0)), "the view where key 0 was"));
    Shot("system-tab");
    Step("click the tab of P48");
    ASSERT_TRUE(Did(hands::Click(Screen(map->Tab("P48")))));
    ASSERT_NO_FATAL_FAILURE(ExpectChange(face, map->TabBar(), "tab strip", false));
    ASSERT_NO_FATAL_FAILURE(ExpectChange(face, map->SpotArea(KeySpot(0)), "key 0", false));
    Settle();
    Shot("panel-tab-again");
    ASSERT_NO_FATAL_FAILURE(Ok("P48"));
    Shot("ok");

    // Saved and ended from the keyboard.
    Step("save with ctrl+s");
    ASSERT_TRUE(Did(hands::Key("ctrl+s")));
    Settle();
    Step("end with alt+F4");
    ASSERT_TRUE(Did(hands::Key("alt+F4")));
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
    Step("wait for the roll call to find P48");
    ASSERT_TRUE(FramedRed("P48")) << "the panel is framed red before the roll call finds it";
    ASSERT_TRUE(WaitUntilNotFramedRed("P48", 60s)) << "the panel stays off the network";
    Shot("panel-on-the-network");
    Step("send to all devices");
    ASSERT_TRUE(Did(hands::Click(Screen(map->ToolbarButton(ID_PROGRAM_DEVICES)))));
    ASSERT_TRUE(device.WaitForTransfers(1, 60s)) << "the device was sent nothing";
    Shot("sent");
    const ReceivedTransfer transfer = device.Transfers().at(0);
    ASSERT_EQ(transfer.commandFiles.size(), 1u) << "the panel alone: the controller is not on the network";
    const std::string& command = transfer.commandFiles.at(0);
    const size_t run = command.find("temp/");
    ASSERT_NE(run, std::string::npos) << command;
    const std::string sent = FileBytes(share / (command.substr(run, command.find(".conf", run) - run) + ".conf"));
    EXPECT_NE(sent.find("ZLNK_NODE_ID:  @007"), std::string::npos) << "the node id from the roll call";
    EXPECT_TRUE(WithoutDateAndNodeId(sent) == WithoutDateAndNodeId(deviceForm))
        << "the device gets the family's device file of the panel as it was saved";
}

// One panel of each family, as a person adds and fills it: the device dragged from a pane, where
// on the face it is dropped, and how the family's data face takes the same drop.
struct WalkPanel {
    const char* name;
    const char* model;
    CMainFrame::Pane pane;
    const char* device;
    FaceSpot spot;
    const char* where;
    DataFaceDrop takes;
};
const std::vector<WalkPanel>& Walk()
{
    using Lk = CMkpLevelKeyEditor;
    using K64 = CMkp64Editor;
    constexpr auto kSources = CMainFrame::kDeviceTypesPane;
    static const std::vector<WalkPanel> walk = {
        {"RSD", "RLP-SD16", kSources, "CAM    1", KeySpot(10), "keypad key 1", RlpKeyTakes(10)},
        {"R64", "RLP-64/8", kSources, "CAM    1", KeySpot(3), "key 3", RlpKeyTakes(3)},
        {"VDP", "VDP-1610", kSources, "CAM    1", GridRowSpot(AuxGrid::VdpSources, 1), "source row 1",
         VdpGridTakes(VdpGrid::Sources, 1)},
        {"MK2", "MKP-2", kSources, "CAM    1", KeySpot(20), "key 20", SmallEntryTakes(20)},
        {"L36", "MKP-36-2", kSources, "CAM    1", KeySpot(8), "key 8", MkpKeyTakes<Lk>(8)},
        {"T32", "MKP-32", kSources, "CAM    1", GridRowSpot(AuxGrid::Mkp32Sources, 1), "source row 1",
         TemplateGridTakes(1)},
        {"K128", "MKP-128", kSources, "CAM    1", KeySpot(0), "key 0", MkpKeyTakes<K64>(0)},
        {"KMMA", "MKPMMA", kSources, "CAM    1", GridRowSpot(AuxGrid::KeypadSources, 5), "source page row 5",
         KeypadPagesTake(5)},
        {"UMD", "MKPUMD", CMainFrame::kActiveDevicesPane, "MON    1", SectionSpot(0), "section 0", SectionTakes(0)},
    };
    return walk;
}

// What a panel's family writes for it: the stored file and the file a send gives the device.
struct PanelFiles {
    std::string stored;
    std::string sent;
};

// The walk's panels added to a document of the installation as the program adds them, each
// given its drop through its family's data face and stored: what each family writes for the
// same assignments as the walk's.
std::map<std::string, PanelFiles> WalkReference()
{
    TestFolder folder;
    ScopedEnv home("VELK_HOME", (folder / "home").string());
    ScopedEnv drives("VELK_DRIVE_ROOT", (folder / "drives").string());
    SettingsSandbox settings;
    CVelkApp app;
    CVelkStartup startup(app);
    startup.CreateMainWindow();
    std::map<std::string, PanelFiles> files;
    if (!startup.ProcessCommandLine({})) {
        ADD_FAILURE() << "no document for the reference";
        return files;
    }
    CVelkDoc& document = *startup.Document();
    Installation(app, document);
    for (const WalkPanel& panel : Walk())
        EXPECT_EQ(app.Navigation.Editors()->ForModel(panel.model)->CreateDeviceRecord(panel.name, panel.model), 1);
    for (const WalkPanel& panel : Walk()) {
        auto& editor = dynamic_cast<CRlpEditor&>(*app.Navigation.Editors()->ForModel(panel.model));
        // One editor takes several models: it loads the panel as the panel's model.
        static_cast<CHostedEditor&>(editor).LoadDevice(panel.name, panel.model, CRlpEditor::kLoadStored);
        EXPECT_EQ(editor.GetModel(), panel.model);
        const DeviceDrag::Kind kind =
            panel.pane == CMainFrame::kDeviceTypesPane ? DeviceDrag::Kind::Sources : DeviceDrag::Kind::Destinations;
        panel.takes(editor, DeviceDrag{kind, {panel.device}});
        EXPECT_EQ(editor.StoreToDataStore(panel.name), 1) << panel.name;
        PanelFiles& written = files[panel.name];
        EXPECT_EQ(document.Store.ReadDeviceData(panel.name, written.stored), 1) << panel.name;
        written.sent = editor.BuildConfigFile(panel.name).value_or("");
    }
    document.OnCloseDocument();
    return files;
}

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

// A send to a panel that takes its packet and then says nothing (switched off, its cable pulled).
// A logout ends the program at once: its log names the panel the device had not confirmed, and
// the next start asks nothing. Exit during the same send asks whether to stop sending, and Yes
// ends the program. The times (the signal to the end, Exit to the question, Yes to the end) are
// kept beside the screenshots, measured, not judged.
TEST_F(RealWindowTest, ALogoutOrExitDuringASendEndsItAndSaysWhatWasNotConfirmed)
{
    PrepareDocument(AddPanel48);
    RollCallAnswer panel;
    {
        OpenedDocument opened(folder_.Path(), vlk);
        ASSERT_TRUE(opened.Opened());
        panel.type = opened.Document().Store.GetDeviceType("P48");
        panel.family = opened.Document().Store.GetDeviceFamily("P48");
    }
    ASSERT_TRUE(device.StartTransfer(share));  // no records: silent once it has its packet
    panel.model = "MKP-48";
    panel.address = "127.0.0.1";
    panel.port = device.TransferPort();
    panel.name = "P48";
    ASSERT_TRUE(device.StartRollCall("0.0.0.0", 5580));
    device.SetDevices({panel});
    const auto sendToAll = [&](size_t transfers) {
        StartProgram([](ProgramMap& started) { started.AddPanel("P48", "MKP-48"); });
        EXPECT_TRUE(hands::FindWindows(kMessageBox).empty()) << "the program asks something as it starts";
        ASSERT_FALSE(HasFatalFailure());
        Step("wait for the roll call to find P48");
        ASSERT_TRUE(WaitUntilNotFramedRed("P48", 60s)) << "the panel stays off the network";
        Step("send to all devices");
        ASSERT_TRUE(Did(hands::Click(Screen(map->ToolbarButton(ID_PROGRAM_DEVICES)))));
        ASSERT_TRUE(device.WaitForTransfers(transfers, 60s)) << "the device was sent nothing";
        Settle();
    };
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    const fs::path log = folder_ / "home" / "velk.log";
    const std::string unconfirmed = "the panels' part at 127.0.0.1:" + std::to_string(device.TransferPort()) +
                                    ": the program stopped before the device confirmed its commands; 1 command "
                                    "unconfirmed: p48";
    const std::string ended = "Sending configurations ended: 0 devices submitted for programming, 1 skipped, 1 failed";
    const auto count = [](const std::string& text, const std::string& part) {
        size_t found = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++found;
        return found;
    };

    ASSERT_NO_FATAL_FAILURE(sendToAll(1));
    Shot("sent-to-a-silent-panel");
    Step("a logout: SIGTERM");
    const auto signalled = Clock::now();
    program->Signal(SIGTERM);
    const std::optional<int> code = program->WaitForExit(10s);
    const auto signalEnded = Clock::now();
    EXPECT_EQ(code, std::optional<int>(0)) << "the program goes on after SIGTERM during a send";
    if (!code) {
        Shot("still-running-after-SIGTERM");
        program->Signal(SIGKILL);
        program->WaitForExit(10s);
    }
    program.reset();
    EXPECT_EQ(count(FileBytes(log), unconfirmed), 1u) << FileBytes(log);
    EXPECT_EQ(count(FileBytes(log), ended), 1u) << FileBytes(log);

    // Started again: nothing asked, the same send, and Exit.
    ASSERT_NO_FATAL_FAILURE(sendToAll(2));
    Step("exit with alt+F4");
    // Each time from before the key and from xdotool's return (the key delivered by then); the
    // box looked for without the usual pause between looks.
    const auto exitKey = Clock::now();
    ASSERT_TRUE(Did(hands::Key("alt+F4")));
    const auto exited = Clock::now();
    std::optional<std::string> question;
    while (!question && Clock::now() - exited < 10s) {
        const std::vector<std::string> boxes = hands::FindWindows(kMessageBox);
        if (!boxes.empty())
            question = boxes.front();
    }
    const auto asked = Clock::now();
    ASSERT_TRUE(question) << "Exit asks whether to stop sending";
    Shot("stop-sending-question");
    Step("Yes");
    const auto yesKey = Clock::now();
    ASSERT_TRUE(Did(hands::Key("Return")));
    const auto yes = Clock::now();
    const std::optional<int> exitCode = program->WaitForExit(10s);
    const auto yesEnded = Clock::now();
    EXPECT_EQ(exitCode, std::optional<int>(0)) << "Yes ends the program";
    if (!exitCode)
        Shot("still-running-after-yes");
    EXPECT_EQ(count(FileBytes(log), unconfirmed), 2u) << FileBytes(log);
    EXPECT_EQ(count(FileBytes(log), ended), 2u) << FileBytes(log);

    std::ofstream(fs::path(output) / "times.txt")
        << Format("SIGTERM to the end %.0f ms, Exit to the question %.0f to %.0f ms, Yes to the end %.0f to %.0f ms\n",
                  ms(signalEnded - signalled), ms(asked - exited), ms(asked - exitKey), ms(yesEnded - yes),
                  ms(yesEnded - yesKey));
}

TEST_F(RealWindowTest, EveryFamilyIsAddedFilledSavedAndSent)
{
    const std::map<std::string, PanelFiles> reference = WalkReference();
    PrepareDocument();
    StartProgram();
    for (const WalkPanel& panel : Walk()) {
        SCOPED_TRACE(panel.model);
        ASSERT_NO_FATAL_FAILURE(AddPanel(panel.name, panel.model));
        ASSERT_NO_FATAL_FAILURE(Configure(panel.name));
        // "Dest 1" refuses a destination whose group is not on the keypad; a click on OK closes
        // the box, and the face takes the next drop.
        if (std::string(panel.model) == "RLP-SD16") {
            ASSERT_NO_FATAL_FAILURE(RefusedDrop(CMainFrame::kActiveDevicesPane, "MON    1", KeySpot(16), "Dest 1",
                                                CRlpFamilyEditor::kNoDestinationGroupMessage, CloseBox::OkButton));
        }
        ASSERT_NO_FATAL_FAILURE(DropOnFace(panel.pane, panel.device, panel.spot, panel.where));
        Shot(std::string("filled-") + panel.name);
        ASSERT_NO_FATAL_FAILURE(Ok(panel.name));
    }
    Shot("all-added");
    Step("save with ctrl+s");
    ASSERT_TRUE(Did(hands::Key("ctrl+s")));
    Settle();
    Step("end with alt+F4");
    ASSERT_TRUE(Did(hands::Key("alt+F4")));
    ASSERT_TRUE(WaitForExit());

    // Each panel stored as its family writes the same assignment.
    std::vector<RollCallAnswer> answers;
    {
        OpenedDocument opened(folder_.Path(), vlk);
        ASSERT_TRUE(opened.Opened());
        for (const WalkPanel& panel : Walk()) {
            std::string stored;
            EXPECT_EQ(opened.Document().Store.ReadDeviceData(panel.name, stored), 1) << panel.name;
            const std::string& written = reference.at(panel.name).stored;
            EXPECT_TRUE(WithoutFileDate(stored) == WithoutFileDate(written))
                << panel.name << " is stored as its family writes " << panel.device << " on " << panel.where << ", "
                << FirstDifference(WithoutFileDate(stored), WithoutFileDate(written));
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
        for (const WalkPanel& panel : Walk())
            started.AddPanel(panel.name, panel.model);
    });
    Step("wait for the roll call to find the panels");
    for (const WalkPanel& panel : Walk())
        ASSERT_TRUE(FramedRed(panel.name)) << panel.name << " is framed red before the roll call finds it";
    for (const WalkPanel& panel : Walk())
        ASSERT_TRUE(WaitUntilNotFramedRed(panel.name, 40s)) << panel.name << " stays off the network";
    Shot("all-on-the-network");
    Step("send to all devices");
    ASSERT_TRUE(Did(hands::Click(Screen(map->ToolbarButton(ID_PROGRAM_DEVICES)))));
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
    while (sentFiles() < Walk().size() && std::chrono::steady_clock::now() < deadline)
        hands::Pause(500ms);
    Shot("all-sent");
    Step("click the Program tab");
    ASSERT_TRUE(Did(hands::Click(Screen(map->Tab("Program")))));
    Settle();
    Shot("program-status");
    for (const WalkPanel& panel : Walk()) {
        const auto file = files.find(panel.name);
        ASSERT_NE(file, files.end()) << panel.name << " was not sent";
        const std::string sent = WithoutDateAndNodeId(file->second);
        const std::string written = WithoutDateAndNodeId(reference.at(panel.name).sent);
        EXPECT_TRUE(sent == written) << panel.name << " was sent as its family writes " << panel.device << " on "
                                     << panel.where << ", " << FirstDifference(sent, written);
    }
}

}  // namespace
}  // namespace velk::test
