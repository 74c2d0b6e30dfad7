// The Datatek import: a hand-written router file into the catalogues with its golden import
// log, the name rules, the failures, damaged files, and the exclude-list dialog's rules.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/VelkApp.h"
#include "app/document/DocPaths.h"
#include "app/document/VelkDoc.h"
#include "app/io/DatatekImport.h"
#include "app/io/ExcludesDatatekDlg.h"
#include "FakeControllerModel.h"
#include "platform/Format.h"
#include "platform/TextFile.h"
#include "support/LocalTime.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFolder.h"

namespace velk {
namespace {

namespace fs = std::filesystem;
using test::Data;
using test::LevelsOf;

// Gives each test a new document whose controller QX7 already holds two destinations, at indexes 3
// and 5, and one source at index 7. The tests compare what an import leaves in models.stored with
// these devices, which is how deletions, changes and kept indexes become visible.
class DatatekImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(doc.OnNewDocument(), 1);
        models.controller = "QX7";
        test::FakeConfiguration config;
        config.destinations.AddDevice(test::Device(3, "XOUT 12", "XO12", {5, 6}));
        config.destinations.AddDevice(test::Device(5, "OLDMON", "OLDM", {1}));
        config.sources.AddDevice(test::Device(7, "XIN 12", "XI12", {1}));
        models.stored["QX7"] = config;
        // An exclude row with an empty replacement leaves the device out of the import; one with a
        // replacement imports it under the new name. Here "PGM    1" disappears and "PVW    1"
        // arrives as "PREVIEW".
        app.Settings.DatatekExcludeList = {{"PGM    1", ""}, {"PVW    1", "PREVIEW"}};
        // The log file is named after the clock's time, so a fixed clock lets LogFile work out the
        // name. A second import within one test therefore uses the same file name.
        datatek.SetClock([] { return test::LocalTime(2011, 11, 7, 14, 25, 30); });
    }
    test::FakeConfiguration& Stored() { return models.stored["QX7"]; }
    fs::path LogFile() const
    {
        return LocalPath(JoinPath(JoinPath(doc.Store.GetRootDirectory(), "LOGS"), "20111107_142530_LOG.txt"));
    }
    // Runs the command on a file, answering its two prompts.
    int Import(const std::string& path)
    {
        // Answers are queued before the command runs, because it asks while it is running. The
        // message answer serves the success box as well as the box of a refusal that comes after
        // the file choice.
        test::Prompts().AnswerFileName(path);
        test::Prompts().AnswerMessage(IDOK);
        return datatek.ImportDatatekConfigFile();
    }

    // The order of these members matters: doc is built from app, and datatek from app, the
    // document's store and models, so each must be declared after what it uses.
    test::TestHome home;
    CVelkApp app;
    CVelkDoc doc{app.DocumentParts()};
    test::FakeControllerStore models;
    DatatekImport datatek{app, doc.Store, test::FakeModels(models)};
};

