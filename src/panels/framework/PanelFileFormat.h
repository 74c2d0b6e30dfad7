#pragma once

#include <string_view>

// The constants of the panel configuration file that every panel editor shares: section
// headers, the title banner, fixed rows. The panels' own configuration program reads these
// texts, so they are written byte for byte as they stand here.
namespace panelfile {

inline constexpr std::string_view kBanner = "Torsane RLP Panel Configuration Data";

inline constexpr std::string_view kConfigStart = "[CONFIG_DEFINITION_DATA_START]";
inline constexpr std::string_view kEndConfig = "[END_CONFIG_FILE]";
inline constexpr std::string_view kFlashVersion = "[FLASH_VERSION_DATA_START]";
inline constexpr std::string_view kLogicalToPhysical = "[ROUTER_LOGICAL_TO_PHYSICAL_DEFINITIONS_START]";
inline constexpr std::string_view kSourceDefinitions = "[ROUTER_SOURCE_DEFINITIONS_START]";
inline constexpr std::string_view kPrimaryOutput = "[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]";
inline constexpr std::string_view kPanelButtons = "[PANEL_BUTTON_DEFINITIONS_START]";
inline constexpr std::string_view kDirectDestination = "[DIRECT_DESTINATION_DEFINITIONS_START]";
inline constexpr std::string_view kPassword = "[PANEL_PASSWORD_DEF]";
inline constexpr std::string_view kKeypadOrientation = "[PANEL_KEYPAD_ORIENTATION_DEF]";
inline constexpr std::string_view kMisc = "[VELK_MISC_DEFINITIONS_START]";
inline constexpr std::string_view kSourceExclude = "[ROUTER_SOURCE_DEFINITIONS_EXCLUDE_START]";
inline constexpr std::string_view kOutputExclude = "[ROUTER_PRIMARY_OUTPUT_DEFINITION_EXCLUDE_START]";
inline constexpr std::string_view kTemplate = "[PANEL_TEMPLATE_ASSIGNMENT]";
// The keypad groups of the RLP, VDP and small MKP panels.
inline constexpr std::string_view kKeypad = "[PANEL_KEYPAD_BUTTON_DEFINITIONS_START]";
inline constexpr std::string_view kKeypadDestinations = "[PANEL_KEYPAD_DESTINATIONS_BUTTON_DEFINITIONS_START]";
// The comment lines under the MKP panels' keypad headers (the RLP and VDP panels write their
// own spelling).
inline constexpr std::string_view kKeypadComments[] = {"#", "# These keys are assigned from left to right - top to bottom.",
                                                        "# Name  ,Name", "#  8    , 4  , Unit", "# ----  ,----,--------"};
// The MKP panels' key functions and the template panels' inherit lists.
inline constexpr std::string_view kKeyFunctions = "[PANEL_KEY_FUNCTION_DEFINITIONS_START]";
inline constexpr std::string_view kDestInheritList = "[PANEL_DEST_BUTTON_INHERIT_LIST]";
inline constexpr std::string_view kButtonInheritList = "[PANEL_BUTTON_INHERIT_LIST]";

// The comment lines under the device-row sections' headers: the source rows' (the RLP-SD16's
// primary-output rows have them too), the primary-output rows', then the level columns' of both.
inline constexpr std::string_view kSourceComment = "# SOURCE8, SOURCE4, INPUT NUMBER, ACTIVE LEVELS";
inline constexpr std::string_view kOutputComments[] = {"# Name  ,Name, Dest", "#  8    , 4  ,  #  ",
                                                        "# ----  ,----, ----"};
inline constexpr std::string_view kLevelComments[] = {
    "#              L1   L2   L3   L4   L5   L6   L7   L8   L9   L10  L11  L12  L13  L14  L15  L16",
    "#             ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ----",
};
// The comment lines under the key-function header.
inline constexpr std::string_view kKeyFunctionComments[] = {"# Button Num, Group Num, Function Num, src/dest assignment",
                                                             "# ----  ,----, ------"};

// Sections the RLP and VDP readers know only to pass them over.
inline constexpr std::string_view kPassedOverSections[] = {
    "[MACHINE_CONTROL_DEFINITIONS_START]",          "[AUDIO_ONLY_DEFINITIONS_START]",
    "[DEVICE_TALLY_DEFINITONS_START]",              "[CONTROL_PANEL_TYPE_DEFINITIONS_START]",
    "[ROUTER_SERIAL_CONFIGURATION_DEFINITIONS_START]", "[ETHERNET_CONFIGURATION_DEFINITIONS_START]",
    "[LOGFILE_TARGET_DEFINITIONS_START]",
};

// A section that holds device rows but has none to write: 17 fields, one fewer than a row (88
// characters), or on some sections 18 fields (93 characters).
inline constexpr std::string_view kBlankRow =
    "        ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ";
inline constexpr std::string_view kBlankRow93 =
    "        ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ,    ";
// The panel-button and direct-destination rows with nothing assigned ("%8s,%4s,%2s,Y").
inline constexpr std::string_view kBlankButtonRow = "        ,    ,  ,Y";
// An MKP keypad section of unit rows that has none ("%8s,%4s,%2s" of blanks).
inline constexpr std::string_view kBlankKeypadRow = "        ,    ,  ";

inline constexpr std::string_view kStatOpenRow =
    "STAT    ,STAT,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1";
inline constexpr std::string_view kStatCloseRow =
    "ENDSTAT ,ENST,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1";

// The exclude readers clear a name the catalogue does not hold, and this one.
inline constexpr std::string_view kNothing = "NOTHING";

inline constexpr int kLevels = 16;

// A field without the blanks that pad it on the right.
inline std::string_view WithoutTrailingBlanks(std::string_view text)
{
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace panelfile
