// The document's transfer operations against a real data store, a scripted roll call and,
// end to end, the real transfer manager and the simulated device on loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <set>
#include <thread>

#include "ReportLog.h"
#include "SendRunPlace.h"
#include "TransferFakes.h"
#include "model/ConfNameFormatter.h"
#include "model/FakeDeviceDiscovery.h"
#include "platform/Format.h"
#include "store/StoreFaults.h"
#include "support/LocalTime.h"
#include "support/FastRollCall.h"
#include "support/NetworkNamespace.h"
#include "support/ScriptedPrompt.h"
#include "support/SimulatedDevice.h"
#include "support/SkipOrFail.h"
#include "support/TestFolder.h"
#include "transfer/DevMgrMsg.h"
#include "transfer/DeviceManager.h"
#include "transfer/TSConnectorThread.h"
#include "transfer/TransferDriver.h"

namespace velk::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Kind = CModelNames::EditorKind;

constexpr const char* kRun0 = "111107_143005_0";
constexpr const char* kRun1 = "111107_143005_1";

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> FilesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What a posted request held.
struct Sent {
    int kind;
    std::string name, address, deviceDir, localDir, devicePath;
    int port, node;
    std::map<std::string, std::string> files;
};

class TransferDriverTest : public ::testing::Test, protected SendRunPlace {
protected:
    void SetUp() override
    {
        OpenStoreAndShare();
        if (HasFatalFailure())
            return;
        table.Register(Kind::Controller, controllers);
        table.Register(Kind::MkpSmall, panels);
        table.Register(Kind::Rlp, panels);
        table.Register(Kind::MkpTemplate, templates);

        CTransferDriver::Hooks hooks;
        hooks.post = [this](std::unique_ptr<DevMgrMsgXferDevCfg> request) {
            sent.push_back({request->GetKind(), request->GetName(), request->GetAddress(), request->GetDeviceDir(),
                            request->GetLocalDir(), request->GetDevicePath(), request->GetPort(),
                            request->GetNodeNumber(), request->GetFileMap()});
            requests.push_back(std::move(request));
        };
        hooks.generalStatus = [this](const std::string& text) { status.push_back(text); };
        hooks.runStatus = [this](const std::string& text) { runLines.push_back(text); };
        hooks.resetTemplateLoadCount = [this] { ++templateResets; };
        hooks.clock = [] {
            std::tm time = LocalTime(2011, 11, 7, 14, 30, 5);
            return std::mktime(&time);
        };
        hooks.awaitPostedTaken = [this] { awaited.push_back({sent.size(), panels->Calls().size()}); };
        hooks.failedRow = [this](const std::string& file, const std::string& text) {
            failedRows.push_back(file + "|" + text);
        };
        hooks.stopped = [this] { return stopping.load(); };
        driver = std::make_unique<CTransferDriver>(store, parameters, table, runLock, hooks);
    }

    // A listed device with its stored configuration, answering the roll call unless inactive.
    void AddDevice(const std::string& name, const std::string& model, int type, const std::string& bytes,
                   bool active = true, const std::string& address = "127.0.0.1", int port = -2)
    {
        const int family = type == 1 ? 1 : 2;
        ASSERT_NE(store.CreateDeviceWithModel(name, type, family, model), 0) << name;
        ASSERT_EQ(store.WriteDeviceData(name, bytes), 1) << name;
        if (active)
            discovery.Add(Discovered(name, model, type, family, address, port == -2 ? device.TransferPort() : port, 3));
    }

    void AddController(bool active = true) { AddDevice("QX7", "QX7-REV-02", 1, ControllerText(), active); }
    static std::string ControllerText() { return "\x14" + std::string(66, '#') + "\nMAIN\n[QX7_END]\n\n\n"; }

    // The posted requests run by a real transfer manager against the simulated device.
    std::vector<ReceivedTransfer> Deliver(bool restoreTieLines = false)
    {
        // The device serves one connection at a time: each command finishes at once.
        device.SetProgressSteps({100});
        DeviceManager manager;
        manager.SetCallback(&ReportLog::Callback, &log);
        manager.SetRestoreTieLinesQuery([restoreTieLines] { return restoreTieLines; });
        const size_t count = requests.size();
        for (auto& request : requests)
            manager.Post(std::move(request));
        requests.clear();
        EXPECT_TRUE(manager.Start());
        EXPECT_TRUE(device.WaitForTransfers(count, 5s));
        manager.Stop(true);
        return device.Transfers();
    }

    fs::path RunFolder(const std::string& run) const { return share / "temp" / run; }

    std::shared_ptr<FakeRefresher> controllers = std::make_shared<FakeRefresher>(store, true);
    std::shared_ptr<FakeRefresher> panels = std::make_shared<FakeRefresher>(store, false);
    std::shared_ptr<FakeRefresher> templates = std::make_shared<FakeRefresher>(store, false);
    std::unique_ptr<CTransferDriver> driver;
    std::vector<Sent> sent;
    // At each wait for the transfer manager: the requests posted and the panels refreshed so far.
    std::vector<std::pair<size_t, size_t>> awaited;
    std::vector<std::unique_ptr<DevMgrMsgXferDevCfg>> requests;
    std::vector<std::string> status;
    std::vector<std::string> runLines;
    std::vector<std::string> failedRows;
    std::atomic<bool> stopping{false};
    int templateResets = 0;
    ReportLog log;
};