TEST_F(DatatekImportTest, ARouterFileFillsBothCataloguesAndWritesTheLog)
{
    ASSERT_EQ(Import(Data("router.cfg")), 1);
    EXPECT_EQ(test::Prompts().Texts().back(), "Datatek File Imported");
    EXPECT_EQ(test::Prompts().Records()[0].caption, "Import Datatek Source and Destination Device Lists");

    CSrcDestDeviceList& destinations = Stored().destinations;
    // The four are what the file leaves, not an addition to the two stored before. "XOUT 12" is in
    // both and stays at index 3 with its short name.
    EXPECT_EQ(destinations.GetDeviceCount(), 4);
    EXPECT_EQ(destinations.GetDeviceByName("XOUT 12")->deviceIndex, 3);
    EXPECT_EQ(destinations.GetDeviceByName("XOUT 12")->name4, "XO12");
    EXPECT_EQ(destinations.GetDeviceByName("PGM    1"), nullptr);
    EXPECT_EQ(destinations.GetDeviceByName("PREVIEW")->levels, LevelsOf({2, 3}));
    const CSrcDestDeviceDef* multi = destinations.GetDeviceByName("MULTI");
    EXPECT_EQ(multi->levels, LevelsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(multi->group, -1);
    EXPECT_GT(Stored().tiePoolClears, 0);
    CSrcDestDeviceList& sources = Stored().sources;
    ASSERT_EQ(sources.GetDeviceCount(), 3);
    // The source stored before keeps index 7 but takes its levels from the file: it held level 1
    // and now holds level 4.
    EXPECT_EQ(sources.GetDeviceByName("XIN 12")->deviceIndex, 7);
    EXPECT_EQ(sources.GetDeviceByName("XIN 12")->levels, LevelsOf({4}));
    EXPECT_EQ(sources.GetDeviceByName("CAM_1 A")->levels, LevelsOf({1, 2}));
    EXPECT_EQ(sources.GetDeviceByName("LAST")->levels, LevelsOf({9}));
    // Both catalogues are stored by a single save.
    EXPECT_EQ(models.saves, 1);

    std::string expected = ReadBinaryFile(Data("router_log.txt")).value_or("<missing>");
    // The log contains the path of the imported file, which depends on where the test data lies,
    // so the golden log carries a placeholder for it.
    expected.replace(expected.find("@PATH@"), 6, Data("router.cfg"));
    EXPECT_EQ(ReadBinaryFile(LogFile()).value_or("<no log>"), expected);
}

TEST_F(DatatekImportTest, ReimportingTheSameFileLogsNoChanges)
{
    ASSERT_EQ(Import(Data("router.cfg")), 1);
    ASSERT_EQ(Import(Data("router.cfg")), 1);
    // The second import compares the file with what the first one stored, so no device may be
    // listed as deleted, changed or added. The blanks and commas in the search words match the
    // log's own columns.
    const std::string log = ReadBinaryFile(LogFile()).value_or("");
    for (const char* word : {"    DEL,", " CHANGE,", "    ADD,"})
        EXPECT_EQ(log.find(word), std::string::npos) << word;
    // The events of this import only.
    EXPECT_EQ(datatek.Events().size(), 4u);
}

TEST_F(DatatekImportTest, AnEmptyDestinationPartDeletesEveryOldDestination)
{
    test::TestFolder folder;
    const fs::path file = folder / "empty.cfg";
    // The destination part is opened and closed without a row in between, which counts as an empty
    // list and not as "leave alone". No source row follows, yet the stored source stays.
    ASSERT_TRUE(WriteBinaryFile(file, "CONFIGURATION FILE    DESTINATIONS FIRST\n====\n"));
    ASSERT_EQ(Import(file.string()), 1);
    EXPECT_EQ(Stored().destinations.GetDeviceCount(), 0);
    EXPECT_EQ(Stored().sources.GetDeviceCount(), 1);
    const std::string log = ReadBinaryFile(LogFile()).value_or("");
    // Names are right-aligned in their column: the shorter "OLDMON" has one blank more before its
    // quote than "XOUT 12", so the search texts must keep the exact spacing.
    EXPECT_NE(log.find("    DEL,     3,    \"XOUT 12\","), std::string::npos);
    EXPECT_NE(log.find("    DEL,     5,     \"OLDMON\","), std::string::npos);
}

// Goes through four refusals in a row, each returning 0: no controller, file choice cancelled,
// file missing, controller configuration unreadable. The save count and the log file are checked
// once at the end and so cover all four.
TEST_F(DatatekImportTest, RefusalsStoreNothingAndWriteNoLog)
{
    // Only a message is answered here, because the controller is checked before a file is asked
    // for.
    test::Prompts().AnswerMessage(IDOK);
    models.controller.clear();
    EXPECT_EQ(datatek.ImportDatatekConfigFile(), 0);
    EXPECT_EQ(test::Prompts().Texts().back(),
              "A Datatek configuration can only be added to a document that has a QX-7 defined");
    models.controller = "QX7";

    // An empty answer stands for a cancelled file dialog; no message box follows, so none is
    // answered.
    test::Prompts().AnswerFileName(std::nullopt);
    EXPECT_EQ(datatek.ImportDatatekConfigFile(), 0);

    test::TestFolder folder;
    const std::string missing = (folder / "missing.cfg").string();
    EXPECT_EQ(Import(missing), 0);
    EXPECT_EQ(test::Prompts().Texts().back(), "Datatek file " + missing + " could not be opened: nothing was imported.");

    models.controller = "GONE";  // its configuration cannot be read
    EXPECT_EQ(Import(Data("router.cfg")), 0);
    EXPECT_EQ(test::Prompts().Texts().back(), "The configuration of GONE could not be read: nothing was imported.");

    EXPECT_EQ(models.saves, 0);
    EXPECT_FALSE(fs::exists(LogFile()));
}

TEST(DatatekNames, SeparatorsAndShortNames)
{
    // The first dash and the first underscore stay and later ones go, each kind on its own:
    // "X-Y-Z_1_2" loses its second dash and its second underscore. The result is 1 for a changed
    // name however many characters were removed, and 0 otherwise.
    const struct {
        const char* name;
        const char* filtered;
        int changed;
    } filters[] = {
        {"A-B-C", "A-BC", 1}, {"A-B", "A-B", 0}, {"A_B_C_D", "A_BCD", 1}, {"X-Y-Z_1_2", "X-YZ_12", 1}, {"-", "-", 0},
    };
    for (const auto& c : filters) {
        // The filter changes the string in place, so it works on a copy of the table's text.
        std::string name = c.name;
        EXPECT_EQ(DatatekImport::FilterDatatekName(name), c.changed) << c.name;
        EXPECT_EQ(name, c.filtered);
    }
    // A trailing number is kept whole and the letters before it are cut to fill four places: "VTR
    // 123" leaves room for the V only, "XOUT 12" for two letters. A name without a number follows
    // other rules, as "PREVIEW" and "AB" show.
    const struct {
        const char* name8;
        const char* name4;
    } shorts[] = {
        {"XOUT 12", "XO12"}, {"XIN 12", "XI12"}, {"CAM    1", "CAM1"}, {"VTR  123", "V123"},
        {"PREVIEW", "PR"},   {"7UP", "7UP"},     {"AB", "A  B"},
    };
    for (const auto& c : shorts)
        EXPECT_EQ(DatatekImport::MakeName4(c.name8), c.name4) << c.name8;
}

TEST_F(DatatekImportTest, LevelFieldsCarryIndexesAndSlashes)
{
    test::TestFolder folder;
    const fs::path file = folder / "fields.cfg";
    // After a semicolon, D or S with a number gives the device's index, and the level list goes on
    // behind it. In the SX row, S2 sets index 2, "4/5678" counts as level 4, and the D9 of a
    // source row leaves the index alone.
    ASSERT_TRUE(WriteBinaryFile(file, "CONFIGURATION FILE    DESTINATIONS FIRST\n"
                                      "DX, 12;D7, x\n"
                                      "DY, 1\n"
                                      "=====  SOURCES\n"
                                      "SX, 3;S2, 4/5678, 7;D9\n"));
    ASSERT_EQ(Import(file.string()), 1);
    const CSrcDestDeviceDef* da = Stored().destinations.GetDeviceByName("DX");
    ASSERT_NE(da, nullptr);
    EXPECT_EQ(da->deviceIndex, 7);
    // A level that is no number is kept as -1 and not dropped, so the list still has two entries.
    EXPECT_EQ(da->levels, LevelsOf({12, -1}));
    // No index of its own: the lowest one no line names, never the line before's.
    EXPECT_EQ(Stored().destinations.GetDeviceByName("DY")->deviceIndex, 0);
    const CSrcDestDeviceDef* sa = Stored().sources.GetDeviceByName("SX");
    ASSERT_NE(sa, nullptr);
    EXPECT_EQ(sa->deviceIndex, 2);
    EXPECT_EQ(sa->levels, LevelsOf({3, 4, 7}));
}

// A row whose name, or index, its part listed before cannot be taken (the stored configuration
// holds each once): it is named in a box after the import and in the log, with the device its
// index held before when that one is gone.
TEST_F(DatatekImportTest, ARowNotImportedIsNamed)
{
    test::TestFolder folder;
    const fs::path file = folder / "repeats.cfg";
    // The first row takes the name DX and index 7. The second repeats the name, the third the
    // index, so only one device is stored. XOUT 12 is mentioned because the refused second row
    // asked for its old index 3; OLDMON at index 5 is gone too, but no refused row named that
    // index.
    ASSERT_TRUE(WriteBinaryFile(file, "CONFIGURATION FILE    DESTINATIONS FIRST\n"
                                      "DX, 1;D7\n"
                                      "DX, 3;D3\n"
                                      "DY, 2;D7\n"));
    // The answers are queued by hand because this import shows two boxes, while Import answers
    // just one.
    test::Prompts().AnswerFileName(file.string());
    test::Prompts().AnswerMessage(IDOK);  // "Datatek File Imported"
    test::Prompts().AnswerMessage(IDOK);  // "These rows of ... were not imported: ..."
    ASSERT_EQ(datatek.ImportDatatekConfigFile(), 1);
    EXPECT_EQ(test::Prompts().Texts().back(),
              Format(DatatekImport::kRefusedRows, file.string().c_str(),
                     "destination \"DX\" for index 3 (its name is listed before; XOUT 12, which stood at index 3, "
                     "is gone) and destination \"DY\" for index 7 (its index is listed before)"));
    EXPECT_EQ(Stored().destinations.GetDeviceCount(), 1);
    const std::string log = ReadBinaryFile(LogFile()).value_or("");
    EXPECT_NE(log.find(" Destination,       \"DX\",          \"\",   Not imported, name listed before\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(" Destination,       \"DY\",          \"\",   Not imported, index listed before\r\n"),
              std::string::npos)
        << log;
}

TEST_F(DatatekImportTest, DamagedFilesReadWithoutHarm)
{
    test::TestFolder folder;
    const std::string marker = "CONFIGURATION FILE    DESTINATIONS FIRST\n";
    // Each case must be parsed to the end and return 1, even the empty file. The binary case
    // passes its length of 7 explicitly, since the string would otherwise end at its leading zero
    // byte.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"marker only", "CONFIGURATION FILE    DESTINATIONS FIRST"},
        {"truncated line", marker + "CAM 1, 2"},
        {"binary", marker + std::string("\x00\x01,;\r\xFF\xFE", 7)},
        {"1 MB single line", marker + std::string(1 << 20, 'N')},
        {"1 MB of fields", marker + "N" + std::string(1 << 20, ',')},
        {"no line ends", marker + "A, 1 B, 2 C, 3"},
        {"comment inside a marker", "CONFIGURATION FILE;x\n    DESTINATIONS FIRST\nA, 1\n"},
        {"lone carriage returns", "CONFIGURATION FILE    DESTINATIONS FIRST\rA, 1\rB, 2\r"},
    };
    for (const auto& c : cases) {
        const fs::path file = folder / "damaged.cfg";
        ASSERT_TRUE(WriteBinaryFile(file, c.bytes));
        // The parser is called directly, without prompts, and each case gets a model of its own.
        test::FakeControllerModel model(models);
        EXPECT_EQ(datatek.ParseDatatekFile(file, model), 1) << c.what;
        // What damaged bytes yield is not fixed device by device; the limit only makes sure that a
        // megabyte of letters or commas does not turn into a flood of devices.
        EXPECT_LE(model.Destinations().GetDeviceCount(), 3) << c.what;
    }
}

