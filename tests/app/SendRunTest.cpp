// The send commands of the main frame, and a send run kept apart from the user's changes.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <chrono>
#include <filesystem>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include "ShellTestSupport.h"
#include "model/FakeDeviceDiscovery.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/QtPrompt.h"
#include "platform/TextFile.h"
#include "app/VelkApp.h"
#include "app/QuitSignal.h"
#include "app/VelkStartup.h"
#include "app/document/DocPaths.h"
#include "app/document/DocTransfer.h"
#include "app/document/VelkDoc.h"
#include "app/frame/MainFrame.h"
#include "app/frame/MainMenu.h"
#include "app/frame/MainWinTab.h"
#include "app/views/VelkView.h"
#include "app/views/WorkingView.h"
#include "controller/QX7EditDlg.h"
#include "controller/QX7Refresher.h"
#include "support/ScriptedPrompt.h"
#include "support/SimulatedDevice.h"
#include "support/TestFolder.h"
#include "support/TestOutput.h"
#include "app/dialogs/AutoReprogramDlg.h"
#include "app/dialogs/CommParamDlg.h"
#include "transfer/DeviceManager.h"
#include "app/views/DlgProgDevStatus.h"
#include "app/views/EditorRegistry.h"
#include "app/Navigation.h"
#include "controller/HostedEditor.h"
#include "transfer/ProgramDeviceThread.h"

namespace velk::test {
namespace {

using namespace std::chrono_literals;

// A prompt whose boxes hold a worker thread until the test lets it go; boxes on the
// user-interface thread are only recorded.
class HoldingPrompt : public Prompt {
public:
    int MessageBox(const std::string& text, unsigned, const std::string&) override
    {
        std::unique_lock lock(mutex_);
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
            shown_.push_back(text);
            return IDOK;
        }
        held_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
        return IDNO;
    }
    int Choice(const std::string&, const std::string&, const std::vector<std::string>&) override { return -1; }
    std::optional<std::string> FileName(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> Folder(const std::string&, const std::string&) override { return std::nullopt; }
    int Dialog(ModalDialog&) override
    {
        ADD_FAILURE() << "no dialog expected";
        return IDCANCEL;
    }

    bool WaitUntilHeld(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [this] { return held_; });
    }
    void Release()
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    std::vector<std::string> Shown()
    {
        std::lock_guard lock(mutex_);
        return shown_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool released_ = false;
    std::vector<std::string> shown_;
};

// The controller's refresher: loading the run's model asks the old-data-store question.
class AskingController : public CDeviceRefresher {
public:
    std::optional<std::string> Refresh(const Call&) override { return std::nullopt; }
    std::shared_ptr<CRunControllerModel> LoadRunController(const std::string&) override
    {
        AskYesNo("You are Reading an old datastore. Do you want to put the Router disc. input into its levels?");
        return std::make_shared<CRunControllerModel>(EditorContext{});
    }
};

class SendRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        startup->CreateMainWindow();
        ASSERT_TRUE(startup->ProcessCommandLine({}));
    }
    void TearDown() override { startup->Document()->OnCloseDocument(); }

    CMainFrame& Frame() { return *startup->MainFrame(); }
    CVelkDoc& Document() { return *startup->Document(); }

    // The device takes transfers into the drive root's c/tsx, where the transfer parameters
    // point, and the controller "QX MAIN" answers the roll call at it.
    void ShareWithController(SimulatedDevice& device, FakeDeviceDiscovery& discovery)
    {
        const std::filesystem::path share = home.DriveRoot() / "c" / "tsx";
        std::filesystem::create_directories(share / "temp");
        ASSERT_TRUE(device.StartTransfer(share));
        ASSERT_EQ(CQX7EditDlg::CreateControllerDevice(Document().Store, "QX MAIN"), 1);
        discovery.Add(Discovered("QX MAIN", "QX7-REV-02", 1, 1, "127.0.0.1", device.TransferPort(), 0));
        Document().Transfer.MountPointIPAddress = "127.0.0.1";
        Document().Transfer.MountPoint = "127.0.0.1:/c/tsx";
    }
    // The transfer manager started, its reports going to the Program tab.
    void StartTransferManager()
    {
        DeviceManager& manager = *app.GetDeviceManager();
        manager.SetCallback(&CVelkApp::OnDeviceManagerEvent, &app);
        manager.SetRestoreTieLinesQuery([] { return false; });
        ASSERT_TRUE(manager.Start());
    }

    TestHome home;
    SettingsSandbox sandbox;
    CVelkApp app;
    std::unique_ptr<CVelkStartup> startup = std::make_unique<CVelkStartup>(app);
};

TEST_F(SendRunTest, SendCommandsRaiseTheFlagsOnceTheSchedulerIsThere)
{
    EXPECT_FALSE(Frame().GetCommandState(ID_SEND_CONFIG_TO_ALL).Enabled);
    EXPECT_FALSE(Frame().GetCommandState(ID_AUTO_PROGRAM_CYCLE).Enabled);
    startup->MakeScheduler();
    for (int id : {ID_SEND_CONFIG_TO_ALL, ID_PROGRAM_DEVICES, ID_SEND_CONFIG_TO_PANELS, ID_PROGRAM_ALL_PANELS,
                   ID_AUTO_PROGRAM_CYCLE, ID_VERIFY_ALL_PANELS})
        EXPECT_TRUE(Frame().GetCommandState(id).Enabled) << id;

    ASSERT_TRUE(Frame().OnCommand(ID_PROGRAM_DEVICES));
    EXPECT_TRUE(app.Flags.ProgramAllFlag);
    EXPECT_FALSE(app.Flags.PanelsOnlyFlag);
    ASSERT_TRUE(Frame().OnCommand(ID_PROGRAM_ALL_PANELS));
    EXPECT_TRUE(app.Flags.PanelsOnlyFlag);

    auto& scheduler = dynamic_cast<CProgramDeviceThread&>(*app.GetScheduler());
    Prompts().AnswerDialog([](ModalDialog& dialog) {
        auto& cycle = static_cast<CAutoReprogramDlg&>(dialog);
        EXPECT_FALSE(cycle.Enable);
        EXPECT_EQ(cycle.Minutes, 10u);
        cycle.Enable = true;
        cycle.Minutes = 5;
        return IDOK;
    });
    ASSERT_TRUE(Frame().OnCommand(ID_AUTO_PROGRAM_CYCLE));
    EXPECT_TRUE(scheduler.IsAutoReprogramEnabled());
    EXPECT_EQ(scheduler.GetAutoReprogramMinutes(), 5);
    Prompts().AnswerDialog([](ModalDialog& dialog) {
        static_cast<CAutoReprogramDlg&>(dialog).Enable = false;
        return IDCANCEL;
    });
    ASSERT_TRUE(Frame().OnCommand(ID_AUTO_PROGRAM_CYCLE));
    EXPECT_TRUE(scheduler.IsAutoReprogramEnabled());

    // Verify All Panels with nothing active says nothing.
    ASSERT_TRUE(Frame().OnCommand(ID_VERIFY_ALL_PANELS));
    EXPECT_EQ(Prompts().Records().size(), 2u);
}

