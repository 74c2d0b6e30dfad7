/*
 * Checks CSrcDestDeviceList, which keeps source and destination definitions in slots and finds
 * them by slot, device index or name, and the CIndexAllocator table that marks used indexes. Slot
 * and device index are independent, and both indexes and names can repeat, so many tests settle
 * which slot wins. The list answers look-ups from an internal index that must follow each change,
 * even one made through a pointer it handed out. One long test therefore compares it, step by
 * step, with simple walks over a mirror of the slots.
 */
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "model/SrcDestDeviceList.h"

namespace {

// Builds a definition whose first level is the index plus 100, so index 4 gives 104. A copied
// definition can then be told from one with default levels of -1.
CSrcDestDeviceDef Def(int index, const std::string& name8, const std::string& name4 = "")
{
    CSrcDestDeviceDef definition;
    definition.deviceIndex = index;
    definition.name8 = name8;
    definition.name4 = name4;
    definition.levelCount = 16;
    definition.levels[0] = index + 100;
    return definition;
}

TEST(SrcDestDeviceList, SlotsGrowByTenAndStartAgainAfterRemoveAll)
{
    CSrcDestDeviceList list;
    EXPECT_EQ(list.GetSize(), 10);
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(list.AddDevice(Def(i, "DEV" + std::to_string(i))), i);
    }
    // The eleventh device finds the ten slots full, so the list grows to 20 and the device takes
    // the first new slot.
    EXPECT_EQ(list.AddDevice(Def(10, "DEV10")), 10);
    EXPECT_EQ(list.GetSize(), 20);
    EXPECT_EQ(list.GetDeviceCount(), 11);
    EXPECT_TRUE(list.GetIndexTable().IsUsed(10));

    list.RemoveAll();
    // RemoveAll gives up the slots as well, unlike a new list, which starts with ten. The next
    // AddDevice brings back the first block.
    EXPECT_EQ(list.GetSize(), 0);
    EXPECT_FALSE(list.GetIndexTable().IsUsed(10));
    // The return value is the slot, 0, not the device index 3.
    EXPECT_EQ(list.AddDevice(Def(3, "NEW")), 0);
    EXPECT_EQ(list.GetSize(), 10);
}

TEST(SrcDestDeviceList, DuplicateNamesAreRefusedDuplicateIndexesNot)
{
    CSrcDestDeviceList list;
    ASSERT_EQ(list.AddDevice(Def(5, "CAMERA1", "CAM1")), 0);
    EXPECT_EQ(list.AddDevice(Def(6, "CAMERA1")), -1);
    EXPECT_EQ(list.GetDeviceCount(), 1);
    // A refused device must not mark its index as used.
    EXPECT_FALSE(list.GetIndexTable().IsUsed(6));

    // A repeated index is accepted as long as the name is new. The look-up by index then reaches
    // the device in slot 0, while the one in slot 1 can still be found by name or slot.
    EXPECT_EQ(list.AddDevice(Def(5, "CAMERA2")), 1);
    EXPECT_EQ(list.GetName8(5), "CAMERA1");  // the earlier slot wins
    EXPECT_EQ(list.GetIndexByName("CAMERA2"), 5);
    EXPECT_EQ(list.GetIndexByNameChars("CAMERA1"), 5);
    EXPECT_EQ(list.GetIndexByName("camera1"), -1);
    EXPECT_EQ(list.GetDeviceByName("CAMERA2"), &*list.GetDeviceByName("CAMERA2"));
    EXPECT_EQ(list.GetDeviceByName("CAMERA2")->name8, "CAMERA2");

    // Selector 1 gives the short name and 2 the long one; another selector, or an index without a
    // device, gives an empty text.
    EXPECT_EQ(list.GetDeviceName(5, 1), "CAM1");
    EXPECT_EQ(list.GetDeviceName(5, 2), "CAMERA1");
    EXPECT_EQ(list.GetDeviceName(5, 3), "");
    EXPECT_EQ(list.GetDeviceName(7, 2), "");

    // A walk by slot visits both devices of index 5 once each.
    std::vector<std::string> walked;
    for (int slot = 0; slot < list.GetSize(); ++slot) {
        if (const CSrcDestDeviceDef* device = list.GetDeviceAtSlot(slot))
            walked.push_back(device->name8);
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"CAMERA1", "CAMERA2"}));
    EXPECT_EQ(list.GetDeviceAtSlot(-1), nullptr);
    EXPECT_EQ(list.GetDeviceAtSlot(list.GetSize()), nullptr);
    // Slots are reserved in blocks of ten, so a request for 11 makes 20.
    list.ReserveSlots(11);
    EXPECT_EQ(list.GetSize(), 20);
}

