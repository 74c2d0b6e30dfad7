#pragma once

#include "panels/framework/PanelData.h"
#include "panels/mkp_keypad/MkpUmdPanel.h"

class CPanelFileWriter;

// Writes the display panel's configuration file from its data: the common sections, every source
// of the catalogue, then per display section a label row or the assigned destination's device row,
// each with its Flags row (colour, flashing, 1-based cells, the cells negated while the LED bar is
// off), rows "XXXXXXXX" up to three display sections, the "T-all-yy" tally placeholders and the
// destination custom-status rows. The tally events themselves are not stored.
//
// The panel's data and the family data must remain live while the writer is in use. No copying.
class CMkpUmdFileWriter {
public:
    CMkpUmdFileWriter(const PanelData& panel, const MkpUmdFileData& family);
    CMkpUmdFileWriter(const CMkpUmdFileWriter&) = delete;
    CMkpUmdFileWriter& operator=(const CMkpUmdFileWriter&) = delete;

    // The whole file, title block to end marker, with the flash-version fields given.
    void Write(CPanelFileWriter& out, const panelfile::FlashVersionFields& flash) const;

private:
    // The sections between the flash-version section and the end marker.
    void WriteSections(CPanelFileWriter& out) const;
    void WriteSourceSection(CPanelFileWriter& out) const;
    void WritePrimaryOutputSection(CPanelFileWriter& out) const;

    const PanelData& data_;
    const MkpUmdFileData& family_;
};