TEST_F(SendRunTest, SchedulerRunsTheDocumentsSendOnItsThread)
{
    startup->MakeScheduler();
    auto& scheduler = dynamic_cast<CProgramDeviceThread&>(*app.GetScheduler());
    scheduler.SetPassInterval(10ms);
    Document().Transfer.MountPointIPAddress = "127.0.0.1";
    Document().Transfer.MountPoint = "127.0.0.1:/c/tsx";
    ASSERT_TRUE(scheduler.Start());
    app.Flags.PanelsOnlyFlag = true;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (app.Flags.PanelsOnlyFlag && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    scheduler.Stop(true);
    EXPECT_FALSE(app.Flags.PanelsOnlyFlag);
    // An empty system: nothing is sent, but the run took its run name.
    EXPECT_EQ(Document().Transfer.TransferRunCounter, 1);
}

TEST_F(SendRunTest, ChangeDuringARunIsRefusedAndTheInterfaceKeepsTurning)
{
    startup->MakeScheduler();
    CVelkDoc& document = Document();
    ASSERT_NE(document.Store.CreateDeviceWithModel("QX7", 1, 1, "QX7-REV-02"), 0);
    document.Transfers().RefreshTable().Register(CModelNames::EditorKind::Controller,
                                                 std::make_shared<AskingController>());
    document.Transfer.MountPointIPAddress = "127.0.0.1";
    document.Transfer.MountPoint = "127.0.0.1:/c/tsx";

    HoldingPrompt holding;
    Prompt* previous = InstallPrompt(&holding);
    std::thread run([&document] { document.ProgramAllDevices(); });
    ASSERT_TRUE(holding.WaitUntilHeld(5s));

    // The run waits for its answer; the event loop goes on turning.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(10);
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_GT(ticks, 5);

    // Changes are refused at once, with our message; sending again too.
    elapsed.restart();
    ASSERT_TRUE(Frame().OnCommand(ID_SETUP_TRANSFER_PARAMETERS));
    ASSERT_TRUE(Frame().OnCommand(ID_SEND_CONFIG_TO_ALL));
    EXPECT_EQ(Document().ProgramDevice("QX7"), 0);
    EXPECT_LT(elapsed.elapsed(), 1000);
    EXPECT_EQ(holding.Shown(), std::vector<std::string>(3, CSendRunLock::kRefusedText));
    EXPECT_FALSE(app.Flags.ProgramAllFlag);
    EXPECT_EQ(document.Transfer.MountPointIPAddress, "127.0.0.1");

    holding.Release();
    run.join();
    InstallPrompt(previous);

    // Once the run is over the same change goes through.
    Prompts().AnswerDialog([](ModalDialog& dialog) {
        static_cast<CCommParamDlg&>(dialog).MountPointAddress = "10.0.0.7";
        return IDOK;
    });
    ASSERT_TRUE(Frame().OnCommand(ID_SETUP_TRANSFER_PARAMETERS));
    EXPECT_EQ(document.Transfer.MountPointIPAddress, "10.0.0.7");
}

TEST_F(SendRunTest, ProgramFromACommandBacksUpOnlyAnActiveDevice)
{
    // A saved document: the store of a new one is never backed up.
    const std::filesystem::path vlk = home.Folder() / "studio" / "some.vlk";
    std::filesystem::create_directories(vlk.parent_path());
    ASSERT_EQ(Document().OnSaveDocument(vlk.string()), 1);
    app.Settings.BackupEvents[velk::CSettingsValues::kBackupOnProgram].Active = "1";
    // Parameters set, so that no set-up asks for them whatever addresses this machine has.
    Document().Transfer.MountPointIPAddress = "127.0.0.1";
    Document().Transfer.MountPoint = "127.0.0.1:/c/tsx";
    // Every panel model has its editor: the keypad family is taken out of this program's send
    // runs, so that MKPDTA is a model without one.
    Document().Transfers().RefreshTable().Register(CModelNames::EditorKind::MkpKeypad, nullptr);
    ASSERT_NE(Document().Store.CreateDeviceWithModel("P1", 2, 2, "MKPDTA"), 0);
    ASSERT_EQ(Document().Store.WriteDeviceData("P1", "raw\n"), 1);
    const auto backups = MapDrivePath(app.Settings.BackupDirectory);
    const auto count = [&backups] {
        std::error_code ignored;
        return std::distance(std::filesystem::directory_iterator(backups, ignored), {});
    };

    Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(Document().Transfers().ProgramWithBackup("P1"), 1);
    EXPECT_EQ(Prompts().Texts(),
              std::vector<std::string>{"The device: P1 is not Active in the local network. Program failed."});
    EXPECT_EQ(count(), 0);

    FakeDeviceDiscovery discovery;
    discovery.Add(Discovered("P1", "MKPDTA", 2, 2, "127.0.0.1", 5000, 1));
    Prompts().AnswerMessage(IDOK);  // the backup's report
    Prompts().AnswerMessage(IDOK);  // no MKPDTA editor in this program
    EXPECT_EQ(Document().Transfers().ProgramWithBackup("P1"), 1);
    EXPECT_EQ(count(), 1);
    ASSERT_EQ(Prompts().Texts().size(), 3u);
    EXPECT_EQ(Prompts().Texts()[2], "P1: no editor for model MKPDTA: the device was not sent");
}

// A send of the controller beside two panels it cannot send, as the engineer sees it: the
// status bar says when the run starts and, once the transfer's row has ended, that it ended,
// with what it did; the Program tab names both panels with their reasons and shows the
// controller's transfer as a progress bar with
// its percentage centred. The transfer goes over loopback to a simulated device (the roll call
// is a fake: no broadcast). The page is kept as a picture in the build tree's test-output
// folder.
TEST_F(SendRunTest, ASendSaysWhenItStartsAndEndsAndNamesWhatItDidNotSend)
{
    CVelkDoc& document = Document();
    const std::filesystem::path share = home.DriveRoot() / "c" / "tsx";
    SimulatedDevice device;
    FakeDeviceDiscovery discovery;
    ShareWithController(device, discovery);
    device.SetProgressSteps({40, 100});
    ASSERT_EQ(document.Store.CreateDeviceWithModel("STUDIO B", 4, 1, "RLP-32"), 1);  // does not answer
    ASSERT_EQ(document.Store.WriteDeviceData("STUDIO B", "[PANEL]\n"), 1);
    document.Store.CreateDeviceOfType("CONSOLE 1", 2, 1);  // answers, holds no configuration
    discovery.Add(Discovered("CONSOLE 1", "", 2, 1, "127.0.0.1", device.TransferPort(), 7));

    StartTransferManager();
    DeviceManager& manager = *app.GetDeviceManager();
    std::vector<std::string> statusLines;
    // Whether the page's row had ended when each line appeared.
    std::vector<bool> rowEnded;
    DlgProgDevStatus* shown = app.GetWorkingView()->ProgramStatus();
    QObject::connect(Frame().statusBar(), &QStatusBar::messageChanged, [&](const QString& line) {
        if (line.isEmpty())
            return;
        statusLines.push_back(line.toStdString());
        const ProgMultiColListBox& rows = shown->Model().List();
        rowEnded.push_back(rows.GetRowCount() == 1 && rows.GetText(0, ProgDevStatusModel::kResult) == "Completed");
    });
    // The engineer watches the Program tab.
    Frame().show();
    Frame().setGeometry(0, 0, 1366, 768);
    dynamic_cast<CMainWinTab&>(*startup->View()->TabStrip()).TabBar()->setCurrentIndex(1);
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
        Frame().OnTimer(CMainFrame::kRefreshTimerId);
    }
    DlgProgDevStatus& page = *app.GetWorkingView()->ProgramStatus();
    ASSERT_TRUE(page.isVisible());
    const auto completed = [&page] {
        const ProgMultiColListBox& rows = page.Model().List();
        return rows.GetRowCount() == 1 && rows.GetText(0, ProgDevStatusModel::kResult) == "Completed";
    };

    // On a thread of its own, as the scheduler runs it.
    std::thread run([&document] { document.ProgramAllDevices(); });
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while ((statusLines.size() < 2 || !completed()) && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    run.join();
    manager.Stop(true);

    EXPECT_EQ(statusLines, (std::vector<std::string>{
                               "Sending configurations to all devices...",
                               "Sending configurations ended: 1 device submitted for programming, 2 skipped, 0 failed"}));
    EXPECT_EQ(Frame().GetStatusMessage(), statusLines.back());
    // "ended" once the controller's row has had its last report, not while it still reports.
    EXPECT_EQ(rowEnded, (std::vector<bool>{false, true}));
    std::vector<std::string> messages;
    for (int i = 0; i < page.Messages()->count(); ++i)
        messages.push_back(page.Messages()->item(i)->text().toStdString());
    for (const char* skipped : {"STUDIO B: not active in the local network: the device was not sent",
                                "CONSOLE 1: no stored configuration: the device was not sent"})
        EXPECT_NE(std::find(messages.begin(), messages.end(), skipped), messages.end())
            << skipped << " among " << ::testing::PrintToString(messages);
    ASSERT_TRUE(completed());
    EXPECT_EQ(page.Model().List().GetText(0, ProgDevStatusModel::kDevice), "qx_main");
    EXPECT_EQ(page.TotalProgress()->value(), 100);
    // Nothing was left in the share but the controller's run directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(share / "temp"), {}), 1);

    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
        Frame().OnTimer(CMainFrame::kRefreshTimerId);
    }
    const QImage shot = Frame().grab().toImage();
    const QString output = velk::test::TestOutputFolder();
    QDir().mkpath(output);
    EXPECT_TRUE(shot.save(output + "/ProgramStatusPage_SendRun.png", "PNG"));
    // The line stands in the status pane's place, not over its text.
    EXPECT_FALSE(Frame().statusBar()->findChild<QLabel*>("MessagePane")->isVisible());
}

