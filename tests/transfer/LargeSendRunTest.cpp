// A send run of more panels than one command packet can name, from the driver through the real
// transfer manager to the simulated device on loopback: the program-status rows and the run's
// end line as the user sees them once the transfers have ended.
#include <gtest/gtest.h>

#include <QDir>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ReportLog.h"
#include "SendRunPlace.h"
#include "TransferFakes.h"
#include "model/FakeDeviceDiscovery.h"
#include "platform/Format.h"
#include "support/SimulatedDevice.h"
#include "support/TestFolder.h"
#include "support/TestOutput.h"
#include "transfer/DevMgrMsg.h"
#include "transfer/DeviceManager.h"
#include "transfer/ProgDevStatusModel.h"
#include "transfer/SendRunFigures.h"
#include "transfer/TransferDriver.h"

namespace velk::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr uint64_t kRunTag = 7;
constexpr size_t kPacketBuffer = 50000;  // the largest packet a device is sent, whole

struct LargeSendRow {
    const char* name;
    int panels;
    size_t devicePathSize;  // the mount point the devices are told, "127.0.0.1:/c/tsx" padded
    const char* result;     // every panel's row at the end
    const char* message;    // and its message
    const char* endLine;
};

void PrintTo(const LargeSendRow& row, std::ostream* out)
{
    *out << row.name;
}

class LargeSendRunTest : public ::testing::TestWithParam<LargeSendRow>, protected SendRunPlace {
protected:
    void SetUp() override
    {
        OpenStoreAndShare();
        if (HasFatalFailure())
            return;
        device.SetCompletedAtOnce("Done");
        table.Register(CModelNames::EditorKind::MkpSmall, std::make_shared<FakeRefresher>(store, false));
        CTransferDriver::Hooks hooks;
        hooks.post = [this](std::unique_ptr<DevMgrMsgXferDevCfg> request) {
            request->SetTag(kRunTag);
            requests.push_back(std::move(request));
        };
        hooks.runCounted = [this](const CTransferDriver::SendRunCounts& counts) { figures.End(counts); };
        driver = std::make_unique<CTransferDriver>(store, parameters, table, runLock, hooks);
    }

    void AddPanels(int count)
    {
        CTsxDataStore::DurableStep step(store);
        for (int p = 1; p <= count; ++p) {
            const std::string name = Format("PANEL%d", p);
            ASSERT_EQ(store.CreateDeviceWithModel(name, 2, 2, "MKP-1"), 1) << name;
            ASSERT_EQ(store.WriteDeviceData(name, "raw\n"), 1) << name;
            discovery.Add(Discovered(name, "MKP-1", 2, 2, "127.0.0.1", device.TransferPort(), 3));
        }
    }

    // The posted requests handed to a running transfer manager until their transfers have
    // ended; its reports go to the page's rows and the run's figures, as the program's do.
    bool Deliver()
    {
        DeviceManager manager;
        manager.SetCallback(&ReportLog::Callback, &log);
        for (auto& request : requests)
            manager.Post(std::move(request));
        requests.clear();
        if (!manager.Start())
            return false;
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!manager.HasEnded(kRunTag) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        manager.Stop(true);
        for (const auto& report : log.Take()) {
            status.HandleReport(*report);
            figures.Apply(*report);
        }
        return manager.HasEnded(kRunTag);
    }

    std::unique_ptr<CTransferDriver> driver;
    std::vector<std::unique_ptr<DevMgrMsgXferDevCfg>> requests;
    ReportLog log;
    ProgDevStatusModel status;
    CSendRunFigures figures{kRunTag};
};

