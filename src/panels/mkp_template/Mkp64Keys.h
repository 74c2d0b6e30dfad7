#pragma once

#include <string_view>
#include <vector>

#include <QRect>

#include "panels/framework/PanelSections.h"

class CPanelFileReader;
class CPanelFileWriter;

// The keys of the 64-, 128- and 192-key panels and the rows of their panel file that do not
// depend on the editor: plain functions over entry indexes, key numbers and row numbers, usable
// on any thread.
//
// Every panel of the three models keeps 192 entries; an MKP-64 shows the first 64, an MKP-128
// the first 128. The panel is built of key modules of 16 keys (8 wide, 2 rows high); entry e
// is key k of module m, and the panel knows it by its key number 100·m + k.
namespace mkp64 {

constexpr int kEntries = 192;
// The misc section's marker of a file written in the present key layout. A reader takes a line
// that matches it over all but its last character.
constexpr std::string_view kNewLayoutMarker = "NEW_MKP64_SCREEN_LAYOUT";

int ModuleOf(int entry);
int KeyOf(int entry);
// 100·m + k; -1 for an index outside the 192 entries.
int KeyNumber(int entry);
// The 1-based place of the key when the panel is read row by row with four modules side by
// side per row pair; -1 outside the 192 entries.
int KeyPosition(int entry);
// The function number a source or destination key with this key number carries (its key
// position less one); a number of no module 0 to 11 is its own function number.
int MapScNumberToFunction(int keyNumber);
// The entry after this one when names are placed on consecutive keys: the upper rows of the
// four modules of a block of 64, then their lower rows.
int NextFillEntry(int entry);

// Where the face puts the keys of a panel of moduleRows module rows (4, 8 or 12) in a view
// clientWidth wide whose free area ends at areaBottom: one rectangle per shown entry (the
// first 16 · moduleRows), in entry order. The key unit is a sixteenth of the width, at most 40;
// up to 24 units the face is 16 keys wide, up to 32 units 24 keys wide (the fourth module of
// each block of four alone in the next row pair), beyond that 32 keys wide. The grid stands 5
// pixels below the area, 70 in the 32-key face, and never less than kGridClearance below
// boxesBottom, the lowest edge of what the face draws above its keys (the information boxes):
// the module ticks stand in that gap.
std::vector<QRect> PlaceKeys(int clientLeft, int clientWidth, int areaBottom, int boxesBottom, int moduleRows);
constexpr int kGridClearance = 10;
// The largest key unit.
constexpr int kMaxKeyUnit = 40;

// The key-function rows' values (panelfile::KeyFunctionValues).
using panelfile::KeyFunctionValues;
using panelfile::KeyHalf;
using panelfile::KeyRowValues;

// The misc section: header, four comment lines, the marker, two empty lines.
void WriteMiscSection(CPanelFileWriter& out);
// Reads a misc section body from after its header; true when a line of it is the marker. A
// "[" ends the reading with the header left for the dispatcher; lines are bounded.
bool ReadMiscSection(CPanelFileReader& in);

}  // namespace mkp64
