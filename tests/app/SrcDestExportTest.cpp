// The source and destination exports: both files against golden bytes written by hand, the
// revision counter, the event rows, the automatic export at commit, and damaged old exports.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/VelkApp.h"
#include "app/document/VelkDoc.h"
#include "app/io/ExportSettingsDlg.h"
#include "app/io/SrcDestExport.h"
#include "FakeControllerModel.h"
#include "platform/TextFile.h"
#include "support/LocalTime.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFolder.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

// Reads bytes, so line ends count in the comparison. A missing golden file becomes a text that
// shows up in the failure message.
std::string Golden(const std::string& name)
{
    return ReadBinaryFile(fs::path(VELK_TEST_DATA_DIR) / "io" / name).value_or("<missing golden file>");
}

// The catalogue of the golden files: three levels, a source with index 7 and a destination
// with index 12, one group in each table and a custom status entry in each.
test::FakeConfiguration StudioConfiguration()
{
    test::FakeConfiguration config;
    config.levels = {{{1, "VIDEO", 4095}, "V", 1, 0, ""}, {{2, "AUDIO1", -1}, "A", 2, 1, "1 2"},
                     {{3, "AUDIO2", -1}, "A", 2, 1, ""}};
    CSrcDestDeviceDef camera = test::Device(7, "CAM    1", "CAM1", {1, 2});
    // These two numbers match the first members of the group entries below: 2 in groups[0] and 3
    // in groups[1].
    camera.group = 2;
    camera.group4 = 3;
    camera.description = "Studio camera";
    config.sources.AddDevice(camera);
    CSrcDestDeviceDef monitor = test::Device(12, "MON    1", "MON1", {5});
    monitor.alias = "Monitor";
    config.destinations.AddDevice(monitor);
    config.groups[0] = {{2, "CAM", 5}};
    config.groups[1] = {{3, "CA", 2}};
    ControllerModel::CustomStatus live;
    // Row index 0 puts the entry in use, and the device index ties it to the camera above.
    live.rowIndex = 0;
    live.deviceIndex = 7;
    live.names8 = {"LIVE", "X", "PREV"};
    live.names4 = {"LV", "X", "PV"};
    live.levelFlags = {1, 0, 1};
    ControllerModel::CustomStatus unused;  // row index -1: not in use
    unused.names8 = {"GONE"};
    // Slot 0 belongs to the sources and slot 1 to the destinations, which is why the device
    // indexes are 7 here and 12 below.
    config.status[0] = {live, unused};
    ControllerModel::CustomStatus onAir;
    onAir.rowIndex = 0;
    onAir.deviceIndex = 12;
    onAir.names8 = {"ON AIR"};
    onAir.names4 = {"AIR"};
    config.status[1] = {onAir};
    return config;
}

// Gives each test a new document with one QX7 device and an exporter that takes its catalogue from
// a fake store. Tests change the store, the event rows or the folder and then compare the files
// and the messages shown.
class SrcDestExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(doc.OnNewDocument(), 1);
        ASSERT_EQ(doc.Store.CreateDeviceWithModel("QX7", 1, 1, "QX7-REV-02"), 1);
        // Names the current controller, whose configuration is looked up under the same key in
        // stored. Clearing this name alone is enough to make the list count as blank.
        models.controller = "QX7";
        models.stored["QX7"] = StudioConfiguration();
        // The folder is not created here. The exporter makes it, but only when its parent exists.
        app.Settings.ExportDirectory = (home.Folder().Path() / "Export").string();
        // The list export carries its date, so the golden bytes match only with a fixed clock.
        exports.SetClock([] { return test::LocalTime(2011, 11, 7, 14, 25, 30); });
    }
    fs::path ListFile() const { return home.Folder().Path() / "Export" / "velkdatastore_VelkExport.txt"; }
    fs::path CsvFile() const { return home.Folder().Path() / "Export" / "velkdatastore_VelkCSVExport.csv"; }
    std::string Read(const fs::path& file) const { return ReadBinaryFile(file).value_or("<missing>"); }

    test::TestHome home;
    CVelkApp app;
    CVelkDoc doc{app.DocumentParts()};
    test::FakeControllerStore models;
    // Uses app, doc.Store and models, so it is declared after all three. SetUp fills models later
    // and the exports see that content.
    SrcDestExport exports{app, doc.Store, test::FakeModels(models)};
};