// A device with index -1 occupies its slot but is not found by name or by index.
TEST(SrcDestDeviceList, AUsedSlotWithoutIndexIsNoDeviceByName)
{
    CSrcDestDeviceList list;
    ASSERT_EQ(list.AddDevice(Def(-1, "LOOSE")), 0);
    EXPECT_EQ(list.GetIndexByName("LOOSE"), -1);
    EXPECT_EQ(list.GetDeviceByName("LOOSE"), nullptr);
    EXPECT_EQ(list.GetDevice(-1), nullptr);
    // The name counts as free because its holder has no index, so this device gets slot 1. From
    // now on a device with an index holds the name, and the third attempt is refused.
    EXPECT_EQ(list.AddDevice(Def(4, "LOOSE")), 1);
    EXPECT_EQ(list.AddDevice(Def(8, "LOOSE")), -1);
}

TEST(SrcDestDeviceList, WalkingUpdatingAndCopying)
{
    CSrcDestDeviceList list;
    list.AddDevice(Def(7, "A"));
    list.AddDevice(Def(3, "B"));
    list.AddDevice(Def(9, "C"));
    list.SetDeviceAt(1, Def(3, "B"));
    CSrcDestDeviceDef freed = Def(3, "B");

    // Start with -1 and pass the last result back in until -1 returns. The walk follows the slots,
    // not the numbers, which gives 7, 3, 9.
    std::vector<int> walked;
    for (int index = list.GetNextDeviceIndex(-1); index != -1; index = list.GetNextDeviceIndex(index)) {
        walked.push_back(index);
    }
    EXPECT_EQ(walked, (std::vector<int>{7, 3, 9}));
    // An unknown index ends the walk instead of starting it again.
    EXPECT_EQ(list.GetNextDeviceIndex(42), -1);

    CSrcDestDeviceDef changed = Def(12, "B2");
    changed.alias = "alias";
    // The device is searched by its old index and takes the new one from the definition. The same
    // call fails the second time because index 3 has become 12.
    EXPECT_EQ(list.UpdateDevice(3, changed), 1);
    EXPECT_EQ(list.UpdateDevice(3, changed), 0);  // index 3 is gone
    EXPECT_TRUE(list.GetIndexTable().IsUsed(12));
    CSrcDestDeviceDef out;
    EXPECT_EQ(list.CopyDevice(12, out), 1);
    EXPECT_EQ(out.name8, "B2");
    EXPECT_EQ(out.alias, "alias");
    EXPECT_EQ(list.CopyDevice(3, out), 0);
    // Slot 10 is one past the ten slots of this list: SetDeviceAt does not grow it, as AddDevice
    // would.
    EXPECT_EQ(list.SetDeviceAt(10, freed), -1);
    EXPECT_EQ(list.SetDeviceAt(-1, freed), -1);
}

// The walk by index, bounded here so that a walk that goes round shows as a wrong list.
std::vector<int> WalkByIndex(const CSrcDestDeviceList& list)
{
    std::vector<int> walked;
    for (int index = list.GetNextDeviceIndex(-1); index != -1 && walked.size() < 50;
         index = list.GetNextDeviceIndex(index)) {
        walked.push_back(index);
    }
    return walked;
}

