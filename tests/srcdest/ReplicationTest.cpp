/*
 * Covers the replication of a device row, from splitting its names to the rows of the copies. A
 * name is split by its group into a base and a number, the digits of both numbers limit how many
 * copies are allowed, and each copy's names are composed again from the base and the next number.
 * The first tests call the free functions with plain values. The fixture tests take the same path
 * through CSrcDestEditor on a small list filled in code, with ValuesFor() collecting what
 * ReplicateDevice() needs.
 */
#include <gtest/gtest.h>

#include "srcdest/Replication.h"
#include "srcdest/SrcDestEditor.h"
#include "support/ScriptedPrompt.h"

namespace {

using velk::test::Prompts;

// The copies allowed are the largest number less the starting one: from "98" to 99 leaves 1. When
// both names carry a number the tighter one decides, so "01" with "1" stops at 9 and allows 8.
TEST(Replication, DigitRules)
{
    struct Case {
        const char* number8;
        const char* number4;
        const char* base4;
        int digits8;
        int digits4;
        int allowed;
        ReplicaMode mode;
        int largest;
    };
    // In Hex the last digit alone counts: "0A" has two digits but stops at 15, which leaves 15 -
    // 10 = 5, and "AF" has nothing left. An X at the end selects Hex2, with 9 copies.
    const Case cases[] = {
        {"98", "98", "CA", 2, 2, 1, ReplicaMode::Decimal, 99},
        {"01", "1", "CAM", 2, 1, 8, ReplicaMode::Decimal, 9},     // the short name's digit limits
        {"05", "", "CAM", 2, 0, 0, ReplicaMode::Decimal, 0},      // 4-char name without a number
        {"05", "", "", 2, 0, 94, ReplicaMode::Decimal, 99},       // no 4-char name at all
        {"95", "5", "C", 2, 1, 4, ReplicaMode::Decimal, 9},
        {"0A", "0A", "CA", 2, 2, 5, ReplicaMode::Hex, 15},        // 0B to 0F
        {"0A", "", "CAM", 2, 0, 5, ReplicaMode::Hex, 15},
        {"AF", "F", "C", 2, 1, 0, ReplicaMode::Hex, 15},
        {"AX", "X", "C", 2, 1, 9, ReplicaMode::Hex2, 9},
    };
    for (const Case& c : cases) {
        const ReplicaDigits digits = CheckReplicaDigits(c.number8, c.number4, c.base4, c.digits8, c.digits4);
        EXPECT_EQ(digits.allowed, c.allowed) << c.number8 << "/" << c.number4;
        EXPECT_EQ(digits.mode, c.mode) << c.number8 << "/" << c.number4;
        EXPECT_EQ(digits.largest, c.largest) << c.number8 << "/" << c.number4;
    }
}

TEST(Replication, NumbersAndComposedNames)
{
    // Leading zeros are kept, so the number stays as wide as it was.
    EXPECT_EQ(NextReplicaNumber("01", 1, ReplicaMode::Decimal), "02");
    // Nothing stops the number from growing a digit here, so the limit from CheckReplicaDigits has
    // to be applied beforehand.
    EXPECT_EQ(NextReplicaNumber("9", 1, ReplicaMode::Decimal), "10");
    EXPECT_EQ(NextReplicaNumber("0A", 1, ReplicaMode::Hex), "0B");
    // A blank number gives an empty one and does not start counting at 1.
    EXPECT_EQ(NextReplicaNumber("  ", 1, ReplicaMode::Decimal), "");
    std::string name8;
    std::string name4;
    // Names come out in capitals with the number at the right end: CAM, three blanks and 02 make 8
    // characters; CM, one blank and 2 make 4.
    ComposeReplicaNames("cam", "02", "cm", "2", name8, name4);
    EXPECT_EQ(name8, "CAM   02");
    EXPECT_EQ(name4, "CM 2");
    // The base fills 7 of the 8 places, so of "12" just the 2 finds room. An empty number leaves
    // the base padded with blanks.
    ComposeReplicaNames("CAMERA1", "12", "C", "", name8, name4);
    EXPECT_EQ(name8, "CAMERA12") << "the base's own characters win";
    EXPECT_EQ(name4, "C   ");
}

// A source list "CAM   01" (index 0) and "CAM   03" (index 5) in the groups CAM (8 characters,
// extension 2) and CAM (4 characters, extension 1); levels 1 "VID", 2 "AUD", 3 "TC".
class ReplicateInEditor : public ::testing::Test {
protected:
    CSrcDestEditor editor;

