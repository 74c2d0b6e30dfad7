// The rules by which drops, pane double clicks, function double clicks and right clicks change
// an MKP-XY panel, on its data: each case starts from a default panel.
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "panels/mkp_small/MkpSmallFixture.h"
#include "platform/TextFile.h"

namespace velk::test {
namespace {

using DragKind = DeviceDrag::Kind;

using Entries = std::vector<std::pair<int, std::string>>;

// Gives each test a default MKP-XY panel of its own, already stored and opened, on the device
// catalogue that the base fixture puts in the store. Tests change the panel through the editor's
// mouse entry points and read the result back as text with Describe.
class MkpSmallRulesTest : public MkpSmallFixture {
protected:
    // The base SetUp must run first: it creates the device lists and saves the controller that
    // NewPanel's editor works with.
    void SetUp() override
    {
        MkpSmallFixture::SetUp();
        panel = NewPanel("PANEL A");
    }

    // Compares the listed entries with their Describe text, "group/function/upper device/lower
    // device/upper label/lower label", where -1 means no device. Entries that are not listed are
    // not checked, so a case that must leave a neighbour alone has to list that neighbour too.
    void ExpectEntries(const Entries& expected)
    {
        for (const auto& [entry, described] : expected)
            EXPECT_EQ(Describe(*panel, entry), described) << "entry " << entry;
    }

