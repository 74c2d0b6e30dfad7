// The keypad panels' assignment rules on the data face: drops on keys and page lists, right
// clicks, the default-destination rule, the pane double-click walk and the function double click.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "panels/mkp_keypad/MkpKeypadFixture.h"
#include "panels/framework/PanelMessages.h"
#include "platform/Format.h"

namespace velk::test {
namespace {

using Strings = std::vector<std::string>;
using Action = std::function<void(CMkpKeypadEditor&)>;

// Adds nothing to its base and only gives the suite its own name. The helpers below need no
// fixture, since each action they return is handed its editor when it runs.
class MkpKeypadAssignTest : public MkpKeypadFixture {};

// The exact text of the refusal prompt for a destination, to be compared with what the prompt
// recorded. The format takes the name in four places, so the same pointer is passed four times.
std::string Refused(const std::string& name)
{
    const char* n = name.c_str();
    return velk::Format(kRefusedDefaultDestination, n, n, n, n);
}

// The returned action runs only later, in the case loop, so it captures by value: the names and
// groups passed in are temporaries that are gone by then. Device drops leave groups empty; Make
// fills it for functions.
Action DropOn(int key, bool upper, DeviceDrag::Kind kind, Strings names, Strings groups = {})
{
    return [=](CMkpKeypadEditor& editor) { editor.DropOnKey(key, upper, {kind, names}, groups); };
}

// Keys from key on take the named functions of one group.
Action Make(int key, Strings functions, const std::string& group)
{
    // The groups run parallel to the names, one for each function: two "Destination Pair" names
    // dropped on key 5 need two groups and turn keys 5 and 6 into pair keys.
    const Strings groups(functions.size(), group);
    return [=](CMkpKeypadEditor& editor) {
        editor.DropOnKey(key, true, {DeviceDrag::Kind::Functions, functions}, groups);
    };
}

// Runs the steps in order on one editor, so each sees the keys, the selection and the default
// destination the step before left. The result is an action itself and can be nested, as
// destinationKey5 is.
Action Then(std::vector<Action> actions)
{
    return [=](CMkpKeypadEditor& editor) {
        for (const Action& action : actions)
            action(editor);
    };
}

// The word is a key index, with kUpper set for the upper half: 15 | kUpper is key 15's upper half,
// a bare 3 key 3's lower half. Pane and Function take no key and start from this selection.
Action Select(int word)
{
    return [=](CMkpKeypadEditor& editor) { editor.SetCurrentButton(word); };
}

// A double click in the pane of that kind.
Action Pane(DeviceDrag::Kind kind, const std::string& name)
{
    // Any kind but Sources goes to the destination handler, so function double clicks need the
    // Function action instead.
    return [=](CMkpKeypadEditor& editor) {
        if (kind == DeviceDrag::Kind::Sources)
            editor.OnSourceDblClk(name);
        else
            editor.OnDestinationDblClk(name);
    };
}

Action Clear(int key, bool upper)
{
    return [=](CMkpKeypadEditor& editor) { editor.ClearKey(key, upper); };
}

// The result is checked inside the action because a case has no field for it. The cases expect 1
// for a name taken, 0 for one refused with a prompt and -1 for a name that is no destination.
Action OnBox(const std::string& name, int result)
{
    return [=](CMkpKeypadEditor& editor) { EXPECT_EQ(editor.DropOnDefaultDestination(name), result); };
}

// Unlike Make it names no key: after Select(2) the function lands on key 3.
Action Function(const std::string& name, const std::string& group)
{
    return [=](CMkpKeypadEditor& editor) { editor.OnFunctionDblClk(name, group); };
}

// MKPDTA: keys 0 and 3 to 6 are function keys, 1 and 2 display windows, 7 to 22 unit keys 0 to
// 15, 23 the last key.
TEST_F(MkpKeypadAssignTest, AssignmentRules)
{
    constexpr DeviceDrag::Kind S = DeviceDrag::Kind::Sources, D = DeviceDrag::Kind::Destinations;
    const Strings sourceKeys = {"Sources", "Sources"};
    // Pair keys at 3 and 15 with none between, so a walk from 15's upper half has to come round to
    // key 3, where it fills the lower half.
    const Action sourcePairs3And15 = Then({Make(3, {"Source Pair"}, "Source Pair Keys"), Make(15, {"Source Pair"}, "Source Pair Keys")});
    // The drop also makes MON 1, index 5, the default destination, as none was set before. The
    // cases built on this start from 5 and not from -1.
    const Action destinationKey5 = Then({Make(5, {"Destinations"}, ""), DropOn(5, true, D, {"MON    1"})});
    struct Case {
        const char* what;
        Action act;
        // Only the keys listed are compared, so an empty map checks no key; the same holds for the
        // labels.
        std::map<int, std::string> keys;    // "group function upper lower"
        std::map<int, std::string> labels;  // "upper|third|lower"
        // The selected key after the action, coded as for Select. A drop of several names leaves
        // the last key filled selected.
        int word;
        // The device's index in the catalogue, not a key: 5 is MON 1, 8 is REC 2 and -1 is none.
        int defaultDestination;
        // All prompts the action may raise, in order; an empty list means that none may appear.
        Strings prompts;
    };
    // In the first case keys 7, 8 and 9 are unit keys 00, 01 and 02. The sources' group names VTR,
    // CAM1 and SRV go to their upper labels, the middle label keeps the unit number, key 10 stays
    // empty and key 9 ends up selected. The function of key 7 stays "6 0", since a device dropped
    // on a unit key changes labels only.
    const Case cases[] = {
        {"three sources on unit key 7 give keys 7 to 9 their group prefixes",
         DropOn(7, true, S, {"VTR    3", "CAM1    ", "SRV    7"}), {{7, "6 0 -1 -1"}},
         {{7, "VTR|00| "}, {8, "CAM1|01| "}, {9, "SRV|02| "}, {10, "|| "}}, 9, -1, {}},
        {"a function key among them ends the hand-out",
         Then({Make(9, {"Chop"}, "Panel Functions"), DropOn(7, true, S, {"VTR    3", "CAM1    ", "SRV    7"})}),
         {{9, "8 0 -1 -1"}}, {{7, "VTR|00| "}, {8, "CAM1|01| "}, {9, "|| "}}, 8, -1, {}},
        {"a name the catalogue lacks uses up no key", DropOn(7, false, S, {"GONE    ", "VTR    3"}), {},
         {{7, "VTR|00| "}, {8, "|| "}}, 7, -1, {}},
        {"a source on a function key changes nothing but the selected key", DropOn(3, true, S, {"VTR    3"}),
         {{3, "8 16 -1 -1"}}, {}, 3 | kUpper, -1, {}},
        {"two destinations on a destination pair key's upper half fill it and the next pair key",
         Then({Make(5, {"Destination Pair", "Destination Pair"}, "Destination Pair Keys"),
               DropOn(5, true, D, {"MON    1", "REC    2"})}),
         {{5, "13 5 5 -1"}, {6, "13 6 8 -1"}}, {}, 6 | kUpper, 5, {}},
        {"on the lower halves the default destination stays none",
         Then({Make(5, {"Destination Pair"}, "Destination Pair Keys"), DropOn(5, false, D, {"REC    2"})}),
         {{5, "13 5 -1 8"}}, {}, 5, -1, {}},
        {"sources on a destination key: the drop key, a source key now, stops the next function key",
         Then({Make(5, {"Destinations"}, ""), DropOn(5, true, S, {"VTR    3", "CAM1    "})}),
         {{5, "1 5 3 -1"}, {6, "8 1 -1 -1"}}, {}, 5 | kUpper, -1, {}},
        {"destinations on source keys make destination keys",
         Then({Make(3, sourceKeys, ""), DropOn(3, true, D, {"MON    1", "REC    2"})}),
         {{3, "2 3 5 -1"}, {4, "2 4 8 -1"}}, {}, 4 | kUpper, 5, {}},
        {"without destination keys any destination is the default destination", OnBox("REC    2", 1), {}, {}, 0, 8,
         {}},
        {"a name that is no destination on the box", OnBox("VTR    3", -1), {}, {}, 0, -1, {}},
        {"with a destination key, one that is neither on a key nor a unit's prefix is refused",
         Then({destinationKey5, OnBox("REC    2", 0)}), {{5, "2 5 5 -1"}}, {}, 5 | kUpper, 5, {Refused("REC    2")}},
        {"a unit key's destination prefix makes it valid",
         Then({destinationKey5, DropOn(8, true, D, {"REC    2"}), OnBox("REC    2", 1)}), {}, {{8, "|01|REC"}}, 8, 8,
         {}},
        {"a right click on a unit key's upper half empties its upper label",
         Then({DropOn(7, true, S, {"VTR    3"}), Clear(7, true)}), {}, {{7, "|00| "}}, 7, -1, {}},
        {"on a source key's lower half its source", Then({Make(3, {"Sources"}, ""), DropOn(3, false, S, {"CAM1    "}), Clear(3, false)}),
         {{3, "1 3 -1 -1"}}, {}, 3 | kUpper, -1, {}},
        {"on a pair key's lower half only its lower device",
         Then({sourcePairs3And15, DropOn(3, true, S, {"VTR    3"}), DropOn(3, false, S, {"SRV    7"}), Clear(3, false)}),
         {{3, "17 3 3 -1"}}, {}, 3, -1, {}},
        {"on the default destination's key it clears the default destination", Then({destinationKey5, Clear(5, false)}),
         {{5, "2 5 -1 -1"}}, {}, 5 | kUpper, -1, {}},
        {"from key 15's upper half a source walk goes on with the lower halves from key 1",
         Then({sourcePairs3And15, Select(15 | kUpper), Pane(S, "VTR    3")}), {{3, "17 3 -1 3"}, {15, "17 15 -1 -1"}}, {},
         3, -1, {}},
        {"a destination walk goes on from key 0",
         Then({Make(0, {"Destination Pair"}, "Destination Pair Keys"), Make(15, {"Destination Pair"}, "Destination Pair Keys"),
               Select(15 | kUpper), Pane(D, "MON    1")}),
         {{0, "13 0 -1 5"}}, {}, 0, -1, {}},
        {"seventeen steps without a source key change nothing",
         Then({Make(3, {"Sources"}, ""), Select(3 | kUpper), Pane(S, "VTR    3")}), {{3, "1 3 -1 -1"}}, {}, 3 | kUpper, -1,
         {}},
        {"a walk from a source key fills the next; a name no device has clears it",
         Then({Make(3, sourceKeys, ""), DropOn(4, true, S, {"CAM1    "}), Select(3 | kUpper), Pane(S, "GONE    ")}),
         {{4, "1 4 -1 -1"}}, {}, 4 | kUpper, -1, {}},
        {"a walk from a unit key gives the next its prefix, an unknown name as it is",
         Then({Select(7), Pane(S, "GONE")}), {}, {{8, "GONE|01| "}}, 8, -1, {}},
        {"a destination walk from a unit key fills the lower label",
         Then({Select(8), Pane(D, "REC    2")}), {}, {{9, "|02|REC"}}, 9, -1, {}},
        {"a function double click goes to the key after the selected one, which loses its devices",
         Then({Make(3, {"Sources"}, ""), DropOn(3, true, S, {"CAM1    "}), Select(2), Function("Chop", "Panel Functions")}),
         {{3, "8 0 -1 -1"}}, {}, 3 | kUpper, -1, {}},
        {"another unit on a unit key empties its labels",
         Then({DropOn(8, true, S, {"VTR    3"}), Select(7), Function("Unit 0A", "Device Keys")}), {{8, "6 10 -1 -1"}},
         {{8, "|01|"}}, 8 | kUpper, -1, {}},
        {"a function no definition has takes the key's index", Then({Select(3), Function("Nothing", "Panel Functions")}),
         {{4, "8 4 -1 -1"}}, {}, 4 | kUpper, -1, {}},
        {"past the last key nothing changes but the selected key",
         Then({Select(23), Function("Unit 01", "Device Keys")}), {{23, "11 0 -1 -1"}}, {}, 24 | kUpper, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prompts().Reset();
        // Queued before the action, because the prompts come up while it runs.
        for (size_t i = 0; i < c.prompts.size(); ++i)
            Prompts().AnswerMessage(IDOK);
        // The pane mode is static and outlives an editor. A page list left armed would take the
        // double clicks these cases mean for the keys.
        CRlpEditor::SetPaneMode(CRlpEditor::PaneMode::PanelKeys);
        auto editor = Open("PANEL", "MKPDTA");
        c.act(*editor);
        for (const auto& [key, state] : c.keys)
            EXPECT_EQ(Key(*editor, key), state) << "key " << key;
        for (const auto& [key, labels] : c.labels)
            EXPECT_EQ(Labels(*editor, key), labels) << "key " << key;
        EXPECT_EQ(editor->GetCurrentButton(), c.word);
        EXPECT_EQ(editor->GetDefaultDestination(), c.defaultDestination);
        EXPECT_EQ(Prompts().Texts(), c.prompts);
        // No action may add or remove a key, not even the last case, which leaves 24 selected
        // although the keys end at 23.
        EXPECT_EQ(editor->GetButtons().GetButtonCount(), 24);
        // Open adds a panel only when its name is not listed, so this makes the next case start
        // from a newly added device.
        store.RemoveDevice("PANEL");
    }
}

// A drop on a page list fills its rows from the one under the drop, as many as there are rows
// left, and arms the list: the next double clicks of that side fill the rows after them, until
// a drop on a key hands the double clicks back to the keys.
TEST_F(MkpKeypadAssignTest, PageListsTakeDropsAndDoubleClicks)
{
    auto editor = Open("PANEL", "MKPMMB");
    // Rows 1020 to 1024 take the first five names and CAM 5 finds no row left. GONE still uses up
    // row 1022, whereas on unit keys an unknown name uses up no key.
    editor->DropOnPages(kSources, 1020, {"VTR    3", "CAM1    ", "GONE    ", "SRV    7", "SRC5    ", "CAM    5"});
    EXPECT_EQ(PageNames(*editor, kSources, 1024).back(), "SRC5    ");
    // Column 1 holds the 8-character name and column 2 the 4-character one, filled with blanks.
    EXPECT_EQ(editor->GetPages(kSources).GetValue(1021, 2), "C1  ");
    EXPECT_EQ(editor->GetPages(kSources).GetValue(1022, 2), "") << "a name no catalogue holds has no 4-character name";
    EXPECT_EQ(CRlpEditor::GetPaneMode(), CRlpEditor::PaneMode::SourceList);
    // One past the last row, so the next double click has nowhere to write and must not wrap round
    // to row 1.
    EXPECT_EQ(CRlpEditor::GetNextExcludeRow(), 1025);
    editor->OnSourceDblClk("CAM1    ");
    EXPECT_EQ(editor->GetPages(kSources).GetValue(1, 1), " ") << "past the last row";

    editor->DropOnPages(kDestinations, 2, {"MON    1"});
    // Both sides share one mode, so arming the destination list disarms the source list.
    EXPECT_EQ(CRlpEditor::GetPaneMode(), CRlpEditor::PaneMode::DestinationList);
    editor->OnDestinationDblClk("REC    2");
    editor->OnDestinationDblClk("MON    1");
    // Row 1 stays blank because the drop began at row 2. MON 1 stands in rows 2 and 4, as a list
    // may hold a device twice.
    EXPECT_EQ(PageNames(*editor, kDestinations, 4), (Strings{" ", "MON    1", "REC    2", "MON    1"}));
    EXPECT_EQ(editor->GetPages(kDestinations).GetValue(3, 2), "R  2");
    editor->OnSourceDblClk("VTR    3");
    EXPECT_EQ(PageNames(*editor, kSources, 1), Strings{" "}) << "the source list is not armed";

    editor->DropOnPages(kDestinations, 0, {"REC    2"});
    EXPECT_EQ(editor->GetPages(kDestinations).GetValue(0, 1), "8 Char\nDevice Name") << "a drop on the header row";
    // This drop also selects key 10, so the double click below goes to key 11, the unit key 01 of
    // this model.
    editor->DropOnKey(10, true, Drag(DragKind::Sources, {"VTR    3"}));
    EXPECT_EQ(CRlpEditor::GetPaneMode(), CRlpEditor::PaneMode::PanelKeys);
    editor->OnSourceDblClk("CAM1    ");
    EXPECT_EQ(Labels(*editor, 11), "CAM1|01| ");
}

}  // namespace
}  // namespace velk::test
