#pragma once

#include <functional>
#include <string>

class CButtonDef;

// Assignment rules over the key list that the keypad, level-key and template panels apply alike;
// each editor keeps what differs (its catalogues, its repaints, its own records) around them.

// The default-destination rule: every destination is valid while no key is a destination key or
// destination pair key; else only one such a key holds, or whose group name (groupName, worked
// out by the caller as its panel shows it) a unit key's lower label names. entry(index) gives the
// key at index for index 0 to count - 1; a null or free one is passed over. 1 valid, 0 not.
int IsMkpDefaultDestinationOnKeys(int count, const std::function<const CButtonDef*(int)>& entry, int destination,
                                  const std::string& groupName);

