#pragma once

#include <span>
#include <string_view>

#include "panels/framework/ButtonDef.h"
#include "panels/framework/PanelFamilyTable.h"
#include "panels/framework/PanelSectionOrder.h"
#include "panels/rlp_vdp/RlpFileSections.h"

// The RLP family's own table: one row a model of the RLP editor kind, with the columns the
// family editor (CRlpFamilyEditor) reads: the panel face (key table, strip caption), the order
// of the file's sections, and every point where one model's file differs from another's
// (level cells, blank rows, comment lines, which rows a section lists, keypad units, the
// header search of the reader, the default destination, the assignment rules' variants).

// What a key of the face is: a fixed function key, a keypad key (a source group and a
// destination group, a unit), a direct key holding one source or one destination, or a key of
// two halves holding one destination (or one source) each (its upper device under its button
// number, its lower device under its lower button number).
enum class RlpKeyRole : unsigned char { Function, Keypad, SourceDirect, DestDirect, DestHalves, SourceHalves };

// One key of a face, in index order. On a face of cells (RlpFaceLayout::Cells) the rows have
// kRlpFaceCells cells, a key covering `cells` of them from where the previous key ended.
struct RlpKey {
    int cells;
    const char* upper;
    const char* lower;
    ColorValue fill;
    ColorValue text;
    RlpKeyRole role = RlpKeyRole::Function;
    int buttonNumber = -1;
    int unit = -1;
    int lowerButtonNumber = -1;
};
inline constexpr int kRlpFaceCells = 20;

// A key whose legend (and, when given, lower label) a model changes from the face it shares.
struct RlpLegend {
    int key;
    const char* upper;
    const char* lower = nullptr;
};

// How a face places its keys: rows of cells under the strip, or the drawn panel body of the
// 38-key panels (a display with level windows, a block of four rows of seven keys on the right,
// two keys under the display on the left and a row of eight level keys between them).
enum class RlpFaceLayout { Cells, Body };
// How a key's texts are drawn: the legend lines as the key carries them (a keypad key its
// source group, legend and destination group in three lines; a direct key its legend above its
// device), as device names with the keypad legend in grey and a direct key's device over the
// whole key, or in two halves (a key of two halves its two devices while its upper half holds
// one, every other key its two labels; the destination key "dest" in grey behind them).
enum class RlpKeyText { Lines, DeviceNames, Halves };
// When a drop on a key makes the panes' double clicks assign to the keys again: once a dragged
// device is placed, once a dragged name is found in the catalogue (whether or not the key takes
// it), as soon as the drop hits a key, or never (the pane mode is left as it is).
enum class RlpDropPaneMode { PlacedDevice, FoundDevice, KeyHit, Never };
// What the halves of a key of two halves hold: the device's 8-character name, or its index in the
// catalogue (the key then follows the device through a rename, and a deleted device is found by
// the index its name had).
enum class RlpHalfDevice { Name, Index };
// Where a device double-clicked in a pane goes.
enum class RlpPaneWalk {
    // To the next position of the current button's role (a direct key of the side or a keypad
    // key), nowhere when the current button has another role.
    SameRole,
    // Sources to the next source position after the current button, whatever key that is (from
    // a key of two halves on as a drop walks them); destinations to the default destination, or
    // else to the destination key of two halves: its upper half, its lower half when the current
    // button is that upper half.
    NextOfSide,
};
// How a panel with a default destination takes it.
enum class RlpDefaultDestinationRule {
    // The keypad's destination groups restrict it (a refusal is told); the current button 0
    // stands for it; the direct-destination row with button number 22 sets it when the catalogue
    // holds the name; the strip's box shows "Unassigned" without one.
    Keypad,
    // Any destination of the catalogue: a destination double click always sets it, a drop on the
    // strip's box its first name (none for a name the catalogue lacks) leaving the current button
    // as it is; the first direct-destination row with three fields sets it as read; each drawing
    // of the face drops one the catalogue no longer holds; the box shows its name or "No
    // Destination" ("Unassigned" just after it was cleared); a right click on the box clears it.
    Plain,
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
    // The same, then (in slot order) the devices held by a direct key of the side whose group
    // is on no keypad key.
    CatalogueOnKeypadThenDirect,
    // The devices the direct keys of the side hold (either half): sources in the catalogue's slot
    // order, each once; destinations in key order, upper half before lower half.
    HeldByKeys,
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
    RlpFaceLayout layout = RlpFaceLayout::Cells;
    RlpKeyText keyText = RlpKeyText::Lines;
    // The numbered flag a legend drawn over the whole key is fitted with (1: its number kept).
    int wholeLegendNumbered = 0;