// Repeated indexes (an imported or hand-edited text), used slots without an index and
// indexes outside the table: the walk ends and gives each device found by index once.
TEST(SrcDestDeviceList, WalkByIndexEndsOnRepeatedAndMissingIndexes)
{
    CSrcDestDeviceList list;
    // In slot order, the second 5, the device with -1, the second 3000 and the second 7 are passed
    // over, which leaves 5, 7, 9, 3000, 12. Index 3000 lies outside the index table, which ends at
    // 1999, and is still walked, so the walk cannot depend on that table.
    for (const auto& [index, name] : std::vector<std::pair<int, std::string>>{
             {5, "A"}, {7, "B"}, {5, "C"}, {-1, "D"}, {9, "E"}, {3000, "F"}, {3000, "G"}, {7, "H"}, {12, "I"}}) {
        ASSERT_GE(list.AddDevice(Def(index, name)), 0) << name;
    }
    EXPECT_EQ(WalkByIndex(list), (std::vector<int>{5, 7, 9, 3000, 12}));
    EXPECT_EQ(list.GetNextDeviceIndex(7), 9) << "past the repeat of 5, to the next device";
    EXPECT_EQ(list.GetNextDeviceIndex(3000), 12);
    EXPECT_EQ(list.GetNextDeviceIndex(12), -1);
    EXPECT_EQ(list.GetName8(5), "A");

    CSrcDestDeviceList loose;
    loose.AddDevice(Def(-1, "LOOSE"));
    loose.AddDevice(Def(4, "KEPT"));
    EXPECT_EQ(WalkByIndex(loose), std::vector<int>{4}) << "a slot without an index does not end the walk";
}

// ClearAll frees the slots but leaves names and indexes in them. GetDevice and the walk see used
// slots only and find nothing, while NameExists, LookupIndexByName and FindSlotByName still find
// the old entries.
TEST(SrcDestDeviceList, ClearAllKeepsNamesForTheSlotLookUps)
{
    CSrcDestDeviceList list;
    list.AddDevice(Def(7, "A"));
    list.AddDevice(Def(3, "B"));
    list.ClearAll();
    EXPECT_EQ(list.GetDeviceCount(), 0);
    EXPECT_EQ(list.GetDevice(7), nullptr);
    EXPECT_EQ(list.GetNextDeviceIndex(-1), -1);
    EXPECT_FALSE(list.GetIndexTable().IsUsed(7));
    EXPECT_TRUE(list.NameExists("B"));
    EXPECT_EQ(list.LookupIndexByName("B"), 3);
    EXPECT_EQ(list.FindSlotByName("B"), 1);
    // Unused slots have an empty name, so FindSlotByName("") finds slot 2, but NameExists does not
    // count an empty name.
    EXPECT_FALSE(list.NameExists(""));
    EXPECT_EQ(list.FindSlotByName(""), 2);  // the first never-used slot
    EXPECT_EQ(list.LookupIndexByName("NONE"), -1);

    // The name left in slot 0 is no duplicate, as the slot is free, and the slot is used again.
    EXPECT_EQ(list.AddDevice(Def(7, "A")), 0);
}

