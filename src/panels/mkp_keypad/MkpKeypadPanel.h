#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "panels/mkp_keypad/MkpKeypadCatalogue.h"
#include "panels/mkp_keypad/MkpKeypadTable.h"

class CAuxGridTable;
class CButtonList;
class CFunctionFileMgr;
class CControllerCatalogue;

// What a keypad panel's file keeps of one side (sources or destinations) between a reading or a
// writing and the next.
struct MkpKeypadSide {
    // The 8-character names of the side's device rows: as the last read found them, or the key
    // rows the last write gave.
    std::vector<std::string> names;
    // The devices the last read found for the rows' names, in the order of the rows: the page
    // lists take them from here instead of looking every name up again.
    std::vector<const CSrcDestDeviceDef*> namedDevices;
    // The first row (from 0) that belongs to the page list, as the last read found it from the
    // key-function rows (sources: the highest row a key names, from 1; destinations: the highest
    // row a key names, from 0).
    int gridStart = 0;
    // The rows the last write gave (key rows and page rows).
    int rowsWritten = 0;
    // Row names the last read found no device in use for (they are blanks now).
    std::vector<std::string> unknownNames;
};

// The look-up tables of a controller model's two catalogues (CMkpKeypadCatalogue), each made
// when first asked for and made again when asked about another catalogue. The catalogues must
// not change while the tables are kept: their owner forgets them when it reads the controller
// model again.
class CMkpKeypadIndexes {
public:
    // kind: kSourceKey or kDestinationKey.
    const CMkpKeypadCatalogue& Get(const CControllerCatalogue& controller, int kind);
    void Forget();

private:
    std::array<std::unique_ptr<CMkpKeypadCatalogue>, 2> tables_;
};

// What a keypad panel's file carries besides the common sections, whoever holds it (the editor, a
// test): the model's row, the two sides' rows, the two page lists, the catalogue tables and the
// button-function catalogue (asked for only when a unit key's label is needed: its owner may load
// it then). They must remain live while a writer or reader uses them.
struct MkpKeypadFileData {
    const MkpKeypadModel& model;
    std::array<MkpKeypadSide, 2>& sides;
    std::array<CAuxGridTable*, 2> pages;
    CMkpKeypadIndexes& indexes;
    std::function<const CFunctionFileMgr&()> functions;

    MkpKeypadSide& Side(int kind) { return sides[SideOf(kind)]; }
    const MkpKeypadSide& Side(int kind) const { return sides[SideOf(kind)]; }
    CAuxGridTable& Pages(int kind) const { return *pages[SideOf(kind)]; }
    // 0 for kSourceKey, 1 for kDestinationKey.
    static int SideOf(int kind);
};

namespace mkpkeypad {

// Function groups of the keypad panels' own keys.
inline constexpr int kPanelFunctionKey = 8;
inline constexpr int kSalvoKey = 11;

// The model's default keys added to a (reset) key list: the keys before the unit keys, the unit
// keys and the last key, none with a device.
void AddDefaultKeys(const MkpKeypadModel& model, CButtonList& keys);

// A unit key's function number as the prefix rows give it: "00" to "09", "0A" to "0F", "16" to
// "19"; empty for another number.
std::string UnitText(int function);
// The number a unit text (or a unit key's catalogue label) reads as: hexadecimal, 0x16 to 0x19
// counted as 16 to 19; -1 when it is no hexadecimal number.
int UnitNumber(std::string_view text);
// The sides' rows as a reading starts: no names, and a file without key-function rows gives the
// page lists every row.
void ResetSides(std::array<MkpKeypadSide, 2>& sides);
// The first row of the side's page list among its device rows (GetGridStart of the editor).
int GridStart(const std::array<MkpKeypadSide, 2>& sides, int kind);

}  // namespace mkpkeypad
