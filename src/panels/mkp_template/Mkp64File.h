#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "panels/framework/PanelData.h"
#include "panels/mkp_common/MkpFileRules.h"
#include "panels/mkp_template/MkpFileForm.h"

class CButtonDef;
class CButtonList;
class CPanelFileReader;
class CPanelFileWriter;
class CSrcDestDeviceList;

// The 64-, 128- and 192-key panels' file, and the sections of it that carry the keys: the two
// inherit lists, the source and primary-output sections and the key-function section, written
// from and read into the panel's data (its 192 entries, its default-destination record and, while a
// template is in use, the template panel's entries). Plain code over the data, usable on any
// thread.
//
// The stored form carries the panel's own entries. The device form carries what is in effect:
// the template's entry where a key inherits, with its devices in the device sections, so a key
// that inherits a pair of sources or destinations is sent with them; an inheriting key's own
// devices are not written. Both forms carry the panel's own default destination.
namespace mkp64 {

using Form = MkpFileForm;

struct PanelData {
    const CButtonList& keys;
    const CButtonDef& defaultDestination;
    // The template panel's entries while a template is in use, else null.
    const CButtonList* templateKeys;
    const CSrcDestDeviceList& sources;
    const CSrcDestDeviceList& destinations;
};

// The names and counts of the device rows a write gave (the key-function rows point at them).
struct DeviceRows {
    std::vector<std::string> sourceNames;
    std::vector<std::string> destinationNames;
};

// What a reading fills: the panel's entries and default-destination record (the first
// primary-output row), the device rows, and the misc section's marker flag (set once a file had
// the marker; a reading never clears it). The catalogues are those the names resolve through.
struct ReadData {
    CButtonList& keys;
    CButtonDef& defaultDestination;
    DeviceRows& rows;
    const CSrcDestDeviceList& sources;
    const CSrcDestDeviceList& destinations;
    const MkpFileRules& rules;
    bool& newLayout;
};

// The whole file in a form, title block to end marker: the flash-version fields given, the misc
// section with the layout marker, the level map and the template name from the common sections'
// data, then the inherit lists and the key sections from the panel's data. The rows written are
// left in rows.
void WriteFile(CPanelFileWriter& out, const ::PanelData& common, const PanelData& panel,
               const panelfile::FlashVersionFields& flash, Form form, DeviceRows& rows);
// The sections of the file the family reads itself (the flash-version and logical-to-physical
// sections are the common reader's).
bool IsFileSection(std::string_view header);
// Reads one of those sections; its header has been read.
void ReadSection(std::string_view header, CPanelFileReader& in, const ReadData& data);

// The entry written for index e: in the device form the template's where the entry inherits
// and a template is in use, else the panel's own. Null outside the list.
const CButtonDef* EntryFor(const PanelData& panel, Form form, int entry);

void WriteInheritLists(CPanelFileWriter& out, const CButtonList& keys, const CButtonDef& defaultDestination);
void WriteSourceSection(CPanelFileWriter& out, const PanelData& panel, Form form, DeviceRows& rows);
void WritePrimaryOutputSection(CPanelFileWriter& out, const PanelData& panel, Form form, DeviceRows& rows);
void WriteKeyFunctionSection(CPanelFileWriter& out, const PanelData& panel, Form form, const DeviceRows& rows);

// Readers, each from right after its header. The key-function reader clears every entry's
// function first and resolves row numbers through the names the device sections read.
void ReadKeyFunctions(CPanelFileReader& in, CButtonList& keys, const DeviceRows& rows,
                      const CSrcDestDeviceList& sources, const CSrcDestDeviceList& destinations);
void ReadButtonInheritList(CPanelFileReader& in, CButtonList& keys);
void ReadDestInheritList(CPanelFileReader& in, CButtonDef& defaultDestination);

}  // namespace mkp64
