#pragma once

#include <functional>
#include <string>
#include <vector>

#include "panels/framework/PanelKeys.h"
#include "panels/mkp_template/Mkp64Keys.h"

class CButtonDef;
class CButtonList;

// Assignment rules of the 64-, 128- and 192-key panels that need no screen: the right click on
// a key's half, the pane double-click walk, the default-destination rule and the deletion
// replay, as plain code over the panel's entries (device indexes into the controller model's
// catalogues). templateKeys is the template panel's entry list while a template is in use, else
// null; an entry that inherits then takes the template's values and no right click.
namespace mkp64 {

// The selected-key word: the entry index, and this bit when the upper half was chosen.
constexpr int kUpperHalf = kHalfBit;

enum class Side { Sources, Destinations };

// A device of a drag: its catalogue index (-1 when the catalogue has no device of the name:
// the name is passed over) and its group name (what a unit key shows).
struct DroppedDevice {
    int device;
    std::string groupName;
};
// The unit-key label of a function number (the function catalogue's label of (function, 6)).
using UnitLabel = std::function<std::string(int function)>;

// The rules that place on consecutive keys go no further than the entries the model shows
// (shown: 64, 128 or 192): a key the face does not show could be neither seen nor cleared.

// A device drag released on entry e's half: the devices go to e and the keys after it in fill
// order, at most to the last shown entry, each to a key of the same kind as e (a single key of
// either side or an unassigned key becomes a single key of the side, with its key position
// less one as function; a pair key of the side takes the device on e's half; a unit key its
// group name on the side's label), and the placing stops at the first key of another kind. A
// destination placed on a single key or on a pair key's upper half becomes the default
// destination when the panel has none. Returns the selected-key word after the drop.
int DropDevicesOnKey(CButtonList& keys, CButtonDef& defaultDestination, int entry, bool upper, Side side,
                     const std::vector<DroppedDevice>& devices, const UnitLabel& unitLabel, int shown = kEntries);

// A key function of a drag or of the functions pane: its catalogue group number (-1 when the
// catalogue has no such group) and opcode (-2 when it has no such function).
struct DroppedFunction {
    int group;
    int opcode;
};

// A key-function drag released on entry e: the functions go to e and the keys after it in fill
// order, at most to the last shown entry; each key loses its devices and takes the function's group
// and as function number its opcode, or its entry index for the source and destination groups
// (1, 2, 13, 17); a unit key (group 6) takes the function's unit label and loses its group
// labels. Returns the selected-key word after the drop.
int DropFunctionsOnKey(CButtonList& keys, int entry, const std::vector<DroppedFunction>& functions,
                       const UnitLabel& unitLabel, int shown = kEntries);

// A function double-clicked in the functions pane goes to the key after the selected one in
// fill order: a key of another group (or a unit key of another function) loses its devices
// (and a unit key its group labels); the key takes the group and the opcode, or its entry index
// when the opcode is not known. Returns the new selected-key word, or -1 after the last shown
// entry.
int FunctionFromPane(CButtonList& keys, int selectedWord, DroppedFunction function, int shown = kEntries);

// A right click on entry e's half: a unit key loses that half's label (when it has one); a
// source or destination key its device; any other key the device of that half. True when the
// click applied (false for an inheriting entry or an index outside the list).
bool ClearKeyHalf(CButtonList& keys, const CButtonList* templateKeys, int entry, bool upper);

// A device double-clicked in a pane goes to the first key after the selected one (the fill
// order's next, then one by one) that takes it: a pair key of the side while the selected key
// is one (its half by the selected half; after the last shown entry the walk runs once more over
// the lower halves), a single key of the side while the selected key is one, or a unit key while
// the selected key is one (its label for the side takes groupName). Returns the new
// selected-key word, or -1 when no key took it.
int WalkFromPane(CButtonList& keys, int selectedWord, Side side, int device, const std::string& groupName,
                 int shown = kEntries);

// Whether a destination may be the default destination: every destination when no key in
// effect is a destination key, pair key or unit key; else one such a key holds, or whose group
// name a unit key's lower label names. A negative index (no destination) is valid.
bool IsValidDefaultDestination(const CButtonList& keys, const CButtonList* templateKeys, int destination,
                               const std::string& groupName);

// A device deleted from the catalogue, by its index: every key half of the side holding it is
// emptied, and a deleted destination stops being the default destination. True when anything
// changed (only then is the panel stored again).
bool ClearDeletedDevice(CButtonList& keys, CButtonDef& defaultDestination, Side side, int device);

}  // namespace mkp64
