// The KDX device-list import: level and coded records from hand-written list files, the level
// code decode, the import's results and messages, and damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "app/io/KdxImport.h"
#include "app/io/KdxToolbox.h"
#include "FakeControllerModel.h"
#include "platform/TextFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFolder.h"

namespace velk {
namespace {

namespace fs = std::filesystem;
using test::Data;
using test::LevelsOf;

class KdxImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        models.controller = "QX7";
        test::FakeConfiguration config;
        // The third value of a level is its disconnect input, -1 for none: level 1 has 50, while
        // level 3 has none, so a disconnect code on it gives the configuration's 4000.
        config.levels = {{{1, "VIDEO", 50}, "V", 1, 0, ""}, {{2, "AUDIO", -1}, "A", 2, 0, ""}, {{3, "TC", -1}, "A", 2, 0, ""}};
        config.discInput = 4000;
        models.stored["QX7"] = config;
    }
    test::FakeConfiguration& Stored() { return models.stored["QX7"]; }
    // A copy of a fixture under another name (the kind comes from the extension).
    std::string Copy(const std::string& fixture, const std::string& name)
    {
        const fs::path target = folder / name;
        fs::copy_file(Data(fixture), target, fs::copy_options::overwrite_existing);
        return target.string();
    }

    test::TestFolder folder;
    test::FakeControllerStore models;
    // Built from models, so it has to be declared after it: members are initialised in the order
    // of declaration.
    KdxImport import{test::FakeModels(models)};
};

TEST(KdxToolbox, LevelCodesDecode)
{
    // The expected values fit this sum: the first digit's low two bits times 160, plus the second
    // digit times 10, plus the third, with F as 15. "3F9" is 3*160 + 15*10 + 9 = 639; "7" is 3*160
    // = 480, as 7 keeps just 3 and absent digits add nothing, like the Zs of "9ZZ". Letter case
    // matters for two codes: "0ff" gives -1 and "00c" the disconnect input passed in, 4095, while
    // "0FF" and "00C" are the numbers 165 and 12.
    const struct {
        const char* field;
        int expected;
    } cases[] = {
        {"3F9", 639}, {"012", 12}, {"0ff", -1}, {"0FF", 165}, {"00c", 4095}, {"00C", 12}, {" 3f9 ", 639},
        {"", -1},     {"7", 160 * 3}, {"9ZZ", 160}, {"1A", 260},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CKdxToolbox::DecodeLevel(c.field, 4095), c.expected) << '"' << c.field << '"';
}

TEST_F(KdxImportTest, LevelFormatAddsNamedDevicesInTheirGroupsOnce)
{
    ASSERT_EQ(import.ImportFile(Data("cameras.ksm")), KdxImport::kImported);
    CSrcDestDeviceList& sources = Stored().sources;
    ASSERT_EQ(sources.GetDeviceCount(), 2);
    // The 8-character name has its number at the right end, so the lookup needs the inner blanks.
    const CSrcDestDeviceDef* camera = sources.GetDeviceByName("CAM    1");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->name4, "CAM1");
    EXPECT_EQ(camera->levels, LevelsOf({1, 2}));
    EXPECT_EQ(camera->deviceIndex, 0);
    const CSrcDestDeviceDef* vtr = sources.GetDeviceByName("VTR   12");
    ASSERT_NE(vtr, nullptr);
    EXPECT_EQ(vtr->name4, "VT12");
    // Levels are held by position and -1 marks one without an input: here levels 1 and 4 have
    // inputs 7 and 9.
    EXPECT_EQ(vtr->levels, LevelsOf({7, -1, -1, 9}));
    EXPECT_EQ(vtr->deviceIndex, 1);
    ASSERT_EQ(Stored().groups[0].size(), 2u);
    EXPECT_EQ(Stored().groups[0][0].name, "CAM");
    // groups[0] serves the 8-character names and groups[1] the 4-character ones; a device refers
    // to its group by the group's index field.
    EXPECT_EQ(camera->group, Stored().groups[0][0].index);
    EXPECT_EQ(Stored().groups[1][1].name, "VT");
    EXPECT_EQ(vtr->group4, Stored().groups[1][1].index);
    EXPECT_EQ(Stored().destinations.GetDeviceCount(), 0);

    // Importing the same file again must find both devices and their groups and add nothing.
    ASSERT_EQ(import.ImportFile(Data("cameras.ksm")), KdxImport::kImported);
    EXPECT_EQ(Stored().sources.GetDeviceCount(), 2);
    EXPECT_EQ(Stored().groups[0].size(), 2u);
}

