// The 64-, 128- and 192-key panels as the running program has them: each model made by its
// editor, opened in its tab, assigned (the MKP-64 with a key that inherits a source pair from
// an MKP-192 template), stored with OK, read back by a fresh editor, and sent to a simulated
// device by "Send Configurations to All Devices" in its device form.
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include <QCoreApplication>
#include <QImage>

#include "MkpTemplateProgramTest.h"
#include "app/Navigation.h"
#include "app/PanelFamilies.h"
#include "app/frame/MainFrame.h"
#include "app/frame/MainTabStrip.h"
#include "app/views/EditorRegistry.h"
#include "app/views/WorkingView.h"
#include "panels/PanelTestData.h"
#include "panels/mkp_template/Mkp64Editor.h"
#include "panels/mkp_template/MkpTemplateClasses.h"
#include "panels/mkp_template/TemplatePanelSelectDlg.h"
#include "support/ScriptedPrompt.h"

namespace velk::test {
namespace {

using DragKind = DeviceDrag::Kind;

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Takes three panel models through one shared editor object, from a new record to the file a
// simulated device receives. The fixture starts the program and makes each record together with
// its discovery entry, so that the send has a device to reach. The test stores an MKP-192 first,
// because the MKP-64 pass then selects it as its template. Each pass opens, assigns, stores and
// rereads one panel. One send at the end carries all four, and the received files are sorted by
// the system name found in them.
class Mkp64AppTest : public MkpTemplateProgramTest<CMkp64Editor> {
protected:
    void SetUp() override { StartWithController("modules.vlk"); }
    void AddPanel(const std::string& name, const std::string& model)
    {
        // A failed ASSERT returns from this helper only: the discovery entry is skipped, the test
        // is marked failed, and the caller goes on.
        ASSERT_EQ(static_cast<CHostedEditor*>(EditorOf(model))->CreateDeviceRecord(name, model), 1);
        discovery.Add(Discovered(name, model, 4, 1, "127.0.0.1", device.TransferPort(), 3));
    }
    static std::string SystemName(const std::string& file)
    {
        const std::string label = "\nSYSTEM_NAME:   @";
        const size_t from = file.find(label);
        // A file without the label gives an empty name, so its panel is missing from the map and
        // the test's check for an empty file fails.
        if (from == std::string::npos)
            return {};
        const size_t start = from + label.size();
        // The value runs to the carriage return and then loses its padding, so "P64   " becomes
        // "P64". An all-blank value gives npos + 1, which is 0, and so an empty name.
        std::string name = file.substr(start, file.find('\r', start) - start);
        return name.substr(0, name.find_last_not_of(' ') + 1);
    }
};

TEST_F(Mkp64AppTest, EachModelIsAssignedStoredReopenedAndSent)
{
    struct Panel {
        std::string model;
        std::string name;
        int lastEntry;
        std::string lastRow;
    };
    const Panel panels[] = {{"MKP-64", "P64", 63, "315,   1,  63,   2"},
                            {"MKP-128", "P128", 127, "715,   1, 127,   2"},
                            {"MKP-192", "P192", 191, "1115,   1, 191,   2"}};
    // The template of the MKP-64: an MKP-192 with a source pair key, VTR over CAM, on entry 5.
    AddPanel("T192", "MKP-192");
    OpenTab("T192");
    CMkp64Editor* editor = EditorOf("MKP-192");
    ASSERT_NE(editor, nullptr);
    // The function goes on first, making the key a source pair; the next two drops fill its upper
    // half (true) and its lower half (false).
    editor->DropOnKey(5, true, {DragKind::Functions, {"Source Pair"}}, {"Source Pair Keys"});
    editor->DropOnKey(5, true, {DragKind::Sources, {"VTR     "}});
    editor->DropOnKey(5, false, {DragKind::Sources, {"CAM     "}});
    ASSERT_EQ(editor->OnOK(0), 1);

    for (const Panel& panel : panels) {
        SCOPED_TRACE(panel.model);
        ASSERT_EQ(EditorOf(panel.model), editor) << "one editor object for the three models";
        AddPanel(panel.name, panel.model);
        OpenTab(panel.name);
        ASSERT_EQ(app.Navigation.CurrentViewName, panel.model);
        ASSERT_EQ(editor->GetModel(), panel.model);
        editor->DropOnKey(0, true, {DragKind::Sources, {"VTR     "}});
        editor->DropOnKey(16, true, {DragKind::Destinations, {"MON    1"}});
        // The highest entry, such as 63 of 0 to 63, shows that the model's whole key range is
        // assigned, stored and sent.
        editor->DropOnKey(panel.lastEntry, true, {DragKind::Sources, {"CAM     "}});
        if (panel.model == "MKP-64") {
            SelectTemplate("T192");
            ASSERT_NE(editor->GetTemplateEditor(), nullptr);
            // Entry 5 is the pair's place in T192, and the sent row 005 is checked for it below.
            editor->ToggleKeyInherit(5);
        }
        // The main window with the strip and the keys in the working view, for a person to look at.
        startup->MainFrame()->resize(1400, 900);
        QImage face(startup->MainFrame()->size(), QImage::Format_RGB32);
        startup->MainFrame()->render(&face);
        // QImage::save does not create folders, so the folder must exist first; an existing one is
        // no error.
        fs::create_directories(VELK_TEST_ARTEFACTS);
        EXPECT_TRUE(face.save(QString::fromStdString(std::string(VELK_TEST_ARTEFACTS) + "/working_view_" + panel.model + ".png")));
        EXPECT_FALSE(editor->GetKeyArea().isEmpty());
        ASSERT_EQ(editor->OnOK(0), 1);

        // The shared editor still holds the assignments in memory. A new one has to take them from
        // the stored record, which is what the checks below are about.
        auto reopened = MkpTemplateFamily().make(*CModelNames::Find(panel.model), MakePanelEditorContext(app, Document()));
        auto* reread = dynamic_cast<CMkp64Editor*>(reopened.get());
        ASSERT_NE(reread, nullptr);
        ASSERT_EQ(reread->LoadDevice(panel.name, CRlpEditor::kLoadStored), 1);
        EXPECT_EQ(reread->GetButtons().GetUpperDevice(0), 5);
        EXPECT_EQ(reread->GetButtons().GetUpperDevice(panel.lastEntry), 6);
        EXPECT_EQ(reread->GetDefaultDestination(), 2);
        // Both sides are bools: the MKP-64 must have its template again, and the other two must
        // have none.
        EXPECT_EQ(reread->GetTemplateEditor() != nullptr, panel.model == "MKP-64");
    }

    EXPECT_EQ(Document().SendConfigurationsToAllDevices(0), 1);
    ASSERT_TRUE(device.WaitForTransfers(1, 5s));
    const ReceivedTransfer transfer = device.Transfers().at(0);
    ASSERT_EQ(transfer.commandFiles.size(), 4u);
    std::map<std::string, std::string> sent;
    for (size_t command = 0; command < transfer.commandFiles.size(); ++command) {
        const std::string file = FileOf(transfer, command);
        sent[SystemName(file)] = file;
    }
    for (const Panel& panel : panels) {
        SCOPED_TRACE(panel.model);
        // operator[] adds an empty string for a name that was not received, which the next line
        // turns into a failure.
        const std::string& file = sent[panel.name];
        ASSERT_FALSE(file.empty());
        EXPECT_NE(file.find("\r\nNEW_MKP64_SCREEN_LAYOUT\r\n"), std::string::npos);
        EXPECT_NE(file.find("\r\n000,   1,   0,   1\r\n"), std::string::npos) << "VTR on source row 1";
        EXPECT_NE(file.find("\r\n008,   2,  32,   0\r\n"), std::string::npos) << "MON 1, the default destination";
        EXPECT_NE(file.find("\r\n" + panel.lastRow + "\r\n"), std::string::npos) << "CAM on the last key";
        EXPECT_NE(file.find("ZLNK_NODE_ID:  @003"), std::string::npos) << "the node id from the roll call";
    }
    EXPECT_NE(sent["P64"].find("\r\n005,  17,   1,   2\r\n"), std::string::npos) << "the template's pair, inherited";
    EXPECT_NE(sent["P64"].find("[PANEL_TEMPLATE_ASSIGNMENT]\r\nT192\r\n"), std::string::npos);
    // Entry 5 was never assigned on the MKP-128. The -1 fields show that the pair inherited in the
    // MKP-64 pass did not stay behind in the shared editor.
    EXPECT_NE(sent["P128"].find("\r\n005,  -1,  -1,  -1\r\n"), std::string::npos);
    // Selecting the template opens a dialog, so that kind is allowed; a prompt of another kind
    // fails with its text.
    for (const PromptRecord& record : Prompts().Records())
        EXPECT_EQ(record.kind, "dialog") << record.text;
}

}  // namespace
}  // namespace velk::test
