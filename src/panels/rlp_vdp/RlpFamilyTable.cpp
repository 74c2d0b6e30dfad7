#include "panels/rlp_vdp/RlpFamilyTable.h"

#include <stdexcept>
#include <string>

namespace {

using R = RlpKeyRole;
using rlpfile::LevelCell;
using rlpfile::OutputComments;
using rlpfile::UnitText;

constexpr ColorValue Rgb(int red, int green, int blue)
{
    return static_cast<ColorValue>(red) | static_cast<ColorValue>(green) << 8 | static_cast<ColorValue>(blue) << 16;
}

constexpr ColorValue kDarkGrey = Rgb(64, 64, 64);
constexpr ColorValue kGrey = Rgb(128, 128, 128);
constexpr ColorValue kLightGrey = Rgb(192, 192, 192);
constexpr ColorValue kLightRed = Rgb(255, 200, 200);
constexpr ColorValue kVioletGrey = Rgb(190, 190, 230);
constexpr ColorValue kWhite = Rgb(255, 255, 255);
constexpr ColorValue kBlack = 0;

// The keys every row of the face has in the same place, by their kind.
constexpr RlpKey Source() { return {2, "Source", " ", kDarkGrey, kWhite}; }
constexpr RlpKey Level(const char* upper, const char* lower) { return {1, upper, lower, kLightGrey, kBlack}; }
constexpr RlpKey Empty(ColorValue fill = kLightGrey) { return {1, "", "", fill, fill == kDarkGrey ? kWhite : kBlack}; }
constexpr RlpKey Keypad(const char* legend, int unit) { return {1, legend, " ", kWhite, kBlack, R::Keypad, -1, unit}; }
constexpr RlpKey Direct(const char* legend, RlpKeyRole role, int buttonNumber)
{
    return {1, legend, "", kWhite, kBlack, role, buttonNumber};
}

// The "RLP-SD16" face: four rows of twenty cells, 70 keys. The keypad keys' units follow the
// keypad block (rows 1 2 3 10 16 / 4 5 6 11 17 / 7 8 9 12 18 / 15 0 14 13 19).
constexpr RlpKey kSd16Face[] = {
    // row 1: keys 0 to 15
    {2, "Destination", " ", kDarkGrey, kWhite}, {1, "Select", "Dest", kGrey, kBlack}, {1, "Protect", " ", kLightRed, kBlack},
    Source(), Level("Lev 1", "Lev 9"), Empty(), Source(), Level("Lev 5", "Lev 13"), Empty(), Level("Level", "Shift"),
    Keypad("1", 1), Keypad("2", 2), Keypad("3", 3), Keypad("A", 10), Keypad("10", 16),
    {2, "RLP SD16", " ", kVioletGrey, kWhite},
    // row 2: keys 16 to 33
    Direct("Dest 1", R::DestDirect, 22), Direct("Dest 2", R::DestDirect, 23), Direct("Dest 3", R::DestDirect, 24),
    Direct("Dest 4", R::DestDirect, 25), Source(), Level("Lev 2", "Lev 10"), Empty(), Source(), Level("Lev 6", "Lev 14"),
    Empty(), Level("Salvo", " "), Keypad("4", 4), Keypad("5", 5), Keypad("6", 6), Keypad("B", 11), Keypad("11", 17),
    Empty(), Level("Scroll", "Down"),
    // row 3: keys 34 to 51
    Direct("Src 1", R::SourceDirect, 26), Direct("Src 2", R::SourceDirect, 27), Direct("Src 3", R::SourceDirect, 28),
    Direct("Src 4", R::SourceDirect, 29), Source(), Level("Lev 3", "Lev 11"), Empty(), Source(), Level("Lev 7", "Lev 15"),
    Empty(), Level("Attribute", " "), Keypad("7", 7), Keypad("8", 8), Keypad("9", 9), Keypad("C", 12), Keypad("12", 18),
    Empty(), Level("Scroll", "Up"),
    // row 4: keys 52 to 69
    Direct("Src 5", R::SourceDirect, 30), Direct("Src 6", R::SourceDirect, 31), Direct("Src 7", R::SourceDirect, 32),
    Direct("Src 8", R::SourceDirect, 33), Source(), Level("Lev 4", "Lev 12"), Empty(), Source(), Level("Lev 8", "Lev 16"),
    Empty(), Empty(kDarkGrey), Keypad("F", 15), Keypad("0", 0), Keypad("E", 14), Keypad("D", 13), Keypad("13", 19),
    Level("Mnemnic", "Numeric"), {1, "Take", " ", kLightRed, kBlack},
};
static_assert(std::size(kSd16Face) == 70);

// "RLP-XY/16" has the same face; its fifth keypad column shows the units 16 to 19 in decimal.
constexpr RlpLegend kXyLegends[] = {{14, "16"}, {15, "RLPXY/16"}, {31, "17"}, {49, "18"}, {67, "19"}};

using S = PanelSection;
using F = RlpSection;
constexpr int Id(S section) { return SectionId(section); }
constexpr int Id(F section) { return SectionId(section); }

// The sections of each model after its flash-version section, in its file's order.
constexpr int kRlp2Sections[] = {
    Id(S::Misc),   Id(S::LogicalToPhysical), Id(F::Source), Id(F::PrimaryOutput),      Id(F::PanelButtons),
    Id(F::DirectDestination), Id(F::Keypad), Id(F::KeypadDestinations), Id(S::SourceExclude),
};
constexpr int kButtonPanelSections[] = {
    Id(S::LogicalToPhysical), Id(F::Source), Id(F::PrimaryOutput), Id(F::PanelButtons), Id(F::DirectDestination),
};
constexpr int kKeypadDirectSections[] = {
    Id(S::Misc),   Id(S::LogicalToPhysical), Id(F::Source), Id(F::PrimaryOutput),      Id(F::DirectDestination),
    Id(F::Keypad), Id(F::KeypadDestinations), Id(S::SourceExclude), Id(S::OutputExclude),
};
// The miscellaneous section comes before the logical-to-physical one.
constexpr int kSd16Sections[] = {
    Id(S::Misc),   Id(S::LogicalToPhysical), Id(F::Source),        Id(F::PrimaryOutput),
    Id(F::PanelButtons), Id(F::DirectDestination), Id(F::Keypad), Id(F::KeypadDestinations),
    Id(S::SourceExclude), Id(S::OutputExclude),
};

// The button panels read no keypad but know its header.
constexpr std::string_view kKeypadHeaderOnly[] = {rlpfile::kKeypad};

constexpr RlpModelRow kRows[] = {
    {.model = "RLP-32", .stripCaption = "RLP - 32", .sections = kButtonPanelSections, .passedOver = kKeypadHeaderOnly,
     .levelCells = LevelCell::Left, .outputBlankRow = rlpfile::kBlankRow88, .outputEmptyLines = 2},
    {.model = "RLP-2", .stripCaption = "RLP - 2", .sections = kRlp2Sections, .keypadDashes = rlpfile::kKeypadDashesSpaced},
    {.model = "RLP-64/8", .stripCaption = "RLP - 64", .sections = kButtonPanelSections, .passedOver = kKeypadHeaderOnly,
     .levelCells = LevelCell::Left, .outputBlankRow = rlpfile::kBlankRow88},
    {.model = "RLP-XY/16", .stripCaption = "RLP - XY", .sections = kSd16Sections, .keys = kSd16Face,
     .legends = kXyLegends, .sourceBlank = RlpBlankRow::NoDevice, .dropOnKeySetsPaneMode = true,
     .paneNeedsKeypadGroup = true, .paneWalkKeys = 68},
    {.model = "RLP-SX/16", .stripCaption = "RLP - SX", .sections = kKeypadDirectSections,
     .sourceBlankRow = rlpfile::kBlankRow93, .keypadRows = RlpKeypadRows::FirstKey,
     .keypadDestinationRows = RlpKeypadRows::FirstKey, .keypadDashes = rlpfile::kKeypadDashesSpaced,
     .keypadBlankEmptyLines = 2, .searchFromHeader = true},
    {.model = "RLP-MX/16", .stripCaption = "RLP - MX", .sections = kKeypadDirectSections,
     .keypadRows = RlpKeypadRows::FirstKey, .keypadDashes = rlpfile::kKeypadDashesSpaced, .keypadBlankEmptyLines = 2},
    {.model = "RLP-SD16", .stripCaption = "RLP - SD", .sections = kSd16Sections, .keys = kSd16Face,
     .deviceRows = RlpDeviceRows::KeypadGroupList, .sourceBlank = RlpBlankRow::NoGroupOrNoDevice,
     .outputComments = OutputComments::Source, .outputBlank = RlpBlankRow::NoGroupOrNoDevice,
     .outputBlankRow = rlpfile::kBlankRow88, .keypadRows = RlpKeypadRows::EveryUnit,
     .keypadDestinationRows = RlpKeypadRows::EveryUnit, .unitText = UnitText::Decimal, .dropNeedsKeypadGroup = true,
     .paneNeedsKeypadGroup = true, .paneWalkKeys = 68},
};

constexpr CPanelFamilyTable<RlpModelRow> kTable{kRows};

}  // namespace

const CPanelFamilyTable<RlpModelRow>& RlpFamilyTable()
{
    return kTable;
}

const RlpModelRow& RlpModel(std::string_view model)
{
    const RlpModelRow* row = kTable.Find(model);
    if (row == nullptr)
        throw std::invalid_argument("not an RLP model: " + std::string(model));
    return *row;
}
