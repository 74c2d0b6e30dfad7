// The small MKP panels in the running program, through the editor the working view holds: made
// as a panel dropped from the palette is, assigned a function, a source, a destination and the
// default destination, stored with OK, reopened, and sent to a simulated device on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/PanelFamilies.h"
#include "app/PanelProgramTest.h"
#include "app/document/DocTransfer.h"
#include "app/frame/MainWinTab.h"
#include "app/Navigation.h"
#include "panels/mkp_small/MkpSmallFixture.h"
#include "support/ScriptedPrompt.h"

namespace velk::test {
namespace {

using DragKind = DeviceDrag::Kind;

using namespace std::chrono_literals;

class MkpSmallAppTest : public PanelProgramTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartProgram("small.vlk"));
        CQX7Editor controller(Document().GetEditorContext());
        FillMkpCatalogue(controller);
        ASSERT_NO_FATAL_FAILURE(StoreController(controller));
        Prompts().Reset();
    }

    CHostedEditor& WorkingViewEditor() { return *app.Navigation.Editors()->ForModel("MKP-XY"); }
};

TEST_F(MkpSmallAppTest, AddedAssignedStoredReopenedAndSent)
{
    CHostedEditor& hosted = WorkingViewEditor();
    auto& editor = dynamic_cast<CMkpSmallEditor&>(hosted);
    // The device-type pane has the dropped panel made by its model's editor.
    ASSERT_EQ(hosted.CreateDeviceRecord("XY ONE", "MKP-XY"), 1);
    EXPECT_EQ(Document().Store.GetDeviceModel("XY ONE"), "MKP-XY");
    EXPECT_EQ(Document().Store.GetDeviceType("XY ONE"), 4);

    hosted.LoadDevice("XY ONE", "MKP-XY", CRlpEditor::kLoadEditCopy);  // the tab opens
    editor.SetCurrentButton(59);
    hosted.OnFunctionDblClk("Take", "Panel Functions");
    CRlpEditor::SetPaneMode(CRlpEditor::PaneMode::PanelKeys);
    editor.SetCurrentButton(23 | CMkpSmallEditor::kUpperHalf);
    hosted.OnSourceDblClk("VTR     ");
    editor.SetCurrentButton(20 | CMkpSmallEditor::kUpperHalf);
    hosted.OnDestinationDblClk("MON    2");
    ASSERT_EQ(editor.DropOnDefaultDestination(MkpDrag{DragKind::Destinations, {"MON    2"}, {}, {}}), 1);
    ASSERT_EQ(hosted.OnOK(0), 1);

    hosted.LoadDevice("XY ONE", "MKP-XY", CRlpEditor::kLoadStored);
    EXPECT_EQ(editor.GetButtons().GetFunctionNumber(60), 1);
    EXPECT_EQ(editor.GetButtons().GetUpperDevice(24), 5);
    EXPECT_EQ(editor.GetButtons().GetUpperDevice(21), 4);
    EXPECT_EQ(editor.GetDefaultDestination(), 4);

    discovery.Add(Discovered("XY ONE", "MKP-XY", 4, 1, "127.0.0.1", device.TransferPort(), 5));
    EXPECT_EQ(Document().SendConfigurationsToAllDevices(1), 1);
    ASSERT_TRUE(device.WaitForTransfers(1, 5s));
    const std::string sent = FileOf(device.Transfers().at(0));
    std::string stored;
    ASSERT_EQ(Document().Store.ReadDeviceData("XY ONE", stored), 1);
    EXPECT_EQ(sent, stored);
    for (const char* line : {"MON    2,M  2,   4,   4,", "VTR     ,VTR ,   5,", "051,   8,   1,  -1\r\n",
                             "012,   2,   1,   0\r\n", "015,   1,   1,   1\r\n", "ZLNK_NODE_ID:  @005\r\n"})
        EXPECT_NE(sent.find(line), std::string::npos) << line;
}

