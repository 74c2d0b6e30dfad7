#pragma once

#include "panels/framework/PanelData.h"
#include "panels/rlp_vdp/VdpPanel.h"

class CPanelFileWriter;

// Writes the configuration file of a VDP panel from its data: the level map, the source and
// destination name rows (one a grid row, by position), the keypad rows of the group grids on the
// models with keypad sections, the keypad layout and the pass code on the models that ask for
// one. A grid row whose name no device of the catalogue has is written as "NOTHING"; nothing of
// the panel changes.
//
// The panel's data and its grids must remain live while the writer is in use. No copying.
class CVdpFileWriter {
public:
    CVdpFileWriter(const VdpModelRow& model, const PanelData& panel, const VdpGrids& grids);
    CVdpFileWriter(const CVdpFileWriter&) = delete;
    CVdpFileWriter& operator=(const CVdpFileWriter&) = delete;

    // The whole file, title block to end marker, with the flash-version fields given (the
    // panel's owner knows its node id, system name and date).
    void Write(CPanelFileWriter& out, const panelfile::FlashVersionFields& flash) const;

private:
    void WriteNameSection(CPanelFileWriter& out, VdpGrid grid) const;
    void WriteKeypadSection(CPanelFileWriter& out, VdpGrid grid) const;

    const PanelData& data_;
    VdpPanel panel_;
};
