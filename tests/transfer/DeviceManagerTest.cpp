#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sys/socket.h>
#include <thread>

#include "ReportLog.h"
#include "platform/Format.h"
#include "platform/Socket.h"
#include "support/ScriptedPrompt.h"
#include "support/SimulatedDevice.h"
#include "support/TestFolder.h"
#include "transfer/DeviceManager.h"
#include "transfer/ProgDevStatusModel.h"

namespace {

using namespace std::chrono_literals;
using velk::test::ReportLog;
using velk::test::SimulatedDevice;

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each row of a device's commands (named by its file "<device>.conf") as
// "result|progress|message", oldest first.
std::vector<std::string> Rows(const ProgDevStatusModel& status, const std::string& device)
{
    std::vector<std::string> rows;
    for (int i = 0; i < status.List().GetRowCount(); ++i) {
        const auto& texts = status.List().GetRow(i).texts;
        if (texts[ProgDevStatusModel::kDevice] == device)
            rows.push_back(texts[ProgDevStatusModel::kResult] + "|" + texts[ProgDevStatusModel::kProgress] + "|" +
                           texts[ProgDevStatusModel::kMessage]);
    }
    return rows;
}

// A listener whose one-place queue is taken: the system drops further connection requests, so a
// connect to it waits for the system's time-out, minutes on end.
struct HangingListener {
    velk::Socket listener;
    velk::Socket queued;

    bool Start()
    {
        return listener.Create(velk::Socket::Kind::Stream) && listener.Bind("127.0.0.1", 0) && listener.Listen(0) &&
               queued.Create(velk::Socket::Kind::Stream) && queued.Connect("127.0.0.1", listener.LocalPort());
    }
    int Port() const { return listener.LocalPort(); }
};

class DeviceManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        share = home.DriveRoot() / "c" / "tsx";
        std::filesystem::create_directories(share / "temp" / "x");
        ASSERT_TRUE(device.StartTransfer(share));
    }

    std::unique_ptr<DeviceManager> NewManager()
    {
        auto manager = std::make_unique<DeviceManager>();
        manager->SetCallback(&ReportLog::Callback, &log);
        return manager;
    }

    std::unique_ptr<DevMgrMsgXferDevCfg> Request(int kind, std::vector<std::pair<std::string, std::string>> files,
                                                 const std::string& run = "x")
    {
        auto request = std::make_unique<DevMgrMsgXferDevCfg>();
        request->SetKind(kind);
        request->SetName("PANEL 1");
        request->SetAddress("127.0.0.1");
        request->SetPort(device.TransferPort());
        request->SetNodeNumber(9);
        request->SetDevicePath("127.0.0.1:/c/tsx");
        request->SetDeviceDir("temp/" + run);
        request->SetLocalDir("C:\\tsx\\temp\\" + run);
        for (const auto& [name, file] : files)
            EXPECT_TRUE(request->AddFile(name, file));
        return request;
    }

    velk::test::TestHome home;
    std::filesystem::path share;
    SimulatedDevice device;
    ReportLog log;
};

// A send run waits on this before its walk: the requests posted so far are taken off the queue.
TEST_F(DeviceManagerTest, WaitUntilTakenEndsWhenTheManagerHasTakenWhatWasPosted)
{
    auto manager = NewManager();
    EXPECT_TRUE(manager->WaitUntilTaken(0ms)) << "nothing posted";
    manager->Post(Request(1, {{"DEVICE", "a.conf"}}));
    EXPECT_FALSE(manager->WaitUntilTaken(1ms)) << "a manager that does not run takes nothing";
    ASSERT_TRUE(manager->Start());
    EXPECT_TRUE(manager->WaitUntilTaken(10s));
    // Posted while the manager pauses between cycles: the post wakes it.
    manager->Post(Request(1, {{"DEVICE", "b.conf"}}));
    EXPECT_TRUE(manager->WaitUntilTaken(10s));
    manager->Stop(true);
}