TEST_F(SrcDestExportTest, ListExportMatchesTheGoldenFileAndCountsRevisions)
{
    // Each message box needs its answer queued before the call that shows it.
    test::Prompts().AnswerMessage(IDOK);
    exports.ExportSrcDestList(SrcDestExport::kManual);
    EXPECT_EQ(test::Prompts().Texts().back(),
              "Export Src/Dest List File completed succesfully in: " + ListFile().string());
    // A success informs: the information icon, not the warning a plain box would carry.
    EXPECT_EQ(IconForStyle(test::Prompts().Records().back().style), unsigned(MB_ICONINFORMATION));
    EXPECT_EQ(Read(ListFile()), Golden("list_export.txt"));

    test::Prompts().AnswerMessage(IDOK);
    exports.ExportSrcDestList(SrcDestExport::kManual);
    std::string second = Golden("list_export.txt");
    // Both texts are 8 characters long: two line ends of 2 each and a number padded to 4. Nothing
    // but the revision may change between the two exports.
    second.replace(second.find("\r\n   1\r\n"), 8, "\r\n   2\r\n");
    EXPECT_EQ(Read(ListFile()), second);
}

TEST_F(SrcDestExportTest, CsvExportMatchesTheGoldenFileWhateverTheEvents)
{
    // With both rows off the list export would be refused. The CSV export does not look at them.
    app.Settings.ExportEvents[0].Active = "0";
    app.Settings.ExportEvents[1].Active = "0";
    test::Prompts().AnswerMessage(IDOK);
    exports.ExportSrcDestCsv();
    EXPECT_EQ(test::Prompts().Texts().back(), "Export Src/Dest CSV File completed succesfully in: " + CsvFile().string());
    EXPECT_EQ(IconForStyle(test::Prompts().Records().back().style), unsigned(MB_ICONINFORMATION));
    EXPECT_EQ(Read(CsvFile()), Golden("csv_export.csv"));
}

TEST_F(SrcDestExportTest, InactiveRowsExportNothing)
{
    // Row 0 permits the manual export and row 1 the automatic one, so this setting must turn the
    // manual call away.
    app.Settings.ExportEvents[0].Active = "0";
    app.Settings.ExportEvents[1].Active = "1";
    test::Prompts().AnswerMessage(IDOK);
    exports.ExportSrcDestList(SrcDestExport::kManual);
    EXPECT_EQ(test::Prompts().Texts().back(),
              "You can't Export Src/Dest List Manually. You have selected Automatic Export Option. Export failed.");
    app.Settings.ExportEvents[1].Active = "0";
    exports.ExportSrcDestList(SrcDestExport::kAutomatic);  // silent
    EXPECT_FALSE(fs::exists(ListFile()));
    // The one record is the refusal above, so the automatic call showed no message.
    EXPECT_EQ(test::Prompts().Records().size(), 1u);
}

TEST_F(SrcDestExportTest, ARefusedExportKeepsThePreviousFileAndItsRevision)
{
    fs::create_directories(ListFile().parent_path());
    // An earlier export at revision 41, cut down to the one section the counter needs.
    ASSERT_TRUE(WriteBinaryFile(ListFile(), "[REVISION]\r\n  41\r\n"));
    models.controller.clear();
    test::Prompts().AnswerMessage(IDOK);
    exports.ExportSrcDestList(SrcDestExport::kManual);
    EXPECT_EQ(test::Prompts().Texts().back(), "You can not Export a blank Src/Dest List. Export failed.");
    // The refusal has to come before the file is opened for writing, or the old revision would be
    // lost and counting would start again at 1.
    EXPECT_EQ(Read(ListFile()), "[REVISION]\r\n  41\r\n");

    models.controller = "QX7";
    test::Prompts().AnswerMessage(IDOK);
    exports.ExportSrcDestList(SrcDestExport::kManual);
    // 41 + 1 = 42, padded to four characters. The refused attempt used up no number.
    EXPECT_NE(Read(ListFile()).find("# --------\r\n  42\r\n"), std::string::npos);
}

