#pragma once

#include <span>
#include <string_view>

#include "panels/framework/ButtonDef.h"
#include "panels/framework/PanelFamily.h"
#include "panels/framework/RlpEditor.h"
#include "panels/rlp_vdp/RlpFileSections.h"

// The RLP family's own table: one row a model of the RLP editor kind, with the columns the
// family editor (CRlpFamilyEditor) reads: the panel face (key table, strip caption), the order
// of the file's sections, and every point where one model's file differs from another's
// (level cells, blank rows, comment lines, which rows a section lists, keypad units, the
// header search of the reader). A model whose key table is empty has no face yet: its editor
// writes the family's file around the rows it read (CRlpFamilyEditor says how).

// What a key of the face is: a fixed function key, a keypad key (a source group and a
// destination group, a unit), a direct key holding one source or one destination.
enum class RlpKeyRole : unsigned char { Function, Keypad, SourceDirect, DestDirect };

// One key of a face, in index order; faces are rows of kRlpFaceCells cells, a key covering
// `cells` of them from where the previous key ended.
struct RlpKey {
    int cells;
    const char* upper;
    const char* lower;
    ColorValue fill;
    ColorValue text;
    RlpKeyRole role = RlpKeyRole::Function;
    int buttonNumber = -1;
    int unit = -1;
};
inline constexpr int kRlpFaceCells = 20;

// A key whose legend a model changes from the face it shares.
struct RlpLegend {
    int key;
    const char* upper;
};

// The family's own sections in a section order (after the common ones, PanelSection).
enum class RlpSection : int {
    Source = kFamilySection,
    PrimaryOutput,
    PanelButtons,
    DirectDestination,
    Keypad,
    KeypadDestinations,
};
constexpr int SectionId(RlpSection section) { return static_cast<int>(section); }

// Which devices a device-row section lists, in which order.
enum class RlpDeviceRows {
    // Per group of the keypad keys in unit order 0 to 19 (a group on two keys twice), the
    // catalogue's devices of that group in slot order.
    KeypadGroupList,
    // The catalogue's devices in slot order whose group is on some keypad key.
    CatalogueOnKeypad,
};
// When a device-row section writes its blank row.
enum class RlpBlankRow {
    // Whenever no row was written.
    NoRow,
    // When the keypad carries no group of that side, or the catalogue holds no device.
    NoGroupOrNoDevice,
    // Only when the catalogue holds no device.
    NoDevice,
};
// The rows of a keypad section.
enum class RlpKeypadRows {
    // Twenty rows, units 0 to 19, blank names where a key has no known group.
    EveryUnit,
    // Per catalogue group (in order of first appearance), a row for every key that has it.
    EveryKey,
    // Per catalogue group, a row for the first key that has it.
    FirstKey,
};

struct RlpModelRow {
    std::string_view model;
    // The strip's device-type box.
    std::string_view stripCaption;
    // The sections after the flash-version section, in the file's order.
    PanelSectionOrder sections = {};
    // Headers the reader knows only to pass over, besides the source, primary-output and the
    // passed-over sections every RLP reader knows.
    std::span<const std::string_view> passedOver = {};

    // --- the face ---
    std::span<const RlpKey> keys = {};
    std::span<const RlpLegend> legends = {};

    // --- device rows ---
    rlpfile::LevelCell levelCells = rlpfile::LevelCell::Right;
    RlpDeviceRows deviceRows = RlpDeviceRows::CatalogueOnKeypad;
    RlpBlankRow sourceBlank = RlpBlankRow::NoRow;
    std::string_view sourceBlankRow = rlpfile::kBlankRow88;
    rlpfile::OutputComments outputComments = rlpfile::OutputComments::Destination;
    RlpBlankRow outputBlank = RlpBlankRow::NoRow;
    std::string_view outputBlankRow = rlpfile::kBlankRow93;
    int outputEmptyLines = 1;

    // --- keypad sections ---
    RlpKeypadRows keypadRows = RlpKeypadRows::EveryKey;
    RlpKeypadRows keypadDestinationRows = RlpKeypadRows::EveryKey;
    rlpfile::UnitText unitText = rlpfile::UnitText::HexThenDecimal;
    std::string_view keypadDashes = rlpfile::kKeypadDashes;
    // Empty lines after a keypad section's blank row (after rows always two).
    int keypadBlankEmptyLines = 1;

    // --- assignment ---
    // A drop on a direct key needs the first dragged device's group on the keypad.
    bool dropNeedsKeypadGroup = false;
    // A drop that hits any key makes the panes assign to the keys again, whatever it assigns.
    bool dropOnKeySetsPaneMode = false;
    // A pane's double click that goes to a direct key needs the device's group on the keypad.
    bool paneNeedsKeypadGroup = false;
    // How many keys after the current button a pane's double click looks at.
    int paneWalkKeys = 0;

    // --- reading ---
    // Each header search starts right after the previous header, so a section reader that
    // stops early never hides the next one.
    bool searchFromHeader = false;
};

const CPanelFamilyTable<RlpModelRow>& RlpFamilyTable();
// The row of a model of the family; throws std::invalid_argument for another model.
const RlpModelRow& RlpModel(std::string_view model);