TEST_F(DeviceManagerTest, CommandFilesOnDiskForEveryKind)
{
    struct Case {
        int kind;
        bool restore;
        const char* file;
        const char* format;  // with the command id
    };
    const Case cases[] = {
        {1, false, "panel1.conf", "/bin/mkpconfig program temp/x/panel1.conf -id %d\r\n"},
        {2, false, "panel1.conf", "/bin/mkpconfig compare temp/x/panel1.conf -id %d\r\n"},
        {3, false, "main.conf", "/bin/qx7down\r\n/bin/qx7config program temp/x/main.conf -id %d\r\n/bin/qx7&\r\n"},
        {3, true, "main.conf",
         "/bin/router tiesave temp/x/main.tiesave\r\n/bin/tsxDelay 2\r\n/bin/qx7down\r\n"
         "/bin/qx7config program temp/x/main.conf -id %d\r\n/bin/qx7&\r\n/bin/tsxDelay 10\r\n"
         "/bin/router tieload temp/x/main.tiesave\r\n/bin/tsxDelay 3\r\n"},
        {4, false, "main.conf", "/bin/qx7down\r\n/bin/qx7config compare temp/x/main.conf -id %d\r\n/bin/qx7&\r\n"},
        {5, false, "panel1.conf", "/bin/mkpconfig locate 9 ON -id %d"},
        {6, false, "panel1.conf", "/bin/mkpconfig locate 9 OFF -id %d"},
    };
    for (const auto& c : cases) {
        auto manager = NewManager();
        manager->SetRestoreTieLinesQuery([&c] { return c.restore; });
        manager->Post(Request(c.kind, {{"DEVICE", c.file}}));
        manager->ServiceOnce();
        const auto updates = log.Updates();
        ASSERT_FALSE(updates.empty());
        const int id = updates.back().second.commandId;
        EXPECT_EQ(ReadBytes(share / "temp" / "x" / "velk000.cmd"), velk::Format(c.format, id)) << "kind " << c.kind;
        // The restore setting only changes the controller's programming file.
        if (c.kind == 1) {
            manager->SetRestoreTieLinesQuery([] { return true; });
            manager->Post(Request(1, {{"DEVICE", c.file}}));
            manager->ServiceOnce();
            const int next = log.Updates().back().second.commandId;
            EXPECT_EQ(ReadBytes(share / "temp" / "x" / "velk000.cmd"), velk::Format(c.format, next));
        }
    }
}

TEST_F(DeviceManagerTest, ThreeEntriesInKeyOrderWithConsecutiveIds)
{
    auto manager = NewManager();
    manager->Post(Request(1, {{"b", "b.conf"}, {"a", "a.conf"}, {"c", "c.conf"}}));
    auto second = Request(1, {{"d", "d.conf"}}, "y");
    std::filesystem::create_directories(share / "temp" / "y");
    manager->Post(std::move(second));
    manager->ServiceOnce();

    const auto updates = log.Updates();
    ASSERT_EQ(updates.size(), 4u);
    const char* names[] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(updates[i].first, names[i]);
        EXPECT_EQ(updates[i].second.commandId, updates[0].second.commandId + i);
        EXPECT_EQ(updates[i].second.progress, 0);
        EXPECT_EQ(updates[i].second.operation, 0);
    }
    EXPECT_EQ(updates[2].second.Message(), "File C:\\tsx\\temp\\x\\velk002.cmd opened");
    EXPECT_EQ(log.General(), (std::vector<std::string>{"-|Submitted 3 programming command files",
                                                        "-|Submitted 1 programming command file "}));
    EXPECT_NE(ReadBytes(share / "temp" / "x" / "velk001.cmd").find("temp/x/b.conf"), std::string::npos);

    ASSERT_TRUE(device.WaitForTransfers(1, 2s));
    const auto transfer = device.Transfers().at(0);
    EXPECT_EQ(transfer.devicePath, "127.0.0.1:/c/tsx");
    EXPECT_EQ(transfer.names,
              (std::vector<std::string>{"temp/x/velk000.cmd", "temp/x/velk001.cmd", "temp/x/velk002.cmd"}));
    EXPECT_EQ(manager->GetOpenConnectionCount(), 2u);
}

TEST_F(DeviceManagerTest, TransferEndToEndClosesWithinOneCycleOfTheLastCommand)
{
    device.SetProgressSteps({0, 50, 100});
    auto manager = NewManager();
    ASSERT_TRUE(manager->Start());
    manager->Post(Request(1, {{"PANEL 1", "panel_1.conf"}}));
    ASSERT_TRUE(device.WaitForClosed(1, 4s));
    manager->Stop(true);

    const auto transfer = device.Transfers().at(0);
    EXPECT_EQ(transfer.commandFiles.at(0), velk::Format("/bin/mkpconfig program temp/x/panel_1.conf -id %d\r\n",
                                                        transfer.commandIds.at(0)));
    EXPECT_LT(transfer.closedAt - transfer.lastRecordSent, 900ms);
    EXPECT_EQ(manager->GetOpenConnectionCount(), 0u);

    ProgDevStatusModel status;
    for (const auto& report : log.Take())
        status.HandleReport(*report);
    ASSERT_EQ(status.List().GetRowCount(), 1);
    const auto& row = status.List().GetRow(0);
    EXPECT_EQ(row.texts[0], "panel_1");
    EXPECT_EQ(row.texts[1], "Configuration");
    EXPECT_EQ(row.texts[2], "Completed");
    EXPECT_EQ(row.texts[3], "100");
    EXPECT_EQ(row.texts[4], "Step 100");
    EXPECT_EQ(status.GetTotalProgress(), 100);
    EXPECT_EQ(status.Messages(), std::deque<std::string>{"Submitted 1 programming command file "});
}

