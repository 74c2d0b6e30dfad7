// The assignment rules of the RLP panels on their data face: drops of dragged devices on a key,
// double clicks in the panes, right clicks, and what a deletion replay stores.
#include <string>
#include <utility>
#include <vector>

#include "panels/rlp_vdp/RlpTestSupport.h"

namespace velk::test {
namespace {

using DragKind = DeviceDrag::Kind;

using namespace rlpkey;
using PaneMode = CRlpEditor::PaneMode;

// RLP-SD16 and RLP-XY/16 part ways on direct source keys. A drop on Src 1 is refused on RLP-SD16
// until the source's group is on a keypad key, while RLP-XY/16 takes it at once. A double click is
// stricter: there RLP-XY/16 refuses a source whose group is on no key as well.
constexpr const char* kSd16 = "RLP-SD16";
constexpr const char* kXy = "RLP-XY/16";
// The expected refusals are taken from the editor's own constants, so a change of their wording
// needs no change here. They are std::string so that they compare by content with Outcome::message
// and with the recorded prompts.
const std::string kNoSourceGroup = CRlpFamilyEditor::kNoSourceGroupMessage;
const std::string kNoDestinationGroup = CRlpFamilyEditor::kNoDestinationGroupMessage;

// A drop on a panel whose keypad already carries some groups.
struct DropCase {
    const char* what;
    const char* model;
    // Source groups put on keypad keys first (a drop of a device of the group on the key).
    std::vector<std::pair<std::string, int>> before;
    DeviceDrag drag;
    int key;
    // The keys changed, with what they show afterwards (KeyText).
    std::vector<std::pair<int, std::string>> after;
    // Empty both for a drop that assigns and for one the key ignores. Only a missing group brings
    // a text, so a case that expects nothing on a function key also proves that the refusal is
    // silent.
    std::string message;
};

// Shared by the tests of all the RLP faces below. Each test opens its own editors, but the pane
// mode and the next exclude row are static in CRlpEditor, so a test that depends on them sets them
// itself.
class RlpAssignTest : public RlpFamilyTest {
protected:
    // The base set-up runs first and the stored controller is made after it. It has to be in the
    // store before a panel is opened, and RlpDefaultDestinationTest loads it again to add devices.
    void SetUp() override
    {
        RlpFamilyTest::SetUp();
        MakeController();
    }

