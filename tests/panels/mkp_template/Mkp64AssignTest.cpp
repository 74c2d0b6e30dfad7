// The 64-, 128- and 192-key panels' assignment rules on the data: right click, the pane
// double-click walk, the default-destination rule and the deletion replay by index.
#include <string>

#include <gtest/gtest.h>

#include "panels/framework/ButtonList.h"
#include "panels/mkp_template/Mkp64Assign.h"
#include "panels/mkp_template/Mkp64Keys.h"

namespace velk::test {
namespace {

using mkp64::kUpperHalf;
using mkp64::Side;

class Mkp64AssignTest : public ::testing::Test {
protected:
    Mkp64AssignTest()
    {
        Fill(keys);
        Fill(templateKeys);
    }

    static void Fill(CButtonList& list)
    {
        for (int e = 0; e < mkp64::kEntries; ++e) {
            CButtonDef& entry = *list.GetButton(list.AddButton({}, "", "", 0xFFFFFF, 0xFFFFFF, 0));
            entry.SetButtonNumber(mkp64::KeyNumber(e));
            entry.SetUpperDevice(-1);
            entry.SetLowerDevice(-1);
            entry.SetFunctionNumber(-1);
            entry.SetFunctionGroup(-1);
        }
    }

    CButtonDef& Key(int e) { return *keys.GetButton(e); }
    void Set(int e, int group, int upper, int lower = -1)
    {
        Key(e).SetFunctionGroup(group);
        Key(e).SetUpperDevice(upper);
        Key(e).SetLowerDevice(lower);
    }