// A refused connection asks nothing of anyone: the message list and the log name the device, its
// address and the cause.
TEST_F(DeviceManagerTest, RefusedConnectionIsNamedWithItsAddressAndAsksNothing)
{
    velk::Socket closed;  // bound, never listening: a connection to it is refused
    ASSERT_TRUE(closed.Create(velk::Socket::Kind::Stream));
    ASSERT_TRUE(closed.Bind("127.0.0.1", 0));
    // A part of a send run: named after the device it goes to, it carries two panels' commands.
    auto request = Request(1, {{"panel1", "panel1.conf"}, {"panel2", "panel2.conf"}});
    request->SetPort(closed.LocalPort());

    auto manager = NewManager();
    manager->Post(std::move(request));
    manager->ServiceOnce();

    EXPECT_TRUE(velk::test::Prompts().Texts().empty());
    const std::string cause =
        "Could not get socket to connect: 0: 0x274d: : The attempt to connect was rejected. WSAECONNREFUSED is 0x274d";
    const std::string at = velk::Format("127.0.0.1:%d", closed.LocalPort());
    EXPECT_EQ(log.General(),
              (std::vector<std::string>{"PANEL 1|Could Not Initialize Socket",
                                        "PANEL 1|at " + at + ": the commands of 2 devices were not sent: " + cause}));
    EXPECT_NE(ReadBytes(home.ProgramFolder() / "velk.log")
                  .find("PANEL 1 at " + at + ": the configuration was not sent: " + cause +
                        "; 2 commands not sent: panel1, panel2"),
              std::string::npos);
    // Each command's row, opened when its file was written, ends as failed with the cause.
    const auto updates = log.Updates();
    ASSERT_EQ(updates.size(), 4u);
    for (int i : {2, 3}) {
        EXPECT_EQ(updates[i].first, updates[i - 2].first);
        EXPECT_EQ(updates[i].second.commandId, updates[i - 2].second.commandId);
        EXPECT_EQ(updates[i].second.progress, -1);
        EXPECT_EQ(updates[i].second.Message(), "Failed: connection refused");
    }
    EXPECT_EQ(manager->GetOpenConnectionCount(), 0u);
    EXPECT_TRUE(std::filesystem::exists(share / "temp" / "x" / "velk001.cmd"));
}

// Each request is followed by its tag: a refused panels' request has ended at once, and the log
// names each of its panels' commands, as the page's rows do; a request whose device stays silent
// has not ended until its connection is dropped. The reports of a request carry its tag.
TEST_F(DeviceManagerTest, EachTaggedRequestEndsWithItsOwnConnectionAndARefusalNamesEveryPanel)
{
    velk::Socket closed;  // bound, never listening: a connection to it is refused
    ASSERT_TRUE(closed.Create(velk::Socket::Kind::Stream));
    ASSERT_TRUE(closed.Bind("127.0.0.1", 0));
    auto refused = Request(1, {{"p1", "p1.conf"}, {"p2", "p2.conf"}, {"p3", "p3.conf"}});
    refused->SetPort(closed.LocalPort());
    refused->SetTag(7);
    auto silent = Request(1, {{"PANEL 1", "panel1.conf"}}, "y");
    std::filesystem::create_directories(share / "temp" / "y");
    silent->SetTag(8);
    std::chrono::steady_clock::duration later{};
    auto manager = NewManager();
    manager->SetClock([&later] { return std::chrono::steady_clock::now() + later; });
    manager->Post(std::move(refused));
    manager->Post(std::move(silent));
    EXPECT_FALSE(manager->HasEnded(7));
    manager->ServiceOnce();
    EXPECT_TRUE(manager->HasEnded(7));
    EXPECT_FALSE(manager->HasEnded(8));
    EXPECT_TRUE(manager->HasEnded(9)) << "no request carries it";
    EXPECT_NE(ReadBytes(home.ProgramFolder() / "velk.log")
                  .find(velk::Format("PANEL 1 at 127.0.0.1:%d: the configuration was not sent: Could not get socket "
                                     "to connect: 0: 0x274d: : The attempt to connect was rejected. WSAECONNREFUSED is "
                                     "0x274d; 3 commands not sent: p1, p2, p3",
                                     closed.LocalPort())),
              std::string::npos)
        << ReadBytes(home.ProgramFolder() / "velk.log");

    later = DeviceManager::kConnectionLimit + std::chrono::seconds(1);
    manager->ServiceOnce();
    EXPECT_TRUE(manager->HasEnded(8));
    std::map<std::string, std::set<uint64_t>> tags;
    for (const auto& report : log.Take()) {
        if (const auto* update = dynamic_cast<const DevMgrCBMsgDownloadUpdate*>(report.get()))
            tags[update->GetName().value_or("")].insert(update->GetTag());
    }
    EXPECT_EQ(tags, (std::map<std::string, std::set<uint64_t>>{
                        {"p1", {7}}, {"p2", {7}}, {"p3", {7}}, {"panel1", {8}}}));
}

