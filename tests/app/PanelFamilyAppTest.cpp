// A panel family registered in the running program as every family is: Program from its editor,
// "Send Configurations to All Devices" and the deletion replay after the source list's OK.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>

#include "PanelProgramTest.h"
#include "app/PanelFamilies.h"
#include "app/document/DocTransfer.h"
#include "app/frame/MainWinTab.h"
#include "app/Navigation.h"
#include "app/views/WorkingView.h"
#include "panels/FakePanel.h"
#include "panels/PanelTestData.h"
#include "platform/Paths.h"
#include "support/ScriptedPrompt.h"

namespace velk::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class PanelFamilyAppTest : public PanelProgramTest {
protected:
    void SetUp() override
    {
        // A saved document, so that the "On Program" backup has a store to copy; the family
        // joins the program before the transfer manager's threads start, as at start-up.
        ASSERT_NO_FATAL_FAILURE(OpenProgram("panels.vlk"));
        CPanelFamilyRegistrar registrar(MakePanelEditorContext(app, Document()), Document().Store,
                                        Document().Transfers().RefreshTable(),
                                        [this](const std::string& editorClass, std::unique_ptr<CHostedEditor> editor) {
                                            Editors().Register(editorClass, std::move(editor));
                                        });
        ASSERT_EQ(registrar.RegisterPanelFamily(FakePanelFamily()), 7);
        ASSERT_NO_FATAL_FAILURE(StartTransfers());

        CQX7Editor controller(Document().GetEditorContext());
        for (const auto& [index, name] : std::vector<std::pair<int, std::string>>{{1, "CAM    1"}, {5, "VTR"}})
            ASSERT_GE(controller.Sources.AddDevice(MakeDevice(index, name, name.substr(0, 4), {1})), 0);
        ASSERT_NO_FATAL_FAILURE(StoreController(controller));
        Prompts().Reset();
    }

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