// A send whose device closes every connection before it programs anything: once the run has
// ended, the status bar's figures count those devices as failed, the total says how many rows
// failed, and each failed row names the programming it was for, not "Waiting".
TEST_F(SendRunTest, AFailedSendIsCountedWhereTheUserLooks)
{
    CVelkDoc& document = Document();
    SimulatedDevice device;
    FakeDeviceDiscovery discovery;
    ShareWithController(device, discovery);
    device.SetEnding(SimulatedDevice::Ending::Close);  // no record: the connection just ends
    CHostedEditor& panels = *app.Navigation.Editors()->ForModel("RLP-SD16");
    for (const char* name : {"STUDIO A", "STUDIO B"}) {
        ASSERT_EQ(panels.CreateDeviceRecord(name, "RLP-SD16"), 1);
        discovery.Add(Discovered(name, "RLP-SD16", 4, 1, "127.0.0.1", device.TransferPort(), 2));
    }
    StartTransferManager();
    DeviceManager& manager = *app.GetDeviceManager();
    DlgProgDevStatus& page = *app.GetWorkingView()->ProgramStatus();
    const ProgMultiColListBox& rows = page.Model().List();
    const auto ended = [&rows] {
        if (rows.GetRowCount() != 3)
            return false;
        for (int row = 0; row < 3; ++row)
            if (rows.GetText(row, ProgDevStatusModel::kResult) != "Failed")
                return false;
        return true;
    };

    // The run's end line comes once its transfers have ended.
    const auto said = [this] { return Frame().GetStatusMessage().starts_with("Sending configurations ended"); };
    std::thread run([&document] { document.ProgramAllDevices(); });
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while ((!ended() || !said()) && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    run.join();
    manager.Stop(true);

    ASSERT_TRUE(ended());
    EXPECT_EQ(Frame().GetStatusMessage(),
              "Sending configurations ended: 0 devices submitted for programming, 0 skipped, 3 failed");
    EXPECT_EQ(page.TotalProgress()->value(), 100) << "every command has ended";
    EXPECT_TRUE(page.FailedCount()->isVisibleTo(&page));
    EXPECT_EQ(page.FailedCount()->text().toStdString(), "3 failed");
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(rows.GetText(row, ProgDevStatusModel::kOperation), "Configuration") << row;
        EXPECT_EQ(rows.GetText(row, ProgDevStatusModel::kMessage), "Failed: connection closed by the device");
    }
    // The log ends the run with what its transfers came to, after each failure, and says no
    // other end.
    const std::string log = ReadTextFile(home.ProgramFolder() / "velk.log").value_or("");
    const size_t failure = log.find("Failed: connection closed by the device; 1 command unconfirmed");
    const size_t end = log.find("Sending configurations ended");
    EXPECT_NE(failure, std::string::npos) << log;
    EXPECT_NE(end, std::string::npos) << log;
    EXPECT_LT(failure, end) << log;
    EXPECT_EQ(log.find("Sending configurations ended", end + 1), std::string::npos) << log;
    EXPECT_NE(log.find("Sending configurations ended: 0 devices submitted for programming, 0 skipped, 3 failed"),
              std::string::npos)
        << log;
    // The panels went through the controller's address: their part's failure names the part and
    // both panels, not the last panel walked.
    EXPECT_NE(log.find("the panels' part at 127.0.0.1:" + std::to_string(device.TransferPort()) +
                       ": Failed: connection closed by the device; 2 commands unconfirmed: "),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("STUDIO B at"), std::string::npos) << log;
}

