/*
 * Checks the recent-file list in memory, then its round trip through QSettings, where entries are
 * numbered from File1 with the newest first.
 */
#include <gtest/gtest.h>

#include <QSettings>

#include "ShellTestSupport.h"
#include "app/RecentFileList.h"

namespace {

using Entries = std::vector<std::string>;

TEST(RecentFileListTest, MostRecentFirstWithoutRepeatsAndAtMostFour)
{
    CRecentFileList list;
    // The second /b.vlk moves from third place to the front, giving b, d, c, a; /e.vlk then pushes
    // out /a.vlk, the oldest.
    for (const char* path : {"/a.vlk", "/b.vlk", "/c.vlk", "/d.vlk", "/b.vlk", "/e.vlk"})
        list.Add(path);
    EXPECT_EQ(list.Entries(), (Entries{"/e.vlk", "/b.vlk", "/d.vlk", "/c.vlk"}));
    list.Remove(1);
    // Past the end of the list, so nothing is removed.
    list.Remove(7);
    EXPECT_EQ(list.Entries(), (Entries{"/e.vlk", "/d.vlk", "/c.vlk"}));
    list.Add("");
    EXPECT_EQ(list.Entries().size(), 3u);
}

TEST(RecentFileListTest, KeptInTheProgramSettings)
{
    velk::test::SettingsSandbox sandbox;
    CRecentFileList list;
    list.Add("/x/one.vlk");
    list.Add("/y/two.vlk");
    list.WriteList();
    {
        QSettings settings("Torsane", "Velk");
        EXPECT_EQ(settings.value("Recent File List/File1").toString(), "/y/two.vlk");
        EXPECT_EQ(settings.value("Recent File List/File2").toString(), "/x/one.vlk");
        EXPECT_FALSE(settings.contains("Recent File List/File3"));
    }
    CRecentFileList read;
    read.ReadList();
    EXPECT_EQ(read.Entries(), list.Entries());
    // Leaves one entry where two were stored, so the rewrite must not leave a second one to be
    // read back.
    read.Remove(0);
    read.WriteList();
    CRecentFileList again;
    again.ReadList();
    EXPECT_EQ(again.Entries(), (Entries{"/x/one.vlk"}));
}

}  // namespace
