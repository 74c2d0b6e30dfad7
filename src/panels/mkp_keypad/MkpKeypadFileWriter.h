#pragma once

#include "panels/framework/PanelData.h"
#include "panels/mkp_keypad/MkpKeypadPanel.h"

class CPanelFileWriter;

// Writes a keypad panel's configuration file from its data: the common sections, the source and
// destination rows (first the devices on the side's keys, in catalogue order, then the page
// list's rows up to its last known name), the key-function rows naming devices by those rows with
// the model's fixed rows, and the unit keys' source and destination prefix rows. The rows it
// writes are left in the family data's sides, which the key-function rows point into.
//
// The panel's data and the family data must remain live while the writer is in use. No copying.
class CMkpKeypadFileWriter {
public:
    CMkpKeypadFileWriter(const PanelData& panel, MkpKeypadFileData& family);
    CMkpKeypadFileWriter(const CMkpKeypadFileWriter&) = delete;
    CMkpKeypadFileWriter& operator=(const CMkpKeypadFileWriter&) = delete;

    // The whole file, title block to end marker, with the flash-version fields given.
    void Write(CPanelFileWriter& out, const panelfile::FlashVersionFields& flash);

private:
    // The sections between the flash-version section and the end marker.
    void WriteSections(CPanelFileWriter& out);
    void WriteDeviceSection(CPanelFileWriter& out, int kind);
    void WriteKeyFunctionSection(CPanelFileWriter& out) const;
    void WriteFixedRows(CPanelFileWriter& out, int destinationRow) const;
    void WriteKeypadSection(CPanelFileWriter& out, int kind) const;
    const CMkpKeypadCatalogue& Index(int kind) const { return family_.indexes.Get(data_.controller, kind); }

    const PanelData& data_;
    MkpKeypadFileData& family_;
};