// A byte 0xFF ends the file for the readers: what stands before it is imported, and the program
// log says where reading stopped.
TEST_F(DatatekImportTest, AByteFFThatCutsTheFileShortIsLogged)
{
    test::TestFolder folder;
    const fs::path file = folder / "cut.cfg";
    // The byte stands in the third line, counting the marker line as the first, which is the
    // number expected in the program log. "MON 1" is found as "MON    1" because names are spread
    // to eight characters with the number at the right.
    ASSERT_TRUE(WriteBinaryFile(file, "CONFIGURATION FILE    DESTINATIONS FIRST\nMON 1, 2\nMON \xFF 2, 3\nMON 3, 4\n"));
    test::FakeControllerModel model(models);
    EXPECT_EQ(datatek.ParseDatatekFile(file, model), 1);
    EXPECT_NE(model.Destinations().GetDeviceByName("MON    1"), nullptr);
    EXPECT_EQ(model.Destinations().GetDeviceByName("MON    3"), nullptr);
    const auto log = ReadBinaryFile(home.ProgramFolder() / "velk.log");
    ASSERT_TRUE(log);
    EXPECT_NE(log->find("Datatek import of " + file.string() + ": reading stopped at a byte 0xFF in line 3"),
              std::string::npos)
        << *log;
}

