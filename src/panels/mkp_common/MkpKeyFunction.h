#pragma once

#include <functional>
#include <string>

#include <QPoint>

class CButtonList;
class CPanelFileReader;

// What a double click on a function does to the key after the selected one, the same on the
// keypad, level-key and template panels: a key that had another function (another group, or
// another unit-key function) loses both devices, and a unit key that is in the list loses its
// two name labels (setting a label on a key outside the list would take a free slot); then the
// key takes the group and function number. number is the function number the caller worked
// out from opcode (the classes differ in how they read an unknown function's opcode).
void SetMkpKeyFunction(CButtonList& keys, int key, int group, int opcode, int number);

// The key-function rows of a keypad or level-key panel file, read from right after the
// section's header: rows of four fields (key number, function group, function number or row,
// row), each as "%d" reads it, -1 where a field holds no number. Line ends and "#" lines are
// skipped; a row whose fields end before the fourth is passed over, as is the rest of a row
// after the fourth. take gets the first key in use with the row's key number and the four
// values; rows naming no such key (fixed rows, keys the panel lacks) are passed over. The
// section ends at the next "[" (left for the header search) or the end of input.
using MkpKeyFunctionRow = std::function<void(int key, const int (&values)[4])>;
void ReadMkpKeyFunctionRows(CPanelFileReader& in, const CButtonList& keys, const MkpKeyFunctionRow& take);

// How a pane double click walks the keys of a keypad or level-key panel.
struct MkpKeyWalk {
    int steps = 0;        // keys visited at most
    int wrapKey = 0;      // a walk over upper halves goes on with the lower halves here,
    int wrapTo = 0;       // from this key
    int pairGroup = 0;    // the pair keys of the side
    int singleGroup = 0;  // the single keys of the side
    int unitLabel = 1;    // the label a unit key takes the group name in
};

// From the key after the selected one (current is the selected key, or'd with upperHalf for
// its upper half), the first key of the selected key's kind takes device: a pair key in the
// selected half, a single key, or a unit key unitName() as its name label and
// functionLabel(its function number) as label 3. Every key visited is repainted. Returns the
// button to select (the key, or'd with upperHalf in the upper half), or -1 when no key took it.
int WalkMkpKeys(CButtonList& keys, int current, int upperHalf, const MkpKeyWalk& walk, int device,
                const std::function<std::string()>& unitName, const std::function<std::string(int)>& functionLabel,
                const std::function<void(int)>& repaint);

// The key in use of a keypad or level-key panel whose rectangle holds point, or -1; upper (when
// given) tells whether point is in its upper half.
int HitMkpKey(const CButtonList& keys, QPoint point, bool* upper);