TEST_F(KdxImportTest, CodedFormatDecodesEachLevelAndTakesNamesAlone)
{
    ASSERT_EQ(import.ImportFile(Data("monitors.pdn")), KdxImport::kImported);
    CSrcDestDeviceList& destinations = Stored().destinations;
    ASSERT_EQ(destinations.GetDeviceCount(), 3);
    const CSrcDestDeviceDef* first = destinations.GetDeviceByName("MON    1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name4, "MON1");
    // "00c" on level 3, whose row has no disconnect input: the router's.
    EXPECT_EQ(first->levels, LevelsOf({12, 639, 4000, -1, 165}));
    EXPECT_EQ(first->group, -1);
    // A record with a name alone still becomes a device, with no level set.
    EXPECT_EQ(destinations.GetDeviceByName("MON    2")->levels, LevelsOf({}));
    EXPECT_EQ(destinations.GetDeviceByName("MON    3")->levels, LevelsOf({1}));
    EXPECT_EQ(destinations.GetDeviceByName("MON    3")->deviceIndex, 2);
}

TEST_F(KdxImportTest, ACodedNameAlreadyListedIsNotAddedAgain)
{
    // A stored name is 8 characters; a listed name without a number is shorter until padded.
    Stored().sources.AddDevice(test::Device(5, "DESK    ", "DESK"));
    const fs::path file = folder / "desks.psn";
    // DESK has to match the padded name at index 5. VTR is new and takes the lowest free index, 0
    // and not 6; the second pass finds it there and adds nothing.
    ASSERT_TRUE(WriteBinaryFile(file, "DESK, 001\nVTR, 002\n"));
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(import.ImportFile(file.string()), KdxImport::kImported);
        EXPECT_EQ(Stored().sources.GetDeviceCount(), 2) << "pass " << pass;
        EXPECT_EQ(Stored().sources.GetIndexByName("DESK    "), 5);
        EXPECT_EQ(Stored().sources.GetIndexByName("VTR     "), 0) << "pass " << pass;
    }
}

TEST_F(KdxImportTest, TheLevelRowsDisconnectInputComesFirst)
{
    // Index 2 is the row of level 3, the one with the disconnect code; its own 77 now wins over
    // the configuration's 4000.
    Stored().levels[2].level.discInput = 77;
    ASSERT_EQ(import.ImportFile(Data("monitors.pdn")), KdxImport::kImported);
    EXPECT_EQ(Stored().destinations.GetDeviceByName("MON    1")->levels[2], 77);
}

TEST_F(KdxImportTest, ExtensionsMatchInAnyCaseAndUnknownOnesAreReported)
{
    EXPECT_EQ(import.ImportFile(Copy("cameras.ksm", "CAMERAS.KSM")), KdxImport::kImported);
    EXPECT_EQ(Stored().sources.GetDeviceCount(), 2);
    // Taken after the good import, so the last check shows that the three unread files caused no
    // further save.
    const int saves = models.saves;
    EXPECT_EQ(import.ImportFile(Copy("cameras.ksm", "cameras.txt")), KdxImport::kNotRead);
    EXPECT_EQ(import.ImportFile((folder / "missing.ksm").string()), KdxImport::kNotRead);
    EXPECT_EQ(import.ImportFile(Copy("cameras.ksm", "noextension")), KdxImport::kNotRead);
    EXPECT_EQ(models.saves, saves);
}

TEST_F(KdxImportTest, WithoutAControllerOrItsConfigurationNothingIsRead)
{
    models.controller = "";
    test::Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(import.ImportFile(Data("cameras.ksm")), KdxImport::kNoController);
    EXPECT_EQ(test::Prompts().Texts().back(), "KDX file can only be loaded to a document that has a QX-7 defined");
    models.controller = "OTHER";  // nothing stored under this name
    // A controller that is named but has no configuration ends as cancelled, unlike the empty
    // name, which gives a message and kNoController.
    EXPECT_EQ(import.ImportFile(Data("cameras.ksm")), KdxImport::kCancelled);
    EXPECT_EQ(models.saves, 0);
}

