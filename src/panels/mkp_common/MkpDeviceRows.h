#pragma once

#include <string>
#include <vector>

#include "panels/mkp_common/MkpClassTable.h"

class CPanelFileReader;
class CSrcDestDeviceList;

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
