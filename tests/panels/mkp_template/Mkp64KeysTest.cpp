// The 64-, 128- and 192-key panels' key numbering, fill order, key-function rows and misc
// section, on their own (no editor).
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "panels/framework/PanelFileReader.h"
#include "panels/framework/PanelFileWriter.h"
#include "panels/mkp_common/MkpDeviceRows.h"
#include "panels/mkp_template/Mkp64Keys.h"
#include "panels/mkp_template/MkpTemplateTable.h"

namespace velk::test {
namespace {

using mkp64::KeyHalf;

TEST(Mkp64KeysTest, KeyNumbersRunInRunsOfEightAndMapBackToTheirPositions)
{
    // The first entry of each run of 8 and its key number, written out from the panel's layout.
    const std::vector<std::pair<int, int>> runs = {
        {0, 0},     {8, 100},   {16, 8},     {24, 108},   {32, 200},   {40, 300},
        {48, 208},  {56, 308},  {64, 400},   {72, 500},   {80, 408},   {88, 508},
        {96, 600},  {104, 700}, {112, 608},  {120, 708},  {128, 800},  {136, 900},
        {144, 808}, {152, 908}, {160, 1000}, {168, 1100}, {176, 1008}, {184, 1108},
    };
    for (const auto& [first, number] : runs)
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(mkp64::KeyNumber(first + i), number + i) << "entry " << first + i;

    std::set<int> positions;
    for (int e = 0; e < mkp64::kEntries; ++e) {
        const int offset = (e % 64 >= 16 && e % 64 < 32) ? 17 : (e % 64 >= 32 && e % 64 < 48) ? -15 : 1;
        EXPECT_EQ(mkp64::KeyPosition(e), e + offset) << "entry " << e;
        EXPECT_EQ(mkp64::MapScNumberToFunction(mkp64::KeyNumber(e)), mkp64::KeyPosition(e) - 1) << "entry " << e;
        positions.insert(mkp64::KeyPosition(e));
    }
    EXPECT_EQ(positions.size(), 192u);
    EXPECT_EQ(*positions.begin(), 1);
    EXPECT_EQ(*positions.rbegin(), 192);

    // The cases the panel's documentation names, and numbers of no key.
    EXPECT_EQ(mkp64::KeyNumber(48), 208);
    EXPECT_EQ(mkp64::KeyPosition(48), 49);
    EXPECT_EQ(mkp64::MapScNumberToFunction(208), 48);
    EXPECT_EQ(mkp64::KeyNumber(16), 8);
    EXPECT_EQ(mkp64::MapScNumberToFunction(8), 32);
    EXPECT_EQ(mkp64::MapScNumberToFunction(1200), 1200);
    EXPECT_EQ(mkp64::MapScNumberToFunction(-1), -1);
    EXPECT_EQ(mkp64::KeyNumber(192), -1);
    EXPECT_EQ(mkp64::KeyPosition(-1), -1);
}

TEST(Mkp64KeysTest, FillOrderVisitsUpperRowsThenLowerRowsOfEachBlock)
{
    std::vector<int> visited;
    for (int e = 64; e < 128; e = mkp64::NextFillEntry(e))
        visited.push_back(e);
    std::vector<int> expected;
    for (int first : {64, 96, 80, 112})
        for (int i = 0; i < 16; ++i)
            expected.push_back(first + i);
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(mkp64::NextFillEntry(15), 32);
    EXPECT_EQ(mkp64::NextFillEntry(31), 48);
    EXPECT_EQ(mkp64::NextFillEntry(47), 16);
    EXPECT_EQ(mkp64::NextFillEntry(63), 64);
    EXPECT_EQ(mkp64::NextFillEntry(175), 144);
}

// A client width up to 960 gives a 16-key-wide face, 961 to 1280 a 24-key-wide one, beyond that
// a 32-key-wide one. The grid stands 5 pixels under the free area (70 in the widest face), but
// never closer than 10 pixels under the information boxes.
TEST(Mkp64KeysTest, FaceIsSixteenTwentyFourOrThirtyTwoKeysWide)
{
    struct Case {
        int width;
        int boxesBottom;
        int keysWide;
        int top;  // of the first row, below an area ending at 100
    };
    for (const Case& c : {Case{960, 0, 16, 105}, Case{960, 109, 16, 119}, Case{961, 109, 24, 119},
                          Case{1280, 0, 24, 105}, Case{1280, 109, 24, 119}, Case{1281, 109, 32, 170},
                          Case{1300, 165, 32, 175}}) {
        SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.boxesBottom));
        const std::vector<QRect> keys = mkp64::PlaceKeys(0, c.width, 100, c.boxesBottom, 12);
        ASSERT_EQ(keys.size(), 192u);
        int right = 0;
        for (size_t i = 0; i < keys.size(); ++i) {
            right = std::max(right, keys[i].right() + 1);
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(keys[i].intersects(keys[j])) << "entries " << j << " and " << i;
        }
        EXPECT_EQ(right, 40 * c.keysWide);
        EXPECT_EQ(keys[0], QRect(0, c.top, 40, 40));
        // Entry 16 (module 0's lower row) under entry 0; a gap of 2 after every row pair.
        EXPECT_EQ(keys[16].topLeft(), QPoint(0, c.top + 40));
        // Each block of 64 keeps its four rows, also where the wide face leaves two of them empty.
        EXPECT_EQ(keys[128].top(), c.top + 8 * 40 + 8);
    }
    // 16 wide: module 2 under module 0, module 3 beside it.
    const std::vector<QRect> narrow = mkp64::PlaceKeys(0, 960, 100, 0, 4);
    EXPECT_EQ(narrow[32].topLeft(), QPoint(0, 105 + 80 + 2));
    EXPECT_EQ(narrow[40].topLeft(), QPoint(8 * 40, 105 + 80 + 2));
    // 24 wide: module 2 joins the first row pair, module 3 is alone in the next one.
    const std::vector<QRect> mid = mkp64::PlaceKeys(0, 1000, 100, 0, 4);
    EXPECT_EQ(mid[32].topLeft(), QPoint(16 * 40, 105));
    EXPECT_EQ(mid[48].topLeft(), QPoint(16 * 40, 145));
    EXPECT_EQ(mid[40].topLeft(), QPoint(0, 105 + 80 + 2));
    EXPECT_EQ(mid[56].topLeft(), QPoint(0, 105 + 120 + 2));
    // 32 wide: all four modules in one row pair.
    const std::vector<QRect> wide = mkp64::PlaceKeys(0, 1300, 100, 0, 8);
    EXPECT_EQ(wide.size(), 128u);
    EXPECT_EQ(wide[47].topLeft(), QPoint(31 * 40, 170));
    EXPECT_EQ(wide[63].topLeft(), QPoint(31 * 40, 210));
    EXPECT_TRUE(mkp64::PlaceKeys(0, 1300, 100, 0, 0).empty());

