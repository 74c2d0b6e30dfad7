/*
 * Builds the default key lists of the small MKP panels and the table of their settings as
 * compile-time constants, looked up by model text. Each model row ties a key list, written as runs
 * of consecutively numbered keys, to the layout function that places its cells. List and layout
 * share one index, so the order of the runs decides which cell a key gets, and a caption cell
 * takes up an index without having a button number.
 */
#include "panels/mkp_small/MkpSmallTable.h"

#include <array>
#include <numeric>
#include <stdexcept>
#include <string>

#include "panels/framework/PanelColours.h"
#include "panels/mkp_small/MkpMXFace.h"
#include "panels/mkp_small/MkpRowsFace.h"
#include "panels/mkp_small/MkpXYFace.h"

namespace {

// Key colours: red + green * 256 + blue * 65536.
using panelcolour::kGrey;
constexpr ColorValue kSilver = 0xC0C0C0;
using panelcolour::kWhite;
using panelcolour::kBlack;
constexpr ColorValue kPink = 0xC8C8FF;  // 255, 200, 200
constexpr ColorValue kRed = 0x0000FF;

constexpr int kDestinationKind = 2;

// count keys from a button number, of a group, functions from a number; both halves filled.
constexpr MkpKeyRun Keys(int count, int firstButton, int group, int firstFunction, ColorValue fill, ColorValue text,
                         int deviceKind = -1, int ordinal = -1)
{
    // The values go in by position, and the first four are all ints, so reordering the fields of
    // MkpKeyRun would still compile but mix them up. The fill is given twice, for the upper and
    // the lower half.
    return {count, firstButton, group, firstFunction, fill, fill, text, deviceKind, ordinal};
}

// The last argument is the ordinal, not the device kind that comes next in Keys: Key(27, 15, 1,
// kGrey, kWhite, 22) gets ordinal 22 and deviceKind -1.
constexpr MkpKeyRun Key(int button, int group, int function, ColorValue fill, ColorValue text, int ordinal = -1)
{
    return Keys(1, button, group, function, fill, text, -1, ordinal);
}

// Button, group and function start at -1 and so stay -1 along the run: eight captions use up eight
// list indexes but no button number.
constexpr MkpKeyRun Captions(int count, const char* caption, const char* lower = "")
{
    MkpKeyRun run = Keys(count, -1, -1, -1, kGrey, kWhite);
    run.caption = true;
    run.upperLabel = caption;
    run.lowerLabel = lower;
    return run;
}

// Nine caption cells over three rows of keys: 54 keys, button numbers 0 to 53.
constexpr MkpKeyRun kMkpXYKeys[] = {
    Captions(1, "Destination", " "),
    Captions(8, "Source", " "),
    Key(0, 8, 2, kSilver, kBlack),
    Key(1, 8, 11, kPink, kBlack),  // the protect key
    Key(2, 8, 1, kSilver, kBlack),
    Keys(8, 3, 7, 0, kSilver, kBlack),
    Keys(2, 11, 2, 0, kWhite, kBlack, kDestinationKind),
    Key(13, 8, 10, kSilver, kBlack),
    Keys(6, 14, 1, 0, kWhite, kBlack),
    Keys(5, 20, 6, 1, kGrey, kWhite),
    Keys(3, 25, 6, 10, kGrey, kWhite),
    Keys(2, 28, 6, 16, kGrey, kWhite),
    Key(30, 8, 5, kSilver, kBlack),
    Key(31, 11, 0, kPink, kBlack),
    Keys(2, 32, 2, 2, kWhite, kBlack, kDestinationKind),
    Key(34, 8, 9, kSilver, kBlack),
    Keys(6, 35, 1, 6, kWhite, kBlack),
    Keys(4, 41, 6, 6, kGrey, kWhite),
    Key(45, 6, 0, kGrey, kWhite),
    Keys(3, 46, 6, 13, kGrey, kWhite),
    Keys(2, 49, 6, 18, kGrey, kWhite),
    Key(51, 8, 0, kSilver, kBlack),
    Keys(2, 52, 8, 3, kWhite, kBlack),
};

// 38 keys, button number = list index; key 0 is silver over red. MKP-MX and MKP-SX differ in
// the functions of keys 0, 6 and 14.
constexpr std::array<MkpKeyRun, 25> MxKeys(int function0, int function6, int function14)
{
    // Key 0 is written out because Keys gives both halves one fill. The array size must equal the
    // number of runs: with fewer, the array would be filled up with default runs of count 1, each
    // an extra entry.
    return {{
        {1, 0, 8, function0, kSilver, kRed, kBlack},
        Keys(3, 1, 6, 1, kGrey, kWhite),
        Key(4, 6, 10, kGrey, kWhite),
        Key(5, 6, 16, kGrey, kWhite),
        Key(6, 8, function6, kGrey, kWhite),
        Key(7, 8, 5, kGrey, kWhite),
        Keys(3, 8, 6, 4, kGrey, kWhite),
        Key(11, 6, 11, kGrey, kWhite),
        Key(12, 6, 17, kGrey, kWhite),
        Key(13, 8, 10, kGrey, kWhite),
        Key(14, 8, function14, kGrey, kWhite),
        Keys(8, 15, 7, 0, kGrey, kWhite),
        Key(23, 8, 1, kGrey, kWhite),
        Keys(3, 24, 6, 7, kGrey, kWhite),
        Key(27, 6, 12, kGrey, kWhite),
        Key(28, 6, 18, kGrey, kWhite),
        Key(29, 8, 9, kGrey, kWhite),
        Key(30, 8, 11, kGrey, kWhite),  // the protect key
        Key(31, 8, 0, kGrey, kWhite),
        Key(32, 6, 15, kGrey, kWhite),
        Key(33, 6, 0, kGrey, kWhite),
        Key(34, 6, 14, kGrey, kWhite),
        Key(35, 6, 13, kGrey, kWhite),
        Key(36, 6, 19, kGrey, kWhite),
        Key(37, 11, 0, kGrey, kWhite),
    }};
}
// Keys 0, 6 and 14 have the functions 7, 8 and 13 here, and 12, 6 and 2 in the MKP-SX list.
constexpr auto kMkpMXKeys = MxKeys(7, 8, 13);
constexpr auto kMkpSXKeys = MxKeys(12, 6, 2);

// A destination row and a source row, each behind its caption cell; button numbers 19 to 21
// are not used.
constexpr MkpKeyRun kMkp1Keys[] = {
    Captions(1, "Destination"),
    Key(0, 8, 2, kGrey, kWhite),
    Key(1, 8, 11, kPink, kBlack),
    Keys(2, 2, 2, 0, kWhite, kBlack, kDestinationKind),
    Key(4, 8, 10, kWhite, kBlack),
    Key(5, 15, 0, kGrey, kWhite),
    Key(6, 15, 2, kGrey, kWhite),
    Key(7, 8, 14, kGrey, kWhite),
    Keys(10, 8, 6, 0, kGrey, kWhite),
    Key(18, 8, 0, kSilver, kBlack),
    Captions(1, "Source"),
    Keys(5, 22, 1, 0, kWhite, kBlack),
    Key(27, 15, 1, kGrey, kWhite, 22),
    Key(28, 15, 3, kGrey, kWhite, 23),
    Key(29, 8, 9, kSilver, kBlack),
    Keys(9, 30, 6, 10, kGrey, kWhite),
    Key(39, 6, 19, kGrey, kWhite),
    Key(40, 11, 0, kPink, kBlack),
};

// One caption cell, then 41 keys with the button numbers 0 to 40.
constexpr MkpKeyRun kMkp2Keys[] = {
    Captions(1, "Source"),
    Key(0, 13, -1, kGrey, kWhite),
    Key(1, 8, 11, kPink, kBlack),
    Key(2, 15, 0, kGrey, kWhite),
    Key(3, 15, 2, kGrey, kWhite),
    Key(4, 8, 14, kGrey, kWhite),
    Key(5, 8, 9, kSilver, kBlack),
    Key(6, -1, -1, kWhite, kBlack),
    Keys(5, 7, 6, 1, kGrey, kWhite),
    Keys(3, 12, 6, 10, kGrey, kWhite),
    Keys(2, 15, 6, 16, kGrey, kWhite),
    Keys(2, 17, -1, -1, kWhite, kBlack),
    Keys(5, 19, 1, 0, kWhite, kBlack),
    Key(24, 15, 1, kGrey, kWhite, 22),
    Key(25, 15, 3, kGrey, kWhite, 23),
    Key(26, 8, 0, kSilver, kBlack),
    Key(27, 8, 10, kSilver, kBlack),
    Key(28, -1, -1, kWhite, kBlack),
    Keys(4, 29, 6, 6, kGrey, kWhite),
    Key(33, 6, 0, kGrey, kWhite),
    Keys(3, 34, 6, 13, kGrey, kWhite),
    Key(37, 6, 18, kGrey, kWhite),
    Key(38, 6, 19, kGrey, kWhite),
    Key(39, -1, -1, kWhite, kBlack),
    Key(40, 11, 0, kPink, kBlack),
};

// Settings a row leaves out keep the defaults of MkpSmallModel. Entry numbers are list indexes:
// MKP-XY's protectKeyEntry 10 is nine captions plus button number 1. The MX and SX lists begin
// with a real key, hence dropFromEntry 0, while the default 1 passes over the caption at index 0.
// For MKP-1, gap 19 and shift 3 move an old row 19 to 22 and 37 to 40, in step with its default
// list.
constexpr MkpSmallModel kModels[] = {
    {.model = "MKP-XY",
     .typeCaption = "MKP - XY", .keys = kMkpXYKeys, .layoutFace = LayoutMkpXYFace,
     .protectKeyEntry = 10, .keypadDestinationTrimsGroup = true},
    {.model = "MKP-2",
     .typeCaption = "MKP - 2", .keys = kMkp2Keys, .layoutFace = LayoutMkp2Face,
     .blackCaptions = true, .markerLine = false, .convertsKeyKinds = true, .remembersDestination = true},
    {.model = "MKP-MX",
     .typeCaption = "MKP - MX", .keys = kMkpMXKeys, .layoutFace = LayoutMkpMXFace,
     .faceName = "MKP MX", .dropFromEntry = 0, .walkKeepsUnknownName = true},
    {.model = "MKP-SX",
     .typeCaption = "MKP - SX", .keys = kMkpSXKeys, .layoutFace = LayoutMkpMXFace,
     .faceName = "MKP SX", .dropFromEntry = 0, .walkKeepsUnknownName = true},
    {.model = "MKP-1",
     .typeCaption = "MKP - 1", .keys = kMkp1Keys, .layoutFace = LayoutMkp1Face,
     .blackCaptions = true, .markerLine = false, .oldLayoutGap = 19, .oldLayoutShift = 3, .convertsKeyKinds = true,
     .remembersDestination = true},
};
constexpr CPanelFamilyTable<MkpSmallModel> kSmallTable{kModels};

}  // namespace

namespace mkpsmall {

const CPanelFamilyTable<MkpSmallModel>& Table()
{
    return kSmallTable;
}

const MkpSmallModel& Row(std::string_view model)
{
    const MkpSmallModel* row = kSmallTable.Find(model);
    // CMkpXYEditor calls this for its base class argument, so an unknown text ends the
    // construction before the base exists.
    if (row == nullptr)
        throw std::invalid_argument("not a small MKP panel: " + std::string(model));
    return *row;
}

// Counts entries rather than runs, caption cells included: MKP-XY gives 9 + 54 = 63, the number of
// rectangles LayoutMkpXYFace makes. A list and its face must agree in this number.
int KeyCount(const MkpSmallModel& model)
{
    return std::accumulate(model.keys.begin(), model.keys.end(), 0,
                           [](int sum, const MkpKeyRun& run) { return sum + run.count; });
}

}  // namespace mkpsmall
