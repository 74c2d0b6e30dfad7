#pragma once

#include <string_view>

#include "panels/framework/PanelData.h"
#include "panels/mkp_keypad/MkpUmdPanel.h"

class CPanelFileReader;

// Reads the display panel's configuration file into its data: the common sections and the
// primary-output section, whose rows fill both section tables (a device row naming no destination
// gives an empty section and its name is kept). Nothing is shown: the panel's owner shows what it
// read.
//
// The panel's data and the family data must remain live while the reader is in use. No copying.
class CMkpUmdFileReader {
public:
    CMkpUmdFileReader(PanelData& panel, MkpUmdFileData& family);
    CMkpUmdFileReader(const CMkpUmdFileReader&) = delete;
    CMkpUmdFileReader& operator=(const CMkpUmdFileReader&) = delete;

    // The family's own section: the primary-output rows.
    static bool IsFamilySection(std::string_view header);
    // The sections the panel reads: the family's own, the flash-version, logical-to-physical and
    // (as the model's row says) misc sections.
    bool IsKnownSection(std::string_view header) const;
    // What a reading fills, set back before a text is read.
    void Reset();
    // Reads one known section; its header has been read.
    void ReadSection(std::string_view header, CPanelFileReader& in);
    // A whole file's text: Reset, then the sections (panelfile::ReadPanelSections).
    void Read(std::string_view text);

private:
    void ReadPrimaryOutputSection(CPanelFileReader& in);

    PanelData& data_;
    MkpUmdFileData& family_;
};