TEST(SrcDestDeviceList, CopyFromLeavesGroupsAliasAndDescription)
{
    CSrcDestDeviceList source;
    CSrcDestDeviceDef definition = Def(4, "VTR1", "V1");
    definition.group = 2;
    definition.group4 = 3;
    definition.alias = "tape";
    definition.description = "first tape machine";
    definition.numbers = {11, 12};
    definition.tally.entries[1] = {5, "RED"};
    definition.machineControl.text2 = "RS422";
    // Eleven devices push the source to 20 slots, so the copy has to take over the size as well.
    for (int i = 0; i < 11; ++i) {
        definition.deviceIndex = i;
        definition.name8 = "VTR" + std::to_string(i);
        source.AddDevice(definition);
    }

    CSrcDestDeviceList destination;
    // The destination comes first and the source second.
    CSrcDestDeviceList::CopyFrom(destination, source);
    EXPECT_EQ(destination.GetSize(), 20);
    const CSrcDestDeviceDef* copy = destination.GetDevice(10);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name8, "VTR10");
    EXPECT_EQ(copy->name4, "V1");
    // The level still comes from Def(4, ...), since the loop changes only index and name; that is
    // why device 10 has 104 and not 110.
    EXPECT_EQ(copy->levels[0], 104);
    EXPECT_EQ(copy->numbers, (std::array<int32_t, 2>{11, 12}));
    EXPECT_EQ(copy->tally.entries[1].text, "RED");
    EXPECT_EQ(copy->machineControl.text2, "RS422");
    // Groups, alias and description were set in the source but keep their defaults in the copy.
    EXPECT_EQ(copy->group, -1);
    EXPECT_EQ(copy->group4, -1);
    EXPECT_EQ(copy->alias, "");
    EXPECT_EQ(copy->description, "");
    // CopyFrom does not mark the copied indexes in the destination's table, even though GetDevice
    // finds the device.
    EXPECT_FALSE(destination.GetIndexTable().IsUsed(10));
}

// What the look-ups must find, kept beside the list: each slot's in-use flag, device index
// and name (a free slot's too), and the first-slot walks over them.
struct MirrorSlot {
    bool inUse = false;
    int index = -1;
    std::string name;
};
using Mirror = std::vector<MirrorSlot>;

// The answer expected of GetDevice, as a slot. An index of -1 finds nothing, even when used slots
// carry it.
int FirstUsedByIndex(const Mirror& mirror, int index)
{
    for (size_t slot = 0; slot < mirror.size() && index != -1; ++slot)
        if (mirror[slot].inUse && mirror[slot].index == index)
            return static_cast<int>(slot);
    return -1;
}

// The answer expected of GetDeviceByName: the first slot that is in use, has an index and holds
// the name. Used slots without an index are passed over.
int FirstUsedByName(const Mirror& mirror, const std::string& name)
{
    for (size_t slot = 0; slot < mirror.size(); ++slot)
        if (mirror[slot].inUse && mirror[slot].index != -1 && mirror[slot].name == name)
            return static_cast<int>(slot);
    return -1;
}

// The answer expected of FindSlotByName. It ignores the in-use flag, so names left in freed slots
// count and an empty name finds the first slot without one.
int FirstByName(const Mirror& mirror, const std::string& name)
{
    for (size_t slot = 0; slot < mirror.size(); ++slot)
        if (mirror[slot].name == name)
            return static_cast<int>(slot);
    return -1;
}

// Every look-up by name and by index of the list against the walks over the mirror.
void ExpectLookUpsMatch(const CSrcDestDeviceList& list, const Mirror& mirror, const std::string& step)
{
    // The sizes must agree first, because the loop uses the list's slot numbers to read the
    // mirror.
    ASSERT_EQ(list.GetSize(), static_cast<int>(mirror.size())) << step;
    for (int slot = 0; slot < list.GetSize(); ++slot) {
        const CSrcDestDeviceDef* device = list.GetDeviceAtSlot(slot);
        const MirrorSlot& expected = mirror[static_cast<size_t>(slot)];
        // A free slot gives no pointer, so its remembered name and index cannot be compared here;
        // the look-ups by name further down cover them.
        ASSERT_EQ(device != nullptr, expected.inUse) << step << " slot " << slot;
        if (device) {
            ASSERT_EQ(device->name8, expected.name) << step << " slot " << slot;
            ASSERT_EQ(device->deviceIndex, expected.index) << step << " slot " << slot;
        }
    }
    // Expected devices are compared by address, so an equal device in the wrong slot is noticed.
    const auto at = [&](int slot) { return slot < 0 ? nullptr : list.GetDeviceAtSlot(slot); };
    const auto indexAt = [&](int slot) { return slot < 0 ? -1 : mirror[static_cast<size_t>(slot)].index; };
    // Includes the empty name and names that are absent in many of the steps, so failed look-ups
    // are checked too.
    for (const std::string name : {"", "A", "B", "B2", "C", "D", "E", "F3", "Z", "GONE"}) {
        EXPECT_EQ(list.GetDeviceByName(name), at(FirstUsedByName(mirror, name))) << step << " name " << name;
        EXPECT_EQ(list.GetIndexByName(name), indexAt(FirstUsedByName(mirror, name))) << step << " name " << name;
        EXPECT_EQ(list.FindSlotByName(name), FirstByName(mirror, name)) << step << " name " << name;
        EXPECT_EQ(list.LookupIndexByName(name), indexAt(FirstByName(mirror, name))) << step << " name " << name;
        EXPECT_EQ(list.NameExists(name), !name.empty() && FirstByName(mirror, name) != -1) << step << " name " << name;
    }
    // -1 must find nothing even while a used slot has that index.
    for (const int index : {-1, 1, 2, 5, 7, 9, 11, 12, 23, 40, 41, 99}) {
        EXPECT_EQ(list.GetDevice(index), at(FirstUsedByIndex(mirror, index))) << step << " index " << index;
        CSrcDestDeviceDef copy;
        EXPECT_EQ(list.CopyDevice(index, copy), FirstUsedByIndex(mirror, index) != -1 ? 1 : 0) << step;
    }
}

