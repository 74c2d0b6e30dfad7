#pragma once

#include <string>

class CButtonDef;
class CButtonList;

// Assignment rules of the 64-, 128- and 192-key panels that need no screen: the right click on
// a key's half, the pane double-click walk, the default-destination rule and the deletion
// replay, as plain code over the panel's entries (device indexes into the controller model's
// catalogues). templateKeys is the template panel's entry list while a template is in use, else
// null; an entry that inherits then takes the template's values and no right click.
namespace mkp64 {

// The selected-key word: the entry index, and this bit when the upper half was chosen.
constexpr int kUpperHalf = 0x8000;

enum class Side { Sources, Destinations };

// A right click on entry e's half: a unit key loses that half's label (when it has one); a
// source or destination key its device; any other key the device of that half. True when the
// click applied (false for an inheriting entry or an index outside the list).
bool ClearKeyHalf(CButtonList& keys, const CButtonList* templateKeys, int entry, bool upper);

// A device double-clicked in a pane goes to the first key after the selected one (the fill
// order's next, then one by one) that takes it: a pair key of the side while the selected key
// is one (its half by the selected half; after the last entry the walk runs once more over the
// lower halves), a single key of the side while the selected key is one, or a unit key while
// the selected key is one (its label for the side takes groupName). Returns the new
// selected-key word, or -1 when no key took it.
int WalkFromPane(CButtonList& keys, int selectedWord, Side side, int device, const std::string& groupName);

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