// A prompt whose boxes take a person three seconds to read.
class ReadingPrompt : public velk::Prompt {
public:
    int MessageBox(const std::string&, unsigned, const std::string&) override
    {
        ++asked;
        std::this_thread::sleep_for(3s);
        return velk::IDOK;
    }
    int Choice(const std::string&, const std::string&, const std::vector<std::string>&) override { return -1; }
    std::optional<std::string> FileName(const velk::FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> Folder(const std::string&, const std::string&) override { return std::nullopt; }
    int Dialog(velk::ModalDialog&) override { return velk::IDCANCEL; }

    std::atomic<int> asked{0};
};

// A connection refused right after another device's transfer holds that transfer up no more than
// a service cycle: its connection is closed as soon as it has finished.
TEST_F(DeviceManagerTest, ARefusedConnectionHoldsUpNoFinishedOne)
{
    ReadingPrompt reading;
    velk::Prompt* scripted = velk::InstallPrompt(&reading);
    SimulatedDevice refusing;
    ASSERT_TRUE(refusing.StartRefusing());
    device.SetProgressSteps({50, 100});
    std::filesystem::create_directories(share / "temp" / "y");
    auto refused = Request(1, {{"REFUSING", "refusing.conf"}}, "y");
    refused->SetName("REFUSING");
    refused->SetPort(refusing.TransferPort());
    auto manager = NewManager();
    manager->Post(Request(1, {{"PANEL 1", "panel1.conf"}}));
    manager->Post(std::move(refused));
    ASSERT_TRUE(manager->Start());
    const bool closed = device.WaitForClosed(1, 6s);
    manager->Stop(true);
    velk::InstallPrompt(scripted);

    ASSERT_TRUE(closed);
    const auto transfer = device.Transfers().at(0);
    EXPECT_LT(transfer.closedAt - transfer.lastRecordSent, 900ms);
    EXPECT_EQ(reading.asked, 0);
}

// A stop with a connection still open says in the log which device it cut off and which of its
// commands the device had not confirmed; their rows end failed, the confirmed one's stays.
TEST_F(DeviceManagerTest, AStopThatCutsAConnectionNamesItsDeviceAndTheUnconfirmedCommands)
{
    device.SetRecordScript([](const velk::test::ReceivedTransfer& transfer) {
        return std::vector<velk::test::Bytes>{velk::test::StatusRecordBytes(transfer.commandIds.at(0), 1, 100, "Done")};
    });
    auto manager = NewManager();
    manager->Post(Request(1, {{"a", "a.conf"}, {"b", "b.conf"}, {"c", "c.conf"}}));
    ASSERT_TRUE(manager->Start());
    // The three files' reports, the packet's line, then the first command's 100 %.
    ASSERT_TRUE(log.WaitFor(5, 5s, [] {}));
    manager.reset();
    EXPECT_NE(ReadBytes(home.ProgramFolder() / "velk.log")
                  .find(velk::Format("PANEL 1 at 127.0.0.1:%d: the program stopped before the device confirmed its "
                                     "commands; 2 commands unconfirmed: b, c",
                                     device.TransferPort())),
              std::string::npos)
        << ReadBytes(home.ProgramFolder() / "velk.log");
    ProgDevStatusModel status;
    for (const auto& report : log.Take())
        status.HandleReport(*report);
    EXPECT_EQ(Rows(status, "a"), std::vector<std::string>{"Completed|100|Done"});
    for (const char* unconfirmed : {"b", "c"})
        EXPECT_EQ(Rows(status, unconfirmed),
                  std::vector<std::string>{"Failed|0|Failed: the program stopped before the device confirmed it"})
            << unconfirmed;
}

// A stop that comes while the device's confirmations wait on the connection, sent after the
// manager's last look at it: what is there is read first, and only the commands the device did not
// confirm fail. The test runs the manager's cycle itself, so that nothing reads the connection
// between the device's answer and the stop (the destructor's, which ends the connections as a
// stop on the manager's thread does).
TEST_F(DeviceManagerTest, AStopReadsWhatTheDeviceConfirmedBeforeItFailsTheRest)
{
    std::promise<void> answer;
    device.SetRecordScript([answered = answer.get_future().share()](const velk::test::ReceivedTransfer& transfer) {
        answered.wait();
        return std::vector<velk::test::Bytes>{velk::test::StatusRecordBytes(transfer.commandIds.at(0), 1, 100, "Done"),
                                              velk::test::StatusRecordBytes(transfer.commandIds.at(1), 1, 100, "Done")};
    });
    auto manager = NewManager();
    manager->Post(Request(1, {{"a", "a.conf"}, {"b", "b.conf"}, {"c", "c.conf"}}));
    manager->ServiceOnce();  // the packet sent, the connection read: nothing on it yet
    ASSERT_EQ(manager->GetOpenConnectionCount(), 1u);
    answer.set_value();
    ASSERT_TRUE(device.WaitForTransfers(1, 5s));  // both confirmations on the program's end, unread
    manager.reset();

    const std::string programLog = ReadBytes(home.ProgramFolder() / "velk.log");
    EXPECT_NE(programLog.find(velk::Format("PANEL 1 at 127.0.0.1:%d: the program stopped before the device confirmed "
                                           "its commands; 1 command unconfirmed: c",
                                           device.TransferPort())),
              std::string::npos)
        << programLog;
    EXPECT_EQ(programLog.find("unconfirmed: a"), std::string::npos) << programLog;
    ProgDevStatusModel status;
    for (const auto& report : log.Take())
        status.HandleReport(*report);
    for (const char* confirmed : {"a", "b"})
        EXPECT_EQ(Rows(status, confirmed), std::vector<std::string>{"Completed|100|Done"}) << confirmed;
    EXPECT_EQ(Rows(status, "c"),
              std::vector<std::string>{"Failed|0|Failed: the program stopped before the device confirmed it"});
}

// A stop while one part of a run is open at its device, the next one waits for its connection and
// the last one is still queued: the log names each command of the two that were not sent, as it
// names those the open one left unconfirmed, and their rows end failed with the reason.
TEST_F(DeviceManagerTest, AStopNamesEveryCommandItKeptFromTheDevices)
{
    HangingListener full;
    ASSERT_TRUE(full.Start());
    const int fullPort = full.Port();
    auto open = Request(1, {{"p1", "p1.conf"}, {"p2", "p2.conf"}});  // the device stays silent
    auto connecting = Request(1, {{"p3", "p3.conf"}, {"p4", "p4.conf"}});
    connecting->SetPort(fullPort);
    connecting->SetFirstCommandFile(2);
    auto waiting = Request(1, {{"p5", "p5.conf"}, {"p6", "p6.conf"}});
    waiting->SetFirstCommandFile(4);
    auto manager = NewManager();
    manager->Post(std::move(open));
    manager->Post(std::move(connecting));
    manager->Post(std::move(waiting));
    ASSERT_TRUE(manager->Start());
    // The first part's files, its packet's line, then the second part's files before its connect.
    ASSERT_TRUE(log.WaitFor(5, 5s, [] {}));
    std::this_thread::sleep_for(200ms);
    manager.reset();

    const std::string programLog = ReadBytes(home.ProgramFolder() / "velk.log");
    const std::string lines[] = {
        velk::Format("PANEL 1 at 127.0.0.1:%d: the program stopped before the device confirmed its commands; 2 "
                     "commands unconfirmed: p1, p2",
                     device.TransferPort()),
        velk::Format("PANEL 1 at 127.0.0.1:%d: the configuration was not sent: the program stopped before it was "
                     "sent; 2 commands not sent: p3, p4",
                     fullPort),
        velk::Format("PANEL 1 at 127.0.0.1:%d: the configuration was not sent: the program stopped before it was "
                     "sent; 2 commands not sent: p5, p6",
                     device.TransferPort()),
    };
    for (const std::string& line : lines)
        EXPECT_NE(programLog.find(line), std::string::npos) << line << "\nin\n" << programLog;
    ProgDevStatusModel status;
    for (const auto& report : log.Take())
        status.HandleReport(*report);
    // The second part's rows were opened when its files were written; the third part had none.
    const std::pair<const char*, const char*> rows[] = {{"p3", "0"}, {"p4", "0"}, {"p5", ""}, {"p6", ""}};
    for (const auto& [panel, progress] : rows)
        EXPECT_EQ(Rows(status, panel), std::vector<std::string>{std::string("Failed|") + progress +
                                                                 "|Failed: the program stopped before it was sent"})
            << panel;
}

// A request that a send run posts just after the manager has stopped is told to no device: it
// ends at once, its rows failed with the reason, so that no run waits for it or counts it sent.
TEST_F(DeviceManagerTest, ARequestPostedAfterAStopEndsAtOnce)
{
    auto manager = NewManager();
    ASSERT_TRUE(manager->Start());
    manager->Stop(true);
    auto late = Request(1, {{"p1", "p1.conf"}});
    late->SetTag(9);
    manager->Post(std::move(late));
    EXPECT_TRUE(manager->HasEnded(9));
    ProgDevStatusModel status;
    for (const auto& report : log.Take())
        status.HandleReport(*report);
    EXPECT_EQ(Rows(status, "p1"), std::vector<std::string>{"Failed||Failed: the program stopped before it was sent"});
    EXPECT_TRUE(device.Transfers().empty());
}

// A device that resets the connection between the connect and the packet: the report that
// comes between the two (delivered on the manager's thread) is the moment to do it.
struct ResettingDevice {
    velk::Socket listener;
    ReportLog log;