// The look-up index against the walks over the slots, after each change a list can go
// through: adds, a repeated index or name, slots changed through a handed-out pointer, a free
// slot reused, growth, ClearAll, RemoveAll, assignment, copying and CopyFrom. Each step is
// checked on the list (its index kept up to date step by step) and on a copy (built anew).
TEST(SrcDestDeviceList, LookUpsFindWhatAWalkOverTheSlotsFinds)
{
    CSrcDestDeviceList list;
    Mirror mirror(10);
    // Notes a change in the mirror. It takes over the list's size first, since the change may have
    // added a block of slots.
    const auto put = [&](int slot, int index, const std::string& name) {
        mirror.resize(static_cast<size_t>(list.GetSize()));
        mirror[static_cast<size_t>(slot)] = {true, index, name};
    };
    // Takes the slot from AddDevice as given, so which slot it picks is not judged here, just
    // whether the look-ups agree with it.
    const auto add = [&](int index, const std::string& name) {
        const int slot = list.AddDevice(Def(index, name));
        ASSERT_GE(slot, 0) << name;
        put(slot, index, name);
    };
    // Sets a mirror to the state of another list, after an assignment or CopyFrom. The size
    // follows that list, so slots beyond it disappear from the mirror.
    const auto take = [](Mirror& into, const CSrcDestDeviceList& from, const Mirror& fromMirror) {
        into.assign(fromMirror.begin(), fromMirror.end());
        into.resize(static_cast<size_t>(from.GetSize()));
    };
    CSrcDestDeviceList other;
    Mirror otherMirror(10);
    // Slots 1 and 2 stay unused, so this list has a gap before its second device.
    for (const auto& [slot, index, name] : std::vector<std::tuple<int, int, std::string>>{{0, 2, "B2"}, {3, 5, "A"}}) {
        other.SetDeviceAt(slot, Def(index, name));
        otherMirror[static_cast<size_t>(slot)] = {true, index, name};
    }

    // The steps build on one another and must keep their order: the slot numbers in later ones
    // rely on what came before. The first four adds fill slots 0 to 3, for example, so
    // SetDeviceAt(4) takes the next one. That call also repeats the name "A", which AddDevice
    // would refuse. Each step changes list and mirror alike.
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"adds with a repeated index and one without an index",
         [&] { add(5, "A"), add(7, "B"), add(5, "C"), add(-1, "D"); }},
        {"a later slot takes a used name", [&] { list.SetDeviceAt(4, Def(9, "A")), put(4, 9, "A"); }},
        {"the first slot of a name freed through a pointer",
         [&] { list.GetDeviceByName("A")->inUse = 0, mirror[0].inUse = false; }},
        {"renamed through a pointer", [&] { list.GetDevice(7)->name8 = "B2", mirror[1].name = "B2"; }},
        {"an index given through a pointer",
         [&] { list.GetDeviceAtSlot(3)->deviceIndex = 11, mirror[3].index = 11; }},
        {"the freed slot reused by the later slot's device",
         [&] { list.SetDeviceAt(0, Def(9, "A")), put(0, 9, "A"); }},
        {"a new device in the next free slot", [&] { add(12, "E"); }},
        {"grown past the first block", [&] {
             // Together with the devices already there this needs more than ten slots, so the list
             // grows in the middle of the adds.
             for (int i = 0; i < 10; ++i)
                 add(20 + i, "F" + std::to_string(i));
         }},
        {"reserved and filled far on", [&] {
             // Slot 33 must exist before SetDeviceAt can fill it; the slots skipped on the way
             // stay unused.
             list.ReserveSlots(35);
             mirror.resize(static_cast<size_t>(list.GetSize()));
             list.SetDeviceAt(33, Def(40, "B")), put(33, 40, "B");
         }},
        {"updated to a name an earlier slot holds", [&] { list.UpdateDevice(40, Def(41, "B2")), put(33, 41, "B2"); }},
        {"cleared, the names kept", [&] {
             list.ClearAll();
             for (MirrorSlot& slot : mirror)
                 slot.inUse = false;
         }},
        {"added after clearing", [&] { add(1, "Z"), add(2, "B2"); }},
        {"assigned from another list", [&] { list = other, take(mirror, other, otherMirror); }},
        {"added after assigning", [&] { add(23, "F3"); }},
        {"removed all and added", [&] { list.RemoveAll(), mirror.clear(), add(99, "GONE"); }},
        {"copied from another list", [&] {
             // Makes the list larger than the one copied from, so CopyFrom must also bring the
             // size down again.
             list.ReserveSlots(30);
             CSrcDestDeviceList::CopyFrom(list, other), take(mirror, other, otherMirror);
         }},
    };
    for (const auto& [step, change] : steps) {
        change();
        ExpectLookUpsMatch(std::as_const(list), mirror, step);
        ExpectLookUpsMatch(CSrcDestDeviceList(list), mirror, step + " (copy)");
    }
}

