#include "panels/rlp_vdp/RlpFamilyTable.h"

#include "panels/framework/PanelColours.h"

#include <array>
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
using panelcolour::kGrey;
using panelcolour::kLightGrey;
constexpr ColorValue kLightRed = Rgb(255, 200, 200);
constexpr ColorValue kVioletGrey = Rgb(190, 190, 230);
constexpr ColorValue kLightGreen = Rgb(200, 255, 200);
using panelcolour::kWhite;
using panelcolour::kBlack;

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

// The 38 keys of the "RLP-MX/16" body (RlpFaceLayout::Body places them): a block of four rows
// of seven (keys 0 to 27) whose columns 2 to 6 are the keypad, the keypad block of the 70-key
// panels; "Select Dest" and "Protect" under the display; the eight level keys, which carry
// their button numbers 26 to 33.
constexpr RlpKey Grey(const char* upper, const char* lower = " ") { return {1, upper, lower, kLightGrey, kBlack}; }
constexpr RlpKey LevelKey(const char* upper, const char* lower, int buttonNumber)
{
    return {1, upper, lower, kLightGrey, kBlack, R::Function, buttonNumber};
}
constexpr RlpKey kMxFace[] = {
    // keys 0 to 27: the block, row by row
    Grey("Multi", "Single"), Keypad("1", 1), Keypad("2", 2), Keypad("3", 3), Keypad("A", 10), Keypad("16", 16),
    Grey("Recall", "Store"),
    Grey("Mnemonic", "Numeric"), Keypad("4", 4), Keypad("5", 5), Keypad("6", 6), Keypad("B", 11), Keypad("17", 17),
    Grey("Salvo"),
    Grey("Lev Shft"), Keypad("7", 7), Keypad("8", 8), Keypad("9", 9), Keypad("C", 12), Keypad("18", 18),
    Grey("Attribute"),
    Grey("Clear"), Keypad("F", 15), Keypad("0", 0), Keypad("E", 14), Keypad("D", 13), Keypad("19", 19),
    {1, "Take", " ", kLightRed, kBlack},
    // keys 28 and 29 under the display
    {1, "Select", "Dest", kLightGreen, kBlack}, {1, "Protect", " ", kLightRed, kBlack},
    // keys 30 to 37: the level keys
    LevelKey("Lev 1", "Lev 9", 26), LevelKey("Lev 2", "Lev 10", 27), LevelKey("Lev 3", "Lev 11", 28),
    LevelKey("Lev 4", "Lev 12", 29), LevelKey("Lev 5", "Lev 13", 30), LevelKey("Lev 6", "Lev 14", 31),
    LevelKey("Lev 7", "Lev 15", 32), LevelKey("Lev 8", "Lev 16", 33),
};
static_assert(std::size(kMxFace) == 38);

// "RLP-SX/16" has the same body; its key 0 selects X-Y or direct operation.
constexpr RlpLegend kSxLegends[] = {{0, "XY", "Direct"}};

// The "RLP-2" face: two rows of twenty cells. Row 1: the "Source" caption over two cells, the
// "Dest" key of two halves (button numbers 22 and 23), function keys, ten keypad keys and the
// model label over two cells; row 2: the four direct source keys (button numbers 26 to 29), which
// show only their source, function keys and the other ten keypad keys.
constexpr RlpKey Rlp2Key(const char* upper, const char* lower, ColorValue fill)
{
    return {1, upper, lower, fill, kBlack};
}
constexpr RlpKey kRlp2Face[] = {
    // row 1: keys 0 to 17
    {2, "Source", " ", kDarkGrey, kWhite}, {1, "Dest", " ", kWhite, kBlack, R::DestHalves, 22, -1, 23},
    Rlp2Key("Lock", "Protect", kLightRed), Rlp2Key("Level 1", "Level 5", kGrey), Rlp2Key("Level 2", "Level 6", kGrey),
    Rlp2Key("lev 1-4", "lev 5-8", kGrey), Rlp2Key("Attribute", "", kLightGrey),
    Keypad("1", 1), Keypad("2", 2), Keypad("3", 3), Keypad("4", 4), Keypad("5", 5), Keypad("A", 10), Keypad("B", 11),
    Keypad("C", 12), Keypad("16", 16), Keypad("17", 17),
    {2, "RLP-2", "", kVioletGrey, kWhite},
    // row 2: keys 18 to 37
    Direct("", R::SourceDirect, 26), Direct("", R::SourceDirect, 27), Direct("", R::SourceDirect, 28),
    Direct("", R::SourceDirect, 29), Rlp2Key("Level 3", "Level 7", kGrey), Rlp2Key("Level 4", "Level 8", kGrey),
    Rlp2Key("", "", kLightGrey), Rlp2Key("Salvo", "", kLightGrey),
    Keypad("6", 6), Keypad("7", 7), Keypad("8", 8), Keypad("9", 9), Keypad("0", 0), Keypad("D", 13), Keypad("E", 14),
    Keypad("F", 15), Keypad("18", 18), Keypad("19", 19),
    Rlp2Key("", "", kLightGrey), Rlp2Key("Take", "", kLightRed),
};
static_assert(std::size(kRlp2Face) == 38);