    // The position in the result is the key number, which lets a test overwrite single entries by
    // key. Comparing the whole vector also catches a change on a key that the case does not list.
    std::vector<std::string> AllKeys(const CRlpFamilyEditor& editor)
    {
        std::vector<std::string> keys;
        for (int key = 0; key < editor.GetButtons().GetButtonCount(); ++key)
            keys.push_back(KeyText(editor, key));
        return keys;
    }
};

// Several devices dropped together fill the keys after the target in the reading order of the
// target's kind of key, not in key number order, and stop at the last key of that kind without
// wrapping.
TEST_F(RlpAssignTest, DropsFollowTheReadingOrderOfTheirKind)
{
    // A keypad key shows "source group|destination group", a direct key the device's name. Six
    // sources on keypad key 3 fill kThree, kA, kTen, 27, 28 and 29 with their groups; three on Src
    // 4 fill Src 4, Src 5 and 53. An unknown name inside the list uses no key, so after CAM 1 and
    // NOWHERE, VTR 1 lands on kA. An unknown first name fails the group check on RLP-SD16, even
    // with CAM 1 behind it and its group on the keypad.
    const DropCase cases[] = {
        {"a source whose group is on no key, on Src 1", kSd16, {}, {DragKind::Sources, {kCam1}}, kSrc1, {}, kNoSourceGroup},
        {"the same on RLP-XY/16", kXy, {}, {DragKind::Sources, {kCam1}}, kSrc1, {{kSrc1, kCam1}}, ""},
        {"once its group is on the keypad", kSd16, {{kCam1, kThree}}, {DragKind::Sources, {kCam1}}, kSrc1, {{kSrc1, kCam1}}, ""},
        {"a first name the catalogue does not hold", kSd16, {{"CAM    1", kOne}}, {DragKind::Sources, {"NOWHERE", "CAM    1"}},
         kSrc1, {}, kNoSourceGroup},
        {"three sources on Src 4", kSd16, {{"CAM    1", kOne}, {"VTR    1", kA}},
         {DragKind::Sources, {"CAM    1", "CAM    2", "VTR    1"}}, kSrc4, {{kSrc4, "CAM    1"}, {kSrc5, "CAM    2"}, {53, "VTR    1"}}, ""},
        {"two sources on Src 8", kSd16, {{"CAM    1", kOne}}, {DragKind::Sources, {"CAM    1", "CAM    2"}}, kSrc8,
         {{kSrc8, "CAM    1"}}, ""},
        {"six sources on the keypad key 3", kSd16, {},
         {DragKind::Sources, {"CAM    1", "VTR    1", "CAM    2", kCam1, "CAM    1", "VTR    1"}}, kThree,
         {{kThree, "CAM| "}, {kA, "VTR| "}, {kTen, "CAM| "}, {27, "CAM| "}, {28, "CAM| "}, {29, "VTR| "}}, ""},
        {"a name the catalogue does not hold keeps the target", kXy, {}, {DragKind::Sources, {"CAM    1", "NOWHERE", "VTR    1"}},
         kThree, {{kThree, "CAM| "}, {kA, "VTR| "}}, ""},
        {"past the last keypad key", kSd16, {}, {DragKind::Sources, {"CAM    1", "VTR    1"}}, kNineteen, {{kNineteen, "CAM| "}}, ""},
        {"a destination on Dest 1 without its group", kSd16, {}, {DragKind::Destinations, {"MON    1"}}, kDest1, {}, kNoDestinationGroup},
        {"destinations on the keypad", kSd16, {}, {DragKind::Destinations, {"MON    1", "MON    2"}}, kA,
         {{kA, " |MON"}, {kTen, " |MON"}}, ""},
        {"destinations on Dest 4 of RLP-XY/16", kXy, {}, {DragKind::Destinations, {"MON    1", "MON    2"}}, kDest4,
         {{kDest4, "MON    1"}}, ""},
        {"a source on a destination key", kXy, {}, {DragKind::Sources, {"CAM    1"}}, kDest1, {}, ""},
        {"a destination on a source key", kXy, {}, {DragKind::Destinations, {"MON    1"}}, kSrc1, {}, ""},
        {"a source on Salvo", kSd16, {}, {DragKind::Sources, {"CAM    1"}}, kSalvo, {}, ""},
        {"a source on Take", kXy, {}, {DragKind::Sources, {"CAM    1"}}, kTake, {}, ""},
        {"a key-function drag", kXy, {}, {DragKind::Functions, {"CAM    1"}}, kOne, {}, ""},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = NewPanel(c.model);
        // The groups are set up through DropOnKey itself, and each of these drops has to fill
        // exactly one key. An empty list leaves the keypad without groups, which is what the
        // refusal cases need.
        for (const auto& [name, key] : c.before)
            ASSERT_EQ(editor->DropOnKey({DragKind::Sources, {name}}, key).assigned, 1);
        // The set-up drops have moved the current button. Salvo takes no device, so finding it
        // still current afterwards shows that the drop assigned nothing.
        editor->SetCurrentButton(kSalvo);
        // Taken after the set-up drops and before the drop under test, so the expected texts
        // include the groups already on the keypad. Only the keys listed in the case are then
        // replaced.
        std::vector<std::string> expected = AllKeys(*editor);
        for (const auto& [key, text] : c.after)
            expected[static_cast<size_t>(key)] = text;

        const CRlpFamilyEditor::Outcome outcome = editor->DropOnKey(c.drag, c.key);
        EXPECT_EQ(outcome.message, c.message);
        // Each entry of the case's key list stands for one assignment, and the last entry names
        // the key that must be current at the end. The entries therefore have to be in the order
        // in which the keys are filled.
        EXPECT_EQ(outcome.assigned, static_cast<int>(c.after.size()));
        EXPECT_EQ(AllKeys(*editor), expected);
        EXPECT_EQ(editor->GetCurrentButton(), c.after.empty() ? kSalvo : c.after.back().first) << "the last key filled";
    }
}

// A drop that hits a key makes the panes assign to the keys again on RLP-XY/16 only; a drop
// that places a device does so on both.
TEST_F(RlpAssignTest, PaneModeAfterADrop)
{
    // The second value is the pane mode expected after the drop on Salvo, a key that takes no
    // device: RLP-SD16 stays with the source list, RLP-XY/16 goes over to the panel keys.
    for (const auto& [model, onSalvo] : {std::pair{kSd16, PaneMode::SourceList}, std::pair{kXy, PaneMode::PanelKeys}}) {
        SCOPED_TRACE(model);
        auto editor = NewPanel(model);
        // The mode is static and outlives the editor. Without this line the second model would
        // start in PanelKeys, left by the first one's drop on key 1, and its check after Salvo
        // would prove nothing.
        CRlpEditor::SetPaneMode(PaneMode::SourceList);
        editor->DropOnKey({DragKind::Sources, {"CAM    1"}}, kSalvo);
        EXPECT_EQ(CRlpEditor::GetPaneMode(), onSalvo);
        editor->DropOnKey({DragKind::Sources, {"CAM    1"}}, kOne);
        EXPECT_EQ(CRlpEditor::GetPaneMode(), PaneMode::PanelKeys);
        EXPECT_EQ(editor->GetLastAssignedName(), "CAM    1");
    }
}

struct DoubleClickCase {
    const char* what;
    const char* model;
    int current;
    // 1 is the source pane and 2 the destination pane, as AssignToNextKey takes them.
    int side;
    const char* name;
    // Holds at most one entry, since a double click assigns one device. Empty means that no key
    // changes and the current button stays where it was.
    std::vector<std::pair<int, std::string>> after;
    std::string message;
    // The groups CAM (source) and MON (destination) are on the keypad key 1 first.
    bool groupsOnKeypad = true;
};

// A double click in a pane fills the key after the current button that has its role.
TEST_F(RlpAssignTest, DoubleClicksFillTheNextKeyOfTheCurrentButtonsRole)
{
    // The current button gives both the place and the role. After Src 1 comes key 35 with the
    // device's name, while after keypad key 10 comes 27 with the group only. From keypad key 1 a
    // destination goes to key 11 as " |MON". When the current button cannot take the pane's kind
    // of device, as with a source while Dest 1 is current, nothing happens and no message comes.
    const DoubleClickCase cases[] = {
        {"after Src 1", kSd16, kSrc1, 1, "CAM    2", {{35, "CAM    2"}}, ""},
        {"after Src 4 comes Src 5", kXy, kSrc4, 1, "CAM    2", {{kSrc5, "CAM    2"}}, ""},
        {"after Src 8 nothing", kSd16, kSrc8, 1, "CAM    2", {}, ""},
        {"after the keypad key 10", kSd16, kTen, 1, kCam1, {{27, "CAM| "}}, ""},
        {"a destination after Dest 1", kXy, kDest1, 2, "MON    2", {{kDest2, "MON    2"}}, ""},
        {"a destination after a keypad key", kSd16, kOne, 2, "MON    2", {{11, " |MON"}}, ""},
        {"a group on no key, on a direct key", kXy, kSrc1, 1, "VTR    1", {}, kNoSourceGroup},
        {"a destination group on no key", kSd16, kDest1, 2, "MON    1", {}, kNoDestinationGroup, false},
        {"a source while a destination key is current", kSd16, kDest1, 1, "CAM    1", {}, ""},
        {"a name the catalogue does not hold", kSd16, kOne, 1, "NOWHERE", {}, ""},
        {"no assignment yet: the current button names a function key", kXy, 0, 1, "CAM    1", {}, ""},
    };
    for (const DoubleClickCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = NewPanel(c.model);
        // CAM goes on the keypad in all cases, whatever groupsOnKeypad says; the flag decides only
        // about MON below. It has to come before the drop on a direct source key, which RLP-SD16
        // would otherwise refuse.
        ASSERT_EQ(editor->DropOnKey({DragKind::Sources, {"CAM    1"}}, kOne).assigned, 1);
        if (c.groupsOnKeypad) {
            ASSERT_EQ(editor->DropOnKey({DragKind::Destinations, {"MON    1"}}, kOne).assigned, 1);
        }
        // A case that starts from a direct source key has that key filled first, as it would be
        // after a real assignment. CAM 1 then belongs to the expected texts of that key. A new
        // case with another direct source key has to be added to this condition to start in the
        // same state.
        if (c.current == kSrc1 || c.current == kSrc4 || c.current == kSrc8) {
            ASSERT_EQ(editor->DropOnKey({DragKind::Sources, {"CAM    1"}}, c.current).assigned, 1);
        }
        // Must follow the drops, since each of them makes the key it filled the current button.
        editor->SetCurrentButton(c.current);
        std::vector<std::string> expected = AllKeys(*editor);
        for (const auto& [key, text] : c.after)
            expected[static_cast<size_t>(key)] = text;

        const CRlpFamilyEditor::Outcome outcome = editor->AssignToNextKey(c.side, c.name);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(AllKeys(*editor), expected);
        EXPECT_EQ(editor->GetCurrentButton(), c.after.empty() ? c.current : c.after.back().first);
    }
}

// The panes' double clicks reach the keys only in pane mode 1; the messages are shown.
TEST_F(RlpAssignTest, PaneDoubleClicksShowTheRefusal)
{
    // RLP-SD16 is used because it can refuse: CAM's group is put on the keypad and VTR's is not,
    // so one source of each group shows both outcomes from the same current button.
    auto editor = NewPanel(kSd16);
    ASSERT_EQ(editor->DropOnKey({DragKind::Sources, {"CAM    1"}}, kOne).assigned, 1);
    // This drop also leaves Src 1 current, which makes key 35 the next direct source key for the
    // double clicks below.
    ASSERT_EQ(editor->DropOnKey({DragKind::Sources, {"CAM    1"}}, kSrc1).assigned, 1);
    // Set only after the drops, because a drop that places a device switches the static pane mode
    // back to PanelKeys.
    CRlpEditor::SetPaneMode(PaneMode::SourceList);
    // The row is static as well. The double click writes the name into this row, and it is read
    // back from row 1, column 1.
    CRlpEditor::SetNextExcludeRow(1);
    editor->OnSourceDblClk("CAM    2");
    EXPECT_EQ(editor->GetSourceExcludeList().GetValue(1, 1), "CAM    2");
    EXPECT_EQ(KeyText(*editor, 35), "") << "the keys are left alone";
    CRlpEditor::SetPaneMode(PaneMode::PanelKeys);
    // The answer has to be ready before the double click that brings up the message.
    Prompts().AnswerMessage(IDOK);
    editor->OnSourceDblClk("VTR    1");
    // The whole list of prompts is compared, so this also shows that the double click in source
    // list mode raised none.
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{kNoSourceGroup});
    // The refusal has left Src 1 current, so the next accepted source still goes to key 35 and no
    // key is skipped.
    editor->OnSourceDblClk("CAM    2");
    EXPECT_EQ(KeyText(*editor, 35), "CAM    2");
}

TEST_F(RlpAssignTest, RightClicksClearTheHalfOrTheDevice)
{
    // Key 1 gets a source group and a destination group, so that clearing one half can be told
    // from clearing the whole key. In ClearKeyAssignment true means the upper half; DropOnKey's
    // flag works the other way round, with true for the lower half.
    auto editor = NewPanel(kXy);
    ASSERT_EQ(editor->DropOnKey({DragKind::Sources, {"CAM    1"}}, kOne).assigned, 1);
    ASSERT_EQ(editor->DropOnKey({DragKind::Destinations, {"MON    1"}}, kOne).assigned, 1);
    ASSERT_EQ(editor->DropOnKey({DragKind::Sources, {"CAM    1"}}, kSrc1).assigned, 1);
    EXPECT_TRUE(editor->ClearKeyAssignment(kOne, false));
    EXPECT_EQ(KeyText(*editor, kOne), "CAM| ") << "the lower half: the destination group; three lines still";
    EXPECT_TRUE(editor->ClearKeyAssignment(kOne, true));
    EXPECT_EQ(KeyText(*editor, kOne), " | ");
    EXPECT_TRUE(editor->ClearKeyAssignment(kSrc1, true));
    EXPECT_EQ(KeyText(*editor, kSrc1), "");
    // A function key holds no assignment, so the call reports false and the key keeps its label.
    EXPECT_FALSE(editor->ClearKeyAssignment(kTake, true));
    EXPECT_EQ(editor->GetButtons().GetUpperLabel(kTake), "Take");
}

// A replay stores a panel only when it names a deleted device; one that does not keeps its
// stored copy byte for byte.
TEST_F(RlpAssignTest, ReplayStoresOnlyWhatChanged)
{
    for (const char* model : {kSd16, kXy}) {
        SCOPED_TRACE(model);
        const std::string name = std::string("REPLAY ") + model;
        // Each model is stored under its own name, because the two halves of the test replay
        // different panels: RLP-SD16 for a deletion that changes nothing, RLP-XY/16 for one that
        // does.
        auto editor = NewPanel(model, name);
        ASSERT_EQ(editor->DropOnKey({DragKind::Sources, {"CAM    1"}}, kOne).assigned, 1);
        ASSERT_EQ(editor->StoreToDataStore(name), 1);
    }
    // A replay on another day would write another FILE_DATE.
    PanelEditorContext nextDay = Context();
    nextDay.localTime = [] { return LocalTime(2026, 12, 15, 9, 30, 0); };
    CRlpFamilyEditor replay(RlpModel(kSd16), nextDay);
    const std::string before = Read("REPLAY RLP-SD16");
    edit_message message;
    message.kind = CEditMessageQueues::kDestinationDeleted;
    message.name = "MON    1";  // on no key, its group on no key: the file does not name it
    store.QueueEditMessage(1, message);
    // The replay returns 1 although it stores nothing, so the result does not tell whether the
    // panel changed. Only the comparison of the file's bytes does.
    ASSERT_EQ(replay.ApplyDeviceDeletions("REPLAY RLP-SD16"), 1);
    EXPECT_EQ(Read("REPLAY RLP-SD16"), before);

    // A device of a group on the keypad is listed in the source rows: its deletion is stored
    // even though no key held it.
    ASSERT_NE(Read("REPLAY RLP-XY/16").find("CAM    2,"), std::string::npos);
    // The helper's own assertions end only the helper. The macro around the call stops this test
    // as well, so that the replay does not run on a catalogue that was changed halfway. The 2 is
    // the device index of CAM 2.
    ASSERT_NO_FATAL_FAILURE(DeleteFromCatalogue(store, kController, {2}, {}));
    ASSERT_EQ(Editor(kXy)->ApplyDeviceDeletions("REPLAY RLP-XY/16"), 1);
    EXPECT_EQ(Read("REPLAY RLP-XY/16").find("CAM    2,"), std::string::npos);
    // The source that was dropped on key 1 stays listed, so the replay took out the deleted device
    // and not its whole group.
    EXPECT_NE(Read("REPLAY RLP-XY/16").find("CAM    1,"), std::string::npos);
}

// --- the 38-key faces ---------------------------------------------------------------------

constexpr const char* kMx = "RLP-MX/16";
constexpr const char* kSx = "RLP-SX/16";
constexpr const char* kRlp2 = "RLP-2";
// Or-ed onto a key number, this names the lower half of the key in SetCurrentButton and
// GetCurrentButton. DropOnKey and ClearKeyAssignment take the half as a separate bool instead.
constexpr int kLower = CRlpFamilyEditor::kLowerHalf;

// An assignment made before a case: a drop of one device (sources or destinations) on a key or
// its lower half.
struct Before {
    DragKind kind;
    std::string name;
    int key;
    bool lowerHalf = false;
};

// Returns void because the ASSERT macros need it. A drop that fails ends only this function; the
// calling test goes on, already marked as failed. The last drop leaves its key current, so callers
// set the current button afterwards.
void Apply(CRlpFamilyEditor& editor, const std::vector<Before>& before)
{
    for (const Before& b : before)
        ASSERT_EQ(editor.DropOnKey({b.kind, {b.name}}, b.key, b.lowerHalf).assigned, 1) << b.name << " on " << b.key;
}

// The count and the current button are fields of their own here because a key can have two halves.
// Destinations on both halves of Dest give one entry, "MON    1/MON    2", but two assignments,
// and the current button then carries the kLower flag.
struct FaceDropCase {
    const char* what;
    const char* model;
    DeviceDrag drag;
    int key;
    bool lowerHalf;
    std::vector<std::pair<int, std::string>> after;
    int assigned;
    // The current button afterwards; -1: as it was.
    int current;
};

TEST_F(RlpAssignTest, DropsOnTheThirtyEightKeyFaces)
{
    // Keys with two halves show "upper/lower". Key order again differs from number order: on
    // RLP-MX/16 key 16 is followed by 4, on RLP-2 key 17 by 6. A drop on the upper half of Dest
    // runs on into the lower half and ends there, so the third destination is left out. On RLP-2
    // unknown names use up the drop: after NOWHERE, GONE and LOST, CAM 1 is no longer placed. On
    // RLP-MX/16 one unknown name between two destinations leaves no gap.
    const FaceDropCase cases[] = {
        {"five sources on the keypad key 16", kMx, {DragKind::Sources, {"CAM    1", "CAM    2", "VTR    1", kCam1, "CAM    1"}},
         mxkey::kSixteen, false,
         {{mxkey::kSixteen, "CAM| "}, {mxkey::kFour, "CAM| "}, {9, "VTR| "}, {10, "CAM| "}, {mxkey::kB, "CAM| "}}, 5,
         mxkey::kB},
        {"three sources on the keypad key 19", kSx, {DragKind::Sources, {"CAM    1", "VTR    1", "CAM    2"}}, mxkey::kNineteen, false,
         {{mxkey::kNineteen, "CAM| "}}, 1, mxkey::kNineteen},
        {"destinations with a name the catalogue does not hold between them", kMx,
         {DragKind::Destinations, {"MON    1", "NOWHERE", "MON    2"}}, mxkey::kOne, false, {{mxkey::kOne, " |MON"}, {2, " |MON"}}, 2, 2},
        {"a source on Take", kMx, {DragKind::Sources, {"CAM    1"}}, mxkey::kTake, false, {}, 0, -1},
        {"a destination on a level key", kSx, {DragKind::Destinations, {"MON    1"}}, mxkey::kLev1, false, {}, 0, -1},
        {"three destinations on the upper half of Dest", kRlp2, {DragKind::Destinations, {"MON    1", "MON    2", "MON    1"}}, rlp2key::kDest, false,
         {{rlp2key::kDest, "MON    1/MON    2"}}, 2, rlp2key::kDest | kLower},
        {"a destination on the lower half of Dest", kRlp2, {DragKind::Destinations, {"MON    2", "MON    1"}}, rlp2key::kDest, true,
         {{rlp2key::kDest, "/MON    2"}}, 1, rlp2key::kDest | kLower},
        {"three sources on the keypad key 17", kRlp2, {DragKind::Sources, {"CAM    1", "VTR    1", "CAM    2"}}, rlp2key::kSeventeen, false,
         {{rlp2key::kSeventeen, "CAM| "}, {rlp2key::kSix, "VTR| "}, {rlp2key::kSeven, "CAM| "}}, 3, rlp2key::kSeven},
        {"names the catalogue does not hold count toward the names taken", kRlp2,
         {DragKind::Sources, {"NOWHERE", "GONE", "LOST", "CAM    1"}}, rlp2key::kNineteen, false, {}, 0, -1},
        {"five sources on the direct keys", kRlp2, {DragKind::Sources, {"CAM    1", "VTR    1", "CAM    2", kCam1, "VTR    1"}}, rlp2key::kSrc1,
         false, {{rlp2key::kSrc1, "CAM    1"}, {rlp2key::kSrc2, "VTR    1"}, {rlp2key::kSrc3, "CAM    2"}, {rlp2key::kSrc4, kCam1}}, 4, rlp2key::kSrc4},
        {"a source on Dest", kRlp2, {DragKind::Sources, {"CAM    1"}}, rlp2key::kDest, false, {}, 0, -1},
        {"a destination on a direct source key", kRlp2, {DragKind::Destinations, {"MON    1"}}, rlp2key::kSrc1, false, {}, 0, -1},
        {"a source on Lock", kRlp2, {DragKind::Sources, {"CAM    1"}}, rlp2key::kLock, false, {}, 0, -1},
        {"a source on the model label", kRlp2, {DragKind::Sources, {"CAM    1"}}, rlp2key::kLabel, false, {}, 0, -1},
    };
    for (const FaceDropCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = NewPanel(c.model);
        // RLP-2's number for Take serves as the marker for all three models. It only has to be a
        // value that no case expects a drop to leave behind, so that -1 in the table can be
        // checked against it.
        editor->SetCurrentButton(rlp2key::kTake);
        std::vector<std::string> expected = AllKeys(*editor);
        for (const auto& [key, text] : c.after)
            expected[static_cast<size_t>(key)] = text;
        const CRlpFamilyEditor::Outcome outcome = editor->DropOnKey(c.drag, c.key, c.lowerHalf);
        // These faces refuse silently: a drop on a key that cannot take the device leaves the keys
        // and the message empty.
        EXPECT_EQ(outcome.message, "");
        EXPECT_EQ(outcome.assigned, c.assigned);
        EXPECT_EQ(AllKeys(*editor), expected);
        EXPECT_EQ(editor->GetCurrentButton(), c.current == -1 ? rlp2key::kTake : c.current);
    }
}

// A dragged name the catalogue holds makes the panes assign to the keys again on the 38-key
// faces even when the key takes nothing; a name it does not hold leaves the pane mode.
TEST_F(RlpAssignTest, PaneModeAfterADropOnAFunctionKey)
{
    for (const auto& [model, functionKey] : {std::pair{kMx, mxkey::kTake}, std::pair{kSx, mxkey::kLev1},
                                             std::pair{kRlp2, rlp2key::kTake}}) {
        SCOPED_TRACE(model);
        auto editor = NewPanel(model);
        // Set for each model, since the last drop for the model before it has left the static mode
        // at PanelKeys.
        CRlpEditor::SetPaneMode(PaneMode::SourceList);
        editor->DropOnKey({DragKind::Sources, {"NOWHERE"}}, functionKey);
        EXPECT_EQ(CRlpEditor::GetPaneMode(), PaneMode::SourceList);
        editor->DropOnKey({DragKind::Sources, {"CAM    1"}}, functionKey);
        EXPECT_EQ(CRlpEditor::GetPaneMode(), PaneMode::PanelKeys);
    }
}

// Assignments made beforehand go through Apply. The current button afterwards is given separately
// from the changed keys because it may carry the kLower flag, which a key number in the list does
// not.
struct FaceDoubleClickCase {
    const char* what;
    const char* model;
    std::vector<Before> before;
    int current;
    int side;
    const char* name;
    std::vector<std::pair<int, std::string>> after;
    // The current button afterwards; -1: as it was.
    int currentAfter;
};

TEST_F(RlpAssignTest, DoubleClicksOnTheThirtyEightKeyFaces)
{
    // A current button of 0 has two meanings here: on RLP-MX/16 it stands for the default
    // destination, on RLP-2 it is the caption key. Neither takes the double-clicked device in
    // these cases. The walk ends at the last key of a kind: Src 4 does not lead back to Src 1, and
    // nothing follows the lower half of Dest.
    const FaceDoubleClickCase cases[] = {
        {"a source after the keypad key 1", kMx, {}, mxkey::kOne, 1, "CAM    2", {{2, "CAM| "}}, 2},
        {"after the keypad key 16 comes 4", kSx, {}, mxkey::kSixteen, 2, "MON    2", {{mxkey::kFour, " |MON"}},
         mxkey::kFour},
        {"after the keypad key 19 nothing", kMx, {}, mxkey::kNineteen, 1, "CAM    2", {}, -1},
        {"a source while the default destination is current", kMx, {}, 0, 1, "CAM    2", {}, -1},
        {"after Src 3 comes Src 4", kRlp2, {}, rlp2key::kSrc3, 1, "VTR    1", {{rlp2key::kSrc4, "VTR    1"}}, rlp2key::kSrc4},
        {"after Src 4 nothing: no wrap-around", kRlp2, {}, rlp2key::kSrc4, 1, "VTR    1", {}, -1},
        {"after the keypad key 17 comes 6", kRlp2, {}, rlp2key::kSeventeen, 1, kCam1, {{rlp2key::kSix, "CAM| "}}, rlp2key::kSix},
        {"after the upper half of Dest its lower half", kRlp2, {{DragKind::Destinations, "MON    1", rlp2key::kDest}}, rlp2key::kDest, 2, "MON    2",
         {{rlp2key::kDest, "MON    1/MON    2"}}, rlp2key::kDest | kLower},
        {"after the lower half of Dest nothing", kRlp2, {}, rlp2key::kDest | kLower, 2, "MON    2", {}, -1},
        {"a destination after the last keypad key", kRlp2, {}, rlp2key::kNineteen, 2, "MON    2", {}, -1},
        {"a source while Dest is current", kRlp2, {}, rlp2key::kDest, 1, "CAM    1", {}, -1},
        {"before any assignment: the caption key", kRlp2, {}, 0, 2, "MON    1", {}, -1},
    };
    for (const FaceDoubleClickCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = NewPanel(c.model);
        // Has to run before the current button is set and the texts are taken, because its drops
        // change both.
        Apply(*editor, c.before);
        editor->SetCurrentButton(c.current);
        std::vector<std::string> expected = AllKeys(*editor);
        for (const auto& [key, text] : c.after)
            expected[static_cast<size_t>(key)] = text;
        const CRlpFamilyEditor::Outcome outcome = editor->AssignToNextKey(c.side, c.name);
        EXPECT_EQ(outcome.message, "");
        EXPECT_EQ(outcome.assigned, c.after.empty() ? 0 : 1);
        EXPECT_EQ(AllKeys(*editor), expected);
        EXPECT_EQ(editor->GetCurrentButton(), c.currentAfter == -1 ? c.current : c.currentAfter);
        // No case may set the default destination by the way, not even the one where it is the
        // current button, as the double click there comes from the source pane.
        EXPECT_EQ(editor->GetDefaultDestination(), "");
    }
}

// "RLP-2" has no destination exclude list: a destination double-clicked goes to its keys whatever
// the pane mode another panel left; its sources still go to the source exclude list in mode 0.
TEST_F(RlpAssignTest, Rlp2DestinationsIgnoreThePaneMode)
{
    auto editor = NewPanel(kRlp2);
    // Leaves the upper half of Dest current, so the double click on MON 2 has the lower half as
    // its next place.
    ASSERT_EQ(editor->DropOnKey({DragKind::Destinations, {"MON    1"}}, rlp2key::kDest).assigned, 1);
    CRlpEditor::SetPaneMode(PaneMode::DestinationList);
    editor->OnDestinationDblClk("MON    2");
    EXPECT_EQ(KeyText(*editor, rlp2key::kDest), "MON    1/MON    2");
    CRlpEditor::SetPaneMode(PaneMode::SourceList);
    CRlpEditor::SetNextExcludeRow(1);
    // Makes Src 1 current, which would send a source to Src 2 if the double click reached the
    // keys. The drop also switches the pane mode to PanelKeys, hence the second call to
    // SetPaneMode after it.
    ASSERT_EQ(editor->DropOnKey({DragKind::Sources, {"CAM    1"}}, rlp2key::kSrc1).assigned, 1);
    CRlpEditor::SetPaneMode(PaneMode::SourceList);
    editor->OnSourceDblClk("CAM    2");
    EXPECT_EQ(editor->GetSourceExcludeList().GetValue(1, 1), "CAM    2");
    // Src 2 is the key that would have been filled, so its being empty shows that the name went to
    // the exclude list alone.
    EXPECT_EQ(KeyText(*editor, rlp2key::kSrc2), "");
}

TEST_F(RlpAssignTest, RightClicksOnTheThirtyEightKeyFaces)
{
    auto mx = NewPanel(kMx);
    FillMx(*mx);
    EXPECT_TRUE(mx->ClearKeyAssignment(mxkey::kOne, true));
    EXPECT_EQ(KeyText(*mx, mxkey::kOne), " |MON");
    EXPECT_TRUE(mx->ClearKeyAssignment(mxkey::kOne, false));
    EXPECT_EQ(KeyText(*mx, mxkey::kOne), " | ");
    // A right click on this face also puts the default destination to the group rule, and the
    // result is true if that clears it. Key 1 has lost its destination group by now, but another
    // key still carries MON, so nothing changes.
    EXPECT_FALSE(mx->ClearKeyAssignment(mxkey::kTake, true)) << "MON 2's group is still on key 0";
    EXPECT_EQ(mx->GetDefaultDestination(), "MON    2");

    auto rlp2 = NewPanel(kRlp2);
    FillRlp2(*rlp2);
    // On Dest the halves are cleared one at a time, the lower one first, so the upper destination
    // has to survive the first click.
    EXPECT_TRUE(rlp2->ClearKeyAssignment(rlp2key::kDest, false));
    EXPECT_EQ(KeyText(*rlp2, rlp2key::kDest), "MON    2/");
    EXPECT_TRUE(rlp2->ClearKeyAssignment(rlp2key::kDest, true));
    EXPECT_EQ(KeyText(*rlp2, rlp2key::kDest), "/");
    EXPECT_TRUE(rlp2->ClearKeyAssignment(rlp2key::kSrc2, true));
    EXPECT_EQ(KeyText(*rlp2, rlp2key::kSrc2), "");
    EXPECT_TRUE(rlp2->ClearKeyAssignment(rlp2key::kOne, true));
    EXPECT_EQ(KeyText(*rlp2, rlp2key::kOne), " | ");
    EXPECT_FALSE(rlp2->ClearKeyAssignment(rlp2key::kTake, true));
    // A cleared key writes no row.
    const std::string file = rlp2->RenderConfigFile("P");
    // The text covers the section from its heading to the blank line that ends it, so a row for
    // the cleared Dest key would break the match. What remains below the headings is one line with
    // blank name and button columns and a Y.
    EXPECT_NE(file.find("[DIRECT_DESTINATION_DEFINITIONS_START]\r\n# Name  ,Name, Button  ,  Fix button\r\n"
                        "#  8    , 4  , Assigned,  assignment\r\n# ----  ,----, --------\r\n        ,    ,  ,Y\r\n\r\n"),
              std::string::npos);
}

// The default destination of "RLP-MX/16" and "RLP-SX/16": the strip's box takes a destination the
// keypad's destination groups allow, and refuses any other with the five-line message.
class RlpDefaultDestinationTest : public RlpAssignTest {
protected:
    // Works on the controller that the base set-up has stored and saves it again, so that panels
    // opened by the tests find the extra devices. Group 3 gets its long and its short name before
    // STU 1 refers to it. The device indexes 6 and 7 are the ones the tests pass to
    // IsDefaultDestinationAllowed.
    void SetUp() override
    {
        RlpAssignTest::SetUp();
        // "STU    1" of the group STU, and "MON1", which the controller puts in the group MON.
        CQX7Editor controller(EditorContext{&store, {}});
        ASSERT_EQ(controller.LoadFromDataStore(CRlpEditor::kLoadStored, kController), 1);
        ASSERT_EQ(controller.SetGroupName({3, "STU", -1}), 3);
        ASSERT_EQ(controller.SetGroupName4({3, "S", -1}), 3);
        AddDevice(controller.Destinations, 6, "STU    1", "S  1", 3, {1});
        AddDevice(controller.Destinations, 7, "MON1", "MN1", 2, {1});
        ASSERT_EQ(controller.SaveToDataStore(kController), 1);
    }

