// Send runs whose command files cannot all be written, from the driver through the real transfer
// manager to the simulated device on loopback: every device whose command did not reach the
// device has its row ended failed with the reason and is counted failed, and the run's end line
// counts as submitted only what the device took.
#include <gtest/gtest.h>

#include <QDir>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "ReportLog.h"
#include "TransferFakes.h"
#include "app/PrivateMount.h"
#include "model/FakeDeviceDiscovery.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "store/TsxDataStore.h"
#include "support/SimulatedDevice.h"
#include "support/SkipOrFail.h"
#include "support/TestFolder.h"
#include "support/TestOutput.h"
#include "transfer/DevMgrMsg.h"
#include "transfer/DeviceManager.h"
#include "transfer/ProgDevStatusModel.h"
#include "transfer/SendRunFigures.h"
#include "transfer/SendRunLock.h"
#include "transfer/TransferDriver.h"
#include "transfer/TransferParameters.h"

namespace velk::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr uint64_t kSentRunTag = 3;

// What a send run came to once its transfers ended, one fact a line: the run's end line, the
// command files the device took, the completed rows, then each failed row as
// "failed <device>|<message>".
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Sends the controller and the panels PANEL1 ... to the simulated device, which takes its share
// at share and completes every command it is told; beforePost sees each request just before the
// transfer manager gets it. Everything is made here, so that it can run in a process of its own.
std::string SendAndTell(const fs::path& share, int panels,
                        const std::function<void(const DevMgrMsgXferDevCfg&)>& beforePost)
{
    CTsxDataStore store;
    if (store.OnNewDocument() != 1 || store.OpenStore("c:\\cfg\\", "velkdatastore") < 0)
        return "no store";
    fs::create_directories(share / "temp");
    SimulatedDevice device;
    if (!device.StartTransfer(share))
        return "no device";
    device.SetCompletedAtOnce("Done");
    FakeDeviceDiscovery discovery;
    {
        CTsxDataStore::DurableStep step(store);
        store.CreateDeviceWithModel("QX MAIN", 1, 1, "QX7-REV-02");
        store.WriteDeviceData("QX MAIN", "\x14" + std::string(66, '#') + "\nMAIN\n[QX7_END]\n\n\n");
        discovery.Add(Discovered("QX MAIN", "QX7-REV-02", 1, 1, "127.0.0.1", device.TransferPort(), 0));
        for (int p = 1; p <= panels; ++p) {
            const std::string name = Format("PANEL%d", p);
            store.CreateDeviceWithModel(name, 2, 2, "MKP-1");
            store.WriteDeviceData(name, "raw\n");
            discovery.Add(Discovered(name, "MKP-1", 2, 2, "127.0.0.1", device.TransferPort(), 3));
        }
    }
    TransferParameters parameters;
    parameters.MountPointIPAddress = "127.0.0.1";
    parameters.MountPoint = "127.0.0.1:/c/tsx";
    CRefreshTable table;
    table.Register(CModelNames::EditorKind::Controller, std::make_shared<FakeRefresher>(store, true));
    table.Register(CModelNames::EditorKind::MkpSmall, std::make_shared<FakeRefresher>(store, false));
    CSendRunLock runLock;
    ReportLog log;
    DeviceManager manager;
    manager.SetCallback(&ReportLog::Callback, &log);
    if (!manager.Start())
        return "no transfer manager";
    CSendRunFigures figures(kSentRunTag);

    CTransferDriver::Hooks hooks;
    hooks.post = [&](std::unique_ptr<DevMgrMsgXferDevCfg> request) {
        request->SetTag(kSentRunTag);
        beforePost(*request);
        manager.Post(std::move(request));
    };
    hooks.failedRow = [&](const std::string& file, const std::string& text) { manager.SendCommandFailed(file, text); };
    // The controller's transfer is over before the walk begins, as it is on a network of any size.
    hooks.awaitPostedTaken = [&] { device.WaitForClosed(1, 10s); };
    hooks.runCounted = [&](const CTransferDriver::SendRunCounts& counts) { figures.End(counts); };
    CTransferDriver driver(store, parameters, table, runLock, hooks);
    driver.ProgramAllDevices();
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!manager.HasEnded(kSentRunTag) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    manager.Stop(true);
    // The device has noted each transfer once the manager has closed its connection.
    device.WaitForClosed(static_cast<size_t>(device.ConnectionCount()), 5s);

    ProgDevStatusModel status;
    for (const auto& report : log.Take()) {
        status.HandleReport(*report);
        figures.Apply(*report);
    }
    size_t taken = 0;
    for (const ReceivedTransfer& transfer : device.Transfers())
        taken += transfer.names.size();
    std::string text =
        figures.Text() + "\n" + Format("the device took %zu command file%s\n", taken, taken == 1 ? "" : "s");
    int completed = 0;
    std::string failed;
    for (int row = 0; row < status.List().GetRowCount(); ++row) {
        const std::string result = status.List().GetText(row, ProgDevStatusModel::kResult);
        completed += result == "Completed" ? 1 : 0;
        if (result == "Failed")
            failed += "failed " + status.List().GetText(row, ProgDevStatusModel::kDevice) + "|" +
                      status.List().GetText(row, ProgDevStatusModel::kMessage) + "\n";
    }
    return text + Format("%d row%s completed\n", completed, completed == 1 ? "" : "s") + failed;
}

