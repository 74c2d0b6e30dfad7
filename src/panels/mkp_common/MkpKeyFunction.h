#pragma once

class CButtonList;

// What a double click on a function does to the key after the selected one, the same on the
// keypad, level-key and template panels: a key that had another function (another group, or
// another unit-key function) loses both devices, and a unit key that is in the list loses its
// two name labels (setting a label on a key outside the list would take a free slot); then the
// key takes the group and function number. number is the function number the caller worked
// out from opcode (the classes differ in how they read an unknown function's opcode).
void SetMkpKeyFunction(CButtonList& keys, int key, int group, int opcode, int number);
