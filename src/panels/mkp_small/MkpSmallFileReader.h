#pragma once

#include <string_view>

#include "panels/framework/PanelData.h"
#include "panels/mkp_small/MkpSmallPanel.h"

class CPanelFileReader;

// Reads a small MKP panel's configuration file into its data: the common sections, the misc
// section's marker line, the names of the source and primary-output rows (the first
// primary-output row is the default destination), the key functions with the devices their rows
// name (resolved in the catalogues once the rows are read; each half keeps the name its row gave),
// and the keypad groups onto the device keys of their units. A file of the old layout is
// renumbered, and a file without the marker line has its protect key converted, as the model's
// row says. Damaged rows are passed over and long fields cut. Nothing is shown: the panel's owner
// shows what it read.
//
// The panel's data and the family data must remain live while the reader is in use. No copying.
class CMkpSmallFileReader {
public:
    CMkpSmallFileReader(PanelData& panel, MkpSmallFileData& family);
    CMkpSmallFileReader(const CMkpSmallFileReader&) = delete;
    CMkpSmallFileReader& operator=(const CMkpSmallFileReader&) = delete;

    // The sections the panels read.
    static bool IsKnownSection(std::string_view header);
    // Reads one known section; its header has been read.
    void ReadSection(std::string_view header, CPanelFileReader& in);
    // A whole file's text, section by section (panelfile::ReadPanelSections).
    void Read(std::string_view text);

private:
    enum Side { kSources = 1, kDestinations = 2 };

    void ReadMiscMarker(CPanelFileReader& in);
    void ReadSourceSection(CPanelFileReader& in);
    void ReadPrimaryOutputSection(CPanelFileReader& in);
    void ReadKeyFunctions(CPanelFileReader& in);
    void ReadKeypadSection(CPanelFileReader& in, Side side);
    // The rows of a device section into the list, up to a STAT row.
    void ReadDeviceRows(CPanelFileReader& in, CMkpRowList& rows);

    PanelData& data_;
    MkpSmallFileData& family_;
};
