#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "panels/framework/PanelFileFormat.h"
#include "panels/framework/PanelFileReader.h"
#include "panels/framework/PanelFileWriter.h"

class CSrcDestDeviceDef;

// The sections the RLP panels add to the panel file (device rows, panel buttons, direct
// destinations, keypad groups), as text: their headers, comment lines, row formats and blank
// rows, and the reading of the keypad unit column. The family editor (CRlpFamilyEditor) decides
// which rows a panel has and calls these to write them; the panels' own configuration program
// reads the text, so every line is written byte for byte as it stands here.
namespace rlpfile {

inline constexpr std::string_view kKeypad = panelfile::kKeypad;
inline constexpr std::string_view kKeypadDestinations = panelfile::kKeypadDestinations;

// A keypad section without rows: "%8s,%4s,%2s" of blanks.
inline constexpr std::string_view kBlankKeypadRow = "        ,    ,  ";

// The fifth comment line of the keypad sections, with or without the blank before the dashes.
inline constexpr std::string_view kKeypadDashes = "# ----  ,----,--------";
inline constexpr std::string_view kKeypadDashesSpaced = "# ----  ,----, --------";

// How the level cells of a device row are filled: "%4d" (blanks on the left) or the number
// filled with blanks on the right.
enum class LevelCell { Right, Left };
// The comment lines of the primary-output section: those of the source section, or the
// destination form ("# Name  ,Name, Dest" ...).
enum class OutputComments { Source, Destination };
// The keypad unit column: "%02d", or two upper-case hexadecimal digits for units 0 to 15 and
// the decimal digits for 16 to 19 (read back "%x", and "%d" again above 15).
enum class UnitText { Decimal, HexThenDecimal };

inline constexpr int kKeypadUnits = 20;

// The device row: the 8- and 4-character names filled with blanks on the right (a longer
// name is written whole), then per level 1 to 16 the device index where the device has a
// physical number, else -1.
std::string FormatDeviceRow(const CSrcDestDeviceDef& device, LevelCell cells);
// The same into a text that is reused from row to row.
void FormatDeviceRow(const CSrcDestDeviceDef& device, LevelCell cells, std::string& row);
// The same as a line of the file.
void WriteDeviceRow(CPanelFileWriter& out, const CSrcDestDeviceDef& device, LevelCell cells);
// A line for each device, in order.
void WriteDeviceRows(CPanelFileWriter& out, const std::vector<const CSrcDestDeviceDef*>& devices, LevelCell cells);
// Asks the processor for the parts of a device a row is made from, ahead of its row: the rows
// of a file go through the catalogue out of slot order, and each device is apart from the
// others.
void FetchDeviceAhead(const CSrcDestDeviceDef* device);

// The header and comment lines of the source section, of the primary-output section.
void WriteSourceHeader(CPanelFileWriter& out);
void WriteOutputHeader(CPanelFileWriter& out, OutputComments comments);
// The header and the five comment lines of the two keypad sections.
void WriteKeypadHeader(CPanelFileWriter& out, std::string_view header, std::string_view dashes);

// "%8s,%4s,%s": the group names filled with blanks on the right, and the unit text.
std::string FormatKeypadRow(const std::string& group8, const std::string& group4, const std::string& unit);
// The unit text of unit 0 to 19; empty for any other number.
std::string KeypadUnitText(int unit, UnitText form);
// The unit of a keypad row's unit field: a number at the start of the field after blanks, in
// the form's reading; -1 when there is none or it is not 0 to 19.
int ReadKeypadUnit(std::string_view field, UnitText form);

// A button-number field as "%d" reads it: true and the number when the field starts (after
// blanks) with an optionally signed decimal number.
bool ReadDecimal(std::string_view field, int& number);

}  // namespace rlpfile