    void SetUp() override
    {
        CQX7Editor& model = editor.Model();
        model.AddLevel({1, "VID", "Analog Video", 1, "0", "", 4095});
        model.AddLevel({2, "AUD", "AES Audio", 3, "0", "", 4095});
        model.AddLevel({3, "TC", "AES Audio", 3, "0", "", 4095});
        // The groups come before the sources and must be the first in their tables, because
        // AddSource refers to both by index 0.
        model.SetGroupName({-1, "CAM", 2});
        model.SetGroupName4({-1, "CAM", 1});
        // 4095 is shown as DISC and -1 is a level without a number.
        AddSource(model, 0, "CAM   01", "CAM1", {4095, 10, -1});
        AddSource(model, 5, "CAM   03", "CAM3", {7, 30, -1});
        editor.SetListType(7);
        // The rows are built from the model, so the list is built after the sources are in.
        editor.BuildList();
    }

    static void AddSource(CQX7Editor& model, int index, const std::string& name8, const std::string& name4,
                          std::array<int, 3> levels)
    {
        CSrcDestDeviceDef device;
        device.deviceIndex = index;
        device.name8 = name8;
        device.name4 = name4;
        device.group = 0;
        device.group4 = 0;
        device.inUse = 1;
        device.levelCount = 16;
        for (int i = 0; i < 3; ++i)
            device.levels[static_cast<size_t>(i)] = levels[static_cast<size_t>(i)];
        model.Sources.AddDevice(device);
    }

    // Takes the names from the row's cells and splits them by that row's groups. Groups are preset
    // to 0, so a row of another group has to set its own, and the increments are left to the
    // caller.
    ReplicationValues ValuesFor(int row, int count)
    {
        ReplicationValues values;
        values.name8 = editor.List().Cell(row, 2);
        values.name4 = editor.List().Cell(row, 3);
        values.split = editor.SplitRowNames(values.name8, values.name4, row);
        values.group8 = 0;
        values.group4 = 0;
        values.count = count;
        return values;
    }