TEST_F(TransferDriverTest, ProgramTheControllerSendsItsStoredTextWithTheTieLineLines)
{
    AddController();
    EXPECT_EQ(driver->ProgramDevice("QX7"), 1);

    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, 3);
    EXPECT_EQ(sent[0].address, "127.0.0.1");
    EXPECT_EQ(sent[0].port, device.TransferPort());
    EXPECT_EQ(sent[0].devicePath, "127.0.0.1:/c/tsx");
    EXPECT_EQ(sent[0].deviceDir, std::string("temp/") + kRun0);
    EXPECT_EQ(sent[0].localDir, std::string("C:\\tsx\\temp\\") + kRun0);
    EXPECT_EQ(sent[0].files, (std::map<std::string, std::string>{{"QX7", "qx7.conf"}}));
    EXPECT_EQ(parameters.TransferRunCounter, 1);
    std::string onDisk = ControllerText();
    for (size_t at = onDisk.find('\n'); at != std::string::npos; at = onDisk.find('\n', at + 2))
        onDisk.replace(at, 1, "\r\n");
    EXPECT_EQ(ReadBytes(RunFolder(kRun0) / "qx7.conf"), onDisk);
    ASSERT_EQ(controllers->Calls().size(), 1u);
    EXPECT_EQ(controllers->Calls()[0].loadMode, 0xBEEF);
    EXPECT_TRUE(controllers->Calls()[0].programming);
    EXPECT_EQ(templateResets, 1);
    // Said as a send run says it: the start, and the end once the request is handed over.
    EXPECT_EQ(runLines, (std::vector<std::string>{"Sending the configuration to QX7...",
                                                  "Sending the configuration to QX7 ended: submitted for programming"}));

    const auto transfers = Deliver(true);
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].commandFiles.at(0),
              Format("/bin/router tiesave temp/%s/qx7.tiesave\r\n/bin/tsxDelay 2\r\n/bin/qx7down\r\n"
                     "/bin/qx7config program temp/%s/qx7.conf -id %d\r\n/bin/qx7&\r\n/bin/tsxDelay 10\r\n"
                     "/bin/router tieload temp/%s/qx7.tiesave\r\n/bin/tsxDelay 3\r\n",
                     kRun0, kRun0, transfers[0].commandIds.at(0), kRun0));

    // Verifying the controller refreshes it (without the upgrade) and sends nothing.
    EXPECT_EQ(driver->VerifyDevice("QX7"), 0);
    EXPECT_EQ(sent.size(), 1u);
    ASSERT_EQ(controllers->Calls().size(), 2u);
    EXPECT_FALSE(controllers->Calls()[1].programming);
    EXPECT_EQ(parameters.TransferRunCounter, 2);
}

// The program stops while a run refreshes its second panel: the run hands nothing more to the
// transfer manager. The controller, posted before, stays submitted; the panels added to their
// request before the stop and the one the walk had not reached are counted failed, each with its
// row, and one line names them in the list's order.
TEST_F(TransferDriverTest, AStopInTheWalkSendsNothingMoreAndNamesWhatWasNotSent)
{
    AddController();
    for (const char* name : {"P1", "P2", "P3"})
        AddDevice(name, "MKP-1", 2, "raw\n");
    struct StoppingRefresher : FakeRefresher {
        StoppingRefresher(CTsxDataStore& store, std::atomic<bool>& stopping)
            : FakeRefresher(store, false), stopping_(stopping) {}
        std::optional<std::string> Refresh(const Call& call) override
        {
            if (call.deviceName == "P2")
                stopping_ = true;
            return FakeRefresher::Refresh(call);
        }
        std::atomic<bool>& stopping_;
    };
    auto stoppingPanels = std::make_shared<StoppingRefresher>(store, stopping);
    table.Register(Kind::MkpSmall, stoppingPanels);
    EXPECT_EQ(driver->ProgramAllDevices(), 1);

    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, CTransferDriver::kProgramController);
    EXPECT_EQ(stoppingPanels->Calls().size(), 2u) << "P3 is not refreshed";
    const char* line = "The program stopped before the configurations of 3 devices were sent: P1, P2, P3";
    EXPECT_NE(std::find(status.begin(), status.end(), line), status.end()) << ::testing::PrintToString(status);
    EXPECT_EQ(failedRows, (std::vector<std::string>{"p3|Failed: the program stopped before it was sent",
                                                    "p1|Failed: the program stopped before it was sent",
                                                    "p2|Failed: the program stopped before it was sent"}));
    EXPECT_EQ(runLines.back(), "Sending configurations ended: 1 device submitted for programming, 0 skipped, 3 failed");
}

TEST_F(TransferDriverTest, VerifySendsAComparisonOfTheRefreshedPanel)
{
    AddDevice("PANEL 1", "MKP-1", 2, "raw P1\n");
    AddDevice("GONE", "MKP-1", 2, "raw G\n", false);
    AddController();
    EXPECT_EQ(driver->VerifyAllPanels(), 0);  // the last device verified is not active

    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, 2);
    EXPECT_EQ(sent[0].files, (std::map<std::string, std::string>{{"PANEL 1", "panel_1.conf"}}));
    EXPECT_EQ(ReadBytes(RunFolder(kRun0) / "panel_1.conf"), "refreshed P1\r\n");
    EXPECT_TRUE(Prompts().Records().empty());
    EXPECT_TRUE(controllers->Calls().empty());  // controllers are left out
    EXPECT_EQ(parameters.TransferRunCounter, 1);  // an inactive device takes no run

    const auto transfers = Deliver();
    EXPECT_EQ(transfers.at(0).commandFiles.at(0), Format("/bin/mkpconfig compare temp/%s/panel_1.conf -id %d\r\n",
                                                         kRun0, transfers[0].commandIds.at(0)));
}

