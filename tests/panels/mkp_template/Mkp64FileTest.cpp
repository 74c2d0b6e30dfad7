// The 64-, 128- and 192-key panels' key sections: golden bytes of the stored and the device
// form, what a read of them brings back, and reads of damaged text.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controller/ControllerCatalogue.h"
#include "model/ModelNames.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelFileReader.h"
#include "panels/framework/PanelData.h"
#include "panels/framework/PanelFileWriter.h"
#include "panels/mkp_template/Mkp64File.h"
#include "panels/mkp_template/Mkp64Keys.h"
#include "panels/mkp_template/Mkp64TestText.h"

namespace velk::test {
namespace {

using mkp64::Form;

// A name pair's position in the argument becomes its device index, so the device numbers in the
// tests count from 0: among the fixture's sources CAM2 is 1 and SRV7 is 3.
CSrcDestDeviceList Catalogue(const std::vector<std::pair<std::string, std::string>>& names)
{
    CSrcDestDeviceList list;
    int index = 0;
    for (const auto& [name8, name4] : names) {
        CSrcDestDeviceDef device;
        device.Reset();
        device.name8 = name8;
        device.name4 = name4;
        device.deviceIndex = index++;
        // The level value lies 10 above the index, so a writer that put it into the file would
        // fail against Row, which expects the index: the first device has level value 10 but is
        // written as 0.
        device.levels[0] = 10 + device.deviceIndex;
        list.AddDevice(device);
    }
    return list;
}

// The 192 default entries: key numbers by the panel's table, nothing assigned.
void DefaultKeys(CButtonList& keys)
{
    // The list has to be empty on entry. Assign and the tests address an entry by its position,
    // which matches e only when the first button added gets slot 0.
    for (int e = 0; e < mkp64::kEntries; ++e) {
        const int slot = keys.AddButton({}, "", "", 0xFFFFFF, 0xFFFFFF, 0);
        CButtonDef& entry = *keys.GetButton(slot);
        entry.SetOrdinal(e);
        // Key number and entry index differ past the first keys: in the golden rows entry 16 is
        // key 008, entry 20 is key 012 and entry 48 is key 208.
        entry.SetButtonNumber(mkp64::KeyNumber(e));
        entry.SetUpperDevice(-1);
        entry.SetLowerDevice(-1);
        entry.SetFunctionNumber(-1);
        entry.SetFunctionGroup(-1);
    }
}

// Changes the assignment of an entry that DefaultKeys has already added; its key number, ordinal
// and inherit flag stay as they were. Leaving out lower clears the lower half to -1.
void Assign(CButtonList& keys, int e, int group, int function, int upper, int lower = -1)
{
    CButtonDef& entry = *keys.GetButton(e);
    entry.SetFunctionGroup(group);
    entry.SetFunctionNumber(function);
    entry.SetUpperDevice(upper);
    entry.SetLowerDevice(lower);
}

// A device row as the file has it: level 1 holds the device's index, the others -1.
std::string Row(const std::string& name8, const std::string& name4, int index)
{
    std::string row = name8 + "," + name4 + "," + std::to_string(index);
    // Fills the index to four characters. An index of five digits or more would make the unsigned
    // count wrap round and the append throw.
    row.append(4 - std::to_string(index).size(), ' ');
    // Level 1 is already in the row, so fifteen fields follow. With names of 8 and 4 characters
    // the row is 8 + 5 + 16 * 5 = 93 characters long.
    for (int level = 2; level <= 16; ++level)
        row += ",-1  ";
    return row;
}

// Source and output sections carry this same block, and it is compared byte for byte, so its
// spacing and CRLF ends are part of the expected text.
const char* const kDeviceComments =
    "# SOURCE8, SOURCE4, INPUT NUMBER, ACTIVE LEVELS\r\n"
    "#              L1   L2   L3   L4   L5   L6   L7   L8   L9   L10  L11  L12  L13  L14  L15  L16\r\n"
    "#             ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ----\r\n";

class Mkp64FileTest : public ::testing::Test {
protected:
    Mkp64FileTest()
    {
        DefaultKeys(keys);
        // A source key on CAM2, a source key on SRV7 at entry 16 (key number 8), a source pair
        // key without sources at entry 20, a destination pair key with only its upper half, a
        // function key, and TX as default destination.
        Assign(keys, 0, 1, 0, 1);
        // Function 32 is what the reader derives for a source key at entry 16, whatever the file
        // says, so the value survives the round trip.
        Assign(keys, 16, 1, 32, 3);
        Assign(keys, 20, 17, -1, -1, -1);
        Assign(keys, 1, 13, -1, 1, -1);
        // Upper value 5 lies outside both catalogues, of four sources and three destinations. A
        // function key's value goes to the file as it is, not as a device row.
        Assign(keys, 48, 8, 12, 5);
        defaultDestination.SetUpperDevice(2);
        defaultDestination.SetFunctionGroup(2);
    }

