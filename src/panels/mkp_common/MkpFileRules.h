#pragma once

#include <string_view>

#include "panels/framework/PanelFileFormat.h"

// How an MKP panel's file is read where every MKP reader shares the code: the device rows of the
// source and primary-output sections and the misc section. A column of each MKP family's table
// (the small MKP panels, which have a file of their own, have none).

// How the device rows of one section ("[ROUTER_SOURCE_DEFINITIONS_START]" or
// "[ROUTER_PRIMARY_OUTPUT_DEFINITION_START]") are read; see ReadMkpDeviceRows.
struct MkpDeviceRowRules {
    // The rows whose names are kept; the rows after them are passed over. 0: every row.
    int rowLimit = 0;
    // "NOTHING", and a name that is not exactly a device's 8-character name in the catalogue,
    // is kept as eight blanks.
    bool blanksUnknownNames = false;
};

struct MkpFileRules {
    MkpDeviceRowRules sourceRowRules = {};
    MkpDeviceRowRules outputRowRules = {};
    // "[VELK_MISC_DEFINITIONS_START]" is read by the common reader (CVelkEditor's); the 64-, 128-
    // and 192-key panels read it with a reader of their own and the level-key panels have none.
    bool readsMisc = false;
};

// A section every MKP reader hands to the common section reading: the flash-version and
// logical-to-physical sections, and the misc section where the rules say the common reader
// reads it.
inline bool IsMkpCommonSection(std::string_view header, const MkpFileRules& rules)
{
    return header == panelfile::kFlashVersion || header == panelfile::kLogicalToPhysical ||
           (rules.readsMisc && header == panelfile::kMisc);
}