TEST_F(SrcDestExportTest, AFolderThatCannotBeMadeIsReported)
{
    // The parent folder does not exist either, and the exporter does not create a whole chain of
    // folders.
    app.Settings.ExportDirectory = (home.Folder().Path() / "missing" / "Export").string();
    test::Prompts().AnswerMessage(IDOK);
    test::Prompts().AnswerMessage(IDOK);
    exports.ExportSrcDestList(SrcDestExport::kManual);
    exports.ExportSrcDestCsv();
    const std::string expected =
        "Could not create Export directory " + app.Settings.ExportDirectory + ".  Check Permissions";
    // Exactly one message for each export: after the folder fails, no second message about the
    // file follows.
    EXPECT_EQ(test::Prompts().Texts(), (std::vector<std::string>{expected, expected}));
}

TEST_F(SrcDestExportTest, AFileThatCannotBeWrittenIsReported)
{
    // A folder where the files would go.
    fs::create_directories(ListFile());
    // Creating these folders also creates the Export folder above them, so the folder step
    // succeeds and it is the writing that fails.
    fs::create_directories(CsvFile());
    test::Prompts().AnswerMessage(IDOK);
    test::Prompts().AnswerMessage(IDOK);
    exports.ExportSrcDestList(SrcDestExport::kManual);
    exports.ExportSrcDestCsv();
    EXPECT_EQ(test::Prompts().Texts(),
              (std::vector<std::string>{"Export Src/Dest List File failed in: " + ListFile().string(),
                                        "Export Src/Dest CSV File failed in: " + CsvFile().string()}));
}

TEST_F(SrcDestExportTest, TheCommitRunsAPendingAutomaticExportThroughTheBackupsHook)
{
    app.Settings.ExportEvents[0].Active = "0";
    app.Settings.ExportEvents[1].Active = "1";
    // The document knows only this callback, not the exporter. The commit calls it when an export
    // is pending.
    doc.SafetyCopy().SetAutomaticExport([this] { exports.ExportSrcDestList(SrcDestExport::kAutomatic); });
    app.Flags.ExportPending = true;
    test::Prompts().AnswerMessage(IDOK);
    doc.SafetyCopy().CommitOrRevertDataStore(doc.Store.GetRootDirectory(), 0);
    // The flag must be down after the commit, or every later commit would export again and raise
    // the revision.
    EXPECT_FALSE(app.Flags.ExportPending);
    EXPECT_EQ(Read(ListFile()), Golden("list_export.txt"));
    // Nothing pending: the next commit exports nothing.
    doc.SafetyCopy().CommitOrRevertDataStore(doc.Store.GetRootDirectory(), 0);
    // Only the first commit showed its success message. A second export would have added a record.
    EXPECT_EQ(test::Prompts().Records().size(), 1u);
}

// Levels 1, 2, 4, 5 and 9: every per-level value stands under its own level's column, also
// after the gaps (the arrays hold level n at n-1; the level table lists only the levels in use).
TEST_F(SrcDestExportTest, PerLevelValuesStandUnderTheirLevelsAcrossGaps)
{
    test::FakeConfiguration config;
    for (int number : {1, 2, 4, 5, 9})
        config.levels.push_back({{number, Format("V%d", number), 4095}, "V", 1, 0, ""});
    // The value for level n stands at position n-1, with -1 for the unused levels 3, 6, 7 and 8.
    // The 40 at position 3 must come out under V4, not under the third column by count. The
    // monitor's list stops at level 4, so its V5 and V9 read -1.
    config.sources.AddDevice(test::Device(7, "CAM    1", "CAM1", {10, 20, -1, 40, 50, -1, -1, -1, 90}));
    config.destinations.AddDevice(test::Device(12, "MON    1", "MON1", {5, -1, -1, 8}));
    ControllerModel::CustomStatus live;
    live.rowIndex = 0;
    live.deviceIndex = 7;
    live.levelFlags.fill(-1);
    // Slots are level numbers less one: slot 8 is level 9 and gets the names L9 and i.
    for (int slot : {0, 1, 3, 4, 8}) {
        live.names8[slot] = Format("L%d", slot + 1);
        live.names4[slot] = std::string(1, static_cast<char>('a' + slot));
        live.levelFlags[slot] = 1;
    }
    config.status[0] = {live};
    models.stored["QX7"] = config;

    std::string csv;
    // Builds the text in memory, without a file or a message. Lines end in a bare LF here, while
    // the files on disk have CR LF.
    ASSERT_EQ(exports.WriteSrcDestCsv(csv), 1);
    for (const char* line : {
             " INDEX,    NAME,    SHORT,  V1,  V2,  V4,  V5,  V9,  DESCRIPTION \n\n"
             "0007 ,   CAM    1 ,  CAM1,  10,  20,  40,  50,  90,    \n",
             " INDEX,    NAME,    SHORT,  L1 SRC,  L2 SRC,  L4 SRC,  L5 SRC,  L9 SRC,    DESCRIPTION \n\n"
             "0012 ,   MON    1 ,  MON1,   5,  -1,   8,  -1,  -1,    \n",
             "\n     0,    7,         L1 , a ,   L2 , b ,   L4 , d ,   L5 , e ,   L9 , i , \n",
         }) {
        EXPECT_NE(csv.find(line), std::string::npos) << line << "\n---\n" << csv;
    }

    std::string list;
    ASSERT_EQ(exports.WriteSrcDestList(list, 1), 1);
    // Unlike the CSV row, the list puts the names in quotes. The blank after the last comma is
    // part of the row.
    const std::string statusRow =
        R"(     0,    7,         "L1" , "a" ,   "L2" , "b" ,   "L4" , "d" ,   "L5" , "e" ,   "L9" , "i" , )";
    // The line ends on both sides make this match a whole line, so an extra column would fail.
    EXPECT_NE(list.find("\n" + statusRow + "\n"), std::string::npos) << list;
}