class SendRunNotSentTest : public ::testing::Test {
protected:
    // What the run came to, to be read beside the test.
    static void Keep(const std::string& told)
    {
        const QString output = TestOutputFolder();
        QDir().mkpath(output);
        std::ofstream(fs::path(output.toStdString()) /
                      Format("SendRunNotSent_%s.txt", ::testing::UnitTest::GetInstance()->current_test_info()->name()))
            << told;
    }

    std::string ProgramLog() const
    {
        std::ifstream in(home.ProgramFolder() / "velk.log", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    TestHome home;
    fs::path share = home.DriveRoot() / "c" / "tsx";
};

// Two panels' command files cannot be created (a folder of the one's name stands in the run
// folder, the other's name leads nowhere): the packet leaves them out, their rows say why, the
// log names each panel with its command file and the system's words, and the end line counts
// them failed; the others are sent.
TEST_F(SendRunNotSentTest, CommandFilesThatCannotBeCreatedFailTheirPanels)
{
    std::string runFolder;
    const std::string told = SendAndTell(share, 6, [&runFolder](const DevMgrMsgXferDevCfg& request) {
        if (request.GetKind() != CTransferDriver::kProgramPanel)
            return;
        runFolder = request.GetLocalDir();
        fs::create_directories(MapDrivePath(runFolder + "\\velk001.cmd"));
        fs::create_symlink("gone/velk004.cmd", MapDrivePath(runFolder + "\\velk004.cmd"));
    });
    Keep(told);

    EXPECT_EQ(Lines(told), (std::vector<std::string>{
                               "Sending configurations ended: 5 devices submitted for programming, 0 skipped, 2 failed",
                               "the device took 5 command files", "5 rows completed",
                               Format("failed panel2|FileOpen for %s\\velk001.cmd Failed", runFolder.c_str()),
                               Format("failed panel5|FileOpen for %s\\velk004.cmd Failed", runFolder.c_str())}));
    const std::string programLog = ProgramLog();
    for (const auto& [panel, command, why] : {std::tuple{"panel2", "velk001.cmd", "Is a directory"},
                                              std::tuple{"panel5", "velk004.cmd", "No such file or directory"}})
        EXPECT_NE(programLog.find(Format(" %s: its command file %s\\%s could not be written: %s: the configuration was "
                                         "not sent\r\n",
                                         panel, runFolder.c_str(), command, why)),
                  std::string::npos)
            << panel << " in\n"
            << programLog;
}

// The share fills while the panels' files are written: the files of the panels after that are
// not written, and no command file of the panels' request can be written either. Only the
// controller, whose transfer was over before, was sent; every panel is counted failed, each row
// saying why, and the end line counts what the device took. The log says the command files
// that could not be written in one line for the part, naming every panel, and heads no line of
// theirs with the controller through whose address the part went.
TEST_F(SendRunNotSentTest, AShareThatFillsSendsNoPanelAndCountsEveryOneFailed)
{
    constexpr int kPanels = 20;
    // Room for 16 files of a page each: the controller's two and fourteen panels' files.
    const size_t size = 16 * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const auto run = RunWithPrivateMounts([&]() -> std::string {
        if (!MountSmallTmpfs(share, size))
            return "no tmpfs";
        return SendAndTell(share, kPanels, [](const DevMgrMsgXferDevCfg&) {});
    });
    if (!run.output)
        VELK_SKIP_OR_FAIL() << "no private mounts here: " << run.refused;
    Keep(*run.output);
    const std::vector<std::string> lines = Lines(*run.output);
    ASSERT_GE(lines.size(), 3u) << *run.output;
    EXPECT_EQ(lines[0], "Sending configurations ended: 1 device submitted for programming, 0 skipped, 20 failed");
    EXPECT_EQ(lines[1], "the device took 1 command file");
    EXPECT_EQ(lines[2], "1 row completed");
    // Each panel failed once, for its file or for its command file, and the log names it so.
    std::map<std::string, std::string> rows;
    for (size_t i = 3; i < lines.size(); ++i) {
        const size_t bar = lines[i].find('|');
        EXPECT_TRUE(rows.emplace(lines[i].substr(0, bar), lines[i].substr(bar + 1)).second) << lines[i];
    }
    EXPECT_EQ(rows.size(), static_cast<size_t>(kPanels)) << *run.output;
    const std::string programLog = ProgramLog();
    const size_t summary = programLog.find(" command files could not be written in ");
    ASSERT_NE(summary, std::string::npos) << programLog;
    // The line without its date and time.
    const size_t lineStart = programLog.rfind('\n', summary) + 1 + std::string("2024-01-01 00:00:00 ").size();
    const std::string summaryLine = programLog.substr(lineStart, programLog.find("\r\n", summary) - lineStart);
    EXPECT_EQ(programLog.find(" command files could not be written in ", summary + 1), std::string::npos)
        << "one line for the part\n"
        << programLog;
    EXPECT_EQ(programLog.find("FileOpen for"), std::string::npos) << programLog;
    EXPECT_EQ(programLog.find("QX MAIN at"), std::string::npos) << programLog;
    // So are the panels whose configuration files could not be written, in one line of their own.
    const size_t confSummary = programLog.find(" configuration files could not be written in ");
    EXPECT_NE(confSummary, std::string::npos) << programLog;
    EXPECT_EQ(programLog.find(" configuration files could not be written in ", confSummary + 1), std::string::npos)
        << "one line for the walk\n"
        << programLog;
    EXPECT_EQ(programLog.find(": its configuration file "), std::string::npos) << programLog;
    int commandFiles = 0;
    for (int p = 1; p <= kPanels; ++p) {
        const std::string panel = Format("panel%d", p);
        const std::string& message = rows["failed " + panel];
        if (message.starts_with("FileOpen for ")) {
            ++commandFiles;
            EXPECT_TRUE(summaryLine.ends_with(" " + panel) || summaryLine.find(" " + panel + ",") != std::string::npos)
                << panel << " in " << summaryLine;
        } else {
            EXPECT_EQ(message.find(Format("PANEL%d: its configuration file %s.conf could not be written", p,
                                          panel.c_str())),
                      0u)
                << panel << ": " << message;
        }
    }
    EXPECT_GT(commandFiles, 1) << "the share filled before the panels' files were written";
    EXPECT_EQ(summaryLine.find(Format("%d command files could not be written in ", commandFiles)), 0u)
        << summaryLine;
}

}  // namespace
}  // namespace velk::test
