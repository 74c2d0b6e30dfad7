// The controller behind the transfer driver's refresh table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "controller/ControllerStoreFixture.h"
#include "controller/ControllerTestSupport.h"
#include "controller/QX7Refresher.h"
#include "model/FakeDeviceDiscovery.h"
#include "support/ScriptedPrompt.h"
#include "transfer/DevMgrMsg.h"
#include "transfer/TransferDriver.h"

namespace velk::test {
namespace {

constexpr const char* kUpgradeQuestion =
    "You are Reading an old datastore. Do you want to put the Router disc. input into its levels?";
// Routers with the old eighth column: loading asks the old-data-store question.
constexpr const char* kOldText =
    "[ROUTER_TABLE]\n1,\"R1\",AV,QRA1,1,ON,OFF,-1\n2,\"R2\",AV,QRA1,2,ON,OFF,77\n"
    "[LEVEL_TABLE]\n1,\"L1\",4095,AV,1,    2,\n";

class QX7RefresherTest : public ControllerStoreFixture {
protected:
    CQX7Refresher refresher{context};

    // The calls differ only in the programming flag, which decides whether the upgrade question
    // may be asked.
    CDeviceRefresher::Call Call(bool programming)
    {
        CDeviceRefresher::Call call;
        call.model = "QX7-REV-02";
        call.deviceName = "QX7";
        call.loadMode = CVelkEditor::kLoadStored;
        call.programming = programming;
        return call;
    }
};

TEST_F(QX7RefresherTest, ProgrammingOffersTheUpgradeAndStoresTheRenderedText)
{
    AddController("QX7");
    ASSERT_EQ(store.WriteDeviceData("QX7", kOldText), 1);
    // The answer has to be queued before Refresh, because the question comes up inside that call.
    Prompts().AnswerMessage(IDYES);
    const auto refreshed = refresher.Refresh(Call(true));
    ASSERT_TRUE(refreshed);
    // The returned text is compared with the store after the call, so it must be the upgraded text
    // that was written back, not the old one.
    EXPECT_EQ(*refreshed, Stored("QX7"));
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{kUpgradeQuestion});
    EXPECT_EQ(exportRequests, 1);
    CQX7Editor stored(context);
    ASSERT_EQ(stored.LoadByName("QX7"), 1);
    LevelConfigData level;
    stored.GetLevelAt(0, level);
    // The 77 stood in the eighth column of R2; R1 has -1 there, and both routers belong to level
    // L1.
    EXPECT_EQ(level.discInput, 77);
    EXPECT_EQ(stored.GetLegacyDiscInputFlag(), 0) << "the old column is gone";

    // Verifying refreshes without the question.
    EXPECT_TRUE(refresher.Refresh(Call(false)));
    EXPECT_EQ(Prompts().Texts().size(), 1u);
    EXPECT_FALSE(refresher.Refresh([this] {
        auto call = Call(false);
        call.deviceName = "NONE";
        return call;
    }()));
}

TEST_F(QX7RefresherTest, RunModelIsTheStoredControllerWithTheUpgradeOffered)
{
    AddController("QX7");
    ASSERT_EQ(store.WriteDeviceData("QX7", kOldText), 1);
    // Answering No refuses only the upgrade: the model is still loaded with both routers.
    Prompts().AnswerMessage(IDNO);
    auto run = refresher.LoadRunController("QX7");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->Model.GetRouterCount(), 2);
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{kUpgradeQuestion});
    EXPECT_EQ(Stored("QX7"), kOldText) << "a send run's model is not stored back";
    EXPECT_EQ(refresher.LoadRunController("NONE"), nullptr);
}

TEST_F(QX7RefresherTest, ProgrammingTheControllerSendsItsText)
{
    AddController("QX7");
    ASSERT_EQ(store.WriteDeviceData("QX7", Golden("rich_model.conf")), 1);
    FakeDeviceDiscovery discovery;
    discovery.Add(Discovered("QX7", "QX7-REV-02", 1, 1, "127.0.0.1", 5000, 1));
    std::filesystem::create_directories(home.DriveRoot() / "c" / "tsx" / "temp");
    TransferParameters parameters;
    parameters.MountPointIPAddress = "127.0.0.1";
    parameters.MountPoint = "127.0.0.1:/c/tsx";
    CRefreshTable table;
    // The table gets a refresher of its own on the same context, so it reads the same store as the
    // fixture.
    table.Register(CModelNames::EditorKind::Controller, std::make_shared<CQX7Refresher>(context));
    CSendRunLock runLock;
    std::vector<std::unique_ptr<DevMgrMsgXferDevCfg>> posted;
    CTransferDriver::Hooks hooks;
    // The hook only collects the requests for the checks below. It captures the vector by
    // reference, so the vector is declared before the driver and outlives it.
    hooks.post = [&posted](std::unique_ptr<DevMgrMsgXferDevCfg> request) { posted.push_back(std::move(request)); };
    CTransferDriver driver(store, parameters, table, runLock, hooks);

    EXPECT_EQ(driver.ProgramDevice("QX7"), 1);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]->GetKind(), 3);
    // Cutting off the fixed leading path leaves the run's own subfolder, which is then looked up
    // under the test's drive root.
    const std::string local = posted[0]->GetLocalDir().substr(std::string("C:\\tsx\\temp\\").size());
    // Binary mode keeps the line ends as they were written, which the comparison depends on.
    std::ifstream in(home.DriveRoot() / "c" / "tsx" / "temp" / local / "qx7.conf", std::ios::binary);
    const std::string onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string expected = Golden("rich_model.conf");
    // The search resumes two characters on, behind the inserted pair. In "a\nb" the line feed at 1
    // moves to 2 and the search goes on at 3; resuming at 2 would find the same line feed again
    // without end.
    for (size_t at = expected.find('\n'); at != std::string::npos; at = expected.find('\n', at + 2))
        expected.replace(at, 1, "\r\n");
    EXPECT_EQ(onDisk, expected);
}

}  // namespace
}  // namespace velk::test
