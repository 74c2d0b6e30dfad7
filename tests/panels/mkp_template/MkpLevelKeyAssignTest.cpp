// The level-key panels' assignment rules on the data face: drops, right clicks, the pane
// double-click walk, the function double click, the default-destination rule.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "panels/mkp_template/MkpLevelKeyFixture.h"

namespace velk::test {
namespace {

using Strings = std::vector<std::string>;
using Action = std::function<void(CMkpLevelKeyEditor&)>;

// Or-ed onto a key index in a selection word: 24 | kUpper is key 24 with its upper half selected.
// Plain 24 stands for the lower half, or for the key alone after a function drop.
constexpr int kUpper = CMkpLevelKeyEditor::kUpperHalf;

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class MkpLevelKeyAssignTest : public MkpLevelKeyFixture {};

// Compared character by character with the recorded prompt, so the line breaks and the four spaces
// inside the padded device name count.
const std::string kRefusedMon1 =
    "Cannot assign device \"MON    1\" to default destination because there are \n"
    "destinations assigned to buttons but this device is not among them.\n\n"
    "Either assign \"MON    1\" to a button (MON    1 becomes the default destination) or \n"
    "remove all destination assignments from the buttons (MON    1 becomes the dedicated destination)";

// The groups run parallel to the names and matter for functions. Left empty, a function arrives
// without a group, which the case expecting "-1 0 -1 -1" on key 40 relies on.
Action DropOn(int key, bool upper, DeviceDrag::Kind kind, Strings names, Strings groups = {})
{
    // Captures by copy because the action runs long after this helper has returned; references to
    // its parameters would dangle.
    return [=](CMkpLevelKeyEditor& editor) { editor.DropOnKey(key, upper, {kind, names}, groups); };
}

// Both steps run on the same editor, so the second starts from the selection, devices and default
// destination the first one left. Nest the calls for three steps.
Action Then(Action first, Action second)
{
    return [=](CMkpLevelKeyEditor& editor) {
        first(editor);
        second(editor);
    };
}

// Takes a whole selection word, not just a key index: with kUpper a following pane walk starts in
// the upper halves, without it in the lower ones.
Action Select(int word)
{
    return [=](CMkpLevelKeyEditor& editor) { editor.SetCurrentButton(word); };
}

// The target key is not a parameter: the walk starts from the current selection, so an earlier
// drop or Select decides the result. After a drop on key 4's upper half the next source lands on
// key 5's upper half.
Action PaneSource(const std::string& name)
{
    return [=](CMkpLevelKeyEditor& editor) { editor.OnSourceDblClk(name); };
}

Action PaneDestination(const std::string& name)
{
    return [=](CMkpLevelKeyEditor& editor) { editor.OnDestinationDblClk(name); };
}

// The action with the panes' shared mode as another panel's exclude list or grid left it.
Action WithPaneMode(CRlpEditor::PaneMode mode, Action act)
{
    return [=](CMkpLevelKeyEditor& editor) {
        // The mode is static and not part of one editor, so it has to be set before the action and
        // put back after it, or the following cases would run in the wrong mode.
        CRlpEditor::SetPaneMode(mode);
        act(editor);
        CRlpEditor::SetPaneMode(CRlpEditor::PaneMode::PanelKeys);
    };
}

// Each case opens a new panel of its model, runs one action and compares the listed keys, the
// selection, the default destination and the prompts.
TEST_F(MkpLevelKeyAssignTest, AssignmentRules)
{
    constexpr DeviceDrag::Kind S = DeviceDrag::Kind::Sources, D = DeviceDrag::Kind::Destinations,
                               F = DeviceDrag::Kind::Functions;
    struct Case {
        const char* what;
        const char* model;
        Action act;
        // Only the listed keys are checked. "13 24 5 -1" reads as group 13, function 24, device 5
        // on the upper half and no device on the lower.
        std::map<int, std::string> keys;  // "group function upper lower"
        // The expected selection with its half, so a case also fails when the right key is
        // selected on the wrong half.
        int word;
        // A device index, or -1 when the panel has no default destination.
        int defaultDestination;
        Strings prompts;
    };
    // More names than keys are left: from key 40 the drop reaches the last key, 43, after four of
    // them, and the other six go nowhere.
    const Strings tenChops(10, "Chop");
    const Strings tenGroups(10, "Panel Functions");
    // The devices appear here by index: VTR 3 is 3, CAM1 is 12, MON 1 is 5 and REC 2 is 8. In the
    // first case VTR 3 goes to key 20 and CAM1 to key 21; key 22 has group 15, a level key, so SRV
    // 7 is not placed and the selection stays on key 21. Keys of groups 1 and 2 hold a single
    // device, stored as the upper one even when the drop hits the lower half; the pair keys,
    // groups 13 and 17, keep the two halves apart.
    const Case cases[] = {
        {"three sources on key 20: a level key ends the drop", "MKP-36",
         DropOn(20, true, S, {"VTR    3", "CAM1    ", "SRV    7"}),
         {{20, "1 20 3 -1"}, {21, "1 21 12 -1"}, {22, "15 1 -1 -1"}}, 21 | kUpper, -1, {}},
        {"a name the catalogue lacks uses up no key", "MKP-36", DropOn(4, false, S, {"GONE    ", "VTR    3"}),
         {{4, "1 4 3 -1"}, {5, "1 5 -1 -1"}}, 4 | kUpper, -1, {}},
        {"ten functions on key 40 fill keys 40 to 43", "MKP-36", DropOn(40, true, F, tenChops, tenGroups),
         {{39, "1 39 -1 -1"}, {40, "8 0 -1 -1"}, {43, "8 0 -1 -1"}}, 43, -1, {}},
        {"a function without a group", "MKP-36", DropOn(40, true, F, {"Chop"}), {{40, "-1 0 -1 -1"}}, 40, -1, {}},
        {"a default MKP-36 refuses a destination on the default-destination box", "MKP-36",
         [](CMkpLevelKeyEditor& editor) { EXPECT_EQ(editor.DropOnDefaultDestination("MON    1"), 0); }, {}, 0, -1,
         {kRefusedMon1}},
        {"a name that is no destination on the box", "MKP-36",
         [](CMkpLevelKeyEditor& editor) { EXPECT_EQ(editor.DropOnDefaultDestination("VTR    3"), -1); }, {}, 0, -1, {}},
        {"the destination on the upper half of key 24 becomes the default destination", "MKP-36",
         DropOn(24, true, D, {"MON    1"}), {{24, "13 24 5 -1"}}, 24 | kUpper, 5, {}},
        {"then the box takes a destination on a key", "MKP-36",
         Then(Then(DropOn(24, true, D, {"MON    1"}), DropOn(25, false, D, {"REC    2"})),
              [](CMkpLevelKeyEditor& editor) { EXPECT_EQ(editor.DropOnDefaultDestination("REC    2"), 1); }),
         {{25, "13 25 -1 8"}}, 25, 8, {}},
        {"the lower half of key 24 leaves the default destination", "MKP-36", DropOn(24, false, D, {"MON    1"}),
         {{24, "13 24 -1 5"}}, 24, -1, {}},
        {"a destination key takes the default destination", "MKP-36", DropOn(7, false, D, {"REC    2"}),
         {{7, "2 7 8 -1"}}, 7 | kUpper, 8, {}},
        {"a source on a pair key's lower half (MKP-72)", "MKP-72", DropOn(5, false, S, {"VTR    3", "CAM1    "}),
         {{5, "17 5 -1 3"}, {6, "17 6 -1 12"}}, 6, -1, {}},
        {"a source on a destination pair key ends the drop", "MKP-36", DropOn(24, true, S, {"VTR    3"}),
         {{24, "13 -1 -1 -1"}}, 24 | kUpper, -1, {}},
        {"a right click on the lower half of a source key clears its upper device", "MKP-36",
         Then(DropOn(4, true, S, {"VTR    3"}), [](CMkpLevelKeyEditor& editor) { editor.ClearKey(4, false); }),
         {{4, "1 4 -1 -1"}}, 4 | kUpper, -1, {}},
        {"on the lower half of a destination pair key only its lower device", "MKP-36",
         Then(Then(DropOn(24, true, D, {"MON    1"}), DropOn(24, false, D, {"REC    2"})),
              [](CMkpLevelKeyEditor& editor) { editor.ClearKey(24, false); }),
         {{24, "13 24 5 -1"}}, 24, 5, {}},
        {"a right click that takes the default destination's key clears it", "MKP-36",
         Then(DropOn(24, true, D, {"MON    1"}), [](CMkpLevelKeyEditor& editor) { editor.ClearKey(24, true); }),
         {{24, "13 24 -1 -1"}}, 24 | kUpper, -1, {}},
        {"MKP-72: from key 43's upper half the walk wraps to the lower halves", "MKP-72",
         Then(Select(43 | kUpper), PaneSource("VTR    3")), {{4, "17 -1 -1 3"}, {5, "17 -1 -1 -1"}}, 4, -1, {}},
        {"MKP-72-2: the walk wraps at key 44 too", "MKP-72-2", Then(Select(43 | kUpper), PaneSource("VTR    3")),
         {{44, "17 -1 -1 -1"}, {4, "17 -1 -1 3"}}, 4, -1, {}},
        {"MKP-72-2: from key 50 the walk starts at 51", "MKP-72-2", Then(Select(50 | kUpper), PaneSource("CAM1    ")),
         {{51, "17 -1 12 -1"}}, 51 | kUpper, -1, {}},
        {"a walk from a source key fills the next source key", "MKP-36",
         Then(DropOn(4, true, S, {"VTR    3"}), PaneSource("CAM1    ")), {{5, "1 5 12 -1"}}, 5 | kUpper, -1, {}},
        {"a walk from a level key assigns nothing", "MKP-36", Then(Select(0), PaneSource("CAM1    ")),
         {{1, "15 2 -1 -1"}, {4, "1 4 -1 -1"}}, 0, -1, {}},
        {"a name no device has gives none", "MKP-72", Then(DropOn(4, true, S, {"VTR    3"}), PaneSource("GONE")),
         {{4, "17 4 3 -1"}, {5, "17 -1 -1 -1"}}, 5 | kUpper, -1, {}},
        {"a function double click goes to the key after the selected one, which loses its devices", "MKP-36",
         Then(Then(DropOn(4, true, S, {"VTR    3"}), Select(3)),
              [](CMkpLevelKeyEditor& editor) { editor.OnFunctionDblClk("Chop", "Panel Functions"); }),
         {{4, "8 0 -1 -1"}}, 4 | kUpper, -1, {}},
        {"a function of the key's own group keeps its devices", "MKP-72",
         Then(Then(DropOn(4, true, S, {"VTR    3"}), Select(3)),
              [](CMkpLevelKeyEditor& editor) { editor.OnFunctionDblClk("Source Pair", "Source Pair Keys"); }),
         {{4, "17 0 3 -1"}}, 4 | kUpper, -1, {}},
        {"a function no definition has takes the key's index", "MKP-36",
         Then(Select(9), [](CMkpLevelKeyEditor& editor) { editor.OnFunctionDblClk("Nothing", "Panel Functions"); }),
         {{10, "8 10 -1 -1"}}, 10 | kUpper, -1, {}},
        {"past the last key nothing changes", "MKP-36",
         Then(Select(43), [](CMkpLevelKeyEditor& editor) { editor.OnFunctionDblClk("Unit 01", "Device Keys"); }),
         {{43, "1 43 -1 -1"}}, 44 | kUpper, -1, {}},
        {"a source walks on while the panes' mode names a source list", "MKP-36",
         WithPaneMode(CRlpEditor::PaneMode::SourceList,
                      Then(DropOn(4, true, S, {"VTR    3"}), PaneSource("CAM1    "))),
         {{5, "1 5 12 -1"}}, 5 | kUpper, -1, {}},
        {"a destination walks on while the panes' mode names a destination list", "MKP-36",
         WithPaneMode(CRlpEditor::PaneMode::DestinationList,
                      Then(DropOn(24, true, D, {"MON    1"}), PaneDestination("REC    2"))),
         {{25, "13 -1 8 -1"}}, 25 | kUpper, 5, {}},
    };
    // The walks depend on this shared mode, so the table must not start with whatever an earlier
    // test left in it.
    CRlpEditor::SetPaneMode(CRlpEditor::PaneMode::PanelKeys);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prompts().Reset();
        // Queues one OK per expected prompt before the action runs, since the answer has to be
        // waiting when the prompt comes up.
        for (size_t i = 0; i < c.prompts.size(); ++i)
            Prompts().AnswerMessage(IDOK);
        auto editor = Open("PANEL", c.model);
        c.act(*editor);
        // Key gives the state as text, so one comparison covers group, function and both devices.
        for (const auto& [key, state] : c.keys)
            EXPECT_EQ(Key(*editor, key), state) << "key " << key;
        EXPECT_EQ(editor->GetCurrentButton(), c.word);
        EXPECT_EQ(editor->GetDefaultDestination(), c.defaultDestination);
        // Compares the whole list, so a prompt that a case does not expect fails it too.
        EXPECT_EQ(Prompts().Texts(), c.prompts);
        // No action may add or remove keys, not even the double click whose selection moves on to
        // 44, past the last key.
        EXPECT_EQ(editor->GetButtons().GetButtonCount(), editor->GetFamilyRow().keyCount);
        // The next case opens a panel of the same name, often with another model, so this one has
        // to leave the store first.
        store.RemoveDevice("PANEL");
    }
}

// A drop notes the key it lands on as it was before: the information box shows it.
TEST_F(MkpLevelKeyAssignTest, InfoRecordIsTheKeyBeforeTheDrop)
{
    auto editor = Open("PANEL", "MKP-36");
    EXPECT_EQ(editor->GetInfoRecord().GetInUse(), 0);
    editor->DropOnKey(7, true, Drag(kSources, {"VTR    3"}));
    EXPECT_EQ(editor->GetInfoKey(), 7);
    // The key itself holds device 3 by now; the -1 shows that the record was taken before the
    // assignment.
    EXPECT_EQ(editor->GetInfoRecord().GetUpperDevice(), -1);
    editor->DropOnKey(7, true, Drag(kDestinations, {"REC    2"}));
    // The second drop brings a destination, yet the record describes the source key it landed on:
    // group 1, function 7, device 3 (VTR 3).
    EXPECT_EQ(editor->GetInfoRecord().GetInUse(), 1);
    EXPECT_EQ(editor->GetInfoRecord().GetFunctionGroup(), 1);
    EXPECT_EQ(editor->GetInfoRecord().GetFunctionNumber(), 7);
    EXPECT_EQ(editor->GetInfoRecord().GetUpperDevice(), 3);
    // Loads into the same editor again, to separate what a load resets (the record) from what it
    // keeps (the selection).
    ASSERT_EQ(editor->LoadDevice("PANEL", CRlpEditor::kLoadStored), 1);
    EXPECT_EQ(editor->GetInfoRecord().GetInUse(), 0) << "every load resets it";
    EXPECT_EQ(editor->GetInfoRecord().GetFunctionGroup(), -1);
    EXPECT_EQ(editor->GetCurrentButton(), 7 | kUpper) << "the selected key stays";
}

// Unit keys take the group name of a dropped or double-clicked device (the 36-key panels by
// the split of its name by its group, the 72-key panels by its group's name), and a unit key's
// lower label admits its group's destinations as default destination.
TEST_F(MkpLevelKeyAssignTest, UnitKeysTakeGroupNames)
{
    for (const std::string model : {"MKP-36", "MKP-72"}) {
        SCOPED_TRACE(model);
        auto editor = Open("PANEL", model);
        // This drop has to come first: it turns keys 40 and 41 into unit keys, and only then do
        // the device drops below write group names into their labels.
        editor->DropOnKey(40, true, Drag(kFunctions, {"Unit 03", "Unit 04"}), {"Device Keys", "Device Keys"});
        EXPECT_EQ(editor->GetButtons().GetLabel(40, 3), "03");
        editor->DropOnKey(40, true, Drag(kSources, {"CAM1    ", "VTR    3"}));
        EXPECT_EQ(editor->GetButtons().GetUpperLabel(40), "CAM1");
        EXPECT_EQ(editor->GetButtons().GetUpperLabel(41), "VTR");
        // 8 is the index of REC 2. The same call returns 1 further down, and the only change in
        // between is the drop that labels key 40's lower half REC.
        EXPECT_EQ(editor->IsValidDefaultDestination(8), 0) << "keys 24 and 25 are destination keys";
        // Goes to the lower half, so the source group name CAM1 on the upper half stays, as the
        // check after ClearKey confirms.
        editor->DropOnKey(40, false, Drag(kDestinations, {"REC    2"}));
        EXPECT_EQ(editor->GetButtons().GetLowerLabel(40), "REC");
        EXPECT_EQ(editor->IsValidDefaultDestination(8), 1) << "by the unit key's label";
        // Selected without kUpper, so the double click moves on to key 41 and writes its lower
        // label, and the selection expected afterwards is plain 41.
        editor->SetCurrentButton(40);
        editor->OnDestinationDblClk("MON    1");
        EXPECT_EQ(editor->GetButtons().GetLowerLabel(41), "MON");
        EXPECT_EQ(editor->GetCurrentButton(), 41);

        editor->ClearKey(40, false);
        EXPECT_EQ(editor->GetButtons().GetLowerLabel(40), "");
        EXPECT_EQ(editor->GetButtons().GetUpperLabel(40), "CAM1") << "only the clicked half";
        // Frees the name for the second model's pass through the loop.
        store.RemoveDevice("PANEL");
    }
}

}  // namespace
}  // namespace velk::test