    // Hovering entry 48 (module 2) of an MKP-128 shows picture 440; the family rows of the panels
    // of sixteen keys have no key modules.
    const MkpTemplateModel* pictures = MkpTemplateTable().Find("MKP-128");
    ASSERT_NE(pictures, nullptr);
    EXPECT_EQ(pictures->modules.firstMarked + mkp64::ModuleOf(48), 440);
    EXPECT_EQ(MkpTemplateTable().Find("MKP-192")->modules.overview, 507);
    EXPECT_FALSE(MkpTemplateTable().Find("MKP-48")->HasKeyModules());
}

TEST(Mkp64KeysTest, KeyFunctionRowsPointAtTheSectionRows)
{
    const KeyHalf none;
    struct Case {
        const char* what;
        int entry, group, function;
        KeyHalf upper, lower;
        int sources, destinations;
        const char* row;
    };
    const Case cases[] = {
        {"source key on the second source row", 0, 1, 0, {4, 1}, none, 3, 2, "000,   1,   0,   2"},
        {"source key whose source has no row", 0, 1, 0, {4, -1}, none, 3, 2, "000,   1,   0,   0"},
        {"unassigned source key", 16, 1, 32, none, none, 3, 2, "008,   1,  32,  -1"},
        {"source pair key without sources", 20, 17, -1, none, none, 3, 2, "012,  17,  24,  24"},
        {"source pair key, lower half only", 20, 17, -1, none, {7, 2}, 3, 2, "012,  17,  24,   3"},
        {"destination key on row 0", 1, 2, 1, {9, 0}, none, 3, 2, "001,   2,   1,   0"},
        {"destination key without a row", 1, 2, 1, {9, -1}, none, 3, 2, "001,   2,   1,  -1"},
        {"destination pair key, upper only", 0, 13, -1, {9, 1}, none, 3, 4, "000,  13,   1,   4"},
        {"destination pair key without destinations", 2, 13, -1, none, none, 3, 4, "002,  13,   7,   7"},
        {"function key", 48, 8, 12, {5, -1}, none, 3, 4, "208,   8,  12,   5"},
        {"unassigned key", 191, -1, -1, none, none, 3, 4, "1115,  -1,  -1,  -1"},
    };
    for (const Case& c : cases) {
        const mkp64::KeyRowValues values = mkp64::KeyFunctionValues(c.entry, c.group, c.function, c.upper, c.lower,
                                                                     c.sources, c.destinations);
        EXPECT_EQ(FormatMkpKeyRow(mkp64::KeyNumber(c.entry), c.group, values.third, values.fourth), c.row)
            << c.what;
    }
}