// A send to all of 2000 panels, more than one command packet can name: the panels go in as
// many requests as keep each packet within its limits, every panel's row on the Program tab
// completes, and the status bar's end line counts them all submitted. The end line and the
// packets the device took are kept in the test-output folder.
TEST_F(SendRunTest, ASendToTwoThousandPanelsCompletesEveryPanel)
{
    constexpr int kPanels = 2000;
    CVelkDoc& document = Document();
    SimulatedDevice device;
    FakeDeviceDiscovery discovery;
    ShareWithController(device, discovery);
    device.SetCompletedAtOnce("Done");
    CHostedEditor& panels = *app.Navigation.Editors()->ForModel("RLP-SD16");
    {
        CTsxDataStore::DurableStep step(document.Store);
        for (int p = 1; p <= kPanels; ++p) {
            const std::string name = "STUDIO " + std::to_string(p);
            ASSERT_EQ(panels.CreateDeviceRecord(name, "RLP-SD16"), 1) << name;
            discovery.Add(Discovered(name, "RLP-SD16", 4, 1, "127.0.0.1", device.TransferPort(), 2));
        }
    }
    StartTransferManager();
    DeviceManager& manager = *app.GetDeviceManager();
    DlgProgDevStatus& page = *app.GetWorkingView()->ProgramStatus();
    const ProgMultiColListBox& rows = page.Model().List();
    const auto said = [this] { return Frame().GetStatusMessage().starts_with("Sending configurations ended"); };

    std::thread run([&document] { document.ProgramAllDevices(); });
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (!said() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    run.join();
    manager.Stop(true);

    const std::string endLine = Frame().GetStatusMessage();
    EXPECT_EQ(endLine, "Sending configurations ended: 2001 devices submitted for programming, 0 skipped, 0 failed");
    ASSERT_EQ(rows.GetRowCount(), kPanels + 1);
    int completed = 0;
    for (int row = 0; row < rows.GetRowCount(); ++row)
        completed += rows.GetText(row, ProgDevStatusModel::kResult) == "Completed" ? 1 : 0;
    EXPECT_EQ(completed, kPanels + 1);
    EXPECT_EQ(page.TotalProgress()->value(), 100);
    // The controller's packet, then the panels' in parts, each within 50000 bytes.
    const std::vector<ReceivedTransfer> transfers = device.Transfers();
    EXPECT_GE(transfers.size(), 3u);
    std::string packets;
    size_t named = 0;
    for (const ReceivedTransfer& transfer : transfers) {
        EXPECT_LE(transfer.packet.size(), 50000u);
        named += transfer.names.size();
        packets +=
            Format("%zu command files in a packet of %zu bytes\n", transfer.names.size(), transfer.packet.size());
    }
    EXPECT_EQ(named, static_cast<size_t>(kPanels + 1));
    const QString output = velk::test::TestOutputFolder();
    QDir().mkpath(output);
    std::ofstream(std::filesystem::path(output.toStdString()) / "SendRunOf2000Panels.txt")
        << packets << endLine << "\n";
}

// The lines of the program log that end a send run, in the order they were written.
std::vector<std::string> RunEndLines(const std::string& log)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while ((at = log.find("Sending configurations ended", at)) != std::string::npos) {
        const size_t end = log.find('\n', at);
        lines.push_back(log.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end;
    }
    return lines;
}

// A link goes down while the first run's controller is being programmed: its connection hangs.
// A second run sends the controller again and its transfer ends at once: its line, with its own
// figures, is in the log and on the status bar while the first run's connection still waits.
// When the first run's connection is dropped, that run gets its line, counting its failure.
TEST_F(SendRunTest, EachOverlappingRunIsSummedUpWhenItsOwnTransfersEnd)
{
    CVelkDoc& document = Document();
    SimulatedDevice held;  // the controller as the first run reaches it: it never answers
    SimulatedDevice device;  // where it answers by the second run, completing what it is sent
    FakeDeviceDiscovery discovery;
    ShareWithController(held, discovery);
    ASSERT_TRUE(device.StartTransfer(home.DriveRoot() / "c" / "tsx"));
    device.SetProgressSteps({100});
    std::atomic<int64_t> laterMs{0};
    DeviceManager& manager = *app.GetDeviceManager();
    manager.SetClock([&laterMs] { return std::chrono::steady_clock::now() + std::chrono::milliseconds(laterMs.load()); });
    StartTransferManager();
    std::vector<std::string> statusLines;
    QObject::connect(Frame().statusBar(), &QStatusBar::messageChanged, [&](const QString& line) {
        if (line.startsWith("Sending configurations ended"))
            statusLines.push_back(line.toStdString());
    });
    const std::filesystem::path logPath = home.ProgramFolder() / "velk.log";
    const auto endLines = [&logPath] { return RunEndLines(ReadTextFile(logPath).value_or("")); };
    const auto waitFor = [](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!done() && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    };

    std::thread first([&document] { document.ProgramAllDevices(); });
    first.join();
    ASSERT_TRUE(held.WaitForTransfers(1, 5s));
    discovery.Remove("QX MAIN");
    discovery.Add(Discovered("QX MAIN", "QX7-REV-02", 1, 1, "127.0.0.1", device.TransferPort(), 0));
    // The second run also finds a panel that does not answer.
    ASSERT_EQ(document.Store.CreateDeviceWithModel("STUDIO B", 4, 1, "RLP-32"), 1);
    ASSERT_EQ(document.Store.WriteDeviceData("STUDIO B", "[PANEL]\n"), 1);
    std::thread second([&document] { document.ProgramAllDevices(); });
    second.join();

    const std::string secondLine = "Sending configurations ended: 1 device submitted for programming, 1 skipped, 0 failed";
    EXPECT_TRUE(waitFor([&] { return !endLines().empty(); })) << "no run was summed up";
    EXPECT_EQ(endLines(), std::vector<std::string>{secondLine});
    EXPECT_EQ(statusLines, std::vector<std::string>{secondLine});
    EXPECT_EQ(manager.GetOpenConnectionCount(), 1u);

    // The first run's connection reaches its time limit.
    laterMs = DeviceManager::kConnectionLimit.count() + 1000;
    const std::string firstLine = "Sending configurations ended: 0 devices submitted for programming, 0 skipped, 1 failed";
    EXPECT_TRUE(waitFor([&] { return endLines().size() >= 2; }));
    manager.Stop(true);
    EXPECT_EQ(endLines(), (std::vector<std::string>{secondLine, firstLine}));
    EXPECT_EQ(statusLines, (std::vector<std::string>{secondLine, firstLine}));

    // The log as it was, to be read beside the test.
    const QString output = velk::test::TestOutputFolder();
    QDir().mkpath(output);
    std::error_code ignored;
    std::filesystem::copy_file(logPath, std::filesystem::path(output.toStdString()) / "SendRunOverlap_velk.log",
                               std::filesystem::copy_options::overwrite_existing, ignored);
}

// How the person leaves a send under way, if at all: Exit, the window's close as the program
// asks it (CloseButton) or as the window manager does (WindowClose).
enum class Leaving { None, Exit, CloseButton, WindowClose };
// The box open when a quit signal comes: one of the close's questions, or a dialog opened from
// the menu while the send is under way.
enum class BoxOpen { None, StopQuestion, SaveChanges, TransferParameters };

// A send of the controller and two panels, each part to a simulated device of its own at the
// controller's address (so the panels' part is the controller's), and a person who leaves while
// it is under way.
struct LeavingCase {
    const char* name;
    // What the device answers to each command (nothing: silent after taking its packet), and
    // what it does with the line then.
    std::vector<int> answers = {};
    SimulatedDevice::Ending ending = SimulatedDevice::Ending::WaitForClose;
    Leaving leaving = Leaving::None;
    // Send to All is asked and the person leaves 0.3 s later, before the scheduler's turn.
    bool soonAfterSend = false;
    // Lines the log must hold (each from its start), "<port>" standing for the controller's port
    // and "<panels>" for the panels'; the last is the run's end.
    std::vector<std::string> logged = {};
    // A quit signal (0: none) while that box is open (SIGTERM, SIGHUP: a logout, the terminal
    // gone), delivered to this process while the program's handler is installed.
    int quitSignal = 0;
    BoxOpen boxOpen = BoxOpen::None;
    // The devices take the connection and never read it; the panels' packet is then more than
    // they take.
    bool neverRead = false;
    // The document was saved and then changed; the next open's answer to its question (IDYES
    // reverts to the last save, IDNO keeps the changes).
    bool unsaved = false;
    int nextStartAnswer = 0;
    // No send at all: the person leaves a document.
    bool noSend = false;
    // The document was never saved: its changes are a new document's; the next start's new
    // document asks about them (IDNO keeps them).
    bool untitled = false;
};

// Exit is asked whether to stop sending, the Part's sentence first.
constexpr const char* kStopQuestion =
    "Configurations are being sent to the devices. Stop sending and exit? The devices that have not "
    "confirmed their configuration are counted as failed.";

// The log's lines of a stop while both devices are silent, of the panels' packet not sent, and of
// the changes a quit left.
constexpr const char* kControllerCut =
    "QX MAIN at 127.0.0.1:<port>: the program stopped before the device confirmed its commands; 1 command "
    "unconfirmed: qx_main";
constexpr const char* kPanelsCut =
    "the panels' part at 127.0.0.1:<panels>: the program stopped before the device confirmed its commands; 2 "
    "commands unconfirmed: studio_a, studio_b";
constexpr const char* kAllFailed =
    "Sending configurations ended: 0 devices submitted for programming, 0 skipped, 3 failed";
constexpr const char* kPanelsNotSent =
    "the panels' part at 127.0.0.1:<panels>: the configuration was not sent: the program stopped before it was sent; ";
constexpr const char* kNoneSubmitted = "Sending configurations ended: 0 devices submitted for programming, 0 skipped, ";
constexpr const char* kChangesLeft = "The program was ended with changes to the datastore in ";

const LeavingCase kLeavingCases[] = {
    {.name = "SilentDeviceThenExit", .leaving = Leaving::Exit, .logged = {kControllerCut, kPanelsCut, kAllFailed}},
    {.name = "ErrorAnswersOnAKeptLineThenClose",
     .answers = {-1},
     .leaving = Leaving::CloseButton,
     .logged = {"QX MAIN at 127.0.0.1:<port>: 1 command failed by the device: qx_main",
                "the panels' part at 127.0.0.1:<panels>: 2 commands failed by the device: studio_a, studio_b",
                kAllFailed}},
    {.name = "ExitSoonAfterSend",
     .leaving = Leaving::Exit,
     .soonAfterSend = true,
     .logged = {"The program stopped before the configurations of 3 devices were sent: QX MAIN, STUDIO A, STUDIO B",
                kAllFailed}},
    {.name = "DeviceFailsItsCommands",
     .answers = {-1},
     .ending = SimulatedDevice::Ending::Close,
     .logged = {"QX MAIN at 127.0.0.1:<port>: 1 command failed by the device: qx_main",
                "the panels' part at 127.0.0.1:<panels>: 2 commands failed by the device: studio_a, studio_b",
                kAllFailed}},
    // A logout while Exit's own question is open.
    {.name = "SigtermWithTheStopQuestionOpen",
     .leaving = Leaving::Exit,
     .logged = {kControllerCut, kPanelsCut, kAllFailed},
     .quitSignal = SIGTERM,
     .boxOpen = BoxOpen::StopQuestion},
    // The terminal goes while the question of the window manager's close is open.
    {.name = "SighupAfterTheWindowsCloseWithTheQuestionOpen",
     .leaving = Leaving::WindowClose,
     .logged = {kPanelsCut, kAllFailed},
     .quitSignal = SIGHUP,
     .boxOpen = BoxOpen::StopQuestion},
    // A logout while a dialog of the menu is open during a send.
    {.name = "SigtermWithTheTransferParametersDialogOpen",
     .logged = {kControllerCut, kPanelsCut, kAllFailed},
     .quitSignal = SIGTERM,
     .boxOpen = BoxOpen::TransferParameters},
    // A logout while the close asks whether to save: nothing is saved over the last save, and the
    // next start offers to keep the changes (kept) or to go back to the last save.
    {.name = "SigtermWithSaveChangesOpenThenKeepTheChanges",
     .leaving = Leaving::Exit,
     .logged = {kChangesLeft},
     .quitSignal = SIGTERM,
     .boxOpen = BoxOpen::SaveChanges,
     .unsaved = true,
     .nextStartAnswer = IDNO,
     .noSend = true},
    {.name = "SigtermWithSaveChangesOpenThenRevert",
     .leaving = Leaving::Exit,
     .logged = {kChangesLeft},
     .quitSignal = SIGTERM,
     .boxOpen = BoxOpen::SaveChanges,
     .unsaved = true,
     .nextStartAnswer = IDYES,
     .noSend = true},
    {.name = "SigtermWithSaveChangesOpenOnANewDocumentThenKeepTheChanges",
     .leaving = Leaving::Exit,
     .logged = {"The program was ended with changes to a new document that were not saved: they are left in the "
                "store of new documents in "},
     .quitSignal = SIGTERM,
     .boxOpen = BoxOpen::SaveChanges,
     .unsaved = true,
     .nextStartAnswer = IDNO,
     .noSend = true,
     .untitled = true},
    // A logout during a send, with changes not saved: the send stops and nothing is asked.
    {.name = "SigtermDuringASendWithUnsavedChanges",
     .logged = {kPanelsCut, "Sending configurations ended: 0 devices submitted for programming, 1 skipped, 3 failed",
                kChangesLeft},
     .quitSignal = SIGTERM,
     .unsaved = true,
     .nextStartAnswer = IDNO},
    // A device that takes the connection and never reads it: the panels' packet stays part sent.
    {.name = "DeviceNeverReadsThenExit",
     .leaving = Leaving::Exit,
     .logged = {kPanelsNotSent, kNoneSubmitted},
     .neverRead = true},
    {.name = "DeviceNeverReadsThenSigterm",
     .logged = {kPanelsNotSent, kNoneSubmitted},
     .quitSignal = SIGTERM,
     .neverRead = true},
};

// The scripted prompt, with the moment its first box was asked for noted.
class TimedPrompt : public Prompt {
public:
    int MessageBox(const std::string& text, unsigned style, const std::string& caption) override
    {
        if (!asked)
            asked = std::chrono::steady_clock::now();
        return Prompts().MessageBox(text, style, caption);
    }
    int Choice(const std::string& caption, const std::string& text, const std::vector<std::string>& buttons) override
    {
        return Prompts().Choice(caption, text, buttons);
    }
    std::optional<std::string> FileName(const FileDialogRequest& request) override
    {
        return Prompts().FileName(request);
    }
    std::optional<std::string> Folder(const std::string& caption, const std::string& start) override
    {
        return Prompts().Folder(caption, start);
    }
    int Dialog(ModalDialog& dialog) override { return Prompts().Dialog(dialog); }

    std::optional<std::chrono::steady_clock::time_point> asked;
};

void PrintTo(const LeavingCase& row, std::ostream* out)
{
    *out << row.name;
}

class LeavingASendTest : public SendRunTest, public ::testing::WithParamInterface<LeavingCase> {};

// The person can always leave: while a send is under way (asked and not yet begun, or waiting for
// devices that say nothing, only errors, or never read what they are sent) Exit and the window's
// close ask whether to stop sending; Yes ends the run's end line at once, every device not
// confirmed counted failed and named in the log, and the program closes. A quit signal (a logout)
// does the same whatever box is open, asking nothing: a document with changes not saved is left
// as it stands beside its last save, and the next open says so and offers to keep the changes or
// go back to the last save. A device that fails its commands is named in the log by its own word.
// The times from Exit to the question, from Yes and from a signal to the end of the program are
// kept in the test-output folder (measured, not judged).
TEST_P(LeavingASendTest, TheRunEndsSayingWhatWasNotConfirmed)
{
    const LeavingCase& row = GetParam();
    CVelkDoc& document = Document();
    SimulatedDevice device;
    SimulatedDevice panelsDevice;
    FakeDeviceDiscovery discovery;
    const std::filesystem::path share = home.DriveRoot() / "c" / "tsx";
    if (row.neverRead) {
        std::filesystem::create_directories(share / "temp");
        // A send that waited for them for good ends with them, soon after the test's own limit.
        for (SimulatedDevice* each : {&device, &panelsDevice})
            each->SetLifetime(20s);
        ASSERT_TRUE(device.StartNeverReading());
        ASSERT_TRUE(panelsDevice.StartNeverReading());
        ASSERT_EQ(CQX7EditDlg::CreateControllerDevice(document.Store, "QX MAIN"), 1);
        discovery.Add(Discovered("QX MAIN", "QX7-REV-02", 1, 1, "127.0.0.1", device.TransferPort(), 0));
        document.Transfer.MountPointIPAddress = "127.0.0.1";
        document.Transfer.MountPoint = "127.0.0.1:/c/tsx";
    } else {
        ShareWithController(device, discovery);
        ASSERT_TRUE(panelsDevice.StartTransfer(share));
    }
    for (SimulatedDevice* each : {&device, &panelsDevice}) {
        if (!row.answers.empty())
            each->SetProgressSteps(row.answers);
        each->SetEnding(row.ending);
    }
    CHostedEditor& panels = *app.Navigation.Editors()->ForModel("RLP-SD16");
    std::vector<std::string> panelNames = {"STUDIO A", "STUDIO B"};
    // More panels than a device that never reads takes of their packet.
    for (int p = 1; row.neverRead && p <= 1300; ++p)
        panelNames.push_back(Format("STUDIO %04d", p));
    {
        CTsxDataStore::DurableStep step(document.Store);
        for (const std::string& name : panelNames) {
            ASSERT_EQ(panels.CreateDeviceRecord(name, "RLP-SD16"), 1);
            discovery.Add(Discovered(name, "RLP-SD16", 4, 1, "127.0.0.1", panelsDevice.TransferPort(), 2));
        }
    }
    // Saved where a document lives, then changed: a panel added since.
    const std::filesystem::path vlk = home.Folder() / "studio" / "leaving.vlk";
    if (row.unsaved) {
        std::filesystem::create_directories(vlk.parent_path());
        if (!row.untitled) {
            ASSERT_EQ(document.OnSaveDocument(vlk.string()), 1);
        }
        ASSERT_EQ(panels.CreateDeviceRecord("STUDIO C", "RLP-SD16"), 1);
        document.SetModifiedFlag(true);
    } else {
        document.SetModifiedFlag(false);  // as saved: Exit asks nothing about the document
    }
    startup->MakeScheduler();
    auto& scheduler = dynamic_cast<CProgramDeviceThread&>(*app.GetScheduler());
    // The scheduler's turn comes long after the test has left.
    scheduler.SetPassInterval(10s);
    StartTransferManager();
    ASSERT_TRUE(scheduler.Start());
    // The program's window, shown, so that its close is seen.
    const bool quitOnClose = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    Frame().show();
    // The program's handler of the quit signals, as main installs it.
    CQuitSignal quitSignal([this] { startup->CloseOnQuitSignal(); });
    ASSERT_TRUE(quitSignal.Listening());
    const auto waitFor = [](const std::function<bool()>& done, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    };
    const auto said = [this] { return Frame().GetStatusMessage().starts_with("Sending configurations ended"); };

    if (row.noSend) {
        // Nothing sent.
    } else if (row.soonAfterSend) {
        std::this_thread::sleep_for(100ms);  // the scheduler's first pass is over
        ASSERT_TRUE(Frame().OnCommand(ID_SEND_CONFIG_TO_ALL));
        waitFor([] { return false; }, 300ms);
    } else {
        std::thread run([&document] { document.ProgramAllDevices(); });
        run.join();
        if (row.neverRead) {
            // The panels' packet is under way: the device took the connection.
            ASSERT_TRUE(panelsDevice.WaitForConnections(1, 20s));
            waitFor([] { return false; }, 300ms);
        } else {
            ASSERT_TRUE(device.WaitForTransfers(1, 5s));
            ASSERT_TRUE(panelsDevice.WaitForTransfers(1, 5s));
        }
        if (!row.answers.empty() && row.answers.front() < 0) {
            const ProgMultiColListBox& rows = app.GetWorkingView()->ProgramStatus()->Model().List();
            EXPECT_TRUE(waitFor(
                [&rows] {
                    int failed = 0;
                    for (int r = 0; r < rows.GetRowCount(); ++r)
                        failed += rows.GetText(r, ProgDevStatusModel::kResult) == "Failed" ? 1 : 0;
                    return failed == 3;
                },
                5s));
        }
    }

    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::string measured;
    if (row.leaving != Leaving::None || row.quitSignal != 0) {
        if (!row.noSend) {
            EXPECT_FALSE(said()) << "the run is still under way when the person leaves";
        }
        TimedPrompt timed;
        // A box is a real one where a signal comes while it is open.
        QtPrompt boxes;
        Prompt* previous = InstallPrompt(row.boxOpen != BoxOpen::None ? static_cast<Prompt*>(&boxes) : &timed);
        // Exit's question answered Yes where it is asked: while the run is under way.
        const bool asks = row.quitSignal == 0 && !row.noSend;
        if (asks)
            Prompts().AnswerMessage(IDYES);
        std::optional<Clock::time_point> signalled;
        std::string boxText;
        QTimer signalling;
        const auto signal = [&] {
            signalled = Clock::now();
            std::raise(row.quitSignal);
        };
        QPointer<QDialog> openAtSignal;
        if (row.boxOpen != BoxOpen::None) {
            // The signal once the box is up. A box still up long after it fails the row rather than
            // hold it for good.
            QObject::connect(&signalling, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (signalled) {
                    if (openAtSignal && openAtSignal->isVisible() && Clock::now() - *signalled > 5s) {
                        ADD_FAILURE() << boxText << ": still open 5 s after the signal";
                        openAtSignal->reject();
                    }
                    return;
                }
                if (!box)
                    return;
                auto* message = qobject_cast<QMessageBox*>(box);
                boxText = (message ? message->text() : box->windowTitle()).toStdString();
                openAtSignal = box;
                signal();
            });
            signalling.start(20);
        }
        const auto leave = Clock::now();
        if (row.leaving == Leaving::Exit)
            EXPECT_TRUE(Frame().OnCommand(ID_APP_EXIT));
        else if (row.leaving == Leaving::CloseButton)
            Frame().close();
        else if (row.leaving == Leaving::WindowClose)
            Frame().windowHandle()->close();
        else if (row.boxOpen == BoxOpen::TransferParameters)
            EXPECT_TRUE(Frame().OnCommand(ID_SETUP_TRANSFER_PARAMETERS));
        else
            signal();
        const bool closed = waitFor([this] { return !Frame().isVisible(); }, 15s);
        startup->ExitInstance();
        app.StopWorkerThreads(true);
        const auto ended = Clock::now();
        signalling.stop();
        InstallPrompt(previous);
        EXPECT_TRUE(closed) << "the program ends";
        if (row.boxOpen == BoxOpen::StopQuestion) {
            EXPECT_EQ(boxText, kStopQuestion);
        } else if (row.boxOpen == BoxOpen::SaveChanges) {
            EXPECT_EQ(boxText, "Save changes to " + (row.untitled ? std::string("Untitled") : vlk.string()) + "?");
        } else if (row.boxOpen == BoxOpen::TransferParameters) {
            EXPECT_EQ(boxText, "Device Communications Parameters");
        } else if (row.quitSignal != 0) {
            EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{}) << "a quit signal asks nothing";
        } else if (asks) {
            EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{kStopQuestion});
        }
        if (signalled)
            measured = Format("%s: the signal to the end %.1f ms\n", row.name, ms(ended - *signalled));
        else if (timed.asked)
            measured = Format("%s: Exit to the question %.1f ms, Yes to the end %.1f ms\n", row.name,
                              ms(*timed.asked - leave), ms(ended - *timed.asked));
    } else {
        EXPECT_TRUE(waitFor(said, 10s));
        app.StopWorkerThreads(true);
    }
    QGuiApplication::setQuitOnLastWindowClosed(quitOnClose);

    const std::string log = ReadTextFile(home.ProgramFolder() / "velk.log").value_or("");
    for (std::string line : row.logged) {
        if (const size_t port = line.find("<port>"); port != std::string::npos)
            line.replace(port, 6, std::to_string(device.TransferPort()));
        if (const size_t port = line.find("<panels>"); port != std::string::npos)
            line.replace(port, 8, std::to_string(panelsDevice.TransferPort()));
        EXPECT_NE(log.find(" " + line), std::string::npos) << line << "\nin\n" << log;
    }
    if (!row.noSend) {
        EXPECT_EQ(RunEndLines(log).size(), 1u) << log;
    }

    if (row.untitled) {
        // What the quit left: the changes in the store of new documents with their document, said
        // by a mark; the next start's new document asks, in words true to the end, and opens them.
        const std::filesystem::path folder = MapDrivePath(velk::kDefaultRoot);
        EXPECT_TRUE(std::filesystem::exists(folder / ".velk_ended_unsaved"));
        EXPECT_TRUE(std::filesystem::exists(folder / "Untitled.vlk"));
        Prompts().AnswerMessage(row.nextStartAnswer);
        ASSERT_EQ(document.OnNewDocument(), 1);
        const std::vector<std::string> asked = Prompts().Texts();
        ASSERT_EQ(asked.size(), 1u) << ::testing::PrintToString(asked);
        EXPECT_TRUE(asked[0].starts_with("The program was ended at ")) << asked[0];
        EXPECT_NE(asked[0].find(" with changes to a new document that was never saved"), std::string::npos)
            << asked[0];
        EXPECT_TRUE(asked[0].ends_with("Do you want to start an empty document?")) << asked[0];
        for (const char* device : {"STUDIO A", "STUDIO C"})
            EXPECT_EQ(document.Store.GetDeviceModel(device), "RLP-SD16") << device << ": the changes are kept";
        EXPECT_TRUE(document.IsModified()) << "the changes are not saved yet";
        EXPECT_EQ(document.GetTitle(), "Untitled");
        for (const char* taken : {".velk_ended_unsaved", "Untitled.vlk"})
            EXPECT_FALSE(std::filesystem::exists(folder / taken)) << taken;
    } else if (row.unsaved) {
        // What the quit left: the changes in the store beside the last save, said by a mark; the
        // next start's open asks, in words true to the end, and keeps what it was told.
        const std::filesystem::path folder = vlk.parent_path();
        EXPECT_TRUE(std::filesystem::exists(folder / ".velk_ended_unsaved"));
        EXPECT_FALSE(std::filesystem::exists(folder / "velk.lock")) << "the lock is released";
        Prompts().AnswerMessage(row.nextStartAnswer);
        Prompts().AnswerMessage(IDOK);  // the recovery backup of what the answer drops
        ASSERT_EQ(document.OnOpenDocument(vlk.string()), 1);
        const std::vector<std::string> asked = Prompts().Texts();
        ASSERT_EQ(asked.size(), 2u) << ::testing::PrintToString(asked);
        EXPECT_TRUE(asked[0].starts_with("The program was ended at ")) << asked[0];
        EXPECT_NE(asked[0].find(" with changes to the datastore in "), std::string::npos) << asked[0];
        EXPECT_TRUE(asked[0].ends_with("Do you want to revert to your last saved datastore?")) << asked[0];
        EXPECT_TRUE(asked[1].starts_with("Backup completed succesfully in: ")) << asked[1];
        EXPECT_EQ(document.Store.GetDeviceModel("STUDIO C"), row.nextStartAnswer == IDNO ? "RLP-SD16" : "")
            << (row.nextStartAnswer == IDNO ? "the changes are kept" : "the last save is back");
        EXPECT_EQ(document.Store.GetDeviceModel("STUDIO A"), "RLP-SD16");
        EXPECT_FALSE(std::filesystem::exists(folder / ".velk_ended_unsaved")) << "the mark is taken";
    }
    if (!measured.empty()) {
        const QString output = velk::test::TestOutputFolder();
        QDir().mkpath(output);
        std::ofstream(std::filesystem::path(output.toStdString()) / "LeavingASend_times.txt", std::ios::app)
            << measured;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, LeavingASendTest, ::testing::ValuesIn(kLeavingCases),
                         [](const ::testing::TestParamInfo<LeavingCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velk::test
