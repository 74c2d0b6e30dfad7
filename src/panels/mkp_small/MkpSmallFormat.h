#pragma once

#include <string_view>

// The constants of the small MKP panels' own sections of the panel configuration file: their
// headers, comment lines, blank rows and the misc section's marker line. The panels'
// configuration program reads these texts, so they are written byte for byte as they stand.
namespace mkpfile {

inline constexpr std::string_view kKeyFunctions = "[PANEL_KEY_FUNCTION_DEFINITIONS_START]";
inline constexpr std::string_view kKeypad = "[PANEL_KEYPAD_BUTTON_DEFINITIONS_START]";
inline constexpr std::string_view kKeypadDestinations = "[PANEL_KEYPAD_DESTINATIONS_BUTTON_DEFINITIONS_START]";

// After the misc section: every panel written since the protect key moved carries it.
inline constexpr std::string_view kMarkerLine = "MKPXY_NEW_PROTECT_BTN";
// A misc line is the marker when its first 20 characters are these.
inline constexpr std::string_view kMarkerPrefix = kMarkerLine.substr(0, 20);
// The misc lines after the custom-status lines are read up to this many characters.
inline constexpr size_t kMiscLineChars = 99;

inline constexpr std::string_view kSourceComment = "# SOURCE8, SOURCE4, INPUT NUMBER, ACTIVE LEVELS";
inline constexpr std::string_view kOutputComments[] = {"# Name  ,Name, Dest", "#  8    , 4  ,  #  ",
                                                        "# ----  ,----, ----"};
inline constexpr std::string_view kLevelComments[] = {
    "#              L1   L2   L3   L4   L5   L6   L7   L8   L9   L10  L11  L12  L13  L14  L15  L16",
    "#             ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ----",
};
inline constexpr std::string_view kKeyFunctionComments[] = {"# Button Num, Group Num, Function Num, src/dest assignment",
                                                             "# ----  ,----, ------"};
inline constexpr std::string_view kKeypadComments[] = {"#", "# These keys are assigned from left to right - top to bottom.",
                                                        "# Name  ,Name", "#  8    , 4  , Unit", "# ----  ,----,--------"};

// A source section without device rows because the catalogue is empty: eight blanks, then
// sixteen times "," and four blanks (88 characters).
inline constexpr std::string_view kBlankSourceRow =
    "        ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ";
// A primary-output section without a default destination or device-key destination: eight
// blanks, then seventeen times "," and four blanks (93 characters).
inline constexpr std::string_view kBlankOutputRow =
    "        ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ";

// The group of the panel's own functions, and the protect key's function in it (group 8
// function 11); the keys that hold devices are of the groups of PanelKeys.h.
inline constexpr int kPanelFunctions = 8;
inline constexpr int kProtectFunction = 11;

}  // namespace mkpfile