TEST(Mkp64KeysTest, MiscSectionCarriesTheLayoutMarker)
{
    CPanelFileWriter out;
    mkp64::WriteMiscSection(out);
    EXPECT_EQ(out.Release(),
              "[VELK_MISC_DEFINITIONS_START]\r\n"
              "# This section tracks misc data used by VELK to help manage panels\r\n"
              "# This Section is completely ignored by qx7/mkpconfig applications\r\n"
              "#\r\n"
              "\r\n"
              "NEW_MKP64_SCREEN_LAYOUT\r\n"
              "\r\n"
              "\r\n");

    const std::string longLine(1 << 20, 'N');
    struct Case {
        const char* what;
        std::string body;
        bool marked;
        // The text left for the dispatcher starts with this ("" at the end of input).
        const char* rest;
    };
    const Case cases[] = {
        {"marker with CR LF", "# c\r\n\r\nNEW_MKP64_SCREEN_LAYOUT\r\n\r\n[END_CONFIG_FILE]\r\n", true, ""},
        {"last character differs", "NEW_MKP64_SCREEN_LAYOUX\n", true, ""},
        {"marker with CR alone, last in the file", "#\rNEW_MKP64_SCREEN_LAYOUT", true, ""},
        {"custom-status lines only", "SOURCE_CUSTOM_STATUS\r\n[END_CONFIG_FILE]\r\n", false, "[END_CONFIG_FILE]"},
        {"marker after the next header", "\r\n[X]\r\nNEW_MKP64_SCREEN_LAYOUT\r\n", false, "[X]"},
        {"marker short of two characters", "NEW_MKP64_SCREEN_LAYO\r\n", false, ""},
        {"a 1 MB line before the marker", longLine + "\r\nNEW_MKP64_SCREEN_LAYOUT\r\n", true, ""},
        {"a 1 MB line opening with the marker", "NEW_MKP64_SCREEN_LAYOUT" + longLine + "\r\n", true, ""},
        {"0xFF before the marker", "#\r\n\xff" "NEW_MKP64_SCREEN_LAYOUT\r\n", false, ""},
        {"empty", "", false, ""},
    };
    for (const Case& c : cases) {
        CPanelFileReader in(std::string_view(c.body));
        EXPECT_EQ(mkp64::ReadMiscSection(in), c.marked) << c.what;
        if (!c.marked) {
            std::string line;
            in.ReadLine(line);
            EXPECT_EQ(line, c.rest) << c.what;
        }
    }
}

}  // namespace
}  // namespace velk::test
