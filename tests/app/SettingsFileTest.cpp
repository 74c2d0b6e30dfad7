/*
 * These tests drive SettingsFile against a settings file on disk and compare both directions:
 * memory to text and text to memory. A test either writes hand-made text through Load and checks
 * the settings, or changes the settings, calls SaveSettings and checks the text or reads it into a
 * second object. Besides app.Settings and the mount point, the file carries two process-wide
 * values, the small-icon flag and the VDP pass code preset, which the fixture resets around each
 * test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/document/SettingsFile.h"
#include "app/VelkApp.h"
#include "model/ConfNameFormatter.h"
#include "panels/rlp_vdp/VdpPassCode.h"
#include "platform/TextFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFolder.h"

namespace velk {
namespace {

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both values are static and outlive the fixture, so a value left by an earlier test would
        // otherwise show up in what this one saves.
        CConfNameFormatter::SetSmallIcons(0);
        vdp::ResetPassCodePreset();
    }
    void TearDown() override
    {
        // Reset again for tests of other fixtures that run later in the same process and do not go
        // through this SetUp.
        CConfNameFormatter::SetSmallIcons(0);
        vdp::ResetPassCodePreset();
    }

    // Reads a settings file whose lines are given in memory form.
    int Load(const std::string& memoryText)
    {
        // EXPECT rather than ASSERT, because the fatal form needs a function returning void. After
        // a failed write the load still runs, so its own checks may fail as well.
        EXPECT_TRUE(WriteTextFile(SettingsFile::Path(), memoryText));
        return settings.LoadSettings();
    }

    // Declared first, so it exists before app is built and is destroyed after it.
    test::TestHome home;
    CVelkApp app;
    std::string mountPoint = "10.1.2.3";
    // Works on app.Settings and mountPoint themselves, not on copies: tests change both after
    // construction and see the changes saved, and loads change them in place. It must therefore
    // stay declared after them.
    SettingsFile settings{app.Settings, mountPoint};
};

// The file as written from the defaults, compared with one written by hand from its layout.
TEST_F(SettingsFileTest, DefaultsAreWrittenByteForByte)
{
    settings.SaveSettings();
    const auto fixture = ReadBinaryFile(std::filesystem::path(VELK_TEST_DATA_DIR) / "app" / "velk_defaults.ini");
    ASSERT_TRUE(fixture.has_value());
    EXPECT_EQ(ReadBinaryFile(SettingsFile::Path()).value_or("<missing>"), *fixture);
}

TEST_F(SettingsFileTest, WhatIsSavedReadsBack)
{
    app.Settings.BackupDirectory = "/srv/backups";
    app.Settings.BackupEvents[1].Active = "1";
    // Replaces the whole row, so the name has to come back from the file too, not just the flag.
    app.Settings.BackupEvents[2] = {"Before sending", "1"};
    app.Settings.AllowBackupRename = 1;
    app.Settings.ExportDirectory = "d:\\exports";
    app.Settings.ExportEvents[1].Active = "1";
    // One name has trailing blanks and the other brings its own quotes. Both read back bare, as
    // CAM 1 and VTR 2.
    app.Settings.DatatekExcludeList = {{"CAM 1   ", ""}, {"\"VTR 2\"", "TAPE 2"}};
    CConfNameFormatter::SetSmallIcons(1);
    app.Settings.Check4CharNames = 1;
    app.Settings.ShowDeviceTooltips = 1;
    app.Settings.PrintDestColumnSize = 20;
    app.Settings.EnableAddGroupMessage = 1;
    app.Settings.RestoreTieLines = 1;
    mountPoint = "192.168.100.200:extra1";  // 22 characters: written cut to 20
    settings.SaveSettings();

    const std::string text = ReadTextFile(SettingsFile::Path()).value_or("");
    // The padding is dropped inside the quotes when the name is written, and an empty replacement
    // is still written as a pair of quotes.
    EXPECT_NE(text.find("\n \"CAM 1\",      \"\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n[MOUNTPOINT_IP]\n192.168.100.200:extr\n"), std::string::npos) << text;

    // A fresh object, so the values checked below can only be defaults or come from the file.
    CVelkApp other;
    std::string otherMount;
    // The flag is shared by both objects and is still 1 from above. Without clearing it, the check
    // for 1 below would pass even if the file did not hold it.
    CConfNameFormatter::SetSmallIcons(0);
    ASSERT_EQ(SettingsFile(other.Settings, otherMount).LoadSettings(), 1);
    EXPECT_EQ(other.Settings.BackupDirectory, "/srv/backups");
    EXPECT_EQ(other.Settings.BackupEvents[0].Name, "On Select from Menu");
    EXPECT_EQ(other.Settings.BackupEvents[1].Active, "1");
    EXPECT_EQ(other.Settings.BackupEvents[2].Name, "Before sending");
    EXPECT_EQ(other.Settings.BackupEvents[3].Active, "0");
    EXPECT_EQ(other.Settings.AllowBackupRename, 1);
    EXPECT_EQ(other.Settings.ExportDirectory, "d:\\exports");
    EXPECT_EQ(other.Settings.ExportEvents[1].Active, "1");
    ASSERT_EQ(other.Settings.DatatekExcludeList.size(), 2u);
    EXPECT_EQ(other.Settings.DatatekExcludeList[0].Name, "CAM 1");
    EXPECT_EQ(other.Settings.DatatekExcludeList[0].Replace, "");
    EXPECT_EQ(other.Settings.DatatekExcludeList[1].Name, "VTR 2");
    EXPECT_EQ(other.Settings.DatatekExcludeList[1].Replace, "TAPE 2");
    EXPECT_EQ(CConfNameFormatter::UseSmallIcons(), 1);
    EXPECT_EQ(other.Settings.Check4CharNames, 1);
    EXPECT_EQ(other.Settings.ShowDeviceTooltips, 1);
    EXPECT_EQ(other.Settings.PrintDestColumnSize, 20);
    EXPECT_EQ(other.Settings.EnableAddGroupMessage, 1);
    EXPECT_EQ(other.Settings.RestoreTieLines, 1);
    EXPECT_EQ(otherMount, "192.168.100.200:extr");
}

// The pass code new VDP panels start with: three digits put into the file by hand are read and
// written back with the file; anything else, and a file without the section, give "000" and
// the file written has no such section; nor has it for "000", which earlier versions wrote into
// every file.
TEST_F(SettingsFileTest, VdpPassCodePresetIsKeptOnlyWhereTheFileHasOne)
{
    ASSERT_EQ(Load("[RESTORE_TIELINES]\nYES\n[VDP_PASSCODE_PRESET]\n# PASSCODE\n 735 \n[END_INI]\n"), 1);
    EXPECT_EQ(vdp::PassCodePreset(), "735");
    settings.SaveSettings();
    const std::string kept = ReadTextFile(SettingsFile::Path()).value_or("");
    // Pins the place of the section, directly after RESTORE_TIELINES and before END_INI, along
    // with its comment lines. The blanks around 735 in the input are gone.
    EXPECT_NE(kept.find("\n[RESTORE_TIELINES]\n# RESTORE_MSG\n# -----------\nYES\n"
                        "[VDP_PASSCODE_PRESET]\n# PASSCODE\n# -----------\n735\n\n[END_INI]\n\n\n"),
              std::string::npos)
        << kept;
    vdp::ResetPassCodePreset();
    ASSERT_EQ(settings.LoadSettings(), 1);
    EXPECT_EQ(vdp::PassCodePreset(), "735") << "read back from what was written";

    // Too short, too long, not digits, no value at all, and the valid "000", which equals the
    // default and so is not written either.
    for (const char* value : {"12", "1234", "ABC", "", "000"}) {
        // Starts from a different preset, so that "000" afterwards proves the load replaced it
        // rather than left it alone.
        ASSERT_TRUE(vdp::SetPassCodePreset("735"));
        ASSERT_EQ(Load(std::string("[VDP_PASSCODE_PRESET]\n# PASSCODE\n") + value + "\n[END_INI]\n"), 1);
        EXPECT_EQ(vdp::PassCodePreset(), "000") << value;
        settings.SaveSettings();
        // Searching for the bare word catches the section header and its comment line alike.
        EXPECT_EQ(ReadTextFile(SettingsFile::Path()).value_or("").find("PASSCODE"), std::string::npos) << value;
    }
    ASSERT_TRUE(vdp::SetPassCodePreset("735"));
    ASSERT_EQ(Load("[RESTORE_TIELINES]\nYES\n[END_INI]\n"), 1);
    EXPECT_EQ(vdp::PassCodePreset(), "000");
}

TEST_F(SettingsFileTest, OnlyExactYesIsOn)
{
    // Blanks around the word are ignored but its case is not, and a further field after a comma
    // does not switch the value off.
    const struct {
        const char* value;
        int expected;
    } cases[] = {{"YES", 1}, {" YES ", 1}, {"yes", 0}, {"Yes", 0}, {"NO", 0}, {"YES,NO", 1}};
    for (const auto& c : cases) {
        // Starts from the opposite value, so a load that left the setting untouched would fail
        // each case.
        app.Settings.RestoreTieLines = 1 - c.expected;
        ASSERT_EQ(Load(std::string("[RESTORE_TIELINES]\n# RESTORE_MSG\n") + c.value + "\n[END_INI]\n"), 1);
        EXPECT_EQ(app.Settings.RestoreTieLines, c.expected) << "value [" << c.value << "]";
    }
}

TEST_F(SettingsFileTest, ColumnSizeIsClamped)
{
    // The range is 10 to 32: 5 and -3 rise to 10, and 40 falls to 32. Leading digits count, so "
    // 12x" gives 12, while text without a number ends at the lower limit.
    const struct {
        const char* value;
        int expected;
    } cases[] = {{"5", 10}, {"40", 32}, {"abc", 10}, {"20", 20}, {" 12x", 12}, {"-3", 10}};
    for (const auto& c : cases) {
        Load(std::string("[PRINT_DESTINATION_COLUMN_SIZE]\n") + c.value + "\n");
        EXPECT_EQ(app.Settings.PrintDestColumnSize, c.expected) << "value [" << c.value << "]";
    }
}

TEST_F(SettingsFileTest, OneSectionLeavesTheRestAtDefaults)
{
    app.Settings.Check4CharNames = 1;  // not reset before a read: a missing section keeps it
    mountPoint = "10.9.9.9";
    app.Settings.BackupDirectory = "elsewhere";  // reset before a read
    ASSERT_EQ(Load("[RESTORE_TIELINES]\nYES\n"), 1);
    EXPECT_EQ(app.Settings.RestoreTieLines, 1);
    // Loading into a used object can thus differ from loading into a new one: this flag and the
    // mount point survive, while folders and event rows return to their defaults.
    EXPECT_EQ(app.Settings.Check4CharNames, 1);
    EXPECT_EQ(mountPoint, "10.9.9.9");
    EXPECT_EQ(app.Settings.BackupDirectory, "c:\\velkdatastore\\Backup");
    EXPECT_EQ(app.Settings.PrintDestColumnSize, 10);
    EXPECT_EQ(app.Settings.BackupEvents[0].Active, "1");
}

TEST_F(SettingsFileTest, EventRowsGoByPosition)
{
    // Three rows replace rows 0 to 2 and keep row 3; a fifth row would change nothing.
    Load("[BACKUP_EVENTS]\n# comment\nFirst,0\n\nSecond,  1  \nThird,1\n[EXPORT_EVENTS]\nA,0\nB,1\nC,1\n");
    // Comment and blank lines do not count as rows, so Second lands in row 1 despite the empty
    // line before it.
    EXPECT_EQ(app.Settings.BackupEvents[0].Name, "First");
    EXPECT_EQ(app.Settings.BackupEvents[0].Active, "0");
    EXPECT_EQ(app.Settings.BackupEvents[1].Name, "Second");
    EXPECT_EQ(app.Settings.BackupEvents[1].Active, "1");
    EXPECT_EQ(app.Settings.BackupEvents[2].Name, "Third");
    EXPECT_EQ(app.Settings.BackupEvents[3].Name, "On Close");
    EXPECT_EQ(app.Settings.BackupEvents[3].Active, "0");
    EXPECT_EQ(app.Settings.ExportEvents[0].Name, "A");
    EXPECT_EQ(app.Settings.ExportEvents[1].Active, "1");

    Load("[BACKUP_EVENTS]\na,1\nb,1\nc,1\nd,1\ne,0\n");
    // Row e carries 0, so if it had overwritten the last slot both the name and the flag here
    // would differ.
    EXPECT_EQ(app.Settings.BackupEvents[3].Name, "d");
    EXPECT_EQ(app.Settings.BackupEvents[3].Active, "1");
}

TEST_F(SettingsFileTest, LastFolderOfTheSectionStays)
{
    // Fields are separated by commas and each one replaces the one before. The empty field after
    // the last comma must not count, or it would wipe the folder.
    Load("[BACKUP_DIRECTORY]\n c:\\one, c:\\two,\n[EXPORT_DIRECTORY]\n/srv/x,\n");
    EXPECT_EQ(app.Settings.BackupDirectory, "c:\\two");
    EXPECT_EQ(app.Settings.ExportDirectory, "/srv/x");
}

TEST_F(SettingsFileTest, UnknownSectionsAndTextAfterTheEndAreIgnored)
{
    Load("[SOMETHING_ELSE]\nYES\n[CHECK_4_CHAR]\nYES\n[END_INI]\n[VIEW_DEVICE_TOOLTIP]\nYES\n");
    EXPECT_EQ(app.Settings.Check4CharNames, 1);
    EXPECT_EQ(app.Settings.ShowDeviceTooltips, 0);
    settings.SaveSettings();
    // Saving builds the file from memory, so a section the program does not know is lost at the
    // next save.
    EXPECT_EQ(ReadTextFile(SettingsFile::Path()).value_or("").find("SOMETHING_ELSE"), std::string::npos);
}

TEST_F(SettingsFileTest, ValueIsCutAtANulByteOnReadingAsOnWriting)
{
    using namespace std::string_literals;
    // Written: the rows are printf formats, so a value ends at its NUL.
    app.Settings.BackupDirectory = "/srv/back\0ups"s;
    // The s suffix keeps the bytes after the NUL. A plain literal would already end there, and the
    // test would prove nothing.
    app.Settings.DatatekExcludeList = {{"CAM\0 1"s, "TAPE\0 2"s}};
    mountPoint = "10.0.0.1\0#x"s;
    settings.SaveSettings();
    CVelkApp other;
    std::string otherMount;
    ASSERT_EQ(SettingsFile(other.Settings, otherMount).LoadSettings(), 1);
    EXPECT_EQ(other.Settings.BackupDirectory, "/srv/back");
    ASSERT_EQ(other.Settings.DatatekExcludeList.size(), 1u);
    EXPECT_EQ(other.Settings.DatatekExcludeList[0].Name, "CAM");
    EXPECT_EQ(other.Settings.DatatekExcludeList[0].Replace, "TAPE");
    EXPECT_EQ(otherMount, "10.0.0.1");

    // Read: a NUL in the file ends the value there too.
    Load("[BACKUP_DIRECTORY]\n /srv/a\0b,\n[BACKUP_EVENTS]\nFirst\0x,1\0\n"
         "[DATATEK_EXCLUDE_NAME8]\n \"VTR\0 9\",  \"V\0\"\n[MOUNTPOINT_IP]\n   10.0.0.2\0 junk\n"s);
    EXPECT_EQ(app.Settings.BackupDirectory, "/srv/a");
    EXPECT_EQ(app.Settings.BackupEvents[0].Name, "First");
    // The NUL ends only its own field: the x after it is dropped, but the field behind the comma
    // is still read.
    EXPECT_EQ(app.Settings.BackupEvents[0].Active, "1");
    ASSERT_EQ(app.Settings.DatatekExcludeList.size(), 1u);
    // The closing quote lies behind the NUL and is cut off with the rest, so an opening quote
    // without its partner has to be removed too.
    EXPECT_EQ(app.Settings.DatatekExcludeList[0].Name, "VTR");
    EXPECT_EQ(app.Settings.DatatekExcludeList[0].Replace, "V");
    EXPECT_EQ(mountPoint, "10.0.0.2");
}

TEST_F(SettingsFileTest, MissingFileKeepsDefaultsAndCreatesNothing)
{
    app.Settings.DatatekExcludeList = {{"X", "Y"}};
    app.Settings.BackupEvents[0].Active = "0";
    // Returns 0 when there is no file, yet the defaults have been put in place by then, as the
    // next two checks show.
    EXPECT_EQ(settings.LoadSettings(), 0);
    EXPECT_TRUE(app.Settings.DatatekExcludeList.empty());
    EXPECT_EQ(app.Settings.BackupEvents[0].Active, "1");
    EXPECT_FALSE(std::filesystem::exists(SettingsFile::Path()));
}

// A settings file that cannot be written (here a folder stands in its place) is said once, with
// its path and the system's reason; the values in memory stay as changed.
TEST_F(SettingsFileTest, AFailedWriteIsSaidOnceWithThePathAndTheReason)
{
    // The inner folder keeps the one at the settings path from being empty, so a simple remove
    // could not clear it out of the way.
    std::filesystem::create_directories(SettingsFile::Path() / "in the way");
    app.Settings.RestoreTieLines = 1;
    // The answer has to be queued before the save, because the message appears during
    // SaveSettings.
    test::Prompts().AnswerMessage(IDOK);
    settings.SaveSettings();
    const std::vector<std::string> texts = test::Prompts().Texts();
    ASSERT_EQ(texts.size(), 1u);
    // The expected reason is taken from the standard library, so the test does not depend on the
    // platform's wording.
    EXPECT_NE(texts[0].find(SettingsFile::Path().string() + ": " +
                            std::make_error_code(std::errc::is_a_directory).message()),
              std::string::npos)
        << texts[0];
    EXPECT_EQ(app.Settings.RestoreTieLines, 1);
}

}  // namespace
}  // namespace velk
