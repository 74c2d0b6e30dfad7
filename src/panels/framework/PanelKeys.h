#pragma once

// What every panel family numbers alike in its keys.

// The function groups of the keys that hold devices, by the numbers a panel file's key-function
// rows carry. Written to the panel files; never change.
enum PanelKeyGroup : int {
    kSourceKey = 1,
    kDestinationKey = 2,
    // A key that selects a keypad unit and shows a source and a destination group (the small MKP
    // panels' device keys).
    kUnitKey = 6,
    kDestinationPairKey = 13,
    kSourcePairKey = 17,
};

// The selected-key word of an editor (its current button): the key's index in the low bits and,
// for a key of two halves, the half bit for one of them: the upper half on the MKP panels, the
// lower half on the RLP panels.
inline constexpr int kHalfBit = 0x8000;
inline constexpr int kKeyBits = 0x7FFF;