    // Writes the inherit lists and the three key sections in the order of the golden texts. The
    // caller gets back in rows the device rows that the key rows refer to.
    std::string Render(Form form, const CButtonList* templateKeys, mkp64::DeviceRows& rows)
    {
        const mkp64::PanelData panel{keys, defaultDestination, templateKeys, sources, destinations};
        CPanelFileWriter out;
        mkp64::WriteInheritLists(out, keys, defaultDestination);
        // The two device sections have to come before the key functions: they settle which device
        // stands in which row, and the key rows give those row numbers.
        mkp64::WriteSourceSection(out, panel, form, rows);
        mkp64::WritePrimaryOutputSection(out, panel, form, rows);
        mkp64::WriteKeyFunctionSection(out, panel, form, rows);
        return out.Release();
    }


    // Builds the expected text of both inherit lists: one row for the default destination, then
    // one per slot, with 1 for the slots in inheriting.
    static std::string InheritLists(int defaultInherits, const std::vector<int>& inheriting)
    {
        std::string text =
            "[PANEL_DEST_BUTTON_INHERIT_LIST]\r\n"
            "# Button ID, Inherited = 1\r\n"
            "# ---------  ------------- changing \r\n"
            "\r\n"
            "   0      ,   " + std::to_string(defaultInherits) + "\r\n"
            "\r\n\r\n"
            "[PANEL_BUTTON_INHERIT_LIST]\r\n"
            "# Button ID, Inherited = 1\r\n"
            "# ---------  ------------- \r\n";
        // The list runs to slot 229, past the 192 entries, and the slot number is not padded, so
        // rows grow longer from slot 10 and again from slot 100.
        for (int slot = 0; slot < 230; ++slot) {
            const bool flag = std::find(inheriting.begin(), inheriting.end(), slot) != inheriting.end();
            text += "  " + std::to_string(slot) + "    ,  " + (flag ? "1" : "0") + "\r\n";
        }
        return text + "\r\n\r\n";
    }