// An entry as "group/function/upper/lower/upper label/lower label". A pair key's function
// number is not kept by the file (its row holds the rows of its halves there): "*".
std::string Describe(const CMkpSmallEditor& editor, int entry)
{
    const CButtonList& keys = editor.GetButtons();
    const int group = keys.GetFunctionGroup(entry);
    const std::string function = group == 13 || group == 17 ? "*" : std::to_string(keys.GetFunctionNumber(entry));
    return std::to_string(group) + "/" + function + "/" +
           std::to_string(keys.GetUpperDevice(entry)) + "/" + std::to_string(keys.GetLowerDevice(entry)) + "/" +
           keys.GetUpperLabel(entry) + "/" + keys.GetLowerLabel(entry);
}

// MKP-MX, MKP-SX, MKP-1 and MKP-2 the same way, each with its own keys.
struct ModelCase {
    const char* model;
    int functionAfter;  // the entry selected before the function double click
    int sourceEntry;
    int destinationEntry;
    const char* functionRow;
};

class MkpSmallModelAppTest : public MkpSmallAppTest, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(MkpSmallModelAppTest, AddedAssignedStoredReopenedAndSent)
{
    const ModelCase& c = GetParam();
    CHostedEditor& hosted = *app.Navigation.Editors()->ForModel(c.model);
    auto& editor = dynamic_cast<CMkpSmallEditor&>(hosted);
    const std::string name = std::string("P ") + c.model;
    ASSERT_EQ(hosted.CreateDeviceRecord(name, c.model), 1);
    EXPECT_EQ(Document().Store.GetDeviceModel(name), c.model);

    hosted.LoadDevice(name, c.model, CRlpEditor::kLoadEditCopy);  // the tab opens
    editor.SetCurrentButton(c.functionAfter);
    hosted.OnFunctionDblClk("Take", "Panel Functions");
    editor.DropOnEntry(MkpDrag{DragKind::Sources, {"VTR     "}, {}, {}}, c.sourceEntry, true);
    editor.DropOnEntry(MkpDrag{DragKind::Destinations, {"MON    2"}, {}, {}}, c.destinationEntry, false);
    ASSERT_EQ(editor.DropOnDefaultDestination(MkpDrag{DragKind::Destinations, {"MON    2"}, {}, {}}), 1);
    std::vector<std::string> assigned;
    for (int entry = 0; entry < editor.GetButtons().GetButtonCount(); ++entry)
        assigned.push_back(Describe(editor, entry));
    ASSERT_EQ(hosted.OnOK(0), 1);

    hosted.LoadDevice(name, c.model, CRlpEditor::kLoadStored);
    std::vector<std::string> reopened;
    for (int entry = 0; entry < editor.GetButtons().GetButtonCount(); ++entry)
        reopened.push_back(Describe(editor, entry));
    EXPECT_EQ(reopened, assigned);
    EXPECT_EQ(editor.GetDefaultDestination(), 4);

    discovery.Add(Discovered(name, c.model, 4, 1, "127.0.0.1", device.TransferPort(), 5));
    EXPECT_EQ(Document().SendConfigurationsToAllDevices(1), 1);
    ASSERT_TRUE(device.WaitForTransfers(1, 5s));
    const std::string sent = FileOf(device.Transfers().at(0));
    std::string stored;
    ASSERT_EQ(Document().Store.ReadDeviceData(name, stored), 1);
    EXPECT_EQ(sent, stored);
    for (const char* line : {"MON    2,M  2,   4,   4,", "VTR     ,VTR ,   5,", c.functionRow, "ZLNK_NODE_ID:  @005\r\n"})
        EXPECT_NE(sent.find(line), std::string::npos) << line;
}

// MKP-MX and MKP-SX: a device key takes the source's and the destination's groups. MKP-1: a
// source key and a destination key. MKP-2: a source key and the pair key's lower half.
INSTANTIATE_TEST_SUITE_P(Models, MkpSmallModelAppTest,
                         ::testing::Values(ModelCase{"MKP-MX", 0, 2, 2, "001,   8,   1,  -1\r\n"},
                                           ModelCase{"MKP-SX", 0, 2, 2, "001,   8,   1,  -1\r\n"},
                                           ModelCase{"MKP-1", 5, 21, 3, "005,   8,   1,  -1\r\n"},
                                           ModelCase{"MKP-2", 5, 20, 1, "005,   8,   1,  -1\r\n"}),
                         [](const auto& info) {
                             std::string name = info.param.model;
                             name.erase(name.find('-'), 1);
                             return name;
                         });

}  // namespace
}  // namespace velk::test