// Look-ups of several threads at once on a list that was just changed: the first of them
// brings the index up to date, all find the same.
TEST(SrcDestDeviceList, LookUpsOnSeveralThreadsAtOnce)
{
    CSrcDestDeviceList list;
    for (int i = 0; i < 500; ++i)
        list.AddDevice(Def(i, "DEV" + std::to_string(i)));
    // Makes sure the look-up index has been built, so that the change on the next line leaves it
    // out of date when the threads start.
    list.GetDeviceByName("DEV7");
    list.SetDeviceAt(7, Def(7, "SEVEN"));
    // Through a const reference the threads get the const look-ups; the others hand out changeable
    // pointers and count as a change.
    const CSrcDestDeviceList& shared = list;
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                const std::string name = i == 7 ? "SEVEN" : "DEV" + std::to_string(i);
                // The devices were added in order, so name, index and slot i all lead to the same
                // device.
                if (shared.GetIndexByName(name) != i || shared.GetDevice(i) != shared.GetDeviceAtSlot(i))
                    ++wrong;
            }
        });
    }
    // All threads must have ended before the count is read and before the list they refer to is
    // destroyed.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

// What a caller keeps from a walk is right while the stamp stays: every change moves it,
// a pointer handed out included, a look-up does not, and no two lists share one.
TEST(SrcDestDeviceList, StampMovesWithEveryChangeOnly)
{
    CSrcDestDeviceList list;
    ASSERT_GE(list.AddDevice(Def(3, "CAM 1")), 0);
    // Look-ups through this reference are the const ones, which must leave the stamp alone.
    const CSrcDestDeviceList& read = list;
    // The order matters: the pointer steps write to the devices with index 4 and in slot 0 without
    // a null check, so these must have been added before. For the two copy steps the list receives
    // its own contents, and the stamp must still move.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"add", [&] { list.AddDevice(Def(4, "CAM 2")); }},
        {"set at slot", [&] { list.SetDeviceAt(5, Def(9, "VTR 1")); }},
        {"update", [&] { list.UpdateDevice(3, Def(3, "CAM 1A")); }},
        {"pointer by index", [&] { list.GetDevice(4)->group = 7; }},
        {"pointer by name", [&] { list.GetDeviceByName("CAM 2")->group4 = 2; }},
        {"pointer at slot", [&] { list.GetDeviceAtSlot(0)->group = 1; }},
        {"reserve", [&] { list.ReserveSlots(40); }},
        {"copy onto", [&] { list = CSrcDestDeviceList(list); }},
        {"copy from", [&] { CSrcDestDeviceList::CopyFrom(list, CSrcDestDeviceList(list)); }},
        {"clear", [&] { list.ClearAll(); }},
        {"remove", [&] { list.RemoveAll(); }},
    };
    for (const auto& [what, step] : steps) {
        // Taken anew for each step, then compared twice: after the look-ups it must be the same,
        // after the step it must differ.
        const uint64_t before = list.Stamp();
        read.GetDevice(3);
        read.GetDeviceByName("CAM 1");
        read.GetIndexByName("CAM 2");
        read.GetDeviceAtSlot(0);
        EXPECT_EQ(list.Stamp(), before) << what << ": look-ups";
        step();
        EXPECT_NE(list.Stamp(), before) << what;
    }
    const CSrcDestDeviceList copy(list);
    // Equal contents do not mean equal stamps, so a result kept for one list cannot be taken as
    // valid for its copy.
    EXPECT_NE(copy.Stamp(), list.Stamp());
    // This holds even for two lists that are both new and empty.
    EXPECT_NE(CSrcDestDeviceList().Stamp(), CSrcDestDeviceList().Stamp());
}