    CSrcDestDeviceList sources =
        Catalogue({{"CAM1    ", "CAM1"}, {"CAM2    ", "CAM2"}, {"VTR    3", "VTR3"}, {"SRV    7", "SRV7"}});
    // TX is left unpadded here, while its golden row has names of 8 and 4 characters, so the tests
    // also cover the filling of short names.
    CSrcDestDeviceList destinations = Catalogue({{"MON1    ", "MON1"}, {"MON2    ", "MON2"}, {"TX", "TX"}});
    // GoogleTest constructs a new fixture for each test, so a test may change these keys without
    // affecting another.
    CButtonList keys;
    CButtonDef defaultDestination;
};

TEST_F(Mkp64FileTest, StoredFormWithoutTemplateIsTheGoldenText)
{
    mkp64::DeviceRows rows;
    // Source rows count from 1 and output rows from 0. CAM2 and SRV7 are therefore 1 and 2, while
    // MON2, behind the default destination TX, is 1. An unset half gets a number past the rows:
    // with two output rows the lower half of key 001 is 2 + 1 = 3, and with two source rows both
    // halves of key 012 are 2 + 21 = 23.
    const std::string expected = InheritLists(0, {}) +
                                 "[ROUTER_SOURCE_DEFINITIONS_START]\r\n" + kDeviceComments +
                                 Row("CAM2    ", "CAM2", 1) + "\r\n" + Row("SRV    7", "SRV7", 3) + "\r\n\r\n" +
                                 "[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]\r\n" + kDeviceComments +
                                 Row("TX      ", "TX  ", 2) + "\r\n" + Row("MON2    ", "MON2", 1) + "\r\n\r\n" +
                                 Mkp64KeyRows({{0, "000,   1,   0,   1"},
                                          {1, "001,  13,   1,   3"},
                                          {16, "008,   1,  32,   2"},
                                          {20, "012,  17,  23,  23"},
                                          {48, "208,   8,  12,   5"}});
    EXPECT_EQ(Render(Form::Stored, nullptr, rows), expected);
    // With no template and no inherited key, nothing can be replaced, so the device form has to
    // match the stored one.
    EXPECT_EQ(Render(Form::Device, nullptr, rows), expected);
}

TEST_F(Mkp64FileTest, EmptyPanelWritesBlankDeviceRows)
{
    // A separate list is needed because the fixture's constructor has already assigned devices to
    // its own keys.
    CButtonList empty;
    DefaultKeys(empty);
    CButtonDef none;
    const mkp64::PanelData panel{empty, none, nullptr, sources, destinations};
    mkp64::DeviceRows rows;
    CPanelFileWriter out;
    mkp64::WriteSourceSection(out, panel, Form::Stored, rows);
    mkp64::WritePrimaryOutputSection(out, panel, Form::Stored, rows);
    // Eight blanks, then sixteen fields of four blanks: a row of 88 characters.
    const std::string blank =
        "        ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    \r\n\r\n";
    // A section without devices still gets one row. That blank row has one field fewer than a
    // device row, 88 characters against 93.
    EXPECT_EQ(out.Release(), "[ROUTER_SOURCE_DEFINITIONS_START]\r\n" + std::string(kDeviceComments) + blank +
                                 "[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]\r\n" + kDeviceComments + blank);
}

// A key that inherits a source pair from the template, whose sources are on no key of the
// panel: the device form sends both sources and points the key's row at them; the key's own
// destination is not in effect and is not sent. The stored form keeps the panel's own.
TEST_F(Mkp64FileTest, DeviceFormSendsTheTemplatesDevicesOfInheritedKeys)
{
    CButtonList templateKeys;
    DefaultKeys(templateKeys);
    // The template's key 5 is a source pair of CAM1 above and VTR3 below; no panel key uses either
    // of them.
    Assign(templateKeys, 5, 17, -1, 0, 2);
    // The panel's own key 5 is a destination key on MON1, so the two forms differ in both their
    // source and their output rows.
    Assign(keys, 5, 2, 5, 0);
    keys.GetButton(5)->SetInherited(1);
    defaultDestination.SetInherited(1);

    mkp64::DeviceRows rows;
    const std::string device = Render(Form::Device, &templateKeys, rows);
    // Source rows follow the catalogue, not the keys: CAM1 comes first though entry 0 uses CAM2.
    // That moves CAM2 to row 2 and SRV7 to row 4, and the unset pair becomes 4 + 21 = 25. MON1 is
    // absent, so MON2 stays at output row 1.
    EXPECT_EQ(device, InheritLists(1, {5}) + "[ROUTER_SOURCE_DEFINITIONS_START]\r\n" + kDeviceComments +
                          Row("CAM1    ", "CAM1", 0) + "\r\n" + Row("CAM2    ", "CAM2", 1) + "\r\n" +
                          Row("VTR    3", "VTR3", 2) + "\r\n" + Row("SRV    7", "SRV7", 3) + "\r\n\r\n" +
                          "[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]\r\n" + kDeviceComments +
                          Row("TX      ", "TX  ", 2) + "\r\n" + Row("MON2    ", "MON2", 1) + "\r\n\r\n" +
                          Mkp64KeyRows({{0, "000,   1,   0,   2"},
                                   {1, "001,  13,   1,   3"},
                                   {5, "005,  17,   1,   3"},
                                   {16, "008,   1,  32,   4"},
                                   {20, "012,  17,  25,  25"},
                                   {48, "208,   8,  12,   5"}}));

    // Passing the same rows again also checks that a render replaces the earlier device rows;
    // leftovers would shift the numbers in the key rows.
    const std::string stored = Render(Form::Stored, &templateKeys, rows);
    // TX leads as the default destination, and the other outputs follow in catalogue order. MON1
    // at row 1 pushes MON2 to row 2, and with three output rows the unset lower half becomes 3 + 1
    // = 4.
    EXPECT_EQ(stored, InheritLists(1, {5}) + "[ROUTER_SOURCE_DEFINITIONS_START]\r\n" + kDeviceComments +
                          Row("CAM2    ", "CAM2", 1) + "\r\n" + Row("SRV    7", "SRV7", 3) + "\r\n\r\n" +
                          "[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]\r\n" + kDeviceComments +
                          Row("TX      ", "TX  ", 2) + "\r\n" + Row("MON1    ", "MON1", 0) + "\r\n" +
                          Row("MON2    ", "MON2", 1) + "\r\n\r\n" +
                          Mkp64KeyRows({{0, "000,   1,   0,   1"},
                                   {1, "001,  13,   2,   4"},
                                   {5, "005,   2,   5,   1"},
                                   {16, "008,   1,  32,   2"},
                                   {20, "012,  17,  23,  23"},
                                   {48, "208,   8,  12,   5"}}));
}

TEST_F(Mkp64FileTest, ReadBringsBackTheKeysAndInheritFlags)
{
    // Entry 7 has no assignment, so its flag can come back through the inherit list alone, not
    // through a key row.
    keys.GetButton(7)->SetInherited(1);
    defaultDestination.SetInherited(1);
    mkp64::DeviceRows rows;
    const std::string text = Render(Form::Stored, nullptr, rows);

    CButtonList read;
    // The entries must exist with their key numbers before reading, since a row finds its entry by
    // key number.
    DefaultKeys(read);
    CButtonDef readDefault;
    // With parentheses in place of the braces this line would declare a function.
    CPanelFileReader in{std::string_view(text)};
    std::string header;
    // The device sections are passed over here; rows still holds what Render filled in, and the
    // key rows are resolved against it.
    while (in.ReadSection(header) == 1) {
        if (header == "[PANEL_BUTTON_INHERIT_LIST]")
            mkp64::ReadButtonInheritList(in, read);
        else if (header == "[PANEL_DEST_BUTTON_INHERIT_LIST]")
            mkp64::ReadDestInheritList(in, readDefault);
        else if (header == "[PANEL_KEY_FUNCTION_DEFINITIONS_START]")
            mkp64::ReadKeyFunctions(in, read, rows, sources, destinations);
    }
    EXPECT_EQ(readDefault.GetInherited(), 1);
    EXPECT_EQ(read.GetButton(1)->GetFunctionNumber(), 1);
    // The number for an unset half, 2 + 21, is kept as the function, while both devices come back
    // as -1 because no source row has that number.
    EXPECT_EQ(read.GetButton(20)->GetFunctionNumber(), 23);
    for (int e = 0; e < mkp64::kEntries; ++e) {
        const CButtonDef& want = *keys.GetButton(e);
        const CButtonDef& got = *read.GetButton(e);
        EXPECT_EQ(got.GetFunctionGroup(), want.GetFunctionGroup()) << e;
        // A pair key's function number is the row its upper half points at.
        if (want.GetFunctionGroup() != 13 && want.GetFunctionGroup() != 17) {
            EXPECT_EQ(got.GetFunctionNumber(), want.GetFunctionNumber()) << e;
        }
        EXPECT_EQ(got.GetUpperDevice(), want.GetUpperDevice()) << e;
        EXPECT_EQ(got.GetLowerDevice(), want.GetLowerDevice()) << e;
        EXPECT_EQ(got.GetInherited(), want.GetInherited()) << e;
    }
}

TEST_F(Mkp64FileTest, KeyFunctionReaderTakesTheKeysPlaceAndStopsCleanlyOnDamage)
{
    // Two source rows and one output row: source numbers 1 and 2 are valid and 3 is past the end,
    // while output number 0 means MON1.
    const mkp64::DeviceRows rows{{"CAM1    ", "CAM2    "}, {"MON1    "}};
    const std::string longLine(1 << 20, '7');
    // The last four members name the entry to look at after the read and the values expected in
    // it.
    struct Case {
        const char* what;
        std::string body;
        int entry, group, function, upper;
    };
    // The first row says function 5, yet entry 16 gets 32 from its place. A row number past the
    // end costs the key its source but not its group. A truncated row changes nothing, and the
    // byte 0xFF ends the read, so the good row for key 000 behind it is not taken. After the
    // oversized field reading goes on with the next line. The literal is split after \xff because
    // the digits behind it would otherwise join the escape.
    const Case cases[] = {
        {"a source key's function is its key place", "008,   1,   5,   1\r\n", 16, 1, 32, 0},
        {"LF and CR line ends", "\n\r008,   1,   5,   2\r", 16, 1, 32, 1},
        {"a row past the last source row gives no source", "000,   1,   0,   3\r\n", 0, 1, 0, -1},
        {"truncated row", "008,   1,", 16, -1, -1, -1},
        {"0xFF in the middle", "008,   1,   5,   1\r\n\xff" "000,   1,   0,   2\r\n", 0, -1, -1, -1},
        {"a 1 MB field", "208,   8," + longLine + ",   4\r\n000,   2,   9,   0\r\n", 0, 2, 0, 0},
        {"unknown key number", "999,   8,   1,   1\r\n", 0, -1, -1, -1},
    };
    for (const Case& c : cases) {
        CButtonList read;
        DefaultKeys(read);
        CPanelFileReader in{std::string_view(c.body)};
        mkp64::ReadKeyFunctions(in, read, rows, sources, destinations);
        const CButtonDef& entry = *read.GetButton(c.entry);
        EXPECT_EQ(entry.GetFunctionGroup(), c.group) << c.what;
        EXPECT_EQ(entry.GetFunctionNumber(), c.function) << c.what;
        EXPECT_EQ(entry.GetUpperDevice(), c.upper) << c.what;
        // The reader has to be at its end even after damage, so no remainder is left to be taken
        // for another section.
        EXPECT_TRUE(in.AtEnd()) << c.what;
    }
}

// The whole file on plain data, without an editor: the frame and the common sections around
// the key sections, read back section by section into a new panel (the marker flag, the
// template name, the level map, the default destination and the keys) and written again to the
// same bytes.
TEST_F(Mkp64FileTest, WholeFileReadAndWrittenAgainOnPlainData)
{
    const CModelNames::PanelFile& file = CModelNames::Find("MKP-64")->panelFile;
    CControllerCatalogue controller;
    keys.GetButton(7)->SetInherited(1);
    // A default destination whose row names it as the catalogue does (its name filled to 8).
    defaultDestination.SetUpperDevice(1);
    PanelFields fields;
    fields.header.fileFormat = "00.05";
    fields.header.systemName = "PANEL 64";
    fields.templateName = "TEMPLATE";
    panelfile::LevelMap levelMap{};
    for (int level = 0; level < panelfile::kLevels; ++level)
        levelMap[static_cast<size_t>(level)] = level;
    // One level is unmapped so that the map differs from the identity; the map read into starts as
    // zeros, so -1 there must come from the text.
    levelMap[2] = -1;
    // Used for the first and the second write, so a difference between the texts can come only
    // from the data passed in.
    const auto write = [&](CButtonList& panelKeys, const CButtonDef& panelDefault, PanelFields& panelFields,
                           panelfile::LevelMap& panelMap) {
        const PanelData common{file, panelKeys, panelFields, panelMap, nullptr, nullptr, controller};
        mkp64::DeviceRows rows;
        CPanelFileWriter out;
        mkp64::WriteFile(out, common, {panelKeys, panelDefault, nullptr, sources, destinations}, panelFields.header,
                         Form::Stored, rows);
        return out.Release();
    };
    const std::string text = write(keys, defaultDestination, fields, levelMap);
    // Searching backwards from position 0 can match only there, so this checks how the text
    // begins.
    EXPECT_EQ(text.rfind("#\r\n", 0), 0u);
    EXPECT_NE(text.find("[VELK_MISC_DEFINITIONS_START]"), std::string::npos);
    EXPECT_NE(text.find("[PANEL_TEMPLATE_ASSIGNMENT]\r\nTEMPLATE\r\n"), std::string::npos);
    // The tail is 6 + 17 + 4 = 27 characters: three line ends, the end marker and two more line
    // ends.
    EXPECT_EQ(text.substr(text.size() - 27), "\r\n\r\n\r\n[END_CONFIG_FILE]\r\n\r\n");

    CButtonList read;
    DefaultKeys(read);
    CButtonDef readDefault;
    PanelFields readFields;
    panelfile::LevelMap readMap{};
    mkp64::DeviceRows rows;
    // Starts false, so the true expected below must have been set by the read.
    bool newLayout = false;
    PanelData common{file, read, readFields, readMap, nullptr, nullptr, controller};
    const MkpFileRules rules;
    const mkp64::ReadData data{read, readDefault, rows, sources, destinations, rules, newLayout};
    panelfile::ReadPanelSections(
        text,
        [](std::string_view header) {
            // Chooses the sections handed to the callback below: three common ones by name and
            // those the key file code claims.
            return header == panelfile::kFlashVersion || header == panelfile::kLogicalToPhysical ||
                   header == panelfile::kTemplate || mkp64::IsFileSection(header);
        },
        [&](std::string_view header, CPanelFileReader& in) {
            // The template section is tried first, and a result of 1 means it was handled. The
            // callback accepts any name, so no template has to exist.
            if (panelfile::ReadTemplateSection(in, header, [](const std::string&) { return true; },
                                               readFields.templateName) == 1)
                return;
            // The misc section goes straight to the key file reader; the short circuit keeps the
            // common reader from seeing it. Other sections reach the key reader only if the common
            // one declines them.
            if (header == panelfile::kMisc || !panelfile::ReadCommonSection(header, in, common))
                mkp64::ReadSection(header, in, data);
        });
    EXPECT_TRUE(newLayout);
    EXPECT_EQ(readFields.templateName, "TEMPLATE");
    EXPECT_EQ(readMap[2], -1);
    EXPECT_EQ(readDefault.GetUpperDevice(), 1);
    EXPECT_EQ(read.GetButton(7)->GetInherited(), 1);
    // Comparing all bytes also covers what has no check of its own, such as the header fields and
    // the other keys.
    EXPECT_EQ(write(read, readDefault, readFields, readMap), text);
}

}  // namespace
}  // namespace velk::test