TEST_F(TransferDriverTest, LocateGoesToTheControllerWithThePanelsPortAndWritesNoFile)
{
    AddController();
    // The panel answers from another address; only its port and node number are used.
    AddDevice("PANEL 1", "MKP-1", 2, "raw P1\n", true, "127.0.0.9", 5555);
    driver->LocateDevice("PANEL 1", 7, "127.0.0.9", device.TransferPort(), 1);
    driver->LocateDevice("PANEL 1", 7, "127.0.0.9", device.TransferPort(), 0);

    ASSERT_EQ(sent.size(), 2u);
    for (const Sent& locate : sent) {
        EXPECT_EQ(locate.address, "127.0.0.1");
        EXPECT_EQ(locate.port, device.TransferPort());
        EXPECT_EQ(locate.node, 7);
        EXPECT_EQ(locate.name, "PANEL 1");
        EXPECT_EQ(locate.files, (std::map<std::string, std::string>{{"PANEL_1", "panel_1.conf"}}));
    }
    EXPECT_EQ(sent[0].kind, 5);
    EXPECT_EQ(sent[1].kind, 6);
    EXPECT_TRUE(panels->Calls().empty());

    const auto transfers = Deliver();
    ASSERT_EQ(transfers.size(), 2u);
    EXPECT_EQ(transfers[0].commandFiles.at(0), Format("/bin/mkpconfig locate 7 ON -id %d", transfers[0].commandIds[0]));
    EXPECT_EQ(transfers[1].commandFiles.at(0), Format("/bin/mkpconfig locate 7 OFF -id %d", transfers[1].commandIds[0]));
    EXPECT_EQ(FilesIn(RunFolder(kRun0)), std::vector<std::string>{"velk000.cmd"});
    EXPECT_EQ(FilesIn(RunFolder(kRun1)), std::vector<std::string>{"velk000.cmd"});
}

TEST_F(TransferDriverTest, RefusalsOfProgramAndLocate)
{
    AddDevice("ASLEEP", "MKP-1", 2, "raw A\n", false);
    AddDevice("EMPTY", "MKP-1", 2, "");
    AddDevice("VDP", "VDP-30", 2, "raw V\n");  // no VDP editor registered: outside the refresh table

    Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(driver->ProgramDevice("ASLEEP"), 1);
    EXPECT_EQ(parameters.TransferRunCounter, 0);
    EXPECT_FALSE(fs::exists(RunFolder(kRun0)));
    Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(driver->ProgramDevice("EMPTY"), 1);
    EXPECT_EQ(panels->Calls().size(), 1u);  // refreshed before it was refused
    Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(driver->ProgramDevice("VDP"), 1);
    Prompts().AnswerMessage(IDOK);
    driver->LocateDevice("EMPTY", 1, "", 5000, 1);

    EXPECT_EQ(Prompts().Texts(), (std::vector<std::string>{
                                     "The device: ASLEEP is not Active in the local network. Program failed.",
                                     "You can not Program a Device with no configuration. Program failed.",
                                     "VDP: no editor for model VDP-30: the device was not sent",
                                     "Program requires a Controller to be defined.",
                                 }));
    EXPECT_TRUE(sent.empty());
    // A device that does not answer the roll call is refused before anything starts.
    EXPECT_EQ(runLines, (std::vector<std::string>{"Sending the configuration to EMPTY...",
                                                  "Sending the configuration to EMPTY ended: not sent",
                                                  "Sending the configuration to VDP...",
                                                  "Sending the configuration to VDP ended: not sent"}));
    EXPECT_EQ(parameters.TransferRunCounter, 3);
    // Locate makes its run directory only once it has a controller.
    EXPECT_FALSE(fs::exists(RunFolder("111107_143005_2")));
}

// A panel is sent only as its editor renders it: one whose editor cannot load and store it,
// or whose model has no editor, is named and not sent.
TEST_F(TransferDriverTest, PanelWhoseEditorCannotRefreshItIsNamedAndNotSent)
{
    struct Failing : CDeviceRefresher {
        std::optional<std::string> Refresh(const Call&) override { return std::nullopt; }
    };
    table.Register(Kind::MkpKeypad, std::make_shared<Failing>());
    AddDevice("KEYS", "MKPMMA", 2, "raw K\n");
    AddDevice("LEVELS", "MKP-36", 2, "raw L\n");
    Prompts().Reset();
    Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(driver->ProgramDevice("KEYS"), 1);
    Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(driver->ProgramDevice("LEVELS"), 1);
    EXPECT_EQ(driver->VerifyDevice("LEVELS"), 0);
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(fs::exists(RunFolder(kRun0) / "keys.conf"));
    EXPECT_EQ(Prompts().Texts(),
              (std::vector<std::string>{
                  "KEYS: its stored configuration could not be loaded and stored again: the device was not sent",
                  "LEVELS: no editor for model MKP-36: the device was not sent"}));
    EXPECT_EQ(status, std::vector<std::string>{"LEVELS: no editor for model MKP-36: the device was not sent"});
    std::string kept;
    ASSERT_EQ(store.ReadDeviceData("KEYS", kept), 1);
    EXPECT_EQ(kept, "raw K\n") << "never stored over";
}

// List order: P1 (active), P3$ (edit copy), P4 (template), P2 (not active), the controller.
class SendToAllTest : public TransferDriverTest {
protected:
    void AddSystem(bool controllerActive)
    {
        AddDevice("P1", "MKP-1", 2, "raw P1\n");
        AddDevice("P3$", "MKP-1", 2, "raw P3\n");
        AddDevice("P4", "MKP-64", 2, "raw P4\n");
        AddDevice("P2", "RLP-32", 4, "raw P2\n", false);
        AddController(controllerActive);
    }
};

