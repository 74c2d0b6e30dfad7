#pragma once

#include <functional>
#include <string>
#include <vector>

class CButtonDef;
class CButtonList;
class CFunctionFileMgr;

// Assignment rules over the key list that the keypad, level-key and template panels apply alike;
// each editor keeps what differs (its catalogues, its repaints, its own records) around them.

// The default-destination rule: every destination is valid while no key is a destination key or
// destination pair key; else only one such a key holds, or whose group name (groupName, worked
// out by the caller as its panel shows it) a unit key's lower label names. entry(index) gives the
// key at index for index 0 to count - 1; a null or free one is passed over. 1 valid, 0 not.
int IsMkpDefaultDestinationOnKeys(int count, const std::function<const CButtonDef*(int)>& entry, int destination,
                                  const std::string& groupName);

// A right click on a key's half: a unit key (group 6) with a group label loses the clicked half's
// label (true); any other key loses the clicked half's device, a source or destination key (which
// has only its upper device) its upper device whatever half was clicked (false).
bool ClearMkpKeyHalf(CButtonList& keys, int key, bool upper);

// A key-function drag of count items (count at most names.size()) on key and the keys after it:
// an item is its own group when it is the pane's "Sources" or "Destinations", else it takes the
// next of groups (only the functions under a group have an entry there). Each key loses its
// devices and takes the group, and as function number its own index for the source and
// destination groups (1, 2, 13, 17), else the function's opcode; a unit key (group 6) takes the
// function's unit label and loses its group labels. assigned(key, name) follows each key.
void DropMkpFunctions(CButtonList& keys, CFunctionFileMgr& catalogue, int key, const std::vector<std::string>& names,
                      const std::vector<std::string>& groups, int count,
                      const std::function<void(int key, const std::string& name)>& assigned);