TEST(ExportRevision, DamagedPreviousExportsGiveAClearNumber)
{
    test::TestFolder folder;
    const std::string longLine(1 << 20, 'x');
    // The result is the last number in the section plus one: "3, 9" gives 10, and the 5 under
    // FORMAT does not count. The huge number stops at 2147483647 instead of overflowing. Where no
    // number can be read, counting starts at 1. The binary case states its length of 17 because it
    // contains a NUL.
    const struct {
        const char* what;
        std::string bytes;
        int expected;
    } cases[] = {
        {"no file", "", 1},
        {"no section", "[DATE]\r\n 11/07/2011,\r\n", 1},
        {"LF only, no final line end", "[REVISION]\n# Revision\n   7", 8},
        {"last field wins", "[REVISION]\r\n 3, 9\r\n[FORMAT]\r\n 5\r\n", 10},
        {"not a number", "[REVISION]\r\n abc\r\n", 1},
        {"header cut short", "[REVIS", 1},
        {"binary", std::string("\x01[REVISION]\x00\xFF 99\n", 17), 1},
        {"huge number", "[REVISION]\r\n 99999999999999\r\n", 2147483647},
        {"1 MB single line", "[REVISION]\r\n" + longLine, 1},
        {"1 MB header", "[" + longLine, 1},
    };
    for (const auto& c : cases) {
        const fs::path file = folder / "export.txt";
        // Each case starts without a file, so none can read what the one before it wrote.
        fs::remove(file);
        // Skipping the write leaves the file absent, which is a different case from an empty one.
        if (std::string(c.what) != "no file") {
            ASSERT_TRUE(WriteBinaryFile(file, c.bytes));
        }
        EXPECT_EQ(SrcDestExport::NextExportRevision(file), c.expected) << c.what;
    }
}

TEST(ExportSettingsDlg, AtMostOneEventStaysCheckedAndOkStoresTheRows)
{
    CVelkApp app;
    app.Settings.SetDefaultExportSettings();
    CExportSettings dialog;
    dialog.LoadFrom(app);
    // By default the manual row is the active one.
    EXPECT_EQ(dialog.Checked, (std::array<bool, 2>{true, false}));
    // The box is ticked before the handler runs, so for a moment both are on. OnSelectRow then
    // keeps the row it is given and clears the other.
    dialog.Checked[1] = true;
    dialog.OnSelectRow(1);
    EXPECT_EQ(dialog.Checked, (std::array<bool, 2>{false, true}));
    dialog.Folder = "/srv/exports";
    dialog.OnOK();
    dialog.StoreTo(app);
    // The ticks are stored as the texts "1" and "0". The row names are not touched.
    EXPECT_EQ(app.Settings.ExportEvents[0].Active, "0");
    EXPECT_EQ(app.Settings.ExportEvents[1].Active, "1");
    EXPECT_EQ(app.Settings.ExportEvents[1].Name, "Automatic (On Every change in the Src/Dest List)");
    EXPECT_EQ(app.Settings.ExportDirectory, "/srv/exports");
}

}  // namespace
}  // namespace velk