    CButtonList keys;
    CButtonList templateKeys;
    CButtonDef defaultDestination;
};

TEST_F(Mkp64AssignTest, DeviceDropsFillKeysOfTheHitKindInFillOrder)
{
    const auto label = [](int function) { return "F" + std::to_string(function); };
    // Three sources on the upper half of entry 14: 14, 15, then 32 (fill order); an unknown name
    // is passed over without using a key.
    int selected = mkp64::DropDevicesOnKey(keys, defaultDestination, 14, true, Side::Sources,
                                           {{3, "CAMS"}, {-1, ""}, {4, "CAMS"}, {5, "CAMS"}}, label);
    EXPECT_EQ(selected, 32 | kUpperHalf);
    for (const auto& [e, device] : {std::pair{14, 3}, {15, 4}, {32, 5}}) {
        EXPECT_EQ(Key(e).GetFunctionGroup(), 1) << e;
        EXPECT_EQ(Key(e).GetUpperDevice(), device) << e;
        EXPECT_EQ(Key(e).GetFunctionNumber(), mkp64::KeyPosition(e) - 1) << e;
    }
    EXPECT_EQ(Key(16).GetFunctionGroup(), -1);
    EXPECT_EQ(defaultDestination.GetUpperDevice(), -1);

    // Destinations on a pair key's lower half: the placing stops at the next key of another kind,
    // and a lower half never becomes the default destination.
    Set(40, 13, 1, -1);
    Set(41, 13, 2, -1);
    Set(42, 8, -1);
    selected = mkp64::DropDevicesOnKey(keys, defaultDestination, 40, false, Side::Destinations,
                                       {{6, "MONS"}, {7, "MONS"}, {8, "MONS"}}, label);
    EXPECT_EQ(selected, 41);
    EXPECT_EQ(Key(40).GetLowerDevice(), 6);
    EXPECT_EQ(Key(41).GetLowerDevice(), 7);
    EXPECT_EQ(Key(40).GetFunctionNumber(), 40);
    EXPECT_EQ(Key(42).GetUpperDevice(), -1);
    EXPECT_EQ(defaultDestination.GetUpperDevice(), -1);

    // A destination on a single key becomes the default destination of a panel without one.
    mkp64::DropDevicesOnKey(keys, defaultDestination, 191, true, Side::Destinations, {{9, "TXS"}, {10, "TXS"}}, label);
    EXPECT_EQ(Key(191).GetFunctionGroup(), 2);
    EXPECT_EQ(Key(191).GetUpperDevice(), 9);
    EXPECT_EQ(defaultDestination.GetUpperDevice(), 9);

    // Unit keys take the group name and the function's unit label.
    Set(60, 6, -1);
    Key(60).SetFunctionNumber(12);
    EXPECT_EQ(mkp64::DropDevicesOnKey(keys, defaultDestination, 60, true, Side::Sources, {{3, "CAMS"}}, label), 60);
    EXPECT_EQ(Key(60).GetUpperLabel(), "CAMS");
    EXPECT_EQ(Key(60).GetThirdLabel(), "F12");

    // On an MKP-64 (64 entries shown) the placing stops after entry 63, whose next in fill
    // order, 64, the panel does not have; so do a function drop, the pane's function and the
    // pane's walk.
    EXPECT_EQ(mkp64::DropDevicesOnKey(keys, defaultDestination, 63, true, Side::Sources, {{1, ""}, {2, ""}}, label, 64),
              63 | kUpperHalf);
    EXPECT_EQ(Key(63).GetUpperDevice(), 1);
    EXPECT_EQ(Key(64).GetFunctionGroup(), -1);
    EXPECT_EQ(mkp64::DropFunctionsOnKey(keys, 63, {{8, 4}, {8, 5}}, label, 64), 63);
    EXPECT_EQ(Key(64).GetFunctionGroup(), -1);
    EXPECT_EQ(mkp64::FunctionFromPane(keys, 63, {8, 9}, 64), -1);
    Set(62, 1, 7);
    Set(100, 1, 7);
    EXPECT_EQ(mkp64::WalkFromPane(keys, 62 | kUpperHalf, Side::Sources, 4, "", 64), -1) << "entry 100 is not shown";
    EXPECT_EQ(Key(100).GetUpperDevice(), 7);
}

TEST_F(Mkp64AssignTest, FunctionsGoToKeysInFillOrder)
{
    const auto label = [](int function) { return "F" + std::to_string(function); };
    Set(15, 1, 3);
    Set(32, 6, -1);
    Key(32).SetUpperLabel("CAMS");
    // A drag of a source-key function, a unit function and an unknown function from entry 15:
    // 15, 32, 33; the source key's function is its entry index.
    EXPECT_EQ(mkp64::DropFunctionsOnKey(keys, 15, {{1, 0}, {6, 12}, {8, -2}}, label), 33);
    EXPECT_EQ(Key(15).GetFunctionGroup(), 1);
    EXPECT_EQ(Key(15).GetFunctionNumber(), 15);
    EXPECT_EQ(Key(15).GetUpperDevice(), -1);
    EXPECT_EQ(Key(32).GetThirdLabel(), "F12");
    EXPECT_EQ(Key(32).GetUpperLabel(), "");
    EXPECT_EQ(Key(33).GetFunctionGroup(), 8);
    EXPECT_EQ(Key(33).GetFunctionNumber(), -2);
    EXPECT_EQ(mkp64::DropFunctionsOnKey(keys, 191, {{8, 4}, {8, 5}}, label), 191);

    // The pane: the key after the selected one; a key of the same group keeps its devices.
    Set(1, 17, 4, 5);
    EXPECT_EQ(mkp64::FunctionFromPane(keys, 0 | kUpperHalf, {17, -2}), 1 | kUpperHalf);
    EXPECT_EQ(Key(1).GetUpperDevice(), 4);
    EXPECT_EQ(Key(1).GetFunctionNumber(), 1);
    EXPECT_EQ(mkp64::FunctionFromPane(keys, 0, {8, 9}), 1 | kUpperHalf);
    EXPECT_EQ(Key(1).GetUpperDevice(), -1);
    EXPECT_EQ(Key(1).GetFunctionNumber(), 9);
    EXPECT_EQ(mkp64::FunctionFromPane(keys, 191, {8, 9}), -1);
}

TEST_F(Mkp64AssignTest, RightClickEmptiesTheHalfItsKeyKindHolds)
{
    struct Case {
        const char* what;
        int group;
        bool upper, inherits, applied;
        int upperAfter, lowerAfter;
    };
    const Case cases[] = {
        {"source key, lower half: its one device", 1, false, false, true, -1, 8},
        {"destination key, upper half", 2, true, false, true, -1, 8},
        {"pair key, lower half", 17, false, false, true, 7, -1},
        {"pair key, upper half", 13, true, false, true, -1, 8},
        {"function key, upper half", 8, true, false, true, -1, 8},
        {"inheriting key under a template", 17, true, true, false, 7, 8},
    };
    for (const Case& c : cases) {
        Set(3, c.group, 7, 8);
        Key(3).SetInherited(c.inherits ? 1 : 0);
        EXPECT_EQ(mkp64::ClearKeyHalf(keys, &templateKeys, 3, c.upper), c.applied) << c.what;
        EXPECT_EQ(Key(3).GetUpperDevice(), c.upperAfter) << c.what;
        EXPECT_EQ(Key(3).GetLowerDevice(), c.lowerAfter) << c.what;
        EXPECT_EQ(Key(3).GetFunctionGroup(), c.group) << c.what;
    }

    Set(4, 6, -1);
    Key(4).SetUpperLabel("CAMS");
    Key(4).SetLowerLabel("MONS");
    EXPECT_TRUE(mkp64::ClearKeyHalf(keys, nullptr, 4, false));
    EXPECT_EQ(Key(4).GetUpperLabel(), "CAMS");
    EXPECT_EQ(Key(4).GetLowerLabel(), "");
    EXPECT_FALSE(mkp64::ClearKeyHalf(keys, nullptr, 192, true));
}

TEST_F(Mkp64AssignTest, PaneWalkFindsTheNextKeyOfTheSelectedKind)
{
    // Source keys at 15, 32 (next in fill order after 15) and 40; pair keys at 190 and 2.
    Set(15, 1, 0);
    Set(32, 1, -1);
    Set(40, 1, -1);
    Set(190, 17, -1);
    Set(2, 17, -1);
    Set(3, 6, -1);
    Set(5, 6, -1);

    EXPECT_EQ(mkp64::WalkFromPane(keys, 15 | kUpperHalf, Side::Sources, 4, ""), 32 | kUpperHalf);
    EXPECT_EQ(Key(32).GetUpperDevice(), 4);
    // After 32 the walk goes one by one: 33 ... 40.
    EXPECT_EQ(mkp64::WalkFromPane(keys, 32 | kUpperHalf, Side::Sources, 5, ""), 40 | kUpperHalf);
    EXPECT_EQ(Key(40).GetUpperDevice(), 5);
    // A destination walk from a source key finds nothing.
    EXPECT_EQ(mkp64::WalkFromPane(keys, 15 | kUpperHalf, Side::Destinations, 1, ""), -1);

    // From the upper half of the last pair key the walk runs round once more over lower halves.
    EXPECT_EQ(mkp64::WalkFromPane(keys, 190 | kUpperHalf, Side::Sources, 6, ""), 2);
    EXPECT_EQ(Key(2).GetLowerDevice(), 6);
    EXPECT_EQ(Key(2).GetUpperDevice(), -1);
    // From a lower half the walk does not go round.
    EXPECT_EQ(mkp64::WalkFromPane(keys, 190, Side::Sources, 6, ""), -1);

    // Unit keys take the group name on the side's label.
    EXPECT_EQ(mkp64::WalkFromPane(keys, 3 | kUpperHalf, Side::Destinations, 1, "MONS"), 5 | kUpperHalf);
    EXPECT_EQ(Key(5).GetLowerLabel(), "MONS");
}

TEST_F(Mkp64AssignTest, DefaultDestinationMustBeOnADestinationKeyWhenThereAreAny)
{
    EXPECT_TRUE(mkp64::IsValidDefaultDestination(keys, nullptr, 4, "MONS"));
    Set(10, 2, 3);
    EXPECT_TRUE(mkp64::IsValidDefaultDestination(keys, nullptr, 3, "MONS"));
    EXPECT_FALSE(mkp64::IsValidDefaultDestination(keys, nullptr, 4, "MONS"));
    EXPECT_TRUE(mkp64::IsValidDefaultDestination(keys, nullptr, -1, "MONS"));
    Set(11, 13, -1, 4);
    EXPECT_TRUE(mkp64::IsValidDefaultDestination(keys, nullptr, 4, "MONS"));
    Set(12, 6, -1);
    Key(12).SetLowerLabel("TXS");
    EXPECT_TRUE(mkp64::IsValidDefaultDestination(keys, nullptr, 9, "TXS"));

    // An inheriting key counts with the template's entry while a template is in use.
    Key(10).SetInherited(1);
    templateKeys.GetButton(10)->SetFunctionGroup(2);
    templateKeys.GetButton(10)->SetUpperDevice(8);
    EXPECT_TRUE(mkp64::IsValidDefaultDestination(keys, &templateKeys, 8, "MONS"));
    EXPECT_FALSE(mkp64::IsValidDefaultDestination(keys, &templateKeys, 3, "MONS"));
    EXPECT_TRUE(mkp64::IsValidDefaultDestination(keys, nullptr, 3, "MONS"));
}

TEST_F(Mkp64AssignTest, DeletionReplayClearsEveryHalfHoldingTheIndex)
{
    Set(0, 1, 4);
    Set(1, 17, 2, 4);
    Set(2, 2, 4);     // a destination with the same index stays
    Set(3, 8, 4);     // a function key's value is no device
    defaultDestination.SetUpperDevice(4);

    EXPECT_TRUE(mkp64::ClearDeletedDevice(keys, defaultDestination, Side::Sources, 4));
    EXPECT_EQ(Key(0).GetUpperDevice(), -1);
    EXPECT_EQ(Key(1).GetUpperDevice(), 2);
    EXPECT_EQ(Key(1).GetLowerDevice(), -1);
    EXPECT_EQ(Key(2).GetUpperDevice(), 4);
    EXPECT_EQ(Key(3).GetUpperDevice(), 4);
    EXPECT_EQ(defaultDestination.GetUpperDevice(), 4);
    EXPECT_FALSE(mkp64::ClearDeletedDevice(keys, defaultDestination, Side::Sources, 4));

    EXPECT_TRUE(mkp64::ClearDeletedDevice(keys, defaultDestination, Side::Destinations, 4));
    EXPECT_EQ(Key(2).GetUpperDevice(), -1);
    EXPECT_EQ(defaultDestination.GetUpperDevice(), -1);
    EXPECT_EQ(Key(3).GetUpperDevice(), 4);
}

}  // namespace
}  // namespace velk::test
