// The main window as the engineer first sees it: ten devices of four kinds on the system
// diagram, two of them answering the roll call of a simulated device (in a network namespace of
// the test's own), at 1920 x 1080 and 1366 x 768 on the offscreen platform; the status line
// while the first roll call runs. The pictures are kept in the build tree's test-output folder.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QImage>

#include "ShellTestSupport.h"
#include "app/VelkApp.h"
#include "app/VelkStartup.h"
#include "app/document/VelkDoc.h"
#include "app/frame/ActiveDevDockingWnd.h"
#include "app/frame/MainFrame.h"
#include "app/frame/MainWinTab.h"
#include "app/views/SystemDiagramView.h"
#include "app/views/WorkingView.h"
#include "model/ConfNameFormatter.h"
#include "support/FastRollCall.h"
#include "support/NetworkNamespace.h"
#include "support/SimulatedDevice.h"
#include "support/SkipOrFail.h"
#include "support/TestFolder.h"
#include "support/TestOutput.h"
#include "transfer/TSConnectorThread.h"

namespace velk::test {
namespace {

using namespace std::chrono_literals;

RollCallAnswer Answer(const std::string& name, const std::string& model, int type, int family)
{
    RollCallAnswer answer;
    answer.name = name;
    answer.model = model;
    answer.type = type;
    answer.family = family;
    answer.port = 5001;
    return answer;
}

class SystemDiagramScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CConfNameFormatter::SetSmallIcons(0);
        if (!EnterOwnNetworkNamespace())
            VELK_SKIP_OR_FAIL() << "this machine refuses a network namespace";
        ASSERT_TRUE(device.StartRollCall("0.0.0.0", 5580));
        device.SetDevices({Answer("QX MAIN", "QX7-REV-02", 1, 1), Answer("STUDIO A", "RLP-32", 4, 1),
                           Answer("MCR KEYS", "MKP-48", 2, 2)});
        startup.CreateMainWindow();
        ASSERT_TRUE(startup.ProcessCommandLine({}));
        CTsxDataStore& store = startup.Document()->Store;
        // Ten devices of four kinds: a controller, seven panels, a generic panel, a processor.
        ASSERT_EQ(store.CreateDeviceWithModel("QX MAIN", 1, 1, "QX7-REV-02"), 1);
        const std::pair<const char*, const char*> panels[] = {
            {"STUDIO A", "RLP-32"}, {"STUDIO B", "MKP-128"}, {"MCR 1", "MKP-48"},   {"MCR 2", "VDP-1600"},
            {"EDIT 1", "MKP-XY"},   {"EDIT 2", "RLP-SD16"},  {"NEWS DESK", "JD-4"},
        };
        for (const auto& [name, model] : panels)
            ASSERT_EQ(store.CreateDeviceWithModel(name, 4, 1, model), 1) << name;
        store.CreateDeviceOfType("CONSOLE 1", 2, 1);
        store.CreateDeviceOfType("AUDIO DSP", 3, 2);
        ASSERT_EQ(store.GetDeviceCount(), 10);

        app.GetConnectorThread()->SetTiming(FastRollCallTiming());
        startup.StartWorkerThreads();
        statusAtStart = startup.MainFrame()->GetStatusMessage();
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        CDeviceRecord found;
        while (!app.GetConnectorThread()->FindDevice("MCR KEYS", found) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        startup.ShowMainWindow();
    }

    void TearDown() override
    {
        if (startup.Document())
            startup.Document()->OnCloseDocument();
    }

    // The window at a screen's size, settled, saved; the picture.
    QImage Shoot(int width, int height, const QString& suffix = {})
    {
        CMainFrame& frame = *startup.MainFrame();
        // The offscreen screen is smaller than either: the window is sized as a real screen
        // of that size would maximise it.
        frame.showNormal();
        frame.setGeometry(0, 0, width, height);
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
            frame.OnTimer(CMainFrame::kRefreshTimerId);
        }
        QCoreApplication::processEvents();
        const QImage shot = frame.grab().toImage();
        const QString output = velk::test::TestOutputFolder();
        QDir().mkpath(output);
        EXPECT_TRUE(shot.save(QString("%1/SystemDiagram_%2x%3%4.png").arg(output).arg(width).arg(height).arg(suffix), "PNG"));
        return shot;
    }

