/*
 * Holds the keypad models as constant data, one row each, and hands out the one table over them.
 * Models of the same face share their head keys, and fields a row leaves out take the defaults of
 * MkpKeypadModel.
 */
#include "panels/mkp_keypad/MkpKeypadTable.h"

namespace {

constexpr MkpKeypadKey D = kMkpDisplayWindow;
// Key number, function, group of the keys before the unit keys.
constexpr MkpKeypadKey kDeskTopKeys[] = {{0, 22, 8}, D, D, {2, 16, 8}, {3, 17, 8}, {1, 0, 8}, {4, 1, 8}};
// Position here is the key's index, not its number; numbers 0 to 5 each occur once, leaving 6 for
// the last key and 7 onwards for the units.
constexpr MkpKeypadKey kMultiModeKeys[] = {{0, 19, 8}, D, D,         {3, 16, 8}, D,
                                           D,          {2, 1, 8}, {5, 0, 8}, {1, 0, 8},  {4, 17, 8}};

// Both device sections keep their first rows, a name no device in use has as eight blanks.
constexpr MkpFileRules Rows(int kept)
{
    const MkpDeviceRowRules rows{.rowLimit = kept, .blanksUnknownNames = true};
    return {.sourceRowRules = rows, .outputRowRules = rows, .readsMisc = true};
}

using Face = MkpKeypadModel::Face;
// firstFixedRow is firstUnitNumber plus unitKeys (7 + 16 = 23), so the fixed rows follow the units
// without reusing a number; change them together. Sixteen fixed rows precede the destination
// blocks, whose first row is empty, so destinationBlockFunction equals the key number of the first
// destination row: 23 + 16 + 1 = 40, and 27 + 16 + 1 = 44.
constexpr MkpKeypadModel kKeypadModels[] = {
    {.model = "MKPMMA", .title = "MKP - MMA", .file = Rows(1520),
     .headKeys = kMultiModeKeys, .unitKeys = 16, .firstUnitNumber = 7, .lastKeyNumber = 6, .face = Face::MultiMode,
     .unitsPerRow = 16, .wideUnitKeys = true, .firstFixedRow = 23, .destinationBlockFunction = 40,
     .keypadKeyRows = true},
    {.model = "MKPMMB", .title = "MKP - MMB", .file = Rows(1520),
     .headKeys = kMultiModeKeys, .unitKeys = 20, .firstUnitNumber = 7, .lastKeyNumber = 6, .face = Face::MultiMode,
     .unitsPerRow = 20, .unitGapAfterTen = true, .firstFixedRow = 27, .destinationBlockFunction = 44,
     .keypadKeyRows = true},
    {.model = "MKPDTA", .title = "MKP - DTA", .file = Rows(1044),
     .headKeys = kDeskTopKeys, .unitKeys = 16, .firstUnitNumber = 8, .lastKeyNumber = 5, .face = Face::DeskTop,
     .unitsPerRow = 8, .wideUnitKeys = true, .firstFixedRow = 24, .keypadKeyRows = true},
    {.model = "MKPDTB", .title = "MKP - DTB", .file = Rows(1044),
     .headKeys = kDeskTopKeys, .unitKeys = 20, .firstUnitNumber = 8, .lastKeyNumber = 5, .face = Face::DeskTop,
     .unitsPerRow = 10, .firstFixedRow = 28},
};
constexpr CPanelFamilyTable<MkpKeypadModel> kKeypadTable{kKeypadModels};

}  // namespace

const CPanelFamilyTable<MkpKeypadModel>& MkpKeypadTable()
{
    return kKeypadTable;
}
