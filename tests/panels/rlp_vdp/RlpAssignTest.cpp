// The assignment rules of the RLP panels on their data face: drops of dragged devices on a key,
// double clicks in the panes, right clicks, and what a deletion replay stores.
#include <string>
#include <utility>
#include <vector>

#include "panels/rlp_vdp/RlpTestSupport.h"

namespace velk::test {
namespace {

using namespace rlpkey;

constexpr const char* kSd16 = "RLP-SD16";
constexpr const char* kXy = "RLP-XY/16";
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
    std::string message;
};

class RlpAssignTest : public RlpFamilyTest {
protected:
    void SetUp() override
    {
        RlpFamilyTest::SetUp();
        MakeController();
    }

    std::vector<std::string> AllKeys(const CRlpFamilyEditor& editor)
    {
        std::vector<std::string> keys;
        for (int key = 0; key < editor.GetButtons().GetButtonCount(); ++key)
            keys.push_back(KeyText(editor, key));
        return keys;
    }
};

TEST_F(RlpAssignTest, DropsFollowTheReadingOrderOfTheirKind)
{
    const DropCase cases[] = {
        {"a source whose group is on no key, on Src 1", kSd16, {}, {1, {kCam1}}, kSrc1, {}, kNoSourceGroup},
        {"the same on RLP-XY/16", kXy, {}, {1, {kCam1}}, kSrc1, {{kSrc1, kCam1}}, ""},
        {"once its group is on the keypad", kSd16, {{kCam1, kThree}}, {1, {kCam1}}, kSrc1, {{kSrc1, kCam1}}, ""},
        {"a first name the catalogue does not hold", kSd16, {{"CAM    1", kOne}}, {1, {"NOWHERE", "CAM    1"}},
         kSrc1, {}, kNoSourceGroup},
        {"three sources on Src 4", kSd16, {{"CAM    1", kOne}, {"VTR    1", kA}},
         {1, {"CAM    1", "CAM    2", "VTR    1"}}, kSrc4, {{kSrc4, "CAM    1"}, {kSrc5, "CAM    2"}, {53, "VTR    1"}}, ""},
        {"two sources on Src 8", kSd16, {{"CAM    1", kOne}}, {1, {"CAM    1", "CAM    2"}}, kSrc8,
         {{kSrc8, "CAM    1"}}, ""},
        {"six sources on the keypad key 3", kSd16, {},
         {1, {"CAM    1", "VTR    1", "CAM    2", kCam1, "CAM    1", "VTR    1"}}, kThree,
         {{kThree, "CAM| "}, {kA, "VTR| "}, {kTen, "CAM| "}, {27, "CAM| "}, {28, "CAM| "}, {29, "VTR| "}}, ""},
        {"a name the catalogue does not hold keeps the target", kXy, {}, {1, {"CAM    1", "NOWHERE", "VTR    1"}},
         kThree, {{kThree, "CAM| "}, {kA, "VTR| "}}, ""},
        {"past the last keypad key", kSd16, {}, {1, {"CAM    1", "VTR    1"}}, kNineteen, {{kNineteen, "CAM| "}}, ""},
        {"a destination on Dest 1 without its group", kSd16, {}, {2, {"MON    1"}}, kDest1, {}, kNoDestinationGroup},
        {"destinations on the keypad", kSd16, {}, {2, {"MON    1", "MON    2"}}, kA,
         {{kA, " |MON"}, {kTen, " |MON"}}, ""},
        {"destinations on Dest 4 of RLP-XY/16", kXy, {}, {2, {"MON    1", "MON    2"}}, kDest4,
         {{kDest4, "MON    1"}}, ""},
        {"a source on a destination key", kXy, {}, {1, {"CAM    1"}}, kDest1, {}, ""},
        {"a destination on a source key", kXy, {}, {2, {"MON    1"}}, kSrc1, {}, ""},
        {"a source on Salvo", kSd16, {}, {1, {"CAM    1"}}, kSalvo, {}, ""},
        {"a source on Take", kXy, {}, {1, {"CAM    1"}}, kTake, {}, ""},
        {"a key-function drag", kXy, {}, {3, {"CAM    1"}}, kOne, {}, ""},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = NewPanel(c.model);
        for (const auto& [name, key] : c.before)
            ASSERT_EQ(editor->DropOnKey({1, {name}}, key).assigned, 1);
        editor->SetCurrentButton(kSalvo);
        std::vector<std::string> expected = AllKeys(*editor);
        for (const auto& [key, text] : c.after)
            expected[static_cast<size_t>(key)] = text;

        const CRlpFamilyEditor::Outcome outcome = editor->DropOnKey(c.drag, c.key);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.assigned, static_cast<int>(c.after.size()));
        EXPECT_EQ(AllKeys(*editor), expected);
        EXPECT_EQ(editor->GetCurrentButton(), c.after.empty() ? kSalvo : c.after.back().first) << "the last key filled";
    }
}