    // The colour just outside a device's picture (by pixels), in window coordinates.
    QColor FrameColour(const QImage& shot, const std::string& name, int by)
    {
        DeviceRect rect;
        EXPECT_EQ(startup.Document()->Store.GetDeviceRect(name, rect), 1) << name;
        CWorkingView& view = *app.GetWorkingView();
        const QPoint onScreen = QPoint(rect.left - by, rect.top + 10) - view.ScrollPosition();
        return shot.pixelColor(view.viewport()->mapTo(startup.MainFrame(), onScreen));
    }

    // The status line as the roll call started.
    std::string statusAtStart;
    TestHome home;
    SettingsSandbox sandbox;
    SimulatedDevice device;
    CVelkApp app;
    CVelkStartup startup{app};
};

TEST_F(SystemDiagramScreenshotTest, TenDevicesTwoActiveOnBothScreens)
{
    CTsxDataStore& store = startup.Document()->Store;
    // The active panel selected: yellow outside, black inside.
    DeviceRect selected;
    DeviceRect previous;
    store.SelectDevice(store.FindDeviceIndex("STUDIO A"), selected, previous);
    for (const QSize screen : {QSize(1920, 1080), QSize(1366, 768)}) {
        SCOPED_TRACE(screen.width());
        const QImage shot = Shoot(screen.width(), screen.height());
        EXPECT_EQ(FrameColour(shot, "STUDIO A", 5), QColor(255, 255, 0));
        EXPECT_EQ(FrameColour(shot, "STUDIO A", 2), QColor(0, 0, 0));
        // Not answering: red.
        EXPECT_EQ(FrameColour(shot, "STUDIO B", 2), QColor(255, 0, 0));
        EXPECT_EQ(FrameColour(shot, "AUDIO DSP", 2), QColor(255, 0, 0));
        // The controller answers: no frame, the grey of the view.
        EXPECT_EQ(FrameColour(shot, "QX MAIN", 2), QColor(128, 128, 128));
    }
    // Small icons: the same diagram, smaller.
    CConfNameFormatter::SetSmallIcons(1);
    const QImage small = Shoot(1366, 768, "_small");
    EXPECT_EQ(FrameColour(small, "STUDIO A", 5), QColor(255, 255, 0));
    DeviceRect rect;
    store.GetDeviceRect("STUDIO A", rect);
    EXPECT_EQ(rect, (DeviceRect{73, 89, 126, 123}));
    CConfNameFormatter::SetSmallIcons(0);

    auto* active = dynamic_cast<CActiveDevDockingWnd*>(startup.MainFrame()->DockPane(CMainFrame::kActiveDevicesPane)->widget());
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->CountDeviceNodes(), 3);
    EXPECT_EQ(active->Heading(), "Active Devices on Local Network");
}

// While the first roll call runs, every device looks off the network: the status bar says that
// devices are being looked for, and stops once that roll call is over.
TEST_F(SystemDiagramScreenshotTest, TheStatusBarSaysDevicesAreLookedForDuringTheFirstRollCall)
{
    EXPECT_EQ(statusAtStart, CMainFrame::kLookingForDevicesText);
    CMainFrame& frame = *startup.MainFrame();
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (frame.GetStatusMessage() == CMainFrame::kLookingForDevicesText && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(frame.GetStatusMessage(), "") << "the first roll call is over";
    CDeviceRecord found;
    EXPECT_TRUE(app.GetConnectorThread()->FindDevice("MCR KEYS", found)) << "and its list stands";
}

}  // namespace
}  // namespace velk::test
