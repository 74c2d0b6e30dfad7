/*
 * Exercises the group tables of CQX7Editor: adding and updating entries, matching a device name to
 * a group, and splitting a name into prefix and extension. Table 0 is filled through SetGroupName
 * and table 1 through SetGroupName4. Every test builds its own model, but the steps inside a test
 * build on each other, so an entry added early changes the index expected later. The hex-name
 * switch of CConfNameFormatter is static and outlives a model, so the test that sets it also puts
 * it back.
 */
#include <gtest/gtest.h>

#include "controller/ControllerTestSupport.h"
#include "model/ConfNameFormatter.h"

namespace velk::test {
namespace {

// A missing index fails the test with that index in the message, but the run goes on with whatever
// the lookup left in the group.
GroupName Group(int table, const CQX7Editor& model, int index)
{
    GroupName group;
    EXPECT_EQ(model.GetGroupByIndex(index, group, table), 1) << index;
    return group;
}

TEST(Groups, SettingAGroupByNameReusesOrTakesTheLowestFreeIndex)
{
    CQX7Editor model;
    EXPECT_EQ(model.SetGroupName({-1, "CAM", -1}), 0);
    // Given as -1, the extension size becomes what the name leaves of 8 characters: CAM gives 8 -
    // 3 = 5, and LONGNAME10 further down gives 8 - 10 = -2.
    EXPECT_EQ(Group(0, model, 0).extensionSize, 5);
    EXPECT_EQ(model.SetGroupName({-1, "CAM", -1}), 0);
    EXPECT_EQ(model.GetGroups(0).size(), 1u);

    EXPECT_EQ(model.SetGroupName({2, "MON", -1}), 2);
    EXPECT_EQ(model.SetGroupName({-1, "VTR", -1}), 1) << "groups 0 and 2 exist";

    // Quotes and trailing blanks are dropped before the size is worked out, so this counts as VTR
    // and leaves 5.
    EXPECT_EQ(model.SetGroupName({3, "\"VTR  \"", -1}), 3);
    EXPECT_EQ(Group(0, model, 3).name, "VTR");
    EXPECT_EQ(Group(0, model, 3).extensionSize, 5);
    EXPECT_EQ(model.SetGroupName({3, "LONGNAME10", -1}), 3) << "an update by index";
    EXPECT_EQ(Group(0, model, 3).extensionSize, -2);

    EXPECT_EQ(model.SetGroupName4({-1, "", -1}), 0);
    EXPECT_EQ(Group(1, model, 0).extensionSize, 0) << "an empty 4-character group appended";
    EXPECT_EQ(model.SetGroupName4({0, "", -1}), 0);
    EXPECT_EQ(Group(1, model, 0).extensionSize, 4) << "an empty 4-character group updated";
    // Table 1 counts from 4 characters instead of 8, so AB leaves 2.
    EXPECT_EQ(model.SetGroupName4({-1, "AB", -1}), 1);
    EXPECT_EQ(Group(1, model, 1).extensionSize, 2);

    GroupName group;
    EXPECT_EQ(model.GetGroupByIndex(0, group, 2), 0) << "no table 2";
    EXPECT_EQ(model.GetGroupByName("cam", group, 0), 0) << "names compare with case";
    // A reset keeps the four entries and sets the index to -1, while a clear removes them.
    model.ResetGroupNames(0);
    EXPECT_EQ(model.GetGroups(0).size(), 4u);
    EXPECT_EQ(model.GetGroups(0)[0].index, -1);
    model.ClearGroupNames(0);
    EXPECT_TRUE(model.GetGroups(0).empty());
}

TEST(Groups, FindingAndCreatingGroupsForNames)
{
    CQX7Editor model;
    model.SetGroupName({0, "CAM", -1});
    model.SetGroupName({1, "CAM A", -1});
    model.SetGroupName({2, "", -1});
    EXPECT_EQ(model.FindGroupForName("CAM A 12"), 1) << "the longest name that begins it";
    EXPECT_EQ(model.FindGroupForName("CAM B 3"), 0);
    EXPECT_EQ(model.FindGroupForName("CAM A"), 1);
    EXPECT_EQ(model.FindGroupForName("XYZ"), -1) << "an empty group name never matches";

    model.SetGroupName({5, "VTR", -1});
    EXPECT_EQ(model.FindOrCreateGroup(0, "CAM 12", 0), 0);
    EXPECT_EQ(model.FindOrCreateGroup(0, "CAM 12", 5), 0) << "VTR does not begin it: the CAM group";
    // Indexes 0, 1, 2 and 5 are taken, so 3 is the lowest free one.
    EXPECT_EQ(model.FindOrCreateGroup(0, "DESK 7", 5), 3) << "created with the lowest free index";
    EXPECT_EQ(Group(0, model, 3).name, "DESK");
    EXPECT_EQ(model.FindGroup4ForName("DESK"), -1);
}

TEST(Groups, SplittingDeviceNames)
{
    CQX7Editor model;
    model.SetGroupName({0, "CAM", 5});
    model.SetGroupName({1, "LONGNAME10", -1});
    model.Sources.AddDevice(Device(1, "CAM   12", "C12", 0, 7));
    model.Sources.AddDevice(Device(2, "LONGNAME101234", "L", 1, -1));

    std::string prefix = "CAM   12";
    std::string extension = "CAM   12";
    EXPECT_EQ(model.SplitDeviceName(1, prefix, extension, 0, 1), 1);
    EXPECT_EQ(prefix, "CAM");
    EXPECT_EQ(extension, "12");

    prefix = extension = "C12";
    EXPECT_EQ(model.SplitDeviceName(1, prefix, extension, 1, 1), 0) << "4-character group 7 does not exist";
    EXPECT_EQ(prefix, "C12");

    prefix = extension = "LONGNAME101234";
    EXPECT_EQ(model.SplitDeviceName(2, prefix, extension, 0, 1), 1);
    EXPECT_EQ(prefix, "LONG");
    EXPECT_EQ(extension, "101234");

    prefix = extension = "VTR 9";
    // No source has index 9, so the result is -1, yet the name is still split at its blank.
    EXPECT_EQ(model.SplitDeviceName(9, prefix, extension, 0, 1), -1);
    EXPECT_EQ(prefix, "VTR");
    EXPECT_EQ(extension, "9");
}

TEST(Groups, PrefixAndExtensionByGroupIndex)
{
    CQX7Editor model;
    model.SetGroupName({0, "CAM", 5});
    std::string name = "CAM 1A";
    model.GetGroupPrefix(-1, name, 0);
    EXPECT_EQ(name, "CAM 1A") << "with decimal names the base is the whole name";
    name = "CAM 1A";
    model.GetNameExtension(-1, name, 0);
    EXPECT_EQ(name, "");

    // In hex mode 1A counts as a number and is split off.
    CConfNameFormatter::SetHexNames(1);
    name = "CAM 1A";
    model.GetGroupPrefix(-1, name, 0);
    EXPECT_EQ(name, "CAM");
    name = "CAM 1A";
    model.GetNameExtension(-1, name, 0);
    EXPECT_EQ(name, "1A");
    CConfNameFormatter::SetHexNames(0);

    name = "CAM   12";
    model.GetGroupPrefix(0, name, 0);
    EXPECT_EQ(name, "CAM");
    name = "CAM   12";
    model.GetNameExtension(0, name, 0);
    EXPECT_EQ(name, "12");
    name = "CAM   12";
    model.GetNameExtension(4, name, 0);
    EXPECT_EQ(name, "CAM   12") << "no group of that index: unchanged";
}

}  // namespace
}  // namespace velk::test