TEST_F(KdxImportTest, TheFileDialogNamesTheKindsAndCancelReadsNothing)
{
    // nullopt stands for a user who leaves the file dialog without a choice.
    test::Prompts().AnswerFileName(std::nullopt);
    EXPECT_EQ(import.LoadKdxDeviceList(), KdxImport::kCancelled);
    EXPECT_EQ(test::Prompts().Records().back().caption, "Import KDX Source and Destination Device Lists");
    test::Prompts().AnswerFileName(Data("cameras.ksm"));
    EXPECT_EQ(import.LoadKdxDeviceList(), KdxImport::kImported);
}

// With every index taken, records the list has no room for are left out and named; a name the
// list holds already needs no room: it is named as in the list, and alone it asks nothing.
TEST_F(KdxImportTest, AFullListNamesTheRecordsWithoutAnIndexApartFromThoseItHolds)
{
    const struct {
        const char* what;
        std::vector<std::string> listed;  // of the file's two names
        std::optional<std::string> message;
    } cases[] = {
        {"neither listed", {},
         "2 devices of the KDX file were not added: all 2000 device indexes are in use (CAM 1, VTR 12)."},
        {"one listed", {"VTR   12"},
         "1 device of the KDX file was not added: all 2000 device indexes are in use (CAM 1). 1 device of the file "
         "is in the list already (VTR 12)."},
        {"both listed: the same file imported again", {"CAM    1", "VTR   12"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        models.stored["QX7"] = test::FakeConfiguration();
        CSrcDestDeviceList& sources = Stored().sources;
        for (int index = 0; index < 2000; ++index) {
            const size_t at = static_cast<size_t>(index);
            // Listed names take the first indexes in place of fillers, so the list is full in each
            // case: with one listed, index 0 is "VTR   12" and index 1 is "SRC1".
            const std::string name = at < c.listed.size() ? c.listed[at] : "SRC" + std::to_string(index);
            sources.AddDevice(test::Device(index, name, "S"));
        }
        test::Prompts().Reset();
        if (c.message)
            test::Prompts().AnswerMessage(IDOK);
        ASSERT_EQ(import.ImportFile(Data("cameras.ksm")), KdxImport::kImported);
        EXPECT_EQ(Stored().sources.GetDeviceCount(), 2000);
        // CAM 1 is among the listed names just in the case with two; in the others it must stay
        // out for want of an index.
        EXPECT_EQ(Stored().sources.GetIndexByName("CAM    1") != -1, c.listed.size() == 2);
        ASSERT_EQ(test::Prompts().Texts().size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(test::Prompts().Texts().back(), *c.message);
        }
    }
}

TEST_F(KdxImportTest, DamagedFilesGiveAClearResult)
{
    const std::string longLine(1 << 20, 'A');
    // The binary case gives its length, 9, because its text starts with a zero byte and would
    // otherwise be taken as an empty string.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"truncated record", "CAM"},
        {"truncated fields", "CAM 1, 00"},
        {"binary", std::string("\x00\x01\xFF\xFE,,;\r\x7F", 9)},
        {"1 MB single line", longLine},
        {"1 MB of fields", std::string(1 << 20, ',')},
        {"no line ends", "A 1, 2 B 2, 3 C 3, 4"},
        {"comment without end", "; only a comment"},
    };
    for (const auto& c : cases) {
        for (const char* extension : {"ksm", "pdn"}) {
            models.stored["QX7"] = test::FakeConfiguration();
            const fs::path file = folder / (std::string("damaged.") + extension);
            ASSERT_TRUE(WriteBinaryFile(file, c.bytes));
            EXPECT_EQ(import.ImportFile(file.string()), KdxImport::kImported) << c.what << " " << extension;
            // The two extensions fill different lists, so both are summed. The limit of 3 is the
            // number of names in the "no line ends" text.
            const int count = Stored().sources.GetDeviceCount() + Stored().destinations.GetDeviceCount();
            EXPECT_LE(count, 3) << c.what << " " << extension;
        }
    }
}

}  // namespace
}  // namespace velk