// A drop that hits a key makes the panes assign to the keys again on RLP-XY/16 only; a drop
// that places a device does so on both.
TEST_F(RlpAssignTest, PaneModeAfterADrop)
{
    for (const auto& [model, onSalvo] : {std::pair{kSd16, 0}, std::pair{kXy, 1}}) {
        SCOPED_TRACE(model);
        auto editor = NewPanel(model);
        CRlpEditor::SetPaneMode(0);
        editor->DropOnKey({1, {"CAM    1"}}, kSalvo);
        EXPECT_EQ(CRlpEditor::GetPaneMode(), onSalvo);
        editor->DropOnKey({1, {"CAM    1"}}, kOne);
        EXPECT_EQ(CRlpEditor::GetPaneMode(), 1);
        EXPECT_EQ(editor->GetLastAssignedName(), "CAM    1");
    }
}

struct DoubleClickCase {
    const char* what;
    const char* model;
    int current;
    int side;
    const char* name;
    std::vector<std::pair<int, std::string>> after;
    std::string message;
    // The groups CAM (source) and MON (destination) are on the keypad key 1 first.
    bool groupsOnKeypad = true;
};

// A double click in a pane fills the key after the current button that has its role.
TEST_F(RlpAssignTest, DoubleClicksFillTheNextKeyOfTheCurrentButtonsRole)
{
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
        ASSERT_EQ(editor->DropOnKey({1, {"CAM    1"}}, kOne).assigned, 1);
        if (c.groupsOnKeypad) {
            ASSERT_EQ(editor->DropOnKey({2, {"MON    1"}}, kOne).assigned, 1);
        }
        if (c.current == kSrc1 || c.current == kSrc4 || c.current == kSrc8) {
            ASSERT_EQ(editor->DropOnKey({1, {"CAM    1"}}, c.current).assigned, 1);
        }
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
    auto editor = NewPanel(kSd16);
    ASSERT_EQ(editor->DropOnKey({1, {"CAM    1"}}, kOne).assigned, 1);
    ASSERT_EQ(editor->DropOnKey({1, {"CAM    1"}}, kSrc1).assigned, 1);
    CRlpEditor::SetPaneMode(0);
    CRlpEditor::SetNextExcludeRow(1);
    editor->OnSourceDblClk("CAM    2");
    EXPECT_EQ(editor->GetSourceExcludeList().GetValue(1, 1), "CAM    2");
    EXPECT_EQ(KeyText(*editor, 35), "") << "the keys are left alone";
    CRlpEditor::SetPaneMode(1);
    Prompts().AnswerMessage(IDOK);
    editor->OnSourceDblClk("VTR    1");
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{kNoSourceGroup});
    editor->OnSourceDblClk("CAM    2");
    EXPECT_EQ(KeyText(*editor, 35), "CAM    2");
}

TEST_F(RlpAssignTest, RightClicksClearTheHalfOrTheDevice)
{
    auto editor = NewPanel(kXy);
    ASSERT_EQ(editor->DropOnKey({1, {"CAM    1"}}, kOne).assigned, 1);
    ASSERT_EQ(editor->DropOnKey({2, {"MON    1"}}, kOne).assigned, 1);
    ASSERT_EQ(editor->DropOnKey({1, {"CAM    1"}}, kSrc1).assigned, 1);
    EXPECT_TRUE(editor->ClearKeyAssignment(kOne, false));
    EXPECT_EQ(KeyText(*editor, kOne), "CAM| ") << "the lower half: the destination group; three lines still";
    EXPECT_TRUE(editor->ClearKeyAssignment(kOne, true));
    EXPECT_EQ(KeyText(*editor, kOne), " | ");
    EXPECT_TRUE(editor->ClearKeyAssignment(kSrc1, true));
    EXPECT_EQ(KeyText(*editor, kSrc1), "");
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
        auto editor = NewPanel(model, name);
        ASSERT_EQ(editor->DropOnKey({1, {"CAM    1"}}, kOne).assigned, 1);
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
    ASSERT_EQ(replay.ApplyDeviceDeletions("REPLAY RLP-SD16"), 1);
    EXPECT_EQ(Read("REPLAY RLP-SD16"), before);

    // A device of a group on the keypad is listed in the source rows: its deletion is stored
    // even though no key held it.
    CQX7Editor controller(EditorContext{&store, {}});
    ASSERT_EQ(controller.LoadFromDataStore(CRlpEditor::kLoadStored, kController), 1);
    const std::string cam2 = controller.Sources.GetName8(2);
    std::vector<CSrcDestDeviceDef> kept;
    for (int slot = 0; slot < controller.Sources.GetSize(); ++slot)
        if (const CSrcDestDeviceDef* device = controller.Sources.GetDeviceAtSlot(slot); device && device->deviceIndex != 2)
            kept.push_back(*device);
    controller.Sources.ClearAll();
    for (const CSrcDestDeviceDef& device : kept)
        ASSERT_GE(controller.Sources.AddDevice(device), 0);
    ASSERT_EQ(controller.SaveToDataStore(kController), 1);
    ASSERT_NE(Read("REPLAY RLP-XY/16").find("CAM    2,"), std::string::npos);
    edit_message cam;
    cam.kind = CEditMessageQueues::kSourceDeleted;
    cam.name = cam2;
    store.QueueEditMessage(1, cam);
    ASSERT_EQ(Editor(kXy)->ApplyDeviceDeletions("REPLAY RLP-XY/16"), 1);
    EXPECT_EQ(Read("REPLAY RLP-XY/16").find("CAM    2,"), std::string::npos);
    EXPECT_NE(Read("REPLAY RLP-XY/16").find("CAM    1,"), std::string::npos);
}

}  // namespace
}  // namespace velk::test