TEST_F(SendToAllTest, ControllerRequestThenOnePanelsRequest)
{
    AddSystem(true);
    EXPECT_EQ(driver->ProgramAllDevices(), 1);

    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].kind, 3);
    EXPECT_EQ(sent[0].deviceDir, std::string("temp/") + kRun0);
    EXPECT_EQ(sent[0].files, (std::map<std::string, std::string>{{"QX7", "qx7.conf"}}));
    EXPECT_EQ(sent[1].kind, 1);
    // Addressed to the last listed device that is active and not an edit copy: the controller.
    EXPECT_EQ(sent[1].name, "QX7");
    EXPECT_EQ(sent[1].deviceDir, std::string("temp/") + kRun1);
    EXPECT_EQ(sent[1].files, (std::map<std::string, std::string>{{"p1", "p1.conf"}, {"p4", "p4.conf"}}));
    EXPECT_EQ(status, (std::vector<std::string>{"Submitting device for programming: p1",
                                                "Submitting device for programming: p4",
                                                "P2: not active in the local network: the device was not sent"}));
    EXPECT_EQ(runLines, (std::vector<std::string>{
                            "Sending configurations to all devices...",
                            "Sending configurations ended: 3 devices submitted for programming, 1 skipped, 0 failed"}));
    EXPECT_EQ(parameters.TransferRunCounter, 2);
    EXPECT_EQ(ReadBytes(RunFolder(kRun0) / "qx7.conf").substr(0, 1), "\x14");
    EXPECT_EQ(ReadBytes(RunFolder(kRun1) / "p1.conf"), "refreshed P1\r\n");
    EXPECT_EQ(ReadBytes(RunFolder(kRun1) / "p4.conf"), "rendered raw P4\r\n");  // rendered, not refreshed
    // The controller is sent as stored; the panels share the run's controller model.
    EXPECT_TRUE(controllers->Calls().empty());
    EXPECT_EQ(controllers->loadedRunControllers, std::vector<std::string>{"QX7"});
    ASSERT_EQ(panels->Calls().size(), 1u);
    EXPECT_EQ(panels->Calls()[0].runController, "QX7");
    EXPECT_EQ(panels->Calls()[0].loadMode, 2);

    const auto transfers = Deliver();
    ASSERT_EQ(transfers.size(), 2u);
    EXPECT_EQ(transfers[1].names, (std::vector<std::string>{std::string("temp/") + kRun1 + "/velk000.cmd",
                                                            std::string("temp/") + kRun1 + "/velk001.cmd"}));
}

// The stored copy is read once: each refresh is handed the bytes the driver read (the copy as
// the store holds it at that moment), by the send run and by programming one device alike.
TEST_F(SendToAllTest, EachRefreshIsHandedTheCopyItsRunRead)
{
    AddSystem(true);
    EXPECT_EQ(driver->ProgramAllDevices(), 1);
    EXPECT_EQ(driver->ProgramDevice("P1"), 1);
    const std::vector<FakeRefresher::Seen> calls = panels->Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].stored, "raw P1\n");
    EXPECT_EQ(calls[1].stored, "refreshed P1\n") << "the copy the send run stored";
}

// The walk waits, once, for the transfer manager to take the controller's request: after it was
// posted and before the first panel is refreshed.
TEST_F(SendToAllTest, TheWalkWaitsForTheControllersRequestToBeTaken)
{
    AddSystem(true);
    driver->ProgramAllDevices();
    EXPECT_EQ(awaited, (std::vector<std::pair<size_t, size_t>>{{1, 0}}));
}

// The controller's run name is taken, but its run directory is made only for a file.
TEST_F(SendToAllTest, PanelsOnlyMakesNoControllerRunDirectory)
{
    AddSystem(true);
    driver->SendConfigurationsToAllDevices(1);

    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, 1);
    EXPECT_EQ(sent[0].deviceDir, std::string("temp/") + kRun1);
    EXPECT_FALSE(fs::exists(RunFolder(kRun0)));
    EXPECT_EQ(FilesIn(share / "temp"), std::vector<std::string>{kRun1});
    EXPECT_EQ(parameters.TransferRunCounter, 2);
    EXPECT_EQ(runLines, (std::vector<std::string>{
                            "Sending configurations to the panels...",
                            "Sending configurations ended: 2 devices submitted for programming, 1 skipped, 0 failed"}));
}

TEST_F(SendToAllTest, InactiveControllerStillGivesThePanelsItsModel)
{
    AddSystem(false);
    driver->ProgramAllDevices();

    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].deviceDir, std::string("temp/") + kRun0);
    EXPECT_EQ(sent[0].name, "P4");
    EXPECT_EQ(parameters.TransferRunCounter, 1);
    EXPECT_EQ(controllers->loadedRunControllers, std::vector<std::string>{"QX7"});
    ASSERT_EQ(panels->Calls().size(), 1u);
    EXPECT_EQ(panels->Calls()[0].runController, "QX7");
}

TEST_F(SendToAllTest, OnlyTheControllerActivePostsNoPanelsRequest)
{
    AddDevice("P2", "RLP-32", 4, "raw P2\n", false);
    AddController();
    driver->ProgramAllDevices();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, 3);
    EXPECT_EQ(status, std::vector<std::string>{"P2: not active in the local network: the device was not sent"});
    // No run directory for the panels' run, which has nothing to send.
    EXPECT_EQ(FilesIn(share / "temp"), std::vector<std::string>{kRun0});
    EXPECT_EQ(parameters.TransferRunCounter, 2);
}