    // Spelled out in full, with the blanks before the line ends, because the test compares the
    // whole text. The device appears as "MON1" without padding, although the drop passes the name
    // as the catalogue gives it.
    static constexpr const char* kRefusal =
        "Cannot assign device \"MON1\" to default destination because there are \n"
        "destinations assigned to buttons but this device is not among them.\n"
        "\n"
        "Either assign \"MON1\" to a button (MON1 becomes the default destination) or \n"
        "remove all destination assignments from the buttons (MON1 becomes the dedicated destination)";
};

TEST_F(RlpDefaultDestinationTest, TheKeypadsDestinationGroupsDecide)
{
    for (const char* model : {kMx, kSx}) {
        SCOPED_TRACE(model);
        auto editor = NewPanel(model);
        // Read from the catalogue and not written as a literal, since the later comparisons with
        // the default destination need the name in exactly the form the controller gives.
        const std::string mon1 = editor->GetController().Destinations.GetName8(7);
        ASSERT_EQ(TrimBlanks(mon1), "MON1");
        // No destination group on any key: any destination.
        EXPECT_EQ(editor->IsDefaultDestinationAllowed(7), 1);
        EXPECT_EQ(editor->IsDefaultDestinationAllowed(99), 0) << "no device";
        // A source group on the keypad does not narrow the choice of the default destination; only
        // destination groups do, so the drop of MON1 that follows is still accepted.
        ASSERT_EQ(editor->DropOnKey({DragKind::Sources, {"CAM    1"}}, mxkey::kOne).assigned, 1);
        EXPECT_EQ(editor->DropOnDefaultDestination({DragKind::Destinations, {mon1}}).assigned, 1);
        EXPECT_EQ(editor->GetDefaultDestination(), mon1);
        EXPECT_EQ(editor->GetCurrentButton(), 0);
        EXPECT_EQ(editor->GetLastAssignedName(), mon1);

        // STU on a key: STU 1 is allowed, MON1 refused with the message, the default unchanged.
        ASSERT_EQ(editor->DropOnKey({DragKind::Destinations, {"STU    1"}}, mxkey::kZero).assigned, 1);
        // With STU as the only destination group on the keypad, index 6 (STU 1) passes, while
        // index 7 (MON1, group MON) and index 4 do not.
        EXPECT_EQ(editor->IsDefaultDestinationAllowed(6), 1);
        EXPECT_EQ(editor->IsDefaultDestinationAllowed(7), 0);
        EXPECT_EQ(editor->IsDefaultDestinationAllowed(4), 0);
        // Besides setting the default, an accepted drop on the box makes 0 the current button
        // again after the drop on the keypad key. The double click further down depends on that to
        // reach the default destination.
        EXPECT_EQ(editor->DropOnDefaultDestination({DragKind::Destinations, {"STU    1"}}).assigned, 1);
        const CRlpFamilyEditor::Outcome refused = editor->DropOnDefaultDestination({DragKind::Destinations, {mon1}});
        EXPECT_EQ(refused.assigned, 0);
        EXPECT_EQ(refused.message, kRefusal);
        EXPECT_EQ(editor->GetDefaultDestination(), "STU    1");
        EXPECT_EQ(editor->DropOnDefaultDestination({DragKind::Sources, {"CAM    1"}}).assigned, 0) << "a source drag";
        EXPECT_FALSE(editor->ClearKeyAssignment(mxkey::kTake, true)) << "an allowed default destination stays";

        // A double click while the default destination is current takes the destination as it is.
        editor->OnDestinationDblClk(mon1);
        EXPECT_EQ(editor->GetDefaultDestination(), mon1);
        // A right click on any key puts it to the rule again.
        EXPECT_TRUE(editor->ClearKeyAssignment(mxkey::kTake, true));
        // The click on Take reported true because it removed MON1, whose group is on no key. The
        // same click reported false above, while STU 1 was the default.
        EXPECT_EQ(editor->GetDefaultDestination(), "");
        EXPECT_EQ(editor->DefaultDestinationBoxText(), "Unassigned");
        EXPECT_EQ(editor->DropOnDefaultDestination({DragKind::Destinations, {"STU    1"}}).assigned, 1);
        editor->OnClearDefaultDestination();
        EXPECT_EQ(editor->GetDefaultDestination(), "");
    }
}

// A name the catalogue does not hold, dropped on the box: "RLP-MX/16" makes the panes assign to the
// keys again, "RLP-SX/16" leaves the pane mode.
TEST_F(RlpDefaultDestinationTest, BoxDropOfAnUnknownName)
{
    // Both models start in DestinationList mode, so PanelKeys as the expected value means that the
    // drop switched the mode even though it assigned nothing.
    const auto cases = {std::pair{kMx, PaneMode::PanelKeys}, std::pair{kSx, PaneMode::DestinationList}};
    for (const auto& [model, paneMode] : cases) {
        SCOPED_TRACE(model);
        auto editor = NewPanel(model);
        CRlpEditor::SetPaneMode(PaneMode::DestinationList);
        EXPECT_EQ(editor->DropOnDefaultDestination({DragKind::Destinations, {"NOWHERE"}}).assigned, 0);
        EXPECT_EQ(CRlpEditor::GetPaneMode(), paneMode);
        EXPECT_EQ(editor->GetDefaultDestination(), "");
    }
}

// Cancel clears the default destination on "RLP-SX/16" only; its OK stores the file with the
// default destination first, then clears the editor's.
TEST_F(RlpDefaultDestinationTest, SxCancelAndOkClearTheEditorsDefaultDestination)
{
    for (const auto& [model, cleared] : {std::pair{kMx, false}, std::pair{kSx, true}}) {
        SCOPED_TRACE(model);
        auto editor = NewPanel(model);
        ASSERT_EQ(editor->DropOnDefaultDestination({DragKind::Destinations, {"MON    2"}}).assigned, 1);
        editor->OnCancel();
        EXPECT_EQ(editor->GetDefaultDestination(), cleared ? "" : "MON    2");
        // Dropped a second time because Cancel has cleared the default on RLP-SX/16, and OK needs
        // one to store.
        ASSERT_EQ(editor->DropOnDefaultDestination({DragKind::Destinations, {"MON    2"}}).assigned, 1);
        EXPECT_EQ(editor->OnOK(0), 1);
        EXPECT_EQ(editor->GetDefaultDestination(), cleared ? "" : "MON    2");
        EXPECT_NE(Read("PANEL").find("MON    2,M  2,22,Y"), std::string::npos) << "stored with it";
        // A new editor is needed to check the stored panel, because the first one on RLP-SX/16 has
        // already cleared its own default destination.
        auto reopened = Editor(model);
        ASSERT_EQ(reopened->LoadDevice("PANEL", CRlpEditor::kLoadStored), 1);
        EXPECT_EQ(reopened->GetDefaultDestination(), "MON    2");
    }
}

// --- the button panels ---------------------------------------------------------------------

constexpr const char* k32 = "RLP-32";
constexpr const char* k64 = "RLP-64/8";

TEST_F(RlpAssignTest, DropsOnTheButtonPanels)
{
    using namespace btnkey;
    // Source keys run from 3 to 17 and from 22 to 38, so five sources on key 15 fill 15, 16, 17,
    // 22 and 23. RLP-64/8 goes through the upper halves first and then the lower ones: three
    // sources from 37 fill the upper halves of 37 and 38 and the lower half of 3. On RLP-32 an
    // unknown name costs one of the keys left: from 37 there are two, so NOWHERE and CAM 1 are
    // taken, CAM 1 lands on 37 and VTR 1 is dropped. On RLP-64/8 it costs none.
    const FaceDropCase cases[] = {
        {"five sources on key 15", k32, {DragKind::Sources, {"CAM    1", "CAM    2", "VTR    1", kCam1, "CAM    1"}}, 15, false,
         {{15, "CAM    1"}, {16, "CAM    2"}, {17, "VTR    1"}, {22, kCam1}, {23, "CAM    1"}}, 5, 23},
        {"a source on Protect", k32, {DragKind::Sources, {"CAM    1"}}, kProtect, false, {}, 0, -1},
        {"a source on the model label", k32, {DragKind::Sources, {"CAM    1"}}, kLabel, false, {}, 0, -1},
        {"a destination on a source key", k32, {DragKind::Destinations, {"MON    1"}}, kFirstSource, false, {}, 0, -1},
        {"a name the catalogue does not hold counts toward the keys left", k32, {DragKind::Sources, {"NOWHERE", "CAM    1", "VTR    1"}},
         37, false, {{37, "CAM    1"}}, 1, 37},
        {"five sources on the upper half of 16", k64, {DragKind::Sources, {"CAM    1", "CAM    2", "VTR    1", kCam1, "CAM    1"}}, 16,
         false, {{16, "CAM    1/"}, {17, "CAM    2/"}, {22, "VTR    1/"}, {23, "CAM1    /"}, {24, "CAM    1/"}}, 5, 24},
        {"three sources on the upper half of 37", k64, {DragKind::Sources, {"CAM    1", "CAM    2", "VTR    1"}}, 37, false,
         {{37, "CAM    1/"}, {38, "CAM    2/"}, {kFirstSource, "/VTR    1"}}, 3, kFirstSource | kLower},
        {"two sources on the lower half of 38", k64, {DragKind::Sources, {"CAM    1", "CAM    2"}}, kLastSource, true,
         {{kLastSource, "/CAM    1"}}, 1, kLastSource | kLower},
        {"a name the catalogue does not hold uses no key", k64, {DragKind::Sources, {"NOWHERE", "CAM    2"}}, kLastSource, false,
         {{kLastSource, "CAM    2/"}}, 1, kLastSource},
        {"three destinations on the upper half of dest", k64, {DragKind::Destinations, {"MON    1", "MON    2", "MON    1"}}, kDest, false,
         {{kDest, "MON    1/MON    2"}}, 2, kDest | kLower},
        {"a destination on the lower half of dest", k64, {DragKind::Destinations, {"MON    2", "MON    1"}}, kDest, true,
         {{kDest, "/MON    2"}}, 1, kDest | kLower},
        {"a source on dest", k64, {DragKind::Sources, {"CAM    1"}}, kDest, false, {}, 0, -1},
        {"a destination on a source key", k64, {DragKind::Destinations, {"MON    1"}}, kFirstSource, false, {}, 0, -1},
        {"a source on a level key", k64, {DragKind::Sources, {"CAM    1"}}, kLevel1, true, {}, 0, -1},
    };
    for (const FaceDropCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = NewPanel(c.model);
        editor->SetCurrentButton(rlp2key::kTake);
        // Starts from a mode other than PanelKeys, because the faces above switch to PanelKeys
        // after a drop and the check at the end of the loop has to show that these do not.
        CRlpEditor::SetPaneMode(PaneMode::SourceList);
        std::vector<std::string> expected = AllKeys(*editor);
        for (const auto& [key, text] : c.after)
            expected[static_cast<size_t>(key)] = text;
        const CRlpFamilyEditor::Outcome outcome = editor->DropOnKey(c.drag, c.key, c.lowerHalf);
        EXPECT_EQ(outcome.message, "");
        EXPECT_EQ(outcome.assigned, c.assigned);
        EXPECT_EQ(AllKeys(*editor), expected);
        EXPECT_EQ(editor->GetCurrentButton(), c.current == -1 ? rlp2key::kTake : c.current);
        EXPECT_EQ(CRlpEditor::GetPaneMode(), PaneMode::SourceList) << "the button panels leave the panes' mode alone";
    }
    // The mode is static and these panels never switch it back, so it is reset here for whatever
    // runs next in the same process.
    CRlpEditor::SetPaneMode(PaneMode::PanelKeys);
}

// The double clicks walk the source keys from the current button whatever key it is (after 17
// comes 22; "RLP-64/8" walks the upper halves, then the lower halves, as a drop does) and stop
// after the last; a destination goes to "RLP-64/8"'s dest key, upper half first.
TEST_F(RlpAssignTest, DoubleClicksOnTheButtonPanels)
{
    using namespace btnkey;
    // The walk goes by key number, so Protect, which lies between the two rows, leads to 22. On
    // RLP-64/8 the lower half counts only if the current button is a source key: after the upper
    // half of 38 comes the lower half of 3, but from the lower half of dest a source goes to the
    // upper half of 22. Destinations take turns on the two halves of dest, so the upper half
    // follows the lower one again, where RLP-2 would stop.
    const FaceDoubleClickCase cases[] = {
        {"from Level 1 the first source key", k32, {}, kLevel1, 1, "CAM    2", {{kFirstSource, "CAM    2"}}, kFirstSource},
        {"after 17 comes 22", k32, {}, kLastOfRow1, 1, "CAM    2", {{kFirstOfRow2, "CAM    2"}}, kFirstOfRow2},
        {"from Protect the next source key", k32, {}, kProtect, 1, "CAM    2", {{kFirstOfRow2, "CAM    2"}}, kFirstOfRow2},
        {"after 38 nothing", k32, {}, kLastSource, 1, "CAM    2", {}, -1},
        {"a name the catalogue does not hold", k32, {}, kLevel1, 1, "NOWHERE", {}, -1},
        {"from Level 1 the upper half of 3", k64, {}, kLevel1, 1, "CAM    2", {{kFirstSource, "CAM    2/"}}, kFirstSource},
        {"after the upper half of 17 that of 22", k64, {}, kLastOfRow1, 1, "VTR    1", {{kFirstOfRow2, "VTR    1/"}},
         kFirstOfRow2},
        {"after the upper half of 38 the lower half of 3", k64, {}, kLastSource, 1, "VTR    1",
         {{kFirstSource, "/VTR    1"}}, kFirstSource | kLower},
        {"after the lower half of 5 that of 6", k64, {}, 5 | kLower, 1, "CAM    1", {{6, "/CAM    1"}}, 6 | kLower},
        {"after the lower half of 38 nothing", k64, {}, kLastSource | kLower, 1, "CAM    1", {}, -1},
        {"a source while dest is current", k64, {}, kDest | kLower, 1, "CAM    1", {{kFirstOfRow2, "CAM    1/"}},
         kFirstOfRow2},
        {"a destination: the upper half of dest", k64, {}, kLevel1, 2, "MON    1", {{kDest, "MON    1/"}}, kDest},
        {"after the upper half of dest its lower half", k64, {{DragKind::Destinations, "MON    1", kDest}}, kDest, 2, "MON    2",
         {{kDest, "MON    1/MON    2"}}, kDest | kLower},
        {"after the lower half of dest the upper half again", k64, {}, kDest | kLower, 2, "MON    2",
         {{kDest, "MON    2/"}}, kDest},
    };
    for (const FaceDoubleClickCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = NewPanel(c.model);
        Apply(*editor, c.before);
        editor->SetCurrentButton(c.current);
        std::vector<std::string> expected = AllKeys(*editor);
        for (const auto& [key, text] : c.after)
            expected[static_cast<size_t>(key)] = text;
        EXPECT_EQ(editor->AssignToNextKey(c.side, c.name).assigned, c.after.empty() ? 0 : 1);
        EXPECT_EQ(AllKeys(*editor), expected);
        EXPECT_EQ(editor->GetCurrentButton(), c.currentAfter == -1 ? c.current : c.currentAfter);
    }
}

// "RLP-32"'s default destination: any destination of the catalogue, from the destination pane
// whatever the current button, from a drop on the strip's box (its first name only); a name the
// catalogue lacks leaves none; the box names it or nothing.
TEST_F(RlpAssignTest, Rlp32DefaultDestination)
{
    auto editor = NewPanel(k32);
    // A source key is made current to show that a destination does not need a matching current
    // button here, and that setting the default leaves the current button alone, unlike on
    // RLP-MX/16 and RLP-SX/16.
    editor->SetCurrentButton(btnkey::kFirstSource);
    CRlpEditor::SetPaneMode(PaneMode::SourceList);
    editor->OnDestinationDblClk("MON    1");
    EXPECT_EQ(editor->GetDefaultDestination(), "MON    1") << "no destination exclude list: the pane mode does not matter";
    EXPECT_EQ(editor->GetCurrentButton(), btnkey::kFirstSource);
    EXPECT_EQ(editor->DropOnDefaultDestination({DragKind::Destinations, {"MON    2", "MON    1"}}).assigned, 1);
    EXPECT_EQ(editor->GetDefaultDestination(), "MON    2");
    EXPECT_EQ(editor->GetCurrentButton(), btnkey::kFirstSource);
    EXPECT_EQ(editor->DefaultDestinationBoxText(), "MON    2");
    EXPECT_EQ(editor->DropOnDefaultDestination({DragKind::Sources, {"CAM    1"}}).assigned, 0) << "a source drag";
    // The result is 0 as for the source drag before it, but the effect differs: the unknown name
    // also removes MON 2 as the default.
    EXPECT_EQ(editor->DropOnDefaultDestination({DragKind::Destinations, {"NOWHERE"}}).assigned, 0);
    EXPECT_EQ(editor->GetDefaultDestination(), "");
    // The box of this model is blank without a default destination, where RLP-MX/16 and RLP-SX/16
    // show "Unassigned".
    EXPECT_EQ(editor->DefaultDestinationBoxText(), "");
    EXPECT_EQ(CRlpEditor::GetPaneMode(), PaneMode::SourceList);
    CRlpEditor::SetPaneMode(PaneMode::PanelKeys);
    editor->OnDestinationDblClk("MON    1");
    editor->OnClearDefaultDestination();
    EXPECT_EQ(editor->GetDefaultDestination(), "");
    // OK (the working view passes 1) stores the panel.
    editor->OnDestinationDblClk("MON    1");
    EXPECT_EQ(editor->OnOK(1), 1);
    // The text includes the end mark of the file, so it checks that the default destination is the
    // last row written as well as that it is there.
    EXPECT_NE(Read("PANEL").find("MON    1,M  1,22,Y\r\n\r\n\r\n[END_CONFIG_FILE]"), std::string::npos);
}

TEST_F(RlpAssignTest, RightClicksOnTheButtonPanels)
{
    using namespace btnkey;
    auto rlp32 = NewPanel(k32);
    Fill32(*rlp32);
    EXPECT_FALSE(rlp32->ClearKeyAssignment(kLevel1, true));
    // The keys of RLP-32 have a single assignment, so the flag for the lower half clears the whole
    // key.
    EXPECT_TRUE(rlp32->ClearKeyAssignment(kFirstOfRow2, false));
    EXPECT_EQ(KeyText(*rlp32, kFirstOfRow2), "");
    EXPECT_EQ(KeyText(*rlp32, kLastOfRow1), "CAM    1");
    // A right click does not put the default destination to a group rule on this model, so it
    // stays.
    EXPECT_EQ(rlp32->GetDefaultDestination(), "MON    2");

    auto rlp64 = NewPanel(k64);
    Fill64(*rlp64);
    // Puts a source on the upper half of key 3 first, so that clearing the lower half has
    // something it must leave in place.
    ASSERT_EQ(rlp64->DropOnKey({DragKind::Sources, {"CAM    2"}}, kFirstSource).assigned, 1);
    EXPECT_TRUE(rlp64->ClearKeyAssignment(kFirstSource, false));
    EXPECT_EQ(KeyText(*rlp64, kFirstSource), "CAM    2/") << "only the lower half";
    EXPECT_TRUE(rlp64->ClearKeyAssignment(kDest, true));
    EXPECT_EQ(KeyText(*rlp64, kDest), "/MON    2");
    EXPECT_FALSE(rlp64->ClearKeyAssignment(kLabel, true));
    // The label key keeps its caption, which reads "RLP-64" and not the full model name
    // "RLP-64/8".
    EXPECT_EQ(rlp64->GetButtons().GetUpperLabel(kLabel), "RLP-64");
}

// Deleting a source that is on two "RLP-32" keys empties both.
TEST_F(RlpAssignTest, Rlp32ReplayEmptiesEveryKeyOfTheSource)
{
    auto editor = NewPanel(k32, "TWICE");
    // The three names fill keys 5, 6 and 7 in this order, which puts CAM 2 on both sides of CAM 1.
    ASSERT_EQ(editor->DropOnKey({DragKind::Sources, {"CAM    2", "CAM    1", "CAM    2"}}, 5).assigned, 3);
    ASSERT_EQ(editor->StoreToDataStore("TWICE"), 1);
    ASSERT_NO_FATAL_FAILURE(DeleteFromCatalogue(store, kController, {2}, {}));
    Editor(k32)->ApplyDeviceDeletions("TWICE");
    EXPECT_EQ(Read("TWICE").find("CAM    2"), std::string::npos);
    // The keys are checked in an editor opened from the stored panel, since the first editor still
    // holds the assignments from before the replay. CAM 1 has to be on key 6 as before: emptied
    // keys leave a gap and the others do not move up.
    auto reopened = Editor(k32);
    ASSERT_EQ(reopened->LoadDevice("TWICE", CRlpEditor::kLoadStored), 1);
    EXPECT_EQ(KeyText(*reopened, 5), "");
    EXPECT_EQ(KeyText(*reopened, 6), "CAM    1");
    EXPECT_EQ(KeyText(*reopened, 7), "");
}

}  // namespace
}  // namespace velk::test