    // --- device rows ---
    rlpfile::LevelCell levelCells = rlpfile::LevelCell::Right;
    RlpDeviceRows deviceRows = RlpDeviceRows::CatalogueOnKeypad;
    RlpBlankRow sourceBlank = RlpBlankRow::NoRow;
    std::string_view sourceBlankRow = panelfile::kBlankRow;
    rlpfile::OutputComments outputComments = rlpfile::OutputComments::Destination;
    RlpBlankRow outputBlank = RlpBlankRow::NoRow;
    std::string_view outputBlankRow = panelfile::kBlankRow93;
    int outputEmptyLines = 1;

    // --- keypad sections ---
    RlpKeypadRows keypadRows = RlpKeypadRows::EveryKey;
    RlpKeypadRows keypadDestinationRows = RlpKeypadRows::EveryKey;
    rlpfile::UnitText unitText = rlpfile::UnitText::HexThenDecimal;
    std::string_view keypadDashes = rlpfile::kKeypadDashes;
    // Empty lines after a keypad section's blank row (after rows always two).
    int keypadBlankEmptyLines = 1;
    // Before its custom-status rows the source section moves the status records of the sources
    // on direct keys to the front.
    bool moveDirectStatusFirst = false;

    // --- assignment ---
    RlpHalfDevice halvesHold = RlpHalfDevice::Name;
    // A drop on a direct key needs the first dragged device's group on the keypad.
    bool dropNeedsKeypadGroup = false;
    RlpDropPaneMode dropPaneMode = RlpDropPaneMode::PlacedDevice;
    // A drop takes no more names than there are keys from the one hit to the last (a name the
    // catalogue does not hold counts too); otherwise it takes every name its walk has room for.
    bool dropLimitedByKeysAfter = true;
    RlpPaneWalk paneWalk = RlpPaneWalk::SameRole;
    // A pane's double click that goes to a direct key needs the device's group on the keypad.
    bool paneNeedsKeypadGroup = false;
    // How many keys after the current button a pane's double click looks at (RlpPaneWalk::SameRole).
    int paneWalkKeys = 0;
    // A deleted destination also clears the source groups no source device has any more.
    bool deletionChecksBothSides = false;

    // --- the default destination ---
    // The panel has a default destination (the strip's box, the file's direct-destination row
    // with button number 22), which the family keeps in a list of its own.
    bool defaultDestination = false;
    RlpDefaultDestinationRule defaultDestinationRule = RlpDefaultDestinationRule::Keypad;
    // A drop on the strip's box makes the panes assign to the keys again only when its name is
    // found in the catalogue (else whenever a destination drag with a name reaches the box).
    bool boxDropPaneModeNeedsDevice = false;

    // --- the screen face ---
    // An information box under the strip names the two devices of the key under the pointer.
    bool hoverBox = false;

    // --- the file ---
    // The node id written is the store's for the device (the roll call's when it lists it).
    bool nodeIdFromStore = false;
    // Every load and every reading starts from CUSTOMER_NAME empty and FILE_FORMAT "00.05".
    bool resetsFileFormat = false;

    // --- reading ---
    // Each header search starts right after the previous header, so a section reader that
    // stops early never hides the next one.
    bool searchFromHeader = false;
    // A file older than FILE_FORMAT "00.05" has one direct-destination row: the section ends after it.
    bool oldFormatHasOneDirectDestination = false;
};

const CPanelFamilyTable<RlpModelRow>& RlpFamilyTable();
// The row of a model of the family; throws std::invalid_argument for another model.
const RlpModelRow& RlpModel(std::string_view model);
