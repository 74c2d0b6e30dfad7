/*
 * Exercises CButtonList through its public calls: slot growth, reset, guarded setters, label
 * selectors, look-ups and copying. The tests build a list of their own and share no state. They
 * set buttons up by slot index, so the index AddButton returns ties a step to the ones after it.
 * Expected results depend on whether a slot is in use, which AddButton and SetLabel bring about
 * and SetButtonInUse with 0 ends.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "panels/framework/ButtonList.h"

namespace {

// The slot count is the capacity, not the number of buttons: a fresh list already reports 80.
// Adding button 81 raises it to 130, and adding button 131 raises it to 180.
TEST(ButtonList, GrowsByEightyThenFiftyAndFillsTheLowestFreeSlot)
{
    CButtonList list;
    EXPECT_EQ(list.GetSlotCount(), 80);
    // ASSERT stops at the first wrong index, since the growth checks below mean nothing unless
    // slots 0 to 79 were filled in order.
    for (int i = 0; i < 80; ++i)
        ASSERT_EQ(list.AddButton({}, "", "", 0, 0, 0), i);
    EXPECT_EQ(list.AddButton({}, "", "", 0, 0, 0), 80);
    EXPECT_EQ(list.GetSlotCount(), 130);
    // Fills slots 81 to 129, so that the next add finds no free slot and has to grow the array
    // again.
    for (int i = 81; i < 130; ++i)
        list.AddButton({}, "", "", 0, 0, 0);
    EXPECT_EQ(list.AddButton({}, "", "", 0, 0, 0), 130);
    EXPECT_EQ(list.GetSlotCount(), 180);

    // Slot 7 is freed before slot 3, yet 3 is handed out first. The choice therefore goes by
    // lowest index, not by the order in which slots were freed.
    list.SetButtonInUse(7, 0);
    list.SetButtonInUse(3, 0);
    EXPECT_EQ(list.AddButton({}, "", "", 0, 0, 0), 3);
    EXPECT_EQ(list.AddButton({}, "", "", 0, 0, 0), 7);
}

// Device kind and button number survive a reset, while upper device, device name, function group
// and the inherited flag go back to -1, empty or 0. A slot taken again after a reset can thus
// still carry values from its earlier use.
TEST(ButtonList, ResetKeepsTheFaceButDropsAssignments)
{
    CButtonList list;
    const int index = list.AddButton({1, 2, 3, 4}, "UP", "LO", 0x0000FF, 0x00FF00, 0xFF0000);
    list.SetDeviceKind(index, 2);
    list.SetButtonNumber(index, 17);
    list.SetUpperDevice(index, 5);
    list.SetDeviceName(index, 1, "CAM 1");
    list.SetFunctionGroup(index, 6);
    list.SetInherited(index, 1);
    list.ResetAll();
    EXPECT_EQ(list.GetButtonCount(), 0);
    // The button has to be added again before reading: the reset left the count at 0, and
    // GetDeviceKind refuses an index that is not below the count.
    EXPECT_EQ(list.AddButton({}, "A", "", 0, 0, 0), 0);
    EXPECT_EQ(list.GetDeviceKind(0), 2);
    EXPECT_EQ(list.GetButtonNumber(0), 17);
    EXPECT_EQ(list.GetUpperDevice(0), -1);
    EXPECT_EQ(list.GetDeviceName(0, 1), "");
    EXPECT_EQ(list.GetFunctionGroup(0), -1);
    EXPECT_EQ(list.IsInherited(0), 0);
}

// Every guarded setter on a free slot and outside the array: its refusal value, nothing set.
TEST(ButtonList, RefusalValues)
{
    // One row of the table: a setter, the value it returns when it refuses, and a reader that
    // yields 0 while the field is untouched. The readers go through GetButton so that a free slot
    // can be inspected too. Numeric fields are compared with 9, because an unset one may hold
    // something other than 0, such as -1.
    struct Setter {
        const char* name;
        int refusal;
        std::function<int(CButtonList&, int)> set;
        std::function<int(const CButtonList&, int)> get;  // reads the slot as a used one would
    };
    // Refusal values differ between setters, 0 for some and -1 for others, so a caller can't test
    // for one common value. Success is 1 throughout this table.
    const std::vector<Setter> setters = {
        {"SetLowerColor", 0, [](CButtonList& l, int i) { return l.SetLowerColor(i, 9); },
         [](const CButtonList& l, int i) { return static_cast<int>(l.GetButton(i)->GetLowerColor()); }},
        {"SetUpperLabel", 0, [](CButtonList& l, int i) { return l.SetUpperLabel(i, "X"); },
         [](const CButtonList& l, int i) { return static_cast<int>(l.GetButton(i)->GetUpperLabel().size()); }},
        {"SetLowerLabel", 0, [](CButtonList& l, int i) { return l.SetLowerLabel(i, "X"); },
         [](const CButtonList& l, int i) { return static_cast<int>(l.GetButton(i)->GetLowerLabel().size()); }},
        {"SetButtonRect", 0, [](CButtonList& l, int i) { return l.SetButtonRect(i, {9, 9, 9, 9}); },
         [](const CButtonList& l, int i) { return l.GetButton(i)->GetRect().left; }},
        {"SetButtonNumber", -1, [](CButtonList& l, int i) { return l.SetButtonNumber(i, 9); },
         [](const CButtonList& l, int i) { return l.GetButton(i)->GetButtonNumber() == 9; }},
        {"SetFixedAssignment", -1, [](CButtonList& l, int i) { return l.SetFixedAssignment(i, 9); },
         [](const CButtonList& l, int i) { return l.GetButton(i)->GetFixedAssignment() == 9; }},
        {"SetDeviceKind", -1, [](CButtonList& l, int i) { return l.SetDeviceKind(i, 9); },
         [](const CButtonList& l, int i) { return l.GetButton(i)->GetDeviceKind() == 9; }},
        {"SetLowerButtonNumber", -1, [](CButtonList& l, int i) { return l.SetLowerButtonNumber(i, 9); },
         [](const CButtonList& l, int i) { return l.GetButton(i)->GetLowerButtonNumber() == 9; }},
        {"SetOrdinal", 0, [](CButtonList& l, int i) { return l.SetOrdinal(i, 9); },
         [](const CButtonList& l, int i) { return l.GetButton(i)->GetOrdinal() == 9; }},
        {"SetTag", 0, [](CButtonList& l, int i) { return l.SetTag(i, 9); },
         [](const CButtonList& l, int i) { return l.GetButton(i)->GetTag() == 9; }},
        {"SetUpperDevice", -1, [](CButtonList& l, int i) { return l.SetUpperDevice(i, 9); },
         [](const CButtonList& l, int i) { return l.GetButton(i)->GetUpperDevice() == 9; }},
        {"SetLowerDevice", -1, [](CButtonList& l, int i) { return l.SetLowerDevice(i, 9); },
         [](const CButtonList& l, int i) { return l.GetButton(i)->GetLowerDevice() == 9; }},
        {"SetFunctionNumber", -1, [](CButtonList& l, int i) { return l.SetFunctionNumber(i, 9); },
         [](const CButtonList& l, int i) { return l.GetButton(i)->GetFunctionNumber() == 9; }},
        {"SetFunctionGroup", -1, [](CButtonList& l, int i) { return l.SetFunctionGroup(i, 9); },
         [](const CButtonList& l, int i) { return l.GetButton(i)->GetFunctionGroup() == 9; }},
        {"SetAuxDevice", -1, [](CButtonList& l, int i) { return l.SetAuxDevice(i, 9); },
         [](const CButtonList& l, int i) { return l.GetButton(i)->GetAuxDevice() == 9; }},
        {"SetDeviceName", -1, [](CButtonList& l, int i) { return l.SetDeviceName(i, 1, "X"); },
         [](const CButtonList& l, int i) { return static_cast<int>(l.GetButton(i)->GetUpperDeviceName().size()); }},
    };
    for (const Setter& s : setters) {
        // A new list for each row, because the last step changes slot 0 and would otherwise leak
        // into the next setter's checks.
        CButtonList list;
        list.AddButton({}, "", "", 0, 0, 0);  // slot 0 used, slot 1 free
        EXPECT_EQ(s.set(list, 1), s.refusal) << s.name << " on a free slot";
        EXPECT_EQ(s.get(list, 1), 0) << s.name << " changed a free slot";
        EXPECT_EQ(s.set(list, -1), s.refusal) << s.name;
        // Index 80 is the first one past the initial 80 slots, so it tests the upper bound
        // exactly; -1 tests the lower one.
        EXPECT_EQ(s.set(list, 80), s.refusal) << s.name;
        EXPECT_EQ(s.set(list, 0), 1) << s.name << " on a used slot";
        EXPECT_NE(s.get(list, 0), 0) << s.name << " did not set";
    }
    // The getters have refusal values as well: -1 for numbers, an empty string for labels and a
    // default rectangle, both on free slots and at index 99, outside the array.
    CButtonList list;
    EXPECT_EQ(list.GetButtonNumber(0), -1);
    EXPECT_EQ(list.GetOrdinal(5), -1);
    EXPECT_EQ(list.GetUpperLabel(99), "");
    EXPECT_EQ(list.GetButtonRect(0), ButtonRect{});
    EXPECT_EQ(list.SetDeviceName(0, 3, "X"), -1);
}

// SetUpperLabel refuses a free slot, while SetLabel claims it. Selector 1 writes the upper label
// and 3 a separate text; selector 7 is accepted with 1 but reads back empty. Outside the array
// SetLabel returns -1, where SetUpperLabel returns 0.
TEST(ButtonList, LabelSelectorsAndDeviceKindOfATrailingSlot)
{
    CButtonList list;
    EXPECT_EQ(list.SetUpperLabel(4, "X"), 0);
    EXPECT_EQ(list.SetLabel(4, 1, "UP"), 1);  // marks the free slot in use
    EXPECT_EQ(list.IsButtonInUse(4), 1);
    EXPECT_EQ(list.SetLabel(4, 3, "DEST"), 1);
    EXPECT_EQ(list.SetLabel(4, 7, "none"), 1);
    EXPECT_EQ(list.GetLabel(4, 1), "UP");
    EXPECT_EQ(list.GetLabel(4, 3), "DEST");
    EXPECT_EQ(list.GetLabel(4, 7), "");
    EXPECT_EQ(list.SetLabel(80, 1, "X"), -1);

    // Slot 4 is used but the count is 1, so its kind is refused.
    list.SetDeviceKind(4, 1);
    EXPECT_EQ(list.GetDeviceKind(4), -1);
}

// Button i gets number 10+i, lower number 20+i and upper device 100+i, so a hit identifies both
// the slot and the field that was searched. For example, lower number 21 can only lead to slot 1.
TEST(ButtonList, LookUps)
{
    CButtonList list;
    for (int i = 0; i < 3; ++i) {
        list.AddButton({}, "", "", 0, 0, 0);
        list.SetButtonNumber(i, 10 + i);
        list.SetLowerButtonNumber(i, 20 + i);
        list.SetUpperDevice(i, 100 + i);
    }
    // Only button 2 gets a lower device here; buttons 0 and 1 keep -1, which is why a search for
    // -1 stops at slot 0.
    list.SetLowerDevice(2, 7);
    list.SetFunctionGroup(2, 1);
    EXPECT_EQ(list.FindByButtonNumber(12), 2);
    EXPECT_EQ(list.FindByButtonNumber(99), -1);
    EXPECT_EQ(list.FindByLowerButtonNumber(21), 1);
    EXPECT_EQ(list.FindByDevice(7), 2);
    EXPECT_EQ(list.FindByDevice(-1), 0);  // slot 0 has no lower device
    EXPECT_EQ(list.FindByDeviceInGroup(7, 1), 2);
    // Device 7 exists, but its button is in group 1, so asking for group 2 finds nothing: both
    // values must match.
    EXPECT_EQ(list.FindByDeviceInGroup(7, 2), -1);
    // With a lower device on slots 0 to 2, a search for -1 runs on into the free slots.
    // FindByDevice does not skip them, so a result is not proof that the slot is in use.
    list.SetLowerDevice(0, 5);
    list.SetLowerDevice(1, 5);
    list.SetLowerDevice(2, 5);
    EXPECT_EQ(list.FindByDevice(-1), 3);  // the first free slot
}

// Copying moves the button's content in either direction but leaves the target's in-use flag,
// inherited flag and aux device alone.
TEST(ButtonList, CopyLeavesTheTargetsOwnFlagsAndInheritInvalidates)
{
    CButtonList list;
    list.AddButton({1, 2, 3, 4}, "UP", "LO", 1, 2, 3);
    list.SetButtonNumber(0, 5);
    list.SetDeviceName(0, 2, "VTR");
    list.SetAuxDevice(0, 8);
    list.SetInherited(0, 1);
    CButtonDef copy;
    // 42 marks the target's own aux device; the source holds 8, so a copy that carried the field
    // over would show up.
    copy.SetAuxDevice(42);
    EXPECT_EQ(list.CopyButtonTo(0, copy), 1);
    EXPECT_EQ(copy.GetButtonNumber(), 5);
    EXPECT_EQ(copy.GetLowerDeviceName(), "VTR");
    EXPECT_EQ(copy.GetAuxDevice(), 42);
    EXPECT_EQ(copy.GetInUse(), 0);
    EXPECT_EQ(copy.GetInherited(), 0);
    EXPECT_EQ(list.CopyButtonTo(80, copy), 0);

    // SetLabel puts slot 6 in use before the copy. The definition copied in has its in-use flag at
    // 0, so the slot still being in use afterwards shows that its own flag was kept.
    list.SetLabel(6, 1, "T");
    list.SetAuxDevice(6, 3);
    EXPECT_EQ(list.CopyButtonFrom(6, copy), 1);
    EXPECT_EQ(list.GetUpperLabel(6), "UP");
    EXPECT_EQ(list.GetAuxDevice(6), 3);
    EXPECT_EQ(list.IsButtonInUse(6), 1);
    EXPECT_EQ(list.IsInherited(6), 0);

    std::vector<ButtonRect> invalidated;
    // Works on the free slot 9 as well. The value 5 reads back as 1, and the callback receives the
    // rectangle passed in, once.
    EXPECT_EQ(list.SetInherited(9, 5, [&](const ButtonRect& r) { invalidated.push_back(r); }, {1, 1, 2, 2}), 1);
    EXPECT_EQ(list.IsInherited(9), 1);
    EXPECT_EQ(invalidated, (std::vector<ButtonRect>{{1, 1, 2, 2}}));
    EXPECT_EQ(list.AnyInherited(5), 1);
    // With slot 0 cleared, slot 9 is the one left inherited. AnyInherited(9) gives 0, so its
    // argument is an exclusive limit: slots 0 to 8 are searched. A limit of 1000, far above the
    // slot count, is accepted and finds slot 9.
    list.SetInherited(0, 0);
    EXPECT_EQ(list.AnyInherited(9), 0);
    EXPECT_EQ(list.AnyInherited(1000), 1);
}

}  // namespace