    static void Callback(void* context, std::unique_ptr<DevMgrCBMsg> report)
    {
        auto* self = static_cast<ResettingDevice*>(context);
        const auto* general = dynamic_cast<const DevMgrCBMsgGeneralStatus*>(report.get());
        if (general && general->GetText().value_or("").starts_with("Submitted")) {
            velk::Socket peer = self->listener.Accept();
            const linger reset{1, 0};
            setsockopt(peer.Handle(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            peer.Close();
            std::this_thread::sleep_for(50ms);
        }
        ReportLog::Callback(&self->log, std::move(report));
    }
};

TEST_F(DeviceManagerTest, FailedSendDropsTheConnectionAtOnce)
{
    ResettingDevice resetting;
    ASSERT_TRUE(resetting.listener.Create(velk::Socket::Kind::Stream));
    ASSERT_TRUE(resetting.listener.Bind("127.0.0.1", 0));
    ASSERT_TRUE(resetting.listener.Listen(1));
    auto request = Request(1, {{"PANEL 1", "panel1.conf"}});
    request->SetPort(resetting.listener.LocalPort());
    DeviceManager manager;
    manager.SetCallback(&ResettingDevice::Callback, &resetting);
    manager.Post(std::move(request));
    manager.ServiceOnce();
    EXPECT_EQ(resetting.log.General(),
              (std::vector<std::string>{"-|Submitted 1 programming command file ", "PANEL 1|Could Not Initialize Socket",
                                        velk::Format("PANEL 1|at 127.0.0.1:%d: the commands of 1 device were not "
                                                     "sent: Failed: connection reset",
                                                     resetting.listener.LocalPort())}));
    EXPECT_EQ(resetting.log.Updates().back().second.Message(), "Failed: connection reset");
    EXPECT_EQ(manager.GetOpenConnectionCount(), 0u);
}

TEST_F(DeviceManagerTest, StopDoesNotWaitForAConnectThatHangs)
{
    HangingListener full;
    ASSERT_TRUE(full.Start());
    const int port = full.Port();
    auto request = Request(1, {{"PANEL 1", "panel1.conf"}});
    request->SetPort(port);
    auto manager = NewManager();
    ASSERT_TRUE(manager->Start());
    manager->Post(std::move(request));
    ASSERT_TRUE(log.WaitFor(1, 2s, [] {}));  // the command file's report comes right before the connect
    std::this_thread::sleep_for(200ms);

    const auto stopAsked = std::chrono::steady_clock::now();
    manager->Stop(false);
    for (int i = 0; i < 200 && manager->IsRunning(); ++i)
        std::this_thread::sleep_for(10ms);
    const auto took = std::chrono::steady_clock::now() - stopAsked;
    full.listener.Close();  // a connect still waiting is refused at its next try
    EXPECT_LT(took, 1500ms);  // the next service cycle, not the system's connect time-out
    manager.reset();
    // The stop is the cause, not the device.
    EXPECT_EQ(log.General(), (std::vector<std::string>{"PANEL 1|Could Not Initialize Socket",
                                                        velk::Format("PANEL 1|at 127.0.0.1:%d: the commands of 1 "
                                                                     "device were not sent: the program stopped "
                                                                     "before it was sent",
                                                                     port)}));
}

TEST_F(DeviceManagerTest, SilentDeviceIsDroppedAfterThirtyMinutes)
{
    std::atomic<int64_t> nowMs{1000};
    auto manager = NewManager();
    manager->SetClock([&] { return DeviceManager::TimePoint(std::chrono::milliseconds(nowMs.load())); });
    manager->Post(Request(1, {}));  // an empty map: nothing can ever finish
    manager->ServiceOnce();
    EXPECT_EQ(log.General(), std::vector<std::string>{"-|Submitted 0 programming command files"});
    ASSERT_TRUE(device.WaitForTransfers(1, 2s));
    EXPECT_EQ(device.Transfers().at(0).packet.size(), 10u + std::string("127.0.0.1:/c/tsx").size());

    nowMs += 1800000;
    manager->ServiceOnce();
    EXPECT_EQ(manager->GetOpenConnectionCount(), 1u);
    nowMs += 1;
    manager->ServiceOnce();
    EXPECT_EQ(manager->GetOpenConnectionCount(), 0u);
    EXPECT_TRUE(device.WaitForClosed(1, 2s));
}

// Two healthy devices beside one for each way a connection fails: every failed row ends with
// its cause, the total reaches 100 %, and a second send right after reaches every device
// that takes connections while the silent one's first connection still waits.
TEST_F(DeviceManagerTest, FailedConnectionsEndTheirRowsAndHoldNoSendUp)
{
    using velk::test::Bytes;
    using velk::test::StatusRecordBytes;
    SimulatedDevice healthy, closing, resetting, refusing, silent;
    device.SetProgressSteps({50, 100});
    healthy.SetProgressSteps({50, 100});
    // Half a record, then the end: the connection must not wait for the rest of it.
    closing.SetRecordScript([](const velk::test::ReceivedTransfer& transfer) {
        Bytes half = StatusRecordBytes(transfer.commandIds.at(0), 1, 60, "Loading");
        half.resize(56);
        return std::vector<Bytes>{StatusRecordBytes(transfer.commandIds.at(0), 1, 50, "Loading"), half};
    });
    closing.SetEnding(SimulatedDevice::Ending::Close);
    resetting.SetProgressSteps({50});
    resetting.SetEnding(SimulatedDevice::Ending::Reset);
    for (SimulatedDevice* each : {&healthy, &closing, &resetting, &silent})
        ASSERT_TRUE(each->StartTransfer(share));
    ASSERT_TRUE(refusing.StartRefusing());
    const std::pair<std::string, SimulatedDevice*> devices[] = {
        {"healthy1", &device},     {"healthy2", &healthy}, {"closing", &closing},
        {"resetting", &resetting}, {"refusing", &refusing}, {"silent", &silent},
    };

    std::atomic<int64_t> nowMs{1000};
    auto manager = NewManager();
    manager->SetClock([&] { return DeviceManager::TimePoint(std::chrono::milliseconds(nowMs.load())); });
    ProgDevStatusModel status;
    auto send = [&](int round) {
        for (const auto& [name, target] : devices) {
            const std::string run = name + std::to_string(round);
            std::filesystem::create_directories(share / "temp" / run);
            auto request = Request(1, {{name, name + ".conf"}}, run);
            request->SetName(name);
            request->SetPort(target->TransferPort());
            manager->Post(std::move(request));
        }
    };
    auto service = [&] {
        manager->ServiceOnce();
        for (const auto& report : log.Take())
            status.HandleReport(*report);
    };
    // Until every device but the silent one has `rounds` ended rows; 5 s at most.
    auto serviceUntilEnded = [&](size_t rounds) {
        for (int i = 0; i < 1000; ++i) {
            service();
            bool ended = true;
            for (const auto& [name, target] : devices) {
                if (name == "silent")
                    continue;
                const auto rows = Rows(status, name);
                ended = ended && rows.size() == rounds &&
                        std::all_of(rows.begin(), rows.end(), [](const std::string& row) {
                            return row.starts_with("Completed|") || row.starts_with("Failed|");
                        });
            }
            if (ended)
                return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    };

    send(1);
    ASSERT_TRUE(serviceUntilEnded(1));
    EXPECT_EQ(Rows(status, "healthy1"), std::vector<std::string>{"Completed|100|Step 100"});
    EXPECT_EQ(Rows(status, "healthy2"), std::vector<std::string>{"Completed|100|Step 100"});
    EXPECT_EQ(Rows(status, "closing"), std::vector<std::string>{"Failed|50|Failed: connection closed by the device"});
    EXPECT_EQ(Rows(status, "resetting"), std::vector<std::string>{"Failed|50|Failed: connection reset"});
    EXPECT_EQ(Rows(status, "refusing"), std::vector<std::string>{"Failed|0|Failed: connection refused"});
    EXPECT_EQ(Rows(status, "silent"),
              std::vector<std::string>{"In progress|0|File C:\\tsx\\temp\\silent1\\velk000.cmd opened"});
    EXPECT_EQ(manager->GetOpenConnectionCount(), 1u);

    // The silent device's connection is still waiting for its answer.
    send(2);
    ASSERT_TRUE(serviceUntilEnded(2));
    EXPECT_EQ(Rows(status, "healthy1").back(), "Completed|100|Step 100");
    EXPECT_EQ(Rows(status, "healthy2").back(), "Completed|100|Step 100");
    EXPECT_EQ(manager->GetOpenConnectionCount(), 2u);

    nowMs += 1800001;
    service();
    EXPECT_EQ(Rows(status, "silent"), std::vector<std::string>(2, "Failed|0|Failed: no answer"));
    EXPECT_EQ(manager->GetOpenConnectionCount(), 0u);
    EXPECT_EQ(status.GetTotalProgress(), 100);
    // Counted, and each named for what it was sent for, also the ones the device never began.
    EXPECT_EQ(status.List().GetFailedCount(), 8);
    for (int row = 0; row < status.List().GetRowCount(); ++row) {
        if (status.List().GetText(row, ProgDevStatusModel::kResult) == "Failed") {
            EXPECT_EQ(status.List().GetText(row, ProgDevStatusModel::kOperation), "Configuration")
                << status.List().GetText(row, ProgDevStatusModel::kDevice);
        }
    }

    for (const auto& [name, target] : devices) {
        if (target != &refusing) {
            EXPECT_TRUE(target->WaitForTransfers(2, 2s)) << name;
        }
    }
    const auto& lines = status.Messages();
    const std::string failures[] = {"closing Failed: connection closed by the device",
                                    "resetting Failed: connection reset", "refusing Could Not Initialize Socket",
                                    "silent Failed: no answer"};
    for (const auto& line : failures)
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 2) << line;
    EXPECT_TRUE(velk::test::Prompts().Texts().empty());
    // Each failure is in the log, with the device's address.
    const std::string programLog = ReadBytes(home.ProgramFolder() / "velk.log");
    const std::pair<const char*, const SimulatedDevice*> failed[] = {
        {"closing at 127.0.0.1:%d: Failed: connection closed by the device; 1 command unconfirmed: closing", &closing},
        {"refusing at 127.0.0.1:%d: the configuration was not sent: Could not get socket to connect", &refusing},
        {"silent at 127.0.0.1:%d: Failed: no answer; 1 command unconfirmed: silent", &silent},
    };
    for (const auto& [line, target] : failed)
        EXPECT_NE(programLog.find(velk::Format(line, target->TransferPort())), std::string::npos) << line;
}

TEST_F(DeviceManagerTest, CommandFileThatCannotBeWrittenIsReportedAndNotNamed)
{
    // A folder where the second command file should go makes its creation fail.
    std::filesystem::create_directories(share / "temp" / "x" / "velk001.cmd");
    auto manager = NewManager();
    manager->Post(Request(1, {{"A", "a.conf"}, {"B", "b.conf"}}));
    manager->ServiceOnce();
    EXPECT_EQ(log.General(), (std::vector<std::string>{"B|FileOpen for C:\\tsx\\temp\\x\\velk001.cmd Failed",
                                                        "-|Submitted 1 programming command file "}));
    ASSERT_TRUE(device.WaitForTransfers(1, 2s));
    EXPECT_EQ(device.Transfers().at(0).names, std::vector<std::string>{"temp/x/velk000.cmd"});

    // No command file at all: the device is not called.
    manager->Post(Request(1, {{"A", "a.conf"}}, "missing"));
    manager->ServiceOnce();
    EXPECT_EQ(log.General().back(), "A|FileOpen for C:\\tsx\\temp\\missing\\velk000.cmd Failed");
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(device.ConnectionCount(), 1);
}

TEST_F(DeviceManagerTest, OversizedPacketAndUnknownKindAreNotSent)
{
    auto manager = NewManager();
    auto big = Request(1, {});
    big->SetDevicePath(std::string(70000, 'p'));
    manager->Post(std::move(big));
    auto unknown = Request(7, {{"A", "a.conf"}});
    manager->Post(std::move(unknown));
    manager->ServiceOnce();
    ASSERT_EQ(log.General().size(), 1u);
    EXPECT_EQ(log.General()[0], "PANEL 1|Command packet not sent: its length of 70006 bytes exceeds 65535");
    EXPECT_FALSE(std::filesystem::exists(share / "temp" / "x" / "velk000.cmd"));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(device.ConnectionCount(), 0);
}

TEST(DeviceManagerStatus, GeneralStatusGoesOutOnTheCallersThread)
{
    ReportLog log;
    DeviceManager manager;
    manager.SendGeneralStatus("nobody listens");  // no callback yet: dropped
    manager.SetCallback(&ReportLog::Callback, &log);
    manager.SendGeneralStatus("Submitting device for programming: P1");
    EXPECT_EQ(log.General(), std::vector<std::string>{"-|Submitting device for programming: P1"});
}

TEST(DeviceManagerStatus, CommandIdsAreConsecutive)
{
    const int32_t first = NextCommandId();
    EXPECT_EQ(NextCommandId(), first + 1);
}

}  // namespace
