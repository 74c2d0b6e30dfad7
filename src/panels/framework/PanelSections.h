#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "panels/framework/PanelFileFormat.h"
#include "panels/framework/PanelFileReader.h"
#include "panels/framework/PanelFileWriter.h"

class CButtonList;
class CAuxGridTable;
class CSrcDestDeviceDef;
class CSrcDestDeviceList;

// The sections that panel files of several families share, written and read over plain
// data. The panel editor base (CRlpEditor) calls them with its own state; the family
// writers call them in their own section order. Writers append whole lines; readers start
// right after the section's header (the template reader checks the header itself), stop at
// the next header or the end of input and leave the header for the caller's header search.
namespace panelfile {

using LevelMap = std::array<int32_t, kLevels>;

// --- frame of the file ---

// "#", "# <banner>", "#", "#", an empty line, "[CONFIG_DEFINITION_DATA_START]", an empty line.
void WriteConfigHeader(CPanelFileWriter& out, std::string_view banner);
// An empty line, the marker and an empty line; without the leading empty line for the
// models whose own writers end that way.
void WriteEndMarker(CPanelFileWriter& out, std::string_view marker = kEndConfig, bool leadingEmptyLine = true);

// --- [FLASH_VERSION_DATA_START] ---

// The header texts the flash section carries. A reader sets only the fields the file names.
struct FlashVersionFields {
    std::string fileFormat;
    std::string customerName;
    std::string systemName;
    std::string fileDate;
    std::string fileRevision;
    std::string nodeId;
};
// "MM/DD/YYYY" of a local time.
std::string FormatFileDate(const std::tm& localTime);
// True when the two panel files differ in nothing but their FILE_DATE lines: the day a panel
// was written is no edit of it.
bool SameButFileDate(std::string_view a, std::string_view b);
// The system name is filled with blanks to 20 characters (a longer one is written whole);
// fileDate is the day of writing.
void WriteFlashVersionSection(CPanelFileWriter& out, const FlashVersionFields& fields);
// At most six "LABEL: @value" lines, comment lines passed over; a line with another label
// ends the reading and is left for the header search. An empty value is read as empty.
void ReadFlashVersionSection(CPanelFileReader& in, FlashVersionFields& fields);

// --- [ROUTER_LOGICAL_TO_PHYSICAL_DEFINITIONS_START] ---

void WriteLogicalToPhysicalSection(CPanelFileWriter& out, const LevelMap& map);
// Every entry -1 unless the row gives all sixteen fields of one to four characters, each
// followed by ","; then each non-empty field is its entry.
void ReadLogicalToPhysicalSection(CPanelFileReader& in, LevelMap& map);
// True when every entry is its own index or -1.
bool IsLevelMapUnchanged(const LevelMap& map);

// --- comment lines ---

// The level columns' comment lines of both device-row sections.
void WriteLevelColumnComments(CPanelFileWriter& out);
// The source rows' comment line and the level columns'.
void WriteSourceRowComments(CPanelFileWriter& out);
// The primary-output rows' comment lines and the level columns'.
void WriteOutputRowComments(CPanelFileWriter& out);
// The header of a panel-button or direct-destination section and its comment lines.
void WriteButtonRowComments(CPanelFileWriter& out, std::string_view header);
// The key-function header and its comment lines.
void WriteKeyFunctionHeader(CPanelFileWriter& out);

// --- device rows ---

// Name8, name4, then per level the device index where the device has a physical number,
// else -1; every field filled with blanks on the right.
std::string FormatDeviceRow(const CSrcDestDeviceDef& device);
// The same as a line of the file.
void WriteDeviceRow(CPanelFileWriter& out, const CSrcDestDeviceDef& device);
// "%8s,%4s,%02d,%s" of the re-aligned names, each filled with blanks on the right, the button
// number and "Y".
std::string FormatButtonRow(const std::string& name8, const std::string& name4, int buttonNumber);

// The base writers. Devices are looked up by the upper device name of each key in use.
void WriteButtonSourceSection(CPanelFileWriter& out, const CButtonList& buttons, const CSrcDestDeviceList& sources);
void WritePrimaryOutputSection(CPanelFileWriter& out, const std::string& destinationName,
                               const CSrcDestDeviceList& destinations);
void WritePanelButtonSection(CPanelFileWriter& out, const CButtonList& buttons, const CSrcDestDeviceList& sources);
void WriteDirectDestinationSection(CPanelFileWriter& out, const std::string& destinationName,
                                   const CSrcDestDeviceList& destinations);
// The end of an MKP keypad section: two line feeds after its rows, which end their lines;
// without rows, the blank row written without a line end and then the two line feeds, so that
// one empty line follows it.
void EndKeypadSection(CPanelFileWriter& out, bool rowsWritten);

// --- key-function rows (the MKP panels) ---

// One half of a key as its key-function row names it: the device index (-1 none) and the
// 0-based place of the device's name among the rows of its section (-1 when it is not there).
struct KeyHalf {
    int device = -1;
    int listIndex = -1;
};
// The third and fourth values of a key-function row for key index entry of function group group
// with function number functionNumber, given the count of the source rows and of the
// primary-output rows written. The devices of a source key and of a source pair key's halves
// are named by their rows from 1, those of a destination key and a destination pair key's halves
// from 0; a half without a row is written past the last row (it reads back as no device). A key of
// another group gives its function number and its upper device.
struct KeyRowValues {
    int third;
    int fourth;
};
KeyRowValues KeyFunctionValues(int entry, int group, int functionNumber, KeyHalf upper, KeyHalf lower,
                               int sourceRows, int destinationRows);

// --- custom status rows (inside a family's source or destination section) ---

std::string FormatStatusRow(const std::string& name8, const std::string& name4, const LevelMap& values);

// Source rows: per record in use, one row per distinct 8-character status name, carrying the
// device index on every level of that name. The record type has rowIndex, deviceIndex,
// names8 and names4 (16 each). True when a status row was written.
template <class StatusRecord>
bool WriteSourceStatusRows(CPanelFileWriter& out, const std::vector<StatusRecord>& table)
{
    bool opened = false;
    for (const StatusRecord& record : table) {
        if (record.rowIndex == -1)
            continue;
        std::array<bool, kLevels> taken{};
        for (int level = 0; level < kLevels; ++level) {
            const std::string& name = record.names8[level];
            if (name.empty() || taken[level])
                continue;
            LevelMap values;
            values.fill(-1);
            for (int later = level; later < kLevels; ++later) {
                if (record.names8[later] == name) {
                    values[later] = record.deviceIndex;
                    taken[later] = true;
                }
            }
            if (!opened)
                out.Line(kStatOpenRow);
            opened = true;
            out.Line(FormatStatusRow(name, record.names4[level], values));
        }
    }
    if (opened)
        out.Line(kStatCloseRow);
    return opened;
}

// Destination rows: per record in use with a status name, one row of its first named level
// with the device index on all sixteen levels.
template <class StatusRecord>
bool WriteDestStatusRows(CPanelFileWriter& out, const std::vector<StatusRecord>& table)
{
    bool opened = false;
    for (const StatusRecord& record : table) {
        if (record.rowIndex == -1)
            continue;
        for (int level = 0; level < kLevels; ++level) {
            if (record.names8[level].empty())
                continue;
            LevelMap values;
            values.fill(record.deviceIndex);
            if (!opened)
                out.Line(kStatOpenRow);
            opened = true;
            out.Line(FormatStatusRow(record.names8[level], record.names4[level], values));
            break;
        }
    }
    if (opened)
        out.Line(kStatCloseRow);
    return opened;
}

// The positions, in table order, of the status records of the given devices that
// MoveStatusRecordsFirst moves to the front: at most 30, one record a device.
template <class StatusRecord>
std::vector<size_t> StatusRecordPositions(const std::vector<StatusRecord>& table, const std::vector<int>& deviceIndexes)
{
    constexpr size_t kMaxMoved = 30;
    std::vector<size_t> positions;
    for (int device : deviceIndexes) {
        if (positions.size() == kMaxMoved)
            break;
        for (size_t pos = 0; pos < table.size(); ++pos) {
            if (table[pos].deviceIndex == device && std::find(positions.begin(), positions.end(), pos) == positions.end()) {
                positions.push_back(pos);
                break;
            }
        }
    }
    std::sort(positions.begin(), positions.end());
    return positions;
}

// Moves the status records of the given devices (at most 30, one record a device) to the
// front of the table, in table order, by swapping whole records.
template <class StatusRecord>
void MoveStatusRecordsFirst(std::vector<StatusRecord>& table, const std::vector<int>& deviceIndexes)
{
    const std::vector<size_t> positions = StatusRecordPositions(table, deviceIndexes);
    for (size_t k = 0; k < positions.size(); ++k)
        std::swap(table[k], table[positions[k]]);
}

// True when MoveStatusRecordsFirst would leave the table as it is: the records it moves are
// the first ones already.
template <class StatusRecord>
bool StatusRecordsFirst(const std::vector<StatusRecord>& table, const std::vector<int>& deviceIndexes)
{
    const std::vector<size_t> positions = StatusRecordPositions(table, deviceIndexes);
    return positions.empty() || positions.back() == positions.size() - 1;
}

// --- [PANEL_PASSWORD_DEF] ---

void WritePasswordSection(CPanelFileWriter& out, const std::string& passCode, int enabled);
// 1 after a row, 2 at the end of input, 0 when the next header comes first. A row without a
// second field leaves the flag as it was.
int ReadPasswordSection(CPanelFileReader& in, std::string& passCode, int& enabled);

// --- [PANEL_KEYPAD_ORIENTATION_DEF] ---

void WriteKeypadOrientationSection(CPanelFileWriter& out, const std::string& orientation);
// 1 a value read (trimmed), 0 the next header came first, 2 end of input.
int ReadKeypadOrientationSection(CPanelFileReader& in, std::string& orientation);

// --- [VELK_MISC_DEFINITIONS_START] ---

void WriteMiscSection(CPanelFileWriter& out, int sourceCustomStatus, int destCustomStatus);
// At most two key lines; "TRUE" sets a flag to 1, any other value (an empty one too) to 0.
// Another key ends the reading and is left for the header search.
void ReadMiscSection(CPanelFileReader& in, int& sourceCustomStatus, int& destCustomStatus);

// --- exclude lists ---

// Exclude lists are the one-column grids of the auxiliary grid tables (names in column 1 of
// rows 1 to 320). header is kSourceExclude or kOutputExclude. Each non-empty row, trimmed,
// as "%8s".
void WriteExcludeSection(CPanelFileWriter& out, std::string_view header, const CAuxGridTable& list);
// Every name of the list empty.
void BlankExcludeList(CAuxGridTable& list);
// Column 1 is blanked, then rows 1, 2, ... take the first field of each data line, trimmed;
// "NOTHING" and names the check refuses leave their row empty; names beyond the last row
// are passed over. Without a check every other name is taken.
void ReadExcludeSection(CPanelFileReader& in, CAuxGridTable& list,
                        const std::function<bool(const std::string&)>& isKnown);

// --- [PANEL_TEMPLATE_ASSIGNMENT] ---

// Nothing without a template name; otherwise four comment lines, the header, the name.
void WriteTemplateSection(CPanelFileWriter& out, const std::string& templateName);
// 0 (nothing read) unless the header is the template header; else 1, the template name
// being the first field (as read) that names a listed device, if any.
int ReadTemplateSection(CPanelFileReader& in, std::string_view header,
                        const std::function<bool(const std::string&)>& isListed, std::string& templateName);

}  // namespace panelfile