    // Reads in display order, so the expected values depend on how the list is sorted at that
    // moment.
    std::vector<std::string> Column(int column)
    {
        std::vector<std::string> cells;
        for (int row = 0; row < editor.List().RowCount(); ++row)
            cells.push_back(editor.List().Cell(row, column));
        return cells;
    }
};

// The extension size says where to cut: the last 2 of 8 characters and the last 1 of 4 are the
// number. The blanks between base and number are not kept in the base.
TEST_F(ReplicateInEditor, SplitsByGroup)
{
    const ReplicaSplit split = editor.SplitRowNames("CAM   01", "CAM1", 0);
    EXPECT_EQ(split.base8, "CAM");
    EXPECT_EQ(split.number8, "01");
    EXPECT_EQ(split.digits8, 2);
    EXPECT_EQ(split.base4, "CAM");
    EXPECT_EQ(split.number4, "1");
    EXPECT_EQ(split.digits4, 1);
}

// A name whose last letter stands across the group's edge splits before that letter.
TEST_F(ReplicateInEditor, SplitKeepsALetterAcrossTheGroupsEdgeWhole)
{
    // The letter takes two bytes, so the cut after 6 of the 8 bytes would fall inside it; it moves
    // to 5 and the number gets three bytes. In the short name the cut after byte 3 moves to 2. The
    // literals are split because a 1 directly after \x89 would be read as part of the escape.
    const ReplicaSplit split = editor.SplitRowNames("CAMER\xC3\x89" "1", "CA\xC3\x89", 0);
    EXPECT_EQ(split.base8, "CAMER");
    EXPECT_EQ(split.number8, "\xC3\x89" "1");
    EXPECT_EQ(split.base4, "CA");
    EXPECT_EQ(split.number4, "\xC3\x89");
}

TEST_F(ReplicateInEditor, CopiesSkipUsedNumbersAndTakeLowestFreeIndexes)
{
    // Three copies from 01 reach 05, because 03 is in use and skipped without counting as a copy.
    ReplicationValues values = ValuesFor(0, 3);
    values.incrementLevels = true;
    // The increments go by level number less one.
    values.increments[1] = 1;     // AUD counts up
    values.increments[0] = 4095;  // VID becomes DISC in every copy (it was DISC, read as none)
    editor.ReplicateDevice(values, 0);
    // Puts the rows in name order for the comparisons. The copies took the indexes 1, 2 and 3, and
    // 5 stands between them because CAM 03 does.
    editor.List().ResetSort();
    EXPECT_EQ(Column(2), (std::vector<std::string>{"CAM   01", "CAM   02", "CAM   03", "CAM   04", "CAM   05"}));
    EXPECT_EQ(Column(3), (std::vector<std::string>{"CAM1", "CAM2", "CAM3", "CAM4", "CAM5"}));
    // Indexes 0 and 5 are taken by the stored rows.
    EXPECT_EQ(Column(1), (std::vector<std::string>{"0", "1", "5", "2", "3"}));
    EXPECT_EQ(Column(4), (std::vector<std::string>{"DISC", "DISC", "7", "DISC", "DISC"}));
    // The number rises by one with each copy made, not with the number in the name: CAM 04 is the
    // second copy and gets 12.
    EXPECT_EQ(Column(5), (std::vector<std::string>{"10", "11", "30", "12", "13"}));
    EXPECT_EQ(Column(6), (std::vector<std::string>{"    ", "", "    ", "", ""})) << "no number stays none";
}

TEST_F(ReplicateInEditor, WithoutIncrementsCopiesKeepTheNumbersButNotDisc)
{
    ReplicationValues values = ValuesFor(0, 1);
    values.incrementLevels = false;
    editor.ReplicateDevice(values, 0);
    // The new copy is the selected row afterwards, which is how it is found.
    const int row = editor.List().SelectedRows().front();
    EXPECT_EQ(editor.List().Cell(row, 2), "CAM   02");
    // DISC is not carried over; the copy has no number on that level.
    EXPECT_EQ(editor.List().Cell(row, 4), "");
    EXPECT_EQ(editor.List().Cell(row, 5), "10");
}

TEST_F(ReplicateInEditor, TooManyCopiesForTheDigitsAreRefused)
{
    ReplicationValues values = ValuesFor(0, 9);  // the 4-character digit allows 8
    Prompts().AnswerMessage(velk::IDOK);
    editor.ReplicateDevice(values, 0);
    // The check comes before the first copy, so a refusal adds no rows at all.
    EXPECT_EQ(editor.List().RowCount(), 2);
    ASSERT_EQ(Prompts().Texts().size(), 1u);
    EXPECT_EQ(Prompts().Texts()[0],
              "Number of digits in one of the device names (CAM   01 or CAM1) allows auto increment to only 8.  Either "
              "specify starting device names with more digits or reduce the number of replications for the device.");
}

// A 4-character group stored with a size its name leaves no room for (VTR with 2) splits by the
// room: the copies keep the group's name and count with their 8-character names.
TEST_F(ReplicateInEditor, AGroupStoredWiderThanItsRoomSplitsByTheRoom)
{
    CQX7Editor& model = editor.Model();
    const int group8 = model.SetGroupName({-1, "VTR", 5});
    // VTR takes 3 of the 4 characters, so there is room for one digit although the group says 2.
    // Cutting by the stored size would leave "VT" as the base.
    const int group4 = model.SetGroupName4({-1, "VTR", 2});
    CSrcDestDeviceDef device;
    device.deviceIndex = 9;
    device.name8 = "VTR    1";
    device.name4 = "VTR1";
    device.group = group8;
    device.group4 = group4;
    device.inUse = 1;
    device.levelCount = 16;
    model.Sources.AddDevice(device);
    // The device went straight into the model, so the list has to be built again to show it.
    editor.BuildList();
    int row = 0;
    while (row < editor.List().RowCount() && editor.List().Cell(row, 2) != "VTR    1")
        ++row;
    ASSERT_LT(row, editor.List().RowCount());
    ReplicationValues values = ValuesFor(row, 2);
    EXPECT_EQ(values.split.base4, "VTR");
    EXPECT_EQ(values.split.number4, "1");
    // Replaces the preset group 0, which is CAM here.
    values.group8 = group8;
    values.group4 = group4;
    editor.ReplicateDevice(values, row);
    editor.List().ResetSort();
    EXPECT_EQ(Column(2), (std::vector<std::string>{"CAM   01", "CAM   03", "VTR    1", "VTR    2", "VTR    3"}));
    EXPECT_EQ(Column(3), (std::vector<std::string>{"CAM1", "CAM3", "VTR1", "VTR2", "VTR3"}));
}

}  // namespace
