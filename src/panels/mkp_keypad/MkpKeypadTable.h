#pragma once

#include <span>
#include <string_view>

#include "panels/framework/PanelFamilyTable.h"
#include "panels/mkp_common/MkpFileRules.h"

// The keypad panels ("MKPDTA", "MKPDTB", "MKPMMA", "MKPMMB"), one row a model: what the one
// keypad implementation (CMkpKeypadEditor) reads of the model it edits. The type code, strip
// mask and panel-file columns are the model table's.

// A key of the panel before its unit keys: its key number and key function. A display window
// has key number -1 and no function.
struct MkpKeypadKey {
    int number;
    int function;
    int group;

    constexpr bool IsDisplay() const { return number == -1; }
};
inline constexpr MkpKeypadKey kMkpDisplayWindow{-1, -1, -1};

struct MkpKeypadModel {
    // How the face lays its keys out: the desk-top panels (a key column each side of two
    // display windows, two rows of unit keys under them) or the multi-mode panels (one long
    // body, four display windows, one row of unit keys).
    enum class Face { DeskTop, MultiMode };

    const char* model;
    // The caption of the strip's device-type box.
    const char* title = "";
    MkpFileRules file = {};
    // The keys from index 0 up to the unit keys, in index order.
    std::span<const MkpKeypadKey> headKeys = {};
    // The unit keys (group 6) follow: key numbers and function numbers rise by one from the
    // first unit key's, whose function number is 0.
    int unitKeys = 0;
    int firstUnitNumber = 0;
    // The last key of the panel: key function 0 of group 11.
    int lastKeyNumber = 0;

    // --- the face ---
    Face face = Face::DeskTop;
    // Unit keys a row, and whether each is q + u + 2 wide (else u); on a row of 20, a gap of
    // h after the tenth.
    int unitsPerRow = 0;
    bool wideUnitKeys = false;
    bool unitGapAfterTen = false;

    // --- the key-function section's fixed rows ---
    // The key number of the first fixed row: four rows of group 8 function 2, four empty rows,
    // eight rows of group 7 (functions 0 to 7).
    int firstFixedRow = 0;
    // The destination blocks that follow (two blocks of eight key numbers naming the twelve
    // destination rows after the keys'): the function number of the first; -1 none.
    int destinationBlockFunction = -1;
    // Sixteen rows of group 20 (the panel's keypad keys) close the fixed rows.
    bool keypadKeyRows = false;

    int KeyCount() const { return static_cast<int>(headKeys.size()) + unitKeys + 1; }
    int FirstUnitKey() const { return static_cast<int>(headKeys.size()); }
    int LastKey() const { return KeyCount() - 1; }
};

const CPanelFamilyTable<MkpKeypadModel>& MkpKeypadTable();
