#pragma once

#include <cstdint>
#include <string>

namespace velk {
class ArchiveReader;
class ArchiveWriter;
}  // namespace velk

// Colour values of the catalogue: red + green * 256 + blue * 65536.
using ColorRef = uint32_t;
inline constexpr ColorRef kColorBlack = 0;
inline constexpr ColorRef kColorWhite = 16777215;

// One key function of the button-function catalogue: the name the pane shows and look-ups use,
// the short label drawn on the key, the opcode the panel file carries for the key (-1 when the
// definition file gives none), its group number and its two colours.
class CFunctionDef {
public:
    ColorRef TextColor = kColorBlack;
    ColorRef ButtonColor = kColorWhite;
    int32_t GroupNumber = -1;
    std::string Label;
    std::string Name;
    int32_t Opcode = -1;

    // Archive form: name, label, opcode, group number, button colour, text colour. A failed
    // read leaves the definition as it was.
    void Serialize(velk::ArchiveWriter& archive) const;
    bool Serialize(velk::ArchiveReader& archive);
};

// One numbered, named group of key functions.
class CFunctionGroup {
public:
    int32_t Number = -1;
    std::string Name;

    // Archive form: name, number. A failed read leaves the group as it was.
    void Serialize(velk::ArchiveWriter& archive) const;
    bool Serialize(velk::ArchiveReader& archive);
};