    // Owned here. Assigning another panel destroys the previous editor, so references into it,
    // such as its button list, must not outlive the assignment.
    std::unique_ptr<CMkpSmallEditor> panel;
};

// One drop and the state it must leave. The selection is an entry number, with kUpperHalf or-ed in
// when the upper half is selected, and a default destination of -1 means there is none.
struct DropCase {
    const char* what;
    // May be empty, in which case the drop meets the untouched default face.
    std::function<void(CMkpSmallEditor&)> before;
    MkpDrag drag;
    int entry;
    bool upper;
    Entries expected;
    int selection;
    int defaultDestination;
};

// Turns an entry into a key of another function group and numbers it by its own place, as a
// dropped pair key is: entry 41 with group 13 reads "13/41". Devices and labels stay as they were.
void MakeGroup(CMkpSmallEditor& panel, int entry, int group)
{
    panel.GetButtons().SetFunctionGroup(entry, group);
    panel.GetButtons().SetFunctionNumber(entry, entry);
}

TEST_F(MkpSmallRulesTest, DropsOnKeys)
{
    constexpr int U = CMkpSmallEditor::kUpperHalf;
    // Selects an entry away from the drop target, so that the case without a drag can show that
    // the selection stays at 5.
    const auto selectFive = [](CMkpSmallEditor& p) { p.SetCurrentButton(5); };
    const auto destinationPair = [](CMkpSmallEditor& p) { MakeGroup(p, 41, 13); };
    const auto sourcePair = [](CMkpSmallEditor& p) { MakeGroup(p, 44, 17); };
    // A drop fills consecutive entries from the one it hits. With four sources on 23, CAM 1 goes
    // to 23, the unknown name takes no key, CAM 2 goes to 24 and VTR to 25, while 26 keeps "1/3".
    // Assigned keys are renumbered by their place, so "1/0" becomes "1/23". Single source and
    // destination keys store the device in the upper half whichever half was hit. Group names are
    // handed out in order: "Sources" uses none, which leaves "Panel Functions" for "Take".
    const DropCase cases[] = {
        {"no drag in progress", selectFive, Drag(DragKind::None, {"CAM    1"}), 23, true, {{23, "1/0/-1/-1//"}}, 5, -1},
        {"three sources, a stranger uses no key", {}, Drag(DragKind::Sources, {"CAM    1", "NOPE    ", "CAM    2", "VTR     "}), 23, true,
         {{23, "1/23/1/-1//"}, {24, "1/24/2/-1//"}, {25, "1/25/5/-1//"}, {26, "1/3/-1/-1//"}}, 25 | U, -1},
        {"the drop stops at a key that takes no source", {}, Drag(DragKind::Sources, {"CAM    1", "CAM    2"}), 28, false,
         {{28, "1/28/1/-1//"}, {29, "6/1/-1/-1//"}}, 28 | U, -1},
        {"a source on a destination key: only the selection", {}, Drag(DragKind::Sources, {"CAM    1"}), 20, false,
         {{20, "2/0/-1/-1//"}}, 20, -1},
        {"a destination key, and the default destination", {}, Drag(DragKind::Destinations, {"MON    1", "MON    2"}), 20, true,
         {{20, "2/20/3/-1//"}, {21, "2/21/4/-1//"}, {22, "8/10/-1/-1//"}}, 21 | U, 3},
        {"the lower half of a destination pair", destinationPair, Drag(DragKind::Destinations, {"MON    2"}), 41, false,
         {{41, "13/41/-1/4//"}}, 41, -1},
        {"the upper half of a destination pair", destinationPair, Drag(DragKind::Destinations, {"MON    2"}), 41, true,
         {{41, "13/41/4/-1//"}}, 41 | U, 4},
        {"a source pair, then a source key", sourcePair, Drag(DragKind::Sources, {"VTR     ", "CAM    1"}), 44, false,
         {{44, "17/44/-1/5//"}, {45, "1/45/1/-1//"}}, 45 | U, -1},
        {"device keys take the groups", {}, Drag(DragKind::Sources, {"CAM    1", "VTR     "}), 29, true,
         {{29, "6/1/-1/-1/CAM/"}, {30, "6/2/-1/-1/VTR/"}}, 30, -1},
        {"a device key takes a destination group", {}, Drag(DragKind::Destinations, {"MON    2"}), 29, false, {{29, "6/1/-1/-1//MON"}}, 29, -1},
        {"functions of their groups", {}, Drag(DragKind::Functions, {"Unit 05", "Take"}, {"Device Keys", "Panel Functions"}), 22, true,
         {{22, "6/5/-1/-1//"}, {23, "8/1/-1/-1//"}}, 23, -1},
        {"pair keys are numbered by their place", {}, Drag(DragKind::Functions, {"Destination Pair"}, {"Destination Pair Keys"}), 21, true,
         {{21, "13/21/-1/-1//"}}, 21, -1},
        {"Sources has no parent", {}, Drag(DragKind::Functions, {"Sources", "Take"}, {"Panel Functions"}), 9, false,
         {{9, "1/9/-1/-1//"}, {10, "8/1/-1/-1//"}}, 10, -1},
        {"a function without a group name assigns nothing", {}, Drag(DragKind::Functions, {"Take", "Chop"}, {"Panel Functions"}), 9, false,
         {{9, "8/1/-1/-1//"}, {10, "8/11/-1/-1//"}}, 9, -1},
        {"a caption cell takes a function", {}, Drag(DragKind::Functions, {"Take"}, {"Panel Functions"}), 1, true,
         {{1, "8/1/-1/-1/Source/ "}}, 1, -1},
    };
    // Taken by reference because the address of c minus the array gives the case's index, which
    // makes the panel name unique.
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.what);
        panel = NewPanel(std::string("DROP ") + std::to_string(&c - cases));
        // The pane mode is static and so shared by all editors. Starting from SourceList makes the
        // switch to PanelKeys visible and keeps one case from passing its mode on to the next.
        CRlpEditor::SetPaneMode(CRlpEditor::PaneMode::SourceList);
        // Calling an empty std::function would throw, hence the test.
        if (c.before)
            c.before(*panel);
        panel->DropOnEntry(c.drag, c.entry, c.upper);
        ExpectEntries(c.expected);
        EXPECT_EQ(panel->GetCurrentButton(), c.selection);
        EXPECT_EQ(panel->GetDefaultDestination(), c.defaultDestination);
        // A drop that changes no key still switches the pane: the source on a destination key
        // expects PanelKeys too. Without a drag the mode stays put.
        EXPECT_EQ(CRlpEditor::GetPaneMode(),
                  c.drag.kind == DragKind::None ? CRlpEditor::PaneMode::SourceList : CRlpEditor::PaneMode::PanelKeys);
    }
}

// A caption cell that took a function still gets no key-function row.
TEST_F(MkpSmallRulesTest, ACaptionCellWithAFunctionHasNoRow)
{
    panel->DropOnEntry(Drag(DragKind::Functions, {"Take"}, {"Panel Functions"}), 1, true);
    const std::string file = panel->RenderConfigFile("PANEL A");
    const size_t rows = file.find("[PANEL_KEY_FUNCTION_DEFINITIONS_START]");
    const size_t end = file.find("\r\n\r\n", rows);
    // The last row's line break starts at end and is not counted, so 56 breaks mean 57 lines. A
    // row for entry 1 would raise the count by one.
    EXPECT_EQ(std::count(file.begin() + rows, file.begin() + end, '\n'), 2 + 54);
}

