#pragma once

#include <string_view>

// The constants of the small MKP panels' own sections of the panel configuration file: their
// headers, comment lines, blank rows and the misc section's marker line. The panels'
// configuration program reads these texts, so they are written byte for byte as they stand.
namespace mkpfile {

// After the misc section: every panel written since the protect key moved carries it.
inline constexpr std::string_view kMarkerLine = "MKPXY_NEW_PROTECT_BTN";
// A misc line is the marker when its first 20 characters are these.
inline constexpr std::string_view kMarkerPrefix = kMarkerLine.substr(0, 20);
// The misc lines after the custom-status lines are read up to this many characters.
inline constexpr size_t kMiscLineChars = 99;

// The group of the panel's own functions, and the protect key's function in it (group 8
// function 11); the keys that hold devices are of the groups of PanelKeys.h.
inline constexpr int kPanelFunctions = 8;
inline constexpr int kProtectFunction = 11;

}  // namespace mkpfile
