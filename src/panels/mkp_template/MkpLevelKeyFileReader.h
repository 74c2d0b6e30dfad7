#pragma once

#include <string_view>

#include "panels/framework/PanelData.h"
#include "panels/mkp_template/MkpLevelKeyPanel.h"

class CPanelFileReader;

// Reads a level-key panel's configuration file into its data: the names of the source and
// primary-output rows (the first primary-output row is the default destination) by the model's
// row rules, and the key functions with the devices their rows name, resolved in the
// controller model's catalogues as they are now. The device sections come first in the file, so
// the rows' names are known when the key rows are read. Nothing is shown: the panel's owner shows
// what it read.
//
// The panel's data and the family data must remain live while the reader is in use. No copying.
class CMkpLevelKeyFileReader {
public:
    CMkpLevelKeyFileReader(PanelData& panel, MkpLevelKeyFileData& family);
    CMkpLevelKeyFileReader(const CMkpLevelKeyFileReader&) = delete;
    CMkpLevelKeyFileReader& operator=(const CMkpLevelKeyFileReader&) = delete;

    // The family's own sections.
    static bool IsFamilySection(std::string_view header);
    // What the family's sections fill set back before a text is read: no default destination,
    // no rows.
    void Reset();
    // Reads one of the family's sections; its header has been read.
    void ReadSection(std::string_view header, CPanelFileReader& in);
    // A whole file's text, section by section (panelfile::ReadPanelSections): the flash-version
    // and logical-to-physical sections and the family's own, after Reset.
    void Read(std::string_view text);

private:
    void ReadKeyFunctionSection(CPanelFileReader& in);

    PanelData& data_;
    MkpLevelKeyFileData& family_;
};
