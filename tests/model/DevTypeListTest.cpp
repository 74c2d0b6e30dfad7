/*
 * These tests pin which built-in types a refill yields and in what order, how the changed flag
 * gates that refill, and the capacity of ten types.
 */
#include <gtest/gtest.h>

#include "model/DevTypeList.h"

namespace {

TEST(DevTypeList, BuiltInTypesInPaletteOrder)
{
    CDevTypeList types;
    types.Reset();
    types.FillBuiltInTypes();
    ASSERT_EQ(types.GetCount(), 4);
    const std::pair<const char*, int> expected[] = {
        {"Halvex Master Control Panel", 2}, {"Halvex Master Controller", 2}, {"Panel", 1}, {"QX-7", 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(types.GetTypeName(i), expected[i].first);
        EXPECT_EQ(types.GetTypeFamily(i), expected[i].second);
    }
    EXPECT_TRUE(types.IsChanged());

    // Once the palette has rebuilt, a pending refill does nothing.
    types.SetChanged(0);
    // The fifth entry would expose a refill that ran, whether it replaced the list or appended to
    // it.
    types.AddType("Extra", 4);
    types.FillBuiltInTypes();
    EXPECT_EQ(types.GetCount(), 5);
    EXPECT_FALSE(types.IsChanged());
}

TEST(DevTypeList, AnEleventhTypeIsRefused)
{
    CDevTypeList types;
    types.Reset();
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(types.AddType("T" + std::to_string(i), 1), 1);
    }
    EXPECT_EQ(types.AddType("T10", 1), 0);
    EXPECT_EQ(types.GetCount(), 10);
    EXPECT_EQ(types.GetTypeName(9), "T9");
    // Index 10 is one past the last entry, and its name reads as empty.
    EXPECT_EQ(types.GetTypeName(10), "");
}

}  // namespace