// Every listed device the run does not send is named with its reason, and counted in the
// run's end line.
TEST_F(SendToAllTest, EveryDeviceNotSentIsNamedWithItsReason)
{
    // Its editor loads it, and the device drops out of the roll call meanwhile.
    struct Vanishing : CDeviceRefresher {
        explicit Vanishing(FakeDeviceDiscovery& discovery) : discovery(discovery) {}
        std::optional<std::string> Refresh(const Call& call) override
        {
            discovery.Remove(call.deviceName);
            return std::string();
        }
        FakeDeviceDiscovery& discovery;
    };
    struct Failing : CDeviceRefresher {
        std::optional<std::string> Refresh(const Call&) override { return std::nullopt; }
    };
    table.Register(Kind::Vdp, std::make_shared<Vanishing>(discovery));
    table.Register(Kind::MkpKeypad, std::make_shared<Failing>());
    AddController();
    AddDevice("P1", "MKP-1", 2, "raw P1\n");
    AddDevice("ASLEEP", "MKP-1", 2, "raw A\n", false);
    ASSERT_EQ(store.CreateDeviceOfType("NOCONF", 2, 1), 2);  // listed without a stored object
    discovery.Add(Discovered("NOCONF", "", 2, 1, "127.0.0.1", device.TransferPort(), 4));
    AddDevice("GONE", "VDP-30", 2, "raw G\n");
    AddDevice("LEVELS", "MKP-36", 2, "raw L\n");
    AddDevice("KEYS", "MKPMMA", 2, "raw K\n");
    AddDevice("QX7B", "QX7-REV-02", 1, ControllerText());
    AddDevice("P2$", "MKP-1", 2, "raw P2\n");  // an edit copy is no device of its own
    driver->ProgramAllDevices();

    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].files, (std::map<std::string, std::string>{{"p1", "p1.conf"}}));
    EXPECT_EQ(status, (std::vector<std::string>{
                          "Submitting device for programming: p1",
                          "ASLEEP: not active in the local network: the device was not sent",
                          "NOCONF: no stored configuration: the device was not sent",
                          "GONE: not found among the devices answering the roll call: the device was not sent",
                          "LEVELS: no editor for model MKP-36: the device was not sent",
                          "KEYS: its stored configuration could not be loaded and stored again: the device was not sent",
                          "QX7B: the system controller is QX7: this controller was not sent",
                      }));
    EXPECT_EQ(runLines.back(),
              "Sending configurations ended: 2 devices submitted for programming, 5 skipped, 1 failed");
    EXPECT_EQ(FilesIn(share / "temp"), (std::vector<std::string>{kRun0, kRun1}));
}

// The walk takes each device's facts from the list as it was at the run's start: the document's
// list changed while a panel is refreshed (P5 retyped) reaches the next run, not this one.
TEST_F(SendToAllTest, TheWalkTakesTheDevicesFactsFromTheListAsTheRunStarted)
{
    struct Retyping : CDeviceRefresher {
        explicit Retyping(CTsxDataStore& store) : store(store) {}
        std::optional<std::string> Refresh(const Call& call) override
        {
            store.SetDeviceModel("P5", "RLP-64");
            store.SetDeviceType("P5", 2);
            return "refreshed " + call.deviceName + "\r\n";
        }
        CTsxDataStore& store;
    };
    table.Register(Kind::MkpSmall, std::make_shared<Retyping>(store));
    AddController();
    AddDevice("P1", "MKP-1", 2, "raw P1\n");
    AddDevice("P5", "RLP-32", 4, "raw P5\n");
    driver->ProgramAllDevices();

    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].files, (std::map<std::string, std::string>{{"p1", "p1.conf"}, {"p5", "p5.conf"}}));
    ASSERT_EQ(panels->Calls().size(), 1u);
    EXPECT_EQ(panels->Calls()[0].model, "RLP-32");
    // What the refresh handed back is what the device gets.
    EXPECT_EQ(ReadBytes(RunFolder(kRun1) / "p1.conf"), "refreshed P1\r\n");
    EXPECT_EQ(ReadBytes(RunFolder(kRun1) / "p5.conf"), "refreshed P5\r\n");
}