// A top-level item of the function pane without functions has no parent and so no group name:
// it assigns nothing, and the names after it keep their groups.
TEST_F(MkpSmallRulesTest, AGroupWithoutFunctionsDraggedAssignsNothing)
{
    const std::filesystem::path file = home.Folder() / "functions.txt";
    const std::optional<std::string> shipped = velk::ReadBinaryFile(CFunctionFileMgr::GetDefaultFilePath());
    ASSERT_TRUE(shipped);
    // The shipped catalogue is copied in front so that "Take" and its group still resolve. The
    // stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the editor reads it.
    std::ofstream(file, std::ios::binary) << *shipped << "\r\n[FUNCTION_GROUP_DEF]\r\nGROUPNUM=30\r\nGROUPNAME=Spare Keys\r\n";
    // Made with Editor rather than NewPanel, which would load at once and leave no moment to set
    // the catalogue's path first.
    auto editor = Editor();
    editor->GetFunctionCatalogue().SetFilePath(file.string());
    ASSERT_EQ(editor->LoadDevice("PANEL A", CRlpEditor::kLoadStored), 1);
    // Makes sure the group really is known; otherwise the drop would merely test an unknown name.
    ASSERT_EQ(editor->GetFunctionCatalogue().GroupList.GetGroupNumber("Spare Keys"), 30);
    // "Spare Keys" uses up neither a key nor a group name, so "Take" lands on entry 9 itself and
    // entry 10 keeps its default function.
    editor->DropOnEntry(Drag(DragKind::Functions, {"Spare Keys", "Take"}, {"Panel Functions"}), 9, true);
    EXPECT_EQ(Describe(*editor, 9), "8/1/-1/-1//");
    EXPECT_EQ(Describe(*editor, 10), "8/11/-1/-1//");
}

// Follows the three results of a drop on the default destination: 1 when it is taken, 0 when the
// rule refuses it with a message, and -1 when the name is no destination.
TEST_F(MkpSmallRulesTest, DefaultDestinationBox)
{
    // The panes drag the catalogue's 8-character names.
    const std::string refused =
        "Cannot assign device \"MON1    \" to default destination because there are \n"
        "destinations assigned to buttons but this device is not among them.\n\n"
        "Either assign \"MON1    \" to a button (MON1     becomes the default destination) or \n"
        "remove all destination assignments from the buttons (MON1     becomes the dedicated destination)";
    // Device 12 has to be in the stored controller before the panel is reopened, since the editor
    // from SetUp was opened on the catalogue without it.
    CQX7Editor controller(EditorContext{&store, {}});
    ASSERT_EQ(controller.LoadFromDataStore(CRlpEditor::kLoadStored, kController), 1);
    AddMkpDevice(controller.Destinations, 12, "MON1    ", "MON1", {1}, -1);
    ASSERT_EQ(controller.SaveToDataStore(kController), 1);
    panel = Reopen("PANEL A");
    const std::string before = panel->RenderConfigFile("PANEL A");

    // The four destination keys of the default face make the rule strict.
    Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(panel->DropOnDefaultDestination(Drag(DragKind::Destinations, {"MON1    "})), 0);
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{refused});
    EXPECT_EQ(panel->GetDefaultDestination(), -1);
    EXPECT_EQ(panel->RenderConfigFile("PANEL A"), before) << "nothing changed";

    EXPECT_EQ(panel->DropOnDefaultDestination(Drag(DragKind::Sources, {"NOPE"})), -1) << "no such destination";
    panel->DropOnEntry(Drag(DragKind::Destinations, {"MON1    "}), kRow3DestKey, true);
    // The drop on the key has also made device 12 the default destination. Clearing it means that
    // the 12 expected below can come only from the drop on the box.
    panel->OnClearDefaultDestination();
    // The names list stays empty here, so the device has to be found through dragName.
    MkpDrag byName = Drag(DragKind::Sources, {});
    byName.dragName = "MON1    ";
    EXPECT_EQ(panel->DropOnDefaultDestination(byName), 1) << "on a key; the drag's kind is not looked at";
    EXPECT_EQ(panel->GetDefaultDestination(), 12);

    // A device key showing the destination's group.
    panel->GetButtons().SetLowerLabel(kFirstDeviceKey, "MON");
    EXPECT_EQ(panel->DropOnDefaultDestination(Drag(DragKind::Destinations, {"MON    2"})), 1);
    struct Case {
        int index;
        int valid;
    };
    // 12 is on a key, 3 and 4 belong to the group MON shown on the device key, and 7 is covered by
    // neither. -1 and 99 name no device of the catalogue and are accepted.
    for (const Case& c : {Case{4, 1}, Case{3, 1}, Case{12, 1}, Case{7, 0}, Case{-1, 1}, Case{99, 1}})
        EXPECT_EQ(panel->IsValidDefaultDestination(c.index), c.valid) << c.index;

    // A panel without destination keys takes any destination.
    auto mx = NewPanel("PANEL MX", "MKP-MX");
    EXPECT_EQ(mx->DropOnDefaultDestination(Drag(DragKind::Destinations, {"REC     "})), 1);
    EXPECT_EQ(mx->GetDefaultDestination(), 7);
}

