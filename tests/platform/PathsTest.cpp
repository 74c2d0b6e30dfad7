/*
 * Checks how program folders, drive-letter paths and local network addresses are worked out. The
 * path tests set environment variables first and then call the functions, which must read them at
 * each call because one test changes them between calls. Drive paths are mapped to local ones
 * under the drive root and turned back into text for display, and that text can also follow the
 * spelling of a folder somebody chose. The network test depends on the machine it runs on, so it
 * checks rules and not fixed addresses.
 */
#include <gtest/gtest.h>

#include "platform/Network.h"
#include "platform/PathForm.h"
#include "platform/Paths.h"
#include "support/TestFolder.h"

namespace velk {
namespace {

TEST(Paths, FoldersFollowTheEnvironment)
{
    {
        test::ScopedEnv home("VELK_HOME", "/srv/velk-home");
        test::ScopedEnv drives("VELK_DRIVE_ROOT", "/srv/drives");
        EXPECT_EQ(ProgramFolder(), "/srv/velk-home");
        EXPECT_EQ(DriveRoot(), "/srv/drives");
    }
    test::ScopedEnv home("VELK_HOME", "");
    test::ScopedEnv drives("VELK_DRIVE_ROOT", "");
    test::ScopedEnv config("XDG_CONFIG_HOME", "/x/config");
    test::ScopedEnv data("XDG_DATA_HOME", "/x/data");
    // The two folders come from different XDG bases and get different tails: velk under the config
    // base, velk/drives under the data base.
    EXPECT_EQ(ProgramFolder(), "/x/config/velk");
    EXPECT_EQ(DriveRoot(), "/x/data/velk/drives");
    test::ScopedEnv noConfig("XDG_CONFIG_HOME", "");
    test::ScopedEnv noData("XDG_DATA_HOME", "");
    // HOME comes last, with .config and .local/share below it taking the place of the two XDG
    // bases.
    test::ScopedEnv user("HOME", "/home/eng");
    EXPECT_EQ(ProgramFolder(), "/home/eng/.config/velk");
    EXPECT_EQ(DriveRoot(), "/home/eng/.local/share/velk/drives");
}

TEST(Paths, DrivePathsMapIntoTheDriveRootAndBack)
{
    test::ScopedEnv drives("VELK_DRIVE_ROOT", "/d");
    struct Case {
        std::string windows;
        std::string local;
        std::string shown;
    };
    const Case cases[] = {
        {"C:\\tsx", "/d/c/tsx", "C:\\tsx"},
        {"c:\\velkdatastore\\", "/d/c/velkdatastore", "C:\\velkdatastore"},
        {"D:\\velk\\share\\file.txt", "/d/d/velk/share/file.txt", "D:\\velk\\share\\file.txt"},
        {"C:\\", "/d/c", "C:\\"},
        {"/srv/tsx", "/srv/tsx", "/srv/tsx"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MapDrivePath(c.windows).string(), c.local) << c.windows;
        EXPECT_EQ(DisplayPath(c.local), c.shown) << c.local;
    }
    // Without a drive letter only the separators change and the path stays relative.
    EXPECT_EQ(MapDrivePath("temp\\run").string(), "temp/run");
    // A folder under the drive root stands for a drive only when its name is a drive letter, so
    // this path is shown as it is.
    EXPECT_EQ(DisplayPath("/d/notadrive/x"), "/d/notadrive/x");
}

// A message gives a path in the form of the folder the person chose, whatever form the program
// reached it in.
TEST(Paths, APathTakesTheFormOfTheFolderThePersonGave)
{
    test::ScopedEnv drives("VELK_DRIVE_ROOT", "/d");
    const struct {
        const char* local;
        const char* folder;
        const char* shown;
    } cases[] = {
        {"/d/c/studio/velkdatastore/velkdatastore.dat", "C:\\studio\\", "C:\\studio\\velkdatastore\\velkdatastore.dat"},
        {"/d/c/studio/velkdatastore", "c:\\Studio", "C:\\studio\\velkdatastore"},  // another folder: case counts
        {"/d/c/velkbackup/plant_20111107_140509__MENU", "c:\\velkbackup", "c:\\velkbackup\\plant_20111107_140509__MENU"},
        {"/d/c/studio", "c:\\studio\\", "c:\\studio\\"},
        {"/d/c/x.vlk", "c:\\", "c:\\x.vlk"},
        {"/d/c/x.vlk", "c:", "c:\\x.vlk"},
        {"/srv/studio/velkdatastore", "/srv/studio/", "/srv/studio/velkdatastore"},
        {"/srv/studio/velkdatastore", "/srv/studio", "/srv/studio/velkdatastore"},
        {"/d/c/elsewhere/x", "c:\\studio", "C:\\elsewhere\\x"},  // outside it: the drive form
        {"/d/c/studio2/x", "c:\\studio", "C:\\studio2\\x"},
        {"/d/c/studio/x", "", "C:\\studio\\x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathInFormOf(c.local, c.folder), c.shown) << c.local << " in " << c.folder;
    // The failure line spells its path by the same rule, then adds a colon and the error's own
    // message.
    EXPECT_EQ(FailureLineIn("/d/c/studio/velkdatastore", std::make_error_code(std::errc::no_such_file_or_directory),
                            "C:\\studio\\"),
              "C:\\studio\\velkdatastore: No such file or directory");
}

TEST(Paths, ShareFolderHoldsThePlugins)
{
    test::ScopedEnv share("VELK_SHARE_DIR", "/opt/velk/share");
    EXPECT_EQ(PluginFolder(), "/opt/velk/share/plugins");
}

TEST(Network, LocalAddressesSkipLoopback)
{
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    for (const auto& address : LocalIPv4Addresses())
        EXPECT_NE(address.rfind("127.", 0), 0u) << address;
    const std::string primary = PrimaryIPv4Address();
    EXPECT_FALSE(primary.empty());
    if (LocalIPv4Addresses().empty()) {
        EXPECT_EQ(primary, "127.0.0.1");
    }
}

}  // namespace
}  // namespace velk