TEST(SrcDestDeviceDef, CopiesAndDefaults)
{
    CSrcDestDeviceDef fresh;
    EXPECT_EQ(fresh.deviceIndex, -1);
    EXPECT_EQ(fresh.group, -1);
    EXPECT_EQ(fresh.levels[15], -1);
    EXPECT_EQ(fresh.numbers, (std::array<int32_t, 2>{0, 0}));
    EXPECT_EQ(fresh.furtherNumbers, (std::array<int32_t, 2>{0, 0}));

    CSrcDestDeviceDef source = Def(9, "MON");
    source.furtherNumbers = {1, 2};
    CSrcDestDeviceDef target;
    target.furtherNumbers = {3, 4};
    // CopyFrom leaves the target's furtherNumbers at {3, 4}, while CopyTo carries them over as {1,
    // 2}. The two directions are therefore not interchangeable.
    target.CopyFrom(source);
    EXPECT_EQ(target.name8, "MON");
    EXPECT_EQ(target.furtherNumbers, (std::array<int32_t, 2>{3, 4}));
    source.CopyTo(target);
    EXPECT_EQ(target.furtherNumbers, (std::array<int32_t, 2>{1, 2}));
}

// The table covers indexes 0 to 1999. Marking or freeing an index outside it does nothing, and
// asking for one gives false, so callers may pass -1 or 2000 without a check of their own.
TEST(IndexAllocator, OnlyIndexesOfTheTableCount)
{
    CIndexAllocator table;
    table.MarkUsed(-1);
    table.MarkUsed(2000);
    table.MarkUsed(1999);
    table.MarkUsed(0);
    EXPECT_FALSE(table.IsUsed(-1));
    EXPECT_FALSE(table.IsUsed(2000));
    EXPECT_TRUE(table.IsUsed(1999));
    table.Free(1999);
    table.Free(2000);
    EXPECT_FALSE(table.IsUsed(1999));
    // Freeing 1999, and then 2000, must leave the other marks in place.
    EXPECT_TRUE(table.IsUsed(0));
    table.FreeAll();
    EXPECT_FALSE(table.IsUsed(0));
}

}  // namespace
