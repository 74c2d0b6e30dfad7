#include <gtest/gtest.h>

#include "app/TabList.h"

namespace {

TEST(TabListTest, NewestNameIsAtTheHeadAndNamesAreUnique)
{
    CTabList list;
    EXPECT_EQ(list.AddTab("System"), 1);
    EXPECT_EQ(list.AddTab("Program"), 2);
    EXPECT_EQ(list.AddTab("A"), 3);
    EXPECT_EQ(list.AddTab("System"), -1);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetTabName(0), "A");
    EXPECT_EQ(list.GetTabName(2), "System");
    EXPECT_EQ(list.GetTabName(3), "");
    EXPECT_EQ(list.GetTabName(-1), "");
    // Names compare exactly: a name differing in case is a name of its own.
    EXPECT_EQ(list.AddTab("system"), 4);
}

TEST(TabListTest, RemoveAndFind)
{
    CTabList list;
    list.AddTab("System");
    list.AddTab("A");
    list.AddTab("B");
    EXPECT_EQ(list.FindTab("A"), 1);
    EXPECT_EQ(list.FindTab("C"), -1);
    EXPECT_EQ(list.RemoveTab("C"), -1);
    EXPECT_EQ(list.RemoveTab("A"), 2);
    EXPECT_EQ(list.GetTabName(0), "B");
    EXPECT_EQ(list.GetTabName(1), "System");
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
