// A panel family registered in the running program as every family is: Program from its editor,
// "Send Configurations to All Devices" and the deletion replay after the source list's OK.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ShellTestSupport.h"
#include "app/PanelFamilies.h"
#include "app/VelkApp.h"
#include "app/VelkStartup.h"
#include "app/document/DocTransfer.h"
#include "app/document/VelkDoc.h"
#include "app/frame/MainWinTab.h"
#include "app/Navigation.h"
#include "app/views/WorkingView.h"
#include "controller/QX7Editor.h"
#include "model/FakeDeviceDiscovery.h"
#include "panels/FakePanel.h"
#include "panels/PanelTestData.h"
#include "platform/Paths.h"
#include "support/ScriptedPrompt.h"
#include "support/SimulatedDevice.h"
#include "support/TestFolder.h"
#include "transfer/DeviceManager.h"

namespace velk::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class PanelFamilyAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        startup->CreateMainWindow();
        ASSERT_TRUE(startup->ProcessCommandLine({}));
        CPanelFamilyRegistrar registrar(MakePanelEditorContext(app, Document()), Document().Store,
                                        Document().Transfers().RefreshTable(),
                                        [this](const std::string& editorClass, std::unique_ptr<CHostedEditor> editor) {
                                            Editors().Register(editorClass, std::move(editor));
                                        });
        ASSERT_EQ(registrar.RegisterPanelFamily(FakePanelFamily()), 7);

        // A saved document, so that the "On Program" backup has a store to copy.
        const fs::path vlk = home.Folder() / "studio" / "panels.vlk";
        fs::create_directories(vlk.parent_path());
        ASSERT_EQ(Document().OnSaveDocument(vlk.string()), 1);
        share = home.DriveRoot() / "c" / "tsx";
        fs::create_directories(share / "temp");
        ASSERT_TRUE(device.StartTransfer(share));
        device.SetProgressSteps({100});
        Document().Transfer.MountPointIPAddress = "127.0.0.1";
        Document().Transfer.MountPoint = "127.0.0.1:/c/tsx";
        ASSERT_TRUE(app.GetDeviceManager()->Start());

        CQX7Editor controller(Document().GetEditorContext());
        for (const auto& [index, name] : std::vector<std::pair<int, std::string>>{{1, "CAM    1"}, {5, "VTR"}})
            ASSERT_GE(controller.Sources.AddDevice(MakeDevice(index, name, name.substr(0, 4), {1})), 0);
        ASSERT_NE(Document().Store.CreateDeviceWithModel("QX7", 1, 1, "QX7-REV-02"), 0);
        ASSERT_EQ(controller.SaveToDataStore("QX7"), 1);
        Prompts().Reset();
    }
    void TearDown() override
    {
        app.GetDeviceManager()->Stop(true);
        startup->Document()->OnCloseDocument();
    }

    CVelkDoc& Document() { return *startup->Document(); }
    CEditorRegistry& Editors() { return *app.Navigation.Editors(); }
    // The working view's editor object of a model.
    CFakePanelEditor& EditorOf(const std::string& model)
    {
        return dynamic_cast<CFakePanelEditor&>(*Editors().ForModel(model));
    }

    // A panel of the model with these sources on its first keys, stored, and answering the
    // roll call at the simulated device.
    void AddPanel(const std::string& name, const std::string& model, const std::vector<std::string>& keys)
    {
        CFakePanelEditor& editor = EditorOf(model);
        ASSERT_EQ(editor.CreateDeviceRecord(name), 1);
        ASSERT_EQ(editor.LoadDevice(name, CRlpEditor::kLoadStored), 1);
        for (size_t key = 0; key < keys.size(); ++key) {
            if (!keys[key].empty()) {
                ASSERT_EQ(editor.AssignSource(static_cast<int>(key), keys[key]), 1);
            }
        }
        ASSERT_EQ(editor.StoreToDataStore(name), 1);
        discovery.Add(Discovered(name, model, 4, 1, "127.0.0.1", device.TransferPort(), 3));
    }

    std::vector<std::string> StoredKeys(const std::string& name, const std::string& model)
    {
        auto editor = FakePanelFamily().make(*CModelNames::Find(model), MakePanelEditorContext(app, Document()));
        EXPECT_EQ(editor->LoadDevice(name, CRlpEditor::kLoadStored), 1);
        std::vector<std::string> keys;
        for (int key = 0; key < 4; ++key)
            keys.push_back(editor->GetButtons().GetDeviceName(key, 1));
        return keys;
    }

    // The configuration file a transfer named, as the device reads it from the share.
    std::string FileOf(const ReceivedTransfer& transfer, size_t command = 0)
    {
        const std::string& text = transfer.commandFiles.at(command);
        const size_t run = text.find("temp/");
        const size_t end = text.find(".conf", run);
        return ReadBytes(share / (text.substr(run, end - run) + ".conf"));
    }

    TestHome home;
    SettingsSandbox sandbox;
    CVelkApp app;
    std::unique_ptr<CVelkStartup> startup = std::make_unique<CVelkStartup>(app);
    FakeDeviceDiscovery discovery;
    SimulatedDevice device;
    fs::path share;
};

