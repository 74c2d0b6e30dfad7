/*
 * Checks the writers and readers of panel file sections against golden texts and against each
 * other. Render turns a writer call into a string, which is compared with its golden text and
 * often given to the matching reader once the header has been cut off or read, because the section
 * readers start behind it. Outputs are preset to values such as 5, "old" or "stale", which show
 * whether a reader has overwritten them or left them alone. The last test gives damaged sections
 * to the readers and asks only that they return with the position inside the text.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/SrcDestDeviceList.h"
#include "panels/PanelTestData.h"
#include "support/LocalTime.h"
#include "panels/framework/ButtonList.h"
#include "model/AuxGridTable.h"
#include "panels/framework/PanelSections.h"
#include "controller/ControllerCatalogue.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelData.h"
#include "panels/framework/PanelFileFormat.h"

using namespace panelfile;
using velk::test::PanelGolden;

namespace {

// Stand-alone record for the status functions, which accept a table of this local type. A rowIndex
// of -1 marks a record as not in use for the row writers; the names are held per level, counted
// from 0.
struct StatusRecord {
    int rowIndex = -1;
    int deviceIndex = -1;
    std::array<std::string, kLevels> names8;
    std::array<std::string, kLevels> names4;
};

CSrcDestDeviceDef Device(int index, const std::string& name8, const std::string& name4, std::vector<int> levels)
{
    return velk::test::MakeDevice(index, name8, name4, levels);
}

// Takes the writing as a callable, so one helper serves every section writer whatever its
// arguments. Each call has a writer of its own, so no text carries over from one section to the
// next.
template <class Write>
std::string Render(Write write)
{
    CPanelFileWriter out;
    write(out);
    return out.Release();
}

// Text that ends inside the section, has 0xFF in the middle, or carries a 1 MB line: every
// reader must come back with the position inside the text.
std::vector<std::string> DamagedVariants(const std::string& section)
{
    // The section must not be empty, since the byte in its middle is overwritten.
    std::string withFf = section;
    withFf[withFf.size() / 2] = '\xFF';
    // The megabyte runs stand once behind the section and once before it, so readers meet an
    // overlong line both where rows end and where a header is expected.
    return {
        section.substr(0, section.size() / 2),
        section.substr(0, section.size() - 3),
        withFf,
        section + std::string(1 << 20, 'Z'),
        std::string(1 << 20, 'Q') + "\r\n" + section,
        "",
    };
}

TEST(PanelSections, TitleBlockAndEndMarker)
{
    EXPECT_EQ(Render([](auto& out) { WriteConfigHeader(out, kBanner); }), PanelGolden("title_block.txt"));
    EXPECT_EQ(Render([](auto& out) { WriteEndMarker(out); }), PanelGolden("end_marker.txt"));
    EXPECT_EQ(Render([](auto& out) { WriteEndMarker(out, kEndConfig, false); }), "[END_CONFIG_FILE]\r\n\r\n");
}

TEST(PanelSections, BlankRowHasEightBlanksAndSixteenEmptyLevels)
{
    // Eight blanks for the long name, then a comma and four blanks for each of the 16 levels: 8 +
    // 16 * 5 = 88 characters.
    EXPECT_EQ(std::string(kBlankRow), "        " + [] {
        std::string s;
        for (int i = 0; i < 16; ++i)
            s += ",    ";
        return s;
    }());
}

TEST(PanelSections, FlashSectionGoldenAndRoundTrip)
{
    FlashVersionFields fields{"00.05", "ACME", "STUDIO", FormatFileDate(velk::test::LocalTime(2026, 3, 7, 10, 0, 0)), "1", "012"};
    const std::string text = Render([&](auto& out) { WriteFlashVersionSection(out, fields); });
    EXPECT_EQ(text, PanelGolden("flash_section.txt"));

    // The header added behind the section shows that the reader stops early enough for the next
    // search to find it.
    const std::string inText = text + "[NEXT]";
    CPanelFileReader in(inText);
    std::string first;
    in.ReadSection(first);  // the caller has read the header
    FlashVersionFields read;
    ReadFlashVersionSection(in, read);
    EXPECT_EQ(read.fileFormat, "00.05");  // no trailing CR from the CR LF file
    EXPECT_EQ(read.customerName, "ACME");
    EXPECT_EQ(read.systemName, "STUDIO");
    EXPECT_EQ(read.fileDate, "03/07/2026");
    EXPECT_EQ(read.fileRevision, "1");
    EXPECT_EQ(read.nodeId, "012");
    std::string header;
    EXPECT_EQ(in.ReadSection(header), 1);
    EXPECT_EQ(header, "[NEXT]");
}

TEST(PanelSections, FlashSystemNameIsPaddedButNeverCut)
{
    FlashVersionFields fields;
    fields.systemName = std::string(21, 'S');
    // Looking for the line end straight after the 21 characters proves two things at once: the
    // name is not cut, and a name this long gets no blanks behind it.
    EXPECT_NE(Render([&](auto& out) { WriteFlashVersionSection(out, fields); }).find("SYSTEM_NAME:   @" + fields.systemName + "\r\n"),
              std::string::npos);
}

TEST(PanelSections, FlashEmptyCustomerNameStillReadsEveryLaterKey)
{
    // The comment line holds a key of its own, and its XXX must not end up as the node id. The
    // blanks behind "HALL A" are padding that the reader has to remove.
    const std::string text =
        "#  ZLNK_NODE_ID:  @XXX\r\n\r\nFILE_FORMAT:   @00.06\r\nCUSTOMER_NAME: @\r\nSYSTEM_NAME:   @HALL A   \r\n"
        "FILE_DATE:     @01/02/2025\r\nFILE_REVISION: @4\r\nZLNK_NODE_ID:  @007\r\n\r\n[ROUTER_LOGICAL_TO_PHYSICAL_DEFINITIONS_START]\r\n";
    CPanelFileReader in(text);
    FlashVersionFields read;
    // Preset so that the empty value shows: the reader must replace OLD with nothing rather than
    // treat the key as absent.
    read.customerName = "OLD";
    ReadFlashVersionSection(in, read);
    EXPECT_EQ(read.customerName, "");
    EXPECT_EQ(read.systemName, "HALL A");
    EXPECT_EQ(read.fileDate, "01/02/2025");
    EXPECT_EQ(read.fileRevision, "4");
    EXPECT_EQ(read.nodeId, "007");
}

TEST(PanelSections, FlashUnknownLabelIsLeftForTheHeaderSearch)
{
    // The reader stops at the first label it does not know and leaves the position before that
    // line, which is why ReadLine still returns it whole.
    CPanelFileReader in("FILE_REVISION: @3\nOTHER_KEY: @x\n[NEXT]\n");
    FlashVersionFields read;
    ReadFlashVersionSection(in, read);
    EXPECT_EQ(read.fileRevision, "3");
    std::string line;
    in.ReadLine(line);
    EXPECT_EQ(line, "OTHER_KEY: @x");
}

TEST(PanelSections, LogicalToPhysicalGoldenAndRoundTrip)
{
    LevelMap map;
    for (int i = 0; i < kLevels; ++i)
        map[i] = i;
    const std::string text = Render([&](auto& out) { WriteLogicalToPhysicalSection(out, map); });
    EXPECT_EQ(text, PanelGolden("logical_to_physical_initial.txt"));

    // -1 stands for a level that is not mapped. It is written as -001, because the sign counts
    // toward the four characters of an entry.
    map[2] = -1;
    map[5] = 9;
    const std::string changed = Render([&](auto& out) { WriteLogicalToPhysicalSection(out, map); });
    EXPECT_NE(changed.find("0000,0001,-001,0003,0004,0009,"), std::string::npos);
    // Drops the header line with its CR LF, since the section reader expects to start behind it.
    const std::string inText = changed.substr(changed.find("\r\n") + 2);
    CPanelFileReader in(inText);
    LevelMap read{};
    ReadLogicalToPhysicalSection(in, read);
    EXPECT_EQ(read, map);
    EXPECT_FALSE(IsLevelMapUnchanged(read));
    // Level 2 is still -1 here, yet the map counts as unchanged: only a level mapped to a
    // different level, as 5 to 9 was, makes a change.
    map[5] = 5;
    EXPECT_TRUE(IsLevelMapUnchanged(map));
}

TEST(PanelSections, LogicalToPhysicalMalformedRowsLeaveEveryLevelUnmapped)
{
    // One bad entry discards the whole row. The first row starts with three good entries, and
    // still none of them may be kept.
    const std::string rows[] = {
        "0000,0001,0002\r\n",                                                                          // too few
        "0000,0001,0002,0003,0004,0005,0006,0007,0008,0009,0010,0011,0012,0013,0014,00015,\r\n",       // 5 chars
        "0000,,0002,0003,0004,0005,0006,0007,0008,0009,0010,0011,0012,0013,0014,0015,\r\n",           // empty
        "[NEXT]\r\n",
    };
    for (const std::string& row : rows) {
        const std::string text = "# comment\r\n" + row;
        CPanelFileReader in(text);
        // Starts as all zeros, so a -1 afterwards can only have been put there by the reader.
        LevelMap read{};
        ReadLogicalToPhysicalSection(in, read);
        for (int32_t entry : read)
            EXPECT_EQ(entry, -1) << row;
    }
    // Blanks may fill an entry on either side as long as it keeps its four characters. An entry of
    // four blanks means not mapped and leaves the row valid, unlike the empty entry above.
    CPanelFileReader blanks("   1,    ,  3 ,0004,0005,0006,0007,0008,0009,0010,0011,0012,0013,0014,0015,0016,\r\n");
    LevelMap read{};
    ReadLogicalToPhysicalSection(blanks, read);
    EXPECT_EQ(read[0], 1);
    EXPECT_EQ(read[1], -1);
    EXPECT_EQ(read[2], 3);
}

TEST(PanelSections, DeviceRowsNameTheDeviceIndexOnItsLevels)
{
    // Levels count from 1 in the device and in the row's columns: columns 1 and 3 carry the device
    // index 12, the other fourteen carry -1, each filled on the right to four characters.
    EXPECT_EQ(FormatDeviceRow(Device(12, "CAM 1", "C1", {1, 3})),
              "CAM 1   ,C1  ,12  ,-1  ,12  ,-1  ,-1  ,-1  ,-1  ,-1  ,-1  ,-1  ,-1  ,-1  ,-1  ,-1  ,-1  ,-1  ");

    CSrcDestDeviceList sources;
    sources.AddDevice(Device(12, "CAM    1", "C  1", {1, 3}));
    sources.AddDevice(Device(3, "BLACK", "BLK", {}));
    CButtonList buttons;
    // Four kinds of key: a source with levels, a name no source has, a source without levels, and
    // no name at all.
    for (const char* name : {"CAM    1", "UNKNOWN", "BLACK", ""}) {
        const int index = buttons.AddButton({}, "", "", 0, 0, 0);
        buttons.SetButtonNumber(index, index + 1);
        buttons.SetDeviceName(index, 1, name);
    }
    EXPECT_EQ(Render([&](auto& out) { WriteButtonSourceSection(out, buttons, sources); }), PanelGolden("button_sources.txt"));

    // Without any buttons the section still gets one row, the blank one.
    CButtonList none;
    const std::string blank = Render([&](auto& out) { WriteButtonSourceSection(out, none, sources); });
    EXPECT_NE(blank.find(std::string(kBlankRow) + "\r\n\r\n"), std::string::npos);
}

TEST(PanelSections, PanelButtonRowsAndTheirBlankForm)
{
    // A number at the end of a name moves to the right edge of its column: "CAM 1" becomes "CAM
    // 1" in eight characters and "C1" becomes "C  1" in four. A name without a number is filled on
    // the right instead.
    EXPECT_EQ(FormatButtonRow("CAM 1", "C1", 3), "CAM    1,C  1,03,Y");
    EXPECT_EQ(FormatButtonRow("BLACK", "BLK", 27), "BLACK   ,BLK ,27,Y") << "both names filled on the right";
    CSrcDestDeviceList sources;
    sources.AddDevice(Device(1, "CAM 1", "C1", {1}));
    sources.AddDevice(Device(2, "VTR", "VTR", {1}));
    CButtonList buttons;
    // GONE is not among the sources, so the golden text also fixes what becomes of a key whose
    // device cannot be found.
    for (const auto& [name, number] : std::vector<std::pair<std::string, int>>{{"CAM 1", 3}, {"GONE", 5}, {"VTR", 7}}) {
        const int index = buttons.AddButton({}, "", "", 0, 0, 0);
        buttons.SetButtonNumber(index, number);
        buttons.SetDeviceName(index, 1, name);
    }
    EXPECT_EQ(Render([&](auto& out) { WritePanelButtonSection(out, buttons, sources); }), PanelGolden("panel_buttons.txt"));
    CButtonList empty;
    EXPECT_EQ(Render([&](auto& out) { WritePanelButtonSection(out, empty, sources); }), PanelGolden("panel_buttons_blank.txt"));
}

TEST(PanelSections, DirectDestinationRowByName)
{
    CSrcDestDeviceList destinations;
    destinations.AddDevice(Device(4, "MON 2", "M2", {1}));
    destinations.AddDevice(Device(5, "VTR", "VTR", {1}));
    const std::string known = Render([&](auto& out) { WriteDirectDestinationSection(out, "MON 2", destinations); });
    EXPECT_NE(known.find("# ----  ,----, --------\r\nMON    2,M  2,22,Y\r\n\r\n\r\n"), std::string::npos);
    const std::string shortName = Render([&](auto& out) { WriteDirectDestinationSection(out, "VTR", destinations); });
    EXPECT_NE(shortName.find("# ----  ,----, --------\r\nVTR     ,VTR ,22,Y\r\n"), std::string::npos) << shortName;
    // A name that is not in the list writes no row at all, only the empty lines. An empty name is
    // a different case and writes a blank row that still ends in Y.
    const std::string unknown = Render([&](auto& out) { WriteDirectDestinationSection(out, "NOPE", destinations); });
    EXPECT_NE(unknown.find("# ----  ,----, --------\r\n\r\n\r\n"), std::string::npos);
    const std::string empty = Render([&](auto& out) { WriteDirectDestinationSection(out, "", destinations); });
    EXPECT_NE(empty.find("# ----  ,----, --------\r\n        ,    ,  ,Y\r\n\r\n"), std::string::npos);
    // The primary output section differs from the direct destination here: an unknown name gives
    // the blank row instead of no row.
    const std::string primary = Render([&](auto& out) { WritePrimaryOutputSection(out, "NOPE", destinations); });
    EXPECT_NE(primary.find(std::string(kBlankRow) + "\r\n\r\n\r\n"), std::string::npos);
}

TEST(PanelSections, SourceStatusRowsGroupLevelsByName)
{
    std::vector<StatusRecord> table(3);
    table[1].rowIndex = 0;  // table[0] and [2] are not in use
    table[1].deviceIndex = 7;
    // Level 4 repeats the name of levels 0 and 1 with a different name between them, so grouping
    // only neighbouring levels would not be enough.
    for (int level : {0, 1, 4}) {
        table[1].names8[level] = "LIVE";
        table[1].names4[level] = "LIV";
    }
    table[1].names8[2] = "MUTE";
    table[1].names4[2] = "MUT";
    table[2].names8[0] = "UNUSED";
    EXPECT_EQ(Render([&](auto& out) { WriteSourceStatusRows(out, table); }), PanelGolden("source_status_rows.txt"));

    // A record in use but without a name on any level writes nothing, not even the opening and
    // closing rows.
    std::vector<StatusRecord> nameless(2);
    nameless[0].rowIndex = 0;
    EXPECT_EQ(Render([&](auto& out) { WriteSourceStatusRows(out, nameless); }), "");
    EXPECT_EQ(Render([&](auto& out) { WriteDestStatusRows(out, nameless); }), "");
}

TEST(PanelSections, DestStatusRowTakesTheFirstNamedLevelOnAllLevels)
{
    std::vector<StatusRecord> table(1);
    table[0].rowIndex = 0;
    table[0].deviceIndex = 11;
    // Level 3 is the first with a name, so TX and T go into the row and OTHER on level 5 is
    // ignored. The device index 11 then fills all 16 levels, including those without a name.
    table[0].names8[3] = "TX";
    table[0].names4[3] = "T";
    table[0].names8[5] = "OTHER";
    const std::string text = Render([&](auto& out) { WriteDestStatusRows(out, table); });
    EXPECT_EQ(text, std::string(kStatOpenRow) + "\r\nTX      ,T   " + [] {
        std::string s;
        for (int i = 0; i < 16; ++i)
            s += ",  11";
        return s;
    }() + "\r\n" + std::string(kStatCloseRow) + "\r\n");
}

TEST(PanelSections, MoveStatusRecordsFirstKeepsTableOrder)
{
    std::vector<StatusRecord> table(5);
    for (int i = 0; i < 5; ++i) {
        table[i].rowIndex = i;
        table[i].deviceIndex = 10 + i;
    }
    // The named records come to the front in table order, not in the order asked for, and the
    // unknown 99 and the second 14 have no effect. The expected order is that of swaps with the
    // front slots: 10 11 12 13 14 becomes 12 11 10 13 14, then 12 14 10 13 11.
    MoveStatusRecordsFirst(table, {14, 12, 99, 14});
    std::vector<int> order;
    for (const StatusRecord& record : table)
        order.push_back(record.deviceIndex);
    EXPECT_EQ(order, (std::vector<int>{12, 14, 10, 13, 11}));
}

TEST(PanelSections, StatusRecordsFirstWhenAMoveChangesNothing)
{
    std::vector<StatusRecord> table(5);
    for (int i = 0; i < 5; ++i)
        table[i].deviceIndex = 10 + i;
    // True means that the named devices found in the table already fill its first places, in
    // whatever order they are listed. {11, 10} holds because they are the first two, and 99 is
    // ignored as it is not in the table. {11} fails because 10 stands before it.
    const struct {
        std::vector<int> devices;
        bool first;
    } cases[] = {{{}, true}, {{99}, true}, {{11, 10}, true}, {{10, 99, 11}, true}, {{11}, false}, {{14, 10}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(StatusRecordsFirst(table, c.devices), c.first) << ::testing::PrintToString(c.devices);
    // What a move leaves is first: the next file's move changes nothing.
    MoveStatusRecordsFirst(table, {14, 12});
    EXPECT_TRUE(StatusRecordsFirst(table, {14, 12}));
    EXPECT_TRUE(StatusRecordsFirst(table, {12, 14}));
}

TEST(PanelSections, PasswordGoldenAndReader)
{
    EXPECT_EQ(Render([](auto& out) { WritePasswordSection(out, "42", 1); }), PanelGolden("password.txt"));
    struct Case {
        std::string text;
        int result;
        std::string code;
        int enabled;
    };
    // Blanks around the code and the flag are dropped. A header met before any row gives 0 and the
    // end of the text gives 2, and in both cases the code and the flag keep their old values.
    const Case cases[] = {
        {PanelGolden("password.txt").substr(22), 1, "42", 1},
        {"\r\n#\r\n 7 ,disable \r\n", 1, "7", 0},
        {"123\r\n", 1, "123", 5},  // no second field: the flag stays
        {"\r\n[NEXT]\r\n", 0, "old", 5},
        {"# only\r\n", 2, "old", 5},
    };
    for (const Case& c : cases) {
        CPanelFileReader in(c.text);
        std::string code = "old";
        // 5 is neither of the two values the flag can be read as, so an untouched flag can be told
        // from one that was set.
        int enabled = 5;
        EXPECT_EQ(ReadPasswordSection(in, code, enabled), c.result) << c.text;
        EXPECT_EQ(code, c.code) << c.text;
        EXPECT_EQ(enabled, c.enabled) << c.text;
    }
}

TEST(PanelSections, KeypadOrientationGoldenAndReader)
{
    const std::string text = Render([](auto& out) { WriteKeypadOrientationSection(out, "CALC"); });
    EXPECT_EQ(text, PanelGolden("keypad_orientation.txt"));
    // Preset to the other orientation, so CALC can only have come from the text.
    std::string orientation = "TELE";
    const std::string inText = text.substr(text.find("\r\n") + 2);
    CPanelFileReader in(inText);
    EXPECT_EQ(ReadKeypadOrientationSection(in, orientation), 1);
    EXPECT_EQ(orientation, "CALC");
    // A header gives 0 and the end of the text gives 2; neither may change the orientation read
    // before.
    CPanelFileReader next("#\r\n[NEXT]");
    EXPECT_EQ(ReadKeypadOrientationSection(next, orientation), 0);
    CPanelFileReader end("\r\n");
    EXPECT_EQ(ReadKeypadOrientationSection(end, orientation), 2);
    EXPECT_EQ(orientation, "CALC");
}

TEST(PanelSections, MiscSectionGoldenAndReader)
{
    const std::string text = Render([](auto& out) { WriteMiscSection(out, 1, 0); });
    EXPECT_EQ(text, PanelGolden("misc_src_on_dest_off.txt"));

    struct Case {
        std::string body;
        int source;
        int dest;
        std::string leftAt;  // the next line the header search sees
    };
    // A 5 means that the key was not read. Only upper-case TRUE gives 1, so "@true" gives 0. An
    // unknown key ends the section even when a known one follows it, which is why the fourth case
    // leaves both values at 5.
    const Case cases[] = {
        {text.substr(text.find("\r\n") + 2) + "[NEXT]", 1, 0, "[NEXT]"},
        {"#\r\nCUSTOM_STATUS_DEST:   @TRUE\r\n\r\n[NEXT]", 5, 1, "[NEXT]"},
        {"CUSTOM_STATUS_SRC:    @true\r\n[NEXT]", 0, 5, "[NEXT]"},
        {"OTHER_KEY: @TRUE\r\nCUSTOM_STATUS_SRC:    @TRUE\r\n", 5, 5, "OTHER_KEY: @TRUE"},
        {"CUSTOM_STATUS_SRC:    @TRUE\nCUSTOM_STATUS_DEST:   @TRUE\nMKP_MARKER: @1\n", 1, 1, "MKP_MARKER: @1"},
    };
    for (const Case& c : cases) {
        CPanelFileReader in(c.body);
        int source = 5;
        int dest = 5;
        ReadMiscSection(in, source, dest);
        EXPECT_EQ(source, c.source) << c.body;
        EXPECT_EQ(dest, c.dest) << c.body;
        std::string line;
        in.ReadLine(line);
        EXPECT_EQ(line, c.leftAt) << c.body;
    }
}

TEST(PanelSections, ExcludeSectionGoldenAndReader)
{
    CAuxGridTable list(AuxGrid::SourceExclude);
    // Row 2 stays empty on purpose. The names read back below take rows 1, 2 and 3, so an empty
    // row in the list leaves no gap in the file.
    list.SetValue(1, 1, "  CAM    1 ");
    list.SetValue(3, 1, "VTR");
    list.SetValue(4, 1, "SERVER 12A");  // longer than 8: written whole
    const std::string text = Render([&](auto& out) { WriteExcludeSection(out, kSourceExclude, list); });
    EXPECT_EQ(text, PanelGolden("source_exclude.txt"));

    // Cuts right behind the header itself, then adds a NOTHING row and a following header.
    const std::string inText = text.substr(text.find(kSourceExclude) + kSourceExclude.size()) + "NOTHING\r\n[NEXT]";
    CPanelFileReader in(inText);
    CAuxGridTable read(AuxGrid::SourceExclude);
    // A leftover from an earlier read, which must be gone afterwards although the text has no
    // ninth row.
    read.SetValue(9, 1, "stale");
    // A refused name still uses up its row: VTR leaves row 2 empty and SERVER 12A stays in row 3.
    // Blanks around a name are dropped, those inside it are kept.
    ReadExcludeSection(in, read, [](const std::string& name) { return name != "VTR"; });
    EXPECT_EQ(read.GetValue(1, 1), "CAM    1");
    EXPECT_EQ(read.GetValue(2, 1), "");  // refused by the check
    EXPECT_EQ(read.GetValue(3, 1), "SERVER 12A");
    EXPECT_EQ(read.GetValue(4, 1), "");  // NOTHING
    EXPECT_EQ(read.GetValue(9, 1), "");
    std::string header;
    EXPECT_EQ(in.ReadSection(header), 1);
    EXPECT_EQ(header, "[NEXT]");
}

// Rows naming devices the catalogue does not have (deleted, or far down a long list) cost one
// walk over the catalogue for the whole section, not one each: the slots the walks look at,
// reading a panel's two exclude sections at 8000 sources and 8000 destinations, each with eight
// such rows beside rows naming a device, its group form and NOTHING.
TEST(PanelSections, ExcludeRowsNamingMissingDevicesWalkTheCatalogueOnce)
{
    constexpr int kDevices = 8000;
    CControllerCatalogue controller;
    for (CSrcDestDeviceList* list : {&controller.Sources, &controller.Destinations}) {
        list->ReserveSlots(kDevices);
        for (int i = 0; i < kDevices; ++i)
            list->SetDeviceAt(i, Device(i, "DEV " + std::to_string(i), "D", {1}));
    }
    // DEV 7999 sits in the last slot of its list, and DEV alone is the group form of all the
    // device names.
    std::string rows = "DEV 7999\r\nDEV\r\nNOTHING\r\n";
    for (int stale = 0; stale < 8; ++stale)
        rows += "GONE " + std::to_string(stale) + "\r\n";
    const std::string text = std::string(kSourceExclude) + "\r\n" + rows + std::string(kOutputExclude) + "\r\n" + rows;

    CButtonList keys;
    PanelFields fields;
    LevelMap levelMap{};
    CAuxGridTable sourceExclude(AuxGrid::SourceExclude);
    CAuxGridTable destinationExclude(AuxGrid::DestinationExclude);
    PanelData panel{CModelNames::Find("RLP-SD16")->panelFile, keys, fields, levelMap, &sourceExclude,
                          &destinationExclude, controller};
    // The counters run on from whatever was walked before, so only the difference belongs to the
    // reading.
    const uint64_t before = controller.Sources.SlotsWalked() + controller.Destinations.SlotsWalked();
    CPanelFileReader in(text);
    std::string header;
    while (in.ReadSection(header) == 1)
        ASSERT_TRUE(ReadCommonSection(header, in, panel)) << header;
    const uint64_t walked = controller.Sources.SlotsWalked() + controller.Destinations.SlotsWalked() - before;

    // One walk over both lists is about 16000 slots. With a walk for each missing name it would be
    // 2 sections * 8 rows * 8000 slots = 128000.
    EXPECT_LE(walked, static_cast<uint64_t>(controller.Sources.GetSize() + controller.Destinations.GetSize()));
    for (const CAuxGridTable* list : {&sourceExclude, &destinationExclude}) {
        EXPECT_EQ(list->GetValue(1, 1), "DEV 7999");
        EXPECT_EQ(list->GetValue(2, 1), "DEV") << "the group form of an ungrouped name";
        EXPECT_EQ(list->GetValue(3, 1), "");
        // Rows 4 to 11 are the eight missing names, each refused but still holding its place.
        for (int row = 4; row <= 11; ++row)
            EXPECT_EQ(list->GetValue(row, 1), "") << "row " << row;
    }
}

TEST(PanelSections, ExcludeRowsBeyondTheLastArePassedOver)
{
    std::string body;
    // Five names more than the 320 rows of the list. The reader has to pass over them without
    // storing them and still leave the next header to be found.
    for (int i = 1; i <= 320 + 5; ++i)
        body += "DEV " + std::to_string(i) + "\r\n";
    const std::string inText = body + "[NEXT]";
    CPanelFileReader in(inText);
    CAuxGridTable read(AuxGrid::SourceExclude);
    // An empty check refuses nothing, so names that belong to no catalogue are stored as they are.
    ReadExcludeSection(in, read, {});
    EXPECT_EQ(read.GetValue(320, 1), "DEV 320");
    std::string header;
    EXPECT_EQ(in.ReadSection(header), 1);
    EXPECT_EQ(header, "[NEXT]");
}

TEST(PanelSections, TemplateGoldenAndReader)
{
    // No template name means no section at all, not even its header.
    EXPECT_EQ(Render([](auto& out) { WriteTemplateSection(out, ""); }), "");
    const std::string text = Render([](auto& out) { WriteTemplateSection(out, "MKP32 PARENT"); });
    EXPECT_EQ(text, PanelGolden("template.txt"));

    const auto listed = [](const std::string& name) { return name == "MKP32 PARENT" || name == "LIVE"; };
    std::string name = "old";
    // The header given is not that of the template section, so the reader returns 0 and keeps the
    // old name, although LIVE would pass the check.
    CPanelFileReader other("\r\nLIVE\r\n");
    EXPECT_EQ(ReadTemplateSection(other, kMisc, listed, name), 0);
    EXPECT_EQ(name, "old");
    // A name the check refuses does not end the reading; the next row is tried, and LIVE is taken
    // from there.
    CPanelFileReader in("\r\nDELETED\r\nLIVE\r\n[NEXT]");
    EXPECT_EQ(ReadTemplateSection(in, kTemplate, listed, name), 1);
    EXPECT_EQ(name, "LIVE");
    const std::string goldenText = text.substr(text.find(kTemplate) + kTemplate.size());
    CPanelFileReader golden(goldenText);
    EXPECT_EQ(ReadTemplateSection(golden, kTemplate, listed, name), 1);
    EXPECT_EQ(name, "MKP32 PARENT");
}

TEST(PanelSections, ReadersReturnCleanlyOnDamagedText)
{
    LevelMap map;
    for (int i = 0; i < kLevels; ++i)
        map[i] = i;
    CAuxGridTable list(AuxGrid::SourceExclude);
    list.SetValue(1, 1, "CAM 1");
    // One rendered example of each section, complete with its header, for the damage to be applied
    // to.
    const std::string sections[] = {
        Render([](auto& out) { WriteFlashVersionSection(out, FlashVersionFields{"00.05", "A", "B", "01/01/2026", "1", "0"}); }),
        Render([&](auto& out) { WriteLogicalToPhysicalSection(out, map); }),
        Render([](auto& out) { WritePasswordSection(out, "42", 1); }),
        Render([](auto& out) { WriteKeypadOrientationSection(out, "TELE"); }),
        Render([](auto& out) { WriteMiscSection(out, 1, 1); }),
        Render([&](auto& out) { WriteExcludeSection(out, kOutputExclude, list); }),
        Render([](auto& out) { WriteTemplateSection(out, "T"); }),
    };
    for (const std::string& section : sections) {
        for (const std::string& text : DamagedVariants(section)) {
            // Each reader gets a fresh position at the start of the text. The result of the first
            // header search is ignored on purpose, because a damaged text may have no header, and
            // the reader must cope with that too.
            const auto run = [&](auto read) {
                CPanelFileReader in(text);
                std::string header;
                in.ReadSection(header);
                read(in);
                EXPECT_LE(in.Tell(), text.size());
                // Searches on to the end, which also shows that the search still finishes from
                // wherever the reader stopped.
                while (in.ReadSection(header) == 1) {
                }
            };
            FlashVersionFields fields;
            LevelMap levels;
            std::string code;
            int flag = 0;
            int other = 0;
            CAuxGridTable excludes(AuxGrid::DestinationExclude);
            // Every reader runs on every text, also on sections that are not its own: 7 sections *
            // 6 variants * 7 readers = 294 runs.
            run([&](CPanelFileReader& in) { ReadFlashVersionSection(in, fields); });
            run([&](CPanelFileReader& in) { ReadLogicalToPhysicalSection(in, levels); });
            run([&](CPanelFileReader& in) { ReadPasswordSection(in, code, flag); });
            run([&](CPanelFileReader& in) { ReadKeypadOrientationSection(in, code); });
            run([&](CPanelFileReader& in) { ReadMiscSection(in, flag, other); });
            run([&](CPanelFileReader& in) { ReadExcludeSection(in, excludes, {}); });
            run([&](CPanelFileReader& in) { ReadTemplateSection(in, kTemplate, [](const std::string&) { return true; }, code); });
        }
    }
}

}  // namespace
