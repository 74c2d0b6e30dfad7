/*
 * Tests a tab list that puts each new name at its head, so index 0 is the newest tab. The first
 * two tests work on names alone, through the return values of adding, finding and removing. The
 * last one gives two tabs an edit session each and closes them in several ways. A callback passes
 * each ended session on to the session list, so both lists can be compared afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/TabList.h"
#include "controller/EditSessions.h"

namespace {

TEST(TabListTest, NewestNameIsAtTheHeadAndNamesAreUnique)
{
    CTabList list;
    EXPECT_EQ(list.AddTab("System"), 1);
    EXPECT_EQ(list.AddTab("Program"), 2);
    EXPECT_EQ(list.AddTab("A"), 3);
    // AddTab returns the new count, or -1 for a name already listed, which leaves the count at 3.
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
    // A removal returns the number of tabs left, here 2 of 3; a name not listed gives -1.
    EXPECT_EQ(list.RemoveTab("A"), 2);
    EXPECT_EQ(list.GetTabName(0), "B");
    EXPECT_EQ(list.GetTabName(1), "System");
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(TabListTest, ATabThatGoesEndsTheSessionItHoldsOnce)
{
    using Names = std::vector<std::string>;
    struct Case {
        const char* what;
        std::function<void(CTabList&)> close;
        // Newest first: B was added after A, so it stands nearer the head and ends first.
        Names ended;
        int tabsLeft;
    };
    const Case cases[] = {
        {"one device tab", [](CTabList& list) { list.RemoveTab("A"); }, {"A"}, 2},
        {"a fixed tab", [](CTabList& list) { list.RemoveTab("System"); }, {}, 2},
        {"a name not listed", [](CTabList& list) { list.RemoveTab("C"); }, {}, 3},
        {"every tab", [](CTabList& list) { list.RemoveAll(); }, {"B", "A"}, 0},
        {"the device tabs", [](CTabList& list) { list.RemoveDeviceTabs(); }, {"B", "A"}, 1},
        {"the device tabs, then every tab",
         [](CTabList& list) {
             list.RemoveDeviceTabs();
             // Only System is left by now, so no session may be reported a second time.
             list.RemoveAll();
         },
         {"B", "A"}, 0},
    };
    for (const Case& c : cases) {
        CEditSessionList sessions;
        CTabList list;
        Names ended;
        list.SetSessionEnd([&](CEditSession& session) {
            // The name is taken before End, after which the session list no longer finds the
            // session.
            ended.push_back(session.Name());
            sessions.End(session);
        });
        list.AddTab("System");
        list.AddTab("A", &sessions.Open("A"));
        list.AddTab("B", &sessions.Open("B"));
        EXPECT_EQ(list.GetOwner("A"), sessions.Find("A")) << c.what;
        EXPECT_EQ(list.GetOwner("System"), nullptr) << c.what;
        c.close(list);
        EXPECT_EQ(ended, c.ended) << c.what;
        EXPECT_EQ(list.GetCount(), c.tabsLeft) << c.what;
        for (const char* name : {"A", "B"})
            EXPECT_EQ(list.GetOwner(name), sessions.Find(name)) << c.what << " " << name;
    }
}

}  // namespace