TEST(ExcludesDatatekFile, DuplicatesDeletionAndOk)
{
    CVelkApp app;
    // Loading trims the blanks around both texts but keeps those inside, which belong to the
    // eight-character name.
    app.Settings.DatatekExcludeList = {{" PGM    1", ""}, {"PVW    1", "  PREVIEW"}};
    CExcludesDatatekFile dialog;
    dialog.LoadFrom(app);
    ASSERT_EQ(dialog.Rows.size(), 2u);
    EXPECT_EQ(dialog.Rows[0].Name, "PGM    1");
    EXPECT_EQ(dialog.Rows[1].Replace, "PREVIEW");

    const int added = dialog.AddNew();
    EXPECT_EQ(added, 2);
    // The cell is filled first and then checked, as after typing. A duplicate returns false and
    // leaves the name empty, the text passed as the last argument, so the row can be filled again.
    dialog.Rows[added].Name = "PGM    1";
    test::Prompts().AnswerMessage(IDOK);
    EXPECT_FALSE(dialog.OnCellChanged(added, CExcludesDatatekFile::kNameColumn, ""));
    EXPECT_EQ(test::Prompts().Texts().back(), "The name: PGM    1  is already in the Exclude list");
    EXPECT_EQ(dialog.Rows[added].Name, "");
    dialog.Rows[added].Name = "CAM    9";
    EXPECT_TRUE(dialog.OnCellChanged(added, CExcludesDatatekFile::kNameColumn, ""));

    test::Prompts().AnswerMessage(IDOK);
    // An empty selection only brings a message; no confirmation is asked.
    EXPECT_FALSE(dialog.DeleteRows({}));
    EXPECT_EQ(test::Prompts().Texts().back(), "Select a 8 char name to delete first");
    test::Prompts().AnswerMessage(IDNO);
    // Answering No keeps both rows. The question has its own wording for one row, as the next
    // deletion shows.
    EXPECT_FALSE(dialog.DeleteRows({0, 1}));
    EXPECT_EQ(test::Prompts().Texts().back(), "Are you sure you want to delete these 2 names?");
    test::Prompts().AnswerMessage(IDYES);
    // Removing row 1 moves the added row "CAM    9" from index 2 to 1, which is where the stored
    // list has it below.
    EXPECT_TRUE(dialog.DeleteRows({1}));
    EXPECT_EQ(test::Prompts().Texts().back(), "Are you sure you want to delete this 8 char name?");

    dialog.AddNew();  // left without a name: dropped at OK
    dialog.StoreTo(app);
    ASSERT_EQ(app.Settings.DatatekExcludeList.size(), 2u);
    EXPECT_EQ(app.Settings.DatatekExcludeList[0].Name, "PGM    1");
    EXPECT_EQ(app.Settings.DatatekExcludeList[1].Name, "CAM    9");
}

}  // namespace
}  // namespace velk