// A double click assigns to the next fitting key after the selection and selects that key, so a
// run of clicks fills the face. Unlike a drop, it keeps the key's function number: entry 21
// becomes "2/1/3", where a drop gives "2/21".
TEST_F(MkpSmallRulesTest, PaneDoubleClicksWalkToTheNextKey)
{
    struct Case {
        const char* what;
        std::function<void(CMkpSmallEditor&)> before;
        // 1 double-clicks in the source pane, any other value in the destination pane.
        int kind;
        std::vector<std::string> names;  // double-clicked in turn
        Entries expected;
        int selection;
    };
    constexpr int U = CMkpSmallEditor::kUpperHalf;
    // The inner lambda copies word, because it runs long after the call that made it has returned.
    const auto select = [](int word) { return [word](CMkpSmallEditor& p) { p.SetCurrentButton(word); }; };
    // In the pair case 24 and 26 are source pairs and the upper half of 24 is selected. CAM 1
    // passes over the single key 25 to the upper half of 26; no upper half is left after that, so
    // CAM 2 goes to the lower half of 24. Single keys do not start over like this: from entry 62
    // nothing is assigned.
    const Case cases[] = {
        {"destination keys in turn", select(kFirstDestKey | U), 2, {"MON    1", "MON    2"},
         {{20, "2/0/-1/-1//"}, {21, "2/1/3/-1//"}, {41, "2/2/4/-1//"}}, 41 | U},
        {"a name not in the catalogue empties the key", select(kFirstSourceKey), 1, {"VTR     ", "NOPE"},
         {{24, "1/1/5/-1//"}, {25, "1/2/-1/-1//"}}, 25},
        {"upper halves of pair keys, then their lower halves from the start",
         [](CMkpSmallEditor& p) {
             MakeGroup(p, 24, 17);
             MakeGroup(p, 26, 17);
             p.SetCurrentButton(24 | CMkpSmallEditor::kUpperHalf);
         },
         1, {"CAM    1", "CAM    2"}, {{26, "17/26/1/-1//"}, {24, "17/24/-1/2//"}}, 24},
        {"device keys take the group", select(kFirstDeviceKey), 1, {"CAM    2", "NOPE"},
         {{30, "6/2/-1/-1/CAM/"}, {31, "6/3/-1/-1//"}}, 31},
        {"device keys take the destination group", select(kFirstDeviceKey), 2, {"MON    1"},
         {{30, "6/2/-1/-1//MON"}}, 30},
        {"no key of the kind within reach changes nothing", select(62), 1, {"CAM    1"}, {{23, "1/0/-1/-1//"}}, 62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        panel = NewPanel(std::string("WALK ") + std::to_string(&c - cases));
        // Double clicks assign to keys in this mode; in SourceList they would fill the exclude
        // list.
        CRlpEditor::SetPaneMode(CRlpEditor::PaneMode::PanelKeys);
        c.before(*panel);
        for (const std::string& name : c.names)
            c.kind == 1 ? panel->OnSourceDblClk(name) : panel->OnDestinationDblClk(name);
        ExpectEntries(c.expected);
        EXPECT_EQ(panel->GetCurrentButton(), c.selection);
    }

    // Pane mode 0 appends to the source exclude list instead.
    panel = NewPanel("WALK EXCLUDE");
    CRlpEditor::SetPaneMode(CRlpEditor::PaneMode::SourceList);
    // The next row is static as well, so it is set here to make the name land in row 1 whatever
    // ran before.
    CRlpEditor::SetNextExcludeRow(1);
    panel->SetCurrentButton(kFirstSourceKey);
    panel->OnSourceDblClk("CAM    1");
    EXPECT_EQ(Describe(*panel, kFirstSourceKey + 1), "1/1/-1/-1//");
    EXPECT_EQ(panel->GetSourceExcludeList().GetValue(1, 1), "CAM    1");
}

// Function double clicks take the entry right after the selection whatever its present group, here
// 29 to 32 in turn, and move the selection along.
TEST_F(MkpSmallRulesTest, FunctionDoubleClicksFillTheNextEntries)
{
    CButtonList& keys = panel->GetButtons();
    // Both device keys get labels, so that a change of unit can be told from a change of group.
    for (int entry : {29, 30}) {
        keys.SetUpperLabel(entry, "CAM");
        keys.SetLowerLabel(entry, "MON");
    }
    panel->SetCurrentButton(28);
    panel->OnFunctionDblClk("Unit 05", "Device Keys");
    EXPECT_EQ(Describe(*panel, 29), "6/5/-1/-1//") << "another unit: the groups go";
    EXPECT_EQ(panel->GetCurrentButton(), 29 | CMkpSmallEditor::kUpperHalf);
    panel->OnFunctionDblClk("Take", "Panel Functions");
    EXPECT_EQ(Describe(*panel, 30), "8/1/-1/-1/CAM/MON") << "another group keeps them, not drawn";
    // Gives the key a device, so that the -1 below shows that assigning a function removes it.
    keys.SetUpperDevice(31, 5);
    panel->OnFunctionDblClk("Nothing Like It", "Panel Functions");
    EXPECT_EQ(Describe(*panel, 31), "8/31/-1/-1//") << "not in the catalogue: numbered by its place";
    // The key is numbered 0 here, whereas a pair key made by a drop gets its entry number.
    panel->OnFunctionDblClk("Source Pair", "Source Pair Keys");
    EXPECT_EQ(Describe(*panel, 32), "17/0/-1/-1//");
    panel->SetCurrentButton(62);
    const std::string before = panel->RenderConfigFile("PANEL A");
    panel->OnFunctionDblClk("Take", "Panel Functions");
    EXPECT_EQ(panel->RenderConfigFile("PANEL A"), before) << "past the last key";
}

TEST_F(MkpSmallRulesTest, RightClicksClearTheClickedHalf)
{
    panel->DropOnEntry(Drag(DragKind::Destinations, {"MON    1"}), kFirstDestKey, true);
    ASSERT_EQ(panel->GetDefaultDestination(), 3);
    panel->DropOnEntry(Drag(DragKind::Sources, {"VTR     "}), kFirstSourceKey, true);
    // The pair is set up directly with a device in both halves, so that clearing the lower one can
    // be seen to spare the upper.
    MakeGroup(*panel, kRow3SourceKey, 17);
    panel->GetButtons().SetUpperDevice(kRow3SourceKey, 1);
    panel->GetButtons().SetLowerDevice(kRow3SourceKey, 2);
    panel->DropOnEntry(Drag(DragKind::Sources, {"CAM    1"}), kFirstDeviceKey, true);
    panel->DropOnEntry(Drag(DragKind::Destinations, {"MON    2"}), kFirstDeviceKey, false);

    // The click is on the lower half while the device sits in the upper one; a single key is
    // cleared all the same.
    panel->RightClickEntry(kFirstSourceKey, false);
    EXPECT_EQ(Describe(*panel, kFirstSourceKey), "1/23/-1/-1//") << "a single key, either half";
    panel->RightClickEntry(kRow3SourceKey, false);
    EXPECT_EQ(Describe(*panel, kRow3SourceKey), "17/44/1/-1//");
    panel->RightClickEntry(kFirstDeviceKey, false);
    EXPECT_EQ(Describe(*panel, kFirstDeviceKey), "6/1/-1/-1/CAM/") << "only the destination group";
    EXPECT_EQ(panel->GetDefaultDestination(), 3);
    // The order matters: the device key has already lost its MON label. While that label stood,
    // MON 1 would still count as assigned through its group, and clearing this key would not
    // invalidate the default destination.
    panel->RightClickEntry(kFirstDestKey, false);
    EXPECT_EQ(Describe(*panel, kFirstDestKey), "2/20/-1/-1//");
    EXPECT_EQ(panel->GetDefaultDestination(), -1) << "no longer on a key: refused by the rule";
}

}  // namespace
}  // namespace velk::test
