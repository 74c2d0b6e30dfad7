#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "panels/framework/PanelFileFormat.h"
#include "panels/mkp_common/MkpFileRules.h"

class CPanelFileReader;
class CPanelFileWriter;
class CSrcDestDeviceDef;
class CSrcDestDeviceList;

// A device row of an MKP panel file: the 8-character name filled with blanks to 8 characters,
// ",", the 4-character name filled to 4 (longer names whole), then for each level 1 to 16 ","
// and a value filled with blanks to 4 characters: the device's index where it has a physical
// number on that level, else -1. The same text as panelfile::FormatDeviceRow, built without a
// temporary a field: a full panel file has a row for each of its keys' devices. The values are
// filled on the right ("%d" then blanks), or with valuesRight on the left ("%4d", the template
// panels' source rows).
std::string FormatMkpDeviceRow(const CSrcDestDeviceDef& device, bool valuesRight = false);
// The same row into a text emptied first (a writer reuses one text for all its rows).
void FormatMkpDeviceRow(const CSrcDestDeviceDef& device, std::string& row, bool valuesRight = false);
// The same row and its line end put straight into the file (these rows are most of a full file).
void WriteMkpDeviceRow(CPanelFileWriter& out, const CSrcDestDeviceDef& device, bool valuesRight = false);
// "%03d,%4d,%4d,%4d" of the four values, built the same way; width gives the three value
// columns another width (the template panels' rows are "%03d,%8d,%8d,%8d").
std::string FormatMkpKeyRow(int number, int group, int third, int fourth, int width = 4);
// The same row and its line end put into the file without a text of its own.
void WriteMkpKeyRow(CPanelFileWriter& out, int number, int group, int third, int fourth, int width = 4);
// A field of a number row as "%d" reads it (leading white space, a sign, digits), or none
// when it holds no number.
std::optional<int> ParseMkpNumber(std::string_view field);

// The catalogue's devices of the wanted device indexes in catalogue order: slot order, the first
// used slot of each index (the order of a walk by GetNextDeviceIndex), each index once; a
// negative index, and one the catalogue lacks, gives none. The order the device sections of the
// level-key, template and 64-key panels list their keys' devices in.
std::vector<const CSrcDestDeviceDef*> MkpDevicesInCatalogueOrder(const CSrcDestDeviceList& catalogue,
                                                                 std::vector<int> wanted);

// The device rows of an MKP panel file's source or primary-output section, read as every MKP
// class reads them: the reader starts right after the section's header and keeps, per row, its
// first field (the 8-character name) as the file has it, blanks included; the 4-character name
// and the level columns are passed over (a device's levels always come from the catalogue when
// the file is written). Line ends (CR, LF) and "#" lines are skipped; the section ends at the
// next "[" (left for the header search), at the end of input, or at a row whose first field
// without its trailing blanks is "STAT": the custom-status rows and whatever follows them up to
// the next header are left for the header search to pass over. A row whose first or second
// field is empty at its line end is ignored. Fields are read whole, whatever their length.
//
// names is emptied first. rules say which rows are kept and which names count as none;
// catalogue is the side's catalogue (sources or destinations) the names are checked against.
// Returns 2 when the input ended inside a row, else 0.
int ReadMkpDeviceRows(CPanelFileReader& in, const MkpDeviceRowRules& rules, const CSrcDestDeviceList& catalogue,
                      std::vector<std::string>& names);
// The same with the catalogue's check given as a function of the name (a const std::string&)
// returning true when the name is exactly the 8-character name of a device in use (a reader of
// many rows looks names up in a table of its own rather than walking the catalogue for each
// row). It is asked only where the rules blank unknown names, and never for "NOTHING".
template <class IsDeviceName>
    requires std::is_invocable_r_v<bool, IsDeviceName&, const std::string&>
int ReadMkpDeviceRows(CPanelFileReader& in, const MkpDeviceRowRules& rules, IsDeviceName&& isDeviceName,
                      std::vector<std::string>& names);

namespace mkprows {

// One step of ReadMkpDeviceRows: the next row's first field into name8 and the row passed
// over. kRow a row was read; kSkipped a line that is no row; kDone the section ended; kDamaged
// the input ended inside a row.
enum class Step { kRow, kSkipped, kDone, kDamaged };
Step ReadDeviceRow(CPanelFileReader& in, std::string& name8);
// What a name no device in use has reads as.
inline constexpr const char* kEmptyName = "        ";

}  // namespace mkprows

template <class IsDeviceName>
    requires std::is_invocable_r_v<bool, IsDeviceName&, const std::string&>
int ReadMkpDeviceRows(CPanelFileReader& in, const MkpDeviceRowRules& rules, IsDeviceName&& isDeviceName,
                      std::vector<std::string>& names)
{
    names.clear();
    std::string name8;
    for (int row = 1;;) {
        const mkprows::Step step = mkprows::ReadDeviceRow(in, name8);
        if (step == mkprows::Step::kDamaged)
            return 2;
        if (step == mkprows::Step::kDone)
            return 0;
        if (step == mkprows::Step::kSkipped)
            continue;
        if (rules.blanksUnknownNames && (name8 == panelfile::kNothing || !isDeviceName(name8)))
            name8 = mkprows::kEmptyName;
        if (rules.rowLimit == 0 || row <= rules.rowLimit)
            names.push_back(name8);
        ++row;
    }
}