// The two-row faces of the button panels: row 1 three keys, fifteen source keys (button numbers
// 26 to 40) and the model's label over two cells; row 2 three keys and seventeen source keys (41
// to 57). The source keys of two halves number their lower halves 85 to 99 and 100 to 116.
struct ButtonPanelKeys {
    RlpKey first[3];
    RlpKey label;
    RlpKey second[3];
    RlpKeyRole sourceRole;
};
constexpr int kButtonPanelKeys = 39;
constexpr std::array<RlpKey, kButtonPanelKeys> ButtonPanelFace(const ButtonPanelKeys& face)
{
    constexpr int kLowerOffset = 59;
    const bool halves = face.sourceRole == R::SourceHalves;
    const auto source = [&](int number) {
        return RlpKey{1, "", "", kWhite, kBlack, face.sourceRole, number, -1, halves ? number + kLowerOffset : -1};
    };
    std::array<RlpKey, kButtonPanelKeys> keys{};
    size_t k = 0;
    for (const RlpKey& key : face.first)
        keys[k++] = key;
    for (int number = 26; number <= 40; ++number)
        keys[k++] = source(number);
    keys[k++] = face.label;
    for (const RlpKey& key : face.second)
        keys[k++] = key;
    for (int number = 41; number <= 57; ++number)
        keys[k++] = source(number);
    return keys;
}

// "RLP-32": 32 source keys holding one source each.
constexpr auto kRlp32Face = ButtonPanelFace({
    {Rlp2Key("Level 1", "Level 5", kGrey), Rlp2Key("Level 2", "Level 6", kGrey), Rlp2Key("Shift 1-4", "Shift 5-8", kGrey)},
    {2, "RLP-32", "", kVioletGrey, kWhite},
    {Rlp2Key("Level 3", "Level 7", kGrey), Rlp2Key("Level 4", "Level 8", kGrey), Rlp2Key("Protect", "Lock", kLightRed)},
    R::SourceDirect,
});

// "RLP-64/8": 32 source keys of two halves and, in the third place of row 2, the destination key
// of two halves (button numbers 22 and 23).
constexpr auto kRlp64Face = ButtonPanelFace({
    {Rlp2Key("Level 1", "Level 5", kGrey), Rlp2Key("Level 2", "Level 6", kGrey), Rlp2Key("lev 1-4", "lev 5-8", kGrey)},
    {2, "RLP-64", "", kVioletGrey, kWhite},
    {Rlp2Key("Level 3", "Level 7", kGrey), Rlp2Key("Level 4", "Level 8", kGrey),
     {1, " ", " ", kWhite, kBlack, R::DestHalves, 22, -1, 23}},
    R::SourceHalves,
});

using S = PanelSection;
using F = RlpSection;
constexpr int Id(S section) { return SectionId(section); }
constexpr int Id(F section) { return SectionId(section); }