TEST_F(PanelFamilyAppTest, ProgramFromTheEditorBacksUpAndSendsWhatIsOnScreen)
{
    app.Settings.BackupEvents[velk::CSettingsValues::kBackupOnProgram].Active = "1";
    AddPanel("PANEL 1", "RLP-SD16", {"CAM    1"});
    CFakePanelEditor& editor = EditorOf("RLP-SD16");
    ASSERT_EQ(editor.LoadDevice("PANEL 1", CRlpEditor::kLoadStored), 1);
    ASSERT_EQ(editor.AssignSource(1, "VTR"), 1);
    const fs::path backups = MapDrivePath(app.Settings.BackupDirectory);

    Prompts().AnswerMessage(IDOK);  // the backup's report
    editor.OnProgram();
    std::error_code ignored;
    EXPECT_EQ(std::distance(fs::directory_iterator(backups, ignored), {}), 1) << "the \"On Program\" backup";
    ASSERT_TRUE(device.WaitForTransfers(1, 5s));
    const std::string sent = FileOf(device.Transfers().at(0));
    EXPECT_NE(sent.find("CAM    1"), std::string::npos);
    EXPECT_NE(sent.find("VTR     "), std::string::npos) << "the edit stored before it was sent";
    EXPECT_EQ(sent, [&] {
        std::string stored;
        Document().Store.ReadDeviceData("PANEL 1", stored);
        return stored;
    }());
}

TEST_F(PanelFamilyAppTest, SendToAllSendsTheControllerAndThePanelAndNamesAModelWithoutEditor)
{
    discovery.Add(Discovered("QX7", "QX7-REV-02", 1, 1, "127.0.0.1", device.TransferPort(), 0));
    AddPanel("PANEL 1", "RLP-XY/16", {"VTR"});
    // Every panel model has its editor: the keypad family is taken out of this program's send
    // runs, so that MKPDTA is a model without one.
    Document().Transfers().RefreshTable().Register(CModelNames::EditorKind::MkpKeypad, nullptr);
    ASSERT_NE(Document().Store.CreateDeviceWithModel("LEVELS", 2, 2, "MKPDTA"), 0);
    ASSERT_EQ(Document().Store.WriteDeviceData("LEVELS", "raw\n"), 1);
    discovery.Add(Discovered("LEVELS", "MKPDTA", 2, 2, "127.0.0.1", device.TransferPort(), 4));
    EXPECT_EQ(Document().SendConfigurationsToAllDevices(0), 1);
    ASSERT_TRUE(device.WaitForTransfers(2, 5s));
    const auto transfers = device.Transfers();
    EXPECT_NE(transfers.at(0).commandFiles.at(0).find("qx7.conf"), std::string::npos);
    ASSERT_EQ(transfers.at(1).commandFiles.size(), 1u) << "the panel alone: LEVELS has no editor";
    EXPECT_NE(FileOf(transfers.at(1)).find("VTR     "), std::string::npos);
    EXPECT_NE(ReadBytes(home.ProgramFolder() / "velk.log").find("LEVELS: no editor for model MKPDTA: the device was not sent"),
              std::string::npos);
}

TEST_F(PanelFamilyAppTest, ASourceDeletedInTheListLeavesEveryPanelsOtherAssignments)
{
    AddPanel("PANEL A", "RLP-SD16", {"CAM    1", "VTR"});
    AddPanel("PANEL B", "RLP-MX/16", {"VTR", "", "CAM    1"});
    edit_message deletion;
    deletion.kind = CEditMessageQueues::kSourceDeleted;
    deletion.name = "VTR     ";
    Document().Store.QueueEditMessage(1, deletion);
    app.Navigation.InitTabList();
    app.GetWorkingView()->EditorOk(7, "SC");

    EXPECT_EQ(StoredKeys("PANEL A", "RLP-SD16"), (std::vector<std::string>{"CAM    1", "", "", ""}));
    EXPECT_EQ(StoredKeys("PANEL B", "RLP-MX/16"), (std::vector<std::string>{"", "", "CAM    1", ""}));
}

}  // namespace
}  // namespace velk::test