// The panels' files go to the device in as many packets as keep each within its limits, which
// together name every command file once and each of which the device answers; a packet that
// cannot be made to fit (a path too long for any packet) is not sent, and every panel it would
// have named ends failed with the reason and is counted so in the run's end line.
TEST_P(LargeSendRunTest, EveryPanelIsProgrammedOrCountedFailed)
{
    const LargeSendRow& row = GetParam();
    AddPanels(row.panels);
    const std::string path = "127.0.0.1:/c/tsx";
    parameters.MountPoint = path + std::string(row.devicePathSize - path.size(), 'x');
    driver->SendConfigurationsToAllDevices(1);
    ASSERT_FALSE(requests.empty());
    const size_t posted = requests.size();
    const std::string runDir = requests.front()->GetDeviceDir();
    ASSERT_TRUE(Deliver());

    // What reached the device: every command file of the run once, in packets within limits.
    std::multiset<std::string> named;
    std::set<std::string> commandFiles;  // the packets' names, each a file of its own
    size_t names = 0;
    std::string parts;
    for (const ReceivedTransfer& transfer : device.Transfers()) {
        commandFiles.insert(transfer.names.begin(), transfer.names.end());
        names += transfer.names.size();
        EXPECT_LE(transfer.packet.size(), kPacketBuffer);
        ASSERT_GE(transfer.packet.size(), 4u);
        EXPECT_EQ((transfer.packet[2] << 8 | transfer.packet[3]) + 4u, transfer.packet.size()) << "Length";
        EXPECT_EQ(transfer.devicePath, parameters.MountPoint);
        for (size_t i = 0; i < transfer.commandFiles.size(); ++i) {
            const std::string& command = transfer.commandFiles[i];
            named.insert(command.substr(0, command.find(" -id")));
            EXPECT_NE(transfer.commandIds[i], -1) << transfer.names[i] << " is no command file of the run";
        }
        parts += Format("%zu command files in a packet of %zu bytes\n", transfer.names.size(), transfer.packet.size());
    }
    std::multiset<std::string> expected;
    const bool sent = row.result == std::string("Completed");
    for (int p = 1; sent && p <= row.panels; ++p)
        expected.insert(Format("/bin/mkpconfig program %s/panel%d.conf", runDir.c_str(), p));
    EXPECT_TRUE(named == expected) << named.size() << " named of " << expected.size();
    EXPECT_EQ(commandFiles.size(), names);
    EXPECT_EQ(device.Transfers().size(), sent ? posted : 0u);

    // The page: one row a panel, each ended as the row says; the run's end line counts them.
    ASSERT_EQ(status.List().GetRowCount(), row.panels);
    for (int r = 0; r < row.panels; ++r) {
        EXPECT_EQ(status.List().GetText(r, ProgDevStatusModel::kResult), row.result) << r;
        EXPECT_EQ(status.List().GetText(r, ProgDevStatusModel::kMessage), row.message) << r;
    }
    EXPECT_EQ(status.GetTotalProgress(), 100);
    EXPECT_EQ(figures.Text(), row.endLine);

    // The split and the end line, to be read beside the test.
    const QString output = TestOutputFolder();
    QDir().mkpath(output);
    std::ofstream(fs::path(output.toStdString()) / Format("LargeSendRun_%s.txt", row.name))
        << parts << figures.Text() << "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LargeSendRunTest,
    ::testing::Values(
        // One packet for all would have a Length of 65557.
        LargeSendRow{"Names1901Panels", 1901, 16, "Completed", "Done",
                     "Sending configurations ended: 1901 devices submitted for programming, 0 skipped, 0 failed"},
        // A path that leaves no room for any name, within the buffer or within 16 bits.
        LargeSendRow{"OneNameAloneExceedsTheBuffer", 3, 49990, "Failed",
                     "Command packet not sent: its size of 50102 bytes exceeds 50000",
                     "Sending configurations ended: 0 devices submitted for programming, 0 skipped, 3 failed"},
        LargeSendRow{"OneNameAlonePassesSixteenBits", 3, 65530, "Failed",
                     "Command packet not sent: its length of 65638 bytes exceeds 65535",
                     "Sending configurations ended: 0 devices submitted for programming, 0 skipped, 3 failed"}),
    [](const ::testing::TestParamInfo<LargeSendRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velk::test