// The sections of each model after its flash-version section, in its file's order.
constexpr int kRlp2Sections[] = {
    Id(S::Misc),   Id(S::LogicalToPhysical), Id(F::Source), Id(F::PrimaryOutput),      Id(F::PanelButtons),
    Id(F::DirectDestination), Id(F::Keypad), Id(F::KeypadDestinations), Id(S::SourceExclude),
};
// "RLP-32" writes its key sections with the base's writers, the default destination in the
// primary-output and direct-destination sections.
constexpr int kBaseButtonSections[] = {
    Id(S::LogicalToPhysical), Id(S::ButtonSource), Id(S::PrimaryOutput), Id(S::PanelButtons), Id(S::DirectDestination),
};
constexpr int kButtonPanelSections[] = {
    Id(S::LogicalToPhysical), Id(F::Source), Id(F::PrimaryOutput), Id(F::PanelButtons), Id(F::DirectDestination),
};
// The direct-destination section holds the default destination, through the base's writer.
constexpr int kKeypadDirectSections[] = {
    Id(S::Misc),   Id(S::LogicalToPhysical), Id(F::Source), Id(F::PrimaryOutput),      Id(S::DirectDestination),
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
// The 38-key panels write no panel buttons but know the header.
constexpr std::string_view kPanelButtonsHeaderOnly[] = {panelfile::kPanelButtons};

constexpr RlpModelRow kRows[] = {
    {.model = "RLP-32",
     .stripCaption = "RLP - 32", .sections = kBaseButtonSections, .passedOver = kKeypadHeaderOnly,
     .keys = kRlp32Face, .keyText = RlpKeyText::DeviceNames, .wholeLegendNumbered = 1, .levelCells = LevelCell::Left,
     .outputBlankRow = panelfile::kBlankRow, .outputEmptyLines = 2, .dropPaneMode = RlpDropPaneMode::Never,
     .paneWalk = RlpPaneWalk::NextOfSide, .defaultDestination = true,
     .defaultDestinationRule = RlpDefaultDestinationRule::Plain, .resetsFileFormat = true},
    {.model = "RLP-2",
     .stripCaption = "RLP - 2", .sections = kRlp2Sections, .keys = kRlp2Face, .keyText = RlpKeyText::DeviceNames,
     .wholeLegendNumbered = 1, .deviceRows = RlpDeviceRows::CatalogueOnKeypadThenDirect,
     .keypadDashes = rlpfile::kKeypadDashesSpaced, .moveDirectStatusFirst = true,
     .dropPaneMode = RlpDropPaneMode::FoundDevice, .paneWalkKeys = 60},
    {.model = "RLP-64/8",
     .stripCaption = "RLP - 64", .sections = kButtonPanelSections, .passedOver = kKeypadHeaderOnly,
     .keys = kRlp64Face, .keyText = RlpKeyText::Halves, .levelCells = LevelCell::Left,
     .deviceRows = RlpDeviceRows::HeldByKeys, .outputBlankRow = panelfile::kBlankRow,
     .halvesHold = RlpHalfDevice::Index, .dropPaneMode = RlpDropPaneMode::Never, .dropLimitedByKeysAfter = false,
     .paneWalk = RlpPaneWalk::NextOfSide, .hoverBox = true, .nodeIdFromStore = true, .resetsFileFormat = true,
     .oldFormatHasOneDirectDestination = true},
    {.model = "RLP-XY/16",
     .stripCaption = "RLP - XY", .sections = kSd16Sections, .keys = kSd16Face,
     .legends = kXyLegends, .sourceBlank = RlpBlankRow::NoDevice, .dropPaneMode = RlpDropPaneMode::KeyHit,
     .paneNeedsKeypadGroup = true, .paneWalkKeys = 68},
    {.model = "RLP-SX/16",
     .stripCaption = "RLP - SX", .sections = kKeypadDirectSections,
     .passedOver = kPanelButtonsHeaderOnly, .keys = kMxFace, .legends = kSxLegends, .layout = RlpFaceLayout::Body,
     .wholeLegendNumbered = 1, .sourceBlankRow = panelfile::kBlankRow93, .keypadRows = RlpKeypadRows::FirstKey,
     .keypadDestinationRows = RlpKeypadRows::FirstKey, .keypadDashes = rlpfile::kKeypadDashesSpaced,
     .keypadBlankEmptyLines = 2, .dropPaneMode = RlpDropPaneMode::FoundDevice, .paneWalkKeys = 27,
     .deletionChecksBothSides = true, .defaultDestination = true, .boxDropPaneModeNeedsDevice = true,
     .searchFromHeader = true},
    {.model = "RLP-MX/16",
     .stripCaption = "RLP - MX", .sections = kKeypadDirectSections,
     .passedOver = kPanelButtonsHeaderOnly, .keys = kMxFace, .layout = RlpFaceLayout::Body,
     .keypadRows = RlpKeypadRows::FirstKey, .keypadDashes = rlpfile::kKeypadDashesSpaced, .keypadBlankEmptyLines = 2,
     .dropPaneMode = RlpDropPaneMode::FoundDevice, .paneWalkKeys = 27, .deletionChecksBothSides = true,
     .defaultDestination = true},
    {.model = "RLP-SD16",
     .stripCaption = "RLP - SD", .sections = kSd16Sections, .keys = kSd16Face,
     .deviceRows = RlpDeviceRows::KeypadGroupList, .sourceBlank = RlpBlankRow::NoGroupOrNoDevice,
     .outputComments = OutputComments::Source, .outputBlank = RlpBlankRow::NoGroupOrNoDevice,
     .outputBlankRow = panelfile::kBlankRow, .keypadRows = RlpKeypadRows::EveryUnit,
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
