#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "panels/framework/PanelFileFormat.h"
#include "panels/framework/PanelFileReader.h"
#include "panels/framework/PanelFileWriter.h"

class CControllerCatalogue;
class CSrcDestDeviceDef;
class CSrcDestDeviceList;

// The sections of the VDP panel file (every VDP model and the "JD-4") as text: the positional
// source and destination rows, the keypad rows of the group grids and the reading of both, and
// the level map of which the VDP panels take eight entries. Header and comment lines are those
// of the RLP sections (rlpfile), which the VDP panels read alike. The file's writer and reader
// (CVdpFileWriter, CVdpFileReader) decide what each row holds; the panels' own configuration
// program reads the text, so every line is written byte for byte as it stands here.
namespace vdpfile {

using LevelMap = std::array<int32_t, panelfile::kLevels>;

// The row of an entry that names no device: the panel keeps the entry's position.
inline constexpr std::string_view kNothingRow =
    "NOTHING ,NOTH,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1";
// The first field (trailing blanks removed) at which the source reader stops: the
// custom-status rows other families append.
inline constexpr std::string_view kStat = "STAT";
// The VDP panels use the first eight entries of the level map.
inline constexpr int kMappedLevels = 8;
// What the readers keep of a text field at most; a longer field is damage.
inline constexpr size_t kMaxFieldChars = 256;
// Blanks off both ends, as a view of the same text (TrimBlanks without the copy: the readers
// look the names of their rows up trimmed).
std::string_view Trimmed(std::string_view text);

// The device row: the 8- and 4-character names filled with blanks to 8 and 4 (a longer name
// written whole), then for each position k of the level map "," and "%4d" of the device's index
// when entry k names a level (0 to 15) on which the device has a physical number, else of -1.
// An entry outside 0 to 15 is unmapped.
void FormatDeviceRow(const CSrcDestDeviceDef& device, const LevelMap& map, std::string& row);
// The same as a line of the file.
void WriteDeviceRow(CPanelFileWriter& out, const CSrcDestDeviceDef& device, const LevelMap& map);

// The header and comment lines of the source section, and of the destination section (the same
// three comment lines, "# SOURCE8, ..." included).
void WriteSourceHeader(CPanelFileWriter& out);
void WriteDestinationHeader(CPanelFileWriter& out);
// The header and five comment lines of the keypad and keypad-destination sections.
void WriteKeypadHeader(CPanelFileWriter& out, std::string_view header);
// "%8s,%4s,%2s": both names trimmed and filled with blanks on the right, and the unit of grid
// row `row` (row - 1, two upper-case hexadecimal digits).
std::string FormatKeypadRow(const std::string& name8, const std::string& name4, int row);

// The rows of a positional section, from the position after its header: each row's first two
// fields as read, with its position (1 upward). "#" lines and line ends are passed over; a row
// whose first or second field is empty at its line end is passed over without a position; the
// rest of a row after its second field is not looked at. The section ends at the next header
// (left for the header search), at the end of input, after position lastPosition, and, with
// stopAtStat, at a row whose first field reads "STAT" (trailing blanks removed).
// The fields are views of the text read. take(position, name8, name4) is called inline: a
// section is hundreds of rows.
enum class NameRowRead { kRow, kPassedOver, kEnd };
// One row of such a section: kRow with its two fields (the rest of its line passed over),
// kPassedOver for a row without a position, kEnd where the section ends.
NameRowRead ReadNameRow(CPanelFileReader& in, bool stopAtStat, std::string_view& name8, std::string_view& name4);
template <class Take>
void ReadNameRows(CPanelFileReader& in, bool stopAtStat, int lastPosition, Take&& take)
{
    std::string_view name8;
    std::string_view name4;
    for (int position = 1; position <= lastPosition;) {
        const NameRowRead read = ReadNameRow(in, stopAtStat, name8, name4);
        if (read == NameRowRead::kEnd)
            return;
        if (read == NameRowRead::kRow)
            take(position++, name8, name4);
    }
}

// The level map as the VDP panels read it: every entry -1, then, when the row gives all sixteen
// fields, entries 1 to 8 from its first eight; an entry outside 0 to 15 stays -1.
void ReadLevelMap(CPanelFileReader& in, LevelMap& map);

// The devices of one catalogue as the file names them: a name is a used device's 8-character
// name, exactly or once both are trimmed of blanks (a name written with another filling, or
// typed into a grid). The first device in slot order wins, one with exactly the name before one
// with another filling of it. Made for one file written or read: the catalogue must not change
// while it is used (the index points into it). The exact names go through the catalogue's own
// look-up; the table of trimmed names is made at the first name that needs it.
class CatalogueNames {
public:
    explicit CatalogueNames(const CSrcDestDeviceList& devices);
    // nullptr for an empty name and a name no used device has.
    const CSrcDestDeviceDef* Find(std::string_view name) const;
    // The same for a name whose trimmed form the caller has already (name without blanks at
    // either end).
    const CSrcDestDeviceDef* Find(std::string_view name, std::string_view trimmed) const;

private:
    struct Slot {
        std::string_view name;
        const CSrcDestDeviceDef* device = nullptr;
        uint32_t hash = 0;
    };
    void MakeTable() const;
    static uint32_t Hash(std::string_view trimmed);
    // The slot of a trimmed name: its own, or the empty one where it would go.
    const Slot& Probe(std::string_view trimmed, uint32_t hash) const;

    const CSrcDestDeviceList& devices_;
    // By the trimmed name, viewing the catalogue's own text: open addressing, a power of two
    // at least twice the devices (a file's worth of look-ups costs less than building a map).
    mutable std::vector<Slot> slots_;
};


}  // namespace vdpfile