// A device the roll call lists under its name, but not as configured, is named for what it is:
// a model this program does not know (whether the roll call or the configuration gives it), or
// another model or type. Only a device the roll call does not list is "not active".
TEST_F(SendToAllTest, ADeviceListedOtherwiseIsNamedForWhatItIs)
{
    struct Case {
        const char* name;
        const char* configured;
        const char* listed;  // null: not listed
        int listedType;
        const char* line;
    };
    const Case cases[] = {
        {"ODD", "MKP-1", "MKP-99X", 2, "ODD: model MKP-99X is unknown to this program: the device was not sent"},
        {"NEWKIND", "XYZ-7", "XYZ-7", 2, "NEWKIND: model XYZ-7 is unknown to this program: the device was not sent"},
        {"BLANK", "MKP-1", "", 2, "BLANK: model (none) is unknown to this program: the device was not sent"},
        {"SWAPPED", "MKP-1", "MKP-2", 2,
         "SWAPPED: the roll call lists it as model MKP-2 of type 2, not as configured (model MKP-1 of type 2): the "
         "device was not sent"},
        {"RETYPED", "MKP-1", "MKP-1", 4,
         "RETYPED: the roll call lists it as model MKP-1 of type 4, not as configured (model MKP-1 of type 2): the "
         "device was not sent"},
        {"ASLEEP", "MKP-1", nullptr, 0, "ASLEEP: not active in the local network: the device was not sent"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(store.CreateDeviceWithModel(c.name, 2, 2, c.configured), 0) << c.name;
        store.WriteDeviceData(c.name, "raw\n");  // the store keeps none for a model it does not know
        if (c.listed)
            discovery.Add(Discovered(c.name, c.listed, c.listedType, 2, "127.0.0.1", device.TransferPort(), 5));
    }
    driver->SendConfigurationsToAllDevices(1);

    EXPECT_TRUE(sent.empty());
    std::vector<std::string> expected;
    for (const Case& c : cases)
        expected.push_back(c.line);
    EXPECT_EQ(status, expected);
    EXPECT_EQ(runLines.back(), "Sending configurations ended: 0 devices submitted for programming, 6 skipped, 0 failed");
}

// A file that cannot be written is named; the run goes on with the others, and the controller
// that is not active is named too.
TEST_F(SendToAllTest, AFileThatCannotBeWrittenIsNamed)
{
    AddController(false);
    AddDevice("P1", "MKP-1", 2, "raw P1\n");
    std::ofstream(RunFolder(kRun0)) << "a file where the run directory goes";
    driver->ProgramAllDevices();

    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(status, (std::vector<std::string>{
                          "QX7: not active in the local network: the device was not sent",
                          "P1: its configuration file p1.conf could not be written: the device was not sent",
                      }));
    EXPECT_EQ(runLines.back(), "Sending configurations ended: 0 devices submitted for programming, 1 skipped, 1 failed");
}

TEST_F(SendToAllTest, CollidingNamesGetFilesOfTheirOwnAndAllReachTheDevice)
{
    AddDevice("PANEL 1", "MKP-1", 2, "raw A\n");
    AddDevice("PANEL_1", "MKP-1", 2, "raw B\n");
    AddDevice("Panel1", "MKP-1", 2, "raw C\n");
    AddDevice("PANEL1", "MKP-1", 2, "raw D\n");
    driver->ProgramAllDevices();

    ASSERT_EQ(sent.size(), 1u);
    const std::map<std::string, std::string> files = {
        {"panel 1", "panel_1.conf"}, {"panel_1", "panel_1_2.conf"}, {"panel1", "panel1.conf"}, {"panel1_2", "panel1_2.conf"}};
    EXPECT_EQ(sent[0].files, files);
    EXPECT_EQ(ReadBytes(RunFolder(kRun0) / "panel_1.conf"), "refreshed A\r\n");
    EXPECT_EQ(ReadBytes(RunFolder(kRun0) / "panel_1_2.conf"), "refreshed B\r\n");
    // The store names objects without regard to case: these two share one configuration.
    EXPECT_EQ(ReadBytes(RunFolder(kRun0) / "panel1.conf"), "refreshed D\r\n");
    EXPECT_EQ(ReadBytes(RunFolder(kRun0) / "panel1_2.conf"), "refreshed D\r\n");
    EXPECT_EQ(status.size(), 4u);

    const auto transfers = Deliver();
    ASSERT_EQ(transfers.size(), 1u);
    ASSERT_EQ(transfers[0].commandFiles.size(), 4u);
    std::vector<std::string> named;
    for (const auto& command : transfers[0].commandFiles)
        named.push_back(command.substr(0, command.find(" -id")));
    std::sort(named.begin(), named.end());
    std::vector<std::string> expected;
    for (const char* file : {"panel1.conf", "panel1_2.conf", "panel_1.conf", "panel_1_2.conf"})
        expected.push_back(Format("/bin/mkpconfig program temp/%s/%s", kRun0, file));
    EXPECT_EQ(named, expected);
}

// A kill at any write of the run's stores: the store opens with every panel as it was before
// the run or every panel as refreshed, never a mix (the run's stores are one durable step).
TEST_F(SendToAllTest, PanelsWithoutAnEditorAreNamedInTheRunsMessages)
{
    AddSystem(true);
    AddDevice("LEVELS", "MKP-36", 2, "raw L\n");
    EXPECT_EQ(driver->ProgramAllDevices(), 1);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].files, (std::map<std::string, std::string>{{"p1", "p1.conf"}, {"p4", "p4.conf"}}));
    EXPECT_NE(std::find(status.begin(), status.end(), "LEVELS: no editor for model MKP-36: the device was not sent"),
              status.end());
}

