// The MKP panel-file core: the dispatcher and its readers, the flash-version
// writer, the device-row readers, and what loads and stores do with a copy they cannot read.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controller/EditSessions.h"
#include "model/FakeDeviceDiscovery.h"
#include "model/ModelNames.h"
#include "panels/framework/PanelFileReader.h"
#include "panels/framework/PanelFileWriter.h"
#include "panels/framework/PanelSections.h"
#include "platform/Format.h"
#include "panels/framework/PanelRefresher.h"
#include "panels/mkp_common/MkpDeviceRows.h"
#include "panels/mkp_common/MkpStoreFixture.h"
#include "panels/mkp_common/MkpTestPanel.h"
#include "transfer/RefreshTable.h"

namespace velk::test {
namespace {

using Strings = std::vector<std::string>;

// The reading rules of the models the tests use, as their families' rows give them: the desk-top
// keypads keep 1044 device rows and the multi-mode keypads 1520, both with unknown names
// blanked, and read the misc section; the level-key panels keep every row and have no misc
// section.
MkpFileRules RulesOf(const std::string& model)
{
    if (model == "MKPDTA" || model == "MKPMMA") {
        const MkpDeviceRowRules rows{model == "MKPDTA" ? 1044 : 1520, true};
        return {rows, rows, true};
    }
    return {};
}

// The lines of a text between two lines (both included), CR LF line ends taken off.
Strings LinesBetween(const std::string& text, const std::string& first, const std::string& last)
{
    Strings lines;
    bool in = false;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        const std::string line = text.substr(start, end - start);
        in = in || line == first;
        if (in)
            lines.push_back(line);
        if (in && line == last)
            break;
        start = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

std::string WithStart(const std::string& sections)
{
    return "[CONFIG_DEFINITION_DATA_START]\n" + sections;
}

// The MKP writers' rows are the printf rows of the panel files, built faster.
TEST(MkpRows, DeviceAndKeyRows)
{
    std::vector<CSrcDestDeviceDef> devices = {MakeDevice(12, "CAM1    ", "C1  ", {1, 2}),
                                              MakeDevice(1999, "A LONGER NAME", "LONGER", {16}),
                                              MakeDevice(0, "", "", {})};
    for (const CSrcDestDeviceDef& device : devices)
        EXPECT_EQ(FormatMkpDeviceRow(device), panelfile::FormatDeviceRow(device)) << device.name8;
    std::string row = "left over";
    FormatMkpDeviceRow(devices[0], row);
    EXPECT_EQ(row, "CAM1    ,C1  ,12  ,12  ,-1  ,-1  ,-1  ,-1  ,-1  ,-1  ,-1  ,-1  ,-1  ,-1  ,-1  ,-1  ,-1  ,-1  ");

    for (const std::vector<int>& values : std::vector<std::vector<int>>{
             {0, 15, 0, -1}, {100, 1, 44, -1}, {5, 12345, -12345, 7}, {1234, -1, -1, -1}, {-3, 2, 2, 2}}) {
        EXPECT_EQ(FormatMkpKeyRow(values[0], values[1], values[2], values[3]),
                  velk::Format("%03d,%4d,%4d,%4d", values[0], values[1], values[2], values[3]));
    }
}

// The rows put straight into the file are the rows above and a line end, in both fills and
// for every width of index and name.
TEST(MkpRows, WrittenRowsAreTheFormattedRows)
{
    std::vector<CSrcDestDeviceDef> devices = {MakeDevice(12, "CAM1    ", "C1  ", {1, 2}),
                                              MakeDevice(1999, "A LONGER NAME", "LONGER", {16}),
                                              MakeDevice(0, "", "", {}),
                                              MakeDevice(12345, "WIDE", "W", {1, 16}),
                                              MakeDevice(-1, "NONE", "N", {3})};
    for (const CSrcDestDeviceDef& device : devices) {
        std::string right = velk::Format("%-8s,%-4s", device.name8.c_str(), device.name4.c_str());
        for (const int32_t physical : device.levels)
            right += velk::Format(",%4d", physical == -1 ? -1 : device.deviceIndex);
        EXPECT_EQ(FormatMkpDeviceRow(device, true), right) << device.name8;
        for (const bool valuesRight : {false, true}) {
            CPanelFileWriter out;
            out.Line("before");
            WriteMkpDeviceRow(out, device, valuesRight);
            EXPECT_EQ(out.Bytes(), "before\r\n" + FormatMkpDeviceRow(device, valuesRight) + "\r\n")
                << device.name8 << valuesRight;
        }
    }
    for (const int width : {4, 8}) {
        for (const std::vector<int>& values : std::vector<std::vector<int>>{
                 {0, 15, 0, -1}, {7, 123456789, -2147483647 - 1, 2147483647}, {-3, 2, 2, 2}, {123456, 1, 2, 3}}) {
            const std::string expected = velk::Format("%03d,%*d,%*d,%*d", values[0], width, values[1], width,
                                                      values[2], width, values[3]);
            EXPECT_EQ(FormatMkpKeyRow(values[0], values[1], values[2], values[3], width), expected);
            CPanelFileWriter out;
            WriteMkpKeyRow(out, values[0], values[1], values[2], values[3], width);
            EXPECT_EQ(out.Bytes(), expected + "\r\n");
        }
    }
}

// The MKP device and number rows read their fields without a copy: that read gives what the
// reader's copying ReadField gives, and leaves the position where it does.
TEST(MkpRows, FieldReadWithoutCopyReadsAsReadField)
{
    for (const std::string_view text :
         {std::string_view("001, 15,  2,  -1\r\n002"), std::string_view(",,\n,\r"), std::string_view("abc"),
          std::string_view(""), std::string_view("a\xff,b"), std::string_view(" 1 ,\r\n\r\n[X]")}) {
        CPanelFileReader copying(text);
        CPanelFileReader viewing(text);
        for (int i = 0; i < 8; ++i) {
            std::string copied;
            std::string_view viewed;
            const int expected = copying.ReadField(copied);
            EXPECT_EQ(viewing.ReadField(viewed), expected) << text << i;
            EXPECT_EQ(viewed, copied) << text << i;
            EXPECT_EQ(viewing.Tell(), copying.Tell()) << text << i;
            if (expected == 3) {
                EXPECT_EQ(viewing.Get(), copying.Get());
            }
        }
    }
}

class MkpCoreTest : public MkpStoreFixture {
protected:
    std::unique_ptr<CMkpTestPanel> Panel(const std::string& model)
    {
        return std::make_unique<CMkpTestPanel>(model, Context(), RulesOf(model));
    }

    // A listed panel whose stored copy is the text.
    void StorePanel(const std::string& name, const std::string& model, const std::string& text)
    {
        AddPanel(name, model);
        ASSERT_EQ(store.WriteDeviceData(name, text), 1);
    }
};

TEST_F(MkpCoreTest, FlashDataLinesOfAKeypadAndOfALevelKeyPanel)
{
    AddPanel("PANEL1", "MKPDTA", 7);
    EXPECT_EQ(LinesBetween(Panel("MKPDTA")->RenderConfigFile("PANEL1"), "FILE_FORMAT:   @00.05", "ZLNK_NODE_ID:  @7"),
              (Strings{"FILE_FORMAT:   @00.05", "CUSTOMER_NAME: @", "SYSTEM_NAME:   @PANEL1.MKPDTA       ",
                       "FILE_DATE:     @03/05/2024", "FILE_REVISION: @1", "ZLNK_NODE_ID:  @7"}));

    AddPanel("PNL36", "MKP-36");
    const std::string levelKey = Panel("MKP-36")->RenderConfigFile("PNL36");
    EXPECT_NE(levelKey.find("\r\nSYSTEM_NAME:   @PNL36               \r\n"), std::string::npos);
    EXPECT_NE(levelKey.find("\r\nZLNK_NODE_ID:  @0\r\n"), std::string::npos);
}

// The roll call's node number ("%03d") stands for the listed byte when the device answers
// with its listed model and type, unless it is 0.
TEST_F(MkpCoreTest, NodeIdFromTheRollCall)
{
    AddPanel("PANEL1", "MKPDTA", 7);
    AddPanel("PANEL2", "MKPDTA", 7);
    FakeDeviceDiscovery network;
    for (const auto& [name, node] : std::vector<std::pair<std::string, int>>{{"PANEL1", 9}, {"PANEL2", 0}}) {
        CDeviceRecord record;
        record.name = name;
        record.model = "MKPDTA";
        record.deviceType = 4;
        record.nodeId = node;
        network.Add(record);
    }
    EXPECT_NE(Panel("MKPDTA")->RenderConfigFile("PANEL1").find("ZLNK_NODE_ID:  @009\r\n"), std::string::npos);
    EXPECT_NE(Panel("MKPDTA")->RenderConfigFile("PANEL2").find("ZLNK_NODE_ID:  @7\r\n"), std::string::npos);
}

// The dispatcher's rules, on texts with LF, CR LF and CR line ends.
TEST_F(MkpCoreTest, DispatcherRules)
{
    const std::string flash = "[FLASH_VERSION_DATA_START]\n# comment\nCUSTOMER_NAME: @ACME\n";
    struct Case {
        const char* what;
        std::string text;
        int result;
        std::string customer;
        std::string format;
    };
    const Case cases[] = {
        {"a known section before the start mark", flash + WithStart(""), 0, "", "00.05"},
        {"the end marker before the start mark", "[END_CONFIG_FILE]\n" + WithStart(flash), 0, "", "00.05"},
        {"other headers are passed over", "[OTHER]\nx\n" + WithStart("[MORE]\n" + flash), 1, "ACME", "00.05"},
        {"nothing after the end marker",
         WithStart(flash + "[END_CONFIG_FILE]\n[FLASH_VERSION_DATA_START]\nCUSTOMER_NAME: @LATE\n"), 1, "ACME", "00.05"},
        {"a section twice is read twice", WithStart(flash + "[FLASH_VERSION_DATA_START]\nCUSTOMER_NAME: @LATE\n"), 1,
         "LATE", "00.05"},
        {"the file's format is kept", WithStart("[FLASH_VERSION_DATA_START]\nFILE_FORMAT:   @01.02\n"), 1, "", "01.02"},
        {"CR LF", "[CONFIG_DEFINITION_DATA_START]\r\n[FLASH_VERSION_DATA_START]\r\nCUSTOMER_NAME: @ACME \r\n", 1,
         "ACME", "00.05"},
        {"CR alone", "[CONFIG_DEFINITION_DATA_START]\r[FLASH_VERSION_DATA_START]\r#\rCUSTOMER_NAME: @ACME\r", 1, "ACME",
         "00.05"},
        {"no text", "", 1, "", "00.05"},
        {"a truncated header", WithStart(flash + "[FLASH_VER"), 1, "ACME", "00.05"},
        {"0xFF ends the text", WithStart(flash.substr(0, 40) + "\xFF" + flash.substr(40)), 1, "", "00.05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto panel = Panel("MKPDTA");
        panel->GetHeader().customerName = "BEFORE";
        panel->GetHeader().fileFormat = "09.09";
        const int resets = panel->resets;
        EXPECT_EQ(panel->ParseSections(c.text), c.result);
        EXPECT_EQ(panel->GetHeader().customerName, c.customer);
        EXPECT_EQ(panel->GetHeader().fileFormat, c.format);
        EXPECT_EQ(panel->resets, resets + 1);
        EXPECT_EQ(panel->completions, 1);
    }
}

// At most six keys are read; an unknown key ends the reading and is left for the header search.
TEST_F(MkpCoreTest, FlashReaderTakesSixKeysAndStopsAtAnUnknownOne)
{
    auto panel = Panel("MKPDTA");
    ASSERT_EQ(panel->ParseSections(WithStart("[FLASH_VERSION_DATA_START]\n"
                                             "FILE_FORMAT:   @01.02\nCUSTOMER_NAME: @\nSYSTEM_NAME:   @PANEL1.MKPDTA       \n"
                                             "FILE_DATE:     @01/02/2003\n#\nFILE_REVISION: @4\nZLNK_NODE_ID:  @12\n"
                                             "FILE_REVISION: @5\n")),
              1);
    const panelfile::FlashVersionFields& header = panel->GetHeader();
    EXPECT_EQ(header.fileFormat, "01.02");
    EXPECT_EQ(header.customerName, "");
    EXPECT_EQ(header.systemName, "PANEL1.MKPDTA");
    EXPECT_EQ(header.fileDate, "01/02/2003");
    EXPECT_EQ(header.fileRevision, "4") << "a seventh key is not read";
    EXPECT_EQ(header.nodeId, "12");
    EXPECT_NE(panel->RenderConfigFile("PANEL1").find("FILE_FORMAT:   @01.02\r\n"), std::string::npos)
        << "the format read is written back";

    ASSERT_EQ(panel->EditController().LoadFromDataStore(CRlpEditor::kLoadStored, kController), 1);
    ASSERT_EQ(panel->ParseSections(WithStart("[FLASH_VERSION_DATA_START]\nFILE_REVISION: @6\nOTHER_KEY: @x\n"
                                             "ZLNK_NODE_ID:  @99\n[ROUTER_SOURCE_DEFINITIONS_START]\n"
                                             "VTR    3,V  3,3   \n")),
              1);
    EXPECT_EQ(header.fileRevision, "6");
    EXPECT_NE(header.nodeId, "99") << "read no further than the unknown key";
    EXPECT_EQ(panel->sourceRows, Strings{"VTR    3"}) << "the next header is still found";
}

TEST_F(MkpCoreTest, LevelMapRows)
{
    auto panel = Panel("MKPDTA");
    EXPECT_NE(panel->RenderConfigFile("P").find("\r\n0000,0001,0002,0003,0004,0005,0006,0007,0008,0009,0010,0011,0012,"
                                                "0013,0014,0015,\r\n"),
              std::string::npos);
    panel->GetLevelMap()[1] = -1;
    EXPECT_NE(panel->RenderConfigFile("P").find("\r\n0000,-001,0002,"), std::string::npos);

    const std::string fifteen = "0004,-001,0002,  ,0005,0006,0007,0008,0009,0010,0011,0012,0013,0014,0015,";
    struct Case {
        std::string row;
        std::vector<int> first;
        int buttonMode;
    };
    const Case cases[] = {
        {fifteen + "0001,", {4, -1, 2, -1, 5}, 0},
        {fifteen + "0001,\r", {4, -1, 2, -1, 5}, 0},
        {fifteen, {-1, -1, -1, -1, -1}, 2},
        {fifteen + "00001,", {-1, -1, -1, -1, -1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_EQ(panel->ParseSections(WithStart("[ROUTER_LOGICAL_TO_PHYSICAL_DEFINITIONS_START]\n# L1\n" + c.row + "\n")),
                  1);
        for (size_t level = 0; level < c.first.size(); ++level)
            EXPECT_EQ(panel->GetLevelMap()[level], c.first[level]) << level;
        EXPECT_EQ(panel->GetLevelMapButtonMode(), c.buttonMode);
    }
}

// The device rows by the family row's rules: the keypads keep their first 1044 rows (MKPMMA and
// MKPMMB 1520) and keep "NOTHING" and names the catalogue lacks as blanks; the level-key panels
// keep every row as written.
TEST_F(MkpCoreTest, DeviceRowsFollowTheFamilyRowsRules)
{
    std::string rows;
    for (int row = 0; row < 1100; ++row)
        rows += (row % 2 ? "VTR    3,V  3,3   \r\n" : "SRV    7,S  7\n");
    struct Case {
        const char* model;
        std::string text;
        Strings first;
        size_t count;
    };
    const std::string odd = "VTR    3,V  3\nNOTHING ,    \n#VTR    3,V  3\nGONE    ,G   ,1\nVTR    3\nVTR    3,\n"
                            "VTR,V\nSTAT    ,STAT,  -1\nSRV    7,S  7\n";
    const Case cases[] = {
        {"MKPDTA", odd, {"VTR    3", "        ", "        ", "        "}, 4},
        {"MKP-36", odd, {"VTR    3", "NOTHING ", "GONE    ", "VTR"}, 4},
        {"MKPDTA", rows, {"SRV    7", "VTR    3"}, 1044},
        {"MKPMMA", rows, {"SRV    7", "VTR    3"}, 1100},
        {"MKP-36", rows, {"SRV    7", "VTR    3"}, 1100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        auto panel = Panel(c.model);
        ASSERT_EQ(panel->EditController().LoadFromDataStore(CRlpEditor::kLoadStored, kController), 1);
        ASSERT_EQ(panel->ParseSections(WithStart("[ROUTER_SOURCE_DEFINITIONS_START]\n# SOURCE8\n" + c.text +
                                                 "[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]\nMON    1,M  1\n")),
                  1);
        ASSERT_EQ(panel->sourceRows.size(), c.count);
        EXPECT_EQ(Strings(panel->sourceRows.begin(), panel->sourceRows.begin() + c.first.size()), c.first);
        EXPECT_EQ(panel->outputRows, Strings{"MON    1"});
    }
}

// Damaged texts end the reading cleanly; nothing is cut to a fixed length.
TEST_F(MkpCoreTest, DamagedTextsStopCleanly)
{
    const std::string longName(1 << 20, 'A');
    struct Case {
        const char* what;
        std::string text;
        Strings sources;
    };
    const Case cases[] = {
        {"a 1 MB line", WithStart("[ROUTER_SOURCE_DEFINITIONS_START]\n" + longName + ",V\nVTR    3,V  3\n"),
         {longName, "VTR    3"}},
        {"0xFF in a row", WithStart("[ROUTER_SOURCE_DEFINITIONS_START]\nVTR    3,V  3\nSRV\xFF    7,S  7\n"),
         {"VTR    3"}},
        {"cut in a row", WithStart("[ROUTER_SOURCE_DEFINITIONS_START]\nVTR    3,V  3\nSRV    7,"), {"VTR    3"}},
        {"cut in a field", WithStart("[ROUTER_SOURCE_DEFINITIONS_START]\nVTR    3,V  3\nSRV "), {"VTR    3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto panel = Panel("MKP-36");
        EXPECT_EQ(panel->ParseSections(c.text), 1);
        EXPECT_EQ(panel->sourceRows, c.sources);
    }
    auto panel = Panel("MKPDTA");
    EXPECT_EQ(panel->ParseSections(WithStart("[FLASH_VERSION_DATA_START]\nCUSTOMER_NAME: @" + longName + "\n")), 1);
    EXPECT_EQ(panel->GetHeader().customerName, longName) << "read whole";
}

TEST_F(MkpCoreTest, EditCopyNames)
{
    EXPECT_EQ(CModelNames::MakeEditCopyName("PNL1"), "PNL1___________$");
    EXPECT_EQ(CModelNames::MakeEditCopyName("ABCDEFGHIJKLMNOP"), "ABCDEFGHIJKLMNO$");
}

// The edit copy is read once: the first load after leaving the tab takes it and removes it, the
// next one reads the stored copy. Storing it again replaces only the data of an existing record;
// a new record gets the device's type, family and model first.
TEST_F(MkpCoreTest, EditCopyIsReadOnceAndItsRecordKeepsTheDevicesHeader)
{
    StorePanel("PANEL1", "MKPDTA", WithStart("[FLASH_VERSION_DATA_START]\nCUSTOMER_NAME: @STORED\n"));
    auto panel = Panel("MKPDTA");
    CEditSessionList sessions;  // the device's tab
    CEditSession& tab = sessions.Open("PANEL1");
    panel->ShowSession(&tab);
    ASSERT_EQ(panel->LoadDevice("PANEL1", CRlpEditor::kLoadEditCopy), 1);
    panel->GetHeader().customerName = "EDITED";
    panel->StoreEditCopy();
    const std::string copy = "PANEL1_________$";
    EXPECT_EQ(store.GetDeviceType(copy), 4);
    EXPECT_EQ(store.GetDeviceFamily(copy), 1);
    EXPECT_EQ(store.GetDeviceModel(copy), "MKPDTA");
    EXPECT_EQ(panel->GetDeviceName(), "PANEL1") << "the edit copy does not take over the device's name";

    ASSERT_EQ(store.SetDeviceFamily(copy, 3), 1);
    panel->GetHeader().customerName = "EDITED AGAIN";
    panel->StoreEditCopy();
    EXPECT_EQ(store.GetDeviceFamily(copy), 3) << "an existing record keeps its header";

    auto reopened = Panel("MKPDTA");
    reopened->ShowSession(&tab);
    ASSERT_EQ(reopened->LoadDevice("PANEL1", CRlpEditor::kLoadEditCopy), 1);
    EXPECT_EQ(reopened->GetHeader().customerName, "EDITED AGAIN");
    EXPECT_FALSE(Stored(copy));
    ASSERT_EQ(reopened->LoadDevice("PANEL1", CRlpEditor::kLoadEditCopy), 1);
    EXPECT_EQ(reopened->GetHeader().customerName, "STORED");
    EXPECT_EQ(Prompts().Texts(), Strings{});
}

// A copy whose text gives the panel nothing (its first known section comes before the start
// mark) does not load, and nothing stores the default panel over it unasked: the send run's
// refresh and the deletion replay skip it, leaving the tab keeps no edit copy, and OK and
// Program ask first.
TEST_F(MkpCoreTest, ACopyThatCannotBeReadIsNeverStoredOverUnasked)
{
    const std::string damaged = "[FLASH_VERSION_DATA_START]\nCUSTOMER_NAME: @OLD\n" + WithStart("");
    StorePanel("PANEL1", "MKPDTA", damaged);

    auto panel = Panel("MKPDTA");
    CEditSessionList sessions;  // the device's tab
    panel->ShowSession(&sessions.Open("PANEL1"));
    Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(panel->LoadDevice("PANEL1", CRlpEditor::kLoadEditCopy), 0);
    EXPECT_TRUE(panel->IsStoredCopyUnread());
    EXPECT_EQ(panel->GetRefusal(),
              "its stored configuration is no MKPDTA panel file: a section comes before "
              "\"[CONFIG_DEFINITION_DATA_START]\"");
    EXPECT_NE(ProgramLog().find("PANEL1: " + panel->GetRefusal() + "; it was not read"), std::string::npos);

    Prompts().AnswerMessage(IDOK);
    panel->StoreEditCopy();
    EXPECT_FALSE(Listed("PANEL1_________$"));

    CPanelRefresher refresher(MkpTestFamily(CModelNames::EditorKind::MkpKeypad).make, Context());
    CDeviceRefresher::Call call;
    call.model = "MKPDTA";
    call.deviceName = "PANEL1";
    call.loadMode = CRlpEditor::kLoadForSend;
    call.sendRun = true;
    Prompts().AnswerMessage(IDOK);
    EXPECT_FALSE(refresher.Refresh(call));

    edit_message deletion;
    deletion.kind = CEditMessageQueues::kSourceDeleted;
    deletion.name = "VTR    3";
    store.QueueEditMessage(1, deletion);
    EXPECT_EQ(Panel("MKPDTA")->ApplyDeviceDeletions("PANEL1"), 1);
    EXPECT_EQ(Read("PANEL1"), damaged);

    Prompts().AnswerMessage(IDNO);
    Prompts().AnswerMessage(IDNO);
    EXPECT_EQ(panel->OnOK(), 0);
    panel->OnProgram();
    EXPECT_EQ(Prompts().Texts().back(),
              "The stored configuration of PANEL1 could not be read. Store this panel over it?");
    EXPECT_EQ(Read("PANEL1"), damaged);
    EXPECT_EQ(calls, Strings{});

    Prompts().AnswerMessage(IDYES);
    panel->OnProgram();
    EXPECT_EQ(calls, (Strings{"backup 2", "program PANEL1"}));
    EXPECT_NE(Read("PANEL1"), damaged) << "repaired";
    EXPECT_FALSE(panel->IsStoredCopyUnread());
    EXPECT_EQ(panel->OnOK(), 1) << "no question once stored";
}

// A damaged edit copy is kept, and leaving the tab does not overwrite it.
TEST_F(MkpCoreTest, ADamagedEditCopyIsKept)
{
    StorePanel("PANEL1", "MKPDTA", WithStart(""));
    ASSERT_EQ(store.CreateDevice("PANEL1_________$", "MKPDTA"), 1);
    ASSERT_EQ(store.WriteDeviceData("PANEL1_________$", "[END_CONFIG_FILE]\n"), 1);
    auto panel = Panel("MKPDTA");
    Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(panel->LoadDevice("PANEL1", CRlpEditor::kLoadEditCopy), 0);
    Prompts().AnswerMessage(IDOK);
    panel->StoreEditCopy();
    EXPECT_EQ(Read("PANEL1_________$"), "[END_CONFIG_FILE]\n");
}

}  // namespace
}  // namespace velk::test