TEST_F(SendToAllTest, AKillDuringTheRunLeavesAllPanelsAsBeforeOrAllRefreshed)
{
    struct CrashGuard {
        ~CrashGuard() { CrashStoreAfterWrites(-1); }
    } guard;
    // Sizes about the block boundaries, so the run's writes grow chains as well.
    const std::map<std::string, size_t> panels = {{"P1", 40}, {"P2", 981}, {"P3", 1994}, {"P4", 5000}};
    auto before = [](const std::string& name, size_t size) { return "raw " + name + std::string(size, '.') + "\n"; };
    auto freshStore = [&](int run) {
        store.CloseClient();
        store.ResetDeviceList();
        ASSERT_GE(store.OpenStore(Format("c:\\run%d\\", run), "velkdatastore"), 0);
        for (const auto& [name, size] : panels) {
            ASSERT_EQ(store.CreateDeviceWithModel(name, 2, 2, "MKP-1"), 1);
            ASSERT_EQ(store.WriteDeviceData(name, before(name, size)), 1);
        }
    };
    // "old", "refreshed", or what else the store holds.
    auto outcome = [&](int run) {
        store.CloseStore();
        CrashStoreAfterWrites(-1);
        EXPECT_GE(store.OpenStore(Format("c:\\run%d\\", run), "velkdatastore"), 0);
        std::set<std::string> seen;
        for (const auto& [name, size] : panels) {
            std::string data;
            std::string refreshed = before(name, size);
            refreshed.replace(0, 3, "refreshed");
            if (store.ReadDeviceData(name, data) != 1)
                seen.insert(name + " missing");
            else if (data == before(name, size))
                seen.insert("old");
            else if (data == refreshed)
                seen.insert("refreshed");
            else
                seen.insert(name + " mixed");
        }
        return seen;
    };
    for (const auto& [name, size] : panels)
        discovery.Add(Discovered(name, "MKP-1", 2, 2, "127.0.0.1", device.TransferPort(), 3));

    int run = 0;
    freshStore(run);
    CrashStoreAfterWrites(-1);
    driver->ProgramAllDevices();
    const int64_t writes = StoreWritesSoFar();
    ASSERT_EQ(outcome(run), std::set<std::string>{"refreshed"});
    ASSERT_GT(writes, 0);

    std::set<std::set<std::string>> outcomes;
    for (const bool torn : {false, true}) {
        for (int64_t k = 1; k <= writes; ++k) {
            SCOPED_TRACE(Format("killed after write %lld%s", static_cast<long long>(k), torn ? ", torn" : ""));
            freshStore(++run);
            CrashStoreAfterWrites(k, torn);
            driver->ProgramAllDevices();
            const std::set<std::string> seen = outcome(run);
            EXPECT_TRUE(seen == std::set<std::string>{"old"} || seen == std::set<std::string>{"refreshed"})
                << ::testing::PrintToString(seen);
            outcomes.insert(seen);
        }
    }
    EXPECT_EQ(outcomes.size(), 2u) << "kills before and after the run's commit";

    // Another thread holds a step of its own as the walk begins, and ends it soon after: the
    // walk waits for it, so that its stores are still one step, and a kill after as many
    // writes as one panel's store takes leaves the panels all as they were or all refreshed.
    // (It ends its step at the walk's first panel, or after a while when the walk waits.)
    std::thread other;
    std::promise<void> walking;
    std::promise<void> ended;
    CTransferDriver::Hooks hooks;
    hooks.awaitPostedTaken = [&] {
        std::promise<void> held;
        other = std::thread([&] {
            {
                CTsxDataStore::DurableStep step(store);
                held.set_value();
                walking.get_future().wait_for(300ms);
            }
            ended.set_value();
        });
        held.get_future().wait();
    };
    hooks.resetTemplateLoadCount = [&, told = false]() mutable {
        if (std::exchange(told, true))
            return;
        walking.set_value();
        ended.get_future().wait();
    };
    CTransferDriver busy(store, parameters, table, runLock, hooks);
    freshStore(++run);
    // As many writes as one panel's store takes on its own.
    CrashStoreAfterWrites(-1);
    ASSERT_EQ(store.WriteDeviceData("P1", before("P1", panels.at("P1"))), 1);
    CrashStoreAfterWrites(StoreWritesSoFar());
    busy.SendConfigurationsToAllDevices(1);
    other.join();
    const std::set<std::string> seen = outcome(run);
    EXPECT_TRUE(seen == std::set<std::string>{"old"} || seen == std::set<std::string>{"refreshed"})
        << ::testing::PrintToString(seen);
}

// The whole chain, in a network namespace of its own: the real roll call finds the simulated
// device by the default broadcast, the driver programs it, the transfer manager delivers.
int ProgramAPanelFoundByTheRollCall(const TestHome& home)
{
    CTsxDataStore store;
    store.OnNewDocument();
    if (store.OpenStore("c:\\cfg\\", "velkdatastore") < 0)
        return 2;
    const fs::path share = home.DriveRoot() / "c" / "tsx";
    fs::create_directories(share / "temp");
    SimulatedDevice device;
    if (!device.StartRollCall("0.0.0.0", 5580) || !device.StartTransfer(share))
        return 3;
    device.SetProgressSteps({100});
    RollCallAnswer answer;
    answer.name = "PANEL 1";
    answer.model = "MKP-1";
    answer.port = device.TransferPort();
    device.SetDevices({answer});
    store.CreateDeviceWithModel("PANEL 1", 2, 2, "MKP-1");
    store.WriteDeviceData("PANEL 1", "raw P1\n");

    TSConnectorThread connector;
    connector.SetTiming(velk::test::FastRollCallTiming());
    InstallDeviceDiscovery(&connector);
    connector.Start();
    CDeviceRecord found;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!connector.FindDevice("PANEL 1", found) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);

    TransferParameters parameters;
    parameters.MountPointIPAddress = "127.0.0.1";
    parameters.MountPoint = "127.0.0.1:/c/tsx";
    CRefreshTable table;
    table.Register(Kind::MkpSmall, std::make_shared<FakeRefresher>(store, false));
    CSendRunLock runLock;
    DeviceManager manager;
    manager.Start();
    CTransferDriver::Hooks hooks;
    hooks.post = [&manager](std::unique_ptr<DevMgrMsgXferDevCfg> request) { manager.Post(std::move(request)); };
    CTransferDriver driver(store, parameters, table, runLock, hooks);
    driver.ProgramDevice("PANEL 1");
    const bool delivered = device.WaitForTransfers(1, 5s);
    manager.Stop(true);
    connector.Stop(true);
    InstallDeviceDiscovery(nullptr);
    if (!delivered)
        return 4;
    const ReceivedTransfer transfer = device.Transfers().at(0);
    const std::string& command = transfer.commandFiles.at(0);
    const size_t run = command.find("temp/");
    const size_t file = command.find("/panel_1.conf -id ");
    if (command.rfind("/bin/mkpconfig program temp/", 0) != 0 || file == std::string::npos)
        return 5;
    return ReadBytes(share / command.substr(run, file - run) / "panel_1.conf") == "refreshed P1\r\n" ? 0 : 6;
}

TEST(TransferDriverNamespace, ProgramAPanelFoundByTheRealRollCall)
{
    TestHome home;
    const int result = RunInOwnNetworkNamespace([&home] { return ProgramAPanelFoundByTheRollCall(home); });
    if (result == kNamespaceRefused)
        VELK_SKIP_OR_FAIL() << "this machine refuses a network namespace";
    EXPECT_EQ(result, 0);
}

// The devices on two networks of the test's own namespace (veth interfaces 10.1.0.1/24 and
// 10.2.0.1/24, no route to 10.9.0.0): each request carries this computer's address on its
// device's network unless the person chose one; a device no address of this computer can serve
// is named and not sent. 0 when every row holds; otherwise the failing row, from 10 on.
int MountAddressesOnTwoNetworks(const TestHome& home)
{
    if (std::system("ip link add v1 type veth peer name v1p && ip addr add 10.1.0.1/24 dev v1 && "
                    "ip link set v1 up && ip link set v1p up && ip link add v2 type veth peer name v2p && "
                    "ip addr add 10.2.0.1/24 dev v2 && ip link set v2 up && ip link set v2p up") != 0)
        return 2;
    CTsxDataStore store;
    store.OnNewDocument();
    if (store.OpenStore("c:\\cfg\\", "velkdatastore") < 0)
        return 3;
    fs::create_directories(home.DriveRoot() / "c" / "tsx" / "temp");
    FakeDeviceDiscovery discovery;
    // In list order; the panels' request of a run goes to the last active one.
    const std::pair<const char*, const char*> devices[] = {
        {"PANEL1", "10.1.0.3"}, {"FARAWAY", "10.9.0.3"}, {"PANEL3", "10.2.0.3"}};
    for (const auto& [name, address] : devices) {
        store.CreateDeviceWithModel(name, 2, 2, "MKP-1");
        store.WriteDeviceData(name, "raw\n");
        discovery.Add(Discovered(name, "MKP-1", 2, 2, address, 5001, 3));
    }
    TransferParameters parameters;
    CRefreshTable table;
    table.Register(Kind::MkpSmall, std::make_shared<FakeRefresher>(store, false));
    CSendRunLock runLock;
    std::vector<std::string> paths;  // "<device> <mount point>" of each posted request
    std::vector<std::string> said;
    CTransferDriver::Hooks hooks;
    hooks.post = [&paths](std::unique_ptr<DevMgrMsgXferDevCfg> request) {
        paths.push_back(request->GetName() + " " + request->GetDevicePath());
    };
    hooks.generalStatus = [&said](const std::string& text) { said.push_back(text); };
    hooks.runStatus = [&said](const std::string& text) { said.push_back(text); };
    CTransferDriver driver(store, parameters, table, runLock, hooks);

    const char* kNoRoute = "FARAWAY at 10.9.0.3: this computer has no route to it, so no address of its own to give "
                           "it as the mount point: the device was not sent";
    struct Row {
        const char* address;  // the parameters' address
        bool automatic;       // put there by the program
        const char* device;
        const char* posted;  // "" when not sent
        const char* line;    // what the messages end with
    };
    const Row rows[] = {
        {"10.1.0.1", true, "PANEL1", "PANEL1 10.1.0.1:/c/tsx", ""},
        {"10.1.0.1", true, "PANEL3", "PANEL3 10.2.0.1:/c/tsx", ""},
        {"10.1.0.1", true, "FARAWAY", "", kNoRoute},
        {"255.255.255.255", true, "PANEL3", "PANEL3 10.2.0.1:/c/tsx", ""},  // no network when the document was new
        {"0.0.0.0", false, "PANEL1", "PANEL1 10.1.0.1:/c/tsx", ""},         // unset; the set-up was cancelled
        {"10.1.0.1", false, "PANEL3", "PANEL3 10.1.0.1:/c/tsx", ""},        // the person's choice holds
        {"10.5.5.5", false, "PANEL1", "",
         "PANEL1 at 10.1.0.3: the mount point address 10.5.5.5 is none of this computer's addresses: the device was "
         "not sent"},
    };
    int row = 10;
    for (const Row& r : rows) {
        parameters.MountPointIPAddress = r.address;
        parameters.AutomaticAddress = r.automatic ? r.address : "";
        parameters.MountPoint = CConfNameFormatter::MakeHostPath(r.address, parameters.MountDirectory);
        paths.clear();
        said.clear();
        driver.VerifyDevice(r.device);
        const std::vector<std::string> expected =
            *r.posted ? std::vector<std::string>{r.posted} : std::vector<std::string>{};
        if (paths != expected || (*r.line && (said.empty() || said.back() != r.line))) {
            std::fprintf(stderr, "row %d: posted %s; said %s\n", row, ::testing::PrintToString(paths).c_str(),
                         ::testing::PrintToString(said).c_str());
            return row;
        }
        ++row;
    }

    // A send run: the panels' request goes to PANEL3, and carries its network's address; once
    // PANEL3 is gone it would go to FARAWAY, and its panels count as failed, named.
    parameters.MountPointIPAddress = parameters.AutomaticAddress = "10.1.0.1";
    parameters.MountPoint = "10.1.0.1:/c/tsx";
    paths.clear();
    driver.ProgramAllDevices();
    if (paths != std::vector<std::string>{"PANEL3 10.2.0.1:/c/tsx"})
        return 30;
    discovery.Remove("PANEL3");
    paths.clear();
    said.clear();
    driver.ProgramAllDevices();
    const std::vector<std::string> ended = {
        "FARAWAY at 10.9.0.3: this computer has no route to it, so no address of its own to give it as the mount "
        "point: the configurations of 2 panels were not sent: panel1, faraway",
        "Sending configurations ended: 0 devices submitted for programming, 1 skipped, 2 failed"};
    if (!paths.empty() || said.size() < 2 || std::vector<std::string>(said.end() - 2, said.end()) != ended) {
        std::fprintf(stderr, "run: posted %s; said %s\n", ::testing::PrintToString(paths).c_str(),
                     ::testing::PrintToString(said).c_str());
        return 31;
    }
    return 0;
}

TEST(TransferDriverNamespace, EachDeviceGetsTheMountAddressOfItsNetwork)
{
    TestHome home;
    const int result = RunInOwnNetworkNamespace([&home] { return MountAddressesOnTwoNetworks(home); });
    if (result == kNamespaceRefused)
        VELK_SKIP_OR_FAIL() << "this machine refuses a network namespace";
    EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace velk::test
